// Run by JACK's threads alone: process() on JACK's real-time thread once a
// cycle, the other callbacks on its notification thread. Nothing here may
// wait: no lock is waited for on the real-time thread (the sink's is only
// tried), nothing is allocated there but the notice Qt's queue takes, no
// port is listed (jack_port_get_connections takes the server's lock), no
// request goes to the server, and nothing is freed. The GUI thread's data
// are never touched; notices reach it through its event queue.
#include "midi/JackRealtime.h"
#include "midi/core/RunningClock.h"
#include "midi/JackEventRoom.h"

#include <jack/midiport.h>

#include <QObject>
#include <QSocketNotifier>

#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

namespace {
std::atomic<quint64> g_serial{0};
}

long long JackRealtime::nextRecord(jack_ringbuffer_t* ring)
{
    const size_t avail = jack_ringbuffer_read_space(ring);
    if (avail < kHeader)
        return -1;
    uint32_t size = 0;
    jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&size), kHeader);
    return avail >= kHeader + size ? static_cast<long long>(size) : -1;
}

JackRealtime::JackRealtime(jack_client_t* c, size_t maxMessageBytes)
    : client(c), m_outRing(jack_ringbuffer_create(kOutRingBytes)), m_inRing(jack_ringbuffer_create(kInRingBytes)),
      m_portBytes(jack_port_type_get_buffer_size(c, JACK_DEFAULT_MIDI_TYPE)),
      m_wake(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)), serial(++g_serial)
{
    // The process callback takes a whole message at a time without
    // allocating.
    m_pending.reserve(maxMessageBytes);
}

JackRealtime::~JackRealtime()
{
    if (m_wake >= 0)
        ::close(m_wake);
}

bool JackRealtime::install()
{
    if (jack_set_process_callback(client, &JackRealtime::process, this) != 0
        || jack_set_port_registration_callback(client, &JackRealtime::portRegistration, this) != 0
        || jack_set_port_connect_callback(client, &JackRealtime::portConnect, this) != 0
        || jack_set_xrun_callback(client, &JackRealtime::xrun, this) != 0)
        return false;
    jack_on_shutdown(client, &JackRealtime::shutdown, this);
    m_installed.store(true, std::memory_order_release);
    return true;
}

JackRealtime* JackRealtime::noticed(void* self)
{
    // JACK's notification thread began before this object: what orders its
    // making before the notices is libjack's, out of ThreadSanitizer's sight
    // (and the C++ model's). Reading the flag install() set, after
    // everything was made and before the client was activated, orders it.
    auto* s = static_cast<JackRealtime*>(self);
    return s->m_installed.load(std::memory_order_acquire) ? s : nullptr;
}

void JackRealtime::attach(QObject* target, Sink* sink)
{
    // The GUI thread alone makes, uses and deletes the notifier; JACK's
    // threads only write to the descriptor it watches. A notice handed over
    // may be what detaches: the notifier goes once its signal is over.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->disconnect();
        m_notifier->deleteLater();
        m_notifier.clear();
    }
    m_sink = sink;
    for (bool& h : m_handed)
        h = false;
    for (std::atomic<bool>& p : m_posted)
        p = false;
    if (!target)
        return;
    m_notifier = new QSocketNotifier(m_wake, QSocketNotifier::Read, target);
    QObject::connect(m_notifier.data(), &QSocketNotifier::activated, m_notifier.data(), [this] { deliver(); });
    // What came due before, from the event loop like any other notice.
    for (int k = 0; k < kNotices; ++k) {
        if (m_due[k].load() && !m_posted[k].exchange(true))
            wake();
    }
}

void JackRealtime::deliver()
{
    quint64 woken = 0;
    while (::read(m_wake, &woken, sizeof woken) > 0) {
    }
    // What is due first: a notice may close the client, and this object
    // with it; those after it carry a serial the sink no longer heeds.
    Sink* sink = m_sink;
    const quint64 from = serial;
    Notice due[kNotices];
    int count = 0;
    for (int k = 0; k < kNotices && sink; ++k) {
        if (!m_due[k].load() || m_handed[k])
            continue;
        m_handed[k] = true;
        due[count++] = Notice(k);
    }
    for (int i = 0; i < count; ++i)
        sink->notice(due[i], from);
}

