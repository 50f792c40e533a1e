/*
 * Saves a library list to a file: the model and the file name's ending pick a format, that
 * format's writer renders the whole file in memory, and only then is anything written to disk.
 * saveLibrary runs these steps in order and reports whether the file was written, what to tell the
 * user, and whether it counts as a save of the library. The rest serves the format writers:
 * walking the kits as binary images, checking that an image fits its slot, finding the setup row,
 * and wording refusals. A refusal or failure travels as text, and an empty string means there was
 * no problem.
 */
#include "formats/LibraryWriter.h"

#include "kits/KitText.h"
#include "backup/TD0SetupInfo.h"
#include "formats/BackupWriter.h"
#include "formats/InsWriter.h"
#include "formats/ListingWriter.h"
#include "formats/SysexWriter.h"
#include "formats/TD9Writer.h"
#include "kits/Functions.h"
#include "library/KitRowModel.h"

#include <QFileInfo>
#include <QSaveFile>

namespace LibraryWriter {

namespace {

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool isOneOf(const QString& model, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (same(model, n))
            return true;
    return false;
}

} // namespace

SaveFormat chooseWriter(const QString& model, const QString& fileName)
{
    // Only the last four characters count, in any letter case, so each ending compared below must
    // be a dot and three characters.
    const QString e = baseName(fileName).right(4).toLower();
    const bool ownWriter = e == QLatin1String(".syx") || e == QLatin1String(".txt")
        || e == QLatin1String(".ins") || e == QLatin1String(".bin");
    // A model with a module backup gets one for any ending but these four, so "Kits" and
    // "Kits.td0" both become backups while "Kits.TXT" becomes a listing. This test has to come
    // before the final fallback, which would turn a name without an ending into a SysEx dump.
    if (hasModuleBackup(model) && !ownWriter)
        return SaveFormat::ModuleBackup;
    if (isOneOf(model, {"TD-9", "TD-9v2"}) && e == QLatin1String(".td9"))
        return SaveFormat::TD9Backup;
    if (e == QLatin1String(".txt"))
        return SaveFormat::TextListing;
    if (e == QLatin1String(".ins"))
        return SaveFormat::CakeWalkINS;
    if (e == QLatin1String(".bin"))
        return SaveFormat::RawKitImages;
    // Whatever is left, an unknown ending or none included, is written as SysEx.
    return SaveFormat::SysexDump;
}

// The kinds of file offered for a model. None of the lists has .bin, though chooseWriter takes a
// name typed with that ending. The list holds addresses, so the objects the FileTypes functions
// refer to must outlive the call.
QList<const FileType*> saveFileTypes(const QString& model)
{
    using namespace FileTypes;
    if (isOneOf(model, {"TD-20", "TD-20EXP"}))
        return {&Td0(), &syx(), &TextFile(), &CakeWalkINS()};
    if (isOneOf(model, {"TD-9", "TD-9v2"}))
        return {&TD9(), &TextFile(), &CakeWalkINS()};
    if (isOneOf(model, {"TD-30", "TD-15", "TD-11"}))
        return {&Td0(), &TextFile(), &CakeWalkINS()};
    if (isOneOf(model, {"TD-50", "TD-17"}))
        return {&Td0()};
    return {&syx(), &TextFile(), &CakeWalkINS()};
}

QString saveFilter(const QString& model)
{
    return FileTypes::filterFor(saveFileTypes(model));
}

QString withChosenExtension(const QString& path, const QString& selectedFilter)
{
    // An ending is an extension only when it names a kind of file the
    // program reads or writes: "Kits v1.2" has none, and is not written in
    // whatever format its ending would pick.
    const QString name = baseName(path);
    // An ending the user typed wins over the chosen filter. The bin ending is tested on its own so
    // that a name typed with it also stays as it is, and an empty name, as in a path ending in a
    // slash, gets no extension.
    if (name.isEmpty() || FileTypes::isDocument(name)
        || QFileInfo(name).suffix().compare(QLatin1String("bin"), Qt::CaseInsensitive) == 0)
        return path;
    for (const FileType* t : FileTypes::allTypes()) {
        // A type without extensions has nothing to append, and first() must not be called on an
        // empty list.
        if (t->extensions.isEmpty())
            continue;
        // The filter may come as the full filter text, as the bare type name, or as the name
        // followed by a bracketed pattern list. The bracket is part of the test so that a type
        // whose name merely begins another's does not match.
        if (selectedFilter == t->filter() || selectedFilter == t->name
            || selectedFilter.startsWith(t->name + QLatin1String(" ("))) {
            // "Kits." has no extension either; it must not become "Kits..td0".
            const QString stem = path.endsWith(QLatin1Char('.')) ? path.chopped(1) : path;
            return stem + t->extensions.first();
        }
    }
    // No type matched the filter: the name stays without an extension, and chooseWriter falls back
    // on the model.
    return path;
}

WriteResult render(SaveFormat format, const KitRowModel& list, const WriterContext& context,
                   const QString& fileName)
{
    // There is no default case, so a compiler that warns about unhandled enum values can point
    // here when a format is added. The refusal after the switch is met only by a value outside the
    // enum.
    switch (format) {
    case SaveFormat::ModuleBackup:
        return saveTD0New(list, fileName, context);
    case SaveFormat::TD9Backup:
        return saveTD9(list, fileName, context);
    case SaveFormat::TextListing:
        return saveText(list, context);
    case SaveFormat::CakeWalkINS:
        return saveCakeWalkINS(list, context);
    case SaveFormat::RawKitImages:
        return saveBin(list, context);
    case SaveFormat::SysexDump:
        return saveSysex(list, context);
    }
    return WriteResult::refused(noKitsToSave());
}

QString writeWholeFile(const QString& path, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so a save
    // that fails halfway leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotSaveFile(baseName(path));
    // A short write, as on a full disk, counts as a failure; cancelling keeps the partial data
    // from ever replacing the target.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return cannotSaveFile(baseName(path));
    }
    // Commit can fail even after every write succeeded, so success is reported only after it.
    if (!file.commit())
        return cannotSaveFile(baseName(path));
    return QString();
}

