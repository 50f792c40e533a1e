/*
 * Creates kits by model name, looks up instruments and converts kits between models, with one
 * shared state behind it all. initInstruments fills that state with the parsed list, from which
 * come the name and number lookups and the popup menu. getMap leaves the pad map there that
 * convertKit and remapInstruments follow, so it has to run before them. Map entries count source
 * pads from 0 while kit records count from 1, hence the + 1 wherever a map entry picks a record.
 */
#include "kits/drumUtilities.h"

#include "kits/Functions.h"
#include "kits/TD17DrumKit.h"
#include "kits/TD30DrumKit.h"
#include "kits/TD50DrumKit.h"
#include "kits/gen1DrumKit.h"
#include "kits/gen2DrumKit.h"
#include "kits/td15DrumKit.h"
#include "kits/td3DrumKit.h"
#include "kits/td9DrumKit.h"

#include <QXmlStreamReader>
#include <stdexcept>

namespace drumUtilities {

namespace {

bool same(const QString& a, const char* b)
{
    // Names of another length never match, whatever their letter case.
    const QLatin1String name(b);
    return a.size() == name.size() && a.compare(name, Qt::CaseInsensitive) == 0;
}

bool oneOf(const QString& a, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (same(a, n))
            return true;
    return false;
}

} // namespace

KitModelState& state()
{
    // One instance for the whole program, built on first use. Callers get a reference, so a change
    // made through it is seen by every function here.
    static KitModelState s;
    return s;
}

void resetState() { state() = KitModelState(); }

QString selectedModel() { return state().selectedModel; }
void setSelectedModel(const QString& model) { state().selectedModel = model; }

// --- factory -------------------------------------------------------------------

DrumKitPtr cloneErasing(drumKit& kit, bool erasePadPatterns)
{
    // clone() takes no argument for erasing and reads the flag from the shared state. The flag is
    // set for this one call and then put back, so the user's own choice stands afterwards.
    bool& erase = state().erasePadPattern;
    const bool was = erase;
    erase = erasePadPatterns;
    DrumKitPtr copy = kit.clone();
    erase = was;
    return copy;
}

DrumKitPtr newDrumKit(const QString& model)
{
    if (same(model, "TD-50"))
        return std::make_shared<TD50DrumKit>();
    if (same(model, "TD-17"))
        return std::make_shared<TD17DrumKit>();
    if (same(model, "TD-30"))
        return std::make_shared<TD30DrumKit>();
    if (oneOf(model, {"TD-20", "TD-20EXP", "TD-12"}))
        return std::make_shared<gen2DrumKit>(model);
    if (oneOf(model, {"TD-15", "TD-11"}))
        return std::make_shared<td15DrumKit>();
    if (oneOf(model, {"TD-10", "TD-10EXP", "TD-8", "TD-6"}))
        return std::make_shared<gen1DrumKit>();
    if (oneOf(model, {"TD-9", "TD-9v2"}))
        return std::make_shared<td9DrumKit>();
    if (same(model, "TD-3"))
        return std::make_shared<td3DrumKit>();
    // An unknown model gives a null pointer, so the result needs a check before use. Letter case
    // does not matter in the names, but the spelling must otherwise match exactly.
    return nullptr;
}

// --- instrument list -------------------------------------------------------------

XmlNode::~XmlNode()
{
    // Released without recursion: a child held only here hands its own
    // children to the list before it goes, so it dies childless.
    QList<XmlNodePtr> pending = std::move(children);
    while (!pending.isEmpty()) {
        XmlNodePtr node = pending.takeLast();
        // A count of 1 means this list holds the last reference, so the children can be taken
        // over. A node that someone else still holds keeps its children untouched.
        if (node.use_count() == 1) {
            pending.append(std::move(node->children));
            node->children.clear();
        }
    }
}

QString instrumentListTooLargeMessage()
{
    return QStringLiteral("the instrument list is larger than 2 MB");
}

QString instrumentListTooDeepMessage()
{
    return QStringLiteral("the instrument list nests deeper than %1 levels").arg(kMaxInstrumentListDepth);
}

QString XmlNode::attribute(const QString& key, bool* present) const
{
    // The first attribute with this key wins. `present` tells a missing attribute from an empty
    // one, as both return an empty string.
    for (const auto& a : attributes) {
        if (a.first == key) {
            if (present)
                *present = true;
            return a.second;
        }
    }
    if (present)
        *present = false;
    return QString();
}

namespace {

// One copy of each element and attribute name, shared by every node: a list
// repeats a few names thousands of times. A document of many names keeps
// only the first few.
class SharedNames {
public:
    QString of(QStringView name)
    {
        for (const QString& n : m_names) {
            if (n == name)
                return n;
        }
        QString copy = name.toString();
        // The limit of 16 keeps this linear search short; a name beyond it still gets a correct
        // string, just not a shared one.
        if (m_names.size() < 16)
            m_names.append(copy);
        return copy;
    }

private:
    QList<QString> m_names;
};

// Reads the whole document into a small tree; null when it is not well formed
// or has no document element. Of an element's text only what comes before
// its first child element is kept (as its first child): nothing reads text
// elsewhere, and the white space between elements would otherwise make
// about every other node of the tree.
XmlNodePtr parseDocument(const QString& text)
{
    if (text.isEmpty())
        return nullptr;
    QXmlStreamReader reader(text);
    XmlNodePtr root;
    QList<XmlNodePtr> stack;
    SharedNames names;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // Checked before the new element is added: with kMaxInstrumentListDepth elements
            // already open, one more would go past the limit. The exception leaves the state as it
            // was, since initInstruments stores nothing until parsing is done.
            if (stack.size() >= kMaxInstrumentListDepth)
                throw std::runtime_error(instrumentListTooDeepMessage().toStdString());
            auto node = std::make_shared<XmlNode>();
            node->name = names.of(reader.name());
            // Read through a const list: a loop over the reader's own list
            // would copy all of it for every element.
            const QXmlStreamAttributes attributes = reader.attributes();
            for (const auto& a : attributes)
                node->attributes.append({names.of(a.qualifiedName()), a.value().toString()});
            if (stack.isEmpty()) {
                // A second element at the top level makes the document invalid, so the tree built
                // so far is dropped.
                if (root)
                    return nullptr;
                root = node;
            } else {
                stack.last()->children.append(node);
            }
            stack.append(node);
        } else if (token == QXmlStreamReader::EndElement) {
            if (!stack.isEmpty())
                stack.removeLast();
        } else if (token == QXmlStreamReader::Characters && !stack.isEmpty()) {
            auto& kids = stack.last()->children;
            // Text is taken when nothing precedes it. Once a child element has been added, this
            // list is neither empty nor a lone text node, and later text is passed over.
            if (kids.isEmpty()) {
                auto t = std::make_shared<XmlNode>();
                t->isText = true;
                t->text = reader.text().toString();
                kids.append(t);
            } else if (kids.size() == 1 && kids.first()->isText) {
                // The reader may deliver one run of text in several pieces, so a further piece is
                // joined to the first. Without this a name could be cut short.
                kids.first()->text += reader.text();
            }
        }
    }
    // The error test comes after the loop because atEnd() is also true once the reader has met an
    // error. A partly built tree is therefore never returned.
    if (reader.hasError() || !root)
        return nullptr;
    return root;
}

