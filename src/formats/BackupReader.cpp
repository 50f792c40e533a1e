#include "formats/BackupReader.h"

#include "backup/BackupLayouts.h"
#include "backup/TD0SetupInfo.h"
#include "formats/BulkDumpReader.h"
#include "formats/FileKinds.h"
#include "library/KitRows.h"
#include "library/UserPrompts.h"
#include "kits/KitText.h"
#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"

#include <QBuffer>
#include <QList>

namespace BackupReader {

namespace {

bool same(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// How a model's kit lies in a backup slot: the common block, then the
// instrument records, each a head half and (where the pad has one) a rim
// half. The TD-50 and TD-17 kits read their own record layout after the
// common block and ignore the half length and count.
struct KitShape {
    qint64 common;
    qint64 half;
    qint64 instruments;
};

KitShape shapeOf(const QString& model)
{
    if (same(model, "TD-50"))
        return {472, 124, 14};
    if (same(model, "TD-17"))
        return {176, 122, 20};
    if (same(model, "TD-30"))
        return {228, 124, 15};
    if (same(model, "TD-15") || same(model, "TD-11"))
        return {128, 20, 11};
    return {148, 68, 15};   // TD-20, TD-20EXP
}

// Bytes the file must hold so that every kit it is read for lies inside it.
qint64 kitAreaEnd(const BackupLayouts::Identified& id)
{
    if (!id.layout)
        return 0;
    if (id.kind == BackupLayouts::FileKind::SingleKit)
        return BackupLayouts::SingleKitHeaderLength + id.layout->kitLength;
    return id.layout->kitStart() + id.layout->slotsLength();
}

QString firstBytesName(const QByteArray& file)
{
    return KitText::trimTrailing(QString::fromLatin1(file.left(12)));
}

} // namespace

QString refusalMessage(const QString& sourceType, const QString& destType)
{
    return BulkDump::refusalMessage(sourceType, destType);
}

QString td25Message()
{
    return QStringLiteral("Sorry, TD-25 not supported, yet.  I am currently in the process of adding "
                          "it, so please check back later for an update that supports TD-25.");
}

QString cannotOpenMessage(const QString& shownName)
{
    return QStringLiteral("Cannot Open File: ") + shownName;
}

Result loadTD0(const QByteArray& file, const Settings& settings, KitRowModel& list,
               UserPrompts& prompts, const Hooks& hooks)
{
    using BackupLayouts::FileKind;
    Result result;
    const BackupLayouts::Identified id = BackupLayouts::identify(file);
    const QString S = id.model;
    const QString& D = settings.destType;

    if (id.kind == FileKind::NotBackup) {
        prompts.showMessage(FileKinds::notBackupMessage(settings.shownName));
        return result;
    }
    if (id.kind == FileKind::Unsupported) {
        result.sourceType = S;
        prompts.showMessage(td25Message());
        return result;
    }
    // A file that ends before its last kit is not read at all.
    if (!id.layout || file.size() < kitAreaEnd(id)) {
        prompts.showMessage(cannotOpenMessage(settings.shownName));
        return result;
    }
    result.sourceType = S;

    // Only a TD-20 backup goes into another module, and only after the user
    // agreed to convert it.
    bool convert = false;
    if (!same(S, D)) {
        if (same(S, "TD-20") && (same(D, "TD-20EXP") || same(D, "TD-12"))) {
            convert = true;
        } else {
            prompts.showMessage(refusalMessage(S, D));
            return result;
        }
    }
    if (convert) {
        const bool yes = hooks.offerConversion ? hooks.offerConversion(S, D)
                                               : BulkDump::cnvrtDialog(S, D, prompts);
        if (!yes)
            return result;
    }

    const bool backup = id.kind == FileKind::Backup || id.kind == FileKind::TD20Family;
    TD0SetupInfoPtr setup;
    QString backupName;
    if (backup && !convert) {
        setup = std::make_shared<TD0SetupInfo>();
        setup->readBackup(S, file, settings.blankKit);
        backupName = setup->getInternalName();
    } else {
        backupName = firstBytesName(file);
    }

    // Every kit is read before any row is added.
    const KitShape shape = shapeOf(S);
    const BackupLayouts::Layout& layout = *id.layout;
    QBuffer stream;
    stream.setData(file);
    stream.open(QIODevice::ReadOnly);
    QList<QPair<qint64, DrumKitPtr>> kits;   // slot number, kit
    kits.reserve(id.kitsToRead);
    // The model's kit class is looked up once; every kit is a new empty kit
    // of the first one's class.
    const DrumKitPtr first = drumUtilities::newDrumKit(S);
    for (qint64 n = 1; first && n <= id.kitsToRead; ++n) {
        DrumKitPtr kit = n == 1 ? first : first->emptyKit();
        const bool split = id.kind == FileKind::Backup && layout.split();
        const qint64 commonAt = id.kind == FileKind::SingleKit
            ? id.firstKit
            : layout.kitStart() + layout.commonOffset(n);
        stream.seek(commonAt);
        kit->setCommon(stream.read(shape.common));
        if (split)
            stream.seek(layout.kitStart() + layout.restOffset(n));
        kit->loadInstruments(stream, shape.half, shape.instruments);
        if (convert) {
            kit = drumUtilities::convertKitForLibrary(S, D, kit);
            if (!kit)
                continue;
        }
        kits.append({n, kit});
    }

    if (setup) {
        KitRows::putSetupRow(list, setup, setup->folderName, setup->getInternalName(), QStringLiteral("TD0"));
        result.setupRowAdded = true;
        if (hooks.processEvents)
            hooks.processEvents();
    }
    for (const auto& [number, kit] : kits) {
        KitRows::appendKitRow(list, kit, number);
        ++result.kitsAdded;
        if (hooks.processEvents)
            hooks.processEvents();
    }
    result.backupName = backupName;
    return result;
}

} // namespace BackupReader