namespace {

// Whether a file of this format opens again as the kits it was saved from.
bool keepsTheKits(SaveFormat format)
{
    switch (format) {
    case SaveFormat::ModuleBackup:
    case SaveFormat::TD9Backup:
    case SaveFormat::SysexDump:
        return true;
    case SaveFormat::TextListing:
    case SaveFormat::CakeWalkINS:
    case SaveFormat::RawKitImages:
        return false;
    }
    return false;
}

// What the user is told a file of this format is, when it leaves the setup out.
QString kindOfFile(SaveFormat format)
{
    // The two backup formats give an empty text because they hold the setup: saveLibrary asks for
    // the kind only where holdsSetup is false.
    switch (format) {
    case SaveFormat::SysexDump:
        return QStringLiteral("a SysEx dump");
    case SaveFormat::TextListing:
        return QStringLiteral("a kit listing");
    case SaveFormat::CakeWalkINS:
        return QStringLiteral("an instrument definition file");
    case SaveFormat::RawKitImages:
        return QStringLiteral("a file of kit images");
    case SaveFormat::ModuleBackup:
    case SaveFormat::TD9Backup:
        break;
    }
    return QString();
}

} // namespace

bool holdsSetup(SaveFormat format)
{
    return format == SaveFormat::ModuleBackup || format == SaveFormat::TD9Backup;
}

