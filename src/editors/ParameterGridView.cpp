#include "editors/ParameterGridView.h"

#include "editors/ParameterGrid.h"
#include "widgets/PopupMarker.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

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
            return;
        }
        // The cell without its text, then the mark, then the text over it.
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        opt.text.clear();
        QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        paintPopupMarker(painter, option.rect);
        opt.text = text;
        // The style's own text margin, so marked and plain cells line up.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const QRect textRect =
            style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget).adjusted(margin, 0, -margin, 0);
        painter->save();
        painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                            : QPalette::Text));
        painter->setFont(opt.font);
        painter->drawText(textRect, static_cast<int>(opt.displayAlignment),
                          opt.fontMetrics.elidedText(text, opt.textElideMode, textRect.width()));
        painter->restore();
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            m_grid.cellAction(index.row(), index.column(), line->text());
    }

private:
    ParameterGrid& m_grid;
};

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
    if (!m_committing) {
        const QModelIndex at = openCell();
        if (at.isValid())
            closeEditor(indexWidget(at), QAbstractItemDelegate::NoHint);
    }
    m_syncing = true;
    const int rows = m_grid.rowCount();
    const int columns = m_grid.columnCount();
    if (columnCount() != columns) {
        setColumnCount(columns);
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
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (cell.kind == GridCell::Kind::Typed)
                flags |= Qt::ItemIsEditable;
            it->setFlags(flags);
        }
    }
    m_syncing = false;
    showSelection(m_grid.selectedRow());
    viewport()->update();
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
    for (int c = 0; c < cols.size() && c < columnCount(); ++c)
        setColumnWidth(c, w * cols[c].widthPercent / 100);
}

QModelIndex ParameterGridView::openCell() const
{
    if (state() != QAbstractItemView::EditingState)
        return {};
    // Whatever opened it (a click, Tab from the cell before, the edit key),
    // the open cell is the one with an editor; a grid has a few hundred
    // cells at most.
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c) {
            const QModelIndex at = model()->index(r, c);
            if (indexWidget(at))
                return at;
        }
    }
    return {};
}

void ParameterGridView::commitData(QWidget* editor)
{
    const QScopedValueRollback committing(m_committing, true);
    QTableWidget::commitData(editor);
}

void ParameterGridView::commitOpenEdit()
{
    const QPersistentModelIndex at = openCell();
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
    if (row >= 0)
        m_grid.setSelectedRow(row);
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
