#include "formats/KitQuestion.h"

#include "library/UserPrompts.h"

namespace BulkDump {

QStringList checksumAnswers()
{
    return {QStringLiteral("Skip"), QStringLiteral("Ignore"), QStringLiteral("Skip All"),
            QStringLiteral("Ignore All")};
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
