// The JACK service's output, on the GUI thread alone (see JackTransmission.h).
#include "midi/JackTransmission.h"

#include "midi/JackMidiService.h"
#include "midi/SendEnding.h"

#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <utility>

namespace {
constexpr size_t kHeader = JackRealtime::kHeader;
constexpr size_t kPause = JackRealtime::kPause;
constexpr int kCycleWaitMs = JackPorts::kCycleWaitMs;
constexpr int kStallMs = JackMidiService::kStallMs;
constexpr int kIntruderMs = JackMidiService::kIntruderMs;
// How long a lost destination's notice may take to come.
constexpr int kNoticeWaitMs = 50;
// The departures whose times are kept for leftUnconfirmed.
constexpr qsizetype kDeparturesKept = 256;

QString noAnswerText() { return JackMidiService::noAnswerText(); }
}

JackTransmission::JackTransmission(MidiService& service, JackPorts& ports, QString& error)
    : m_service(service), m_ports(ports), m_error(error), m_silence(JackMidiService::kMaxRunGapMs)
{
    m_stallTimer = new QTimer(&service);
    m_stallTimer->setInterval(JackMidiService::kStallTickMs);
    QObject::connect(m_stallTimer, &QTimer::timeout, &service, [this] { stallTick(); });
    m_monotonic.start();
}

void JackTransmission::use(jack_client_t* client, std::shared_ptr<JackRealtime> rt)
{
    m_client = client;
    m_rt = std::move(rt);
    m_out = nullptr;
    m_handedOver = 0;
    m_leftReported = 0;
    m_departedAtMs.clear();
    m_leftDoubted = 0;
    m_linkShowedMs = 0;
    m_pausesOnTheWay.clear();
    m_stallTimer->stop();
    m_intruding = false;
    m_intruders.clear();
    m_outName.clear();
    m_outNameBytes.clear();
}

void JackTransmission::countAfresh()
{
    m_handedOver = m_leftReported = m_rt->left.load();
}

int JackTransmission::open(const QString& name, bool serverWaits)
{
    const QByteArray full = name.toUtf8();
    if (size_t(full.size()) >= JackRealtime::kNameBytes)
        return fail(MidiService::OpenFailed, QStringLiteral("Cannot open ") + name);
    jack_port_t* dest = jack_port_by_name(m_client, full.constData());
    jack_port_t* out = m_ports.registerPort(MidiService::outputPortName(), JackPortIsOutput);
    if (!dest || !out) {
        if (out)
            m_ports.keepSpare(out);
        return !out && m_ports.noAnswer() ? fail(MidiService::NoAnswer, noAnswerText())
                                          : fail(MidiService::OpenFailed, QStringLiteral("Cannot open ") + name);
    }
    m_rt->destPort = dest;
    m_rt->destGone = false;
    m_rt->outFailed = false;
    m_rt->writtenUnsettled = false;
    m_failureReported = false;
    m_departedAtMs.clear();
    m_leftDoubted = 0;
    m_stalled = false;
    m_intruding = false;
    m_intruders.clear();
    // Until the connection shows, the check in each cycle would take it for
    // a lost one: a connection that never shows fails here rather than at
    // the first message.
    const qint64 asked = RunningClock::steadyMs();
    if (!m_ports.connectTo(out, full) || !m_ports.waitUntilConnected(out, full)) {
        const bool answered = !m_ports.noAnswer();
        m_rt->destPort = nullptr;
        m_ports.keepSpare(out);
        return answered ? fail(MidiService::OpenFailed, QStringLiteral("Cannot connect to ") + name) : fail(MidiService::NoAnswer, noAnswerText());
    }
    m_linkShowedMs = std::max(m_linkShowedMs, RunningClock::steadyMs() - asked);
    // A server that does not wait for its clients (no --sync) runs a new
    // connection in its graph a cycle or two after the client sees it: a
    // message written before that is lost.
    m_ports.waitForCycles(2);
    // Other connections go before the first message; one made again at once
    // (a patchbay) is the process callback's to keep out, cycle by cycle.
    if (!m_ports.connectedAlone(out, full) && m_ports.noAnswer()) {
        m_rt->destPort = nullptr;
        m_ports.keepWhenAnswered(out);
        return fail(MidiService::NoAnswer, noAnswerText());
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
    m_serverWaits = serverWaits;
    m_out = out;
    m_rt->outPort.store(out);
    return MidiService::NoError;
}

int JackTransmission::send(const QByteArray& message, qint64 pauseMs)
{
    jack_port_t* out = m_out;
    if (!m_client || !out)
        return fail(MidiService::NotOpen, QStringLiteral("No MIDI output is open"));
    if (serverGone())
        return fail(MidiService::SendFailed, QStringLiteral("The JACK server has stopped"));
    // Still connected to the very port it was opened on: a port that went
    // away and came back under its name, or a connection removed, takes
    // nothing more from this output.
    if (m_rt->outFailed.load() || m_rt->destGone.load() || !jack_port_connected_to(out, m_outNameBytes.constData()))
        return fail(MidiService::NoSuchPort, m_failureReported && !m_error.isEmpty() ? m_error : lostDestinationText());
    if (message.isEmpty())
        return MidiService::NoError;
    if (message.size() > m_service.maxMessageBytes())
        return fail(MidiService::SendFailed, QStringLiteral("A message of %1 bytes is longer than the %2 bytes the output carries")
                                    .arg(SendEnding::count(message.size()), SendEnding::count(m_service.maxMessageBytes())));
    jack_ringbuffer_t* ring = m_rt->outRing();
    const uint32_t size = static_cast<uint32_t>(kPause + size_t(message.size()));
    if (jack_ringbuffer_write_space(ring) < kHeader + size)
        return fail(MidiService::SendFailed, QStringLiteral("The MIDI output cannot take more data"));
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
    return MidiService::NoError;
}

void JackTransmission::restartStallClock()
{
    if (m_pausesOnTheWay.isEmpty()) {
        m_stallTimer->stop();
        return;
    }
    m_silence.restart(m_monotonic.elapsed());
    if (!m_stallTimer->isActive())
        m_stallTimer->start();
}

void JackTransmission::stallTick()
{
    // A call waiting for the server holds the state this looks at.
    if (m_ports.waiting())
        return;
    // A departure may be waiting in the event queue behind this tick.
    report();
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

void JackTransmission::outputIntruded(bool tell)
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
            report();
        m_stalled = true;
        failOutput(noAnswerText(), tell);
    }
}

