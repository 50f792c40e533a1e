#pragma once
// Reading a SysEx bulk dump (.syx, .td1, or bytes received over MIDI) into a
// kit list: DT1 messages are picked out of the bytes, the module is
// recognised from the first message's model ID (and a conversion offered for
// a related module), one kit is built per kit from the packets its address
// names (KitPackets), and every checksum is tested. A kit loads as it came
// only when every packet of its layout arrived sound; otherwise the user is
// asked about it by number. Everything that is not kit data is dropped.
//
// The reader works on bytes and the row model only; the main window supplies
// the per-module values, the prompts and a hook to let its event loop run.

#include "formats/KitPackets.h"
#include "formats/KitQuestion.h"
#include "kits/drumKit.h"
#include "sysex/SysexCodec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

class KitRowModel;
class UserPrompts;
struct ModuleSettings;

namespace BulkDump {

// --- model recognition ---------------------------------------------------------

struct ModelIdEntry {
    QByteArray modelId;      // 2 bytes, or 3 when the first two are 00 00
    QString module;          // the module it names
    QStringList acceptedBy;  // selected modules that load its kits
};

// The model-ID table in the order it is tested.
const QVector<ModelIdEntry>& modelIdTable();
// The module a model ID names (length and every byte must match), or "Unknown".
QString moduleForModelId(const QByteArray& modelId);

QString unknownModelMessage();
QString refusalMessage(const QString& sourceType, const QString& destType);
QString conversionMessage(const QString& sourceType, const QString& destType);
QString conversionExplanation(const QString& sourceType, const QString& destType);

// Recognises the module of `modelId` into `sourceType` (first "Unknown"),
// decides whether `destType` accepts it and, for a related module, offers the
// conversion. Shows the refusal messages. True: load the kits.
// `focusMainWindow`, when given, runs after the conversion question closes.
bool validSysex(const QByteArray& modelId, const QString& destType, QString& sourceType,
                UserPrompts& prompts, const std::function<void()>& focusMainWindow = {});

// The "Convert"/cancel question; on Convert, the pad-map dialog through
// drumUtilities::getMap. True when a map was confirmed (it is then in
// drumUtilities::state().instrMap).
bool cnvrtDialog(const QString& sourceType, const QString& destType, UserPrompts& prompts,
                 const std::function<void()>& focusMainWindow = {});

// --- the reader -------------------------------------------------------------------

struct ReadSettings {
    QString destType;              // the selected model
    QString sourceType;            // the source list's model before the read
    int kitBaseAddress = 0;        // first address bytes taken as kit data
    int kitAlternateBaseAddress = 0;
    // The file read, as the user sees its name; empty for data received over
    // MIDI. The refusal of too many kits names it.
    QString shownName;

    static ReadSettings forModule(const ModuleSettings& module, const QString& destType,
                                  const QString& sourceType);
};

struct Hooks {
    // Runs after each kit row is added, so the window can repaint (and hold
    // back user input meanwhile).
    std::function<void()> processEvents;
    // Tells how far the read has come, from 0 to 1 (the walk over the
    // bytes, then the kits built), a few hundred times a read at most.
    std::function<void(double done)> progress;
    // Asked at each step of the read (a message walked, a kit built): true
    // ends the read at once. The rows it added are taken out again and the
    // result says it was stopped.
    std::function<bool()> stop;
    // Gives the main window the focus after the conversion question.
    std::function<void()> focusMainWindow;
    // Makes the kit object of a module; drumUtilities::newDrumKit when unset.
    std::function<DrumKitPtr(const QString&)> makeKit;
    // The blank kit of a module, or null when none ships;
    // Resources::newBlankKit when unset.
    std::function<DrumKitPtr(const QString&)> makeBlankKit;
};

struct Result {
    bool checked = false;     // a message reached the module check
    bool validated = false;   // the first message's module was accepted
    QString sourceType;       // the list's model after the read (unchanged if no message was checked)
    int kitsAdded = 0;        // kit rows this read left in the list
    int kitsLeftOut = 0;      // kits the user's answers left out
    bool converted = false;   // kits were converted to destType at the end
    // More kits than one read may add: none was kept, and the user was told.
    bool tooManyKits = false;
    // The read was stopped (Hooks::stop): the list is as it was before it.
    bool stopped = false;

    // No kit came of the read, and the user has not been told why: the
    // file's module was accepted but it held no kit, or nothing in it was a
    // message of any module (an empty file among them). A refused module or
    // a declined conversion has had its answer already.
    bool noKitsFound() const
    {
        return kitsAdded == 0 && kitsLeftOut == 0 && !tooManyKits && !stopped && (validated || !checked);
    }
    // Kits came, and the user's answers left out every one of them.
    bool everyKitLeftOut() const { return kitsAdded == 0 && kitsLeftOut > 0 && !tooManyKits && !stopped; }
};

// Reads `bytes`, appending kit rows to `list` (which the caller has emptied).
// The messages come from the shared walk (Sysex::nextMessage): a damaged one
// is dropped alone, and one repeated right after itself byte for byte is read
// once and warned about (RepeatedMessages). A kit packet with a bad checksum,
// or damaged after its address, is asked about once the dump's packets are
// sorted into copies, in the order the faults came; the question about a
// damaged one says that Ignore takes it from the blank kit. A kit still short
// of a packet of its layout at the end (missing, damaged before its address
// was read, or whole but not as long as its place: too short or too long) is
// asked about then, naming the packets, damaged ones asked about already
// among them. A packet number no kit of the module carries joins no kit and
// is warned about. Each question offers Skip, Ignore and answers that hold
// for the rest of the read; an ignored kit takes what it lacks from the
// module's blank kit where one ships. The read's warnings (non-kit checksum
// errors, damaged and incomplete messages that name no kit, repeated
// messages, packets of no kit) are shown together in one box at its end,
// before the questions about short kits. A kit number whose copies the bytes
// cannot tell apart is mixed (KitPackets): it is asked about once, by number
// and the name of each copy, and the answer holds for all its kits. Each kit
// gets its packets in packet order, whatever order they came in. The rows
// follow the order in which the kits began. The kit bound counts every kit
// met, skipped ones included.
Result loadSysex(const QByteArray& bytes, const ReadSettings& settings, KitRowModel& list,
                 UserPrompts& prompts, const Hooks& hooks = {});

// "Sorry, No kits found in " + shown name.
QString noKitsMessage(const QString& shownName);

// The most kits a dump of `module` within the file bound may bring into a
// list: what its kit numbers may run up to.
qint64 mostKitsOfADump(const QString& module);
// "Every kit in " + shown name + " was left out.": the data held kits, and
// the user's answers left out each of them.
QString everyKitLeftOutMessage(const QString& shownName);

} // namespace BulkDump