SaveOutcome saveLibrary(const KitRowModel& list, const WriterContext& context, const QString& path)
{
    const QString name = baseName(path);
    const SaveFormat format = chooseWriter(context.model, name);
    // Rendering comes first, so a refusal returns before the target file is touched.
    const WriteResult result = render(format, list, context, name);
    if (!result.ok())
        return {false, result.refusal};
    const QString failure = writeWholeFile(path, result.bytes);
    if (!failure.isEmpty())
        return {false, failure};
    // The setup row is part of the library: a file without it is no save of
    // the library, however whole its kits are.
    if (setupOf(list) && !holdsSetup(format)) {
        // A SysEx dump may still carry the setup's patterns, and then the message says that only
        // the rest was left out.
        const bool patterns = format == SaveFormat::SysexDump && rendersSetupPatterns(list, context);
        // The file was written, so the first value is true, but the last is false: the library
        // must go on counting as unsaved, or its setup could be lost without a question.
        return {true,
                setupLeftOut(QStringLiteral("\"") + name + QStringLiteral("\""), kindOfFile(format),
                             list.cell(0, 0), patterns, context.model),
                false};
    }
    // Without a setup row the format alone decides: a SysEx dump counts as a save of the library,
    // while a text listing is written without complaint yet leaves the library unsaved.
    return {true, QString(), keepsTheKits(format)};
}

// --- shared ---------------------------------------------------------------------

std::shared_ptr<const TD0SetupInfo> setupOf(const KitRowModel& list)
{
    // An empty list has no row 0 to look at.
    if (list.rowCount() == 0)
        return nullptr;
    // The setup hangs on the tag of the second cell of the first row; the result is null where
    // that cell carries none.
    return list.cellTag(0, 1).setup;
}

qint64 kitNumberOf(const KitRowModel& list, int row)
{
    // The number is read from the text of the row's third column, not from the kit, so it is
    // whatever the list shows; slotProblem checks its range.
    return Functions::parseLeadingNumber(list.cell(row, 2));
}

QList<KitImage> kitImages(const KitRowModel& list)
{
    QList<KitImage> images;
    // The callback never stops the walk, so every image is held in memory at once. A writer that
    // can handle one kit at a time can call forEachKitImage itself.
    forEachKitImage(list, [&](const KitImage& k) {
        images.append(k);
        return true;
    });
    return images;
}

// Hands each kit's image to `take`, in row order. Returns false as soon as `take` does, which lets
// a writer stop at its first problem, and true when the walk reached the end, also for a list
// without kits.
bool forEachKitImage(const KitRowModel& list, const std::function<bool(const KitImage&)>& take)
{
    for (int r = 0; r < list.rowCount(); ++r) {
        const DrumKitPtr kit = list.kitAt(r);
        // Rows without a kit are passed over, so the row number in the image can run ahead of the
        // count of kits taken.
        if (!kit)
            continue;
        QByteArray image = kit->toBinary();
        // A kit with an empty image is skipped silently and does not end the walk. The image is
        // moved only after the emptiness test, and must not be used after this.
        if (!image.isEmpty() && !take({r, kit, std::move(image), kitNumberOf(list, r)}))
            return false;
    }
    return true;
}

QString slotProblem(const KitImage& k, qint64 length, qint64 lastSlot, const QString& model)
{
    // The length is checked before the number, so a kit wrong in both is refused for its length.
    // Slots count from 1 and the last one is included: with lastSlot 100, kits 1 and 100 pass
    // while 0 and 101 are refused.
    if (k.image.size() != length)
        return kitImageDoesNotFit(k.number, k.kit->getName(), k.image.size(), length);
    if (k.number < 1 || k.number > lastSlot)
        return kitNumberOutOfRange(k.number, k.kit->getName(), model, lastSlot);
    return QString();
}

QByteArray textBytes(const QString& text, const QString& model)
{
    QByteArray bytes = text.toLatin1();
    if (same(model, "TD-3")) {
        // For a TD-3, each byte above 0x7F becomes a space, so the text keeps its length: an e
        // with an acute accent, 0xE9 in Latin-1, turns blank. The cast is needed because char may
        // be signed, where 0xE9 would be negative and pass the test unnoticed.
        for (char& c : bytes)
            if (static_cast<quint8>(c) >= 0x80)
                c = ' ';
    }
    return bytes;
}

QString baseName(const QString& fileName)
{
    // Only forward slashes part a path here. Without one the whole text is the name, and a path
    // ending in a slash gives an empty name.
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? fileName : fileName.mid(slash + 1);
}

