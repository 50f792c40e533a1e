#pragma once
// The half of the JACK service that JACK's own threads run: the process
// callback (JACK's real-time thread) and the notices JACK sends about the
// server, ports and connections (JACK's notification thread). It holds all
// they touch, and lives as long as the client it serves, which may outlive
// the service: a client whose server no longer answers is left to close on
// a thread of its own (see JackMidiService::closeClient), and its callbacks
// may still run after the service is gone.
//
// The GUI thread (JackMidiService) hands messages over through a lock-free
// ring buffer and reads the counts and flags here; what the GUI thread must
// act on reaches it as a notice: JACK's threads mark it due and write to a
// descriptor (no lock, no allocation, nothing of Qt's), and a notifier the
// GUI thread attached wakes it to hand what is due to its sink.
//
// In every cycle the output carries the chosen connection alone: a cycle in
// which the output port has any other connection hands nothing over, and
// one in which the chosen connection is gone ends the send. The input
// likewise gathers nothing from a cycle in which its port had any
// connection but the chosen source, and gathers nothing more in that
// opening. JACK switches its connection graph only between cycles, so what
// the process callback reads of it holds for the whole cycle, for every
// client.

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

class QObject;

class JackRealtime {
public:
    // What the GUI thread is told of, through its event queue.
    enum class Notice {
        Output,           // messages left, or the output cannot go on
        Input,            // bytes arrived, or were lost
        ServerGone,       // the server stopped, went away or dropped the client
        SourceLost,       // the input's source went or was disconnected (arg: the opening)
        OutputIntruded,   // a cycle handed nothing over: another connection was there
        InputIntruded,    // the input had another connection (arg: the opening)
    };
    // Takes the notices on the GUI thread.
    class Sink {
    public:
        // `from`: the serial of the JackRealtime that sent it.
        virtual void notice(Notice what, quint64 from) = 0;

    protected:
        ~Sink() = default;
    };

    // At most two messages are on their way at a time, each at most the
    // output's longest message.
    static constexpr size_t kOutRingBytes = size_t(4) << 20;
    // What may arrive while the GUI thread is busy elsewhere (a message box,
    // a save): at 31250 bit/s a module fills this in over five minutes.
    static constexpr size_t kInRingBytes = size_t(1) << 20;
    static constexpr size_t kHeader = sizeof(uint32_t);
    // An incoming record carries the reception it was read for
    // (inReception) before its bytes.
    static constexpr size_t kReception = sizeof(quint32);
    // An outgoing record carries its pause, in microseconds, before its bytes.
    static constexpr size_t kPause = sizeof(jack_time_t);
    // JACK's longest full port name, with room to spare.
    static constexpr size_t kNameBytes = 512;

    // ready() is false when the ring buffers or the descriptor that wakes
    // the GUI thread could not be made: no notice would ever come.
    JackRealtime(jack_client_t* client, size_t maxMessageBytes);
    ~JackRealtime();
    JackRealtime(const JackRealtime&) = delete;
    JackRealtime& operator=(const JackRealtime&) = delete;
    bool ready() const { return m_outRing && m_inRing && m_wake >= 0; }

    // Installs the callbacks on the client (before it is activated); false
    // when JACK refuses one.
    bool install();
    // On the GUI thread: where notices go from now on (a notifier, child of
    // `target`, wakes it); nullptr hands over none. Attach nullptr before
    // letting go of this object: the notifier is the GUI thread's.
    void attach(QObject* target, Sink* sink);

    jack_client_t* const client;

