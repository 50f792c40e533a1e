// The JACK service's GUI-thread half: run on the GUI thread alone (its
// input is JackReception's). It never
// calls into libjack where the call waits on the server (opening, closing,
// registering, connecting, disconnecting): those go to the worker through
// JackPorts, which waits for each a bounded time with the event loop
// running. It never touches a port's buffer or what the process callback
// holds: what JACK's threads touch lives in JackRealtime, and is read here
// through its atomics; the output's ring is only written here.
#include "midi/JackMidiService.h"
#include "midi/SendEnding.h"

#include <QCoreApplication>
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
constexpr int kCycleWaitMs = JackPorts::kCycleWaitMs;
// How long a lost destination's notice may take to come.
constexpr int kNoticeWaitMs = 50;

void quiet(const char*) {}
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
    // A close waits on no event loop: the program may be on its way out.
    m_ports.closing();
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
    auto opened = std::make_shared<JackServerWorker::Opened>();
    const QString name = clientName();
    const size_t max = size_t(maxMessageBytes());
    // A client that opens after the wait was given up is closed at once.
    const auto open = [opened, name, max] {
        *opened = JackServerWorker::openClient(name, outputPortName(), inputPortName(), max);
    };
    const auto closeLate = [opened] {
        if (opened->client)
            JackServerWorker::closeClient(opened->client, opened->rt);
    };
    if (!m_ports.ask(open, closeLate))
        return fail(NoAnswer, noAnswerText());
    if (!opened->client)
        return fail(NoClient, opened->error);
    m_client = opened->client;
    m_rt = opened->rt;
    m_ports.use(m_client, m_rt, opened->out, opened->in);
    m_reception.use(m_client, m_rt);
    m_rt->attach(this, this);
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
    // hung they wait until it runs again. The worker runs them, holding what
    // the client's callbacks touch until the close ends; the program waits
    // for them a bounded time, and goes on without them.
    m_ports.run([client, rt] { JackServerWorker::closeClient(client, rt); }, kCloseWaitMs);
    m_ports.use(nullptr, nullptr);
    m_reception.use(nullptr, nullptr);
    m_out = nullptr;
    m_handedOver = 0;
    m_leftReported = 0;
    m_pausesOnTheWay.clear();
    m_stallTimer->stop();
    m_intruding = false;
    m_intruders.clear();
    m_outName.clear();
    m_outNameBytes.clear();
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
    if (!m_ports.serverAnswers())
        return fail(NoAnswer, m_ports.unansweredText(noAnswerText()));
    // Departures are counted afresh from here: the output closed before is
    // let go of, and nothing of it is counted any more.
    m_handedOver = m_leftReported = m_rt->left.load();
    if (indexOf(destinations(), name, occurrence) < 0)
        return fail(NoSuchPort, QStringLiteral("No MIDI destination named ") + name);
    const QByteArray full = name.toUtf8();
    if (size_t(full.size()) >= JackRealtime::kNameBytes)
        return fail(OpenFailed, QStringLiteral("Cannot open ") + name);
    jack_port_t* dest = jack_port_by_name(m_client, full.constData());
    jack_port_t* out = m_ports.registerPort(outputPortName(), JackPortIsOutput);
    if (!dest || !out) {
        if (out)
            m_ports.keepSpare(out);
        return !out && m_ports.noAnswer() ? fail(NoAnswer, noAnswerText())
                                          : fail(OpenFailed, QStringLiteral("Cannot open ") + name);
    }
    m_rt->destPort = dest;
    m_rt->destGone = false;
    m_rt->outFailed = false;
    m_rt->writtenUnsettled = false;
    m_failureReported = false;
    m_stalled = false;
    m_intruding = false;
    m_intruders.clear();
    // Until the connection shows, the check in each cycle would take it for
    // a lost one: a connection that never shows fails here rather than at
    // the first message.
    if (!m_ports.connectTo(out, full) || !m_ports.waitUntilConnected(out, full)) {
        const bool answered = !m_ports.noAnswer();
        m_rt->destPort = nullptr;
        m_ports.keepSpare(out);
        return answered ? fail(OpenFailed, QStringLiteral("Cannot connect to ") + name) : fail(NoAnswer, noAnswerText());
    }
    // A server that does not wait for its clients (no --sync) runs a new
    // connection in its graph a cycle or two after the client sees it: a
    // message written before that is lost.
    m_ports.waitForCycles(2);
    // Other connections go before the first message; one made again at once
    // (a patchbay) is the process callback's to keep out, cycle by cycle.
    if (!m_ports.connectedAlone(out, full) && m_ports.noAnswer()) {
        m_rt->destPort = nullptr;
        m_ports.keepWhenAnswered(out);
        return fail(NoAnswer, noAnswerText());
    }
    m_error.clear();
    m_outName = name;
    m_outNameBytes = full;
    // The process callback let go of the output before (serverAnswers): it
    // starts afresh, and its destination's name is set before the port is
    // published.
    std::memcpy(m_rt->destName, full.constData(), size_t(full.size()) + 1);
    m_xrunsAtOpen = m_rt->xruns.load();
    m_outputXruns = 0;
    m_lateAtOpen = m_rt->cyclesLate.load() + m_rt->cyclesMissed.load();
    m_outputLateCycles = 0;
    m_serverWaits = serverWaits();
    m_out = out;
    m_rt->outPort.store(out);
    return NoError;
}

