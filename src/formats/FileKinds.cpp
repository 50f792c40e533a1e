#include "formats/FileKinds.h"

#include "backup/BackupLayouts.h"
#include "formats/TdmReader.h"

namespace FileKinds {

namespace {

// A TD-9 backup's exact length: the header, the trigger block, 99 kits and
// the 4-byte checksum.
qint64 td9Length()
{
    const BackupLayouts::Layout& l = BackupLayouts::td9();
    return l.kitStart() + l.slotsLength() + l.extraAfterSlots;
}

// The end of the kit block of a TD-20-family backup: the file holds every
// kit it is read for.
qint64 td20KitsEnd(const QByteArray& bytes)
{
    const BackupLayouts::Layout& l = BackupLayouts::td20Family(bytes);
    return l.kitStart() + l.slotsLength();
}

Reader readerOf(Kind k)
{
    switch (k) {
    case Kind::Dump:
        return Reader::SysEx;
    case Kind::TaggedBackup:
    case Kind::TD20Backup:
        return Reader::Backup;
    case Kind::TD9Backup:
        return Reader::TD9;
    case Kind::TextDump:
        return Reader::TDM;
    case Kind::Unknown:
        break;
    }
    return Reader::None;
}

} // namespace

bool isTextDump(const QByteArray& bytes)
{
    // Text: no control byte but the line and page ends and tabs (a kit's
    // name beyond ASCII is let through).
    for (const char c : bytes) {
        const auto b = static_cast<quint8>(c);
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F)
            return false;
    }
    qsizetype from = 0;
    while (from < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', from);
        if (end < 0)
            end = bytes.size();
        qint64 record = 0;
        QByteArray data;
        if (Tdm::parseLine(bytes.mid(from, end - from), record, data) && record >= Tdm::kFirstRecord
            && record <= Tdm::kLastRecord)
            return true;
        from = end + 1;
    }
    return false;
}

Kind kindOf(const QByteArray& bytes)
{
    if (bytes.size() >= 2 && static_cast<quint8>(bytes.at(0)) == 0xF0 && static_cast<quint8>(bytes.at(1)) == 0x41)
        return Kind::Dump;
    const BackupLayouts::FileKind backup = BackupLayouts::identify(bytes).kind;
    if (backup != BackupLayouts::FileKind::TD20Family && backup != BackupLayouts::FileKind::NotBackup)
        return Kind::TaggedBackup;
    // A TD-9 backup is shorter than a TD-20 one's kits: its length tells
    // the two apart.
    if (bytes.size() == td9Length() && BackupLayouts::hasTD9Shape(bytes))
        return Kind::TD9Backup;
    if (backup == BackupLayouts::FileKind::TD20Family && bytes.size() >= td20KitsEnd(bytes))
        return Kind::TD20Backup;
    if (isTextDump(bytes))
        return Kind::TextDump;
    return Kind::Unknown;
}

Choice readerFor(const QString& shownName, const QByteArray& bytes)
{
    const Reader known = readerOf(kindOf(bytes));
    if (known != Reader::None)
        return {known, QString()};
    // The bytes show no kind of their own: the name chooses among the
    // readers whose files carry no mark, and only bytes of that reader's
    // shape go to it (one cut short is refused by the reader itself).
    const QString end = shownName.right(4).toLower();
    if (end == QLatin1String(".syx") || end == QLatin1String(".td1"))
        return {Reader::SysEx, QString()};
    if (end == QLatin1String(".td0")) {
        if (BackupLayouts::hasTD20Shape(bytes))
            return {Reader::Backup, QString()};
        return {Reader::None, notBackupMessage(shownName)};
    }
    if (end == QLatin1String(".td9")) {
        if (BackupLayouts::hasTD9Shape(bytes))
            return {Reader::TD9, QString()};
        return {Reader::None, notTD9BackupMessage(shownName)};
    }
    if (end == QLatin1String(".tdm"))
        return {Reader::None, notTextDumpMessage(shownName)};
    return {Reader::None, unrecognizedMessage(shownName)};
}

QString notBackupMessage(const QString& shownName)
{
    return QStringLiteral("Sorry, ") + shownName + QStringLiteral(" is not a module backup");
}

QString notTD9BackupMessage(const QString& shownName)
{
    return QStringLiteral("Sorry, ") + shownName + QStringLiteral(" is not a TD-9 backup");
}

QString notTextDumpMessage(const QString& shownName)
{
    return QStringLiteral("Sorry, ") + shownName + QStringLiteral(" is not a TD-8 text dump");
}

QString unrecognizedMessage(const QString& shownName)
{
    return QStringLiteral("Sorry, ") + shownName + QStringLiteral(" is not a recognized file type");
}

} // namespace FileKinds
