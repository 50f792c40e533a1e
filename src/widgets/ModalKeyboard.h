#pragma once
// The keyboard kept with the modal window in front. A window manager gives
// the keyboard to whichever window is clicked, a window a modal one blocks
// too (a kit editor's main window, or the editor while its question is up);
// the toolkit then drops every key sent there, and the user's Escape or
// Return reaches nothing. Whenever a blocked window becomes active, the
// modal window that blocks it is made active instead, at the control that
// had the keyboard in it.

#include <QPointer>
#include <QWidget>

class QObject;

namespace ModalKeyboard {

// Watches every window of the application from now on; the watch ends with
// `owner`.
void keepWithModalWindow(QObject* owner);

// While one lives, `window` may be disabled around a question (so that
// nothing starts under it) and lose its keyboard control; when it ends,
// the control that had the keyboard takes it back, should it still be
// shown and enabled.
class FocusKept {
public:
    explicit FocusKept(QWidget* window) : m_had(window->focusWidget()) {}
    ~FocusKept()
    {
        if (m_had && m_had->isVisible() && m_had->isEnabled())
            m_had->setFocus(Qt::OtherFocusReason);
    }
    FocusKept(const FocusKept&) = delete;
    FocusKept& operator=(const FocusKept&) = delete;

private:
    QPointer<QWidget> m_had;
};

} // namespace ModalKeyboard
