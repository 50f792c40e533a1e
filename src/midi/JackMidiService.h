#pragma once
// The MIDI service on JACK, written on libjack itself: one client "Pelorian"
// holds both ports. (RtMidi opens a JACK client per port object and JACK
// renames the second, so the input port's full name changed from run to run
// and connections saved in a patchbay did not match.)
//
// The process callback is the only place that touches the ports' buffers.
// Outgoing messages reach it through a lock-free ring buffer, each with the
// pause it needs after the previous one; incoming events are copied there
// into another ring buffer and handed to the GUI thread.
//
// Pacing is done here, on JACK's real clock: a message is written in the
// first cycle that runs at least its pause (less one period, which a message
// may wait for its cycle) after the previous message left. A message has
// left once the cycle after the one it was written in starts: the server
// runs with --sync, so by then every client, its destination included, has
// read it. The GUI thread hears of each departure and counts only those.
//
// A transfer's port carries the chosen connection alone: connections that
// another program (or a patchbay) made to a kept port meanwhile are removed
// before the first message is handed over and before a reception gathers
// anything, and JACK's notice of their removal is waited for, as at a
// transfer's end.
//
// Before each message the output is checked to be still connected to the
// very port it was opened on (a port that went away and came back under the
// same name is another port); the check reads JACK's shared graph and a flag
// set by JACK's notifications, and lists no ports. The input's source is
// watched the same way: its connection's removal or the port's going away,
// as JACK announces them, ends the reception, never a name looked up later.
//
// A server that stops or goes away tells the client on one of JACK's
// threads; the GUI thread hears of it through its event queue and ends the
// open output (outputFailed) and input (serverLost). The next call that
// needs the client makes it again, or says there is no server.
//
// Only the server's silence is a stall: the bound counts time in which the
// program itself ran (see RunningClock), so a program stopped for a while
// (Ctrl+Z, a suspended machine) resumes its send where it was.

#include "midi/MidiService.h"
#include "midi/core/RunningClock.h"

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <QElapsedTimer>
#include <QList>

#include <atomic>
#include <memory>
#include <vector>

class QTimer;

class JackMidiService : public MidiService {
    Q_OBJECT
public:
    // A message that has not left this long after it was due, counted in
    // time the program ran, means the server has stalled: the send ends with
    // an error.
    static constexpr int kStallMs = 2000;
    // While messages are on their way the stall bound is looked at this
    // often; a look that comes more than kMaxRunGapMs after the one before
    // counts as kMaxRunGapMs: the program was not running in between.
    static constexpr int kStallTickMs = 50;
    static constexpr int kMaxRunGapMs = 250;

    explicit JackMidiService(QObject* parent = nullptr);
    ~JackMidiService() override;

    int ensureClient() override;
    QString errorText() const override { return m_error; }
    QStringList destinations() override;
    QStringList sources() override;
    int openOutput(const QString& name, int occurrence = 0) override;
    int send(const QByteArray& message, qint64 pauseMs = 0) override;
    int closeOutput() override;
    bool pacesOutput() const override { return true; }
    int openInput(const QString& name, int occurrence = 0) override;
    int closeInput() override;

    // Holds the process callback at the start of each cycle while `hold` is
    // true, as a stopped program holds it (for tests that stand for one).
    void holdProcessCycles(bool hold) { m_holdCycles = hold; }

private:
    struct RingDeleter {
        void operator()(jack_ringbuffer_t* r) const { jack_ringbuffer_free(r); }
    };
    using Ring = std::unique_ptr<jack_ringbuffer_t, RingDeleter>;

    jack_client_t* m_client = nullptr;
    Ring m_outRing;
    Ring m_inRing;
    // Read by the process callback. An output is let go of by the callback
    // itself, in a cycle that clears its buffer: a buffer left as it was
    // would be read again by the destination until the port is gone.
    std::atomic<jack_port_t*> m_outPort{nullptr};
    std::atomic<bool> m_letGoOutput{false};
    std::atomic<jack_port_t*> m_inPort{nullptr};
    std::atomic<unsigned> m_cycles{0};
    std::atomic<bool> m_holdCycles{false};
    // Set by JACK's shutdown notice: the server stopped or went away, or
    // dropped this client.
    std::atomic<bool> m_serverGone{false};
    // When the server's loss was noticed, on m_monotonic.
    std::atomic<qint64> m_serverGoneAt{0};
    // Counts the clients made, so that a notice about one that was closed
    // since is not taken for the next.
    std::atomic<unsigned> m_clientSerial{0};
    // The destination's port went away (set by JACK's notification thread).
    std::atomic<bool> m_destGone{false};
    std::atomic<jack_port_t*> m_destPort{nullptr};
    // A message could not leave: the destination no longer takes it.
    std::atomic<bool> m_outFailed{false};
    bool m_failureReported = false;