// The InstrumentName elements with an ID, in document order. Walked with a
// stack of its own rather than by recursion.
void collectInstrumentNames(const XmlNodePtr& root, QList<XmlNodePtr>& out)
{
    QList<XmlNodePtr> pending{root};
    while (!pending.isEmpty()) {
        const XmlNodePtr node = pending.takeLast();
        if (node->isText)
            continue;
        bool hasId = false;
        node->attribute(QStringLiteral("ID"), &hasId);
        if (node->name == QLatin1String("InstrumentName") && hasId)
            out.append(node);
        // Children are pushed last to first because takeLast() pops from the end. For children A,
        // B, C the pops give A, B, C, each followed by its own descendants, which is document
        // order.
        for (auto c = node->children.crbegin(); c != node->children.crend(); ++c)
            pending.append(*c);
    }
}

} // namespace

void initInstruments(const QString& xml)
{
    KitModelState& s = state();
    // The size is checked before anything is parsed or stored, so a list that is refused leaves
    // the earlier one in use.
    if (xml.size() > kMaxInstrumentListChars)
        throw std::runtime_error(instrumentListTooLargeMessage().toStdString());
    XmlNodePtr doc = parseDocument(xml);
    if (!doc) {
        // Tree and table are cleared together. After a failed parse getInstrName answers
        // "Invalid", getInstrNumber -1, and instrumentPopup gives nothing.
        s.instrXML = nullptr;
        s.instruments.reset();
        return;
    }
    s.instrXML = doc;
    QList<XmlNodePtr> found;
    collectInstrumentNames(doc, found);
    // A list without instruments gives an empty table: a kit must never show
    // names from the model selected before.
    InstrumentTable table;
    for (const auto& e : found) {
        // An element whose first child is not text has no name to show and gets no entry, as does
        // one with an empty ID.
        if (e->children.isEmpty() || !e->children.first()->isText)
            continue;
        const QString id = e->attribute(QStringLiteral("ID"));
        if (id.isEmpty())
            continue;
        bool hasNum = false;
        const QString num = e->attribute(QStringLiteral("NUM"), &hasNum);
        // The table is keyed by the number in ID, the value a kit record stores. NUM is just the
        // displayed number and becomes 0 when it is absent.
        table.insert(Functions::parseLeadingNumber(id),
                     InstrumentEntry{e->children.first()->text,
                                     hasNum ? Functions::parseLeadingNumber(num) : 0});
    }
    s.instruments = table;
}

