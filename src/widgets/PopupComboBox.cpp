/*
 * Sorts input before QComboBox sees it: what opens the menu is passed on, what would change a
 * closed pop-up is ignored and so travels to the parent widget. Opening goes through showPopup,
 * which adds a starting entry when none is current.
 */
#include "widgets/PopupComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QListView>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QWheelEvent>

namespace {

// The application's style, but for the menu: a list under the pop-up.
class ListUnderStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of its base, so it gets a fresh style of the same name; handing
    // it the application's own would tie that shared object to one combo box.
    ListUnderStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override
    {
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

} // namespace

PopupComboBox::PopupComboBox(QWidget* parent) : QComboBox(parent) {}

void PopupComboBox::setManyEntries()
{
    auto* style = new ListUnderStyle;
    // setStyle takes no ownership; as a child, the style is deleted with the combo box.
    style->setParent(this);
    setStyle(style);
    if (auto* lines = qobject_cast<QListView*>(view())) {
        // One entry's size then stands for all, which spares measuring thousands.
        lines->setUniformItemSizes(true);
        lines->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

void PopupComboBox::wheelEvent(QWheelEvent* e)
{
    // Left to the widgets below, as if the pop-up were not there.
    e->ignore();
}

void PopupComboBox::keyPressEvent(QKeyEvent* e)
{
    // Tested before the refusals below, which would otherwise catch Alt+Up as an arrow and Space
    // as a printable character.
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
    // Return, Tab and Escape carry control characters or no text, so they pass on to the base
    // class.
    if (!text.isEmpty() && text.at(0).isPrint()) {
        e->ignore();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void PopupComboBox::showPopup()
{
    QComboBox::showPopup();
    // Done after the base call, which sets the view's current entry itself. This moves only the
    // highlight: currentIndex() stays -1 until a pick. An index past the end, such as 7 of 5
    // entries, is skipped.
    if (currentIndex() < 0 && m_nearest >= 0 && m_nearest < count())
        view()->setCurrentIndex(model()->index(m_nearest, modelColumn(), rootModelIndex()));
}
