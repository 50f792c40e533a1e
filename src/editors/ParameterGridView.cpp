#include "editors/ParameterGridView.h"

#include "editors/ParameterGrid.h"
#include "kits/drumUtilities.h"
#include "widgets/OpenCell.h"
#include "widgets/PopupMarker.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtMath>

namespace {

// Paints the pop-up mark of choice and instrument cells and hands a finished
// inline edit to the grid instead of writing it into the cell.
class GridDelegate : public QStyledItemDelegate {
public:
    GridDelegate(ParameterGrid& grid, QObject* parent) : QStyledItemDelegate(parent), m_grid(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int r = index.row();
        const int c = index.column();
        if (!(c > 0 && r >= 0 && r < m_grid.rowCount() && c < m_grid.columnCount()
              && m_grid.cell(r, c).hasMarker())) {
            QStyledItemDelegate::paint(painter, option, index);
            paintFocus(painter, option);
            return;
        }
        // The cell without its text, then the mark, then the text over it,
        // kept clear of the mark.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        paintPopupMarker(painter, option.rect);
        const QRect textRect = popupMarkerTextRect(option.rect, opt.widget);
        painter->save();
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                            : QPalette::Text));
        painter->setFont(opt.font);
        painter->drawText(textRect, static_cast<int>(opt.displayAlignment),
                          opt.fontMetrics.elidedText(text, opt.textElideMode, textRect.width()));
        painter->restore();
        paintFocus(painter, option);
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            m_grid.cellAction(index.row(), index.column(), line->text());
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Ctrl+Tab in an open cell leaves the grid as it does from the grid
        // itself, the typing committed, instead of going on to the next cell.
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
            auto* editor = qobject_cast<QWidget*>(object);
            auto* view = qobject_cast<QWidget*>(parent());
            if (tab && (key->modifiers() & Qt::ControlModifier) && editor && view) {
                QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
                QApplication::sendEvent(view, &again);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    ParameterGrid& m_grid;

    // The current cell of a grid with the keyboard is framed, so that the
    // row's highlight does not hide which cell the keys act on.
    static void paintFocus(QPainter* painter, const QStyleOptionViewItem& option)
    {
        if (option.state & QStyle::State_HasFocus)
            paintCurrentCellFrame(painter, option.rect, option.palette);
    }
};

// A key that starts typing into a typed cell, as in a spreadsheet: a digit,
// a minus sign or a decimal point, with no command modifier.
bool startsTyping(const QKeyEvent& key)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    return text.size() == 1
        && (text.at(0).isDigit() || text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('.'));
}

} // namespace

ParameterGridView::ParameterGridView(ParameterGrid& grid, QWidget* parent) : QTableWidget(parent), m_grid(grid)
{
    setItemDelegate(new GridDelegate(grid, this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Clicks open cells through the grid's click state; from the keyboard
    // the platform's edit key (F2; Return on macOS) opens the current cell
    // when it is typed (only typed cells are editable).
    setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Tab leaves the grid unless a cell is open (closeEditor goes on then).
    setTabKeyNavigation(false);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(true);
    setGridStyle(Qt::DotLine);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 2);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);

    grid.startInlineEdit = [this](int row, int column) {
        if (QTableWidgetItem* it = item(row, column)) {
            // The cell opened is the current one, so Tab and Shift+Tab go
            // on from it (the row is selected already).
            m_syncing = true;
            setCurrentCell(row, column);
            m_syncing = false;
            editItem(it);
        }
    };
    connect(&grid, &ParameterGrid::cellsChanged, this, &ParameterGridView::rebuild);
    connect(&grid, &ParameterGrid::selectedRowChanged, this, &ParameterGridView::showSelection);
    // Keyboard selection changes go to the grid as its selection change.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        if (!m_syncing && row != previousRow)
            m_grid.setSelectedRow(row);
    });
    rebuild();
}

