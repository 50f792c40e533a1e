// The JACK service's input, on the GUI thread alone (see JackReception.h).
#include "midi/JackReception.h"

#include "midi/JackMidiService.h"

#include <cstring>

namespace {
constexpr size_t kHeader = JackRealtime::kHeader;
constexpr size_t kReception = JackRealtime::kReception;

// The cycles begun from the frame packed in `through` (JackRealtime::
// inReadThrough) up to, not counting, the one that began at `now`. A clock
// behind that frame (the cycle now was read, or the clock went back) counts
// none.
quint64 cyclesUnread(quint64 through, jack_nframes_t now)
{
    const auto frame = jack_nframes_t(through);
    const auto period = jack_nframes_t(through >> 32);
    const qint64 gap = int32_t(now - frame);
    if (period == 0 || gap <= 0)
        return 0;
    return quint64((gap + period - 1) / period);
}

// Whether the cycle that began at `frame` was read (or counted as missed),
// by `through` (JackRealtime::inReadThrough).
bool readPast(quint64 through, jack_nframes_t frame)
{
    return int32_t(jack_nframes_t(through) - frame) > 0;
}
}

int JackReception::open(const QString& name, QString& error, bool serverWaits)
{
    const auto fail = [&error](int code, const QString& text) {
        error = text;
        return code;
    };
    const QByteArray full = name.toUtf8();
    if (size_t(full.size()) >= JackRealtime::kNameBytes)
        return fail(MidiService::OpenFailed, QStringLiteral("Cannot open ") + name);
    jack_port_t* in = m_ports.registerPort(MidiService::inputPortName(), JackPortIsInput);
    if (!in)
        return m_ports.noAnswer() ? fail(MidiService::NoAnswer, JackMidiService::noAnswerText())
                                  : fail(MidiService::OpenFailed, QStringLiteral("Cannot open ") + name);
    ++m_rt->inOpening;
    m_gaps = {};
    m_missedAtOpen = m_rt->inCyclesMissed.load();
    m_xrunsAtOpen = m_rt->xruns.load();
    m_serverWaits = serverWaits;
    m_rt->inLost = 0;
    m_rt->inIntruded = false;
    m_rt->srcWatched = false;
    m_rt->srcPort = jack_port_by_name(m_client, full.constData());
    m_rt->inAlone = false;
    m_nameBytes = full;
    std::memcpy(m_rt->srcName, full.constData(), size_t(full.size()) + 1);
    m_rt->inPort.store(in);
    // A reception of its own, published after its port: a cycle that
    // begins with it finds the port, unless the input closed meanwhile.
    // What the callback still reads for one before (held while that one
    // closed) is dropped as it is taken.
    m_reception = ++m_lastReception == 0 ? ++m_lastReception : m_lastReception;
    m_rt->inReception.store(m_reception);
    // A connection to the source that was there already (made by a
    // patchbay) gets no notice of its making: it is watched from now on.
    if (m_rt->srcPort.load() && jack_port_connected_to(in, full.constData()))
        m_rt->srcWatched = true;
    if (!m_ports.connectTo(in, full)) {
        const bool answered = !m_ports.noAnswer();
        m_rt->srcPort = nullptr;
        retire();
        return answered ? fail(MidiService::OpenFailed, QStringLiteral("Cannot connect to ") + name)
                        : fail(MidiService::NoAnswer, JackMidiService::noAnswerText());
    }
    // The module may start its dump as soon as Start returns: the
    // connection carries events once it shows in the graph. The source is
    // watched from JACK's notice of the connection on, which may come later.
    (void)m_ports.waitUntilConnected(in, full);
    m_ports.waitFor([&] { return m_rt->srcWatched.load() || !m_rt->srcPort.load(); }, JackPorts::kConnectWaitMs);
    // Nothing is gathered before the source is the input's one connection.
    if (!m_ports.connectedAlone(in, full)) {
        const bool answered = !m_ports.noAnswer();
        const QString why = m_ports.errorText();
        close();
        return answered ? fail(MidiService::OpenFailed, why)
                        : fail(MidiService::NoAnswer, JackMidiService::noAnswerText());
    }
    // The cycle running now may have begun before the connection carried
    // anything: the reception's cycles start with the next one.
    const jack_nframes_t period = jack_get_buffer_size(m_client);
    m_rt->inReadThrough = JackRealtime::readThrough(jack_last_frame_time(m_client) + period, period);
    m_rt->inAlone = true;
    return MidiService::NoError;
}

