/*
 * Keeps the window attribute for visible focus marks set, through an application-wide event filter
 * that calls showMarks as windows appear, activate or take focus.
 */
#include "widgets/KeyboardFocus.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace KeyboardFocus {

void showMarks(QWidget* window)
{
    // A window already marked is not repainted on each focus move.
    if (window && !window->testAttribute(Qt::WA_KeyboardFocusChange)) {
        window->setAttribute(Qt::WA_KeyboardFocusChange);
        window->update();
    }
}

bool MarksOnEveryWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The toolkit clears the attribute on the way (a click, say): each
    // showing and activation sets it again.
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate
        || event->type() == QEvent::FocusIn) {
        // Focus usually lands on a child control, so its window is marked instead.
        if (auto* widget = qobject_cast<QWidget*>(watched); widget && widget->isWindow())
            showMarks(widget);
        else if (widget && event->type() == QEvent::FocusIn)
            showMarks(widget->window());
    }
    // The base returns false, so the event still reaches its receiver.
    return QObject::eventFilter(watched, event);
}

void showMarksOnEveryWindow()
{
    static MarksOnEveryWindow* installed = nullptr;
    // Without an application nothing is recorded, so a later call can still install.
    if (installed || !qApp)
        return;
    installed = new MarksOnEveryWindow(qApp);
    qApp->installEventFilter(installed);
}

} // namespace KeyboardFocus