void ParameterGridView::rebuild()
{
    // A refill never writes under an open cell. The commit of the cell's
    // own typing refills while the cell is still open; any other refill
    // comes after a command that should have committed the typing first,
    // and what is left in the cell may belong to another kit or side by
    // now: it is dropped rather than written there.
    if (!m_committing && state() == QAbstractItemView::EditingState) {
        const QModelIndex at = openCellOf(*this);
        if (at.isValid())
            closeEditor(indexWidget(at), QAbstractItemDelegate::NoHint);
    }
    m_syncing = true;
    const int rows = m_grid.rowCount();
    const int columns = m_grid.columnCount();
    if (columnCount() != columns) {
        setColumnCount(columns);
        m_minimumWidths.clear();
        QStringList headings;
        for (const GridColumn& c : m_grid.columns())
            headings << c.heading;
        setHorizontalHeaderLabels(headings);
        applyColumnWidths();
    }
    if (rowCount() != rows)
        setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const GridCell& cell = m_grid.cell(r, c);
            QTableWidgetItem* it = item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                setItem(r, c, it);
            }
            it->setText(cell.text);
            // A value outside the cell's list: its tooltip says what the
            // mark means.
            const bool unlisted = cell.kind == GridCell::Kind::Choice && cell.nearest >= 0;
            const QString mark = GridCell::unlistedText(QString());
            it->setToolTip(unlisted && cell.text.endsWith(mark)
                               ? UnlistedMark::toolTip(cell.text.chopped(mark.size()))
                               : QString());
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (cell.kind == GridCell::Kind::Typed)
                flags |= Qt::ItemIsEditable;
            it->setFlags(flags);
        }
    }
    m_syncing = false;
    measureColumns();
    applyColumnWidths();
    showSelection(m_grid.selectedRow());
    viewport()->update();
}

namespace {

// The texts a choice cell may show: its text with each choice in place of
// the one it shows now (a cell may show its choice inside a fixed text,
// "Snare On"), or the text and the choices as they are.
QStringList choiceTexts(const GridCell& cell)
{
    QStringList texts{cell.text};
    const QStringList choices = cell.choices.split(QLatin1Char(','), Qt::SkipEmptyParts);
    QString shown;
    for (const QString& c : choices) {
        if (c.size() > shown.size() && cell.text.contains(c))
            shown = c;
    }
    const qsizetype at = shown.isEmpty() ? -1 : cell.text.indexOf(shown);
    for (const QString& c : choices)
        texts << (at < 0 ? c : cell.text.left(at) + c + cell.text.mid(at + shown.size()));
    return texts;
}

} // namespace

