// Saving the new library and sending kits over MIDI. The writers come later;
// until then these entry points are bound and do nothing visible.

#include "mainwindow/Window1.h"

#include <QMenu>
#include <QToolButton>

bool Window1::SaveToFile()
{
    return false;
}

QByteArray Window1::saveSysex(KitListView* list, bool all)
{
    (void)list;
    (void)all;
    return QByteArray();
}

void Window1::sendMIDI(KitListView* list, bool all)
{
    (void)list;
    (void)all;
}

void Window1::SaveIndividualKits() {}

// The rows of the Send Via MIDI button are put in as it is pressed.
void Window1::bvlSendMidi_MouseDown()
{
    bvlSendMidi->menu()->clear();
}

void Window1::bvlSendMidi_Action(int menuValue)
{
    (void)menuValue;
}
