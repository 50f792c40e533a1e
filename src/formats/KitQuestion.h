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
    int operator()(const QString& question, const QString& explanation);

private:
    UserPrompts& m_prompts;
    int m_standing = -1;   // Skip or Ignore once the user answered for all
};

} // namespace BulkDump
