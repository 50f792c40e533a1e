#pragma once
// What the windows ask of the application: the setting that outlives any
// window, the document handed over at launch, and the application's own menu
// commands at the end of the dispatch chain. The application implements it.

#include "widgets/Menu.h"

#include <QString>

class ApplicationContext : public MenuCommandTarget {
public:
    // A document handed over before the main window was ready.
    QString launchDoc;
    bool mainWindowInitialized = false;
    // Milliseconds between two SysEx messages sent over MIDI.
    qint64 midiInterMessageDelay = 50;
};
