#include "midi/JackMidiService.h"

#include <jack/midiport.h>

#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <thread>
#include <utility>

namespace {
// At most two messages are on their way at a time, each at most
// maxMessageBytes() long.
constexpr size_t kOutRingBytes = size_t(4) << 20;
// What may arrive while the GUI thread is busy elsewhere (a message box, a
// save): at 31250 bit/s a module fills this in over five minutes.
constexpr size_t kInRingBytes = size_t(1) << 20;
constexpr size_t kHeader = sizeof(uint32_t);
// An outgoing record carries its pause, in microseconds, before its bytes.
constexpr size_t kPause = sizeof(jack_time_t);
// How long a port waits for the process callback to let go of it; a server
// that runs no cycles in this time is not going to.
constexpr int kCycleWaitMs = 250;
// How long a client whose server went is left to its threads before it is
// closed.
constexpr qint64 kServerGoneGraceMs = 100;
// How long a new connection may take to show to the client: a server on a
// loaded machine can run late by far more than a cycle.
constexpr int kConnectWaitMs = 2000;
// How long a lost destination's notice may take to come.
constexpr int kNoticeWaitMs = 50;

void quiet(const char*) {}

QString statusText(jack_status_t status)
{
    if (status & JackServerFailed)
        return QStringLiteral("no JACK server is running");
    if (status & JackVersionError)
        return QStringLiteral("the JACK server speaks another protocol version");
    if (status & JackShmFailure)
        return QStringLiteral("no access to JACK's shared memory");
    return QStringLiteral("the JACK server refused the client (status 0x%1)").arg(unsigned(status), 0, 16);
}

// Writes one record (length, then bytes) when it fits whole.
bool writeRecord(jack_ringbuffer_t* ring, const char* bytes, uint32_t size)
{
    if (jack_ringbuffer_write_space(ring) < kHeader + size)
        return false;
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&size), kHeader);
    jack_ringbuffer_write(ring, bytes, size);
    return true;
}

// The length of the next whole record, or -1 while there is none.
long long nextRecord(jack_ringbuffer_t* ring)
{
    const size_t avail = jack_ringbuffer_read_space(ring);
    if (avail < kHeader)
        return -1;
    uint32_t size = 0;
    jack_ringbuffer_peek(ring, reinterpret_cast<char*>(&size), kHeader);
    return avail >= kHeader + size ? static_cast<long long>(size) : -1;
}
}

JackMidiService::JackMidiService(QObject* parent) : MidiService(parent)
{
    // libjack prints every failed connection attempt; the failure is
    // reported through errorText instead.
    jack_set_error_function(&quiet);
    jack_set_info_function(&quiet);
    // libjack's threads format error texts (strerror) when their server
    // goes, and a client's close cancels them at any instruction. One
    // cancelled while it loaded the C library's message catalog for the
    // first time left the catalog's lock held for ever, and the next error
    // text, in a jack_client_open on the GUI thread, waited on it for good
    // (seen once in 14 stress runs). Loaded here, before any client runs,
    // the catalog is not loaded again.
    (void)std::strerror(ENOENT);
    m_stallTimer = new QTimer(this);
    m_stallTimer->setInterval(kStallTickMs);
    connect(m_stallTimer, &QTimer::timeout, this, &JackMidiService::stallTick);
    m_monotonic.start();
}

JackMidiService::~JackMidiService()
{
    closeClient();
}

int JackMidiService::fail(int code, const QString& text)
{
    m_error = text;
    return code;
}