QString getInstrName(qint64 id)
{
    const auto& t = state().instruments;
    if (!t || !t->contains(id))
        return QStringLiteral("Invalid");
    return t->value(id).name;
}

qint64 getInstrNumber(qint64 id)
{
    const auto& t = state().instruments;
    // -1 stands for an unknown ID or a table not loaded, and so differs from the 0 of a known
    // instrument without a NUM.
    if (!t || !t->contains(id))
        return -1;
    return t->value(id).number;
}

std::optional<InstrumentMenuItem> instrumentPopup()
{
    // The menu is built from the tree and not from the table, because the table does not keep the
    // nesting of the groups.
    if (!state().instrXML)
        return std::nullopt;
    return makeMenufromXML(*state().instrXML);
}

// Builds one menu level and calls itself for each nested MenuItem. An InstrumentName child does
// not become an entry of its own: it gives its caption and ID to the item that contains it. The
// depth limit applied in parsing also bounds this recursion.
InstrumentMenuItem makeMenufromXML(const XmlNode& element)
{
    InstrumentMenuItem item;
    for (const auto& child : element.children) {
        if (child->isText)
            continue;
        if (child->name.compare(QLatin1String("InstrumentName"), Qt::CaseInsensitive) == 0) {
            const QString value = (!child->children.isEmpty() && child->children.first()->isText)
                ? child->children.first()->text
                : QString();
            const QString num = child->attribute(QStringLiteral("NUM"));
            // NUM "12" with the text "Maple" gives the caption "12 Maple"; without a NUM the text
            // stands alone.
            const QString caption = num.isEmpty() ? value : num + QLatin1Char(' ') + value;
            item.name = caption;
            item.caption = caption;
            const QString id = child->attribute(QStringLiteral("ID"));
            if (!id.isEmpty())
                item.tag = id;
        } else if (child->name.compare(QLatin1String("MenuItem"), Qt::CaseInsensitive) == 0) {
            // A MenuItem with any non-empty HIDE value is left out together with everything below
            // it.
            if (child->attribute(QStringLiteral("HIDE")).isEmpty())
                item.children.append(makeMenufromXML(*child));
        }
    }
    return item;
}

// --- pad names and maps -----------------------------------------------------------

