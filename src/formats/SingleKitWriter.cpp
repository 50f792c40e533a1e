/*
 * Builds one backup file per kit and writes the set into a folder. renderIndividualKits() checks
 * the list, the model and the setup record, then each image's length before singleKitFile() joins
 * its parts. writeIndividualKits() takes the finished files to disk, so a refusal comes before any
 * writing.
 */
#include "formats/SingleKitWriter.h"

#include "backup/BackupLayouts.h"
#include "backup/TD0SetupInfo.h"
#include "library/KitRowModel.h"

#include <QDir>

namespace LibraryWriter {

namespace {

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Bytes 21 to 48 of "Info": the version field and the 8 bytes after it.
constexpr qint64 infoPartStart = 20;
constexpr qint64 infoPartLength = 28;
constexpr qint64 kitNameBytes = 12;

} // namespace

bool hasSingleKitFiles(const QString& model)
{
    return same(model, "TD-50") || same(model, "TD-17");
}

qint64 singleKitImageLength(const QString& model)
{
    if (same(model, "TD-50"))
        return BackupLayouts::td50().kitLength;
    if (same(model, "TD-17"))
        return BackupLayouts::td17().kitLength;
    return 0;
}

bool canSaveIndividualKits(const KitRowModel& list)
{
    return setupOf(list) != nullptr && list.rowCount() > 1;
}

// With full-length parts the header comes to 48 bytes: 5 of model name, a zero, "KT", the image's
// first 12 bytes and 28 from `info`; the whole image follows. The hash is computed before it is
// appended, so it covers everything ahead of it and must come last.
QByteArray singleKitFile(const QString& model, const QByteArray& image, const QByteArray& info)
{
    QByteArray file = model.toLatin1().left(5);
    file += '\0';
    file += "KT";
    file += image.left(kitNameBytes);
    file += info.mid(infoPartStart, infoPartLength);
    file += image;
    file += TD0SetupInfo::fileHash(file);
    return file;
}

// With a setup row at row 0, the first kit at row 1 becomes KIT-001.TD0; the second becomes
// KIT-002.TD0 even when the first is expanded, since pad rows are not counted.
QString singleKitFileName(const KitRowModel& list, int row)
{
    // The setup row and the kit rows are the rows a list shows with nothing
    // expanded: counting only them keeps the name of a kit the same whether
    // or not any row above it is expanded.
    int position = 0;
    for (int r = 0; r < row && r < list.rowCount(); ++r) {
        if (list.isKitRow(r) || (r == 0 && setupOf(list)))
            ++position;
    }
    return QStringLiteral("KIT-%1.TD0").arg(position, 3, 10, QLatin1Char('0'));
}

IndividualKits renderIndividualKits(const KitRowModel& list, const WriterContext& context)
{
    IndividualKits result;
    // Files and refusal both stay empty here, so the caller gets nothing to write and no message.
    if (!canSaveIndividualKits(list))
        return result;
    if (!hasSingleKitFiles(context.model)) {
        result.refusal = QStringLiteral("Individual kit files can be saved for the TD-50 and TD-17 only.");
        return result;
    }
    const QByteArray info = setupOf(list)->getItem(1);
    if (info.size() < BackupLayouts::SingleKitHeaderLength) {
        result.refusal = damagedSetup(context.model);
        return result;
    }
    const QString model = context.model.toUpper();
    const qint64 length = singleKitImageLength(model);
    for (const KitImage& k : kitImages(list)) {
        if (k.image.size() != length) {
            // One image of the wrong length drops the files already built, so a refusal never
            // comes with part of a set.
            result.files.clear();
            result.refusal = kitImageDoesNotFit(k.number, k.kit->getName(), k.image.size(), length);
            return result;
        }
        result.files.append({singleKitFileName(list, k.row), singleKitFile(model, k.image, info)});
    }
    return result;
}

QString writeIndividualKits(const QString& folder, const QList<NamedFile>& files)
{
    const QDir dir(folder);
    // Stops at the first failure; files written before it stay in the folder.
    for (const NamedFile& f : files) {
        const QString failure = writeWholeFile(dir.filePath(f.name), f.bytes);
        if (!failure.isEmpty())
            return failure;
    }
    return QString();
}

} // namespace LibraryWriter
