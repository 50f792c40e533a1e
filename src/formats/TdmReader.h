#pragma once
// Reading a TD-8 text dump (.tdm): numbered lines "record,hexbytes,rest";
// records 147 to 978 are the 13 SysEx packets of each of the 64 kits
// (packet 0 the kit-common block, packets 1-12 the pad records). Each kit
// becomes a first-generation kit and a kit row of the list.
//
// The records are sorted into kits as the packets of a SysEx dump are, by
// the same rules (KitPackets.h states them): copies of one kit number that
// the records tell apart load as they came, a copy short of a record (its
// common block among them) is asked about by number at the end of the read
// with the question a SysEx read asks, and copies the records cannot tell
// apart are asked about once as a mixed kit; an ignored kit takes what it
// lacks from the TD-8 blank kit, and no kit is made of two copies. A record
// whose data are not as long as its block is not taken. A read whose every
// kit the answers left out says so, as a SysEx read does.

#include "kits/drumKit.h"

#include <QByteArray>
#include <QString>
#include <functional>

class KitRowModel;
class UserPrompts;

namespace Tdm {

constexpr int kFirstRecord = 147;
constexpr int kLastRecord = 978;
constexpr int kPacketsPerKit = 13;

struct Hooks {
    // Runs after each kit row is added, so the window can repaint.
    std::function<void()> processEvents;
    // Tells how far the read has come, from 0 to 1 (the records sorted,
    // then the kits built), a few hundred times a read at most.
    std::function<void(double done)> progress;
    // Asked at each step of the read (a line sorted, a kit built): true ends
    // the read at once, and the rows it added are taken out again.
    std::function<bool()> stop;
    // Makes the kit object; drumUtilities::newDrumKit("TD-8") when unset.
    std::function<DrumKitPtr()> makeKit;
    // The TD-8 blank kit, or null when none ships; Resources::newBlankKit
    // when unset.
    std::function<DrumKitPtr()> makeBlankKit;
    // Runs when the file was refused for holding more kits than one read may
    // add (the message has been shown; no kit row was left).
    std::function<void()> refused;
    // Runs at the end of a read that met kits but added none: the answers
    // left every kit out.
    std::function<void()> everyKitLeftOut;
};

// The refusal shown when the selected model is not the TD-8.
QString refusalMessage(const QString& destType);

// One line's record: its number and its bytes with F7h appended; false when
// the line does not have the form "number,hexdata,...".
bool parseLine(const QByteArray& line, qint64& recordNumber, QByteArray& bytes);

// Reads the dump into `list` (emptied by the caller); true when at least one
// kit row was added. With a model other than the TD-8 selected it shows the
// refusal and adds nothing. The rows follow the order in which the kits
// began; the kit bound counts every kit met, skipped ones included, and its
// refusal names the file as `shownName`.
bool loadTDM8(const QByteArray& file, const QString& destType, KitRowModel& list,
              UserPrompts& prompts, const Hooks& hooks = {}, const QString& shownName = QString());

} // namespace Tdm