int JackMidiService::ensureClient()
{
    if (m_client && !m_serverGone.load())
        return NoError;
    closeClient();
    jack_status_t status = jack_status_t(0);
    jack_client_t* client = nullptr;
    // A server that is there now and then refuses a client for a moment
    // (seen right after another client came or went); one that is not there
    // is not waited for.
    // On a loaded machine the refusal can last some tenths of a second.
    for (int attempt = 0; attempt < 10 && !client; ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        client = jack_client_open(clientName().toUtf8().constData(), JackNoStartServer, &status);
        if (status & JackServerFailed)
            break;
    }
    if (!client)
        return fail(NoClient, statusText(status));
    // Everything is made before the client is kept, and given back when any
    // step fails.
    Ring out(jack_ringbuffer_create(kOutRingBytes));
    Ring in(jack_ringbuffer_create(kInRingBytes));
    m_client = client;
    if (!out || !in || jack_set_process_callback(client, &JackMidiService::process, this) != 0
        || jack_set_port_registration_callback(client, &JackMidiService::portRegistration, this) != 0
        || jack_set_port_connect_callback(client, &JackMidiService::portConnect, this) != 0) {
        m_client = nullptr;
        jack_client_close(client);
        return fail(NoClient, QStringLiteral("the JACK client could not be set up"));
    }
    ++m_clientSerial;
    jack_on_shutdown(client, &JackMidiService::shutdown, this);
    m_havePrevious = false;
    m_outRing = std::move(out);
    m_inRing = std::move(in);
    // The process callback takes a whole message at a time without
    // allocating.
    m_pending.reserve(size_t(maxMessageBytes()));
    m_pending.clear();
    m_pendingSent = 0;
    m_writing = false;
    m_writtenWhole = false;
    if (jack_activate(client) != 0) {
        closeClient();
        return fail(NoClient, QStringLiteral("the JACK client could not be activated"));
    }
    m_error.clear();
    return NoError;
}

void JackMidiService::closeClient()
{
    if (!m_client)
        return;
    if (!m_serverGone.load()) {
        jack_deactivate(m_client);
    } else {
        // The notice of the loss came from one of libjack's threads; the
        // other may still be on its way out through its error path, which
        // the close would cancel midway.
        const qint64 since = m_monotonic.elapsed() - m_serverGoneAt.load();
        if (since < kServerGoneGraceMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(kServerGoneGraceMs - since));
    }
    jack_client_close(m_client);
    m_client = nullptr;
    m_outPort = nullptr;
    m_inPort = nullptr;
    m_destPort = nullptr;
    m_srcPort = nullptr;
    m_srcWatched = false;
    m_retired = nullptr;
    m_firstMessage = false;
    m_inAlone = false;
    m_spareOut = nullptr;
    m_spareIn = nullptr;
    m_staleOut = nullptr;
    m_unanswered.clear();
    m_destGone = false;
    m_outFailed = false;
    m_serverGone = false;
    m_outRing.reset();
    m_inRing.reset();
    m_pending.clear();
    m_pendingSent = 0;
    m_writing = false;
    m_writtenWhole = false;
    m_handedOver = m_left.load();
    m_pausesOnTheWay.clear();
    m_stallTimer->stop();
    m_outName.clear();
}

QStringList JackMidiService::portNames(unsigned long flags)
{
    QStringList names;
    if (ensureClient() != NoError)
        return names;
    const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_MIDI_TYPE, flags);
    if (!ports)
        return names;
    for (const char** p = ports; *p; ++p) {
        // Our own ports are neither destinations nor sources.
        const jack_port_t* port = jack_port_by_name(m_client, *p);
        if (port && jack_port_is_mine(m_client, port))
            continue;
        names << QString::fromUtf8(*p);
    }
    jack_free(ports);
    return names;
}

QStringList JackMidiService::destinations()
{
    return portNames(JackPortIsInput);
}

QStringList JackMidiService::sources()
{
    return portNames(JackPortIsOutput);
}

jack_port_t* JackMidiService::registerPort(const QString& name, unsigned long flags)
{
    // A port let go of earlier is taken again: see keepSpare.
    std::atomic<jack_port_t*>& spare = (flags & JackPortIsOutput) ? m_spareOut : m_spareIn;
    if (jack_port_t* port = spare.exchange(nullptr))
        return port;
    return jack_port_register(m_client, name.toUtf8().constData(), JACK_DEFAULT_MIDI_TYPE, flags, 0);
}

