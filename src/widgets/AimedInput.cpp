#include "widgets/AimedInput.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QWidget>

namespace AimedInput {

namespace {

bool isButton(const QObject* o) { return qobject_cast<const QPushButton*>(o) || qobject_cast<const QToolButton*>(o); }

// Windows the keyboard goes to and comes from; menus, pop-up lists and
// tooltips never hold it.
bool takesKeyboard(const QWidget* window)
{
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        return true;
    }
}

bool pressesButton(QObject* watched, const QKeyEvent& key)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return false;
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* button = qobject_cast<QAbstractButton*>(watched);
    if (!button || !isButton(button) || !button->isEnabled() || !button->isVisible())
        return false;
    // A held key presses once.
    if (!key.isAutoRepeat())
        button->click();
    return true;
}

} // namespace

bool wheelChangesValue(const QWidget* widget)
{
    if (!widget || qobject_cast<const QScrollBar*>(widget))
        return false;
    return qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QComboBox*>(widget);
}

QWidget* windowAfter(const QWidget* leaving)
{
    if (!leaving)
        return nullptr;
    for (QWidget* p = leaving->parentWidget(); p; p = p->parentWidget()) {
        QWidget* window = p->window();
        if (window != leaving && window->isVisible() && takesKeyboard(window))
            return window;
    }
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* top : tops)
        if (top != leaving && top->isVisible() && qobject_cast<QMainWindow*>(top))
            return top;
    return nullptr;
}

bool Filter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Polish:
        // A value control takes the keyboard from a click or Tab, not from
        // the wheel passing over it.
        if (auto* widget = qobject_cast<QWidget*>(watched);
            wheelChangesValue(widget) && widget->focusPolicy() == Qt::WheelFocus)
            widget->setFocusPolicy(Qt::StrongFocus);
        break;
    case QEvent::Wheel:
        // Ignored and passed on: the toolkit offers the turn to the
        // widgets under the control, as if it were not there.
        if (auto* widget = qobject_cast<QWidget*>(watched); wheelChangesValue(widget) && !widget->hasFocus()) {
            event->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (pressesButton(watched, *static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::Hide:
        // Only a window the program hides (closed, or its work done); one
        // the window system hides (minimised) leaves the keyboard to it.
        if (auto* widget = qobject_cast<QWidget*>(watched);
            widget && widget->isWindow() && !event->spontaneous() && takesKeyboard(widget)) {
            // It has the keyboard, or nothing shown has: a window asked for
            // the keyboard just before may not have been given it yet.
            const QWidget* active = QApplication::activeWindow();
            if (active && active != widget && active->isVisible())
                break;
            if (QWidget* next = windowAfter(widget)) {
                next->raise();
                next->activateWindow();
            }
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void installOnApplication()
{
    static QPointer<Filter> installed;
    if (installed || !qApp)
        return;
    installed = new Filter(qApp);
    qApp->installEventFilter(installed);
}

} // namespace AimedInput