void ParameterGridView::measureColumns()
{
    // Whole pixels up from the texts' exact widths: the elision tests the
    // exact width against the room.
    const QFontMetricsF fm(font());
    const QFontMetricsF headingFm(horizontalHeader()->font());
    auto advance = [](const QFontMetricsF& m, const QString& text) { return qCeil(m.horizontalAdvance(text)); };
    const int margin = itemTextMargin(this);
    const int headingMargin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    const int line = showGrid() ? 1 : 0;
    const int rowHeight = verticalHeader()->defaultSectionSize() - line;
    const int columns = m_grid.columnCount();
    m_minimumWidths.resize(columns, 0);
    // The widest number of an edit kind's range, measured once per font.
    auto widestTyped = [&](int editKind) {
        auto it = m_widestTyped.constFind(editKind);
        if (it == m_widestTyped.constEnd()) {
            int widest = 0;
            for (const QString& t : m_grid.typedTexts(editKind))
                widest = qMax(widest, advance(fm, t));
            it = m_widestTyped.insert(editKind, widest);
        }
        return *it;
    };
    const int plain = 2 * margin + line;
    const int notApplicable = advance(fm, QStringLiteral("N/A"));
    for (int c = 0; c < columns; ++c) {
        const GridColumn& column = m_grid.columns()[c];
        int need = advance(headingFm, column.heading) + 2 * headingMargin;
        // Whatever the kit on show holds: any cell but a pad name may read
        // "N/A", and the column's own texts may show with another kit, as
        // a choice with its marker.
        if (c > 0)
            need = qMax(need, notApplicable + plain);
        for (const QString& t : column.texts)
            need = qMax(need, advance(fm, t) + plain + (c > 0 ? popupMarkerRoom(rowHeight) : 0));
        for (int r = 0; r < m_grid.rowCount(); ++r) {
            const GridCell& cell = m_grid.cell(r, c);
            const bool marked = c > 0 && cell.hasMarker();
            int text = advance(fm, cell.text);
            if (cell.kind == GridCell::Kind::Typed)
                text = qMax(text, widestTyped(cell.editKind));
            if (cell.kind == GridCell::Kind::Choice) {
                for (const QString& t : choiceTexts(cell))
                    text = qMax(text, advance(fm, t));
            } else if (cell.kind == GridCell::Kind::Instrument) {
                if (m_widestInstrument < 0) {
                    m_widestInstrument = 0;
                    if (const auto& table = drumUtilities::state().instruments) {
                        for (const drumUtilities::InstrumentEntry& e : *table)
                            m_widestInstrument = qMax(m_widestInstrument, advance(fm, e.name));
                    }
                }
                text = qMax(text, m_widestInstrument);
            }
            need = qMax(need, text + 2 * margin + line + (marked ? popupMarkerRoom(rowHeight) : 0));
        }
        m_minimumWidths[c] = qMax(m_minimumWidths[c], need);
    }
}

int ParameterGridView::widthToFit() const
{
    // The viewport has the view's width less its frame (there is never a
    // vertical scroll bar). Every column at its minimum is the narrowest
    // that fits: below their shares of that width the columns above their
    // minimums give way (applyColumnWidths), so shares drawn for a wider
    // grid never widen the window.
    int w = 0;
    for (int c = 0; c < m_grid.columnCount(); ++c)
        w += minimumColumnWidth(c);
    return w + 2 * frameWidth();
}

void ParameterGridView::showSelection(int row)
{
    m_syncing = true;
    if (row < 0) {
        clearSelection();
        setCurrentCell(-1, -1);
    } else if (currentRow() != row || selectedItems().isEmpty()) {
        setCurrentCell(row, qMax(0, currentColumn()));
        selectRow(row);
    }
    m_syncing = false;
}

void ParameterGridView::applyColumnWidths()
{
    const int w = viewport()->width();
    const auto& cols = m_grid.columns();
    const int n = static_cast<int>(qMin<qsizetype>(cols.size(), columnCount()));
    QVector<int> widths(n);
    int total = 0;
    for (int c = 0; c < n; ++c) {
        widths[c] = qMax(w * cols[c].widthPercent / 100, minimumColumnWidth(c));
        total += widths[c];
    }
    // Shares adding up to more than the whole (the grid widened past the
    // width its shares were drawn for) would push the last columns out of
    // view: the columns above their minimums give the excess back, the last
    // first.
    for (int c = n - 1; c >= 0 && total > w; --c) {
        const int give = qMin(total - w, widths[c] - minimumColumnWidth(c));
        widths[c] -= give;
        total -= give;
    }
    for (int c = 0; c < n; ++c)
        setColumnWidth(c, widths[c]);
}

int ParameterGridView::heightToFit() const
{
    int rows = 0;
    for (int r = 0; r < rowCount(); ++r)
        rows += rowHeight(r);
    const int heading = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    return heading + rows + horizontalScrollBar()->sizeHint().height() + 2 * frameWidth();
}

void ParameterGridView::commitData(QWidget* editor)
{
    const QScopedValueRollback committing(m_committing, true);
    QTableWidget::commitData(editor);
}