QString withoutExtension(const QString& name, const QString& extension)
{
    // Letter case is ignored and the extension is taken off once, so "Kits.TXT" less ".txt" is
    // "Kits". The extension is passed with its dot, or the dot would stay behind.
    if (name.endsWith(extension, Qt::CaseInsensitive))
        return name.left(name.size() - extension.size());
    return name;
}

// --- messages -------------------------------------------------------------------

QString cannotSaveFile(const QString& fileName)
{
    return QStringLiteral("Cannot Save File: ") + fileName;
}

QString noBackupSetup(const QString& model)
{
    return QStringLiteral("A ") + model
        + QStringLiteral(" backup needs the setup of a backup from your module. Open a backup "
                         "saved by the module first, copy its setup row into the New Library, "
                         "then save again.");
}

QString damagedSetup(const QString& model)
{
    return QStringLiteral("Cannot save a ") + model
        + QStringLiteral(" backup: its setup data is incomplete or from another model. Nothing "
                         "was saved.");
}

QString kitImageDoesNotFit(qint64 kitNumber, const QString& kitName, qint64 length, qint64 expected)
{
    return QStringLiteral("Kit ") + QString::number(kitNumber) + QStringLiteral(" (") + kitName
        + QStringLiteral(") cannot be saved in this file: its data are ") + KitText::counted(length, QStringLiteral("byte"))
        + QStringLiteral(" long instead of ") + KitText::grouped(expected)
        + QStringLiteral(". Nothing was saved.");
}

QString kitNumberOutOfRange(qint64 kitNumber, const QString& kitName, const QString& model,
                            qint64 lastSlot)
{
    return QStringLiteral("Kit ") + QString::number(kitNumber) + QStringLiteral(" (") + kitName
        + QStringLiteral(") cannot be saved in a ") + model
        + QStringLiteral(" backup, which holds kits 1 to ") + QString::number(lastSlot)
        + QStringLiteral(". Nothing was saved.");
}

QString nothingToSaveAsSysex(const QString& model, bool hasKits)
{
    // Tells apart two reasons for an empty dump: kits that are there but have no SysEx form, and a
    // library with neither kits nor patterns.
    if (hasKits)
        return QStringLiteral("There is nothing to save as SysEx: ") + model
            + QStringLiteral(" kits have no SysEx form.");
    return QStringLiteral("There is nothing to save as SysEx: the library holds no kits and no "
                          "pattern data for the ")
        + model + QStringLiteral(".");
}

QString noKitsToSave()
{
    return QStringLiteral("There are no kits to save.");
}

QString setupLeftOut(const QString& files, const QString& kind, const QString& setupRow, bool patternsOnly,
                     const QString& model)
{
    const QString row = QStringLiteral("setup row \"") + setupRow + QStringLiteral("\"");
    // `files` goes in as given, so the caller adds any quotes, as saveLibrary does around its
    // single name.
    QString text = patternsOnly
        ? QStringLiteral("Only the patterns of the ") + row + QStringLiteral(" are in ") + files
            + QStringLiteral(": ") + kind + QStringLiteral(" has no place for the rest of a module's setup.")
        : QStringLiteral("The ") + row + QStringLiteral(" is not in ") + files + QStringLiteral(": ") + kind
            + QStringLiteral(" has no place for a module's setup.");
    text += QStringLiteral(" The New Library still counts as unsaved.");
    // Stays empty for a model without a backup format, and the advice on how to keep the setup is
    // then left out.
    QString backup;
    if (hasModuleBackup(model))
        backup = QStringLiteral(".td0");
    else if (same(model, "TD-9") || same(model, "TD-9v2"))
        backup = QStringLiteral(".td9");
    if (!backup.isEmpty())
        text += QStringLiteral(" To keep the setup, save the library as a ") + model + QStringLiteral(" backup (")
            + backup + QStringLiteral(").");
    return text;
}

} // namespace LibraryWriter
