#include "formats/BackupWriter.h"

#include "backup/BackupLayouts.h"
#include "backup/Resources.h"
#include "backup/TD0SetupInfo.h"
#include "kits/KitText.h"
#include "library/KitRowModel.h"

namespace LibraryWriter {

namespace {

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The shortest file that holds every chunk of the layout that has a fixed
// length, the kit block and the digest.
qint64 minimumLength(const BackupLayouts::Layout& layout)
{
    qint64 n = layout.kitStart() + layout.slotsLength() + layout.extraAfterSlots;
    for (const BackupLayouts::Chunk& c : layout.afterKits)
        n += c.length > 0 ? c.length : 0;
    return n + (layout.hashNeeded ? BackupLayouts::DigestLength : 0);
}

// A template of the TD-20 must have the 50-slot layout, one of the TD-20EXP
// the 100-slot layout; every other model has one layout.
bool layoutFitsModel(const BackupLayouts::Layout& layout, const QString& model)
{
    if (same(model, "TD-20") || same(model, "TD-20EXP"))
        return layout.format.compare(model, Qt::CaseInsensitive) == 0;
    return true;
}

// The record holds every chunk of `layout` at its full length, the kit block
// with its extra bytes, and the layout's kit slots. A record read from a
// truncated backup, or one whose item was replaced by an item of another
// layout, would otherwise give a file that neither a module nor a reader
// takes as it was meant.
bool recordFitsLayout(const TD0SetupInfo& record, const BackupLayouts::Layout& layout)
{
    if (record.kitCount != layout.kitCount || record.kitLength != layout.kitLength
        || record.kitCommon != layout.kitCommon)
        return false;
    const qsizetype before = layout.beforeKits.size();
    const qsizetype after = layout.afterKits.size();
    const qsizetype count = record.items.size();
    const bool extraItem = !layout.afterDigestItem.isEmpty() && count == before + after + 1;
    if (record.kitItem != before - 1 || (count != before + after && !extraItem)
        || record.itemNames.size() != count)
        return false;
    for (qsizetype i = 0; i < before; ++i) {
        const BackupLayouts::Chunk& c = layout.beforeKits[i];
        if (record.itemNames[i] != c.itemName || record.items[i].size() != c.length)
            return false;
    }
    for (qsizetype i = 0; i < after; ++i) {
        const BackupLayouts::Chunk& c = layout.afterKits[i];
        if (record.itemNames[before + i] != c.itemName
            || (c.length > 0 && record.items[before + i].size() != c.length))
            return false;
    }
    if (extraItem && record.itemNames.last() != layout.afterDigestItem)
        return false;
    return record.drumKits.size() == layout.slotsLength() + layout.extraAfterSlots;
}

qint64 lastSlotOf(qint64 slotCount, const WriterContext& context)
{
    return context.maxKitCount > 0 ? qMin<qint64>(slotCount, context.maxKitCount) : slotCount;
}

} // namespace

bool hasModuleBackup(const QString& model)
{
    for (const char* m : {"TD-20", "TD-20EXP", "TD-50", "TD-30", "TD-17", "TD-15", "TD-11"})
        if (same(model, m))
            return true;
    return false;
}

WriteResult saveTD0New(const KitRowModel& list, const QString& fileName, const WriterContext& context)
{
    // A copy: the list's record (shared with the source list) keeps its own
    // kits and name, and a kit deleted from the library does not come back
    // from an earlier save.
    TD0SetupInfo record;
    if (const auto setup = setupOf(list)) {
        record = *setup;
    } else {
        if (!hasModuleBackup(context.model))
            return WriteResult::refused(damagedSetup(context.model));
        const QByteArray backupTemplate = Resources::backupTemplate(context.model);
        if (backupTemplate.isEmpty())
            return WriteResult::refused(noBackupSetup(context.model));
        const BackupLayouts::Layout* layout = BackupLayouts::forModel(context.model, backupTemplate);
        if (!layout || !layoutFitsModel(*layout, context.model)
            || backupTemplate.size() < minimumLength(*layout))
            return WriteResult::refused(damagedSetup(context.model));
        record.readBackup(context.model, backupTemplate, context.blankKit);
    }
    // The header's version tells a TD-20 record from a TD-20EXP one.
    const BackupLayouts::Layout* layout = BackupLayouts::forModel(context.model, record.getItem(1));
    if (!layout || !recordFitsLayout(record, *layout))
        return WriteResult::refused(damagedSetup(context.model));

    record.setInternalName(withoutExtension(baseName(fileName), QStringLiteral(".td0")));
    // Each kit goes straight into the file image as it is rendered: the kit
    // block shared with the list's setup row is copied once, into the file.
    TD0SetupInfo::Image image = record.beginImage();
    const qint64 lastSlot = lastSlotOf(record.kitCount, context);
    QString problem;
    forEachKitImage(list, [&](const KitImage& k) {
        problem = slotProblem(k, record.kitLength, lastSlot, context.model);
        if (problem.isEmpty())
            record.putKit(image, k.image, k.number);
        return problem.isEmpty();
    });
    if (!problem.isEmpty())
        return WriteResult::refused(problem);
    return {record.finishImage(std::move(image)), QString()};
}

WriteResult saveTD0(const KitRowModel& list, const QString& fileName, const WriterContext& context)
{
    constexpr qint64 kitLength = 2188;
    constexpr qint64 nameLength = 12;
    constexpr qint64 nameCopyOffset = 1080;

    QByteArray image;
    bool exp = false;
    if (const auto setup = setupOf(list)) {
        TD0SetupInfo record = *setup;
        exp = BackupLayouts::isTD20ExpVersion(record.getItem(1).mid(12, 4));
        if (!recordFitsLayout(record, exp ? BackupLayouts::td20exp() : BackupLayouts::td20()))
            return WriteResult::refused(damagedSetup(context.model));
        image = record.toString();
    } else {
        exp = !same(context.model, "TD-20");
        image = Resources::backupTemplate(exp ? QStringLiteral("TD-20EXP") : QStringLiteral("TD-20"));
        if (image.isEmpty())
            return WriteResult::refused(noBackupSetup(context.model));
    }
    const BackupLayouts::Layout& layout = exp ? BackupLayouts::td20exp() : BackupLayouts::td20();
    const qint64 kitStart = layout.kitStart();
    if (image.size() < kitStart + layout.slotsLength())
        return WriteResult::refused(damagedSetup(context.model));

    const qint64 lastSlot = lastSlotOf(layout.kitCount, context);
    for (const KitImage& k : kitImages(list)) {
        const QString problem = slotProblem(k, kitLength, lastSlot, context.model);
        if (!problem.isEmpty())
            return WriteResult::refused(problem);
        image.replace(kitStart + (k.number - 1) * kitLength, kitLength, k.image);
    }
    const QByteArray name = KitText::fixedWidth(withoutExtension(baseName(fileName), QStringLiteral(".td0")),
                                                nameLength);
    image.replace(0, nameLength, name);
    image.replace(nameCopyOffset, nameLength, name);
    return {image, QString()};
}

} // namespace LibraryWriter