QModelIndex ParameterGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex from = currentIndex();
    const QModelIndex to = QTableWidget::moveCursor(cursorAction, modifiers);
    // The table wraps from the last cell to the first: none comes after
    // the last (nor before the first), so Tab leaves the grid there.
    if (from.isValid() && to.isValid() && (cursorAction == MoveNext || cursorAction == MovePrevious)) {
        const bool ahead = to.row() > from.row() || (to.row() == from.row() && to.column() > from.column());
        if (ahead != (cursorAction == MoveNext))
            return QModelIndex();
    }
    return to;
}

void ParameterGridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab from the last cell (Shift+Tab from the first) goes on out of the grid.
    const bool onward = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    if (onward && !moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier)
                       .isValid()) {
        QTableWidget::closeEditor(editor, QAbstractItemDelegate::NoHint);
        leave(hint == QAbstractItemDelegate::EditNextItem);
        return;
    }
    QTableWidget::closeEditor(editor, hint);
}

void ParameterGridView::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab and Ctrl+Shift+Tab leave the grid from anywhere in it.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (tab && (event->modifiers() & Qt::ControlModifier)) {
        leave(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        event->accept();
        return;
    }
    if (state() != QAbstractItemView::EditingState && openCurrentCell(*event)) {
        event->accept();
        return;
    }
    // Return or Enter meant for a cell goes no further (on macOS, where it
    // is the edit key, after opening a typed cell): the table would pass it
    // on to the window, whose default button would close the editor.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && state() != QAbstractItemView::EditingState && currentIndex().isValid()) {
#ifdef Q_OS_MACOS
        edit(currentIndex(), EditKeyPressed, event);
#endif
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

bool ParameterGridView::openCurrentCell(QKeyEvent& event)
{
    const QModelIndex at = currentIndex();
    const int row = at.row();
    const int column = at.column();
    if (!at.isValid() || row >= m_grid.rowCount() || column < 1 || column >= m_grid.columnCount())
        return false;
    const GridCell& cell = m_grid.cell(row, column);
    if (cell.hasMarker() && opensPopupCell(event)) {
        // The same menu a click opens, under the cell rather than at the
        // pointer; the grid keeps the keyboard and the current cell.
        scrollTo(at);
        m_grid.openFromKeyboard(row, column, viewport()->mapToGlobal(visualRect(at).bottomLeft()));
        return true;
    }
    if (cell.kind == GridCell::Kind::Typed && startsTyping(event)) {
        QTableWidgetItem* it = item(row, column);
        if (!it)
            return false;
        editItem(it);
        QWidget* editor = indexWidget(at);
        if (!editor)
            return true;
        // The key typed is the first character of the new text.
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->selectAll();
        QKeyEvent again(QEvent::KeyPress, event.key(), event.modifiers(), event.text());
        QApplication::sendEvent(editor->focusProxy() ? editor->focusProxy() : editor, &again);
        return true;
    }
    return false;
}

void ParameterGridView::focusInEvent(QFocusEvent* event)
{
    QTableWidget::focusInEvent(event);
    // The keyboard arriving finds a cell to act on: the first that can be
    // changed, or the first of the current row when only a pad name was
    // current. A click makes its own cell current; the return from a menu
    // or another window keeps the cell that was current.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::MouseFocusReason || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
        return;
    findCellToActOn();
}

void ParameterGridView::findCellToActOn()
{
    const QModelIndex at = currentIndex();
    if (at.isValid() && at.column() > 0)
        return;
    const int first = at.isValid() ? at.row() : 0;
    const int last = at.isValid() ? at.row() : m_grid.rowCount() - 1;
    for (int r = first; r <= last && r < m_grid.rowCount(); ++r) {
        for (int c = 1; c < m_grid.columnCount(); ++c) {
            if (m_grid.cell(r, c).kind != GridCell::Kind::ReadOnly) {
                setCurrentCell(r, c);
                return;
            }
        }
    }
}

void ParameterGridView::takeKeyboard()
{
    // Before the focus: a window not yet active gets its focus event only
    // as it is activated, which keeps the cell that was current.
    findCellToActOn();
    setFocus(Qt::OtherFocusReason);
}

void ParameterGridView::keyboardSearch(const QString&) {}

void ParameterGridView::leave(bool forward)
{
    commitOpenEdit();
    // The table's own step would move among the cells first.
    QWidget::focusNextPrevChild(forward);
}

void ParameterGridView::commitOpenEdit()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    const QPersistentModelIndex at = openCellOf(*this);
    if (!at.isValid())
        return;
    const QPointer<QWidget> editor = indexWidget(at);
    commitData(editor);
    if (editor && indexWidget(at) == editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void ParameterGridView::commitOpenEdits(QWidget* window)
{
    if (!window)
        return;
    for (ParameterGridView* grid : window->findChildren<ParameterGridView*>())
        grid->commitOpenEdit();
}

void ParameterGridView::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    applyColumnWidths();
}

void ParameterGridView::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    // Rows one text line high (not the style's taller minimum), also when
    // the editor sets its font after building the grid: the window's height
    // is fitted to rows of the text's line height.
    if (event->type() == QEvent::FontChange) {
        const int h = fontMetrics().height() + 2;
        verticalHeader()->setMinimumSectionSize(h);
        verticalHeader()->setDefaultSectionSize(h);
        // Texts measured in the old font say nothing of the new one.
        m_minimumWidths.clear();
        m_widestInstrument = -1;
        m_widestTyped.clear();
        measureColumns();
        applyColumnWidths();
    }
}

