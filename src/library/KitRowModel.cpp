/*
 * Stores both levels of a kit list in one flat vector, where a folder's children are the deeper
 * rows directly after it, and reports changes through signals that a view can follow. Unfolding
 * calls a handler that supplies the children, and folding removes them, so row numbers shift with
 * either. Insertions and removals are announced before and after the vector changes, and rowsMoved
 * is called whenever positions or the kit status of a row change. Selection totals and kit
 * ordinals are worked out on demand and then kept. Kit numbers can be computed from the ordinals
 * in place of the stored text.
 */
#include "library/KitRowModel.h"

#include "library/FreeAside.h"

#include <algorithm>

namespace {

// Rows a long list lets go of all at once (emptied, or replaced whole) are
// freed aside; fewer rows go at once, where they are let go of.
constexpr qsizetype kFreedAside = 20000;

void letGo(QVector<KitRow>&& rows)
{
    if (rows.size() < kFreedAside) {
        rows.clear();
        return;
    }
    freeAside(std::move(rows));
}

} // namespace


// At least one column is kept, because the tag in column 0 decides whether a row is a kit.
KitRowModel::KitRowModel(int columns, QObject* parent)
    : QObject(parent), m_columns(columns > 0 ? columns : 1)
{
}

KitRow KitRowModel::blankRow(const QStringList& cells, bool folder, int depth) const
{
    KitRow r;
    r.cells = cells;
    while (r.cells.size() < m_columns)
        r.cells.append(QString());
    r.tags.resize(m_columns);
    r.folder = folder;
    r.depth = depth;
    return r;
}

int KitRowModel::addRow(const QStringList& cells, bool folder, int depth)
{
    return insertRow(rowCount(), cells, folder, depth);
}

int KitRowModel::insertRow(int at, const QStringList& cells, bool folder, int depth)
{
    return insertRow(at, blankRow(cells, folder, depth));
}

// Every stored row needs at least m_columns cells and tags: setCell and setCellTag check the
// column against m_columns only and then index the row directly. Surplus cells are left in place.
void KitRowModel::fillRow(KitRow& row) const
{
    while (row.cells.size() < m_columns)
        row.cells.append(QString());
    if (row.tags.size() < m_columns)
        row.tags.resize(m_columns);
}

int KitRowModel::insertRow(int at, KitRow row)
{
    // A position outside the list means the end, so -1 appends; the row really used is returned.
    if (at < 0 || at > rowCount())
        at = rowCount();
    fillRow(row);
    emit rowsAboutToBeInserted(at, 1);
    rowsMoved();
    topLevelChanged(row.depth);
    m_rows.insert(at, std::move(row));
    emit rowsInserted(at, 1);
    return at;
}

int KitRowModel::insertRows(int at, QVector<KitRow> rows)
{
    if (at < 0 || at > rowCount())
        at = rowCount();
    if (rows.isEmpty())
        return at;
    for (KitRow& r : rows) {
        fillRow(r);
        topLevelChanged(r.depth);
    }
    const int count = static_cast<int>(rows.size());
    emit rowsAboutToBeInserted(at, count);
    rowsMoved();
    // Opening the gap in one go shifts the rows below once, however many come in; the new rows are
    // then moved into the blank ones.
    m_rows.insert(at, count, KitRow());
    std::move(rows.begin(), rows.end(), m_rows.begin() + at);
    emit rowsInserted(at, count);
    return at;
}

void KitRowModel::removeRows(int first, int count)
{
    // A range that reaches past the end is refused whole, not shortened.
    if (first < 0 || count <= 0 || first + count > rowCount())
        return;
    emit rowsAboutToBeRemoved(first, count);
    // The depths must be read while the rows still exist.
    for (int r = first; r < first + count; ++r)
        topLevelChanged(m_rows[r].depth);
    rowsMoved();
    m_rows.remove(first, count);
    emit rowsRemoved(first, count);
}

