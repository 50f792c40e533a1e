// The JACK service's GUI-thread half: run on the GUI thread alone (the
// close's worker thread excepted, which only deactivates and closes a
// client). It may ask the server and wait for it, but never without a bound,
// and never touches a port's buffer or the process callback's data: what
// JACK's threads touch lives in JackRealtime, and is read here through its
// atomics and ring buffers only.
#include "midi/JackMidiService.h"

#include "midi/JackClientName.h"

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
constexpr size_t kHeader = JackRealtime::kHeader;
constexpr size_t kPause = JackRealtime::kPause;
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
    if (m_client && !serverGone())
        return NoError;
    closeClient();
    jack_status_t status = jack_status_t(0);
    JackClientName::OwnClient own;
    // A server that is there now and then refuses a client for a moment
    // (seen right after another client came or went); one that is not there
    // is not waited for.
    // On a loaded machine the refusal can last some tenths of a second.
    for (int attempt = 0; attempt < 10 && !own.client && own.why.isEmpty(); ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        own = JackClientName::open(clientName(), outputPortName(), inputPortName(), &status);
        if (status & JackServerFailed)
            break;
    }
    jack_client_t* client = own.client;
    if (!client)
        return fail(NoClient, own.why.isEmpty() ? statusText(status) : own.why);
    // Everything is made before the client is kept, and given back when any
    // step fails.
    auto rt = std::make_shared<JackRealtime>(client, size_t(maxMessageBytes()));
    if (!rt->ready() || !rt->install()) {
        jack_client_close(client);
        return fail(NoClient, QStringLiteral("the JACK client could not be set up"));
    }
    rt->attach(this, this);
    m_client = client;
    m_rt = std::move(rt);
    // The ports made with the client are the first transfers' (see
    // keepSpare).
    m_spareOut = own.out;
    m_spareIn = own.in;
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
    // No notice of this client reaches the service from now on; those in the
    // event queue are told apart by their serial.
    m_rt->attach(nullptr, nullptr);
    jack_client_t* client = std::exchange(m_client, nullptr);
    std::shared_ptr<JackRealtime> rt = std::move(m_rt);
    // The deactivation and the close wait on the server: on one stopped or
    // hung they wait until it runs again. They run on a thread of their own,
    // which holds what the client's callbacks touch until the close ends;
    // the program waits for them a bounded time, and goes on without them.
    auto done = std::make_shared<std::atomic<bool>>(false);
    std::thread([client, rt, done] {
        if (!rt->serverGone.load()) {
            jack_deactivate(client);
        } else {
            // The notice of the loss came from one of libjack's threads; the
            // other may still be on its way out through its error path,
            // which the close would cancel midway.
            const qint64 since = JackRealtime::steadyMs() - rt->serverGoneAtMs.load();
            if (since < kServerGoneGraceMs)
                std::this_thread::sleep_for(std::chrono::milliseconds(kServerGoneGraceMs - since));
        }
        jack_client_close(client);
        done->store(true);
    }).detach();
    const qint64 until = JackRealtime::steadyMs() + kCloseWaitMs;
    while (!done->load() && JackRealtime::steadyMs() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    m_spareOut = nullptr;
    m_spareIn = nullptr;
    m_unanswered.clear();
    m_handedOver = 0;
    m_leftReported = 0;
    m_pausesOnTheWay.clear();
    m_stallTimer->stop();
    m_intruding = false;
    m_intruders.clear();
    m_outName.clear();
    m_outNameBytes.clear();
    m_inNameBytes.clear();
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
    jack_port_t*& spare = (flags & JackPortIsOutput) ? m_spareOut : m_spareIn;
    if (jack_port_t* port = std::exchange(spare, nullptr))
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
        if (serverGone() || ran.read(clock.elapsed()) >= ms)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool JackMidiService::waitForCycles(unsigned n)
{
    // The cycle running now may have read the port before it was cleared;
    // the one after it cannot have.
    const unsigned start = m_rt->cycles.load();
    return waitFor([&] { return m_rt->cycles.load() - start >= n; }, kCycleWaitMs);
}

bool JackMidiService::serverAnswers()
{
    // A server on a loaded machine may run a cycle late by far more than a
    // period; one that runs none for this long is stopped or hung.
    const unsigned start = m_rt->cycles.load();
    if (!waitFor([&] { return m_rt->cycles.load() != start && !m_rt->staleOut.load(); }, kConnectWaitMs))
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

void JackMidiService::disconnectFrom(jack_port_t* port, const QStringList& others)
{
    const bool output = jack_port_flags(port) & JackPortIsOutput;
    const char* ours = jack_port_name(port);
    for (const QString& other : others) {
        const QByteArray name = other.toUtf8();
        if (output)
            jack_disconnect(m_client, ours, name.constData());
        else
            jack_disconnect(m_client, name.constData(), ours);
    }
}

bool JackMidiService::connectedAlone(jack_port_t* port, const QByteArray& keep)
{
    // A port kept between transfers can be connected by anyone meanwhile
    // (a patchbay connects new ports as they come): what the user chose is
    // the one connection. A connection made again at once is tried again,
    // a few times, before the transfer gives up on it.
    for (int round = 0; round < 3; ++round) {
        const QStringList others = otherConnections(port, keep);
        if (others.isEmpty())
            return true;
        // As at a transfer's end: once JACK announces the removal, the graph
        // every client's cycles read holds it, and no notice about it is
        // still to come.
        m_rt->retiredKeeps = !keep.isEmpty() && jack_port_connected_to(port, keep.constData()) ? 1 : 0;
        m_rt->retired = port;
        disconnectFrom(port, others);
        waitFor([&] { return m_rt->retired.load() == nullptr; }, kCycleWaitMs);
        m_rt->retired = nullptr;
    }
    const QStringList others = otherConnections(port, keep);
    if (others.isEmpty())
        return true;
    m_error = QStringLiteral("The connection of %1 to %2 could not be removed")
                  .arg(QString::fromUtf8(jack_port_name(port)), others.join(QStringLiteral(", ")));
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
    if (size_t(full.size()) >= JackRealtime::kNameBytes)
        return fail(OpenFailed, QStringLiteral("Cannot open ") + name);
    jack_port_t* dest = jack_port_by_name(m_client, full.constData());
    jack_port_t* out = registerPort(outputPortName(), JackPortIsOutput);
    if (!dest || !out) {
        if (out)
            keepSpare(out);
        return fail(OpenFailed, QStringLiteral("Cannot open ") + name);
    }
    m_rt->destPort = dest;
    m_rt->destGone = false;
    m_rt->outFailed = false;
    m_failureReported = false;
    m_intruding = false;
    m_intruders.clear();
    // Until the connection shows, the check in each cycle would take it for
    // a lost one: a connection that never shows fails here rather than at
    // the first message.
    if (!connectTo(out, full) || !waitUntilConnected(out, full)) {
        m_rt->destPort = nullptr;
        keepSpare(out);
        return fail(OpenFailed, QStringLiteral("Cannot connect to ") + name);
    }
    // Other connections go before the first message; one made again at once
    // (a patchbay) is the process callback's to keep out, cycle by cycle.
    (void)connectedAlone(out, full);
    m_error.clear();
    m_outName = name;
    m_outNameBytes = full;
    // The process callback does not look at the output yet: its message in
    // hand, its pacing and its name are set before the port is published.
    m_rt->forgetOutput();
    std::memcpy(m_rt->destName, full.constData(), size_t(full.size()) + 1);
    m_rt->outPort.store(out);
    return NoError;
}

int JackMidiService::send(const QByteArray& message, qint64 pauseMs)
{
    jack_port_t* out = m_rt ? m_rt->outPort.load() : nullptr;
    if (!m_client || !out)
        return fail(NotOpen, QStringLiteral("No MIDI output is open"));
    if (serverGone())
        return fail(SendFailed, QStringLiteral("The JACK server has stopped"));
    // Still connected to the very port it was opened on: a port that went
    // away and came back under its name, or a connection removed, takes
    // nothing more from this output.
    if (m_rt->outFailed.load() || m_rt->destGone.load() || !jack_port_connected_to(out, m_outNameBytes.constData()))
        return fail(NoSuchPort, m_failureReported && !m_error.isEmpty() ? m_error : lostDestinationText());
    if (message.isEmpty())
        return NoError;
    if (message.size() > maxMessageBytes())
        return fail(SendFailed, QStringLiteral("A message of %1 bytes is longer than the %2 bytes the output carries")
                                    .arg(message.size())
                                    .arg(maxMessageBytes()));
    jack_ringbuffer_t* ring = m_rt->outRing();
    const uint32_t size = static_cast<uint32_t>(kPause + size_t(message.size()));
    if (jack_ringbuffer_write_space(ring) < kHeader + size)
        return fail(SendFailed, QStringLiteral("The MIDI output cannot take more data"));
    // Whoever is connected besides the destination, the process callback
    // hands nothing over in a cycle it is there.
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
    if (!m_rt || onTheWay() == 0 || m_rt->outFailed.load() || m_pausesOnTheWay.isEmpty()) {
        m_stallTimer->stop();
        return;
    }
    // Another connection that keeps coming back holds the message: that is
    // the reason, once it was there long enough.
    if (m_intruding && m_monotonic.elapsed() - m_intrudersLast < kIntruderMs) {
        if (m_intrudersLast - m_intrudersSince >= kIntruderMs)
            endForIntruders(true);
        return;
    }
    // A tick that comes late after the program was stopped counts little:
    // the process callback, stopped with it, gets its cycles back only now.
    if (m_silence.read(m_monotonic.elapsed()) < m_pausesOnTheWay.first() + kStallMs)
        return;
    m_stallTimer->stop();
    m_rt->outFailed = true;
    m_failureReported = true;
    m_error = QStringLiteral("The JACK server took no message for %1 s").arg(kStallMs / 1000);
    emit outputFailed();
}

void JackMidiService::outputIntruded(bool tell)
{
    jack_port_t* out = m_rt->outPort.load();
    if (!out || m_rt->outFailed.load() || m_failureReported)
        return;
    const QStringList others = otherConnections(out, m_outNameBytes);
    if (others.isEmpty())
        return;
    // A run of them goes on while they come back within kIntruderMs of the
    // last.
    const qint64 now = m_monotonic.elapsed();
    if (!m_intruding || now - m_intrudersLast >= kIntruderMs) {
        m_intruding = true;
        m_intrudersSince = now;
        m_intruders.clear();
    }
    m_intrudersLast = now;
    for (const QString& o : others)
        if (!m_intruders.contains(o))
            m_intruders << o;
    if (now - m_intrudersSince >= kIntruderMs) {
        endForIntruders(tell);
        return;
    }
    disconnectFrom(out, others);
}

void JackMidiService::endForIntruders(bool tell)
{
    if (tell)
        reportOutput();
    if (m_failureReported || !m_rt)
        return;
    m_rt->outFailed = true;
    m_failureReported = true;
    m_stallTimer->stop();
    m_error = otherConnectionText(outputPortName(), m_intruders.join(QStringLiteral(", ")), kIntruderMs / 1000);
    if (jack_port_t* out = m_rt->outPort.load())
        disconnectFrom(out, otherConnections(out, m_outNameBytes));
    if (tell)
        emit outputFailed();
}

void JackMidiService::reportOutput()
{
    if (!m_rt)
        return;
    const quint64 left = m_rt->left.load();
    while (m_leftReported < left) {
        ++m_leftReported;
        if (!m_pausesOnTheWay.isEmpty())
            m_pausesOnTheWay.removeFirst();
        restartStallClock();
        emit messageLeft();
    }
    if (m_rt->outFailed.load() && !m_failureReported && m_rt->outPort.load()) {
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
        return m_rt->destGone.load() || !now || now != m_rt->destPort.load();
    };
    if (gone() || waitFor(gone, kNoticeWaitMs))
        return destinationGoneText(m_outName);
    return connectionRemovedText(m_outName);
}

int JackMidiService::closeOutput()
{
    if (!m_client || !m_rt->outPort.load()) {
        m_outName.clear();
        return NoError;
    }
    // What was handed over goes out before the port goes, as long as it
    // can: each message's pause plus the stall bound.
    // Another connection that comes meanwhile is removed here: the GUI
    // thread's queue, which would hear of it, waits.
    const qint64 bound = std::accumulate(m_pausesOnTheWay.begin(), m_pausesOnTheWay.end(), qint64(0)) + kStallMs;
    jack_port_t* out = m_rt->outPort.load();
    waitFor(
        [&] {
            if (jack_port_connected(out) > 1)
                outputIntruded(false);
            return onTheWay() == 0 || m_rt->outFailed.load();
        },
        bound);
    const quint64 stuck = onTheWay();
    int result = NoError;
    if (stuck > 0 && m_intruding && m_rt->outFailed.load())
        result = fail(SendFailed, m_error);
    else if (stuck > 0 && !m_failureReported)
        result = fail(SendFailed, QStringLiteral("%1 of the messages handed over to %2 did not leave")
                                      .arg(stuck)
                                      .arg(m_outName));
    retireOutput();
    // The process callback no longer looks at these.
    m_rt->forgetOutput();
    m_handedOver = m_rt->left.load();
    m_pausesOnTheWay.clear();
    m_stallTimer->stop();
    m_rt->destPort = nullptr;
    m_rt->destGone = false;
    m_intruding = false;
    m_intruders.clear();
    m_outName.clear();
    m_outNameBytes.clear();
    return result;
}

void JackMidiService::retireOutput()
{
    jack_port_t* port = m_rt->outPort.load();
    if (!port)
        return;
    // The callback clears the buffer once more and lets go of the port in
    // that cycle; the buffer stays empty until the port is written again.
    m_rt->letGoOutput = true;
    const bool letGo = waitFor([&] { return m_rt->outPort.load() == nullptr; }, kCycleWaitMs);
    // A server that runs no cycles (stopped, hung) would keep the GUI thread
    // waiting on the port's disconnection until it runs again: the port is
    // disconnected once it answers, and its first cycle clears the buffer
    // before the destination reads the last message in it once more.
    const bool deferred = !letGo && !serverGone();
    if (deferred) {
        m_rt->staleOut = port;
        m_unanswered.append(port);
    }
    m_rt->outPort = nullptr;
    m_rt->letGoOutput = false;
    if (!deferred)
        keepSpare(port);
}

void JackMidiService::keepSpare(jack_port_t* port)
{
    // A server that is gone answers nothing; the client's close frees the
    // port.
    if (serverGone())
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
        m_rt->retiredKeeps = 0;
        m_rt->retired = port;
        jack_port_disconnect(m_client, port);
        waitFor([&] { return m_rt->retired.load() == nullptr; }, kCycleWaitMs);
        m_rt->retired = nullptr;
    }
    ((jack_port_flags(port) & JackPortIsOutput) ? m_spareOut : m_spareIn) = port;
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
    const QByteArray full = name.toUtf8();
    if (size_t(full.size()) >= JackRealtime::kNameBytes)
        return fail(OpenFailed, QStringLiteral("Cannot open ") + name);
    jack_port_t* in = registerPort(inputPortName(), JackPortIsInput);
    if (!in)
        return fail(OpenFailed, QStringLiteral("Cannot open ") + name);
    ++m_rt->inOpening;
    m_rt->inLost = 0;
    m_rt->inIntruded = false;
    m_rt->srcWatched = false;
    m_rt->srcPort = jack_port_by_name(m_client, full.constData());
    m_rt->inAlone = false;
    m_inNameBytes = full;
    std::memcpy(m_rt->srcName, full.constData(), size_t(full.size()) + 1);
    m_rt->inPort.store(in);
    // A connection to the source that was there already (made by a
    // patchbay) gets no notice of its making: it is watched from now on.
    if (m_rt->srcPort.load() && jack_port_connected_to(in, full.constData()))
        m_rt->srcWatched = true;
    if (!connectTo(in, full)) {
        m_rt->srcPort = nullptr;
        retireInput();
        return fail(OpenFailed, QStringLiteral("Cannot connect to ") + name);
    }
    // The module may start its dump as soon as Start returns: the
    // connection carries events once it shows in the graph. The source is
    // watched from JACK's notice of the connection on, which may come later.
    (void)waitUntilConnected(in, full);
    waitFor([&] { return m_rt->srcWatched.load() || !m_rt->srcPort.load(); }, kConnectWaitMs);
    // Nothing is gathered before the source is the input's one connection.
    if (!connectedAlone(in, full)) {
        const QString why = m_error;
        closeInput();
        return fail(OpenFailed, why);
    }
    m_rt->inAlone = true;
    return NoError;
}

int JackMidiService::closeInput()
{
    if (!m_client || !m_rt->inPort.load())
        return fail(NotOpen, QStringLiteral("No MIDI input is open"));
    ++m_rt->inOpening;
    m_rt->srcWatched = false;
    m_rt->srcPort = nullptr;
    m_rt->inAlone = false;
    retireInput();
    // What arrived before the port went, and what the input could not hold,
    // is handed over now: Stop must not drop bytes the module already sent.
    takeInput();
    return NoError;
}

void JackMidiService::retireInput()
{
    jack_port_t* port = m_rt->inPort.exchange(nullptr);
    if (!port)
        return;
    // As for the output: a server that runs no cycles is not asked now.
    if (!waitForCycles(2) && !serverGone()) {
        m_unanswered.append(port);
        return;
    }
    keepSpare(port);
}

void JackMidiService::takeInput()
{
    if (!m_rt)
        return;
    jack_ringbuffer_t* ring = m_rt->inRing();
    QByteArray bytes;
    for (long long size = JackRealtime::nextRecord(ring); size >= 0; size = JackRealtime::nextRecord(ring)) {
        jack_ringbuffer_read_advance(ring, kHeader);
        const qsizetype at = bytes.size();
        bytes.resize(at + static_cast<qsizetype>(size));
        jack_ringbuffer_read(ring, bytes.data() + at, static_cast<size_t>(size));
    }
    const quint64 lost = m_rt->inLost.exchange(0);
    if (!bytes.isEmpty())
        emit received(bytes);
    if (lost > 0)
        emit bytesLost(qint64(lost));
}

void JackMidiService::inputIntruded()
{
    jack_port_t* in = m_rt->inPort.load();
    if (!in || m_rt->intrudedOpening.load() != m_rt->inOpening.load())
        return;
    // The other connection goes at once; the reception ends with what came
    // before it, and its name.
    const QStringList others = otherConnections(in, m_inNameBytes);
    disconnectFrom(in, others);
    takeInput();
    // A connection gone again before it could be listed still stopped the
    // reception: the box says so without a name.
    emit inputShared(others.isEmpty() ? QStringLiteral("Another port") : others.join(QStringLiteral(", ")));
}

void JackMidiService::serverWentAway()
{
    if (!m_client)
        return;
    // Departures counted before the server went are told first.
    reportOutput();
    m_stallTimer->stop();
    if (m_rt->outPort.load() && !m_failureReported) {
        m_rt->outFailed = true;
        m_failureReported = true;
        m_error = QStringLiteral("The JACK server has stopped");
        emit outputFailed();
    }
    // The close that follows hands over what arrived before the server went.
    if (m_rt->inPort.load())
        emit serverLost();
}

void JackMidiService::notice(JackRealtime::Notice what, quint64 from)
{
    // A notice of a client closed since is over.
    if (!m_rt || from != m_rt->serial)
        return;
    m_rt->taken(what);
    switch (what) {
    case JackRealtime::Notice::Output:
        reportOutput();
        break;
    case JackRealtime::Notice::Input:
        // A port closed meanwhile has handed over its bytes as it closed.
        if (m_rt->inPort.load())
            takeInput();
        break;
    case JackRealtime::Notice::ServerGone:
        serverWentAway();
        break;
    case JackRealtime::Notice::SourceLost:
        // A server that went away takes its ports with it: that is told as
        // the server's loss.
        if (m_rt->lostOpening.load() == m_rt->inOpening.load() && m_rt->inPort.load() && !serverGone())
            emit inputLost();
        break;
    case JackRealtime::Notice::OutputIntruded:
        outputIntruded(true);
        break;
    case JackRealtime::Notice::InputIntruded:
        inputIntruded();
        break;
    }
}