int JackMidiService::send(const QByteArray& message, qint64 pauseMs)
{
    jack_port_t* out = m_out;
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
                                    .arg(SendEnding::count(message.size()), SendEnding::count(maxMessageBytes())));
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
    // A call waiting for the server holds the state this looks at.
    if (m_ports.waiting())
        return;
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
    // A message whose frame has not come on the server's clock is not late,
    // however slowly that clock runs: the bound counts from the last cycle
    // that found it not yet due.
    if (const quint64 waited = m_rt->waitedForFrame.load(); waited != m_waitedSeen) {
        m_waitedSeen = waited;
        m_silence.restart(m_monotonic.elapsed());
    }
    // A tick that comes late after the program was stopped counts little:
    // the process callback, stopped with it, gets its cycles back only now.
    if (m_silence.read(m_monotonic.elapsed()) < m_pausesOnTheWay.first() + kStallMs)
        return;
    m_stalled = true;
    failOutput(QStringLiteral("The JACK server took no message for %1 s").arg(kStallMs / 1000), true);
}

void JackMidiService::outputIntruded(bool tell)
{
    jack_port_t* out = m_out;
    if (!out || m_rt->outFailed.load() || m_failureReported)
        return;
    const QStringList others = m_ports.otherConnections(out, m_outNameBytes);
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
    // A server that does not answer the disconnection ends the send: what
    // was handed over waits on it.
    if (!m_ports.disconnectFrom(out, others) && !m_failureReported && m_out) {
        if (tell)
            reportOutput();
        m_stalled = true;
        failOutput(noAnswerText(), tell);
    }
}

void JackMidiService::failOutput(const QString& why, bool tell)
{
    m_rt->outFailed = true;
    m_failureReported = true;
    m_stallTimer->stop();
    m_error = why;
    if (tell)
        emit outputFailed();
}

void JackMidiService::endForIntruders(bool tell)
{
    if (tell)
        reportOutput();
    if (m_failureReported || !m_rt)
        return;
    const QString why = otherConnectionText(outputPortName(), m_intruders.join(QStringLiteral(", ")), kIntruderMs / 1000);
    m_rt->outFailed = true;
    if (jack_port_t* out = m_out)
        m_ports.disconnectFrom(out, m_ports.otherConnections(out, m_outNameBytes));
    failOutput(why, tell);
}