void KitRowModel::removeRowSet(QVector<int> rows)
{
    // Sorting and dropping duplicates come first: the search for runs below relies on neighbours
    // differing by exactly 1, and a repeated row would be removed twice.
    rows.removeIf([this](int r) { return !isValidRow(r); });
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    qsizetype end = rows.size();
    // Runs go from the bottom up, so the numbers still waiting stay right: {2, 3, 7} removes row 7
    // first, then rows 2 and 3 in one call.
    while (end > 0) {
        qsizetype start = end - 1;
        while (start > 0 && rows[start - 1] == rows[start] - 1)
            --start;
        removeRows(rows[start], static_cast<int>(end - start));
        end = start;
    }
}

void KitRowModel::removeRow(int row)
{
    if (!isValidRow(row))
        return;
    emit rowsAboutToBeRemoved(row, 1);
    topLevelChanged(m_rows[row].depth);
    rowsMoved();
    m_rows.removeAt(row);
    emit rowsRemoved(row, 1);
}

KitRow KitRowModel::takeRow(int row)
{
    if (!isValidRow(row))
        return KitRow();
    emit rowsAboutToBeRemoved(row, 1);
    topLevelChanged(m_rows[row].depth);
    rowsMoved();
    KitRow r = m_rows.takeAt(row);
    emit rowsRemoved(row, 1);
    return r;
}

// The new row takes the depth of the place it fills, so the folder structure around it holds.
// Children are not touched.
void KitRowModel::replaceRow(int at, KitRow row)
{
    if (!isValidRow(at))
        return;
    fillRow(row);
    row.depth = m_rows[at].depth;
    // This comparison and the kit test below need the old row, so both come before the assignment.
    const bool selectionMoved = row.selected != m_rows[at].selected;
    if (isKitRow(at) != (!row.tags.isEmpty() && row.tags[0].isSet()))
        rowsMoved();
    if (selectionMoved)
        m_countsKnown = false;
    m_rows[at] = std::move(row);
    topLevelChanged(m_rows[at].depth);
    emit rowChanged(at);
    if (selectionMoved)
        announceSelection();
}

void KitRowModel::clear()
{
    emit modelAboutToBeReset();
    QVector<KitRow> old;
    old.swap(m_rows);
    // An emptied list returns to stored numbers; resetRows, by contrast, keeps the numbering in
    // force.
    m_numberFrom = -1;
    rowsMoved();
    ++m_revision;
    emit modelReset();
    // The old rows are let go last, when the model is already empty and its listeners have been
    // told.
    letGo(std::move(old));
}

void KitRowModel::resetRows(QVector<KitRow> rows)
{
    for (KitRow& r : rows) {
        while (r.cells.size() < m_columns)
            r.cells.append(QString());
        if (r.tags.size() < m_columns)
            r.tags.resize(m_columns);
    }
    emit modelAboutToBeReset();
    // After the swap `rows` holds the former rows, which letGo disposes of at the end.
    m_rows.swap(rows);
    rowsMoved();
    ++m_revision;
    emit modelReset();
    letGo(std::move(rows));
}

void KitRowModel::noteEditedKit(const DrumKitPtr& kit)
{
    // Only weak references are held, so noting a kit does not keep it alive; entries of kits that
    // are gone are dropped here.
    m_editedKits.removeIf([](const auto& k) { return k.value().expired(); });
    if (kit && !isEditedKit(kit))
        m_editedKits.insert(kit.get(), kit);
}

bool KitRowModel::isEditedKit(const DrumKitPtr& kit) const
{
    if (!kit)
        return false;
    // Asked for every row a picture of a long list compares: no lock.
    const auto it = m_editedKits.constFind(kit.get());
    // The address alone is not enough, as a new kit may be allocated where a freed one was.
    // Comparing owners in both directions shows that the two share one control block.
    return it != m_editedKits.constEnd() && !it.value().owner_before(kit) && !kit.owner_before(it.value())
        && !it.value().expired();
}

int KitRowModel::editedKitCount() const
{
    int count = 0;
    // Rows are counted, not kits: two rows holding the same edited kit count as two.
    for (int r = 0; r < rowCount(); ++r)
        count += m_rows[r].depth == 0 && isEditedKit(kitAt(r)) ? 1 : 0;
    return count;
}

QString KitRowModel::cell(int row, int column) const
{
    if (!isValidRow(row) || column < 0 || column >= m_rows[row].cells.size())
        return QString();
    // The computed number hides the stored text: numbering from 5, the third kit row (ordinal 2)
    // shows 7.
    if (m_numberFrom >= 0 && column == m_numberColumn && isKitRow(row))
        return QString::number(m_numberFrom + kitOrdinal(row));
    return m_rows[row].cells[column];
}

