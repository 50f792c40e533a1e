#include "midi/MidiWindows.h"

#include <QCloseEvent>
#include <QKeyEvent>

TopLevelMessageReceiver::TopLevelMessageReceiver(QWidget* parent) : QDialog(parent) {}

TopLevelMessageReceiver::Busy::Busy(TopLevelMessageReceiver& window) : m_window(window)
{
    // Controls disabled on their own stay so when the window is enabled again.
    // The control that had the keyboard (the button pressed, say) takes it
    // back once the window is enabled again.
    if (m_window.m_busy++ == 0) {
        m_window.m_focusKept.emplace(&m_window);
        m_window.setEnabled(false);
    }
}

TopLevelMessageReceiver::Busy::~Busy()
{
    if (--m_window.m_busy == 0) {
        m_window.setEnabled(true);
        m_window.m_focusKept.reset();
    }
}

void TopLevelMessageReceiver::reject()
{
    close();
}

void TopLevelMessageReceiver::closeEvent(QCloseEvent* e)
{
    if (m_closed) {
        e->accept();
        return;
    }
    if (m_busy > 0 || Event_CancelClose()) {
        e->ignore();
        return;
    }
    m_closed = true;
    Event_Close();
    e->accept();
    // Ends a modal loop and hides the window; QDialog::reject would come
    // back here.
    QDialog::done(QDialog::Rejected);
}

void TopLevelMessageReceiver::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