void ParameterGridView::mousePressEvent(QMouseEvent* event)
{
    // A press elsewhere in the grid (a click, a contextual click, the start
    // of a drag) ends the typing of the open cell first.
    commitOpenEdit();
    const QPoint pos = event->position().toPoint();
    const int row = rowAt(pos.y());
    const int column = columnAt(pos.x());
    if (event->button() == Qt::RightButton
        || (event->button() == Qt::LeftButton && (event->modifiers() & Qt::MetaModifier))) {
        // The context menu event follows and finds the cell recorded.
        m_grid.cellClick(row, column, true);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    m_pressed = true;
    m_dragging = false;
    m_pressPos = pos;
    m_pressRow = row;
    m_pressColumn = column;
    if (row >= 0) {
        // The cell pressed is the current one: the frame marks it and the
        // keyboard goes on from it.
        if (column >= 0) {
            m_syncing = true;
            setCurrentCell(row, column);
            m_syncing = false;
        }
        m_grid.setSelectedRow(row);
    }
    event->accept();
}

void ParameterGridView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || m_pressRow < 0) {
        event->ignore();
        return;
    }
    if (!m_dragging
        && (event->position().toPoint() - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        m_dragging = true;
        m_grid.dragRow();
    }
    event->accept();
}

void ParameterGridView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = false;
    const QPoint pos = event->position().toPoint();
    if (m_dragging) {
        m_dragging = false;
        m_grid.dragReorderRows(rowAt(pos.y()));
    } else if (m_pressRow >= 0) {
        m_grid.click(m_pressRow, m_pressColumn);
    }
    event->accept();
}

void ParameterGridView::contextMenuEvent(QContextMenuEvent* event)
{
    commitOpenEdit();
    const int row = rowAt(event->pos().y());
    const int column = columnAt(event->pos().x());
    // A menu only for the cell the contextual click landed on.
    if (!fillContextMenu || row < 0 || row != m_grid.popRow() || column != m_grid.popColumn())
        return;
    delete m_contextMenu;
    m_contextMenu = new QMenu(this);
    fillContextMenu(*m_contextMenu, row, column);
    if (!m_contextMenu->isEmpty())
        m_contextMenu->popup(event->globalPos());
}
