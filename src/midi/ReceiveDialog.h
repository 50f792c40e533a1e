#pragma once
// The window in which SysEx from a module is received: Start opens the input
// on the chosen source, every complete message is gathered, Stop ends it, and
// Save writes the gathered bytes to a .syx file or loads them into the
// source list as a bulk dump.
//
// Where the service saw something during the reception that may have cost
// whole messages (the program fell behind the server's cycles, or the
// server reported xruns while it does not wait for late clients), the end
// says so and what to do, and Save asks before it keeps the data. A server
// that drops messages without telling anyone (PipeWire) is named on the
// status line from Start on, and asks nothing: a question after every
// reception would be passed over unread.

#include "kits/FileBounds.h"
#include "midi/MidiService.h"
#include "midi/MidiWindows.h"
#include "midi/SendEnding.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

class MidiDialogHost;
class MIDIPortInput;
class UserPrompts;
class QComboBox;
class QLabel;
class QPushButton;

class ReceiveDialog : public MIDIReceiverWindow {
    Q_OBJECT
public:
    // Builds the window and runs its opening (the MIDI client, the sources
    // with the first selected).
    ReceiveDialog(MidiService& midi, UserPrompts& prompts, MidiDialogHost& host, QWidget* parent = nullptr);
    ~ReceiveDialog() override;

    // The whole reception is capped like a file; past this the input is closed.
    static constexpr qsizetype kMaxReceivedBytes = FileBounds::kMaxFileBytes;

    static QString waitingText() { return QStringLiteral("Waiting for data..."); }
    // Counts of bytes have their digits grouped as every count the program
    // tells: "276,100".
    static QString receivingText(qint64 bytes)
    {
        return QStringLiteral("Receiving data...") + KitText::counted(bytes, QStringLiteral("byte")) + QStringLiteral(" received");
    }
    static QString doneText(qint64 bytes)
    {
        return QStringLiteral("Done!  ") + KitText::counted(bytes, QStringLiteral("byte")) + QStringLiteral(" received.");
    }
    // While the reception runs, more may come while the question is up, and
    // Discard throws that away too: the question says so rather than name a
    // count that is already behind.
    static QString discardText(qint64 bytes, bool receiving = false)
    {
        return QStringLiteral("Discard the ") + KitText::counted(bytes, QStringLiteral("byte"))
            + (receiving ? QStringLiteral(" received so far and any still arriving?") : QStringLiteral(" received?"));
    }
    static QString notLoadedText()
    {
        return QStringLiteral("The received data could not be loaded into the source list, which is left as "
                              "it was. The data are kept: press Save to write them to a Sysex file.");
    }
    static QString sourceLostText()
    {
        return QStringLiteral("Receiving stopped: the MIDI source went away. "
                              "What was received before is kept.");
    }
    // Another program's port was connected to the input besides the chosen
    // source.
    static QString sourceSharedText(const QString& others)
    {
        return QStringLiteral("Receiving stopped: %1 was connected to the input besides the chosen source, and "
                              "what it sent cannot be told apart. That connection was removed; nothing from it "
                              "was kept. What was received before is kept.")
            .arg(others);
    }
    // The server that carried the reception (JACK) stopped or went away.
    static QString serverLostText(bool anythingReceived)
    {
        return anythingReceived ? QStringLiteral("Receiving stopped: the MIDI server went away. "
                                                 "What was received before is kept for Save.")
                                : QStringLiteral("Receiving stopped: the MIDI server went away before anything "
                                                 "was received.");
    }
    static QString lostText(qint64 bytes)
    {
        return QStringLiteral("%1 bytes of the reception were lost: the data are not whole and are not loaded "
                              "into the source list. Press Save to write what came to a Sysex file.")
            .arg(SendEnding::count(bytes));
    }
    // What the end of a reception adds where the program saw something that
    // may have cost messages: `lateCycles` of the MIDI server's cycles whose
    // input it did not read in time, and `xruns` the server reported while
    // it runs its cycles without waiting for a late client. What it advises
    // fits the server: `lossesUntold` for one that drops a message under
    // load without telling any program (PipeWire), where only an idle
    // computer or another server helps.
    // Where the reception ended inside a cycle the program had not read
    // (`gaps.cutShort`) and saw nothing else, it says that instead.
    static QString missedText(const MidiService::InputGaps& gaps, bool lossesUntold);
    static QString missedText(qint64 lateCycles, qint64 xruns, bool lossesUntold)
    {
        return missedText(MidiService::InputGaps{lateCycles, xruns}, lossesUntold);
    }
    static QString cutShortText()
    {
        return QStringLiteral("The reception ended before the program had read all that came in one of the JACK "
                              "server's cycles: a message may be missing. Receive the data again.");
    }
    // The question before such a reception is saved to a file (`toFile`)
    // or loaded into the source list: button 1 goes on.
    static QString keepMissedText(const MidiService::InputGaps& gaps, bool lossesUntold, bool toFile)
    {
        return missedText(gaps, lossesUntold) + QStringLiteral("\n\n")
            + (toFile ? QStringLiteral("Save the data received as they are?")
                      : QStringLiteral("Load the data received into the source list as they are?"));
    }
    // A command-line option as the status line shows it, never broken
    // across lines; plain() is the text as a terminal shows it.
    static QString option(const char* name) { return SendEnding::option(name); }
    static QString plain(const QString& text) { return SendEnding::plain(text); }
    static QStringList keepMissedButtons(bool toFile)
    {
        return {QStringLiteral("Cancel"), toFile ? QStringLiteral("Save Anyway") : QStringLiteral("Load Anyway")};
    }
    // What a reception says throughout where the server drops a message now
    // and then under load without telling any program (PipeWire), and the
    // program saw nothing amiss itself.
    static QString untoldLossNote()
    {
        return QStringLiteral("PipeWire does not tell a program when it drops a message under load: check that "
                              "every kit came, and receive the data again if any is missing, or receive through "
                              "jackd started with %1, which waits for clients that run late.")
            .arg(option("--sync"));
    }
    static QString tooMuchText()
    {
        return QStringLiteral("Receiving stopped: 16 MB of Sysex data have been received.");
    }

