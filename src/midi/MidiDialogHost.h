#pragma once
// What the MIDI dialogs read from and leave in the rest of the program: the
// remembered delay and port names, the working folder, and the source list
// that received SysEx can be loaded into. The application implements it over
// its main window.

#include <QByteArray>
#include <QString>

class UserPrompts;

class MidiDialogHost {
public:
    virtual ~MidiDialogHost() = default;

    // Milliseconds between two SysEx messages sent.
    virtual qint64 interMessageDelay() const = 0;
    virtual void setInterMessageDelay(qint64 ms) = 0;
    virtual void setMidiOutDevice(const QString& name) = 0;
    virtual void setMidiInDevice(const QString& name) = 0;

    // The folder a file dialog starts in (empty: wherever the system likes).
    virtual QString startFolder() const = 0;
    virtual void setWorkDirectory(const QString& folder) = 0;

    // Reads `bytes` as a bulk dump into the source list in place of its
    // kits; true when it then holds kits. Data that load no kit leave the
    // list and its caption as they were. Called once the asking dialog has
    // closed: the load shows its progress and Cancel in the main window, and
    // its messages go through `prompts`, those of the window the dialog was
    // opened over. Kits loaded are in no file: the host asks before it
    // drops them.
    virtual bool loadIntoSourceList(const QByteArray& bytes, UserPrompts& prompts) = 0;
    // Whether the last loadIntoSourceList was stopped by the user (the
    // load's Cancel, or Escape): nothing was loaded, the user has been told,
    // and the data may be loaded again.
    virtual bool loadCancelled() const { return false; }
    // Asked before loadIntoSourceList, with `prompts` over the dialog that
    // loads: false when the source list must stay as it is (kits changed
    // in an editor, or received kits not saved, that the user chose to
    // keep). Nothing is then loaded,
    // and the received data stay where they are.
    virtual bool mayReplaceSourceList(UserPrompts& prompts)
    {
        (void)prompts;
        return true;
    }
};