namespace {

// In these lists an entry's position, not the number in its label, is the pad index that the maps
// use. The order must therefore match the order of the kit records.
const char* const kListA = "1-Kick,2-Snare,3-Tom 1,4-Tom 2,5-Tom 3,6-Tom 4,7-Hi-Hat,8-Crash 1,9-Crash 2,10-Ride,11-Ride Edge,12-Aux 1,13-Aux 2,14-Aux 3,15-Aux 4";
const char* const kListB = "1-Kick,2-Snare,3-Tom 1,4-Tom 2,5-Tom 3,6-Hi-Hat,7-Crash 1,8-Crash 2,9-Ride,10-Ride Edge,11-Aux 1,12-Aux 2";
const char* const kListC = "1-Kick,2-Snare,3-Tom 1,4-Tom 2,5-Tom 3,6-Tom 4,7-Hi-Hat,8-Crash 1,9-Crash 2,10-Ride,11-Aux 1,12-Aux 2";
const char* const kListD = "1-Kick 1,2-Kick 2,3-Snare,4-Tom 1,5-Tom 2,6-Tom 3,7-Hi-Hat,8-Crash 1,9-Crash 2,10-Ride,11-Aux 1,12-Aux 2";
// Labels and positions differ here: "3-Hi-Hat" stands at index 6. The "dummy" at index 1 fills the
// place where the TD-8 list has its second kick, which keeps the following entries aligned.
const char* const kListE = "1-Kick,dummy,2-Snare,4-Tom 1,5-Tom 2,7-Tom 3,3-Hi-Hat,9-Crash 1,10-Crash 2,11-Ride,6-Aux,8-Tom 4";
const char* const kListF = "1-Kick,2-Snare,3-Tom1,4-Tom2,5-Tom3,6-Tom4,7-Hi-Hat ,8-Crash1,9-Crash2,10-Ride,11-Aux1,12-Aux2,13-Aux3,14-Aux4";
const char* const kListG = "1-Kick,2-Snare,3-Tom1,4-Tom2,5-Tom3,6-Hi-Hat ,7-Crash1,8-Crash2,9-Ride,10-Aux";
const char* const kListH = "1-Kick,2-Snare,3-Tom 1,4-Tom 2,5-Tom 3,6-Hi-Hat,7-Crash 1,8-Crash 2,9-Ride,10-Bell,11-Aux 1";
const char* const kListI = "1-Kick,2-Snare,3-Hi-Hat,4-Tom 1,5-Tom 2,6-Tom 3,7-Crash 1,8-Crash 2,9-Ride";

QVector<qint64> identity(int n)
{
    QVector<qint64> m(n);
    for (int i = 0; i < n; ++i)
        m[i] = i;
    return m;
}

// The index is the destination pad and the value the source pad, both from 0. Entry 5 is 10, so
// the TD-20's Tom 4 takes the TD-12's Aux 1. The last four entries are all 11, so Aux 1 to Aux 4
// each receive the TD-12's Aux 2.
const QVector<qint64> kTD12toTD20 = {0, 1, 2, 3, 4, 10, 5, 6, 7, 8, 9, 11, 11, 11, 11};
// The reverse direction has fewer pads: entry 10 is 5, so the TD-12's Aux 1 takes the TD-20's Tom
// 4. Source indices 12 to 14 do not occur, and those pads are not carried over by default.
const QVector<qint64> kTD20toTD12 = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 5, 11};
// Just the last two pads change places. The table is its own inverse, which lets it serve both
// directions.
const QVector<qint64> kTD6TD8 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10};

struct MapChoice {
    const char* sourceList;
    const char* destList;
    QVector<qint64> map;
};

// Converting between two different models: keyed on the destination.
std::optional<MapChoice> conversionChoice(const QString& source, const QString& dest)
{
    if (same(dest, "TD-20"))
        return MapChoice{kListB, kListA, kTD12toTD20};
    if (same(dest, "TD-20EXP")) {
        if (same(source, "TD-12"))
            return MapChoice{kListB, kListA, kTD12toTD20};
        // Both sides have the same fifteen pads here, so each one maps to itself.
        return MapChoice{kListA, kListA, identity(15)};
    }
    if (same(dest, "TD-12"))
        return MapChoice{kListA, kListB, kTD20toTD12};
    if (same(dest, "TD-8"))
        return MapChoice{kListE, kListD, kTD6TD8};
    if (same(dest, "TD-6"))
        return MapChoice{kListD, kListE, kTD6TD8};
    return std::nullopt;
}

} // namespace