    // Departures: counted by the process callback, reported on the GUI
    // thread as messageLeft, one per message handed over.
    std::atomic<quint64> m_left{0};
    quint64 m_leftReported = 0;
    quint64 m_handedOver = 0;
    std::atomic<bool> m_outputPosted{false};
    // The pauses of the messages on their way, oldest first, for the stall
    // bound, and the time the program ran since the oldest became due to
    // leave next.
    QList<qint64> m_pausesOnTheWay;
    QTimer* m_stallTimer = nullptr;
    QElapsedTimer m_monotonic;
    RunningClock m_silence{kMaxRunGapMs};

    // The source the input is connected to. Its connection counts once
    // JACK has announced it; from then on its removal, or the source port's
    // going away, is a lost source, once per opening.
    std::atomic<jack_port_t*> m_srcPort{nullptr};
    std::atomic<bool> m_srcWatched{false};
    std::atomic<int> m_inOpening{0};
    // The port losing connections, until JACK announces that it holds no
    // more than m_retiredKeeps (the chosen one, or none).
    std::atomic<jack_port_t*> m_retired{nullptr};
    std::atomic<int> m_retiredKeeps{0};
    // The output has handed over no message since it was opened: the next
    // one checks first that the port is still connected to its destination
    // alone.
    bool m_firstMessage = false;
    // The input gathers what arrives only once it is connected to its
    // source alone.
    std::atomic<bool> m_inAlone{false};
    // Ports let go of, disconnected, for the next opening in their
    // direction.
    std::atomic<jack_port_t*> m_spareOut{nullptr};
    std::atomic<jack_port_t*> m_spareIn{nullptr};
    // An output let go of while the server ran no cycles: its buffer still
    // holds what was written last, and the first cycle clears it.
    std::atomic<jack_port_t*> m_staleOut{nullptr};
    // Ports let go of while the server ran no cycles, to disconnect once it
    // answers again.
    QList<jack_port_t*> m_unanswered;
    std::atomic<bool> m_drainPosted{false};
    // Bytes that found no room in the input ring since the last drain.
    std::atomic<quint64> m_inLost{0};

    // The process callback's message in hand and how much of it went out.
    std::vector<char> m_pending;
    size_t m_pendingSent = 0;
    bool m_writing = false;
    // The message written whole in the previous cycle leaves in this one.
    bool m_writtenWhole = false;
    // When the last message left, in microseconds on JACK's clock.
    bool m_havePrevious = false;
    jack_time_t m_previousLeft = 0;

    QString m_outName;   // the destination's full port name
    QByteArray m_outNameBytes;
    QString m_error;

    int fail(int code, const QString& text);
    void closeClient();
    QStringList portNames(unsigned long flags);
    jack_port_t* registerPort(const QString& name, unsigned long flags);
    // Whether `n` cycles ran within kCycleWaitMs.
    bool waitForCycles(unsigned n);
    // Whether the server runs cycles: a request to one that does not
    // (stopped, hung) waits until it runs again. Ports let go of while it
    // ran none are disconnected now.
    bool serverAnswers();
    // Waits until `done` holds, the server is gone or `ms` have passed in
    // which the program ran; whether `done` holds.
    template <typename Done> bool waitFor(Done done, qint64 ms);
    // Connects our `port` with the port named `other`; false when it cannot.
    bool connectTo(jack_port_t* port, const QByteArray& other);
    // Waits until the connection of `port` to `other` shows; false when it
    // never does.
    bool waitUntilConnected(jack_port_t* port, const QByteArray& other);
    // The full names of the ports `port` is connected to, but `keep`.
    QStringList otherConnections(jack_port_t* port, const QByteArray& keep);
    // Removes every connection of `port` but the one to `keep` and waits
    // until JACK has announced their removal; false, with the error text
    // naming them, when some stay (made again at once).
    bool connectedAlone(jack_port_t* port, const QByteArray& keep);
    quint64 onTheWay() const { return m_handedOver - m_left.load(); }
    // Emits messageLeft for each departure not yet reported, then
    // outputFailed for a failure not yet reported.
    void reportOutput();
    // Why the destination no longer takes the data: gone or disconnected.
    QString lostDestinationText();
    // Starts the stall bound afresh for the oldest message on its way.
    void restartStallClock();
    void stallTick();
    // On the GUI thread: the server of client number `client` went away.
    void serverWentAway(unsigned client);
    void retireOutput();
    void retireInput();
    // Disconnects `port` and keeps it for the next opening.
    void keepSpare(jack_port_t* port);
    void drainInput();
    // Emits what the input ring holds and the count of bytes it could not hold.
    void takeInput();

    static int process(jack_nframes_t frames, void* self);
    static void shutdown(void* self);
    static void portRegistration(jack_port_id_t id, int registered, void* self);
    static void portConnect(jack_port_id_t a, jack_port_id_t b, int connected, void* self);
    void sourceLost();
    void postOutputReport();
    void writeOutput(jack_nframes_t frames);
    void readInput(jack_nframes_t frames);
};