void KitRowModel::numberKitsFrom(int column, qint64 first)
{
    // A negative m_numberFrom means that numbering is off, so a negative start is raised to 0.
    first = std::max<qint64>(first, 0);
    if (m_numberFrom == first && m_numberColumn == column)
        return;
    m_numberFrom = first;
    m_numberColumn = column;
    ++m_revision;
    emit numbersChanged();
}

void KitRowModel::keepStoredNumbers()
{
    if (m_numberFrom < 0)
        return;
    m_numberFrom = -1;
    ++m_revision;
    emit numbersChanged();
}

// Gives the count of kit rows above this one, or -1 for a row that is no kit. Only the other rows
// are listed, and the list is kept for the next calls.
int KitRowModel::kitOrdinal(int row) const
{
    if (!isKitRow(row))
        return -1;
    if (!m_ordinalsKnown) {
        m_notKits.clear();
        for (int r = 0; r < rowCount(); ++r)
            if (!isKitRow(r))
                m_notKits.append(r);
        m_ordinalsKnown = true;
    }
    // m_notKits is ascending, so a binary search gives the number of other rows above: with {0, 3,
    // 4}, row 5 has three above it and is ordinal 2.
    const auto above = std::lower_bound(m_notKits.cbegin(), m_notKits.cend(), row) - m_notKits.cbegin();
    return row - int(above);
}

void KitRowModel::setCell(int row, int column, const QString& text)
{
    if (!isValidRow(row) || column < 0 || column >= m_columns)
        return;
    // In the number column this changes the stored text only; cell() goes on showing the computed
    // number while numbering is on.
    m_rows[row].cells[column] = text;
    topLevelChanged(m_rows[row].depth);
    emit rowChanged(row);
}

CellTag KitRowModel::cellTag(int row, int column) const
{
    if (!isValidRow(row) || column < 0 || column >= m_rows[row].tags.size())
        return CellTag();
    return m_rows[row].tags[column];
}

void KitRowModel::setCellTag(int row, int column, const CellTag& tag)
{
    if (!isValidRow(row) || column < 0 || column >= m_columns)
        return;
    m_rows[row].tags[column] = tag;
    // The tag in column 0 makes a row a kit or not, which affects totals and ordinals even though
    // no row moved.
    if (column == 0)
        rowsMoved();
    topLevelChanged(m_rows[row].depth);
    emit rowChanged(row);
}

bool KitRowModel::isKitRow(int row) const
{
    return isValidRow(row) && m_rows[row].tags.size() > 0 && m_rows[row].tags[0].isSet();
}

DrumKitPtr KitRowModel::kitAt(int row) const
{
    return isValidRow(row) && !m_rows[row].tags.isEmpty() ? m_rows[row].tags[0].kit : nullptr;
}

bool KitRowModel::isFolder(int row) const { return isValidRow(row) && m_rows[row].folder; }
int KitRowModel::depth(int row) const { return isValidRow(row) ? m_rows[row].depth : 0; }
bool KitRowModel::isExpanded(int row) const { return isValidRow(row) && m_rows[row].expanded; }

// Asking for the state a row already has does nothing, which keeps the handler from adding the
// children twice.
void KitRowModel::setExpanded(int row, bool expanded)
{
    if (!isFolder(row) || m_rows[row].expanded == expanded)
        return;
    // The flag is set before the handler runs, so the handler finds the row already marked as
    // expanded.
    m_rows[row].expanded = expanded;
    if (expanded) {
        if (m_expandHandler)
            m_expandHandler(*this, row);
    } else {
        const int d = m_rows[row].depth;
        int end = row + 1;
        // The children end at the first row no deeper than this one, so nested levels go along
        // with them.
        while (end < rowCount() && m_rows[end].depth > d)
            ++end;
        if (end > row + 1) {
            emit rowsAboutToBeRemoved(row + 1, end - row - 1);
            rowsMoved();
            m_rows.remove(row + 1, end - row - 1);
            emit rowsRemoved(row + 1, end - row - 1);
        }
    }
    emit rowChanged(row);
}