QString padNameText(const QString& model)
{
    if (oneOf(model, {"TD-20", "TD-20EXP", "TD-30"}))
        return QLatin1String(kListA);
    if (same(model, "TD-12"))
        return QLatin1String(kListB);
    if (oneOf(model, {"TD-10", "TD-10EXP"}))
        return QLatin1String(kListC);
    if (same(model, "TD-8"))
        return QLatin1String(kListD);
    if (same(model, "TD-6"))
        return QLatin1String(kListE);
    if (same(model, "TD-50"))
        return QLatin1String(kListF);
    if (same(model, "TD-17"))
        return QLatin1String(kListG);
    if (oneOf(model, {"TD-9", "TD-9v2", "TD-11", "TD-15"}))
        return QLatin1String(kListH);
    if (same(model, "TD-3"))
        return QLatin1String(kListI);
    return QString();
}

QStringList padNameList(const QString& model)
{
    const QString text = padNameText(model);
    // Splitting an empty text would give a list with one empty name; an unknown model has to give
    // an empty list, which getMap tests for.
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char(','));
}

void getMap(const QString& source, const QString& destination)
{
    // Puts a proposed map into the state and lets the chooser decide on it. Cutting the map to one
    // entry is the sign for "no map": remapInstruments and the TD-20EXP branch of convertKit both
    // test for at least two entries.
    KitModelState& s = state();
    PadMapRequest request{source, destination, {}, {}};
    // Different models use a conversion table, while the same model starts from the identity map,
    // which the user can then rearrange.
    if (source.compare(destination, Qt::CaseInsensitive) != 0) {
        const auto choice = conversionChoice(source, destination);
        if (!choice) {
            // No table knows this pair: nothing to offer, so it is a refusal.
            s.instrMap.resize(1);
            return;
        }
        request.fromModuleInstruments = QString::fromLatin1(choice->sourceList).split(QLatin1Char(','));
        request.toModuleInstruments = QString::fromLatin1(choice->destList).split(QLatin1Char(','));
        s.instrMap = choice->map;
    } else {
        const QStringList names = padNameList(destination);
        if (names.isEmpty()) {
            s.instrMap.resize(1);
            return;
        }
        request.fromModuleInstruments = names;
        request.toModuleInstruments = names;
        s.instrMap = identity(static_cast<int>(names.size()));
    }
    // Without a chooser the answer stays no and the map just prepared is cut down again.
    bool convert = false;
    if (s.padMapChooser)
        convert = s.padMapChooser->choosePadMap(request, s.instrMap, s.erasePadPattern);
    if (!convert)
        s.instrMap.resize(1);
}

// --- conversions ----------------------------------------------------------------------

namespace {

quint8 byteAt(const QByteArray& d, qsizetype pos1)
{
    // Positions count from 1. One outside the data reads as 0, which lets the converters work on
    // short blocks without checks of their own.
    return pos1 >= 1 && pos1 <= d.size() ? static_cast<quint8>(d[pos1 - 1]) : 0;
}

// Bytes first..last (1-based) of d, padded with zeros where d is short.
QByteArray bytes(const QByteArray& d, qsizetype first, qsizetype last)
{
    QByteArray r;
    for (qsizetype p = first; p <= last; ++p)
        r.append(static_cast<char>(byteAt(d, p)));
    return r;
}

int translate(int value, const QVector<QPair<int, int>>& table, bool* known)
{
    // 0 is also a valid result: value 2 in kTD20toTD12Byte50 gives 0. `known` is what tells that
    // apart from a value with no entry.
    for (const auto& p : table) {
        if (p.first == value) {
            *known = true;
            return p.second;
        }
    }
    *known = false;
    return 0;
}

// The two tables mirror each other. On the TD-20 side 0, 1 and 4 have no partner, so they turn
// into 0 with `known` false.
const QVector<QPair<int, int>> kTD20toTD12Byte50 = {{2, 0}, {3, 1}, {5, 2}, {6, 3}, {7, 4}};
const QVector<QPair<int, int>> kTD12toTD20Byte50 = {{0, 2}, {1, 3}, {2, 5}, {3, 6}, {4, 7}};

// Rebuilds a common block in order: 21 + 1 + 27 bytes, the translated byte 50, 96 bytes up to
// position 146, then byte 147 and a closing zero. The result has 148 bytes whatever the length of
// `data`.
QByteArray convertGen2Common(const QByteArray& data, const QVector<QPair<int, int>>& byte50,
                             bool fixed85to102)
{
    static const quint8 kFixed[18] = {0, 236, 1, 3, 60, 6, 0, 0, 0, 0, 13, 0, 0, 0, 16, 6, 0, 6};
    QByteArray r = bytes(data, 1, 21);
    // Byte 22 is cleared when pad patterns are to be erased, and otherwise copied like those
    // around it.
    r.append(static_cast<char>(state().erasePadPattern ? 0 : byteAt(data, 22)));
    r.append(bytes(data, 23, 49));
    bool known = false;
    r.append(static_cast<char>(translate(byteAt(data, 50), byte50, &known)));
    if (fixed85to102) {
        // 34 copied, 18 fixed and 44 copied bytes make 96, the same as the single copy in the
        // other branch, so the bytes after them keep their positions.
        r.append(bytes(data, 51, 84));
        r.append(reinterpret_cast<const char*>(kFixed), 18);
        r.append(bytes(data, 103, 146));
    } else {
        r.append(bytes(data, 51, 146));
    }
    // Byte 147 is kept only when byte 50 had a partner in the table; otherwise both become 0.
    r.append(static_cast<char>(known ? byteAt(data, 147) : 0));
    r.append('\0');
    return r;
}

} // namespace

