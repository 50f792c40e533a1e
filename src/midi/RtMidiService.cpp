#include "midi/RtMidiService.h"

#include <RtMidi.h>

#include <QMetaObject>
#include <QRegularExpression>

#ifdef PELORIAN_ALSA_SUBSCRIPTIONS
#include <alsa/asoundlib.h>
#endif

namespace {
void errorCallback(RtMidiError::Type type, const std::string& text, void* user)
{
    static_cast<RtMidiService*>(user)->reportError(static_cast<int>(type), text);
}

void inputCallback(double, std::vector<unsigned char>* message, void* user)
{
    if (message && !message->empty())
        static_cast<RtMidiService*>(user)->deliver(message->data(), message->size());
}

#ifdef __APPLE__
constexpr RtMidi::Api kApi = RtMidi::MACOSX_CORE;
#else
constexpr RtMidi::Api kApi = RtMidi::LINUX_ALSA;
#endif

QString apiText()
{
    return kApi == RtMidi::LINUX_ALSA ? QStringLiteral("ALSA") : QStringLiteral("CoreMIDI");
}

template <typename Port> QStringList portNames(Port* port)
{
    QStringList names;
    if (!port)
        return names;
    const unsigned n = port->getPortCount();
    for (unsigned i = 0; i < n; ++i)
        names << QString::fromStdString(port->getPortName(i));
    return names;
}
}

RtMidiService::RtMidiService(QObject* parent) : MidiService(parent) {}

bool RtMidiService::available()
{
    try {
        RtMidiOut probe(kApi, clientName().toStdString());
        return probe.getCurrentApi() == kApi;
    } catch (const RtMidiError&) {
        return false;
    }
}

RtMidiService::~RtMidiService()
{
    // The input's thread must stop before this object goes away.
    if (m_in) {
        m_in->cancelCallback();
        m_in->closePort();
    }
    m_in.reset();
    m_out.reset();
    closeSequencer();
}

QString RtMidiService::errorText() const
{
    return m_error;
}

int RtMidiService::fail(int code, const QString& text)
{
    m_error = text;
    return code;
}

void RtMidiService::reportError(int type, const std::string& text)
{
    (void)type;
    m_reported = true;
    m_reportedText = QString::fromStdString(text);
}

template <typename F> bool RtMidiService::guarded(F&& call)
{
    m_reported = false;
    m_reportedText.clear();
    try {
        call();
    } catch (const RtMidiError& e) {
        m_reported = true;
        m_reportedText = QString::fromStdString(e.getMessage());
    } catch (const std::exception& e) {
        m_reported = true;
        m_reportedText = QString::fromLocal8Bit(e.what());
    }
    return !m_reported;
}

int RtMidiService::ensureClient()
{
    if (m_out && m_in)
        return NoError;
    const std::string client = clientName().toStdString();
    std::unique_ptr<RtMidiOut> out;
    std::unique_ptr<RtMidiIn> in;
    try {
        out = std::make_unique<RtMidiOut>(kApi, client);
        out->setErrorCallback(&errorCallback, this);
        in = std::make_unique<RtMidiIn>(kApi, client);
        in->setErrorCallback(&errorCallback, this);
    } catch (const RtMidiError& e) {
        return fail(NoClient, apiText() + QStringLiteral(": ") + QString::fromStdString(e.getMessage()).trimmed());
    }
    if (out->getCurrentApi() != kApi)
        return fail(NoClient, apiText() + QStringLiteral(": not built in"));
    if (!guarded([&] {
            out->getPortCount();
            in->getPortCount();
        }))
        return fail(NoClient, apiText() + QStringLiteral(": ") + m_reportedText.trimmed());
    in->ignoreTypes(false, true, true);   // SysEx arrives; timing and sensing do not
    in->setCallback(&inputCallback, this);
    m_out = std::move(out);
    m_in = std::move(in);
    m_error.clear();
    return NoError;
}