    // --- set by the GUI thread, read here ---------------------------------
    // The output and the full name of the destination it was opened on. The
    // name is written before the port is published.
    std::atomic<jack_port_t*> outPort{nullptr};
    char destName[kNameBytes] = {};
    std::atomic<jack_port_t*> destPort{nullptr};
    // Asks the callback to let go of the output: at its next cycle's start
    // it clears the buffer once more, drops the message in hand and what
    // waits in the ring, clears `outPort` and then this flag. Only the
    // callback reads and retires what was handed over; until it has let go,
    // the GUI thread leaves the port, the ring and `outPort` alone.
    std::atomic<bool> letGoOutput{false};
    // The input, the source's full name and port, the opening it belongs to.
    std::atomic<jack_port_t*> inPort{nullptr};
    char srcName[kNameBytes] = {};
    std::atomic<jack_port_t*> srcPort{nullptr};
    std::atomic<int> inOpening{0};
    // The reception the input is open for (0 while none is): set after the
    // port is published and cleared before it is taken back. Every record
    // the callback writes into the input ring carries the reception whose
    // cycle it read, so that bytes a held callback reads after their input
    // closed reach no later reception.
    std::atomic<quint32> inReception{0};
    // The reception closed last and the first frame of the last cycle it
    // owns (the one under way at its close), in one word (ended()): while no
    // reception is open, a cycle begun then or before is read for it,
    // however late the callback comes to it. Set before `inReception` is
    // cleared.
    std::atomic<quint64> inEnded{0};
    static quint64 ended(quint32 reception, jack_nframes_t lastFrame) { return quint64(reception) << 32 | lastFrame; }
    // The reception the cycle that began at `first` is read for (0: none):
    // the one open now, however long the callback was held before it
    // looked; with none open, the one closed last, up to its end.
    quint32 receptionOf(jack_nframes_t first) const;
    // For tests: holds the callback inside the read of the input while
    // `holdReadAt` is the number (from 1) of the event of this reception it
    // reads next and `holdRead` is true (a callback preempted on a loaded
    // machine as it reads a message).
    std::atomic<bool> holdRead{false};
    std::atomic<int> holdReadAt{0};
    // The input gathers from the cycles in which its port has the chosen
    // connection alone, once it was found so at the opening.
    std::atomic<bool> inAlone{false};
    // Holds each cycle at its start while true, before anything of it is
    // done (a stopped program's, or one preempted there, stands).
    std::atomic<bool> holdCycles{false};
    // For tests: holds the callback in the middle of a message's hand-over
    // while true (a callback preempted on a loaded machine), and makes the
    // cycle that writes the `lateAt`-th message (from 1) end late, with the
    // message lost (as a server that does not wait for late clients loses
    // it).
    std::atomic<bool> holdHandOver{false};
    std::atomic<int> lateAt{0};
    // Whether the server ran on during that late cycle (its clock moved):
    // where it did not (itself held up as long, on a loaded machine), no
    // server would have lost that message.
    std::atomic<bool> lateAtMovedOn{false};
    // The port losing connections, until JACK announces that it holds no
    // more than `retiredKeeps` (the chosen one, or none).
    std::atomic<jack_port_t*> retired{nullptr};
    std::atomic<int> retiredKeeps{0};
    // The source's connection counts once JACK announced it (or it was
    // there at the opening); from then on its removal is a lost source.
    std::atomic<bool> srcWatched{false};

