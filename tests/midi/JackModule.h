#pragma once
// A stand-in for a drum module on the test's JACK server, on libjack: an
// input port that records every event it receives with the time it arrived,
// and an output port the test plays messages from. The input can go away,
// come back under its own name (a module switched off and on) or lose its
// connections (a patchbay). Its process callback can be made to stall now
// and then, as a module's driver on a busy machine runs late.

#include "midi/JackClientName.h"
#include "midi/JackEventRoom.h"

#include <jack/jack.h>
#include <jack/midiport.h>

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class JackModule {
public:
    static constexpr const char* kClient = "PelorianTestModule";
    static constexpr const char* kIn = "module in";
    static constexpr const char* kOut = "module out";

    struct Arrival {
        jack_time_t usecs;   // when the module read it, on the real clock
        QByteArray bytes;
        // Where it was placed, in frames on the server's clock: the cycle's
        // first frame plus the event's offset within the cycle.
        jack_nframes_t frame = 0;
        // That offset: `usecs` is the cycle's, so two arrivals' real times
        // differ by whole cycles unless it is added.
        jack_nframes_t offset = 0;
    };

    JackModule() { open(true, true); }
    ~JackModule() { closeClient(); }
    JackModule(const JackModule&) = delete;
    JackModule& operator=(const JackModule&) = delete;

    QString inName() const { return QString::fromStdString(m_name) + ':' + QLatin1String(kIn); }
    QString outName() const { return QString::fromStdString(m_name) + ':' + QLatin1String(kOut); }
    double periodMs() const { return 1000.0 * jack_get_buffer_size(client) / jack_get_sample_rate(client); }
    double msBetween(const Arrival& a, const Arrival& b) const
    {
        return (double(b.usecs) - double(a.usecs)) / 1000.0;
    }
    double frameMs() const { return 1000.0 / jack_get_sample_rate(client); }
    // The time between two arrivals on the real clock, each at its place
    // within its cycle: a pause of 58.5 cycles reads as 58.5, not as 58 or
    // 59 by turns. What is left beside the frame time is the server's
    // cycles running behind or ahead of the real clock.
    double realMsBetween(const Arrival& a, const Arrival& b) const
    {
        return msBetween(a, b) + (double(b.offset) - double(a.offset)) * frameMs();
    }
    // The time between two arrivals by frame time (the frame counter wraps).
    double framesBetween(const Arrival& a, const Arrival& b) const { return double(jack_nframes_t(b.frame - a.frame)); }
    double frameMsBetween(const Arrival& a, const Arrival& b) const { return framesBetween(a, b) * frameMs(); }
    // The arrivals that begin a message.
    std::vector<Arrival> messageStarts()
    {
        std::vector<Arrival> starts;
        for (const Arrival& a : arrivals())
            if (!a.bytes.isEmpty() && quint8(a.bytes[0]) == 0xF0)
                starts.push_back(a);
        return starts;
    }

    QByteArray received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        QByteArray all;
        for (const Arrival& a : m_arrivals)
            all += a.bytes;
        return all;
    }
    std::vector<Arrival> arrivals()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arrivals;
    }
    // Played from the next cycle on, one message after the other.
    void send(const QByteArray& message)
    {
        // A copy of its own: the process callback takes it apart, and the
        // reference count a shared one keeps lives in QtCore, out of
        // ThreadSanitizer's sight.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_toSend.push_back(QByteArray(message.constData(), message.size()));
    }

    // Whether everything given to send() has been played.
    bool allSent()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_toSend.empty();
    }

    // The input port goes away. A port of the module goes only with its
    // client: libjack walks a client's list of its own ports on a thread of
    // its own while it answers the server's latency notices, and a port
    // unregistered meanwhile can be freed under its feet. A client's close
    // stops that thread first. The other port goes and comes back with it.
    void closeInput() { reopen(false, m_out.load() != nullptr); }
    // It goes away and comes back under its own name.
    void bounceInput() { reopen(true, m_out.load() != nullptr); }
    // Its connections are removed; the port stays.
    void disconnectInput() { jack_port_disconnect(client, m_in.load()); }
    // The same for the output the module plays from.
    void closeOutput() { reopen(m_in.load() != nullptr, false); }
    void bounceOutput() { reopen(m_in.load() != nullptr, true); }
    void disconnectOutput() { jack_port_disconnect(client, m_out.load()); }

    // Whether the server runs the module's cycles within `ms`: one just
    // started may take a moment before its first.
    bool runs(int ms = 5000)
    {
        const unsigned start = m_cycles.load();
        for (int i = 0; i < ms && m_cycles.load() - start < 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return m_cycles.load() - start >= 2;
    }

    // Every `everyCycles`-th cycle sleeps `ms` before it reads its input
    // (0: never).
    void stallNowAndThen(int everyCycles, int ms)
    {
        m_stallMs = ms;
        m_stallEvery = everyCycles;
    }

    jack_client_t* client = nullptr;

private:
    std::atomic<jack_port_t*> m_in{nullptr};
    std::atomic<jack_port_t*> m_out{nullptr};
    std::atomic<unsigned> m_cycles{0};
    // Set while the output is let go of: the cycles clear its buffer and
    // write nothing, then the last of them lets go of it.
    std::atomic<bool> m_outLetGo{false};
    std::atomic<bool> m_lost{false};   // the server went away
    std::atomic<int> m_stallEvery{0};
    std::atomic<int> m_stallMs{0};
    std::mutex m_mutex;
    std::vector<Arrival> m_arrivals;
    std::deque<QByteArray> m_toSend;
    std::string m_name;

    void open(bool withIn, bool withOut)
    {
        // A server that has just started now and then refuses a client that
        // comes right after another has left; a moment later it takes it.
        // The first opening takes a name no other client has, as the
        // program's own client does (jackd renames a second module,
        // PipeWire does not, and its ports' names would lead to the first
        // one's); a client opened again takes the name it had.
        for (int attempt = 0; attempt < 40 && !client; ++attempt) {
            if (m_name.empty()) {
                jack_status_t status{};
                const JackClientName::OwnClient own = JackClientName::open(
                    QString::fromLatin1(kClient), QString::fromLatin1(kOut), QString::fromLatin1(kIn), &status);
                client = own.client;
                m_in = own.in;
                m_out = own.out;
            } else {
                client = jack_client_open(m_name.c_str(), jack_options_t(JackNoStartServer | JackUseExactName), nullptr);
            }
            if (!client)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!client)
            throw std::runtime_error("the test module cannot reach the JACK server");
        m_name = jack_get_client_name(client);
        if (withIn && !m_in.load())
            m_in = jack_port_register(client, kIn, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        if (withOut && !m_out.load())
            m_out = jack_port_register(client, kOut, JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        m_lost = false;
        jack_on_shutdown(client, &JackModule::lost, this);
        jack_set_process_callback(client, &JackModule::process, this);
        jack_activate(client);
    }
    // A client whose server went is closed only once libjack's threads have
    // had time to leave their error paths: the close cancels them wherever
    // they are, and one cancelled inside the C library can leave a lock of
    // it held for good.
    void closeClient()
    {
        if (!client)
            return;
        if (!runs(200)) {
            for (int i = 0; i < 2000 && !m_lost.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (m_lost.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        else
            jack_deactivate(client);
        jack_client_close(client);
        client = nullptr;
        m_in = nullptr;
        m_out = nullptr;
    }
    // The module's ports go and the ones asked for come back under their
    // names. An output is cleared by a cycle first: a buffer left as it was
    // would be read again by its destination in every cycle until it goes.
    void reopen(bool withIn, bool withOut)
    {
        if (m_out.load()) {
            m_outLetGo = true;
            for (int i = 0; i < 500 && m_out.load(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            m_outLetGo = false;
        }
        closeClient();
        open(withIn, withOut);
    }

    static void lost(void* self) { static_cast<JackModule*>(self)->m_lost = true; }

    static int process(jack_nframes_t frames, void* self)
    {
        auto* m = static_cast<JackModule*>(self);
        const unsigned cycle = m->m_cycles.load();
        if (const int every = m->m_stallEvery.load(); every > 0 && cycle % unsigned(every) == unsigned(every) - 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(m->m_stallMs.load()));
        const jack_time_t now = jack_get_time();
        const jack_nframes_t first = jack_last_frame_time(m->client);
        std::lock_guard<std::mutex> lock(m->m_mutex);
        if (jack_port_t* in = m->m_in.load()) {
            void* buffer = jack_port_get_buffer(in, frames);
            const uint32_t n = jack_midi_get_event_count(buffer);
            for (uint32_t i = 0; i < n; ++i) {
                jack_midi_event_t e;
                if (jack_midi_event_get(&e, buffer, i) != 0)
                    continue;
                // Copied here, not inside QtCore: the port's buffer is
                // ordered by the server's cycle, which ThreadSanitizer cannot
                // see, and its suppression names this function.
                QByteArray bytes(qsizetype(e.size), Qt::Uninitialized);
                std::memcpy(bytes.data(), e.buffer, e.size);
                m->m_arrivals.push_back({now, bytes, first + e.time, e.time});
            }
        }
        jack_port_t* outPort = m->m_out.load();
        void* out = outPort ? jack_port_get_buffer(outPort, frames) : nullptr;
        if (out)
            jack_midi_clear_buffer(out);
        if (out && m->m_outLetGo.load()) {
            m->m_out.store(nullptr);
            out = nullptr;
        }
        // As much as the cycle takes, on either server (see JackEventRoom).
        JackEventRoom room(jack_port_type_get_buffer_size(m->client, JACK_DEFAULT_MIDI_TYPE));
        while (out && !m->m_toSend.empty()) {
            QByteArray& next = m->m_toSend.front();
            const size_t chunk = std::min(room.next(out), size_t(next.size()));
            jack_midi_data_t* at = chunk ? jack_midi_event_reserve(out, 0, chunk) : nullptr;
            if (!at)
                break;
            room.wrote(chunk);
            std::memcpy(at, next.constData(), chunk);
            next.remove(0, qsizetype(chunk));
            if (next.isEmpty())
                m->m_toSend.pop_front();
        }
        m->m_cycles.fetch_add(1);
        return 0;
    }
};