void JackTransmission::failOutput(const QString& why, bool tell)
{
    m_rt->outFailed = true;
    m_failureReported = true;
    m_stallTimer->stop();
    m_error = why;
    if (tell)
        emit m_service.outputFailed();
}

void JackTransmission::endForIntruders(bool tell)
{
    if (tell)
        report();
    if (m_failureReported || !m_rt)
        return;
    const QString why = MidiService::otherConnectionText(MidiService::outputPortName(), m_intruders.join(QStringLiteral(", ")), kIntruderMs / 1000);
    m_rt->outFailed = true;
    if (jack_port_t* out = m_out)
        m_ports.disconnectFrom(out, m_ports.otherConnections(out, m_outNameBytes));
    failOutput(why, tell);
}

void JackTransmission::report()
{
    if (!m_rt || !m_out)
        return;
    // Read first: every departure counted before the failure is told
    // before it.
    const bool failed = m_rt->outFailed.load();
    const quint64 left = m_rt->left.load();
    while (m_leftReported < left) {
        // Told no earlier than it was counted: a departure taken for later
        // than it was is doubted rather than trusted.
        m_departedAtMs.append(RunningClock::steadyMs());
        if (m_departedAtMs.size() > kDeparturesKept)
            m_departedAtMs.removeFirst();
        ++m_leftReported;
        if (!m_pausesOnTheWay.isEmpty())
            m_pausesOnTheWay.removeFirst();
        restartStallClock();
        emit m_service.messageLeft();
    }
    if (failed && !m_failureReported) {
        m_failureReported = true;
        m_error = lostDestinationText();
        // PipeWire tells a client that a link of its output went a moment
        // after the link stopped carrying anything: what left in that
        // moment may have reached the destination, or not.
        m_leftDoubted = 0;
        if (JackMidiService::onPipeWire()) {
            const qint64 since = m_rt->outFailedAtMs.load() - linkNewsMs();
            for (qsizetype i = m_departedAtMs.size() - 1; i >= 0 && m_departedAtMs[i] >= since; --i)
                ++m_leftDoubted;
        }
        emit m_service.outputFailed();
    }
}

qint64 JackTransmission::linkNewsMs() const
{
    double load = 0;
    if (getloadavg(&load, 1) != 1)
        load = 0;
    const double busy = load / std::max(1, QThread::idealThreadCount());
    const qint64 byLoad = qint64(kLinkNewsMs * std::max(1.0, busy));
    return std::max({qint64(kLinkNewsMs), 2 * m_linkShowedMs, byLoad});
}

QString JackTransmission::lostDestinationText()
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
        return MidiService::destinationGoneText(m_outName);
    return MidiService::connectionRemovedText(m_outName);
}

int JackTransmission::close()
{
    if (!m_client || !m_out) {
        m_outName.clear();
        return MidiService::NoError;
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
    int result = MidiService::NoError;
    if (stuck > 0 && (m_intruding || m_error == noAnswerText()) && m_rt->outFailed.load())
        result = fail(MidiService::SendFailed, m_error);
    else if (stuck > 0 && !m_failureReported)
        result = fail(MidiService::SendFailed, QStringLiteral("%1 of the messages handed over to %2 did not leave")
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
qint64 JackTransmission::serverXruns() const
{
    return !m_out || !m_rt ? m_outputXruns : xrunsOfOutput();
}

qint64 JackTransmission::lateCycles() const
{
    return !m_out || !m_rt ? m_outputLateCycles : lateCyclesOfOutput();
}

bool JackTransmission::serverMovesOn() const
{
    // One that waits never runs a cycle without this client either: a cycle
    // of its own that ended late, or one that started behind, says the
    // server moves on whatever its latency said.
    return !m_serverWaits || (m_rt && (m_rt->cyclesLate.load() > 0 || m_rt->cyclesMissed.load() > 0));
}

void JackTransmission::retireOutput()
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

void JackTransmission::serverWentAway()
{
    // Departures counted before the server went are told first.
    report();
    m_stallTimer->stop();
    if (m_out && !m_failureReported)
        failOutput(QStringLiteral("The JACK server has stopped"), true);
}
