/*
 * Lets the user reorder the New Library by dragging. Selected kits take precedence: while one is
 * selected the drag moves kits between top-level positions, otherwise it moves the one selected
 * pad within its own kit. Both moves check the drop position before they touch the list, so a
 * refused drop leaves it as it was.
 */
#include "library/KitListOps.h"

#include "library/KitListOpsDetail.h"
#include "library/KitRows.h"

#include "backup/TD0SetupInfo.h"
#include "library/UserPrompts.h"
#include "kits/Functions.h"
#include "library/RowFunctions.h"
#include "kits/drumUtilities.h"

#include <algorithm>

using namespace ListOpsDetail;

// --- dragging ---------------------------------------------------------------------------

bool KitListOps::newKitListDragRow(int row) const
{
    if (Functions::SelectedFolderCount(m_new) > 0)
        return true;
    return m_new.isValidRow(row) && Functions::getParentRow(m_new, row) != -1;
}

bool KitListOps::newKitListDragReorderRows(int dropIndex, int dropParent)
{
    if (Functions::SelectedFolderCount(m_new) > 0)
        moveKits(dropIndex, dropParent);
    else
        movePad(dropIndex, dropParent);
    return true;
}

void KitListOps::moveKits(int d, int q)
{
    if (q != -1 || d < 0)
        return;
    // The setup row is recognised only at row 0, so no kit may land above it.
    if (d == 0 && hasSetupRow(m_new))
        return;
    // The rows that stay, as they will stand once the kits are taken out (a
    // moved kit takes any pad rows it shows with it). The kits must land at
    // top level: not past the end, not between a folder and its children.
    QVector<int> staying;
    for (int r = 0; r < m_new.rowCount(); ++r) {
        if (m_new.isKitRow(r) && m_new.isSelected(r)) {
            r += extentOf(m_new, r) - 1;
            continue;
        }
        staying.append(r);
    }
    if (d > staying.size())
        return;
    if (d < staying.size() && m_new.depth(staying[d]) > 0)
        return;

    // Collected from the bottom up and each inserted at the same index, the kits keep their order:
    // with A and C taken from A B C D and d = 1, C and then A go in, giving B A C D.
    QVector<DrumKitPtr> moved;
    for (int r = m_new.rowCount() - 1; r >= 0; --r) {
        if (m_new.isKitRow(r) && m_new.isSelected(r)) {
            moved.append(m_new.kitAt(r));
            // Closing the kit first removes its pad rows, so that one removeRow is enough.
            m_new.setExpanded(r, false);
            m_new.removeRow(r);
        }
    }
    for (const DrumKitPtr& kit : moved) {
        m_new.insertRow(d, {kit->getName(), kit->getComment(), QString()}, true, 0);
        CellTag tag;
        tag.kit = kit;
        m_new.setCellTag(d, 0, tag);
        m_new.setSelected(d, true);
    }
    renumberNewLibrary();
    for (int i = 0; i < m_new.rowCount(); ++i) {
        if (m_new.isExpanded(i))
            rebuildRow(m_new, i);
    }
}

void KitListOps::movePad(int d, int q)
{
    if (q == -1)
        return;
    const int selected = m_new.selectedRow();
    const int k = Functions::getParentRow(m_new, selected);
    if (k == -1 || k != q || selected == k || !m_new.isExpanded(q))
        return;
    const DrumKitPtr kit = m_new.kitAt(q);
    if (!kit)
        return;
    const qint64 count = kit->instrumentCount();
    // Row numbers become zero-based pad positions: with the kit at row 4, dragging row 7 to row 5
    // gives from 2 and to 0.
    const qint64 from = selected - q - 1;
    const qint64 to = static_cast<qint64>(d) - q - 1;
    if (from < 0 || from >= count || to < 0 || to >= count)
        return;
    KitRows::changeKitOf(m_new, q, [&](drumKit& k) {
        k.moveInstrument(from, to);
        return true;
    });
    rebuildRow(m_new, q);
    m_new.selectNone();
    m_new.setSelected(d, true);
}
