/*
 * Builds the wording of each warning and keeps two capped lists, one for messages and one for kits
 * left out, beside counts that go on rising once a list is full. Message warnings all pass through
 * add(), so a repeat raises both m_count and m_repeats, and text() gets the errors as the
 * difference. text() changes nothing and can be called at any point of the read.
 */
#include "formats/DumpWarnings.h"

#include "kits/KitText.h"

namespace {

QString at(qint64 location)
{
    // Upper case is applied to the digits alone: 26 gives 0x1A.
    return QStringLiteral(" at file location= 0x") + QString::number(location, 16).toUpper();
}

} // namespace

QString DumpWarnings::checksumText(qint64 location) { return QStringLiteral("Checksum Error") + at(location); }

void DumpWarnings::checksumError(qint64 location) { add(checksumText(location)); }

void DumpWarnings::damagedMessage(const Sysex::Message& m) { add(damageText(m)); }

QString DumpWarnings::damageText(const Sysex::Message& m) { return damageText(m.damage, m.start); }

QString DumpWarnings::damageText(Sysex::Damage damage, qint64 start)
{
    return (damage == Sysex::Damage::Cut ? QStringLiteral("Incomplete Message") : QStringLiteral("Damaged Message"))
        + at(start);
}

QString DumpWarnings::kitPacketText(int a2, int a3)
{
    // The address counts kits from 0 and the text from 1, so a2 = 2 reads "kit# 3"; the packet
    // number stays as sent.
    return QStringLiteral(" (kit# ") + QString::number(a2 + 1) + QStringLiteral(", packet# 0x")
        + QString::number(a3, 16).toUpper() + QLatin1Char(')');
}

void DumpWarnings::unknownKitPacket(const Sysex::Message& m)
{
    add(QStringLiteral("Unknown Kit Packet") + at(m.start) + kitPacketText(m.address[1], m.address[2]));
}

void DumpWarnings::repeatedMessage(const Sysex::Message& m, bool kitPacket)
{
    add(QStringLiteral("Repeated Message") + at(m.start)
        + (kitPacket ? kitPacketText(m.address[1], m.address[2]) : QString()) + QStringLiteral(", read once"));
    // add() has already counted this message: raising m_repeats without it would make the error
    // count in text() too low.
    ++m_repeats;
}

void DumpWarnings::add(const QString& what)
{
    if (m_listed.size() < kListed)
        m_listed << what;
    // Counted even when the list is full, which is how text() knows that some locations are not
    // shown.
    ++m_count;
}

void DumpWarnings::kitLeftOut(const QString& what)
{
    if (m_kitsListed.size() < kKitsListed)
        m_kitsListed << what;
    ++m_kitCount;
}

QString DumpWarnings::text() const
{
    QString errors;
    if (m_count == 1) {
        errors = QStringLiteral("Warning: ") + m_listed.first();
    } else if (m_count > 1) {
        // A repeat read once lost nothing: the heading counts it apart from
        // the errors.
        const qint64 faults = m_count - m_repeats;
        // With 7 gathered, 2 of them repeats, the heading counts 5 errors and 2 repeated messages,
        // then says that the first 5 follow.
        QString head = QStringLiteral("Warning: ");
        if (faults > 0)
            head += KitText::counted(faults, QStringLiteral("error"));
        if (faults > 0 && m_repeats > 0)
            head += QStringLiteral(" and ");
        if (m_repeats > 0)
            head += KitText::counted(m_repeats, QStringLiteral("repeated message"));
        head += QStringLiteral(" in the data");
        if (faults == 0)
            head += QStringLiteral(", each read once");
        head += m_count > m_listed.size() ? QStringLiteral(". The first %1:").arg(KitText::grouped(m_listed.size())) : QStringLiteral(":");
        errors = head + QLatin1Char('\n') + m_listed.join(QLatin1Char('\n'));
    }
    if (m_kitCount == 0)
        return errors;
    QString kits = KitText::counted(m_kitCount, QStringLiteral("kit")) + QStringLiteral(" left out:");
    if (m_kitCount > m_kitsListed.size())
        kits += QStringLiteral(" The first %1:").arg(KitText::grouped(m_kitsListed.size()));
    kits += QLatin1Char('\n') + m_kitsListed.join(QLatin1Char('\n'));
    // The kits bring their own "Warning: " only when no message text stands before them.
    return errors.isEmpty() ? QStringLiteral("Warning: ") + kits : errors + QStringLiteral("\n\n") + kits;
}

QString DumpWarnings::checksumWarning(qint64 location) { return QStringLiteral("Warning: ") + checksumText(location); }