    // --- set here, read by the GUI thread ---------------------------------
    std::atomic<unsigned> cycles{0};
    // Messages that left whole in a cycle with the chosen connection alone.
    std::atomic<quint64> left{0};
    // When the output was found unable to go on, on RunningClock::steadyMs.
    std::atomic<qint64> outFailedAtMs{0};
    // The message in hand was written whole in a cycle that may have been
    // lost and has not left since: it may have reached the destination.
    std::atomic<bool> writtenUnsettled{false};
    // The output cannot go on: its destination went, or its connection.
    std::atomic<bool> outFailed{false};
    std::atomic<bool> destGone{false};
    // The input had another connection in this opening: its bytes from
    // that cycle on are not gathered.
    std::atomic<bool> inIntruded{false};
    // Bytes that found no room in the input ring since the last drain, and
    // the reception they were read for, in one word (the reception high, the
    // bytes low): a held callback's loss for a reception that closed is not
    // told to the next. Only the callback adds (addLost); the GUI thread
    // takes it whole (lostFor).
    std::atomic<quint64> inLost{0};
    // `word` with `bytes` more lost for `reception`: a count of an earlier
    // reception not yet taken gives way, one of a later one stays, and the
    // loss of an earlier reception is dropped (its end was told).
    static quint64 addLost(quint64 word, quint32 reception, quint64 bytes);
    // The bytes of `word` lost for `reception`.
    static quint64 lostFor(quint64 word, quint32 reception);
    std::atomic<bool> serverGone{false};
    // Messages written again because the cycle they were written in ended
    // late; the cycles that did, those that started behind, and the xruns
    // JACK reported.
    std::atomic<quint64> writtenAgain{0};
    std::atomic<quint64> cyclesLate{0};
    std::atomic<quint64> cyclesMissed{0};
    std::atomic<quint64> xruns{0};
    // Cycles whose input the callback may not have read while the input
    // gathered: those the server ran without this client (a cycle that
    // started behind counts each one it skipped) and those that ended late.
    // The GUI thread reads the count at an input's opening and closing.
    std::atomic<quint64> inCyclesMissed{0};
    // Where the input's reading stands, for the cycles missed at its close:
    // the first frame of the first cycle neither read nor counted as missed
    // (low half) and the last period read (high half), in one word. The GUI
    // thread sets it as the input starts to gather; each cycle read moves it.
    std::atomic<quint64> inReadThrough{0};
    static quint64 readThrough(jack_nframes_t frame, jack_nframes_t period) { return quint64(period) << 32 | frame; }
    // Cycles in which the next message waited for its frame: the server
    // runs, and the message is not late, however far the server's clock
    // falls behind the wall's (cycles run late one after the other).
    std::atomic<quint64> waitedForFrame{0};
    // The reception whose cycle the callback is in and has not finished
    // reading (0 when none): an input closed while it holds its own is cut
    // short inside a cycle, whose events may be lost. The callback sets it
    // as a cycle begins, from `inReception`, and clears it once the input
    // of that cycle is read or found closed.
    std::atomic<quint32> inCycleOf{0};
    // The last reception whose input closed inside a cycle that began while
    // it was open, before the callback read that cycle.
    std::atomic<quint32> inCutOff{0};
    // The first frame after the last cycle the callback finished (by its
    // clock then): the cycle under way at an input's close is done with once
    // this is past it.
    std::atomic<jack_nframes_t> cycleEndsAt{0};
    // When the callback began the cycle it is in, on RunningClock::steadyMs
    // (0 between cycles): a callback held inside a cycle is the program's
    // own, not a server that does not answer.
    std::atomic<qint64> inCallbackSinceMs{0};
    // When the server's loss was noticed, on RunningClock::steadyMs.
    std::atomic<qint64> serverGoneAtMs{0};

    // The ring buffers: messages out (written by the GUI thread), bytes in
    // (read by it).
    jack_ringbuffer_t* outRing() const { return m_outRing.get(); }
    jack_ringbuffer_t* inRing() const { return m_inRing.get(); }
    // The length of the next whole record in `ring` (each is its length,
    // then its bytes), or -1 while there is none; the reader of either side
    // asks it.
    static long long nextRecord(jack_ringbuffer_t* ring);

private:
    struct RingDeleter {
        void operator()(jack_ringbuffer_t* r) const { jack_ringbuffer_free(r); }
    };
    using Ring = std::unique_ptr<jack_ringbuffer_t, RingDeleter>;

    Ring m_outRing;
    Ring m_inRing;
    // The size of a MIDI port's buffer.
    const size_t m_portBytes;

    // Wakes the GUI thread: JACK's threads write to it, a notifier the GUI
    // thread attached watches it (-1 where none could be made: not ready()).
    const int m_wake;
    QPointer<QSocketNotifier> m_notifier;
    Sink* m_sink = nullptr;   // the GUI thread's alone
    static constexpr int kNotices = 6;
    // A notice of each kind is due (there is news of its kind), and one
    // woke the GUI thread: no second wakes it until the GUI thread takes it
    // and reads the news, which it reads whole. Handed: given to the sink,
    // not yet taken (the GUI thread's alone).
    std::atomic<bool> m_due[kNotices] = {};
    std::atomic<bool> m_posted[kNotices] = {};
    bool m_handed[kNotices] = {};

