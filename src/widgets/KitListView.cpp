#include "widgets/KitListView.h"

#include "widgets/NameValidator.h"
#include "widgets/OpenCell.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QtMath>

#include <algorithm>

namespace {

constexpr int kIndent = KitListView::kIndent;
const char* const kRowsMime = "application/x-pelorian-kit-rows";

// Draws the open/closed triangle of kit rows and indents pad rows; makes the
// in-place editor of a cell.
class KitRowDelegate : public QStyledItemDelegate {
public:
    KitRowDelegate(const KitRowModel* rows, KitListView* view)
        : QStyledItemDelegate(view), m_rows(rows), m_view(view)
    {
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* e = new QLineEdit(parent);
        e->setFrame(false);
        if (m_view->editMaxLength() > 0)
            e->setMaxLength(m_view->editMaxLength());
        e->setValidator(new NameValidator(e));
        m_editRow = index.row();
        m_editColumn = index.column();
        return e;
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (index.column() != 0)
            return QStyledItemDelegate::paint(p, option, index);
        const int row = index.row();
        QStyleOptionViewItem o(option);
        const int indent = kIndent * (1 + m_rows->depth(row));
        if (m_rows->isFolder(row)) {
            QStyleOption branch;
            branch.rect = QRect(o.rect.left() + kIndent * m_rows->depth(row), o.rect.top(), kIndent, o.rect.height());
            branch.palette = o.palette;
            branch.state = QStyle::State_Children | QStyle::State_Item;
            if (m_rows->isExpanded(row))
                branch.state |= QStyle::State_Open;
            const QWidget* w = o.widget;
            (w ? w->style() : QApplication::style())->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, p, w);
        }
        o.rect.setLeft(o.rect.left() + indent);
        QStyledItemDelegate::paint(p, o, index);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override
    {
        QStyledItemDelegate::updateEditorGeometry(editor, option, index);
        if (index.column() == 0) {
            QRect r = editor->geometry();
            r.setLeft(r.left() + kIndent * (1 + m_rows->depth(index.row())));
            editor->setGeometry(r);
        }
    }

private:
    const KitRowModel* m_rows;
    KitListView* m_view;
    mutable int m_editRow = -1;
    mutable int m_editColumn = -1;
};

} // namespace

// --- adapter ------------------------------------------------------------------------

KitListAdapter::KitListAdapter(KitRowModel* rows, QObject* parent)
    : QAbstractTableModel(parent), m_rows(rows)
{
    // The row model announces each change before making it, so Qt's begin
    // calls see the rows as they were and its end calls the rows as they
    // are: the selection and the current row follow the rows they belong to.
    connect(rows, &KitRowModel::rowsAboutToBeInserted, this, [this](int first, int count) {
        ++m_changing;
        beginInsertRows(QModelIndex(), first, first + count - 1);
    });
    connect(rows, &KitRowModel::rowsInserted, this, [this] {
        endInsertRows();
        --m_changing;
    });
    connect(rows, &KitRowModel::rowsAboutToBeRemoved, this, [this](int first, int count) {
        ++m_changing;
        beginRemoveRows(QModelIndex(), first, first + count - 1);
    });
    connect(rows, &KitRowModel::rowsRemoved, this, [this] {
        endRemoveRows();
        --m_changing;
    });
    connect(rows, &KitRowModel::modelAboutToBeReset, this, [this] {
        ++m_changing;
        beginResetModel();
    });
    connect(rows, &KitRowModel::modelReset, this, [this] {
        endResetModel();
        --m_changing;
    });
    // A renumbering changes one column of every kit row: the view repaints
    // the rows it shows.
    connect(rows, &KitRowModel::numbersChanged, this, [this] {
        if (m_rows->rowCount() > 0)
            emit dataChanged(index(0, m_rows->numberColumn()), index(m_rows->rowCount() - 1, m_rows->numberColumn()));
    });
    connect(rows, &KitRowModel::rowChanged, this, [this](int row) {
        if (m_rows->isValidRow(row))
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
}

int KitListAdapter::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows->rowCount();
}
int KitListAdapter::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows->columnCount();
}

QVariant KitListAdapter::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !m_rows->isValidRow(index.row()))
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_rows->cell(index.row(), index.column());
    return QVariant();
}