template <typename Done> bool JackMidiService::waitFor(Done done, qint64 ms)
{
    // A program stopped while it waits does not find the wait over when it
    // runs again: the server had no time to answer in its eyes.
    QElapsedTimer clock;
    clock.start();
    RunningClock ran(kMaxRunGapMs);
    ran.restart(0);
    while (!done()) {
        if (m_serverGone.load() || ran.read(clock.elapsed()) >= ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool JackMidiService::waitForCycles(unsigned n)
{
    // The cycle running now may have read the port before it was cleared;
    // the one after it cannot have.
    const unsigned start = m_cycles.load();
    return waitFor([&] { return m_cycles.load() - start >= n; }, kCycleWaitMs);
}

bool JackMidiService::serverAnswers()
{
    // A server on a loaded machine may run a cycle late by far more than a
    // period; one that runs none for this long is stopped or hung.
    const unsigned start = m_cycles.load();
    if (!waitFor([&] { return m_cycles.load() != start && !m_staleOut.load(); }, kConnectWaitMs))
        return false;
    const QList<jack_port_t*> ports = std::exchange(m_unanswered, {});
    for (jack_port_t* port : ports)
        keepSpare(port);
    return true;
}

bool JackMidiService::connectTo(jack_port_t* port, const QByteArray& other)
{
    const bool output = jack_port_flags(port) & JackPortIsOutput;
    const char* ours = jack_port_name(port);
    const int e = output ? jack_connect(m_client, ours, other.constData())
                         : jack_connect(m_client, other.constData(), ours);
    return e == 0 || e == EEXIST;
}

bool JackMidiService::waitUntilConnected(jack_port_t* port, const QByteArray& other)
{
    // Clients see a new connection from a later cycle on.
    return waitFor([&] { return jack_port_connected_to(port, other.constData()) != 0; }, kConnectWaitMs);
}

QStringList JackMidiService::otherConnections(jack_port_t* port, const QByteArray& keep)
{
    QStringList others;
    const char** names = jack_port_get_all_connections(m_client, port);
    for (const char** n = names; n && *n; ++n)
        if (keep != *n)
            others << QString::fromUtf8(*n);
    if (names)
        jack_free(names);
    return others;
}

bool JackMidiService::connectedAlone(jack_port_t* port, const QByteArray& keep)
{
    // A port kept between transfers can be connected by anyone meanwhile
    // (a patchbay connects new ports as they come): what the user chose is
    // the one connection. A connection made again at once is tried again,
    // a few times, before the transfer gives up on it.
    const bool output = jack_port_flags(port) & JackPortIsOutput;
    const char* ours = jack_port_name(port);
    for (int round = 0; round < 3; ++round) {
        const QStringList others = otherConnections(port, keep);
        if (others.isEmpty())
            return true;
        // As at a transfer's end: once JACK announces the removal, the graph
        // every client's cycles read holds it, and no notice about it is
        // still to come.
        m_retiredKeeps = !keep.isEmpty() && jack_port_connected_to(port, keep.constData()) ? 1 : 0;
        m_retired = port;
        for (const QString& other : others) {
            const QByteArray name = other.toUtf8();
            if (output)
                jack_disconnect(m_client, ours, name.constData());
            else
                jack_disconnect(m_client, name.constData(), ours);
        }
        waitFor([&] { return m_retired.load() == nullptr; }, kCycleWaitMs);
        m_retired = nullptr;
    }
    const QStringList others = otherConnections(port, keep);
    if (others.isEmpty())
        return true;
    m_error = QStringLiteral("The connection of %1 to %2 could not be removed")
                  .arg(QString::fromUtf8(ours), others.join(QStringLiteral(", ")));
    return false;
}

int JackMidiService::openOutput(const QString& name, int occurrence)
{
    if (const int e = ensureClient())
        return e;
    const int closed = closeOutput();
    // Departures of the output just closed are told before anything of the
    // new one.
    reportOutput();
    if (closed != NoError)
        return closed;
    if (!serverAnswers())
        return fail(NoClient, QStringLiteral("The JACK server does not answer"));
    if (indexOf(destinations(), name, occurrence) < 0)
        return fail(NoSuchPort, QStringLiteral("No MIDI destination named ") + name);
    const QByteArray full = name.toUtf8();
    jack_port_t* dest = jack_port_by_name(m_client, full.constData());
    jack_port_t* out = registerPort(outputPortName(), JackPortIsOutput);
    if (!dest || !out) {
        if (out)
            keepSpare(out);
        return fail(OpenFailed, QStringLiteral("Cannot open ") + name);
    }
    m_destPort = dest;
    m_destGone = false;
    m_outFailed = false;
    m_failureReported = false;
    // Until the connection shows, the check before each message would take
    // it for a lost one: a connection that never shows fails here rather
    // than at the first message.
    if (!connectTo(out, full) || !waitUntilConnected(out, full)) {
        m_destPort = nullptr;
        keepSpare(out);
        return fail(OpenFailed, QStringLiteral("Cannot connect to ") + name);
    }
    if (!connectedAlone(out, full)) {
        m_destPort = nullptr;
        keepSpare(out);
        return OpenFailed;
    }
    m_firstMessage = true;
    m_outName = name;
    m_outNameBytes = full;
    m_havePrevious = false;
    m_outPort.store(out);
    return NoError;
}

int JackMidiService::send(const QByteArray& message, qint64 pauseMs)
{
    jack_port_t* out = m_outPort.load();
    if (!m_client || !out)
        return fail(NotOpen, QStringLiteral("No MIDI output is open"));
    if (m_serverGone.load())
        return fail(SendFailed, QStringLiteral("The JACK server has stopped"));
    // Still connected to the very port it was opened on: a port that went
    // away and came back under its name, or a connection removed, takes
    // nothing more from this output.
    if (m_outFailed.load() || m_destGone.load() || !jack_port_connected_to(out, m_outNameBytes.constData()))
        return fail(NoSuchPort, lostDestinationText());
    if (message.isEmpty())
        return NoError;
    if (message.size() > maxMessageBytes())
        return fail(SendFailed, QStringLiteral("A message of %1 bytes is longer than the %2 bytes the output carries")
                                    .arg(message.size())
                                    .arg(maxMessageBytes()));
    jack_ringbuffer_t* ring = m_outRing.get();
    const uint32_t size = static_cast<uint32_t>(kPause + size_t(message.size()));
    if (jack_ringbuffer_write_space(ring) < kHeader + size)
        return fail(SendFailed, QStringLiteral("The MIDI output cannot take more data"));
    // The first message leaves through the chosen connection alone, however
    // the output was connected since it opened; a connection made later in
    // the transfer is the business of whoever made it.
    if (m_firstMessage) {
        if (jack_port_connected(out) > 1 && !connectedAlone(out, m_outNameBytes))
            return SendFailed;
        m_firstMessage = false;
    }
    const jack_time_t pauseUsecs = jack_time_t(std::max<qint64>(pauseMs, 0)) * 1000;
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&size), kHeader);
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&pauseUsecs), kPause);
    jack_ringbuffer_write(ring, message.constData(), size_t(message.size()));
    ++m_handedOver;
    m_pausesOnTheWay.append(std::max<qint64>(pauseMs, 0));
    if (m_pausesOnTheWay.size() == 1)
        restartStallClock();
    return NoError;
}