QStringList RtMidiService::destinations()
{
    QStringList names;
    if (m_out && !guarded([&] { names = portNames(m_out.get()); }))
        return QStringList();
    return names;
}

QStringList RtMidiService::sources()
{
    QStringList names;
    if (m_in && !guarded([&] { names = portNames(m_in.get()); }))
        return QStringList();
    return names;
}

int RtMidiService::openOutput(const QString& name, int occurrence)
{
    if (const int e = ensureClient())
        return e;
    closeOutput();
    const int row = indexOf(destinations(), name, occurrence);
    if (row < 0)
        return fail(NoSuchPort, QStringLiteral("No MIDI destination named ") + name);
    const QList<QPair<int, int>> before = sendersTo(name);
    if (!guarded([&] { m_out->openPort(static_cast<unsigned>(row), outputPortName().toStdString()); })
        || !m_out->isPortOpen()) {
        const QString why = m_reportedText;
        closeOutput();
        return fail(OpenFailed, why.isEmpty() ? QStringLiteral("Cannot open ") + name : why);
    }
    m_outName = name;
    watchSubscription(name, before);
    return NoError;
}

int RtMidiService::send(const QByteArray& message, qint64 pauseMs)
{
    // The message goes to the sequencer at once: the caller has waited out
    // the pause.
    (void)pauseMs;
    if (!m_out || !m_out->isPortOpen())
        return fail(NotOpen, QStringLiteral("No MIDI output is open"));
    // A destination that went away, or came back as another port under its
    // name, or lost the connection, takes no more data.
    if (!stillSubscribed())
        return fail(NoSuchPort, destinations().contains(m_outName) ? connectionRemovedText(m_outName)
                                                                   : destinationGoneText(m_outName));
    if (!guarded([&] {
            m_out->sendMessage(reinterpret_cast<const unsigned char*>(message.constData()),
                               static_cast<size_t>(message.size()));
        }))
        return fail(SendFailed, messageRefusedText(m_reportedText));
    emit messageLeft();
    return NoError;
}

int RtMidiService::closeOutput()
{
    if (m_out && m_out->isPortOpen())
        guarded([&] { m_out->closePort(); });
    m_outName.clear();
    m_subscription = {-1, -1, -1, -1};
    return NoError;
}

int RtMidiService::openInput(const QString& name, int occurrence)
{
    if (const int e = ensureClient())
        return e;
    closeInput();
    const int row = indexOf(sources(), name, occurrence);
    if (row < 0)
        return fail(NoSuchPort, QStringLiteral("No MIDI source named ") + name);
    ++m_inputGeneration;
    if (!guarded([&] { m_in->openPort(static_cast<unsigned>(row), inputPortName().toStdString()); })
        || !m_in->isPortOpen()) {
        const QString why = m_reportedText;
        closeInput();
        return fail(OpenFailed, why.isEmpty() ? QStringLiteral("Cannot open ") + name : why);
    }
    return NoError;
}

int RtMidiService::closeInput()
{
    // Bytes already on their way from the old connection are dropped.
    ++m_inputGeneration;
    if (!m_in || !m_in->isPortOpen())
        return fail(NotOpen, QStringLiteral("No MIDI input is open"));
    if (!guarded([&] { m_in->closePort(); }))
        return fail(SendFailed, m_reportedText);
    return NoError;
}

