/*
 * Builds a TD-9 backup by patching a complete base image, either the setup row's record or the
 * model's template. Kit images overwrite their slots, the name goes in twice, and the trailer sum
 * comes last because it covers bytes changed before it. Slots with no kit row keep what the base
 * image held, and a refusal drops the partly patched local image.
 */
#include "formats/TD9Writer.h"

#include "backup/BackupLayouts.h"
#include "backup/Resources.h"
#include "backup/TD0SetupInfo.h"
#include "kits/KitText.h"
#include "library/KitRowModel.h"

namespace LibraryWriter {

namespace {

constexpr qint64 nameOffset = 12;
constexpr qint64 nameCopyOffset = 156;
constexpr qint64 nameLength = 8;
// The name at offset 12 ends just before the summed range (12 + 8 = 20), but its copy at 156 lies
// inside it.
constexpr qint64 sumStart = 20;

void put(QByteArray& image, qint64 offset, const QByteArray& part)
{
    image.replace(offset, part.size(), part);
}

} // namespace

QByteArray withTD9TrailerSum(const QByteArray& image)
{
    const qint64 length = image.size();
    if (length <= sumStart + 4)
        return image;
    const qint64 trailer = length - 4;
    quint64 sum = 0;
    // The first trailer byte, as the base image holds it, is part of the sum.
    for (qint64 i = sumStart; i <= trailer; ++i)
        sum += static_cast<quint8>(image[i]);
    QByteArray out = image;
    // A sum of 0x00123456 is stored as 00 12 34 56.
    out[trailer] = char((sum >> 24) & 0xFF);
    out[trailer + 1] = char((sum >> 16) & 0xFF);
    out[trailer + 2] = char((sum >> 8) & 0xFF);
    out[trailer + 3] = char(sum & 0xFF);
    return out;
}

WriteResult saveTD9(const KitRowModel& list, const QString& fileName, const WriterContext& context)
{
    // The base image: a copy of the setup row's record, so that saving leaves
    // the record (which the source list may share) as it was.
    QByteArray image;
    if (const auto setup = setupOf(list)) {
        TD0SetupInfo record = *setup;
        image = record.toString();
    } else {
        image = Resources::backupTemplate(context.model);
        if (image.isEmpty())
            return WriteResult::refused(noBackupSetup(context.model));
    }
    if (image.size() != td9FileLength)
        return WriteResult::refused(damagedSetup(context.model));

    const BackupLayouts::Layout& layout = BackupLayouts::td9();
    const qint64 kitStart = layout.kitStart();
    // A maxKitCount of 0 or less means the layout's full count; 50 stays 50, and 120 is cut to 99.
    const qint64 lastSlot = qMin<qint64>(context.maxKitCount > 0 ? context.maxKitCount : layout.kitCount,
                                         layout.kitCount);

    for (const KitImage& k : kitImages(list)) {
        const QString problem = slotProblem(k, td9KitImageLength, lastSlot, context.model);
        if (!problem.isEmpty())
            return WriteResult::refused(problem);
        // The 1036 bytes are split, 76 to the commons and 960 to the pad areas; a later image with
        // the same number overwrites the earlier one.
        put(image, kitStart + layout.commonOffset(k.number), k.image.left(layout.kitCommon));
        put(image, kitStart + layout.restOffset(k.number), k.image.mid(layout.kitCommon));
    }

    const QByteArray name = KitText::fixedWidth(withoutExtension(baseName(fileName), QStringLiteral(".td9")),
                                                nameLength);
    put(image, nameOffset, name);
    put(image, nameCopyOffset, name);
    return {withTD9TrailerSum(image), QString()};
}

} // namespace LibraryWriter