void JackMidiService::restartStallClock()
{
    if (m_pausesOnTheWay.isEmpty()) {
        m_stallTimer->stop();
        return;
    }
    m_silence.restart(m_monotonic.elapsed());
    if (!m_stallTimer->isActive())
        m_stallTimer->start();
}

void JackMidiService::stallTick()
{
    // A departure may be waiting in the event queue behind this tick.
    reportOutput();
    if (onTheWay() == 0 || m_outFailed.load() || m_pausesOnTheWay.isEmpty()) {
        m_stallTimer->stop();
        return;
    }
    // A tick that comes late after the program was stopped counts little:
    // the process callback, stopped with it, gets its cycles back only now.
    if (m_silence.read(m_monotonic.elapsed()) < m_pausesOnTheWay.first() + kStallMs)
        return;
    m_stallTimer->stop();
    m_outFailed = true;
    m_failureReported = true;
    m_error = QStringLiteral("The JACK server took no message for %1 s").arg(kStallMs / 1000);
    emit outputFailed();
}

void JackMidiService::reportOutput()
{
    m_outputPosted = false;
    const quint64 left = m_left.load();
    while (m_leftReported < left) {
        ++m_leftReported;
        if (!m_pausesOnTheWay.isEmpty())
            m_pausesOnTheWay.removeFirst();
        restartStallClock();
        emit messageLeft();
    }
    if (m_outFailed.load() && !m_failureReported && m_outPort.load()) {
        m_failureReported = true;
        m_error = lostDestinationText();
        emit outputFailed();
    }
}

