#pragma once
// Splitting a module's SysEx bulk dump into its parts: setup, trigger banks,
// drum kits, percussion groups and user patterns. The module is recognised
// from the dump's first Roland message; every DT1 message is then sorted by
// its first address byte and copied as it stands (status, device ID and model
// ID as read), closed with F7h. Nothing is converted. The kits part holds
// whole kits only: a part file read back must load every kit it holds as it
// was, so a kit short of any packet is left out and named in the warning.
//
// The scan is a pure function of the dump's bytes. What a window shows while
// it runs (which part is being filled, checksum warnings, letting the event
// loop run) goes through hooks.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <functional>
#include <optional>
#include <span>

namespace BulkDumpSplitter {

// The parts, in the order in which they are shown and saved.
enum class Part { Setup, TriggerBanks, DrumKits, Percussion, Patterns };
constexpr int kPartCount = 5;

struct PartInfo {
    Part part;
    const char* caption;   // the caption of the part's row in the window
    const char* suffix;    // replaces ".syx" in the dump's name for the part's file
};
// One entry per part, in part order.
std::span<const PartInfo, kPartCount> parts();

// A first address byte that belongs to a part. The user patterns own two
// bytes; the second one turns the part's wheel without naming the part.
struct PartAddress {
    quint8 firstByte;
    Part part;
    bool namesPart;
};

struct SplitterModel {
    QByteArrayView modelId;              // 2 bytes, or 3 starting 00 00
    const char* module;
    std::span<const PartAddress> addresses;  // empty: the module is refused
    bool refused() const { return addresses.empty(); }
};

// The model table row for a model ID, or null when the table lacks it.
const SplitterModel* modelFor(QByteArrayView modelId);
// The part a message of `model` at first address byte `firstByte` goes to;
// none when no part has that address.
std::optional<PartAddress> classify(const SplitterModel& model, quint8 firstByte);

// The names of the five part files for a dump named `fileName`: its last four
// characters ".syx" in any letter case give way to each part's suffix; a dump
// named otherwise (a .td1 file, a name without an extension) keeps its whole
// name before the suffix. A dump is known by its bytes, not its name.
std::array<QString, kPartCount> partFileNames(const QString& fileName);


struct ScanHooks {
    // A DT1 message of `part` is being sorted; `namesPart` is false for the
    // second pattern address, whose messages do not name their part.
    std::function<void(Part part, bool namesPart)> partMessage;
    // A DT1 message at an address of no part.
    std::function<void()> unmatchedMessage;
    // After every DT1 message and every damaged one.
    std::function<void()> messageDone;
    // Asked before each message: true ends the scan at once, with nothing
    // identified, stored or warned about, and the result says it stopped.
    std::function<bool()> stop;
};

struct ScanResult {
    // The first Roland message came from a module of the table that is not
    // refused; false for a refused or unknown module and for a dump with no
    // Roland message.
    bool identified = false;
    const SplitterModel* model = nullptr;
    std::array<QByteArray, kPartCount> parts;   // indexed by Part
    bool filesAvailable = false;                // a message was stored
    // Every warning of the scan gathered into one text, to be shown once when
    // the scan is over, or why the dump gave nothing to split (no Roland
    // message, a module the table lacks or refuses, no message of any part);
    // empty when there was nothing to say.
    QString warning;
    bool stopped = false;   // ended by ScanHooks::stop
    const QByteArray& part(Part p) const { return parts[static_cast<size_t>(p)]; }
};

// Scans a whole bulk dump.
//  - The first message that starts F0h or F4h, 41h, a device ID below 20h
//    decides the module, whatever its command; a refused or unknown module
//    ends the scan. Later model IDs are not compared.
//  - A DT1 message with the same bytes as the message right before it is
//    stored once and warned about (RepeatedMessages), as a read takes it.
//  - Each DT1 message goes to the part of its first address byte.
//  - Kit messages go to the kit their address names (KitPackets), wherever
//    they stand. A kit goes into the kits part, its packets in packet order
//    and each once, only when every packet of its module's layout came sound;
//    a kit with a bad checksum, a damaged packet, a packet whose data are not
//    as long as its place (too short, none at all among them, or too long) or
//    a missing packet is left out whole and named in the warning with why. A kit number whose
//    copies the bytes cannot tell apart is mixed (KitPackets): none of its
//    kits goes in, and each copy of it is named once, by the name it came
//    with where its first packet came. The kits part thus holds exactly
//    the kits a read of the dump loads without a question. A packet number
//    no kit of the module carries is warned about and written nowhere.
//  - A message of another part whose checksum fails is warned about, and
//    withholds the messages of the other parts after it until a good one
//    whose third address byte is 00h arrives.
//  - A damaged message that names no kit (broken by a status byte, or cut off
//    by the end of the dump) is warned about and never stored; it withholds
//    nothing after it.
//  - The warnings are gathered into ScanResult::warning, not shown one by one.
ScanResult scan(const QByteArray& dump, const ScanHooks& hooks = {});

} // namespace BulkDumpSplitter
