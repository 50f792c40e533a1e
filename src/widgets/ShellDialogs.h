#pragma once
// The dialogs that the main window and the application open for work done
// elsewhere: sending and receiving SysEx over MIDI and splitting a bulk dump.
// Until those dialogs exist this default does nothing visible.

#include "kits/StreamKits.h"

#include <QByteArray>
#include <QString>

class QWidget;

class ShellDialogs {
public:
    virtual ~ShellDialogs() = default;

    // The send dialog: `bytes` are sent, `dataSourceName` names them. Shown
    // modally within `within`, or as a window of its own when it is null;
    // returns when the dialog has closed.
    virtual void sendSysex(const QString& dataSourceName, const QByteArray& bytes, QWidget* within)
    {
        (void)dataSourceName; (void)bytes; (void)within;
    }
    // The same for bytes that carry whole kits, `kits` saying where each
    // lies: a send broken off can then tell which kits reached the module.
    virtual void sendKits(const QString& dataSourceName, const QByteArray& bytes, const StreamKits& kits,
                          QWidget* within)
    {
        (void)kits;
        sendSysex(dataSourceName, bytes, within);
    }
    // The receive dialog; `toFile` says whether its Save writes a file (true)
    // or loads the received data into the source list (false).
    virtual void receiveSysex(bool toFile, QWidget* within) { (void)toFile; (void)within; }
    // The bulk-dump splitter on a file; an empty or missing file splits nothing.
    virtual void splitBulkDump(const QString& file) { (void)file; }
};