QByteArray convertToTD6(qint64 part, const QByteArray& data)
{
    if (data.isEmpty())
        return data;
    // The closing byte is set aside and added again at the very end, whatever the new length.
    const char last = data.back();
    // Fields are read from the bytes before the closing one: a block too short
    // for them gets zeros there, never its F7 in the middle of the result
    // (which would cut it into two SysEx messages).
    const QByteArray body = data.chopped(1);
    QByteArray r;
    if (part == 0) {
        // Part 0 is the common block. Positions 13, 15 and 19 become 0, 23 to 25 become 127, and
        // the closing byte follows as the 26th.
        r = bytes(body, 1, 12);
        r.append('\0');
        r.append(bytes(body, 14, 14));
        r.append('\0');
        r.append(bytes(body, 16, 18));
        r.append('\0');
        r.append(bytes(body, 20, 22));
        r.append(QByteArray(3, char(127)));
    } else {
        // A pad record becomes 39 copied bytes, the four fixed values 0, 1, 0, 2 and the closing
        // byte, 44 in all.
        r = bytes(body, 1, 39);
        r.append(char(0));
        r.append(char(1));
        r.append(char(0));
        r.append(char(2));
    }
    r.append(last);
    return r;
}

QByteArray convertToTD8(qint64, const QByteArray& data) { return data; }

QByteArray convertToTD12(qint64 part, const QByteArray& data)
{
    // Pad records pass through unchanged; between these two models just the common block is
    // converted.
    if (part != 0)
        return data;
    return convertGen2Common(data, kTD20toTD12Byte50, false);
}

QByteArray convertToTD20(qint64 part, const QByteArray& data)
{
    if (part != 0)
        return data;
    return convertGen2Common(data, kTD12toTD20Byte50, true);
}

namespace {

using Converter = QByteArray (*)(qint64, const QByteArray&);

DrumKitPtr convertThrough(const DrumKitPtr& original, const DrumKitPtr& made, Converter convert,
                          bool secondGeneration)
{
    const KitModelState& s = state();
    // A kit still held as received SysEx parts only has its blocks once it is
    // split; a clone is split, so nothing that arrived is lost.
    const DrumKitPtr kit = original->clone();
    // Part 0 tells the converter that this is the common block; the loop below passes pad numbers
    // from 1 instead. The master switch is cleared afterwards, since setting the block later would
    // overwrite it.
    made->setCommon(convert(0, kit->getCommon()));
    if (secondGeneration && s.erasePadPattern)
        made->setPadMasterSwitch(0);
    for (qsizetype i = 1; i <= s.instrMap.size(); ++i) {
        // Map entry 5 with value 10 fills pad 6 of the new kit from record 11 of the source. The
        // record is set before its pattern is erased, or the erase would be lost.
        made->setInstrument(i, convert(i, kit->getInstrument(s.instrMap[i - 1] + 1)));
        if (s.erasePadPattern)
            made->erasePattern(i);
    }
    return made;
}

} // namespace