bool KitListAdapter::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !m_rows->isValidRow(index.row()))
        return false;
    m_editRow = m_editColumn = -1;
    const auto edit = [&] {
        m_rows->setCell(index.row(), index.column(), value.toString());
        emit cellEdited(index.row(), index.column());
    };
    if (m_editScope)
        m_editScope(edit);
    else
        edit();
    return true;
}

Qt::ItemFlags KitListAdapter::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return m_draggable ? Qt::ItemIsDropEnabled : Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if ((index.row() == m_editRow && index.column() == m_editColumn)
        || (m_editable && m_editable(index.row(), index.column())))
        f |= Qt::ItemIsEditable;
    if (m_draggable)
        f |= Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    return f;
}

// --- view ---------------------------------------------------------------------------

KitListView::KitListView(QWidget* parent) : QTreeView(parent), m_rows(3), m_adapter(&m_rows)
{
    setModel(&m_adapter);
    setItemDelegate(new KitRowDelegate(&m_rows, this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setHeaderHidden(true);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Fixed);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDropIndicatorShown(false);
    setDragReorder(false);

    // While rows come and go, Qt adjusts its selection on its own; the row
    // model's selection travels with the rows and is the one that counts,
    // so the view takes it over once the change is done.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_syncing && !m_adapter.changingRows())
            pushSelection();
    });
    connect(&m_rows, &KitRowModel::selectionChanged, this, [this] {
        if (!m_syncing) {
            pullSelection();
            emit selectionChange();
        }
    });
    // Connected after the adapter, so these run once the view has taken in
    // the change.
    // Rows inserted shift the others, whose selection Qt moves with them.
    connect(&m_rows, &KitRowModel::rowsInserted, this,
            [this](int first, int count) { pullInsertedRows(first, count); });
    connect(&m_rows, &KitRowModel::rowsRemoved, this, [this] { pullSelection(); });
    connect(&m_rows, &KitRowModel::modelReset, this, [this] { pullSelection(); });
    connect(&m_adapter, &KitListAdapter::cellEdited, this, &KitListView::cellAction);
    watchNumbers();
}

void KitListView::setDragReorder(bool on)
{
    m_adapter.setDraggable(on);
    setDragEnabled(on);
    setAcceptDrops(on);
    setDragDropMode(on ? QAbstractItemView::InternalMove : QAbstractItemView::NoDragDrop);
    setDropIndicatorShown(false);
}

void KitListView::editCell(int row, int column, int maxLength)
{
    if (!m_rows.isValidRow(row) || column < 0 || column >= m_rows.columnCount())
        return;
    m_editMaxLength = maxLength;
    m_adapter.setEditingCell(row, column);
    const QModelIndex idx = m_adapter.index(row, column);
    scrollTo(idx);
    edit(idx);
}

void KitListView::commitOpenEdit()
{
    // The edited cell may have moved since editCell() opened it (rows
    // collapsed or removed above it).
    if (state() != QAbstractItemView::EditingState)
        return;
    const QPersistentModelIndex at = openCellOf(*this);
    if (!at.isValid())
        return;
    const QPointer<QWidget> editor = indexWidget(at);
    commitData(editor);
    if (editor && at.isValid() && indexWidget(at) == editor)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool KitListView::openEditChanged() const
{
    if (state() != QAbstractItemView::EditingState)
        return false;
    const QModelIndex at = openCellOf(*this);
    const auto* editor = qobject_cast<const QLineEdit*>(at.isValid() ? indexWidget(at) : nullptr);
    return editor && editor->text() != m_rows.cell(at.row(), at.column());
}

void KitListView::currentToSelection()
{
    const int row = m_rows.selectedRow();
    if (row < 0)
        return;
    const QModelIndex at = m_adapter.index(row, 0);
    selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    scrollTo(at);
}

void KitListView::toggleExpanded(int row)
{
    if (!m_rows.isFolder(row))
        return;
    const bool open = !m_rows.isExpanded(row);
    m_rows.setExpanded(row, open);
    if (!open)
        emit collapseRow(row);
}

void KitListView::rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end)
{
    // A list in single selection would select the row after a removed
    // current row: removing rows (collapsing a kit) selects nothing of its
    // own accord.
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && !cur.parent().isValid() && cur.row() >= start && cur.row() <= end)
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
}

