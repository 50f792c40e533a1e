#include "formats/DumpWarnings.h"

namespace {

QString at(qint64 location)
{
    return QStringLiteral(" at file location= 0x") + QString::number(location, 16).toUpper();
}

QString checksumText(qint64 location) { return QStringLiteral("Checksum Error") + at(location); }

} // namespace

void DumpWarnings::checksumError(qint64 location) { add(checksumText(location)); }

void DumpWarnings::damagedMessage(const Sysex::Message& m) { add(damageText(m)); }

QString DumpWarnings::damageText(const Sysex::Message& m)
{
    return (m.damage == Sysex::Damage::Cut ? QStringLiteral("Incomplete Message") : QStringLiteral("Damaged Message"))
        + at(m.start);
}

void DumpWarnings::add(const QString& what)
{
    if (m_listed.size() < kListed)
        m_listed << what;
    ++m_count;
}

QString DumpWarnings::text() const
{
    if (m_count == 0)
        return QString();
    if (m_count == 1)
        return QStringLiteral("Warning: ") + m_listed.first();
    const QString head = m_count > m_listed.size()
        ? QStringLiteral("Warning: %1 errors in the data. The first %2:").arg(m_count).arg(m_listed.size())
        : QStringLiteral("Warning: %1 errors in the data:").arg(m_count);
    return head + QLatin1Char('\n') + m_listed.join(QLatin1Char('\n'));
}

QString DumpWarnings::checksumWarning(qint64 location) { return QStringLiteral("Warning: ") + checksumText(location); }