void KitRowModel::collapseAll()
{
    constexpr int kOneByOne = 16;
    QVector<int> open;
    // A top-level row followed by a deeper one counts as open even when its flag says otherwise.
    for (int r = 0; r < rowCount(); ++r)
        if (m_rows[r].expanded || (m_rows[r].depth == 0 && r + 1 < rowCount() && m_rows[r + 1].depth > 0))
            open << r;
    if (open.size() <= kOneByOne) {
        // From the last up, since each collapse shifts only the rows below it. The flag is forced
        // on first, or setExpanded would return early and leave the children.
        for (qsizetype i = open.size() - 1; i >= 0; --i) {
            if (!m_rows[open[i]].expanded)
                m_rows[open[i]].expanded = true;
            setExpanded(open[i], false);
        }
        return;
    }
    // Beyond 16 open rows the list is rebuilt without children and announced as one reset, instead
    // of a removal for each row. Selection flags of the kept rows survive.
    QVector<KitRow> kept;
    kept.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        // A deeper row with nothing kept above it has no parent and stays.
        if (m_rows[r].depth > 0 && !kept.isEmpty())
            continue;
        kept.append(m_rows[r]);
        kept.last().expanded = false;
    }
    resetRows(std::move(kept));
}

// Changes the flag alone: no handler runs and no child row comes or goes.
void KitRowModel::setExpandedMark(int row, bool expanded)
{
    if (!isValidRow(row) || m_rows[row].expanded == expanded)
        return;
    m_rows[row].expanded = expanded;
    emit rowChanged(row);
}

bool KitRowModel::isSelected(int row) const { return isValidRow(row) && m_rows[row].selected; }

void KitRowModel::setSelected(int row, bool selected)
{
    if (!isValidRow(row) || m_rows[row].selected == selected)
        return;
    m_rows[row].selected = selected;
    // Known totals are adjusted in place, so selecting many rows one after another does not
    // recount the list each time.
    if (m_countsKnown) {
        const int step = selected ? 1 : -1;
        m_counts.selected += step;
        m_counts.selectedKits += isKitRow(row) ? step : 0;
        if (selected && (m_counts.firstSelected < 0 || row < m_counts.firstSelected))
            m_counts.firstSelected = row;
        else if (!selected && row == m_counts.firstSelected)
            m_countsKnown = false;
    }
    announceSelection();
}

const KitRowModel::Counts& KitRowModel::counts() const
{
    if (!m_countsKnown) {
        Counts c;
        for (int r = 0; r < rowCount(); ++r) {
            const bool kit = isKitRow(r);
            const bool selected = m_rows[r].selected;
            c.kitRows += kit ? 1 : 0;
            c.selected += selected ? 1 : 0;
            c.selectedKits += kit && selected ? 1 : 0;
            if (selected && c.firstSelected < 0)
                c.firstSelected = r;
        }
        m_counts = c;
        m_countsKnown = true;
    }
    return m_counts;
}

int KitRowModel::kitRowCount() const { return counts().kitRows; }
int KitRowModel::selectedKitCount() const { return counts().selectedKits; }

void KitRowModel::announceSelection()
{
    // While a SelectionBatch is open the change is only remembered.
    if (m_selectionHeld > 0)
        m_selectionPending = true;
    else
        emit selectionChanged();
}

KitRowModel::SelectionBatch::~SelectionBatch()
{
    // Batches may nest; the outermost one to end sends a single signal for the changes made
    // meanwhile. The pending mark is cleared first, so a handler that opens its own batch does not
    // set off a repeat.
    if (--m_model.m_selectionHeld == 0 && m_model.m_selectionPending) {
        m_model.m_selectionPending = false;
        emit m_model.selectionChanged();
    }
}

// The topmost selected row, or -1 when there is none.
int KitRowModel::selectedRow() const { return counts().firstSelected; }
int KitRowModel::selectedCount() const { return counts().selected; }

// Announces once for the whole list, and does so even when every row was already selected.
void KitRowModel::selectAll()
{
    for (KitRow& r : m_rows)
        r.selected = true;
    m_countsKnown = false;
    announceSelection();
}

void KitRowModel::selectNone()
{
    for (KitRow& r : m_rows)
        r.selected = false;
    m_countsKnown = false;
    announceSelection();
}
