#include "midi/MidiWindows.h"

#include <QCloseEvent>
#include <QKeyEvent>

TopLevelMessageReceiver::TopLevelMessageReceiver(QWidget* parent) : QDialog(parent) {}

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
    if (Event_CancelClose()) {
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