QString JackMidiService::lostDestinationText()
{
    // The port of that name is not the one the output was opened on, or
    // there is none: it went away (and may have come back as another). One
    // that came back may look the same, JACK giving it the old one's id;
    // the notice of the old one's going follows a moment later.
    const auto gone = [&] {
        jack_port_t* now = jack_port_by_name(m_client, m_outNameBytes.constData());
        return m_destGone.load() || !now || now != m_destPort.load();
    };
    if (gone() || waitFor(gone, kNoticeWaitMs))
        return destinationGoneText(m_outName);
    return connectionRemovedText(m_outName);
}

int JackMidiService::closeOutput()
{
    if (!m_client || !m_outPort.load()) {
        m_outName.clear();
        return NoError;
    }
    // What was handed over goes out before the port goes, as long as it
    // can: each message's pause plus the stall bound.
    const qint64 bound = std::accumulate(m_pausesOnTheWay.begin(), m_pausesOnTheWay.end(), qint64(0)) + kStallMs;
    waitFor([&] { return onTheWay() == 0 || m_outFailed.load(); }, bound);
    const quint64 stuck = onTheWay();
    int result = NoError;
    if (stuck > 0)
        result = fail(SendFailed, QStringLiteral("%1 of the messages handed over to %2 did not leave")
                                      .arg(stuck)
                                      .arg(m_outName));
    retireOutput();
    // The process callback no longer looks at these.
    jack_ringbuffer_read_advance(m_outRing.get(), jack_ringbuffer_read_space(m_outRing.get()));
    m_pending.clear();
    m_pendingSent = 0;
    m_writing = false;
    m_writtenWhole = false;
    m_havePrevious = false;
    m_handedOver = m_left.load();
    m_pausesOnTheWay.clear();
    m_stallTimer->stop();
    m_firstMessage = false;
    m_destPort = nullptr;
    m_destGone = false;
    m_outName.clear();
    m_outNameBytes.clear();
    return result;
}

void JackMidiService::retireOutput()
{
    jack_port_t* port = m_outPort.load();
    if (!port)
        return;
    // The callback clears the buffer once more and lets go of the port in
    // that cycle; the buffer stays empty until the port is written again.
    m_letGoOutput = true;
    const bool letGo = waitFor([&] { return m_outPort.load() == nullptr; }, kCycleWaitMs);
    // A server that runs no cycles (stopped, hung) would keep the GUI thread
    // waiting on the port's disconnection until it runs again: the port is
    // disconnected once it answers, and its first cycle clears the buffer
    // before the destination reads the last message in it once more.
    const bool deferred = !letGo && !m_serverGone.load();
    if (deferred) {
        m_staleOut = port;
        m_unanswered.append(port);
    }
    m_outPort = nullptr;
    m_letGoOutput = false;
    if (!deferred)
        keepSpare(port);
}

