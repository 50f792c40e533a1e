#include "widgets/ModalKeyboard.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace ModalKeyboard {

namespace {

// Whether `modal`, shown modal, keeps input from the window `window`.
bool blocks(const QWidget* modal, const QWidget* window)
{
    if (!modal || modal == window || !modal->isVisible())
        return false;
    if (modal->windowModality() == Qt::ApplicationModal)
        return true;
    if (modal->windowModality() != Qt::WindowModal)
        return false;
    // A window-modal window blocks the windows it belongs to, up the chain.
    for (const QWidget* w = modal->parentWidget(); w; w = w->parentWidget())
        if (w->window() == window)
            return true;
    return false;
}

class Relay : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::WindowActivate || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!window->isWindow())
            return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (!blocks(modal, window))
            return false;
        // Asked once the activation in progress is over, so the window
        // system's answer is not overtaken by it.
        QPointer<QWidget> target(modal);
        QTimer::singleShot(0, this, [target] {
            if (target && target->isVisible() && QApplication::activeModalWidget() == target
                && QApplication::activeWindow() != target)
                target->activateWindow();
        });
        return false;
    }
};

} // namespace

void keepWithModalWindow(QObject* owner)
{
    qApp->installEventFilter(new Relay(owner));
}

} // namespace ModalKeyboard
