// The JACK service's GUI-thread half: run on the GUI thread alone (its
// output is JackTransmission's, its input JackReception's). It never
// calls into libjack where the call waits on the server (opening, closing,
// registering, connecting, disconnecting): those go to the worker through
// JackPorts, which waits for each a bounded time with the event loop
// running. It never touches a port's buffer or what the process callback
// holds: what JACK's threads touch lives in JackRealtime, and is read here
// through its atomics; the output's ring is only written here.
#include "midi/JackMidiService.h"

#include <QTimer>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {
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
    m_output.use(m_client, m_rt);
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
    m_output.use(nullptr, nullptr);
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
    const int closed = m_output.close();
    // Departures of the output just closed are told before anything of the
    // new one.
    m_output.report();
    if (closed != NoError)
        return closed;
    if (!m_ports.serverAnswers())
        return fail(NoAnswer, m_ports.unansweredText(noAnswerText()));
    m_output.countAfresh();
    if (indexOf(destinations(), name, occurrence) < 0)
        return fail(NoSuchPort, QStringLiteral("No MIDI destination named ") + name);
    return m_output.open(name, serverWaits());
}

int JackMidiService::openInput(const QString& name, int occurrence)
{
    if (const int e = ensureClient())
        return e;
    closeInput();
    if (!m_ports.serverAnswers())
        return fail(NoAnswer, m_ports.unansweredText(noAnswerText()));
    if (indexOf(sources(), name, occurrence) < 0)
        return fail(NoSuchPort, QStringLiteral("No MIDI source named ") + name);
    QString why;
    if (const int e = m_reception.open(name, why, serverWaits()))
        return fail(e, why);
    return NoError;
}

int JackMidiService::closeInput()
{
    if (!m_reception.close())
        return fail(NotOpen, QStringLiteral("No MIDI input is open"));
    return NoError;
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

void JackMidiService::serverWentAway()
{
    if (!m_client)
        return;
    m_output.serverWentAway();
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
        m_output.report();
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
        m_output.intruded();
        break;
    case JackRealtime::Notice::InputIntruded:
        m_reception.intruded();
        break;
    }
}
