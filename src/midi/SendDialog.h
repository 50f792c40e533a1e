#pragma once
// The one window through which SysEx goes to a module: the caller names the
// data and hands over its bytes, the user picks a destination and a pause
// between messages and presses Send; the timer then hands one message per
// tick to the MIDI service, and the dialog closes when the data have left,
// when the user cancels, or when a send fails.
//
// The progress and the completion count the messages the service says have
// left, not those handed over. A service that sends at once has the next
// message handed over one whole period after the previous one left; one
// that keeps the pauses on its own clock gets the next message as soon as
// the previous one left, with the pause it needs, so that a busy GUI thread
// does not lengthen the pauses.
//
// Once the last message has left, "100% Complete" shows a moment
// (kMinHoldMs) before the dialog closes itself: the dialog does not wait out
// that message's own pause (a 1 MiB message's is six minutes); the next
// send to that destination waits for what is left of it before its first
// message, and counts the seconds down on its status line. Where the
// server reported xruns that may have cost messages, or the program ran
// cycles late on a server that drops messages without a word (PipeWire), a
// box says so first; on such a server a line below the buttons says so
// from the opening on, before any send. A send that ends early, by a
// failure or by Cancel, says why, how many messages left and, for kits,
// which reached the module whole (or, where the server may have dropped
// some, which were sent whole).
// Nothing here waits on the GUI thread for messages on their way: a new
// destination, or the box of a failed send, comes once they have left.

#include "kits/StreamKits.h"
#include "midi/SendControls.h"
#include "midi/SendEnding.h"
#include "midi/core/SysexPacer.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <memory>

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

// Its controls and their layout are SendControls', the texts of its ending
// boxes SendEnding's; both are named through it as well.
class SendDialog : public SendControls, public SendEnding {
    Q_OBJECT
public:
    // Builds the window and runs its opening: the stored delay, the MIDI
    // client, the destinations with the first selected.
    SendDialog(MidiService& midi, UserPrompts& prompts, MidiDialogHost& host, QWidget* parent = nullptr);
    ~SendDialog() override;

    // How long "100% Complete" shows before the dialog closes: long enough
    // to be seen (a few frames at any refresh rate), short enough that the
    // dialog never waits on the last message's pause.
    static constexpr int kMinHoldMs = 100;

    // The bytes to send, from their first byte; `kits` says where the kits
    // they carry lie in them, when they carry kits.
    void setSysexStream(const QByteArray& bytes, const StreamKits& kits = StreamKits());
    const SysexPacer& pacer() const { return m_pacer; }
    // Whether a transmission is running (Send is disabled while it is).
    bool sending() const;
    // The last message has left and no failure is being ended.
    bool everyMessageLeft() const;

    void SendButton_Action();
    void CancelButton_Action();
    void MidiOutSelector_Change();
    void interMessageDelay_ValueChanged();
    void xmitTimer_Action();
    // The service says a message handed over has left.
    void Event_SysexMessageDone();

    // Ends a send in progress at once, the program being about to end: no
    // box, nothing more handed over, and the messages on their way given
    // `waitMs` to leave. Returns what the box of a send that ended early
    // says (with `cause` when the send had not failed already, after the
    // cancel where the user had cancelled it), or only the count when
    // every message had left; empty when nothing was being sent. The
    // output is left to the service's close.
    QString endNow(const QString& cause, int waitMs);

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
    MidiDialogHost& m_host;
    SysexPacer m_pacer;
    StreamKits m_kits;
    bool m_outputOpen = false;
    // The destination the output was last opened on, as openOutput took it.
    QString m_openName;
    int m_openOccurrence = 0;
    // Where in the data each message on its way ends, oldest first.
    QList<qint64> m_leftAt;
    // The pause the next message needs after the one before it.
    qint64 m_nextPause = 0;
    // The messages in the data, those that have left, and where the last
    // of them ends.
    int m_total = 0;
    int m_sent = 0;
    qint64 m_sentEnd = 0;
    // Where each message that left ends, in order.
    QList<qint64> m_sentEnds;
    // Every message has left: "100% Complete" shows until the next tick.
    bool m_holding = false;
    // From Send until the dialog is back at its choices.
    bool m_sending = false;
    // Another destination was chosen while messages were on their way to
    // the one before; it is opened once they have left.
    bool m_switchPending = false;
    // The server's xruns while this send's outputs were open, and the
    // program's own cycles that ran late meanwhile.
    qint64 m_xruns = 0;
    qint64 m_lateCycles = 0;
    // When the module sent to will have taken in the last message of the
    // send before, while the first message waits for it.
    QDeadlineTimer m_waitEnd;
    // The send has failed; the box waits for the messages on their way.
    bool m_ending = false;
    QString m_cause;
    // The user ended the send (Cancel, or the dialog closed).
    bool m_userCancelled = false;
    // What the failure's box counted as handed over and perhaps left: how
    // many messages, and where the last of them ends in the data.
    int m_mayHaveLeft = 0;
    qint64 m_mayHaveLeftEnd = 0;

    void initMIDI();
    // What the end of a send says of messages the server may have dropped
    // after they left: the xruns it reported, or, where it tells of none,
    // the program's own late cycles (empty where neither).
    QString lossDoubts() const;
    // Whether what left is known to have reached the module: no doubt
    // above, on a server that tells of its drops.
    bool arrivalKnown() const;
    // The xruns and late cycles of this send so far, an output still open
    // counted up to now.
    qint64 xrunsSeen() const;
    qint64 lateCyclesSeen() const;
    // Opens the output on the selected destination; false when it failed.
    bool openSelectedOutput();
    void showProgress(int percent);
    // Shows the seconds left of the wait, and sets the countdown for the
    // moment the number drops.
    void countDown();
    // The last message has left: the output is closed and "100% Complete"
    // painted; the next tick, kMinHoldMs later, closes the dialog.
    void complete();
    // Opens the newly chosen destination; a failure ends the send.
    bool switchOutput();
    // A failed open or send, `cause` saying why: timer stopped, nothing more
    // handed over. Unless `nothingMoreLeaves`, the messages on their way are
    // let leave first (their departures are counted); then the box.
    void abortTransmission(const QString& cause, bool nothingMoreLeaves = false);
    // One message box, then the finish.
    void endWithFailure();
    // Cancel or a close request reached the tick: the box of what left
    // (none where nothing did), then the finish.
    void endCancelled();
    // Closes the output; false when messages handed over could not leave.
    bool closeOutput();
    void finish();
};