// Picks the conversion for a pair of models. A pair without one gets the very same kit object back
// and not a copy, so a change to the result would also change the original.
DrumKitPtr convertKit(const QString& sourceModel, const QString& destModel, const DrumKitPtr& kit)
{
    if (!kit)
        return kit;
    if (same(sourceModel, "TD-8") && same(destModel, "TD-6"))
        return convertThrough(kit, std::make_shared<gen1DrumKit>(), convertToTD6, false);
    if (same(sourceModel, "TD-6") && same(destModel, "TD-8"))
        return convertThrough(kit, std::make_shared<gen1DrumKit>(), convertToTD8, false);
    if (same(sourceModel, "TD-20") && same(destModel, "TD-12"))
        return convertThrough(kit, std::make_shared<gen2DrumKit>(destModel), convertToTD12, true);
    if (same(sourceModel, "TD-20") && same(destModel, "TD-20EXP")) {
        // A copy that keeps the TD-20 module type; pads the user rearranged in
        // the map are moved on the copy, so the identity map is a plain clone.
        DrumKitPtr copy = kit->clone();
        const KitModelState& s = state();
        bool rearranged = false;
        for (qsizetype i = 0; i < s.instrMap.size(); ++i)
            rearranged = rearranged || s.instrMap[i] != i;
        // A one-entry map means that no map was chosen, and leaves the plain clone as it is.
        if (s.instrMap.size() >= 2 && rearranged) {
            for (qsizetype i = 1; i <= s.instrMap.size(); ++i) {
                // Records are read from `kit` and written to `copy`. When two pads change places,
                // reading from the copy would give the second one a record already overwritten by
                // the first.
                copy->setPadInstrument(i, kit->getPadInstrument(s.instrMap[i - 1] + 1));
                if (s.erasePadPattern)
                    copy->erasePattern(i);
            }
        }
        return copy;
    }
    if (same(sourceModel, "TD-12") && (same(destModel, "TD-20") || same(destModel, "TD-20EXP")))
        return convertThrough(kit, std::make_shared<gen2DrumKit>(destModel), convertToTD20, true);
    return kit;
}

DrumKitPtr convertKitForLibrary(const QString& sourceModel, const QString& destModel, const DrumKitPtr& kit)
{
    // The conversion comes first and the change of layout second, because toLibraryLayout works in
    // place on the kit it is given.
    const DrumKitPtr made = convertKit(sourceModel, destModel, kit);
    toLibraryLayout(sourceModel, destModel, made);
    return made;
}

void toLibraryLayout(const QString& sourceModel, const QString& destModel, const DrumKitPtr& kit)
{
    if (!same(destModel, "TD-20EXP") || !(same(sourceModel, "TD-20") || same(sourceModel, "TD-12")))
        return;
    // The cast gives null for a null kit or one of another class, and the kit is then left alone.
    if (auto* gen2 = dynamic_cast<gen2DrumKit*>(kit.get()))
        gen2->convertToExpandedTD20();
}

// Rearranges pads within one model, always giving a new kit so that the original stays unchanged.
// No bytes are converted, as source and result have the same class.
DrumKitPtr remapInstruments(const DrumKitPtr& original)
{
    if (!original)
        return original;
    const KitModelState& s = state();
    // Without a usable map the result is a plain clone; following a one-entry map would fill just
    // the first pad.
    if (s.instrMap.size() < 2)
        return original->clone();
    DrumKitPtr made = original->emptyKit();
    const DrumKitPtr kit = original->clone(); // split any kit still held as SysEx parts
    if (auto* td3 = dynamic_cast<td3DrumKit*>(made.get())) {
        // This class is given its common block with one zero byte in front. The name is copied
        // afterwards, so it does not depend on what setCommon reads from the block.
        td3->setCommon(QByteArray(1, '\0') + kit->getCommon());
        td3->name = kit->name;
    } else {
        made->setCommon(kit->getCommon());
    }
    if (s.erasePadPattern)
        made->setPadMasterSwitch(0);
    for (qsizetype i = 1; i <= s.instrMap.size(); ++i) {
        // Goes through the pad accessors rather than setInstrument, so that a model whose pads and
        // records are numbered differently can override them. The base versions simply pass on to
        // the record accessors.
        made->setPadInstrument(i, kit->getPadInstrument(s.instrMap[i - 1] + 1));
        if (s.erasePadPattern)
            made->erasePattern(i);
    }
    return made;
}

} // namespace drumUtilities
