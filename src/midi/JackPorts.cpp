// Run on the GUI thread alone (see JackPorts.h): the server is asked
// through the worker only, and every wait is bounded.
#include "midi/JackPorts.h"

#include <algorithm>
#include <cerrno>
#include <utility>

void JackPorts::use(jack_client_t* client, std::shared_ptr<JackRealtime> rt, jack_port_t* spareOut,
                    jack_port_t* spareIn)
{
    m_client = client;
    m_rt = std::move(rt);
    m_spareOut = spareOut;
    m_spareIn = spareIn;
    m_unanswered.clear();
    m_retry.stop();
}

void JackPorts::keepWhenAnswered(jack_port_t* port)
{
    m_unanswered.append(port);
    if (!m_rt)
        return;
    m_unansweredAt = m_rt->cycles.load();
    if (!m_retry.isActive())
        m_retry.start(20);
}

void JackPorts::retryUnanswered()
{
    if (!m_rt || m_unanswered.isEmpty()) {
        m_retry.stop();
        return;
    }
    // A request under way (its wait runs the event loop) is not crossed;
    // two cycles more and the callback holds none of these ports.
    if (waiting() || m_rt->cycles.load() - m_unansweredAt < 2 || m_rt->letGoOutput.load())
        return;
    m_retry.stop();
    QList<jack_port_t*> ports = std::exchange(m_unanswered, {});
    while (!ports.isEmpty())
        if (!keepSpare(ports.takeFirst()))
            break;
    m_unanswered += ports;
}

bool JackPorts::ask(std::function<void()> call, std::function<void()> late, int ms)
{
    const std::shared_ptr<JackServerWorker::Job> job = m_worker->start(std::move(call), std::move(late));
    m_noAnswer = !waitFor([&] { return job->done(); }, ms, false) && job->giveUp();
    return !m_noAnswer;
}

bool JackPorts::run(std::function<void()> call, int ms)
{
    const std::shared_ptr<JackServerWorker::Job> job = m_worker->start(std::move(call));
    return waitFor([&] { return job->done(); }, ms, false);
}

jack_port_t* JackPorts::registerPort(const QString& name, unsigned long flags)
{
    // A port let go of earlier is taken again: see keepSpare.
    jack_port_t*& spare = (flags & JackPortIsOutput) ? m_spareOut : m_spareIn;
    if (jack_port_t* port = std::exchange(spare, nullptr))
        return port;
    // A port registered after the wait was given up stays with the client,
    // which frees it as it closes.
    auto port = std::make_shared<jack_port_t*>(nullptr);
    ask([port, client = m_client, n = name.toUtf8(), flags] {
        *port = jack_port_register(client, n.constData(), JACK_DEFAULT_MIDI_TYPE, flags, 0);
    });
    return *port;
}

bool JackPorts::waitForCycles(unsigned n)
{
    // The cycle running now may have read the port before it was cleared;
    // the one after it cannot have.
    const unsigned start = m_rt->cycles.load();
    return waitFor([&] { return m_rt->cycles.load() - start >= n; }, kCycleWaitMs);
}

bool JackPorts::serverAnswers()
{
    // A server on a loaded machine may run a cycle late by far more than a
    // period; one that runs none for this long is stopped or hung. An
    // output closed before is let go of by the process callback first.
    const unsigned start = m_rt->cycles.load();
    m_noAnswer = !waitFor([&] { return m_rt->cycles.load() != start && !m_rt->letGoOutput.load(); }, kConnectWaitMs);
    if (m_noAnswer)
        return false;
    const QList<jack_port_t*> ports = std::exchange(m_unanswered, {});
    for (jack_port_t* port : ports)
        if (!keepSpare(port))
            return false;
    return true;
}

QString JackPorts::unansweredText(const QString& noAnswer) const
{
    const qint64 since = m_rt ? m_rt->inCallbackSinceMs.load() : 0;
    if (since == 0)
        return noAnswer;
    return heldCallbackText(std::max<qint64>(RunningClock::steadyMs() - since, 0));
}

bool JackPorts::connectTo(jack_port_t* port, const QByteArray& other)
{
    const bool output = jack_port_flags(port) & JackPortIsOutput;
    QByteArray from = jack_port_name(port);
    QByteArray to = other;
    if (!output)
        std::swap(from, to);
    auto e = std::make_shared<int>(-1);
    return ask([e, client = m_client, from, to] { *e = jack_connect(client, from.constData(), to.constData()); })
        && (*e == 0 || *e == EEXIST);
}

bool JackPorts::waitUntilConnected(jack_port_t* port, const QByteArray& other)
{
    // Clients see a new connection from a later cycle on.
    return waitFor([&] { return jack_port_connected_to(port, other.constData()) != 0; }, kConnectWaitMs);
}

QStringList JackPorts::otherConnections(jack_port_t* port, const QByteArray& keep)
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

bool JackPorts::disconnectFrom(jack_port_t* port, const QStringList& others)
{
    if (others.isEmpty())
        return true;
    const bool output = jack_port_flags(port) & JackPortIsOutput;
    QList<std::pair<QByteArray, QByteArray>> pairs;
    for (const QString& other : others)
        pairs.append(output ? std::pair(QByteArray(jack_port_name(port)), other.toUtf8())
                            : std::pair(other.toUtf8(), QByteArray(jack_port_name(port))));
    return ask([client = m_client, pairs] {
        for (const auto& [from, to] : pairs)
            jack_disconnect(client, from.constData(), to.constData());
    });
}

bool JackPorts::connectedAlone(jack_port_t* port, const QByteArray& keep)
{
    m_error.clear();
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
        const bool answered = disconnectFrom(port, others);
        if (answered)
            waitFor([&] { return m_rt->retired.load() == nullptr; }, kCycleWaitMs);
        m_rt->retired = nullptr;
        if (!answered)
            return false;
    }
    const QStringList others = otherConnections(port, keep);
    if (others.isEmpty())
        return true;
    m_error = QStringLiteral("The connection of %1 to %2 could not be removed")
                  .arg(QString::fromUtf8(jack_port_name(port)), others.join(QStringLiteral(", ")));
    return false;
}

bool JackPorts::keepSpare(jack_port_t* port)
{
    // A server that is gone answers nothing; the client's close frees the
    // port.
    if (serverGone())
        return true;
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
        const bool answered = ask([client = m_client, port] { jack_port_disconnect(client, port); });
        if (answered)
            waitFor([&] { return m_rt->retired.load() == nullptr; }, kCycleWaitMs);
        m_rt->retired = nullptr;
        if (!answered) {
            // Tried again once the server answers.
            keepWhenAnswered(port);
            return false;
        }
    }
    ((jack_port_flags(port) & JackPortIsOutput) ? m_spareOut : m_spareIn) = port;
    return true;
}