    // The process callback's message in hand, its pause, and how much of
    // it went out.
    std::vector<char> m_pending;
    jack_time_t m_pendingPause = 0;
    size_t m_pendingSent = 0;
    bool m_writing = false;
    // The message written whole in the previous cycle leaves in this one,
    // unless that cycle may have been dropped: it goes again.
    bool m_writtenWhole = false;
    bool m_writeAgain = false;
    unsigned m_wholeWritten = 0;
    // Late or missed cycles: the first frame of the cycle before, and
    // whether the server started another before it ended.
    bool m_haveCycle = false;
    jack_nframes_t m_lastFirst = 0;
    jack_nframes_t m_lastFrames = 0;
    bool m_endedLate = false;
    // The frame the previous message's first byte was placed at.
    bool m_havePrevious = false;
    jack_nframes_t m_previousFrame = 0;

    // Marks `what` due and wakes the GUI thread, once until it is taken.
    void post(Notice what);
    void wake();
    // On the GUI thread: hands each notice due to the sink.
    void deliver();
    void sourceLost();
    // Drops the message in hand and what waits in the ring.
    void dropOutput();
    // `behind`: this cycle started late (cycles were missed); `dropped`:
    // the cycle before may have been lost.
    void writeOutput(jack_nframes_t frames, bool behind, bool dropped);
    // writeOutput's steps: count the message the last cycle wrote as left
    // (or to be written again), check the destination, start the next
    // message at its frame, write what the buffer takes, end the cycle's
    // writing.
    void settleLastWritten(bool dropped);
    bool destinationTakesMore(jack_port_t* out, bool& alone);
    bool startMessage(jack_ringbuffer_t* ring, long long size, jack_nframes_t frames, bool alone,
                      jack_nframes_t& offset);
    void writePending(void* buffer, jack_nframes_t offset);
    void endCycleWrite(void* buffer, jack_nframes_t frames);
    // Whether the input of reception `reception` was read in this cycle.
    bool readInput(jack_nframes_t frames, quint32 reception);
    void countLost(quint32 reception, quint64 bytes);   // to `inLost`
    // Events of the present reception read so far (for holdReadAt).
    int m_eventsRead = 0;
    quint32 m_eventsOf = 0;
    // How many cycles the server ran between two of this client's that
    // began `gap` frames apart, the first `period` long (at least one: a
    // clock that went back or a period that changed counts one).
    static quint64 cyclesSkipped(jack_nframes_t gap, jack_nframes_t period);
    // The cycle before ended late while the input gathered: counted then.
    bool m_inEndedLate = false;

    static int process(jack_nframes_t frames, void* self);
    static void shutdown(void* self);
    static int xrun(void* self);
    // The object behind a notice, or null before install() finished.
    static JackRealtime* noticed(void* self);
    std::atomic<bool> m_installed{false};
    static void portRegistration(jack_port_id_t id, int registered, void* self);
    static void portConnect(jack_port_id_t a, jack_port_id_t b, int connected, void* self);

public:
    // The GUI thread takes a notice, before it reads the news: the next of
    // its kind may be posted.
    void taken(Notice what)
    {
        m_due[int(what)] = false;
        m_posted[int(what)] = false;
        m_handed[int(what)] = false;
        // News posted between the two stores found a wake-up outstanding and
        // woke nobody: wake for it now, or it waits for news of its kind.
        if (m_due[int(what)].load() && !m_posted[int(what)].exchange(true))
            wake();
    }
    // Tells the notices of this client apart from those of a client closed
    // before.
    const quint64 serial;
    // The opening of the input a lost source or another connection was
    // noticed in.
    std::atomic<int> lostOpening{-1};
    std::atomic<int> intrudedOpening{-1};
};
