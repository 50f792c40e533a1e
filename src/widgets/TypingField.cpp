#include "widgets/TypingField.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenuBar>
#include <QScopedValueRollback>

TypingField::TypingField(const QString& text, QWidget* parent) : QLineEdit(text, parent)
{
    // The field's own end of editing is told at once when it comes from a
    // key (Return, Enter) or from code; at a focus change this class decides.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (!m_leaving)
            emit typingEnded();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
}

TypingField::~TypingField()
{
    // The field loses the keyboard while its base is destroyed: no longer ours to tell.
    disconnect(qApp, nullptr, this, nullptr);
}

void TypingField::focusInEvent(QFocusEvent* e)
{
    // Back from a menu or another window: the typing goes on.
    m_waiting = false;
    QLineEdit::focusInEvent(e);
}

void TypingField::focusOutEvent(QFocusEvent* e)
{
    {
        const QScopedValueRollback leaving(m_leaving, true);
        QLineEdit::focusOutEvent(e);
    }
    if (!isModified() || !(hasAcceptableInput() || text().isEmpty()))
        return;
    switch (e->reason()) {
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
    case Qt::ActiveWindowFocusReason:
        m_waiting = true;
        return;
    default:
        m_waiting = false;
        emit typingEnded();
    }
}

void TypingField::focusMoved(QWidget* now)
{
    // A menu bar taking the keys, a pop-up, another window, or none (the
    // application inactive) keep the typing waiting.
    if (!m_waiting || !now || now == this || now->window() != window() || qobject_cast<QMenuBar*>(now))
        return;
    endOnceIdle();
}

void TypingField::endOnceIdle()
{
    if (m_endDue)
        return;
    m_endDue = true;
    QMetaObject::invokeMethod(this, [this] {
        m_endDue = false;
        if (!m_waiting || hasFocus())
            return;
        m_waiting = false;
        if (isModified())
            emit typingEnded();
    }, Qt::QueuedConnection);
}
