/*
 * Renders kit rows as a patch-name list and an instrument that points to it: the same bracketed
 * name must stand in both sections and after "Patch[*]=". Saving takes every row, whatever is
 * selected.
 */
#include "formats/InsWriter.h"

#include "library/KitRowModel.h"

namespace LibraryWriter {

QByteArray renderCakeWalkINS(const KitRowModel& list, bool all, const QString& model)
{
    const QByteArray instrument = "Roland " + textBytes(model, QString());
    QByteArray out = QByteArray(".Patch Names") + lineEnd + '[' + instrument + ']' + lineEnd;
    const int rows = list.rowCount();
    for (int r = 0; r < rows; ++r) {
        const DrumKitPtr kit = list.kitAt(r);
        // A row without a kit gets no line, even when `all` is true.
        if (!kit || (!all && !list.isSelected(r)))
            continue;
        // Kit number 10 becomes "9=", with name and comment joined without a separator.
        out += QByteArray::number(kitNumberOf(list, r) - 1) + '=' + textBytes(kit->getName(), model)
            + textBytes(kit->getComment(), model) + lineEnd;
    }
    out += QByteArray(lineEnd) + ".Instrument Definitions" + lineEnd + '[' + instrument + ']' + lineEnd
        + "Patch[*]=" + instrument + lineEnd;
    return out;
}

WriteResult saveCakeWalkINS(const KitRowModel& list, const WriterContext& context)
{
    return {renderCakeWalkINS(list, true, context.model), QString()};
}

} // namespace LibraryWriter
