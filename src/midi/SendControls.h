#pragma once
// The controls of the Send dialog and their layout: the data's name, the
// destination, the pause between messages, the status line and progress
// bar, Send and Cancel, and, where the server drops messages untold, a line
// below the buttons that says so. The texts they show widen the window
// where they need it. The dialog's workings are SendDialog's.

#include "midi/MidiWindows.h"
#include "midi/SendEnding.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QShowEvent;
class QSlider;
class QTimer;

class SendControls : public MIDITransmitterWindow {
public:
    // What the status line says while a send waits, before its first
    // message, for the module to take in the last message of the send
    // before (a 1 MiB message takes six minutes): `seconds` left, counted
    // down. Cancel ends the wait at once.
    static QString waitingText(qint64 seconds)
    {
        // The number and its unit stay on one line where the text wraps.
        return QStringLiteral("Waiting for the module to take in the last message: %1\u00a0s").arg(seconds);
    }
    // The line the dialog shows, before a send and during it, where the
    // server can drop a message without telling any program (PipeWire).
    static QString untoldLossNote()
    {
        return QStringLiteral("PipeWire can drop a message under load and tell no program of it. For a send "
                              "that surely arrives whole, send through jackd started with %1, or keep the "
                              "computer otherwise idle while sending.")
            .arg(SendEnding::option("--sync"));
    }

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
    // Where the server drops messages untold: untoldLossNote(), shown from
    // the opening on (null elsewhere).
    QLabel* untoldLossLine = nullptr;
    // Counts the wait for the module down on the status line.
    QTimer* waitCountdown = nullptr;

protected:
    // Builds the controls at their places, at the default pause.
    explicit SendControls(QWidget* parent);

    static constexpr int kDefaultDelay = 50;
    static constexpr int kMaxDelay = 500;
    static constexpr int kWidth = 370;
    static QString percentText(int percent);

    void showEvent(QShowEvent* e) override;
    // Widens the window until the data's name and every destination show
    // whole, and makes room below for the untold-loss line.
    void fitToTexts();
    // The status line and the bar as a send shows its progress, or, with
    // `waiting`, the status line across the dialog for the countdown.
    void layOutStatus(bool waiting);
    // Adds the untold-loss line below the buttons.
    void addUntoldLossLine();
    // The status line is laid out for the countdown.
    bool m_waiting = false;
};
