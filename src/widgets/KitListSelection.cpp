// A kit list's selection kept in step both ways between the row model, whose
// selection travels with its rows, and Qt's selection model, which shows it.
// Both sides go by runs of neighbouring rows, never row by row, so that a
// command selecting every row of a long list costs in step with the rows.

#include "widgets/KitListView.h"

#include <QScopedValueRollback>

#include <algorithm>

QItemSelection KitListView::selectedRanges(int first, int end) const
{
    QItemSelection sel;
    const int lastColumn = m_adapter.columnCount() - 1;
    int r = std::max(first, 0);
    end = std::min(end, m_rows.rowCount());
    while (r < end) {
        if (!m_rows.isSelected(r)) {
            ++r;
            continue;
        }
        int run = r + 1;
        while (run < end && m_rows.isSelected(run))
            ++run;
        sel.append(QItemSelectionRange(m_adapter.index(r, 0), m_adapter.index(run - 1, lastColumn)));
        r = run;
    }
    return sel;
}

void KitListView::pullSelection()
{
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    selectionModel()->select(selectedRanges(0, m_rows.rowCount()), QItemSelectionModel::ClearAndSelect);
}

void KitListView::pullInsertedRows(int first, int count)
{
    if (count <= 0 || first < 0 || first + count > m_rows.rowCount())
        return;
    const QScopedValueRollback<bool> syncing(m_syncing, true);
    // Rows inserted inside a selected range are selected by Qt with it; they
    // take the selection they came with instead.
    const int lastColumn = m_adapter.columnCount() - 1;
    if (selectionModel()->hasSelection())
        selectionModel()->select(QItemSelection(m_adapter.index(first, 0), m_adapter.index(first + count - 1, lastColumn)),
                                 QItemSelectionModel::Deselect);
    const QItemSelection sel = selectedRanges(first, first + count);
    if (!sel.isEmpty())
        selectionModel()->select(sel, QItemSelectionModel::Select);
}

void KitListView::pushSelection()
{
    // The rows Qt has selected whole, read from its ranges rather than row
    // by row.
    const int rows = m_rows.rowCount();
    const int lastColumn = m_adapter.columnCount() - 1;
    QVector<bool> on(rows, false);
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        if (range.parent().isValid())
            continue;
        const bool wholeRows = range.left() == 0 && range.right() == lastColumn;
        for (int r = std::max(range.top(), 0); r <= range.bottom() && r < rows; ++r)
            on[r] = on[r] || wholeRows || selectionModel()->isRowSelected(r, QModelIndex());
    }
    bool changed = false;
    {
        const QScopedValueRollback<bool> syncing(m_syncing, true);
        // One change for the row model's followers, however many rows.
        KitRowModel::SelectionBatch batch(m_rows);
        for (int r = 0; r < rows; ++r) {
            if (m_rows.isSelected(r) != on[r]) {
                m_rows.setSelected(r, on[r]);
                changed = true;
            }
        }
    }
    if (changed)
        emit selectionChange();
}
