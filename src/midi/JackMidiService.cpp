#include "midi/JackMidiService.h"

#include <jack/midiport.h>

#include <QElapsedTimer>
#include <QMetaObject>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <thread>

namespace {
// A paced transmission holds one message at a time; the room is for
// callers that send a few without pacing.
constexpr size_t kOutRingBytes = size_t(64) << 10;
// What may arrive while the GUI thread is busy elsewhere (a message box, a
// save): at 31250 bit/s a module fills this in over five minutes.
constexpr size_t kInRingBytes = size_t(1) << 20;
constexpr size_t kHeader = sizeof(uint32_t);
// An outgoing record carries the time it was handed over before its bytes.
constexpr size_t kStamp = sizeof(jack_time_t);
// How long a port waits for the process callback to let go of it; a server
// that runs no cycles in this time is not going to.
constexpr int kCycleWaitMs = 250;
// How long a new connection may take to show to the client: a server on a
// loaded machine can run late by far more than a cycle.
constexpr int kConnectWaitMs = 2000;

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
    jack_on_shutdown(client, &JackMidiService::shutdown, this);
    m_havePrevious = false;
    m_outRing = std::move(out);
    m_inRing = std::move(in);
    // The process callback takes a whole message at a time without
    // allocating.
    m_pending.reserve(kOutRingBytes);
    m_pending.clear();
    m_pendingSent = 0;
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
    if (!m_serverGone.load())
        jack_deactivate(m_client);
    jack_client_close(m_client);
    m_client = nullptr;
    m_outPort = nullptr;
    m_inPort = nullptr;
    m_destPort = nullptr;
    m_srcPort = nullptr;
    m_destGone = false;
    m_serverGone = false;
    m_outRing.reset();
    m_inRing.reset();
    m_pending.clear();
    m_pendingSent = 0;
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
    return jack_port_register(m_client, name.toUtf8().constData(), JACK_DEFAULT_MIDI_TYPE, flags, 0);
}

void JackMidiService::waitForCycles(unsigned n)
{
    // The cycle running now may have read the port before it was cleared;
    // the one after it cannot have.
    const unsigned start = m_cycles.load();
    QElapsedTimer clock;
    clock.start();
    while (!m_serverGone.load() && m_cycles.load() - start < n && clock.elapsed() < kCycleWaitMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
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
    QElapsedTimer clock;
    clock.start();
    while (!m_serverGone.load() && !jack_port_connected_to(port, other.constData())) {
        if (clock.elapsed() >= kConnectWaitMs)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return !m_serverGone.load();
}

void JackMidiService::retire(std::atomic<jack_port_t*>& slot)
{
    jack_port_t* port = slot.exchange(nullptr);
    if (!port)
        return;
    waitForCycles(2);
    jack_port_unregister(m_client, port);
}

int JackMidiService::openOutput(const QString& name, int occurrence)
{
    if (const int e = ensureClient())
        return e;
    closeOutput();
    if (indexOf(destinations(), name, occurrence) < 0)
        return fail(NoSuchPort, QStringLiteral("No MIDI destination named ") + name);
    const QByteArray full = name.toUtf8();
    jack_port_t* dest = jack_port_by_name(m_client, full.constData());
    jack_port_t* out = registerPort(outputPortName(), JackPortIsOutput);
    if (!dest || !out) {
        if (out)
            jack_port_unregister(m_client, out);
        return fail(OpenFailed, QStringLiteral("Cannot open ") + name);
    }
    m_destPort = dest;
    m_destGone = false;
    // Until the connection shows, the check before each message would take
    // it for a lost one: a connection that never shows fails here rather
    // than at the first message.
    if (!connectTo(out, full) || !waitUntilConnected(out, full)) {
        m_destPort = nullptr;
        jack_port_unregister(m_client, out);
        return fail(OpenFailed, QStringLiteral("Cannot connect to ") + name);
    }
    m_outName = name;
    m_outNameBytes = full;
    m_outPort.store(out);
    return NoError;
}

int JackMidiService::send(const QByteArray& message)
{
    jack_port_t* out = m_outPort.load();
    if (!m_client || !out)
        return fail(NotOpen, QStringLiteral("No MIDI output is open"));
    if (m_serverGone.load())
        return fail(SendFailed, QStringLiteral("The JACK server has stopped"));
    // Still connected to the very port it was opened on: a port that went
    // away and came back under its name, or a connection removed, takes
    // nothing more from this output.
    if (m_destGone.load() || !jack_port_connected_to(out, m_outNameBytes.constData()))
        return fail(NoSuchPort, m_outName + QStringLiteral(" no longer takes the data"));
    if (message.isEmpty())
        return NoError;
    jack_ringbuffer_t* ring = m_outRing.get();
    const uint32_t size = static_cast<uint32_t>(kStamp + size_t(message.size()));
    if (jack_ringbuffer_write_space(ring) < kHeader + size)
        return fail(SendFailed, QStringLiteral("The MIDI output cannot take more data"));
    const jack_time_t handedOver = jack_get_time();
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&size), kHeader);
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&handedOver), kStamp);
    jack_ringbuffer_write(ring, message.constData(), size_t(message.size()));
    return NoError;
}

