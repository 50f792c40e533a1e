// Deleting the selected kits (and the setup row) from the new library, and
// selecting all or no rows of either list.

#include "library/ListControls.h"

#include <algorithm>

#include "library/KitListOps.h"
#include "library/KitRowModel.h"
#include "library/RowFunctions.h"

bool ListControls::confirmDeleteSelection()
{
    // The kits the delete takes: those of every selected kit or pad row.
    QList<int> kitRows;
    bool padSelected = false;
    for (int i = 0; i < m_new.rowCount(); ++i) {
        if (!m_new.isSelected(i))
            continue;
        const int k = Functions::getParentRow(m_new, i);
        if (k == -1)
            continue;
        padSelected = padSelected || k != i;
        // Rows come from the top down: a kit seen before is the last one.
        if (kitRows.isEmpty() || kitRows.last() != k)
            kitRows << k;
    }
    // The setup row cannot be had back but from the library it came from.
    const bool setupRow = m_new.rowCount() > 0 && m_new.isSelected(0) && m_new.cellTag(0, 1).isSet();
    // Every kit going empties the library as Delete All does, and asks the
    // same; that question also covers the kits of selected pads.
    const bool everyKit = !kitRows.isEmpty() && kitRows.size() == Functions::folderCount(m_new);
    if (!setupRow && !everyKit && !padSelected)
        return true;
    return !hooks.confirmDelete || hooks.confirmDelete(setupRow, kitRows, padSelected);
}

void ListControls::deleteSelection()
{
    if (m_new.selectedRow() == -1 || !confirmDeleteSelection())
        return;
    // From the bottom up: the rows that go. A selected pad takes its whole
    // kit with it, once.
    int toSelect = 0;
    QVector<int> going;
    int i = m_new.rowCount() - 1;
    while (i >= 0) {
        if (!m_new.isSelected(i)) {
            --i;
            continue;
        }
        toSelect = i;
        const int k = Functions::getParentRow(m_new, i);
        if (k != -1) {
            going.prepend(k);
            toSelect = k;
            i = k - 1;
            continue;
        }
        // Only the setup row and its items lie above the first kit: a
        // selected item row is never removed by itself.
        if (m_new.isSelected(0) && m_new.cellTag(0, 1).isSet()) {
            going.prepend(0);
            toSelect = 0;
        }
        break;
    }
    // Open rows close first, from the top down, each moving the rows below
    // it up; then the rows go together, each run of neighbours as one change
    // to the view rather than one per kit.
    int closedAbove = 0;
    for (int& row : going) {
        row -= closedAbove;
        const int before = m_new.rowCount();
        m_new.setExpanded(row, false);
        closedAbove += before - m_new.rowCount();
    }
    m_new.removeRowSet(going);
    if (m_new.rowCount() > 0) {
        renumber();
        selectOnly(m_new, std::min(toSelect, m_new.rowCount() - 1));
    }
    updateNewGroup();
}

void ListControls::selectAll(Which w) { KitListOps::selectAllFolders(list(w)); }

void ListControls::selectNone(Which w) { list(w).selectNone(); }

void ListControls::deleteAll()
{
    if (hooks.confirmDeleteAll && !hooks.confirmDeleteAll())
        return;
    if (hooks.clearNewKits)
        hooks.clearNewKits();
    updateNewGroup();
}
