#pragma once
// The kit-model state of the running program and the free functions around
// it: the kit factory, the instrument list, pad maps and kit conversions.

#include "kits/drumKit.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>
#include <optional>

namespace drumUtilities {

// --- instrument list -------------------------------------------------------

struct InstrumentEntry {
    QString name;
    qint64 number = 0;
};
using InstrumentTable = QMap<qint64, InstrumentEntry>;

// A parsed XML node: an element with attributes and children, or a text node.
// An element's text is kept only where it comes before its first child
// element, as its first child.
struct XmlNode {
    bool isText = false;
    QString name;                         // element name
    QString text;                         // text node value
    QList<QPair<QString, QString>> attributes;
    QList<std::shared_ptr<XmlNode>> children;

    XmlNode() = default;
    XmlNode(const XmlNode&) = default;
    XmlNode& operator=(const XmlNode&) = default;
    // Releases a deep tree without recursion.
    ~XmlNode();

    // The attribute's value; `present` tells whether it exists at all.
    QString attribute(const QString& key, bool* present = nullptr) const;
};
using XmlNodePtr = std::shared_ptr<XmlNode>;

// One entry of the instrument chooser; `tag` is the instrument ID as written.
struct InstrumentMenuItem {
    QString name;
    QString caption;
    std::optional<QString> tag;
    QVector<InstrumentMenuItem> children;
};

// --- pad-map chooser ---------------------------------------------------------

// What the pad-map dialog is given to show.
struct PadMapRequest {
    QString fromModule;
    QString toModule;
    QStringList fromModuleInstruments;
    QStringList toModuleInstruments;
};

// The pad-map dialog, seen from the kit model. The dialog edits `map` in
// place, sets `erasePadPattern` whenever its check box changes, and returns
// true for Convert, false for Cancel.
class PadMapChooser {
public:
    virtual ~PadMapChooser() = default;
    virtual bool choosePadMap(const PadMapRequest& request, QVector<qint64>& map,
                              bool& erasePadPattern) = 0;
};

// --- the program-wide state --------------------------------------------------

struct KitModelState {
    std::optional<InstrumentTable> instruments;   // none until a list is read
    XmlNodePtr instrXML;                          // document element, or none
    QVector<qint64> instrMap;                     // element d: source pad (0-based) of destination pad d+1
    bool erasePadPattern = false;
    QString selectedModel;                        // the model chosen in the main window
    PadMapChooser* padMapChooser = nullptr;       // not owned
};

KitModelState& state();
// Back to the start-up values (tests).
void resetState();

// The model selected in the main window; the first-generation kits read it.
QString selectedModel();
void setSelectedModel(const QString& model);

// --- factory -----------------------------------------------------------------

// A new empty kit of the class serving `model` (letter case ignored), or null.
DrumKitPtr newDrumKit(const QString& model);

// A clone of `kit` made as if the erase-pad-patterns switch stood at
// `erasePadPatterns`, whatever it says now; the switch is left as it was.
DrumKitPtr cloneErasing(drumKit& kit, bool erasePadPatterns);

// --- instrument list -----------------------------------------------------------

// The deepest an instrument list may nest its elements; real lists use
// three or four levels.
constexpr qsizetype kMaxInstrumentListDepth = 64;
// Why a list nesting deeper was refused.
QString instrumentListTooDeepMessage();
// The longest instrument list read, in characters: ten times the longest
// list shipped (about 190 KB). Every element costs far more memory than its
// text, so the bound is well below the 16 MB of a library file.
constexpr qsizetype kMaxInstrumentListChars = qsizetype(2) << 20;
QString instrumentListTooLargeMessage();

// Reads an instrument list. A document that is not well formed gives no list;
// one longer than kMaxInstrumentListChars or nesting deeper than
// kMaxInstrumentListDepth is refused with a std::runtime_error (the
// messages above) and changes nothing.
void initInstruments(const QString& xml);
QString getInstrName(qint64 id);
qint64 getInstrNumber(qint64 id);
std::optional<InstrumentMenuItem> instrumentPopup();
InstrumentMenuItem makeMenufromXML(const XmlNode& element);

// --- pad names and maps --------------------------------------------------------

// The comma-separated pad-name text of a model's pad layout (empty if none).
QString padNameText(const QString& model);
// The same text split at ",".
QStringList padNameList(const QString& model);
// Fills instrMap with the default map of the pair and lets the user edit it.
void getMap(const QString& source, const QString& destination);

// --- conversions ---------------------------------------------------------------

DrumKitPtr convertKit(const QString& sourceModel, const QString& destModel, const DrumKitPtr& kit);
// A kit of `sourceModel` as it goes into a `destModel` library, whatever file
// or message it came from: convertKit, then the library's own layout (see
// toLibraryLayout). Every reader that converts kits goes through here.
DrumKitPtr convertKitForLibrary(const QString& sourceModel, const QString& destModel, const DrumKitPtr& kit);
// Rewrites a kit laid out for `sourceModel` in place into the layout a
// `destModel` library keeps: a TD-20 or TD-12 kit in a TD-20EXP library gets
// the expanded layout (12-character instrument names, the TD-20EXP's
// compressor codes). Not to be applied twice: the compressor codes would move
// again. Any other pair is left as it is.
void toLibraryLayout(const QString& sourceModel, const QString& destModel, const DrumKitPtr& kit);
QByteArray convertToTD6(qint64 part, const QByteArray& data);
QByteArray convertToTD8(qint64 part, const QByteArray& data);
QByteArray convertToTD12(qint64 part, const QByteArray& data);
QByteArray convertToTD20(qint64 part, const QByteArray& data);
DrumKitPtr remapInstruments(const DrumKitPtr& kit);

} // namespace drumUtilities