void JackMidiService::closeOutput()
{
    if (!m_client || !m_outPort.load()) {
        m_outName.clear();
        return;
    }
    // What was handed over still goes out, as far as the server runs.
    QElapsedTimer clock;
    clock.start();
    while (!m_serverGone.load() && jack_ringbuffer_read_space(m_outRing.get()) > 0 && clock.elapsed() < kCycleWaitMs)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    waitForCycles(3);
    retire(m_outPort);
    // The process callback no longer looks at these.
    jack_ringbuffer_read_advance(m_outRing.get(), jack_ringbuffer_read_space(m_outRing.get()));
    m_pending.clear();
    m_pendingSent = 0;
    m_havePrevious = false;
    m_destPort = nullptr;
    m_destGone = false;
    m_outName.clear();
    m_outNameBytes.clear();
}

int JackMidiService::openInput(const QString& name, int occurrence)
{
    if (const int e = ensureClient())
        return e;
    closeInput();
    if (indexOf(sources(), name, occurrence) < 0)
        return fail(NoSuchPort, QStringLiteral("No MIDI source named ") + name);
    jack_port_t* in = registerPort(inputPortName(), JackPortIsInput);
    if (!in)
        return fail(OpenFailed, QStringLiteral("Cannot open ") + name);
    if (!connectTo(in, name.toUtf8())) {
        jack_port_unregister(m_client, in);
        return fail(OpenFailed, QStringLiteral("Cannot connect to ") + name);
    }
    m_inPort.store(in);
    // The module may start its dump as soon as Start returns; what arrives
    // meanwhile is read already.
    (void)waitUntilConnected(in, name.toUtf8());
    m_inName = name.toUtf8();
    m_srcPort = jack_port_by_name(m_client, m_inName.constData());
    return NoError;
}

int JackMidiService::closeInput()
{
    if (!m_client || !m_inPort.load())
        return fail(NotOpen, QStringLiteral("No MIDI input is open"));
    m_srcPort = nullptr;
    retire(m_inPort);
    // Bytes of the old connection not yet handed over are dropped.
    jack_ringbuffer_read_advance(m_inRing.get(), jack_ringbuffer_read_space(m_inRing.get()));
    return NoError;
}

void JackMidiService::drainInput()
{
    m_drainPosted = false;
    if (!m_inRing)
        return;
    QByteArray bytes;
    for (long long size = nextRecord(m_inRing.get()); size >= 0; size = nextRecord(m_inRing.get())) {
        jack_ringbuffer_read_advance(m_inRing.get(), kHeader);
        const qsizetype at = bytes.size();
        bytes.resize(at + static_cast<qsizetype>(size));
        jack_ringbuffer_read(m_inRing.get(), bytes.data() + at, static_cast<size_t>(size));
    }
    if (!bytes.isEmpty() && m_inPort.load())
        emit received(bytes);
}

// --- JACK's threads -----------------------------------------------------------

int JackMidiService::process(jack_nframes_t frames, void* self)
{
    auto* s = static_cast<JackMidiService*>(self);
    s->writeOutput(frames);
    s->readInput(frames);
    s->m_cycles.fetch_add(1);
    return 0;
}

