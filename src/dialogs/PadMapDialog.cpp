/*
 * Routes the mouse and keyboard input of one watched list to the subclass's cellPressed, so that a
 * cell opens its choices without the list handling the event itself. watchMapList has to come
 * first: it sets the list that the event filter and the key handling work on. Keys pass through
 * mapListKey, which sets the menu position only while cellPressed runs.
 */
#include "dialogs/PadMapDialog.h"
#include "widgets/PopupMarker.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>

void PadMapDialog::watchMapList(QAbstractItemView* list)
{
    m_mapList = list;
    // The viewport receives the mouse events and the list itself the keys, so both need the
    // filter.
    list->viewport()->installEventFilter(this);
    list->installEventFilter(this);
}

void PadMapDialog::startOnFirstChangeableCell()
{
    const QAbstractItemModel* model = m_mapList ? m_mapList->model() : nullptr;
    if (!model)
        return;
    // Searches row by row, starting at column 1 because column 0 holds the pad names. If no cell
    // can change, neither the current cell nor the focus moves.
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 1; column < model->columnCount(); ++column) {
            if (cellChangeable(row, column)) {
                // NoUpdate moves the current cell and leaves the selection as it was.
                m_mapList->selectionModel()->setCurrentIndex(model->index(row, column), QItemSelectionModel::NoUpdate);
                m_mapList->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
    }
}

bool PadMapDialog::mapListKey(const QKeyEvent& key)
{
    // A typed letter or digit would search the list and make another pad's
    // cell current (where the next key would open it): no key but the
    // navigation keys moves the current cell.
    const bool command = key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (!opensPopupCell(key) && !command && !key.text().isEmpty() && key.text().at(0).isPrint())
        return true;
    // Return or Enter meant for a cell goes no further: the dialog would
    // press its default button and close with the map half made.
    if ((key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && !opensPopupCell(key))
        return true;
    const QModelIndex at = m_mapList->currentIndex();
    if (!at.isValid() || !m_mapList->model())
        return false;
    const int columns = m_mapList->model()->columnCount(at.parent());
    // Arrow keys can carry the keypad modifier, which must not count as a held modifier here.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    if ((key.key() == Qt::Key_Left || key.key() == Qt::Key_Right) && mods == Qt::NoModifier) {
        // Clamped to the choice columns: with three columns, Right on column 2 stays at 2 and Left
        // on column 1 stays at 1.
        const int column = key.key() == Qt::Key_Left ? qMax(1, at.column() - 1) : qMin(columns - 1, at.column() + 1);
        if (column >= 1 && column != at.column())
            m_mapList->selectionModel()->setCurrentIndex(at.sibling(at.row(), column), QItemSelectionModel::NoUpdate);
        // Taken even when nothing moved, so the list never acts on a plain Left or Right itself.
        return true;
    }
    const bool opens = opensPopupCell(key);
    if (!opens || columns < 2)
        return false;
    const QModelIndex cell = at.column() >= 1 ? at : at.sibling(at.row(), 1);
    m_mapList->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
    m_mapList->scrollTo(cell);
    const QRect rect = m_mapList->visualRect(cell);
    // Set just for the call below; left in place, it would make a later mouse press look like a
    // key.
    m_keyMenuAt = m_mapList->viewport()->mapToGlobal(rect.bottomLeft());
    cellPressed(cell.row(), cell.column());
    m_keyMenuAt.reset();
    return true;
}

bool PadMapDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (m_mapList && watched == m_mapList && event->type() == QEvent::KeyPress
        && mapListKey(*static_cast<QKeyEvent*>(event)))
        return true;
    if (m_mapList && watched == m_mapList->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_mapList->indexAt(mouse->position().toPoint());
        if (index.isValid()) {
            // A double click arrives as a press and then a double-click event. Only the press
            // opens the cell; the rest is swallowed, as are presses of other buttons on a cell.
            if (event->type() == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
                cellPressed(index.row(), index.column());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void PadMapDialog::keyPressEvent(QKeyEvent* event)
{
    // Escape presses no button here.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