void JackRealtime::dropOutput()
{
    // The ring's one reader: the GUI thread writes nothing more into it
    // until the output is let go of.
    jack_ringbuffer_read_advance(m_outRing.get(), jack_ringbuffer_read_space(m_outRing.get()));
    m_pending.clear();
    m_pendingSent = 0;
    m_writing = false;
    m_writtenWhole = false;
    m_writeAgain = false;
    writtenUnsettled = false;
    m_havePrevious = false;
    m_wholeWritten = 0;
}

void JackRealtime::post(Notice what)
{
    // No lock and no allocation: the process callback may post. One write
    // wakes the GUI thread until it takes the notice.
    m_due[int(what)] = true;
    if (!m_posted[int(what)].exchange(true))
        wake();
}

void JackRealtime::wake()
{
    // A full counter (never, at one write per notice taken) loses nothing:
    // the GUI thread is woken already.
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wake, &one, sizeof one);
}

int JackRealtime::process(jack_nframes_t frames, void* self)
{
    auto* s = static_cast<JackRealtime*>(self);
    s->inCallbackSinceMs.store(RunningClock::steadyMs());
    while (s->holdCycles.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // A cycle that starts more than one period after the one before follows
    // cycles this client missed: it runs behind, and starts no message. A
    // cycle during which the server started the next one ended late, and
    // the server moved on without its data (a server that waits for its
    // clients, --sync, starts no cycle before they are done): the message
    // written in it may be lost. xruns JACK reports are counted; one alone
    // says nothing of this client's cycles.
    // The last look at the clock comes before the callback returns, and
    // the callback can be held after it (preempted inside that very read,
    // or on its way out): the server then runs cycles without this client,
    // and the next cycle this client runs starts behind. So a cycle that
    // starts behind says the one before may have been lost as well, wherever
    // in it the delay fell.
    const jack_nframes_t first = jack_last_frame_time(s->client);
    // The clock is read before the reception is chosen (receptionOf): read
    // late (the callback held before it), it is past the cycle under way
    // at a close, which is then read for none, and the close says so.
    const quint32 reception = s->receptionOf(first);
    s->inCycleOf.store(reception);
    const bool missed = s->m_haveCycle && first - s->m_lastFirst != s->m_lastFrames;
    const quint64 skipped = missed ? cyclesSkipped(first - s->m_lastFirst, s->m_lastFrames) : 0;
    s->m_haveCycle = true;
    s->m_lastFirst = first;
    s->m_lastFrames = frames;
    if (missed)
        s->cyclesMissed.fetch_add(1);
    s->writeOutput(frames, missed, s->m_endedLate || missed);
    // The input of the cycles the server ran without this client was never
    // read: their events are gone. A late end was counted as it ended; the
    // cycles skipped after it are the same delay.
    const bool read = s->readInput(frames, reception);
    if (read && skipped > 0)
        s->inCyclesMissed.fetch_add(skipped - (s->m_inEndedLate ? 1 : 0));
    s->cycles.fetch_add(1);
    s->m_endedLate = jack_last_frame_time(s->client) != first;
    s->m_inEndedLate = read && s->m_endedLate;
    if (s->m_endedLate)
        s->cyclesLate.fetch_add(1);
    if (s->m_inEndedLate)
        s->inCyclesMissed.fetch_add(1);
    // A cycle that ended late counted the one the server ran meanwhile.
    if (read)
        s->inReadThrough.store(readThrough(first + frames * (s->m_inEndedLate ? 2 : 1), frames));
    s->cycleEndsAt.store(first + frames);
    s->inCallbackSinceMs.store(0);
    return 0;
}

quint64 JackRealtime::cyclesSkipped(jack_nframes_t gap, jack_nframes_t period)
{
    // A gap past half the clock's range is the clock going back.
    if (period == 0 || gap <= period || gap > (jack_nframes_t(1) << 31))
        return 1;
    return gap / period - 1 + (gap % period ? 1 : 0);
}

int JackRealtime::xrun(void* self)
{
    // On JACK's notification thread.
    if (JackRealtime* s = noticed(self))
        s->xruns.fetch_add(1);
    return 0;
}

void JackRealtime::writeOutput(jack_nframes_t frames, bool behind, bool dropped)
{
    jack_port_t* out = outPort.load();
    if (!out)
        return;
    void* buffer = jack_port_get_buffer(out, frames);
    // Cleared in every cycle: a buffer left as it was would be read again.
    jack_midi_clear_buffer(buffer);
    settleLastWritten(dropped);
    if (dropped && m_writing && m_pendingSent > 0) {
        // A part of a long message went in a cycle that may have been
        // lost: the message goes again from its first byte (the receiver
        // drops the part it holds when the next F0 comes).
        m_pendingSent = 0;
        writtenAgain.fetch_add(1);
    }
    if (letGoOutput.load()) {
        dropOutput();
        outPort.store(nullptr);
        letGoOutput.store(false);
        return;
    }
    if (outFailed.load())
        return;
    jack_ringbuffer_t* ring = m_outRing.get();
    const bool starting = !m_writing;
    const long long size = starting && !m_writeAgain ? nextRecord(ring) : 0;
    if (size < 0)
        return;   // nothing on its way: nothing to check
    bool alone = false;
    if (!destinationTakesMore(out, alone))
        return;
    // A cycle that runs behind may be lost as well: the rest waits for one
    // on time.
    if (behind)
        return;
    jack_nframes_t offset = 0;
    if (starting) {
        if (!startMessage(ring, size, frames, alone, offset))
            return;
    } else if (!alone) {
        // The rest of a message waits for a cycle with the chosen
        // connection alone.
        return;
    }
    writePending(buffer, offset);
    endCycleWrite(buffer, frames);
}

void JackRealtime::settleLastWritten(bool dropped)
{
    if (!m_writtenWhole)
        return;
    m_writtenWhole = false;
    if (dropped) {
        // The cycle it was written in may never have reached the
        // destination: it goes again, after its pause, counted from
        // where it began the first time. A kit message written twice
        // writes the same bytes.
        m_writeAgain = true;
        writtenAgain.fetch_add(1);
        writtenUnsettled = true;
    } else {
        writtenUnsettled = false;
        // Written in a cycle with the chosen connection alone, and every
        // client has finished that cycle: the destination has it.
        left.fetch_add(1);
        post(Notice::Output);
    }
}

bool JackRealtime::destinationTakesMore(jack_port_t* out, bool& alone)
{
    // A destination gone, or no longer connected, takes nothing more: the
    // send ends at once, whatever else is connected, and the GUI thread
    // hears so. (A message cut between its parts has not left.)
    if (destGone.load() || jack_port_connected_to(out, destName) == 0) {
        outFailedAtMs = RunningClock::steadyMs();
        outFailed = true;
        post(Notice::Output);
        return false;
    }
    alone = jack_port_connected(out) == 1;
    if (!alone)
        post(Notice::OutputIntruded);   // the GUI thread removes it
    return true;
}

bool JackRealtime::startMessage(jack_ringbuffer_t* ring, long long size, jack_nframes_t frames, bool alone,
                                jack_nframes_t& offset)
{
    // A message written again waits, after its first copy, the pause
    // the message after it waits (the one its length asks for), when
    // that one is here already, else its own.
    jack_time_t pause = m_pendingPause;
    if (!m_writeAgain || nextRecord(ring) >= 0) {
        char head[kHeader + kPause];
        jack_ringbuffer_peek(ring, head, sizeof head);
        std::memcpy(&pause, head + kHeader, kPause);
        if (m_writeAgain)
            pause = std::max(pause, m_pendingPause);
    }
    const jack_nframes_t first = jack_last_frame_time(client);
    if (m_havePrevious) {
        // The message goes at the frame its pause ends, counted from the
        // frame the previous one began at; one whose frame passed (it
        // was handed over late, or a cycle withheld it) goes first thing.
        const quint64 pauseFrames = (quint64(pause) * jack_get_sample_rate(client) + 999999) / 1000000;
        qint64 due = qint64(int32_t(m_previousFrame + jack_nframes_t(pauseFrames) - first));
        if (due > qint64(pauseFrames)) {
            // The clock went back (a graph that got another driver): the
            // frame the previous message began at is ahead of it, and no
            // wait for the clock to reach it again has a bound. The pause
            // counts afresh from this cycle, the module getting all of it.
            m_previousFrame = first;
            due = qint64(pauseFrames);
        }
        if (due >= qint64(frames)) {
            waitedForFrame.fetch_add(1);
            return false;
        }
        offset = jack_nframes_t(std::max<qint64>(due, 0));
    }
    if (!alone)
        return false;
    if (!m_writeAgain) {
        jack_ringbuffer_read_advance(ring, kHeader + kPause);
        m_pending.resize(static_cast<size_t>(size) - kPause);   // within the reserved room
        jack_ringbuffer_read(ring, m_pending.data(), m_pending.size());
        m_pendingPause = pause;
    }
    m_writeAgain = false;
    m_pendingSent = 0;
    m_writing = true;
    m_havePrevious = true;
    m_previousFrame = first + offset;
    return true;
}

void JackRealtime::writePending(void* buffer, jack_nframes_t offset)
{
    // A message larger than what a cycle's buffer takes goes on in the next
    // events and cycles, with nothing between its parts; a receiver joins
    // the bytes.
    // Within what every server takes of a cycle (see JackEventRoom).
    JackEventRoom room(m_portBytes);
    while (m_pendingSent < m_pending.size()) {
        const size_t chunk = std::min(room.next(buffer), m_pending.size() - m_pendingSent);
        jack_midi_data_t* at = chunk ? jack_midi_event_reserve(buffer, offset, chunk) : nullptr;
        if (!at)
            break;
        room.wrote(chunk);
        std::memcpy(at, m_pending.data() + m_pendingSent, chunk);
        m_pendingSent += chunk;
        while (holdHandOver.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void JackRealtime::endCycleWrite(void* buffer, jack_nframes_t frames)
{
    // The send ended while this cycle wrote (the callback ran so late that
    // the GUI thread gave up on it): nothing of the message goes out.
    if (outFailed.load() || letGoOutput.load()) {
        jack_midi_clear_buffer(buffer);
        m_writing = false;
        return;
    }
    if (m_pendingSent < m_pending.size())
        return;
    m_writing = false;
    m_writtenWhole = true;
    if (int(++m_wholeWritten) == lateAt.load()) {
        // The test's late cycle: lost, and ended ten periods late.
        jack_midi_clear_buffer(buffer);
        const jack_nframes_t rate = jack_get_sample_rate(client);
        std::this_thread::sleep_for(std::chrono::microseconds(quint64(frames) * 10000000 / (rate ? rate : 48000)));
        lateAtMovedOn = jack_last_frame_time(client) != m_lastFirst;
    }
}

void JackRealtime::shutdown(void* self)
{
    // On a thread of JACK's, once per client.
    auto* s = static_cast<JackRealtime*>(self);
    if (s->serverGone.exchange(true))
        return;
    s->serverGoneAtMs = RunningClock::steadyMs();
    s->post(Notice::ServerGone);
}

void JackRealtime::portRegistration(jack_port_id_t id, int registered, void* self)
{
    JackRealtime* s = noticed(self);
    if (!s || registered)
        return;
    jack_port_t* port = jack_port_by_id(s->client, id);
    jack_port_t* dest = s->destPort.load();
    if (dest && port == dest)
        s->destGone = true;
    jack_port_t* src = s->srcPort.load();
    if (src && port == src)
        s->sourceLost();
}

void JackRealtime::portConnect(jack_port_id_t a, jack_port_id_t b, int connected, void* self)
{
    JackRealtime* s = noticed(self);
    if (!s)
        return;
    jack_port_t* pa = jack_port_by_id(s->client, a);
    jack_port_t* pb = jack_port_by_id(s->client, b);
    jack_port_t* retired = s->retired.load();
    if (!connected && retired && (pa == retired || pb == retired)
        && jack_port_connected(retired) <= s->retiredKeeps.load())
        s->retired = nullptr;
    jack_port_t* src = s->srcPort.load();
    jack_port_t* in = s->inPort.load();
    if (!src || !in)
        return;
    if (!((pa == src && pb == in) || (pa == in && pb == src)))
        return;
    if (connected)
        s->srcWatched = true;
    else
        s->sourceLost();
}