void JackMidiService::writeOutput(jack_nframes_t frames)
{
    jack_port_t* out = m_outPort.load();
    if (!out)
        return;
    void* buffer = jack_port_get_buffer(out, frames);
    jack_midi_clear_buffer(buffer);
    jack_ringbuffer_t* ring = m_outRing.get();
    for (;;) {
        if (m_pendingSent == m_pending.size()) {
            const long long size = nextRecord(ring);
            if (size < 0)
                return;
            char head[kHeader + kStamp];
            jack_ringbuffer_peek(ring, head, sizeof head);
            jack_time_t handedOver = 0;
            std::memcpy(&handedOver, head + kHeader, kStamp);
            // The wire keeps the spacing the messages were handed over with:
            // a cycle that ran late must not bring the next message closer
            // to this one than the pause the module needs (less the one
            // cycle a message may wait for its turn).
            // Both sides on the one clock: when this cycle started and when
            // the messages were handed over.
            jack_nframes_t frame = 0;
            jack_time_t now = 0, next = 0;
            float periodUsecs = 0;
            if (jack_get_cycle_times(m_client, &frame, &now, &next, &periodUsecs) != 0)
                now = jack_get_time();
            if (m_havePrevious && handedOver > m_previousHandedOver) {
                const jack_time_t gap = handedOver - m_previousHandedOver;
                const jack_time_t due = m_previousCycle + gap - std::min(gap, jack_time_t(periodUsecs));
                if (now < due)
                    return;
            }
            m_previousCycle = now;
            m_previousHandedOver = handedOver;
            m_havePrevious = true;
            jack_ringbuffer_read_advance(ring, kHeader + kStamp);
            m_pending.resize(static_cast<size_t>(size) - kStamp);   // within the reserved room
            jack_ringbuffer_read(ring, m_pending.data(), m_pending.size());
            m_pendingSent = 0;
            continue;
        }
        // A message larger than what a cycle's buffer takes goes on in the
        // next events and cycles; a receiver joins the bytes.
        const size_t chunk = std::min(jack_midi_max_event_size(buffer), m_pending.size() - m_pendingSent);
        if (chunk == 0)
            return;
        jack_midi_data_t* at = jack_midi_event_reserve(buffer, 0, chunk);
        if (!at)
            return;
        std::memcpy(at, m_pending.data() + m_pendingSent, chunk);
        m_pendingSent += chunk;
    }
}

void JackMidiService::readInput(jack_nframes_t frames)
{
    jack_port_t* in = m_inPort.load();
    if (!in)
        return;
    void* buffer = jack_port_get_buffer(in, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    bool wrote = false;
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
            continue;
        wrote |= writeRecord(m_inRing.get(), reinterpret_cast<const char*>(event.buffer),
                             static_cast<uint32_t>(event.size));
    }
    // One hand-over to the GUI thread at a time; it takes all there is.
    if (wrote && !m_drainPosted.exchange(true))
        QMetaObject::invokeMethod(this, [this] { drainInput(); }, Qt::QueuedConnection);
}

void JackMidiService::shutdown(void* self)
{
    static_cast<JackMidiService*>(self)->m_serverGone = true;
}

void JackMidiService::portRegistration(jack_port_id_t id, int registered, void* self)
{
    auto* s = static_cast<JackMidiService*>(self);
    jack_port_t* dest = s->m_destPort.load();
    if (!registered && dest && jack_port_by_id(s->m_client, id) == dest)
        s->m_destGone = true;
    jack_port_t* src = s->m_srcPort.load();
    if (!registered && src && jack_port_by_id(s->m_client, id) == src)
        s->sourceLost();
}

void JackMidiService::portConnect(jack_port_id_t a, jack_port_id_t b, int connected, void* self)
{
    auto* s = static_cast<JackMidiService*>(self);
    jack_port_t* src = s->m_srcPort.load();
    jack_port_t* in = s->m_inPort.load();
    if (connected || !src || !in)
        return;
    jack_port_t* pa = jack_port_by_id(s->m_client, a);
    jack_port_t* pb = jack_port_by_id(s->m_client, b);
    if ((pa == src && pb == in) || (pa == in && pb == src))
        s->sourceLost();
}

void JackMidiService::sourceLost()
{
    // Once per opening; from JACK's notification thread to the GUI thread.
    if (!m_srcPort.exchange(nullptr))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            jack_port_t* in = m_inPort.load();
            if (!in || m_inName.isEmpty())
                return;
            // A late notice of an earlier connection (a Stop and Start on
            // the same source) is checked against the graph as it stands.
            if (jack_port_connected_to(in, m_inName.constData())) {
                m_srcPort = jack_port_by_name(m_client, m_inName.constData());
                return;
            }
            emit inputLost();
        },
        Qt::QueuedConnection);
}
