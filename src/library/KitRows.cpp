/*
 * Builds the top-level rows of a kit list and swaps a row's kit for a changed copy. All state
 * lives in the KitRowModel passed in, apart from one table of number texts shared by all calls. A
 * kit row is assembled whole and then inserted, while the setup row goes in with its caption alone
 * and gets its tag and other texts through the model's setters.
 */
#include "library/KitRows.h"

#include "kits/KitText.h"
#include "kits/Functions.h"
#include "kits/drumUtilities.h"
#include "library/RowFunctions.h"
#include "library/KitRowModel.h"

namespace KitRows {

int appendKitRow(KitRowModel& list, const DrumKitPtr& kit, const QString& kitNumber)
{
    if (!kit)
        return -1;
    // The row goes in whole: a read appends a hundred of them, and a view
    // showing the list is told once per row.
    const QString texts[] = {kit->getName(), kit->getComment(), kitNumber};
    const int columns = list.columnCount();
    KitRow row;
    row.cells.reserve(columns);
    // The list's column count decides: with 2 columns the number is dropped, with 5 the last two
    // cells stay empty.
    for (int c = 0; c < columns; ++c)
        row.cells.append(c < 3 ? texts[c] : QString());
    row.tags.resize(columns);
    if (columns > 0)
        row.tags[0].kit = kit;
    row.folder = true;
    return list.insertRow(list.rowCount(), std::move(row));
}

int appendKitRow(KitRowModel& list, const DrumKitPtr& kit, qint64 kitNumber)
{
    // A large read numbers hundreds of thousands of rows with a few hundred
    // numbers at most: the rows of one number share its one string.
    static const QStringList shared = [] {
        QStringList numbers;
        for (int n = 0; n < 1000; ++n)
            numbers << QString::number(n);
        return numbers;
    }();
    // 999 still takes a shared string; 1000 or -1 gets one of its own.
    return appendKitRow(list, kit,
                        kitNumber >= 0 && kitNumber < shared.size() ? shared[qsizetype(kitNumber)]
                                                                    : QString::number(kitNumber));
}

int putSetupRow(KitRowModel& list, const std::shared_ptr<const TD0SetupInfo>& setup,
                const QString& caption, const QString& internalName, const QString& kind)
{
    if (!setup)
        return -1;
    // Collapse first: that takes out the item rows, which removing row 0 alone would leave at the
    // top of the list.
    if (list.rowCount() > 0 && list.cellTag(0, 1).setup) {
        if (list.isExpanded(0))
            list.setExpanded(0, false);
        list.removeRow(0);
    }
    // Without an earlier setup row this moves every kit down one, so row indices held from before
    // are stale.
    list.insertRow(0, {caption}, true, 0);
    CellTag tag;
    tag.setup = setup;
    list.setCellTag(0, 1, tag);
    list.setCell(0, 1, internalName);
    list.setCell(0, 2, kind);
    return 0;
}

DrumKitPtr changeKitOf(KitRowModel& list, int row, const std::function<bool(drumKit&)>& change)
{
    const DrumKitPtr kit = list.kitAt(row);
    if (!kit)
        return nullptr;
    // The list is untouched until `change` has answered true, so a refusal only drops the copy.
    const DrumKitPtr copy = drumUtilities::cloneErasing(*kit, false);
    if (!copy || !change(*copy))
        return nullptr;
    // Starts from the row's present tag, so that its other members survive the swap.
    CellTag tag = list.cellTag(row, 0);
    tag.kit = copy;
    list.setCellTag(row, 0, tag);
    // The note belongs to the kit object, so the copy would otherwise count as unedited.
    if (list.isEditedKit(kit))
        list.noteEditedKit(copy);
    return copy;
}

QString sourceCaption(const KitRowModel& list, const QString& shownName)
{
    // Goes by all rows, not kits: a lone setup row already gets the counted caption.
    if (list.rowCount() == 0)
        return QStringLiteral("Source Library");
    return KitText::counted(Functions::folderCount(list), QStringLiteral("Kit")) + QStringLiteral(": ") + shownName;
}

} // namespace KitRows
