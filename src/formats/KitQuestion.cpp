/*
 * Words the questions a read asks about damaged, incomplete and mixed kits, and remembers an
 * answer given for the rest of the read. The free functions only build text: a message names the
 * fault, and the explanation that goes with it tells what Skip and Ignore do, which depends on
 * whether the model has a blank kit to fill gaps from. KitQuestion::ask shows the prompt. The one
 * piece of state is m_standing, which the call operator looks at before it has any text written.
 */
#include "formats/KitQuestion.h"

#include "formats/DumpWarnings.h"
#include "kits/KitText.h"
#include "library/UserPrompts.h"

namespace BulkDump {

QStringList checksumAnswers()
{
    // The order must stay that of the Answer enum: ask() compares the prompt's result with SkipAll
    // and IgnoreAll by value, so a button moved here alone would change what an answer does.
    return {QStringLiteral("Skip"), QStringLiteral("Ignore"), QStringLiteral("Skip All"),
            QStringLiteral("Ignore All")};
}

QString kitChecksumMessage(qint64 location, int a2, int a3)
{
    return DumpWarnings::checksumText(location) + DumpWarnings::kitPacketText(a2, a3);
}

QString kitDamageMessage(const Sysex::Message& m)
{
    // The second and third address bytes are the kit number and the packet number, so the message
    // must have had its address read; only its data may be broken.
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
    // All the sets are of one type and faultsText takes them in another order than this function
    // does, damaged first and missing last, so a swapped argument would compile and name the wrong
    // fault.
    return QStringLiteral("Incomplete Kit (") + KitPackets::kitText(kitNumber, name) + QStringLiteral(": ")
        + KitPackets::faultsText(damaged, tooShort, tooLong, missing) + QLatin1Char(')');
}

QString kitMissingExplanation(bool blankKitShips, const KitPackets::PacketSet& lacking,
                              const KitPackets::PacketSet& tooLong, const KitPackets::PacketSet& tooShort)
{
    const QString ask = QStringLiteral("Do you wish to Skip this kit, or Ignore the error and ");
    const KitPackets::PacketSet misfits = tooLong | tooShort;
    // Both sets are empty by default, so a caller that only knows what is missing gets the plain
    // wording.
    if (misfits.none())
        return ask
            + (blankKitShips ? QStringLiteral("take what is missing from a blank kit?")
                             : QStringLiteral("keep the kit without what is missing?"));
    // Nothing of a packet that came too long or too short goes into the
    // kit: Ignore loads the kit as if the packet had never come, the whole
    // packet taken from the blank kit.
    const QString named = KitPackets::packetsText(misfits);
    // Whether something is lacking besides the misfits. With lacking {5, 12} and tooLong {5},
    // packet 12 remains, so the text speaks of what is missing and then names packet 5; with
    // lacking {5} alone it names only packet 5.
    const bool alsoMissing = (lacking & ~misfits).any();
    // At least one of the two sets holds a packet here, so an empty tooShort means the fault is
    // tooLong, and the last wording is left for both at once.
    const QString dropped = QStringLiteral(", leaving out what came ")
        + (tooShort.none()  ? QStringLiteral("too long?")
           : tooLong.none() ? QStringLiteral("too short?")
                            : QStringLiteral("too short or too long?"));
    if (blankKitShips)
        return ask
            + (alsoMissing ? QStringLiteral("take what is missing from a blank kit, and ") + named
                                 + QStringLiteral(" from it too")
                           : QStringLiteral("load it with ") + named + QStringLiteral(" taken from a blank kit"))
            + dropped;
    return ask + QStringLiteral("keep the kit without ")
        + (alsoMissing ? QStringLiteral("what is missing, and without ") : QString()) + named + dropped;
}

QString kitNameNote(int kitNumber, const QString& loadsAs, bool fromBlank)
{
    // Begins with a space because the note is put straight after an explanation.
    const QString kit = QStringLiteral(" Kit# ") + QString::number(kitNumber);
    if (fromBlank)
        return kit + QStringLiteral(" then loads under the blank kit's name, ")
            + (loadsAs.isEmpty() ? QStringLiteral("which is blank.") : QLatin1Char('"') + loadsAs + QStringLiteral("\"."));
    return kit
        + (loadsAs.isEmpty() ? QStringLiteral(" then loads with a blank name.")
                             : QStringLiteral(" then loads named \"") + loadsAs + QStringLiteral("\"."));
}

QString kitMixedMessage(int kitNumber, const QStringList& copyNames, int unnamed, bool fewest)
{
    return QStringLiteral("Mixed Kit (") + KitPackets::kitText(kitNumber, copyNames, unnamed, fewest)
        + QStringLiteral(": ") + KitPackets::mixedText() + QLatin1Char(')');
}

QString kitMixedExplanation(bool blankKitShips, int kitsOnIgnore)
{
    // Skip acts on every copy of the number while Ignore is counted in kits, which can be more
    // than the copies, since one copy may load as several; the text says so to keep the count from
    // looking wrong.
    return QStringLiteral("The data hold more than one copy of this kit, and the bytes cannot tell which copy "
                          "some of its packets belong to. Do you wish to Skip every copy of this kit, or Ignore "
                          "the error and load every packet of it that came whole, as ")
        + KitText::counted(kitsOnIgnore, QStringLiteral("kit"))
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

// Reached only while no standing answer exists, as the call operator returns that one first.
int KitQuestion::ask(const QString& question, const QString& explanation)
{
    int a = m_prompts.askWithExplanation(question, explanation, checksumAnswers());
    // The two answers for all lie two above their single forms, so subtracting SkipAll (2) turns
    // SkipAll into Skip (0) and IgnoreAll (3) into Ignore (1). Callers therefore only have to tell
    // Skip from Ignore, and the value kept in m_standing is never negative, which is how the call
    // operator knows it is set.
    if (a == SkipAll || a == IgnoreAll) {
        a -= SkipAll;
        m_standing = a;
    }
    return a;
}

} // namespace BulkDump
