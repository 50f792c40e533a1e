#pragma once
// The send and receive dialogs as the main window, the application and the
// editors open them: each call makes a fresh dialog, shows it modally and
// returns once it has closed.

#include "widgets/ShellDialogs.h"

#include <functional>

class MidiDialogHost;
class MidiService;
class UserPrompts;
class QDialog;

class MidiDialogs : public ShellDialogs {
public:
    MidiDialogs(MidiService& midi, UserPrompts& prompts, MidiDialogHost& host);
    // The service is asked for when a dialog first needs it.
    MidiDialogs(std::function<MidiService&()> midi, UserPrompts& prompts, MidiDialogHost& host);

    void sendSysex(const QString& dataSourceName, const QByteArray& bytes, QWidget* within) override;
    void sendKits(const QString& dataSourceName, const QByteArray& bytes, const StreamKits& kits,
                  QWidget* within) override;
    void receiveSysex(bool toFile, QWidget* within) override;

    // Shows a dialog modally and returns when it has closed (tests drive
    // the dialog here instead).
    std::function<void(QDialog&)> runModal;

    MidiService& midi() { return m_midi(); }

private:
    std::function<MidiService&()> m_midi;
    UserPrompts& m_prompts;
    MidiDialogHost& m_host;

    void show(QDialog& d, QWidget* within);
};
