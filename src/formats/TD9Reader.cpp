/*
 * Turns a TD-9 backup image into rows of a kit list. Checks of the file's shape, the selected
 * model and the length come first, each failing with a message and an empty result, so a refused
 * file leaves the list alone. The setup record and all kits are then built in memory before any
 * row is added: the setup row first, then the kits in slot order. A kit's bytes come from two
 * separate regions, found by the two offset functions.
 */
#include "formats/TD9Reader.h"

#include "backup/BackupLayouts.h"
#include "backup/TD0SetupInfo.h"
#include "formats/FileKinds.h"
#include "library/KitRows.h"
#include "library/UserPrompts.h"
#include "kits/KitText.h"
#include "kits/td9DrumKit.h"
#include "library/KitRowModel.h"

#include <QList>
#include <algorithm>

namespace TD9Reader {

namespace {

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

constexpr qint64 commonLength = td9DrumKit::commonLength;
constexpr qint64 halfLength = td9DrumKit::halfLength;
constexpr qint64 padCount = td9DrumKit::padCount;

// Pads 1 and 10 have no rim: the file holds their head half only.
bool storedWithRim(qint64 pad)
{
    return pad != 1 && pad != 10;
}

} // namespace

qint64 commonOffset(qint64 k)
{
    const BackupLayouts::Layout& l = BackupLayouts::td9();
    return l.kitStart() + l.commonOffset(k);
}

qint64 padAreaOffset(qint64 k)
{
    const BackupLayouts::Layout& l = BackupLayouts::td9();
    return l.kitStart() + l.restOffset(k);
}

Result loadTD9(const QByteArray& file, const Settings& settings, KitRowModel& list,
               UserPrompts& prompts, const std::function<void()>& processEvents)
{
    Result result;
    if (!BackupLayouts::hasTD9Shape(file)) {
        prompts.showMessage(FileKinds::notTD9BackupMessage(settings.shownName));
        return result;
    }
    if (!same(settings.destType, "TD-9") && !same(settings.destType, "TD-9v2")) {
        prompts.showMessage(QStringLiteral("Sorry, kits from a ") + QStringLiteral("TD-9")
                            + QStringLiteral(" module cannot be loaded into a ") + settings.destType
                            + QStringLiteral(" module."));
        return result;
    }
    const BackupLayouts::Layout& layout = BackupLayouts::td9();
    // QByteArray::mid past the end gives short or empty data instead of failing, so the length is
    // checked once here, for all slots of the layout even when fewer are read.
    if (file.size() < layout.kitStart() + layout.slotsLength()) {
        prompts.showMessage(QStringLiteral("Cannot Open File: ") + settings.shownName);
        return result;
    }

    auto setup = std::make_shared<TD0SetupInfo>();
    setup->writeTD9(file, settings.blankKit);
    const QString backupName = KitText::trimTrailing(QString::fromLatin1(file.mid(12, 8)));

    // The file has slots for 99 kits; a larger kit count reads no further.
    const qint64 slotsToRead = std::min(settings.maxKitCount, layout.kitCount);
    QList<DrumKitPtr> kits;
    for (qint64 k = 1; k <= slotsToRead; ++k) {
        auto kit = std::make_shared<td9DrumKit>();
        kit->setCommon(file.mid(commonOffset(k), commonLength));
        // A running position is needed because pads take unequal space: pad 1 has one half, so pad
        // 2 starts at halfLength and pad 3 at three times halfLength.
        qint64 at = padAreaOffset(k);
        for (qint64 pad = 1; pad <= padCount; ++pad) {
            const QByteArray head = file.mid(at, halfLength);
            at += halfLength;
            // The kit is handed two halves for every pad, so a pad stored without a rim gets its
            // head half twice.
            QByteArray rim = head;
            if (storedWithRim(pad)) {
                rim = file.mid(at, halfLength);
                at += halfLength;
            }
            kit->setInstrument(pad, head + rim);
        }
        kits.append(kit);
    }

    // The setup row belongs at row 0, in place of one already there.
    KitRows::putSetupRow(list, setup, setup->folderName, setup->getInternalName(), QStringLiteral("TD9"));
    result.setupRowAdded = true;
    if (processEvents)
        processEvents();

    for (qsizetype i = 0; i < kits.size(); ++i) {
        const DrumKitPtr& kit = kits[i];
        // Index 0 holds slot 1, so the kit number equals the slot number in the file.
        KitRows::appendKitRow(list, kit, qint64(i + 1));
        ++result.kitsAdded;
        if (processEvents)
            processEvents();
    }
    result.backupName = backupName;
    return result;
}

} // namespace TD9Reader
