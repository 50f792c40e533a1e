/*
 * Renders the whole library in memory as a tab-separated listing or as kit images joined together.
 * Each save function calls its render function and turns an empty result into a refusal, so no
 * empty file is written. Kit rows are found by asking the list for a kit at every row and passing
 * over null answers.
 */
#include "formats/ListingWriter.h"

#include "library/KitRowModel.h"

namespace LibraryWriter {

QByteArray renderText(const KitRowModel& list, bool all, const QString& model)
{
    QByteArray out;
    const int rows = list.rowCount();
    for (int r = 0; r < rows; ++r) {
        const DrumKitPtr kit = list.kitAt(r);
        if (!kit || (!all && !list.isSelected(r)))
            continue;
        // Each piece appended in turn: a line built of temporaries first
        // costs an allocation per piece, thousands per library.
        out += QByteArray::number(kitNumberOf(list, r));
        out += '\t';
        out += textBytes(kit->getName(), model);
        out += '\t';
        out += textBytes(kit->getComment(), model);
        out += lineEnd;
        // Asked again before every pad: the count is the kit's, not the rows'.
        for (qint64 p = 1; p <= kit->instrumentCount(); ++p) {
            const QString rim = kit->hasRim(p) ? kit->getInstrName(p, false) : QStringLiteral("No Rim");
            out += '\t';
            out += textBytes(kit->getInstrName(p, true), model);
            out += '\t';
            out += textBytes(rim, model);
            out += lineEnd;
        }
    }
    return out;
}

WriteResult saveText(const KitRowModel& list, const WriterContext& context)
{
    const QByteArray bytes = renderText(list, true, context.model);
    // Every kit row gives at least its number, two tabs and a line end, so empty bytes mean the
    // list holds no kit row.
    if (bytes.isEmpty())
        return WriteResult::refused(noKitsToSave());
    return {bytes, QString()};
}

QByteArray renderBin(const KitRowModel& list)
{
    QByteArray out;
    for (int r = 0; r < list.rowCount(); ++r) {
        if (const DrumKitPtr kit = list.kitAt(r))
            out += kit->toBinary();
    }
    return out;
}

WriteResult saveBin(const KitRowModel& list, const WriterContext&)
{
    const QByteArray bytes = renderBin(list);
    // Empty also when there are kits but toBinary() gives nothing for each of them.
    if (bytes.isEmpty())
        return WriteResult::refused(noKitsToSave());
    return {bytes, QString()};
}

} // namespace LibraryWriter