bool JackReception::close()
{
    if (!m_client || !m_rt->inPort.load())
        return false;
    ++m_rt->inOpening;
    // The server's cycle now: the reception ends where it begins, the
    // cycles begun after it reading nothing for it.
    const bool clockCounts = m_rt->inAlone.load() && !m_rt->inIntruded.load() && !serverGone();
    const jack_nframes_t closing = clockCounts ? jack_last_frame_time(m_client) : 0;
    // That cycle and those before it are this reception's however late the
    // callback comes to them (a cycle the server began while the input was
    // open may not have reached the callback yet); cycles that begin from
    // now on read nothing for it.
    m_rt->inEnded.store(clockCounts ? JackRealtime::ended(m_reception, closing) : 0);
    m_rt->inReception.store(0);
    // The cycle under way is read before the port goes: a reception stopped
    // on time loses none of it. A callback held before or inside it is
    // waited for no longer than for a cycle.
    m_ports.waitFor(
        [&] {
            return m_rt->inCycleOf.load() != m_reception
                && (!clockCounts || int32_t(m_rt->cycleEndsAt.load() - closing) > 0);
        },
        JackPorts::kCycleWaitMs);
    m_rt->srcWatched = false;
    m_rt->srcPort = nullptr;
    retire();
    m_rt->inAlone = false;
    // A cycle that began while the input was open and whose input the
    // callback had not read when the port went (it was held inside that
    // cycle, or before it had chosen the reception the cycle is read for):
    // its events, if any came, are lost. Where the server waits for its
    // clients (--sync) no other cycle shows it, the server's clock having
    // stood still meanwhile.
    const bool lastUnread = clockCounts && !readPast(m_rt->inReadThrough.load(), closing);
    m_gaps.cutShort =
        lastUnread || m_rt->inCycleOf.load() == m_reception || m_rt->inCutOff.load() == m_reception;
    // Counted once the callback let go of the port (JACK tells of an xrun
    // on its notification thread, a moment after its cycle). A server seen
    // to wait for its clients that still ran cycles without this one does
    // not wait after all.
    m_gaps.lateCycles = qint64(m_rt->inCyclesMissed.load() - m_missedAtOpen);
    // The callback counts the cycles it missed when it runs again, and an
    // input closed meanwhile is not its to count: those the server began
    // after the last one read, before the one under way at this close,
    // never were.
    if (clockCounts)
        m_gaps.lateCycles += qint64(cyclesUnread(m_rt->inReadThrough.load(), closing));
    if (!m_serverWaits || m_gaps.lateCycles > 0)
        m_gaps.xruns = qint64(m_rt->xruns.load() - m_xrunsAtOpen);
    // What arrived before the port went, and what the input could not hold,
    // is handed over now: Stop must not drop bytes the module already sent.
    take();
    return true;
}

void JackReception::retire()
{
    m_rt->inReception.store(0);
    jack_port_t* port = m_rt->inPort.exchange(nullptr);
    if (!port)
        return;
    // As for the output: a server that runs no cycles is not asked now.
    if (!m_ports.waitForCycles(2) && !serverGone()) {
        m_ports.keepWhenAnswered(port);
        return;
    }
    m_ports.keepSpare(port);
}

void JackReception::take()
{
    if (!m_rt)
        return;
    jack_ringbuffer_t* ring = m_rt->inRing();
    QByteArray bytes;
    for (long long size = JackRealtime::nextRecord(ring); size >= 0; size = JackRealtime::nextRecord(ring)) {
        jack_ringbuffer_read_advance(ring, kHeader);
        quint32 reception = 0;
        jack_ringbuffer_read(ring, reinterpret_cast<char*>(&reception), kReception);
        const size_t length = static_cast<size_t>(size) - kReception;
        // Read for a reception that is over (the callback was held while
        // it closed): no byte of it joins another.
        if (reception != m_reception) {
            jack_ringbuffer_read_advance(ring, length);
            continue;
        }
        const qsizetype at = bytes.size();
        bytes.resize(at + static_cast<qsizetype>(length));
        jack_ringbuffer_read(ring, bytes.data() + at, length);
    }
    // Bytes lost for a reception that is over were told at its end, or
    // could not be.
    const quint64 lost = JackRealtime::lostFor(m_rt->inLost.exchange(0), m_reception);
    if (!bytes.isEmpty())
        emit m_service.received(bytes);
    if (lost > 0)
        emit m_service.bytesLost(qint64(lost));
}

void JackReception::bytesArrived()
{
    // A port closed meanwhile has handed over its bytes as it closed.
    if (isOpen())
        take();
}

void JackReception::sourceLost()
{
    // A server that went away takes its ports with it: that is told as the
    // server's loss.
    if (m_rt->lostOpening.load() == m_rt->inOpening.load() && isOpen() && !serverGone())
        emit m_service.inputLost();
}

void JackReception::intruded()
{
    jack_port_t* in = m_rt->inPort.load();
    if (!in || m_rt->intrudedOpening.load() != m_rt->inOpening.load())
        return;
    // The other connection goes at once; the reception ends with what came
    // before it, and its name.
    const QStringList others = m_ports.otherConnections(in, m_nameBytes);
    (void)m_ports.disconnectFrom(in, others);
    take();
    // A connection gone again before it could be listed still stopped the
    // reception: the box says so without a name.
    emit m_service.inputShared(others.isEmpty() ? QStringLiteral("Another port") : others.join(QStringLiteral(", ")));
}

void JackReception::serverWentAway()
{
    // The close that follows hands over what arrived before the server went.
    if (isOpen())
        emit m_service.serverLost();
}