void JackMidiService::keepSpare(jack_port_t* port)
{
    // A server that is gone answers nothing; the client's close frees the
    // port.
    if (m_serverGone.load())
        return;
    // A port is never unregistered while its client lives: libjack walks
    // the client's list of its own ports on its notification thread while
    // it answers the server's latency notices, and a port unregistered
    // meanwhile is freed under its feet (the program crashed so). It loses
    // its connections instead and waits for the next opening in its
    // direction; the client's close takes it away.
    // Notices come in order: once JACK announces its connection gone, none
    // about it is still to come and be taken for the next opening's.
    if (jack_port_connected(port) > 0) {
        m_retiredKeeps = 0;
        m_retired = port;
        jack_port_disconnect(m_client, port);
        waitFor([&] { return m_retired.load() == nullptr; }, kCycleWaitMs);
        m_retired = nullptr;
    }
    ((jack_port_flags(port) & JackPortIsOutput) ? m_spareOut : m_spareIn).store(port);
}

int JackMidiService::openInput(const QString& name, int occurrence)
{
    if (const int e = ensureClient())
        return e;
    closeInput();
    if (!serverAnswers())
        return fail(NoClient, QStringLiteral("The JACK server does not answer"));
    if (indexOf(sources(), name, occurrence) < 0)
        return fail(NoSuchPort, QStringLiteral("No MIDI source named ") + name);
    jack_port_t* in = registerPort(inputPortName(), JackPortIsInput);
    if (!in)
        return fail(OpenFailed, QStringLiteral("Cannot open ") + name);
    const QByteArray full = name.toUtf8();
    ++m_inOpening;
    m_inLost = 0;
    m_srcWatched = false;
    m_srcPort = jack_port_by_name(m_client, full.constData());
    m_inAlone = false;
    m_inPort.store(in);
    // A connection to the source that was there already (made by a
    // patchbay) gets no notice of its making: it is watched from now on.
    if (m_srcPort.load() && jack_port_connected_to(in, full.constData()))
        m_srcWatched = true;
    if (!connectTo(in, full)) {
        m_srcPort = nullptr;
        retireInput();
        return fail(OpenFailed, QStringLiteral("Cannot connect to ") + name);
    }
    // The module may start its dump as soon as Start returns: the
    // connection carries events once it shows in the graph. The source is
    // watched from JACK's notice of the connection on, which may come later.
    (void)waitUntilConnected(in, full);
    waitFor([&] { return m_srcWatched.load() || !m_srcPort.load(); }, kConnectWaitMs);
    // Nothing is gathered before the source is the input's one connection.
    if (!connectedAlone(in, full)) {
        const QString why = m_error;
        closeInput();
        return fail(OpenFailed, why);
    }
    m_inAlone = true;
    return NoError;
}

int JackMidiService::closeInput()
{
    if (!m_client || !m_inPort.load())
        return fail(NotOpen, QStringLiteral("No MIDI input is open"));
    ++m_inOpening;
    m_srcWatched = false;
    m_srcPort = nullptr;
    m_inAlone = false;
    retireInput();
    // What arrived before the port went, and what the input could not hold,
    // is handed over now: Stop must not drop bytes the module already sent.
    takeInput();
    return NoError;
}

void JackMidiService::retireInput()
{
    jack_port_t* port = m_inPort.exchange(nullptr);
    if (!port)
        return;
    // As for the output: a server that runs no cycles is not asked now.
    if (!waitForCycles(2) && !m_serverGone.load()) {
        m_unanswered.append(port);
        return;
    }
    keepSpare(port);
}

void JackMidiService::drainInput()
{
    m_drainPosted = false;
    // A port closed meanwhile has handed over its bytes as it closed.
    if (m_inPort.load())
        takeInput();
}