void JackMidiService::reportOutput()
{
    if (!m_rt || !m_out)
        return;
    const quint64 left = m_rt->left.load();
    while (m_leftReported < left) {
        ++m_leftReported;
        if (!m_pausesOnTheWay.isEmpty())
            m_pausesOnTheWay.removeFirst();
        restartStallClock();
        emit messageLeft();
    }
    if (m_rt->outFailed.load() && !m_failureReported) {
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
    if (gone() || m_ports.waitFor(gone, kNoticeWaitMs))
        return destinationGoneText(m_outName);
    return connectionRemovedText(m_outName);
}

int JackMidiService::closeOutput()
{
    if (!m_client || !m_out) {
        m_outName.clear();
        return NoError;
    }
    // What was handed over goes out before the port goes, as long as it
    // can: each message's pause plus the stall bound.
    // Another connection that comes meanwhile is removed here: the GUI
    // thread's queue, which would hear of it, waits.
    const qint64 bound = std::accumulate(m_pausesOnTheWay.begin(), m_pausesOnTheWay.end(), qint64(0)) + kStallMs;
    jack_port_t* out = m_out;
    m_ports.waitFor(
        [&] {
            if (jack_port_connected(out) > 1)
                outputIntruded(false);
            return onTheWay() == 0 || m_rt->outFailed.load();
        },
        bound);
    const quint64 stuck = onTheWay();
    int result = NoError;
    if (stuck > 0 && (m_intruding || m_error == noAnswerText()) && m_rt->outFailed.load())
        result = fail(SendFailed, m_error);
    else if (stuck > 0 && !m_failureReported)
        result = fail(SendFailed, QStringLiteral("%1 of the messages handed over to %2 did not leave")
                                      .arg(stuck)
                                      .arg(m_outName));
    retireOutput();
    // Counted once the callback has let go of the output: JACK tells of an
    // xrun on its notification thread, a moment after its cycle.
    m_outputXruns = xrunsOfOutput();
    m_outputLateCycles = lateCyclesOfOutput();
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

// While an output is open, those up to now: a program that ends mid-send
// tells them without closing it.
qint64 JackMidiService::serverXruns() const
{
    return !m_out || !m_rt ? m_outputXruns : xrunsOfOutput();
}
qint64 JackMidiService::lateCycles() const
{
    return !m_out || !m_rt ? m_outputLateCycles : lateCyclesOfOutput();
}

bool JackMidiService::onPipeWire()
{
    static const bool pipeWire = QByteArray(jack_get_version_string()).contains("PipeWire");
    return pipeWire;
}

bool JackMidiService::serverWaits() const
{
    if (onPipeWire())
        return false;
    // The physical outputs and their latency are in the graph the client
    // shares with the server: reading them waits on nothing.
    std::optional<quint32> latency;
    if (const char** ports = jack_get_ports(m_client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                            JackPortIsPhysical | JackPortIsInput)) {
        if (jack_port_t* port = ports[0] ? jack_port_by_name(m_client, ports[0]) : nullptr) {
            jack_latency_range_t range{};
            jack_port_get_latency_range(port, JackPlaybackLatency, &range);
            latency = quint32(range.max);
        }
        jack_free(ports);
    }
    return waitsForClients(false, jack_get_buffer_size(m_client), latency);
}

bool JackMidiService::serverMovesOn() const
{
    // One that waits never runs a cycle without this client either: a cycle
    // of its own that ended late, or one that started behind, says the
    // server moves on whatever its latency said.
    return !m_serverWaits || (m_rt && (m_rt->cyclesLate.load() > 0 || m_rt->cyclesMissed.load() > 0));
}

void JackMidiService::retireOutput()
{
    jack_port_t* port = std::exchange(m_out, nullptr);
    if (!port)
        return;
    // The callback clears the buffer once more, drops what is left of the
    // send and lets go of the port at its next cycle's start; the buffer
    // stays empty until the port is written again. Until then the port, the
    // ring and what the callback holds are the callback's.
    m_rt->letGoOutput = true;
    if (m_ports.waitFor([&] { return m_rt->outPort.load() == nullptr; }, kCycleWaitMs)) {
        m_ports.keepSpare(port);
        return;
    }
    // A server that runs no cycles (stopped, hung) would keep the GUI thread
    // waiting on the port's disconnection until it runs again: the port is
    // disconnected once it answers, after the callback let go of it.
    if (!serverGone())
        m_ports.keepWhenAnswered(port);
}

void JackMidiService::serverWentAway()
{
    if (!m_client)
        return;
    // Departures counted before the server went are told first.
    reportOutput();
    m_stallTimer->stop();
    if (m_out && !m_failureReported)
        failOutput(QStringLiteral("The JACK server has stopped"), true);
    m_reception.serverWentAway();
}

void JackMidiService::notice(JackRealtime::Notice what, quint64 from)
{
    // A notice of a client closed since is over.
    if (!m_rt || from != m_rt->serial)
        return;
    // A call waiting for the server holds the state the notice would change:
    // it is taken once the call is over.
    if (m_ports.waiting()) {
        QTimer::singleShot(kStallTickMs, this, [this, what, from] { notice(what, from); });
        return;
    }
    m_rt->taken(what);
    switch (what) {
    case JackRealtime::Notice::Output:
        reportOutput();
        break;
    case JackRealtime::Notice::Input:
        m_reception.bytesArrived();
        break;
    case JackRealtime::Notice::ServerGone:
        serverWentAway();
        break;
    case JackRealtime::Notice::SourceLost:
        m_reception.sourceLost();
        break;
    case JackRealtime::Notice::OutputIntruded:
        outputIntruded(true);
        break;
    case JackRealtime::Notice::InputIntruded:
        m_reception.intruded();
        break;
    }
}