bool KitListView::onTriangle(const QModelIndex& index, const QPoint& pos) const
{
    if (!index.isValid() || index.column() != 0 || !m_rows.isFolder(index.row()))
        return false;
    const QRect r = visualRect(index);
    const int left = r.left() + kIndent * m_rows.depth(index.row());
    return pos.x() >= left && pos.x() < left + kIndent;
}

void KitListView::mousePressEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const QModelIndex idx = indexAt(pos);
    // The Control key of a Mac keyboard arrives as Meta.
    m_contextual = e->button() == Qt::RightButton
        || (e->button() == Qt::LeftButton && (e->modifiers() & Qt::MetaModifier));
    if (idx.isValid() && e->button() == Qt::LeftButton && onTriangle(idx, pos)) {
        toggleExpanded(idx.row());
        e->accept();
        return;
    }
    if (idx.isValid() && cellClickHandler) {
        const QRect r = visualRect(idx);
        if (cellClickHandler(idx.row(), idx.column(), pos.x() - r.left(), pos.y() - r.top())) {
            e->accept();
            return;
        }
    }
    QTreeView::mousePressEvent(e);
}

void KitListView::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QPoint pos = e->position().toPoint();
    const QModelIndex idx = indexAt(pos);
    if (idx.isValid() && onTriangle(idx, pos)) {
        e->accept();
        return;
    }
    QTreeView::mouseDoubleClickEvent(e);
    emit rowDoubleClicked();
}

void KitListView::keyPressEvent(QKeyEvent* e)
{
    // With nothing selected the first arrow or Home picks a row: Down and
    // Home the first, Up and End the last. Qt would move on from the current
    // row instead, and in a one-row list, where that row is the only one,
    // select nothing at all.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool pick = e->key() == Qt::Key_Down || e->key() == Qt::Key_Up || e->key() == Qt::Key_Home
        || e->key() == Qt::Key_End;
    if (pick && mods == Qt::NoModifier && m_rows.rowCount() > 0 && !selectionModel()->hasSelection()
        && state() != EditingState) {
        const bool first = e->key() == Qt::Key_Down || e->key() == Qt::Key_Home;
        const QModelIndex target = model()->index(first ? 0 : m_rows.rowCount() - 1, 0);
        selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(target);
        e->accept();
        return;
    }
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && m_rows.isFolder(cur.row())
        && ((e->key() == Qt::Key_Right && !m_rows.isExpanded(cur.row()))
            || (e->key() == Qt::Key_Left && m_rows.isExpanded(cur.row())))) {
        toggleExpanded(cur.row());
        e->accept();
        return;
    }
    QTreeView::keyPressEvent(e);
}

void KitListView::paintEvent(QPaintEvent* e)
{
    QTreeView::paintEvent(e);
    if (!hasFocus() || currentIndex().isValid())
        return;
    // A frame in the highlight colour, as a focused text field shows it.
    QPainter painter(viewport());
    QPen pen(palette().color(QPalette::Active, QPalette::Highlight));
    pen.setWidth(2);
    painter.setPen(pen);
    painter.drawRect(viewport()->rect().adjusted(1, 1, -1, -1));
}

void KitListView::focusInEvent(QFocusEvent* e)
{
    QTreeView::focusInEvent(e);
    viewport()->update();
}

void KitListView::focusOutEvent(QFocusEvent* e)
{
    QTreeView::focusOutEvent(e);
    viewport()->update();
}

void KitListView::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTreeView::currentChanged(current, previous);
    // The frame of the whole area goes once a row is current, and comes
    // back when none is.
    if (current.isValid() != previous.isValid())
        viewport()->update();
}

void KitListView::resizeEvent(QResizeEvent* e)
{
    QTreeView::resizeEvent(e);
    sizeColumns();
}

void KitListView::startDrag(Qt::DropActions actions)
{
    const QModelIndex cur = currentIndex();
    if (dragRowHandler && cur.isValid() && !dragRowHandler(cur.row()))
        return;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kRowsMime), QByteArray());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(actions & Qt::MoveAction ? Qt::MoveAction : actions, Qt::MoveAction);
}

