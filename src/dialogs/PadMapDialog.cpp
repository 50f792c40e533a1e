#include "dialogs/PadMapDialog.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>

void PadMapDialog::watchMapList(QAbstractItemView* list)
{
    m_mapList = list;
    list->viewport()->installEventFilter(this);
}

bool PadMapDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (m_mapList && watched == m_mapList->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = m_mapList->indexAt(mouse->position().toPoint());
        if (index.isValid()) {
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
