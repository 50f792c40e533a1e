#pragma once
// A one-line field whose typing, once it ends, is told by `typingEnded` at
// a moment when a question about it may be asked.
//
// Return, Enter, Tab, a click on another control of the window and an end
// from code (editingFinished emitted) end it at once. When the keyboard goes
// to a menu instead (opened by its key or by the mouse, or the menu bar
// taking the keys) or to another window, the typing waits: a question asked
// inside that event would run its own event loop while the menu bar is
// still handling the key that opened the menu. The keyboard coming back to
// the field (the menu left without a command, the window active again)
// goes on with the typing; a command chosen from the menu ends the typing
// itself before it runs; the keyboard going on from the menu to another
// control of the window ends it once that change is over.
//
// The typing is open while the field is modified: whoever applies it
// clears the modified flag.

#include <QLineEdit>

class TypingField : public QLineEdit {
    Q_OBJECT
public:
    explicit TypingField(const QString& text, QWidget* parent = nullptr);
    ~TypingField() override;

    // The keyboard left the field for a menu or another window with the
    // typing open.
    bool waiting() const { return m_waiting; }

signals:
    void typingEnded();

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    bool m_leaving = false;   // inside the field's own focus-out handling
    bool m_waiting = false;
    bool m_endDue = false;    // an end is posted

    void focusMoved(QWidget* now);
    void endOnceIdle();
};