void JackMidiService::takeInput()
{
    if (!m_inRing)
        return;
    QByteArray bytes;
    for (long long size = nextRecord(m_inRing.get()); size >= 0; size = nextRecord(m_inRing.get())) {
        jack_ringbuffer_read_advance(m_inRing.get(), kHeader);
        const qsizetype at = bytes.size();
        bytes.resize(at + static_cast<qsizetype>(size));
        jack_ringbuffer_read(m_inRing.get(), bytes.data() + at, static_cast<size_t>(size));
    }
    const quint64 lost = m_inLost.exchange(0);
    if (!bytes.isEmpty())
        emit received(bytes);
    if (lost > 0)
        emit bytesLost(qint64(lost));
}

// --- JACK's threads -----------------------------------------------------------

int JackMidiService::process(jack_nframes_t frames, void* self)
{
    auto* s = static_cast<JackMidiService*>(self);
    while (s->m_holdCycles.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (jack_port_t* stale = s->m_staleOut.load()) {
        jack_midi_clear_buffer(jack_port_get_buffer(stale, frames));
        s->m_staleOut.compare_exchange_strong(stale, nullptr);
    }
    s->writeOutput(frames);
    s->readInput(frames);
    s->m_cycles.fetch_add(1);
    return 0;
}

void JackMidiService::postOutputReport()
{
    // One report to the GUI thread at a time; it takes all there is.
    if (!m_outputPosted.exchange(true))
        QMetaObject::invokeMethod(this, [this] { reportOutput(); }, Qt::QueuedConnection);
}

void JackMidiService::writeOutput(jack_nframes_t frames)
{
    jack_port_t* out = m_outPort.load();
    if (!out)
        return;
    void* buffer = jack_port_get_buffer(out, frames);
    jack_midi_clear_buffer(buffer);
    // The real time now, not the cycle's nominal start: a cycle that runs
    // late must not bring a message closer to the one before it.
    const jack_time_t now = jack_get_time();
    if (m_writtenWhole) {
        // Every client has finished the cycle it was written in.
        m_writtenWhole = false;
        m_previousLeft = now;
        m_havePrevious = true;
        m_left.fetch_add(1);
        postOutputReport();
    }
    if (m_letGoOutput.load()) {
        m_outPort.store(nullptr);
        return;
    }
    if (m_outFailed.load())
        return;
    jack_ringbuffer_t* ring = m_outRing.get();
    if (!m_writing) {
        const long long size = nextRecord(ring);
        if (size < 0)
            return;
        char head[kHeader + kPause];
        jack_ringbuffer_peek(ring, head, sizeof head);
        jack_time_t pause = 0;
        std::memcpy(&pause, head + kHeader, kPause);
        // Less the one period a message may wait for its cycle; the cycle it
        // is written in ends before the next one's starts.
        const jack_time_t period = jack_time_t(1000000.0 * frames / jack_get_sample_rate(m_client));
        if (m_havePrevious && now + std::min(pause, period) < m_previousLeft + pause)
            return;
        // A destination gone, or no longer connected, reads nothing more:
        // the message cannot leave, and the GUI thread hears so.
        if (m_destGone.load() || jack_port_connected(out) == 0) {
            m_outFailed = true;
            postOutputReport();
            return;
        }
        jack_ringbuffer_read_advance(ring, kHeader + kPause);
        m_pending.resize(static_cast<size_t>(size) - kPause);   // within the reserved room
        jack_ringbuffer_read(ring, m_pending.data(), m_pending.size());
        m_pendingSent = 0;
        m_writing = true;
    } else if (m_destGone.load() || jack_port_connected(out) == 0) {
        // The destination went between two parts of a message: it has not
        // taken the message whole, and the rest would go nowhere.
        m_outFailed = true;
        postOutputReport();
        return;
    }
    // A message larger than what a cycle's buffer takes goes on in the next
    // events and cycles, with nothing between its parts; a receiver joins
    // the bytes.
    while (m_pendingSent < m_pending.size()) {
        const size_t chunk = std::min(jack_midi_max_event_size(buffer), m_pending.size() - m_pendingSent);
        jack_midi_data_t* at = chunk ? jack_midi_event_reserve(buffer, 0, chunk) : nullptr;
        if (!at)
            return;
        std::memcpy(at, m_pending.data() + m_pendingSent, chunk);
        m_pendingSent += chunk;
    }
    m_writing = false;
    m_writtenWhole = true;
}

void JackMidiService::readInput(jack_nframes_t frames)
{
    jack_port_t* in = m_inPort.load();
    if (!in || !m_inAlone.load())
        return;
    void* buffer = jack_port_get_buffer(in, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    bool wrote = false;
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
            continue;
        if (writeRecord(m_inRing.get(), reinterpret_cast<const char*>(event.buffer),
                        static_cast<uint32_t>(event.size)))
            wrote = true;
        else
            m_inLost.fetch_add(event.size);
    }
    // One hand-over to the GUI thread at a time; it takes all there is.
    if ((wrote || m_inLost.load() > 0) && !m_drainPosted.exchange(true))
        QMetaObject::invokeMethod(this, [this] { drainInput(); }, Qt::QueuedConnection);
}

void JackMidiService::shutdown(void* self)
{
    // On a thread of JACK's: the GUI thread hears of it through its event
    // queue, once per client. The client cannot be closed and made again
    // before this returns (its close waits for JACK's threads), so the
    // number read here is the one of the client that lost its server.
    auto* s = static_cast<JackMidiService*>(self);
    if (s->m_serverGone.exchange(true))
        return;
    s->m_serverGoneAt = s->m_monotonic.elapsed();
    const unsigned client = s->m_clientSerial.load();
    QMetaObject::invokeMethod(s, [s, client] { s->serverWentAway(client); }, Qt::QueuedConnection);
}

void JackMidiService::serverWentAway(unsigned client)
{
    if (client != m_clientSerial.load() || !m_client)
        return;
    // Departures counted before the server went are told first.
    reportOutput();
    m_stallTimer->stop();
    if (m_outPort.load() && !m_failureReported) {
        m_outFailed = true;
        m_failureReported = true;
        m_error = QStringLiteral("The JACK server has stopped");
        emit outputFailed();
    }
    // The close that follows hands over what arrived before the server went.
    if (m_inPort.load())
        emit serverLost();
}

void JackMidiService::portRegistration(jack_port_id_t id, int registered, void* self)
{
    auto* s = static_cast<JackMidiService*>(self);
    if (registered)
        return;
    jack_port_t* port = jack_port_by_id(s->m_client, id);
    jack_port_t* dest = s->m_destPort.load();
    if (dest && port == dest)
        s->m_destGone = true;
    jack_port_t* src = s->m_srcPort.load();
    if (src && port == src)
        s->sourceLost();
}

void JackMidiService::portConnect(jack_port_id_t a, jack_port_id_t b, int connected, void* self)
{
    auto* s = static_cast<JackMidiService*>(self);
    jack_port_t* pa = jack_port_by_id(s->m_client, a);
    jack_port_t* pb = jack_port_by_id(s->m_client, b);
    jack_port_t* retired = s->m_retired.load();
    if (!connected && retired && (pa == retired || pb == retired)
        && jack_port_connected(retired) <= s->m_retiredKeeps.load())
        s->m_retired = nullptr;
    jack_port_t* src = s->m_srcPort.load();
    jack_port_t* in = s->m_inPort.load();
    if (!src || !in)
        return;
    if (!((pa == src && pb == in) || (pa == in && pb == src)))
        return;
    if (connected)
        s->m_srcWatched = true;
    else
        s->sourceLost();
}

void JackMidiService::sourceLost()
{
    // Once per opening, from JACK's notification thread to the GUI thread;
    // a notice that reaches it after the input was closed or opened again
    // belongs to an opening that is over.
    if (!m_srcWatched.exchange(false))
        return;
    const int opening = m_inOpening.load();
    QMetaObject::invokeMethod(
        this,
        [this, opening] {
            // A server that went away takes its ports with it: that is told
            // as the server's loss.
            if (opening == m_inOpening.load() && m_inPort.load() && !m_serverGone.load())
                emit inputLost();
        },
        Qt::QueuedConnection);
}