void KitListView::dragEnterEvent(QDragEnterEvent* e)
{
    // Only rows of this very list; anything else (a file) is left to the window.
    if (e->source() == this && e->mimeData()->hasFormat(QString::fromLatin1(kRowsMime)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void KitListView::dragMoveEvent(QDragMoveEvent* e)
{
    if (e->source() == this && e->mimeData()->hasFormat(QString::fromLatin1(kRowsMime)))
        e->acceptProposedAction();
    else
        e->ignore();
}

void KitListView::dropEvent(QDropEvent* e)
{
    if (e->source() != this || !e->mimeData()->hasFormat(QString::fromLatin1(kRowsMime))) {
        e->ignore();
        return;
    }
    // The gap the pointer is at: before the row under it when in the row's
    // upper half, after it when in the lower half.
    const QPoint pos = e->position().toPoint();
    const QModelIndex idx = indexAt(pos);
    int gap = m_rows.rowCount();
    if (idx.isValid()) {
        const QRect r = visualRect(idx);
        gap = pos.y() < r.center().y() ? idx.row() : idx.row() + 1;
    }
    dropRowsAtGap(gap);
    // The rows were moved here; the drag must not remove anything afterwards.
    e->setDropAction(Qt::CopyAction);
    e->accept();
}

void KitListView::dropRowsAtGap(int gap)
{
    const DropTarget target = dropTarget(m_rows, gap);
    if (!(dragReorderHandler && dragReorderHandler(target.index, target.parent)))
        moveSelectedRows(gap);
}

KitListView::DropTarget KitListView::dropTarget(const KitRowModel& rows, int gap)
{
    const int count = rows.rowCount();
    gap = qBound(0, gap, count);
    auto topOf = [&rows](int r) {
        while (r > 0 && rows.depth(r) > 0)
            --r;
        return r;
    };
    bool kits = false;
    for (int r = 0; r < count && !kits; ++r)
        kits = rows.isKitRow(r) && rows.isSelected(r);

    DropTarget t;
    if (gap < count && rows.depth(gap) > 0)
        t.parent = topOf(gap);
    else if (!kits && gap > 0 && rows.depth(gap - 1) > 0)
        t.parent = topOf(gap - 1);   // after the last child: still among them

    if (kits) {
        // The moved kits (with any rows under them) that stand above the gap
        // are gone once they are taken out.
        int above = 0;
        for (int r = 0; r < gap; ++r) {
            if (rows.isKitRow(r) && rows.isSelected(r)) {
                int end = r + 1;
                while (end < count && rows.depth(end) > rows.depth(r))
                    ++end;
                above += std::min(end, gap) - r;
                r = end - 1;
            }
        }
        t.index = gap - above;
    } else {
        const int selected = rows.selectedRow();
        t.index = (selected >= 0 && gap > selected) ? gap - 1 : gap;
    }
    return t;
}

void KitListView::moveSelectedRows(int newPosition)
{
    // The selected top-level rows, each with the rows under it.
    struct Block { int start, end; };
    QVector<Block> blocks;
    for (int r = 0; r < m_rows.rowCount(); ++r) {
        if (m_rows.depth(r) != 0 || !m_rows.isSelected(r))
            continue;
        int end = r + 1;
        while (end < m_rows.rowCount() && m_rows.depth(end) > 0)
            ++end;
        if (newPosition > r && newPosition < end)
            return;   // dropped inside a block that moves
        blocks.append({r, end});
    }
    if (blocks.isEmpty())
        return;
    // Never between a kit and its pad rows.
    int pos = qBound(0, newPosition, m_rows.rowCount());
    while (pos < m_rows.rowCount() && m_rows.depth(pos) > 0)
        ++pos;
    int before = 0;
    for (const Block& b : blocks)
        if (b.end <= pos)
            before += b.end - b.start;

    m_syncing = true;
    QVector<KitRow> moving;
    for (qsizetype i = blocks.size() - 1; i >= 0; --i)
        for (int r = blocks[i].end - 1; r >= blocks[i].start; --r)
            moving.prepend(m_rows.takeRow(r));
    int at = pos - before;
    for (KitRow& row : moving)
        m_rows.insertRow(at++, std::move(row));
    m_syncing = false;
    pullSelection();
}
