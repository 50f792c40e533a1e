#pragma once
// The question a read asks about a damaged or incomplete kit: Skip it, Ignore
// the fault, or either for the rest of the read, so that a damaged file costs
// one answer, not one per kit. Every reader of kits that travel as packets
// asks it alike.

#include "formats/KitPackets.h"

#include <QString>
#include <QStringList>

class UserPrompts;

namespace BulkDump {

// The answers, in the order of their buttons.
enum Answer { Skip, Ignore, SkipAll, IgnoreAll };

QStringList checksumAnswers();

// The texts of the checksum questions.
QString kitChecksumMessage(qint64 location, int a2, int a3);
// The same question for a kit packet broken off by a status byte or cut off
// by the end of the data, at the packet's first byte.
QString kitDamageMessage(const Sysex::Message& m);
QString kitChecksumExplanation();
// The question about a kit short of packets at the end of a read; `name` is
// empty when the kit's first packet never came. The explanation says where an
// ignored kit's missing part comes from; nothing of a packet that came too
// long or too short loads, so one in `tooLong` or `tooShort` is named as
// taken whole from the blank kit (or left out) in its stead. `lacking` is
// every packet Ignore fills, those among them.
// A reader that can tell why a packet it holds does not count names the
// packets damaged, too short and too long apart ("Incomplete Kit (kit# 1:
// packet# 0x5 damaged; packet# 0x9 too long; packet# 0xC missing)");
// `missing` may include them.
QString kitMissingMessage(int kitNumber, const QString& name, const KitPackets::PacketSet& missing,
                          const KitPackets::PacketSet& tooShort = {}, const KitPackets::PacketSet& tooLong = {},
                          const KitPackets::PacketSet& damaged = {});
QString kitMissingExplanation(bool blankKitShips, const KitPackets::PacketSet& lacking = {},
                              const KitPackets::PacketSet& tooLong = {}, const KitPackets::PacketSet& tooShort = {});
// Said after an explanation whose Ignore loads a kit without the packet
// that names it: the list then shows a name the user never gave the kit, so
// the question says which kit it is and the name it loads under
// (`fromBlank`: the blank kit's).
QString kitNameNote(int kitNumber, const QString& loadsAs, bool fromBlank);
// The question about a mixed kit number at the end of a read, naming the
// number and each copy that came: "Mixed Kit (kit# 5 \"Rock\", \"Jazz\": the
// bytes cannot tell its copies apart)"; copies whose name did not come are
// counted after the names (KitPackets::kitText). Skip leaves out every kit of
// the number. Ignore loads every kit the rules read, `kitsOnIgnore` of them,
// so every packet of the number that came sound loads in exactly one kit, one
// copy perhaps in several; what each lacks is filled as above.
QString kitMixedMessage(int kitNumber, const QStringList& copyNames = {}, int unnamed = 0, bool fewest = false);
QString kitMixedExplanation(bool blankKitShips, int kitsOnIgnore);

// The explanation under a damaged packet's question ("Damaged Message at file
// location= 0x2BC (kit# 1, packet# 0x5)"): Ignore loads the kit with
// `packets` taken from the model's blank kit (where one ships), or without
// them. The kit then loads under its own name with nothing marking the
// packets, so the question says which they are.
QString kitDamageExplanation(const KitPackets::PacketSet& packets, bool blankKitShips);

class KitQuestion {
public:
    explicit KitQuestion(UserPrompts& prompts) : m_prompts(prompts) {}

    // Skip or Ignore: the user's answer, or the one given for all before.
    // The texts are given as they stand or as functions that write them,
    // called only when the question is asked: once the user has answered
    // for all, a file with thousands of faulty kits writes no text for each.
    template <typename Question, typename Explanation>
    int operator()(const Question& question, const Explanation& explanation)
    {
        if (m_standing >= 0)
            return m_standing;
        return ask(textOf(question), textOf(explanation));
    }

private:
    static const QString& textOf(const QString& text) { return text; }
    template <typename Write>
    static QString textOf(const Write& write)
    {
        return write();
    }
    int ask(const QString& question, const QString& explanation);

    UserPrompts& m_prompts;
    int m_standing = -1;   // Skip or Ignore once the user answered for all
};

} // namespace BulkDump
