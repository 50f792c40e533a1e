#include "formats/KitQuestion.h"

#include "formats/DumpWarnings.h"
#include "library/UserPrompts.h"

namespace BulkDump {

QStringList checksumAnswers()
{
    return {QStringLiteral("Skip"), QStringLiteral("Ignore"), QStringLiteral("Skip All"),
            QStringLiteral("Ignore All")};
}

QString kitChecksumMessage(qint64 location, int a2, int a3)
{
    return DumpWarnings::checksumText(location) + DumpWarnings::kitPacketText(a2, a3);
}

QString kitDamageMessage(const Sysex::Message& m)
{
    return DumpWarnings::damageText(m) + DumpWarnings::kitPacketText(m.address[1], m.address[2]);
}

QString kitChecksumExplanation()
{
    return QStringLiteral("Do you wish to Skip this kit, or just Ignore the error?");
}

QString kitMissingMessage(int kitNumber, const QString& name, const KitPackets::PacketSet& missing,
                          const KitPackets::PacketSet& tooShort, const KitPackets::PacketSet& tooLong,
                          const KitPackets::PacketSet& damaged)
{
    QStringList why;
    if (damaged.any())
        why << KitPackets::packetsText(damaged) + QStringLiteral(" damaged");
    if (tooShort.any())
        why << KitPackets::packetsText(tooShort) + QStringLiteral(" too short");
    if (tooLong.any())
        why << KitPackets::packetsText(tooLong) + QStringLiteral(" too long");
    if (const KitPackets::PacketSet rest = missing & ~tooShort & ~tooLong & ~damaged; rest.any())
        why << KitPackets::packetsText(rest) + QStringLiteral(" missing");
    return QStringLiteral("Incomplete Kit (") + KitPackets::kitText(kitNumber, name) + QStringLiteral(": ")
        + why.join(QStringLiteral("; ")) + QLatin1Char(')');
}

QString kitMissingExplanation(bool blankKitShips)
{
    return blankKitShips ? QStringLiteral("Do you wish to Skip this kit, or Ignore the error and take what is "
                                          "missing from a blank kit?")
                         : QStringLiteral("Do you wish to Skip this kit, or Ignore the error and keep the kit "
                                          "without what is missing?");
}

QString kitMixedMessage(int kitNumber, const QStringList& copyNames, int unnamed, bool fewest)
{
    return QStringLiteral("Mixed Kit (") + KitPackets::kitText(kitNumber, copyNames, unnamed, fewest)
        + QStringLiteral(": ") + KitPackets::mixedText() + QLatin1Char(')');
}

QString kitMixedExplanation(bool blankKitShips, int kitsOnIgnore)
{
    return QStringLiteral("The data hold more than one copy of this kit, and the bytes cannot tell which copy "
                          "some of its packets belong to. Do you wish to Skip every copy of this kit, or Ignore "
                          "the error and load every packet of it that came whole, as ")
        + (kitsOnIgnore == 1 ? QStringLiteral("1 kit") : QStringLiteral("%1 kits").arg(kitsOnIgnore))
        + QStringLiteral("? Packets go into one kit only where their order shows they are of one copy, so one "
                         "copy may load as several kits, each ")
        + (blankKitShips ? QStringLiteral("taking what it lacks from a blank kit.")
                         : QStringLiteral("without what it lacks."));
}

QString kitDamageExplanation(const KitPackets::PacketSet& packets, bool blankKitShips)
{
    const QString named = KitPackets::packetsText(packets);
    return QStringLiteral("The kit's ") + named
        + QStringLiteral(" did not come whole. Do you wish to Skip this kit, or Ignore the error and load it ")
        + (blankKitShips ? QStringLiteral("with ") + named + QStringLiteral(" taken from a blank kit?")
                         : QStringLiteral("without ") + named + QLatin1Char('?'));
}

int KitQuestion::operator()(const QString& question, const QString& explanation)
{
    int a = m_standing;
    if (a < 0) {
        a = m_prompts.askWithExplanation(question, explanation, checksumAnswers());
        if (a == SkipAll || a == IgnoreAll) {
            a -= SkipAll;
            m_standing = a;
        }
    }
    return a;
}

} // namespace BulkDump
