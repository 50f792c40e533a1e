#include "widgets/PopupComboBox.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QWheelEvent>

PopupComboBox::PopupComboBox(QWidget* parent) : QComboBox(parent) {}

void PopupComboBox::wheelEvent(QWheelEvent* e)
{
    // Left to the widgets below, as if the pop-up were not there.
    e->ignore();
}

void PopupComboBox::keyPressEvent(QKeyEvent* e)
{
    const bool opensMenu = e->key() == Qt::Key_F4 || e->key() == Qt::Key_Space
                           || ((e->key() == Qt::Key_Up || e->key() == Qt::Key_Down)
                               && (e->modifiers() & Qt::AltModifier));
    if (opensMenu) {
        QComboBox::keyPressEvent(e);
        return;
    }
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        e->ignore();
        return;
    default:
        break;
    }
    // A typed letter would pick the next entry that starts with it.
    const QString text = e->text();
    if (!text.isEmpty() && text.at(0).isPrint()) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void PopupComboBox::showPopup()
{
    QComboBox::showPopup();
    if (currentIndex() < 0 && m_nearest >= 0 && m_nearest < count())
        view()->setCurrentIndex(model()->index(m_nearest, modelColumn(), rootModelIndex()));
}