void RtMidiService::deliver(const unsigned char* bytes, size_t size)
{
    // RtMidi's thread: copy, then hand over on the GUI thread.
    const QByteArray copy(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    const int generation = m_inputGeneration.load();
    QMetaObject::invokeMethod(
        this,
        [this, copy, generation] {
            if (generation == m_inputGeneration.load())
                emit received(copy);
        },
        Qt::QueuedConnection);
}

// --- ALSA: is the output still subscribed to the port it was opened on? ------
//
// RtMidi keeps its sequencer handle to itself, so a second handle of ours
// asks the sequencer. RtMidi names an ALSA port "client:port C:P" with its
// address at the end. When the output is opened, the sender that newly
// writes to that address is RtMidi's port; before each message one query
// asks whether that subscription still stands. The sequencer drops a
// subscription with either of its ports, so a device unplugged and plugged
// back (even at the same address) and a connection removed both show. Where
// the sequencer cannot be asked, nothing is checked.

#ifdef PELORIAN_ALSA_SUBSCRIPTIONS
namespace {
bool alsaAddress(const QString& name, int* client, int* port)
{
    static const QRegularExpression tail(QStringLiteral("(\\d+):(\\d+)$"));
    const QRegularExpressionMatch m = tail.match(name);
    if (!m.hasMatch())
        return false;
    *client = m.captured(1).toInt();
    *port = m.captured(2).toInt();
    return true;
}
}

QList<QPair<int, int>> RtMidiService::sendersTo(const QString& name)
{
    QList<QPair<int, int>> senders;
    int client = 0, port = 0;
    if (!alsaAddress(name, &client, &port))
        return senders;
    if (!m_seq) {
        if (snd_seq_open(&m_seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
            m_seq = nullptr;
            return senders;
        }
        // It has no ports, so no list shows it; a tool that lists clients
        // names it as the program's.
        snd_seq_set_client_name(m_seq, clientName().toUtf8().constData());
    }
    snd_seq_query_subscribe_t* query = nullptr;
    snd_seq_query_subscribe_alloca(&query);
    snd_seq_addr_t root{static_cast<unsigned char>(client), static_cast<unsigned char>(port)};
    snd_seq_query_subscribe_set_root(query, &root);
    snd_seq_query_subscribe_set_type(query, SND_SEQ_QUERY_SUBS_WRITE);
    snd_seq_query_subscribe_set_index(query, 0);
    while (snd_seq_query_port_subscribers(m_seq, query) >= 0) {
        const snd_seq_addr_t* a = snd_seq_query_subscribe_get_addr(query);
        senders << qMakePair(int(a->client), int(a->port));
        snd_seq_query_subscribe_set_index(query, snd_seq_query_subscribe_get_index(query) + 1);
    }
    return senders;
}

void RtMidiService::watchSubscription(const QString& name, const QList<QPair<int, int>>& before)
{
    m_subscription = {-1, -1, -1, -1};
    int client = 0, port = 0;
    if (!alsaAddress(name, &client, &port))
        return;
    const QList<QPair<int, int>> after = sendersTo(name);
    for (const QPair<int, int>& sender : after)
        if (!before.contains(sender)) {
            m_subscription = {sender.first, sender.second, client, port};
            return;
        }
}

bool RtMidiService::stillSubscribed()
{
    // Where the subscription could not be learned, the slower check by name
    // is still better than taking a lost destination for a live one.
    if (!m_seq || m_subscription[0] < 0)
        return destinations().contains(m_outName);
    snd_seq_port_subscribe_t* sub = nullptr;
    snd_seq_port_subscribe_alloca(&sub);
    const snd_seq_addr_t sender{static_cast<unsigned char>(m_subscription[0]),
                                static_cast<unsigned char>(m_subscription[1])};
    const snd_seq_addr_t dest{static_cast<unsigned char>(m_subscription[2]),
                              static_cast<unsigned char>(m_subscription[3])};
    snd_seq_port_subscribe_set_sender(sub, &sender);
    snd_seq_port_subscribe_set_dest(sub, &dest);
    return snd_seq_get_port_subscription(m_seq, sub) >= 0;
}

void RtMidiService::closeSequencer()
{
    if (m_seq)
        snd_seq_close(m_seq);
    m_seq = nullptr;
}
#else
QList<QPair<int, int>> RtMidiService::sendersTo(const QString&)
{
    return {};
}
void RtMidiService::watchSubscription(const QString&, const QList<QPair<int, int>>&) {}
bool RtMidiService::stillSubscribed()
{
    return destinations().contains(m_outName);
}
void RtMidiService::closeSequencer() {}
#endif
