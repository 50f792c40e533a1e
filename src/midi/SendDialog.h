#pragma once
// The one window through which SysEx goes to a module: the caller names the
// data and hands over its bytes, the user picks a destination and a pause
// between messages and presses Send; the timer then sends one message per
// tick with the progress shown, and the dialog closes when the data are
// sent, when the user cancels, or when a send fails.

#include "midi/MidiWindows.h"
#include "midi/core/SysexPacer.h"

#include <QByteArray>

class MidiDialogHost;
class MidiService;
class UserPrompts;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTimer;

class SendDialog : public MIDITransmitterWindow {
    Q_OBJECT
public:
    // Builds the window and runs its opening: the stored delay, the MIDI
    // client, the destinations with the first selected.
    SendDialog(MidiService& midi, UserPrompts& prompts, MidiDialogHost& host, QWidget* parent = nullptr);
    ~SendDialog() override;

    static QString errorText() { return QStringLiteral("Error: Aborting sysex transaction"); }
    static QString noSysexText()
    {
        return QStringLiteral("No Sysex messages were found in the data: nothing was sent.");
    }

    // The bytes to send, from their first byte.
    void setSysexStream(const QByteArray& bytes);
    const SysexPacer& pacer() const { return m_pacer; }
    // Whether a transmission is running (Send is disabled while it is).
    bool sending() const;

    QPushButton* SendButton = nullptr;
    QLabel* OutputDevLabel = nullptr;
    QLabel* DataSourceLabel = nullptr;
    QProgressBar* SysexProgress = nullptr;
    QLabel* DataSourceName = nullptr;
    QPushButton* CancelButton = nullptr;
    QComboBox* MidiOutSelector = nullptr;
    QLabel* MidiSendStatusLabel = nullptr;
    QLabel* sendDeleayLbl = nullptr;
    QSlider* interMessageDelay = nullptr;
    QLineEdit* delayEditField = nullptr;
    QTimer* xmitTimer = nullptr;

    void SendButton_Action();
    void CancelButton_Action();
    void MidiOutSelector_Change();
    void interMessageDelay_ValueChanged();
    void xmitTimer_Action();

protected:
    void showEvent(QShowEvent* e) override;
    bool Event_CancelClose() override;
    void Event_Close() override;

private:
    MidiService& m_midi;
    UserPrompts& m_prompts;
    MidiDialogHost& m_host;
    SysexPacer m_pacer;
    bool m_outputOpen = false;

    void CreateControls();
    void initMIDI();
    // Widens the window until the data's name and every destination show whole.
    void fitToTexts();
    // Opens the output on the selected destination; false when it failed.
    bool openSelectedOutput();
    void showProgress(int percent);
    // A failed open or send: timer stopped, one message box, then the finish.
    void abortTransmission();
    void finish();
};