    // What Save does: true writes a .syx file, false loads the source list.
    bool toFile = true;
    // Every complete message received, in order of arrival.
    QByteArray sysexStream;
    std::unique_ptr<MIDIPortInput> port;
    // Messages dropped for being longer than the per-message cap.
    int droppedMessages = 0;
    // Messages broken off by a status byte (a bad cable, a device that
    // interleaves other messages) or cut off by the end of the reception
    // (Stop, a lost source): kept as received, for the reader to ask about as
    // it does in a file, and counted on the status line.
    int brokenMessages = 0;
    // Bytes that came while the input could hold no more: the reception is
    // not whole.
    qint64 lostBytes = 0;

    QPushButton* StartButton = nullptr;
    QPushButton* StopButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QLabel* MidiInDeviceLabel = nullptr;
    QLabel* MidiReceiveLogLabel = nullptr;
    QComboBox* MidiInputSelector = nullptr;
    QPushButton* CancelButton = nullptr;

    void StartButton_Action();
    void StopButton_Action();
    void SaveButton_Action();
    void CancelButton_Action();

    void appendSysexStream(const QByteArray& message) override;
    void sysexMessageDropped() override;
    void sysexMessageBroken() override;
    void sysexBytesLost(qint64 bytes) override;
    void sourceLost() override;
    void sourceShared(const QString& others) override;
    void serverLost() override;

    bool openMidiInput();
    bool closeMidiInput();
    // Shows `text` on the status line, wrapped and whole.
    void showStatus(const QString& text);

    // Ends a reception in progress at once, the program being about to
    // end: no box, and what arrived before the input closed is counted.
    // Returns how many bytes were received and that they were not saved;
    // empty when there are none that were not saved.
    QString endNow();

protected:
    bool Event_CancelClose() override;
    void Event_Close() override;

private:
    MidiService& m_midi;
    // This dialog's own questions: window-modal over it, the keyboard back
    // to the control that had it once answered (null when `prompts` serve
    // every window alike).
    std::unique_ptr<UserPrompts> m_ownPrompts;
    UserPrompts& m_prompts;
    // The prompts the dialog was given: those of the window it was opened
    // over, which ask while the dialog has closed for a load.
    UserPrompts& m_windowPrompts;
    MidiDialogHost& m_host;
    // The gathered bytes went to a file or the source list.
    bool m_saved = false;
    // The dialog closes to load its data: nothing is discarded.
    bool m_closingToLoad = false;
    // The service's input is open for this dialog.
    bool m_inputOpen = false;
    // A reception is under way: Start opened the input, and neither Stop,
    // a loss nor the close has ended it since. The status line and the
    // closing work go by this, never by the Stop button, which a question
    // greys with the whole window while the input stays open.
    bool m_receiving = false;
    // What the service saw, in every reception whose bytes were gathered,
    // that may have cost messages.
    MidiService::InputGaps m_gaps;

    void CreateControls();
    void InitMIDI();
    // Closes the dialog and loads the data into the source list; when they
    // are not loaded (stopped, or not taken) the dialog comes back with them.
    void loadAfterClosing();
    void fitToSources();
    void showCount(const QString& text);
    // The count as the reception stands: receiving, or done.
    void showProgress();
    // What the status line says after its count of a reception that may
    // miss messages (missedText) or one on a server that would not tell
    // (untoldLossNote), from a space; empty otherwise.
    QString doubtNote() const;
    // Whether a Save of a reception that may miss messages goes on: the
    // user is asked.
    bool mayKeepMissed();
    // What the count leaves out, in brackets after it (empty when nothing
    // was dropped, damaged or lost).
    QString countNotes() const;
    void enterStopped();
    // Ends a reception whose source or server went away, with a box.
    void endLostReception(bool serverGone, const QString& why = QString());
    // Shows `text` in a box, or, while the Discard question is up, once it
    // is answered Cancel.
    void tell(const QString& text);
    bool m_askingDiscard = false;
    QStringList m_toldAfterAnswer;
    // True when the file was written.
    bool saveToFile();
};
