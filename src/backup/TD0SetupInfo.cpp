/*
 * Takes a module backup apart into named items and one block of kit slots, and puts it together
 * again. read() walks the file by a layout table and fills the members; the writeTDxx functions
 * and readBackup() only choose the layout. Writing runs in a fixed order: beginImage() joins items
 * and kit block, putKit() may replace slots in that image, and finishImage() adds the digest,
 * which must come last because it covers those bytes. The pattern item can also be turned into
 * SysEx bodies and back.
 */
#include "backup/TD0SetupInfo.h"

#include "kits/Functions.h"
#include "kits/KitText.h"

#include <QCryptographicHash>

namespace {

// A read position over the whole file, like a stream: a read gives at most
// the bytes that remain, and the position may be set past the end.
struct Cursor {
    // A reference, so the byte array must outlive the cursor.
    const QByteArray& data;
    qint64 pos = 0;

    // The bytes in place, valid while `data` lives unchanged.
    QByteArrayView view(qint64 n)
    {
        // A zero or negative length gives nothing and leaves the position alone. This covers a
        // chunk measured up to the digest when fewer than 16 bytes remain.
        if (n <= 0 || pos >= data.size())
            return QByteArrayView();
        const QByteArrayView part = QByteArrayView(data).sliced(pos, qMin<qint64>(n, data.size() - pos));
        // Moves by the bytes obtained, not by those asked for, so a read in a short file stops at
        // its end.
        pos += part.size();
        return part;
    }
    QByteArray read(qint64 n) { return view(n).toByteArray(); }
    qint64 remaining() const { return pos < data.size() ? data.size() - pos : 0; }
};

// Removes blanks at the end only; leading ones belong to the name.
QString trimBlanks(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

bool sameText(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// --- reading ----------------------------------------------------------------

void TD0SetupInfo::read(const BackupLayouts::Layout& layout, const QByteArray& file,
                        const DrumKitPtr& blankKit)
{
    using namespace BackupLayouts;
    // Items are appended to the lists and postHash is only ever set here, not cleared, so this
    // method expects an object that holds no items yet.
    hashNeeded = layout.hashNeeded;
    Cursor in{file};

    QList<QByteArray> before;
    for (const Chunk& c : layout.beforeKits)
        before.append(in.read(c.length));

    const qint64 kitStart = in.pos;
    kitCount = layout.kitCount;
    kitLength = layout.kitLength;
    kitCommon = layout.kitCommon;

    // The blank kit fills the slots only when its image fits them exactly:
    // anything else would shift every byte after the kit block.
    QByteArray blankImage, blankCommon;
    bool useBlank = false;
    if (blankKit) {
        blankImage = blankKit->toBinary();
        if (blankImage.size() == kitLength) {
            if (layout.split()) {
                // In a split layout the common part comes from getCommon() and only the remainder
                // from the image, so both sizes have to match.
                blankCommon = blankKit->getCommon();
                useBlank = blankCommon.size() == kitCommon;
            } else {
                useBlank = true;
            }
        }
    }
    // The block is built in one buffer of its final length: a backup's kit
    // block is most of the file, and growing it would copy it again.
    drumKits = QByteArray();
    drumKits.reserve(kitCount * kitLength + layout.extraAfterSlots);
    if (useBlank) {
        // With two slots, a split block is common 1, common 2, rest 1, rest 2; a contiguous one is
        // image 1, image 2.
        if (layout.split()) {
            const QByteArrayView rest = QByteArrayView(blankImage).sliced(kitCommon);
            for (qint64 i = 0; i < kitCount; ++i)
                drumKits.append(blankCommon);
            for (qint64 i = 0; i < kitCount; ++i)
                drumKits.append(rest);
        } else {
            for (qint64 i = 0; i < kitCount; ++i)
                drumKits.append(blankImage);
        }
    } else {
        // A file cut short gives a shorter block; putKit() then leaves out parts that would not
        // fit in it.
        drumKits.append(in.view(kitCount * kitLength));
    }

    // Whatever the slots came from, what follows is read from the end of the
    // file's slots.
    in.pos = kitStart + kitCount * kitLength;
    drumKits.append(in.view(layout.extraAfterSlots));

    QList<QByteArray> after;
    for (const Chunk& c : layout.afterKits) {
        qint64 n = c.length;
        if (n == ToEnd)
            n = in.remaining();
        else if (n == ToDigest)
            n = in.remaining() - DigestLength;
        after.append(in.read(n));
    }
    QByteArray afterDigest;
    if (!layout.afterDigestItem.isEmpty()) {
        // The stored digest is stepped over and not kept, since finishImage() computes a new one.
        in.pos += DigestLength;
        afterDigest = in.read(in.remaining());
    }

    const QByteArray header = before.isEmpty() ? QByteArray() : before.first();
    nameLocation = layout.nameLocation;
    nameLen = layout.nameLen;
    // Locations are 1-based and field() takes an offset: name location 1 becomes 0, and version
    // location 13 becomes 12.
    internalName = trimBlanks(KitText::field(header, nameLocation - 1, nameLen));
    verLocation = layout.verLocation;
    verLen = layout.verLen;
    version = KitText::field(header, verLocation - 1, verLen);
    folderName = layout.folderName;

    for (qsizetype i = 0; i < before.size(); ++i)
        addItem(layout.beforeKits[i].itemName, before[i], internalName);
    // Index of the last item before the kit block; beginImage() inserts the block right after it.
    kitItem = itemCount() - 1;
    for (qsizetype i = 0; i < after.size(); ++i)
        addItem(layout.afterKits[i].itemName, after[i], internalName);
    if (!afterDigest.isEmpty()) {
        addItem(layout.afterDigestItem, afterDigest, internalName);
        // Marks the last item as lying behind the digest, so it is left out of the hashed bytes.
        postHash = true;
    }
}

void TD0SetupInfo::writeTD20(const QByteArray& file, const DrumKitPtr& blankKit)
{
    // The version field in the file decides between the 50-slot and the 100-slot layout.
    read(BackupLayouts::td20Family(file), file, blankKit);
}

void TD0SetupInfo::writeTD9(const QByteArray& file, const DrumKitPtr& blankKit)
{
    read(BackupLayouts::td9(), file, blankKit);
}

void TD0SetupInfo::writeTD30(const QByteArray& file, const DrumKitPtr& blankKit)
{
    read(BackupLayouts::td30(), file, blankKit);
}

void TD0SetupInfo::writeTD15(const QByteArray& file, const DrumKitPtr& blankKit)
{
    read(BackupLayouts::td15(), file, blankKit);
}

void TD0SetupInfo::writeTD50(const QByteArray& file, const DrumKitPtr& blankKit)
{
    read(BackupLayouts::td50(), file, blankKit);
}

void TD0SetupInfo::writeTD17(const QByteArray& file, const DrumKitPtr& blankKit)
{
    read(BackupLayouts::td17(), file, blankKit);
}

namespace {
// Rewinds first, so the result does not depend on where the caller left a seekable stream.
QByteArray wholeStream(QIODevice& stream)
{
    stream.seek(0);
    return stream.readAll();
}
} // namespace

void TD0SetupInfo::writeTD20(QIODevice& s, const DrumKitPtr& b) { writeTD20(wholeStream(s), b); }
void TD0SetupInfo::writeTD9(QIODevice& s, const DrumKitPtr& b) { writeTD9(wholeStream(s), b); }
void TD0SetupInfo::writeTD30(QIODevice& s, const DrumKitPtr& b) { writeTD30(wholeStream(s), b); }
void TD0SetupInfo::writeTD15(QIODevice& s, const DrumKitPtr& b) { writeTD15(wholeStream(s), b); }
void TD0SetupInfo::writeTD50(QIODevice& s, const DrumKitPtr& b) { writeTD50(wholeStream(s), b); }
void TD0SetupInfo::writeTD17(QIODevice& s, const DrumKitPtr& b) { writeTD17(wholeStream(s), b); }

// False leaves the object untouched. True means that the model has a layout, not that the file was
// complete.
bool TD0SetupInfo::readBackup(const QString& model, const QByteArray& file, const DrumKitPtr& blankKit)
{
    const BackupLayouts::Layout* layout = BackupLayouts::forModel(model, file);
    if (!layout)
        return false;
    read(*layout, file, blankKit);
    return true;
}

// --- items ----------------------------------------------------------------------

QString TD0SetupInfo::getItemName(qint64 n) const
{
    if (n < 1 || n > itemCount())
        return QString();
    // The caption is the item's name, a tab and its kind, such as "Info".
    return names[n - 1] + QLatin1Char('\t') + itemNames[n - 1];
}

QByteArray TD0SetupInfo::getItem(qint64 n) const
{
    if (n < 1 || n > itemCount())
        return QByteArray();
    return items[n - 1];
}

// The kind of the item stays as it is. Items are joined by their actual lengths, so bytes of
// another length shift everything after them in the written file.
void TD0SetupInfo::setItem(qint64 n, const QByteArray& bytes, const QString& name)
{
    if (n < 1 || n > itemCount())
        return;
    items[n - 1] = bytes;
    names[n - 1] = name;
}

// The three lists run in parallel: one index has to mean the same item in each, so they are
// extended together here.
void TD0SetupInfo::addItem(const QString& itemName, const QByteArray& bytes, const QString& name)
{
    itemNames.append(itemName);
    items.append(bytes);
    names.append(name);
}

qint64 TD0SetupInfo::itemCount() const { return items.size(); }

QString TD0SetupInfo::getInternalName() const { return internalName; }
QString TD0SetupInfo::getVersion() const { return version; }
// Changes neither the item captions nor the header bytes; the header receives the name when
// beginImage() runs.
void TD0SetupInfo::setInternalName(const QString& name) { internalName = trimBlanks(name); }

// --- writing --------------------------------------------------------------------

void TD0SetupInfo::setKit(const QByteArray& image, qint64 n)
{
    // Here the buffer is the kit block itself, so the block starts at 0.
    putKit(drumKits, 0, drumKits.size(), image, n);
}

// Writes kit n (1-based) into a kit block that starts at blockAt inside a larger buffer, so the
// same arithmetic serves the member block and a finished image. An empty image or a number out of
// range changes nothing.
void TD0SetupInfo::putKit(QByteArray& bytes, qsizetype blockAt, qsizetype blockLength, QByteArrayView image,
                          qint64 n) const
{
    if (image.isEmpty() || n < 1 || n > kitCount)
        return;
    // A part goes in only when it lies wholly inside the kit block.
    const auto put = [&](QByteArrayView part, qint64 offset) {
        if (offset + part.size() <= blockLength)
            Functions::replaceStringInPlace(bytes, part, blockAt + offset + 1);
    };
    // With 100 kits of 1000 bytes, 200 of them common, kit 3 has its common part at 2 * 200 = 400
    // and the rest at 100 * 200 + 2 * 800 = 21600. In the contiguous layout it would start at
    // 2000.
    if (kitCommon > 0 && kitCommon < kitLength) {
        put(image.first(qMin<qint64>(kitCommon, image.size())), (n - 1) * kitCommon);
        // An image that ends within the common part has no rest to write.
        if (image.size() > kitCommon)
            put(image.sliced(kitCommon), kitCount * kitCommon + (n - 1) * (kitLength - kitCommon));
    } else {
        put(image, (n - 1) * kitLength);
    }
}

QByteArray TD0SetupInfo::fileHash(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

QByteArray TD0SetupInfo::toString()
{
    return finishImage(beginImage());
}

// Not const: the internal name is written into the header item and stays there, so getItem(1)
// shows it afterwards.
TD0SetupInfo::Image TD0SetupInfo::beginImage()
{
    if (items.isEmpty())
        return Image();
    if (nameLen > 0)
        items[0] = Functions::replaceString(items[0], KitText::fixedWidth(internalName, nameLen),
                                            nameLocation);

    const qsizetype last = items.size() - 1;
    // The image is put together in one buffer of its final length.
    qsizetype length = drumKits.size() + (hashNeeded ? BackupLayouts::DigestLength : 0);
    for (const QByteArray& item : items)
        length += item.size();
    Image image;
    image.bytes.reserve(length);
    for (qsizetype i = 0; i <= last; ++i) {
        // This item follows the digest, so finishImage() adds it.
        if (postHash && i == last)
            continue;
        image.bytes.append(items[i]);
        if (i == kitItem) {
            image.blockAt = image.bytes.size();
            image.bytes.append(drumKits);
        }
    }
    return image;
}

// Changes only the image, so a file can be written with other kits while drumKits stays as it is.
// drumKits must keep its size between beginImage() and this call, because it gives the block
// length.
void TD0SetupInfo::putKit(Image& image, QByteArrayView kit, qint64 n) const
{
    if (image.blockAt >= 0)
        putKit(image.bytes, image.blockAt, drumKits.size(), kit, n);
}

QByteArray TD0SetupInfo::finishImage(Image image) const
{
    if (items.isEmpty())
        return QByteArray();
    if (hashNeeded) {
        image.bytes.append(fileHash(image.bytes));
        if (postHash && !items.last().isEmpty())
            image.bytes.append(items.last());
    }
    // A member of a parameter is not moved by itself on return; without the move the bytes would
    // be shared or copied.
    return std::move(image.bytes);
}

// --- pattern data in SysEx ----------------------------------------------------------

qsizetype TD0SetupInfo::patternIndex() const
{
    // Pattern data is recognised only as the fourth item; -1 turns the SysEx functions into no-ops
    // for other layouts.
    return items.size() > 3 && itemNames[3] == QLatin1String("Patt") ? 3 : -1;
}

// The item is split at patternInfoLength into the two parts that can be asked for. An unknown part
// or an empty selection gives an empty result. The result holds no F0, so the caller supplies the
// start of each message.
QByteArray TD0SetupInfo::toSysexString(const QString& part) const
{
    const qsizetype index = patternIndex();
    if (index < 0)
        return QByteArray();
    const QByteArray& pattern = items[index];
    QByteArray selected;
    if (sameText(part, "patternInfo"))
        selected = pattern.left(patternInfoLength);
    else if (sameText(part, "patternData"))
        selected = pattern.mid(patternInfoLength);
    else
        return QByteArray();

    // Groups of up to 7 bytes, each after a header byte holding their top
    // bits; 16 groups to a message body, each body ending in F7.
    constexpr int groupsPerBody = 16;
    QByteArray result;
    quint8 header = 0;
    int k = 0;
    QByteArray group;
    qint64 groups = 0;
    for (char c : selected) {
        quint8 b = static_cast<quint8>(c);
        if (b > 0x7F) {
            // SysEx data bytes must stay below 80 hex, so bit k of the header keeps the top bit of
            // byte k. The bytes 81 02 FF become header 05 followed by 01 02 7F.
            header |= quint8(1u << k);
            b &= 0x7F;
        }
        group.append(char(b));
        if (++k > 6) {
            result.append(char(header));
            result.append(group);
            // A full body is 16 * 8 = 128 bytes for 112 pattern bytes, plus the F7.
            if (++groups % groupsPerBody == 0)
                result.append(char(0xF7));
            header = 0;
            k = 0;
            group.clear();
        }
    }
    // A short last group always needs its F7. Without one, the F7 is missing only if the last body
    // is not full: 112 bytes were closed in the loop, 113 bytes leave a second body of header, one
    // byte and F7.
    if (!group.isEmpty()) {
        result.append(char(header));
        result.append(group);
        result.append(char(0xF7));
    } else if (groups % groupsPerBody != 0) {
        result.append(char(0xF7));
    }
    return result;
}

// Reverses toSysexString() and appends to the pattern item, so the info part has to be added
// before the data part, to an item emptied beforehand if it is to be replaced. Only F7 is dropped,
// so F0 and any other leading bytes must be removed by the caller.
void TD0SetupInfo::addSysex(const QByteArray& message)
{
    const qsizetype index = patternIndex();
    if (index < 0)
        return;
    QByteArray pattern = items[index];
    quint8 header = 0;
    int position = 0;   // 0: the next byte is a header; 1..7: data byte position - 1
    for (char c : message) {
        quint8 b = static_cast<quint8>(c);
        // Packed bytes stay below 80 hex, so F7 can only be an end mark. It does not reset the
        // group position, so a short group may stand only at the end of a message; each result of
        // toSysexString() needs its own call.
        if (b == 0xF7)
            continue;
        if (position == 0) {
            header = b;
            position = 1;
            continue;
        }
        // Position 1 tests bit 0: after header 05, the bytes 01 02 7F turn back into 81 02 FF.
        if (header & (1u << (position - 1)))
            b |= 0x80;
        pattern.append(char(b));
        if (++position > 7)
            position = 0;
    }
    items[index] = pattern;
}
