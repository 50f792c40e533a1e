#include "midi/HeldJackCalls.h"
#include "midi/TsanJackRing.h"

#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <dlfcn.h>
#include <pthread.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace {

struct Arming {
    std::atomic<bool> armed{false};
    std::atomic<jack_client_t*> client{nullptr};
    std::atomic<int> function{-1};
    std::atomic<int> every{1};
    std::atomic<int> ms{0};
    std::atomic<int> timesLeft{0};
    std::atomic<int> made{0};
    // Messages written since arm(), and whether a hold is due at the next
    // call of the function.
    std::atomic<int> written{0};
    std::atomic<bool> due{false};
};
Arming g;
// The last event reserved on the held thread, and the bytes of the one
// written before each hold: taken at the next call after the hold, once the
// caller has copied them in (the port's memory stays until the next
// reservation, which comes through here first).
std::atomic<const jack_midi_data_t*> g_lastEvent{nullptr};
std::atomic<size_t> g_lastEventSize{0};
std::atomic<bool> g_takeEvent{false};
std::mutex g_heldMutex;
std::vector<std::string> g_held;
std::atomic<void (*)(jack_port_t*)> g_watchBuffers{nullptr};

struct ClockBack {
    std::atomic<jack_client_t*> client{nullptr};
    std::atomic<int> after{0};
    std::atomic<int> written{0};
    std::atomic<jack_nframes_t> frames{0};
    std::atomic<bool> on{false};
};
ClockBack g_clock;

// Late news of a port's connections: for each question asked of it (its
// count of connections, or one connection by name), the answer it shows
// and the real one, with when the real one last changed.
struct LateNews {
    std::mutex mutex;
    std::string port;
    std::chrono::milliseconds late{0};
    struct Answer {
        int shown = 0;
        int real = 0;
        std::chrono::steady_clock::time_point changed;
        bool seen = false;
    };
    std::map<std::string, Answer> answers;   // by the name asked of, "" for the count
};
LateNews g_news;
std::atomic<bool> g_newsOn{false};

// What a question about `port`'s connections, keyed `key`, shows where its
// news comes late: the real answer `real` once it has stood long enough.
int shownLate(const jack_port_t* port, const std::string& key, int real)
{
    if (!g_newsOn.load())
        return real;
    std::lock_guard<std::mutex> lock(g_news.mutex);
    if (g_news.port != jack_port_name(port))
        return real;
    const auto now = std::chrono::steady_clock::now();
    LateNews::Answer& a = g_news.answers[key];
    // The port's links are news from the time they stood unlinked, before
    // the send connected it: its connection shows as late as its loss.
    if (!a.seen)
        a = {0, 0, now - g_news.late, true};
    if (real != a.real) {
        a.real = real;
        a.changed = now;
    }
    if (now - a.changed >= g_news.late)
        a.shown = a.real;
    return a.shown;
}

enum Function {
    LastFrameTime,
    PortGetBuffer,
    MidiClearBuffer,
    PortConnectedTo,
    PortConnected,
    GetSampleRate,
    MidiMaxEventSize,
    MidiEventReserve,
    RingReadSpace,
    RingPeek,
    RingReadAdvance,
    RingRead,
    kFunctions
};
const char* const kNames[kFunctions] = {
    "jack_last_frame_time", "jack_port_get_buffer", "jack_midi_clear_buffer", "jack_port_connected_to",
    "jack_port_connected", "jack_get_sample_rate", "jack_midi_max_event_size", "jack_midi_event_reserve",
    "jack_ringbuffer_read_space", "jack_ringbuffer_peek", "jack_ringbuffer_read_advance", "jack_ringbuffer_read",
};

bool onThreadOf(jack_client_t* client)
{
    // jack_client_thread_id is libjack's own, not one of those defined here.
    return client && pthread_equal(pthread_self(), jack_client_thread_id(client)) != 0;
}

bool onHeldThread()
{
    return g.armed.load() && onThreadOf(g.client.load());
}

void hold()
{
    if (g.timesLeft.fetch_sub(1) <= 0)
        return;
    g.made.fetch_add(1);
    g_takeEvent = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(g.ms.load()));
}

// Called by each function before libjack's own runs.
void calling()
{
    if (!g_takeEvent.load() || !onHeldThread())
        return;
    g_takeEvent = false;
    const jack_midi_data_t* event = g_lastEvent.load();
    if (!event)
        return;
    std::lock_guard<std::mutex> lock(g_heldMutex);
    g_held.emplace_back(reinterpret_cast<const char*>(event), g_lastEventSize.load());
}

// Called by each function after libjack's own has run.
void passed(Function f)
{
    if (!onHeldThread())
        return;
    if (f == MidiEventReserve) {
        const bool counted = (g.written.fetch_add(1) + 1) % g.every.load() == 0;
        if (counted && g.function.load() == MidiEventReserve) {
            hold();
            return;
        }
        if (counted)
            g.due = true;
        return;
    }
    if (g.function.load() == f && g.due.exchange(false))
        hold();
}

template <typename F>
F real(Function f)
{
    static void* found[kFunctions] = {};
    static std::once_flag once[kFunctions];
    std::call_once(once[f], [f] {
        found[f] = dlsym(RTLD_NEXT, kNames[f]);
#ifdef PELORIAN_TSAN_RING
        // Under ThreadSanitizer a ring is read (copied, skipped and looked
        // at) through the annotated calls, not libjack's.
        if (f == RingPeek)
            found[f] = reinterpret_cast<void*>(&pelorian_tsan_ringbuffer_peek);
        if (f == RingRead)
            found[f] = reinterpret_cast<void*>(&pelorian_tsan_ringbuffer_read);
        if (f == RingReadAdvance)
            found[f] = reinterpret_cast<void*>(&pelorian_tsan_ringbuffer_read_advance);
        if (f == RingReadSpace)
            found[f] = reinterpret_cast<void*>(&pelorian_tsan_ringbuffer_read_space);
#endif
    });
    return reinterpret_cast<F>(found[f]);
}

}

namespace HeldJackCalls {

const std::vector<std::string>& functions()
{
    static const std::vector<std::string> all(std::begin(kNames), std::end(kNames));
    return all;
}

void arm(jack_client_t* client, const std::string& function, int every, int ms, int times)
{
    g.armed = false;
    int f = -1;
    for (int i = 0; i < kFunctions; ++i)
        if (function == kNames[i])
            f = i;
    g.client = client;
    g.function = f;
    g.every = every > 0 ? every : 1;
    g.ms = ms;
    g.timesLeft = times;
    g.made = 0;
    g.written = 0;
    g.due = false;
    g_lastEvent = nullptr;
    g_takeEvent = false;
    {
        std::lock_guard<std::mutex> lock(g_heldMutex);
        g_held.clear();
    }
    g.armed = f >= 0;
}

void disarm()
{
    g.armed = false;
    g.client = nullptr;
}

int holdsMade()
{
    return g.made.load();
}

std::vector<std::string> heldEvents()
{
    std::lock_guard<std::mutex> lock(g_heldMutex);
    return g_held;
}

void setClockBack(jack_client_t* client, int after, jack_nframes_t frames)
{
    g_clock.client = nullptr;
    g_clock.on = false;
    g_clock.written = 0;
    g_clock.after = after;
    g_clock.frames = frames;
    g_clock.client = client;
}

void clearClockBack()
{
    g_clock.client = nullptr;
    g_clock.on = false;
}

void setLinkNewsLate(const std::string& port, int ms)
{
    std::lock_guard<std::mutex> lock(g_news.mutex);
    g_news.port = port;
    g_news.late = std::chrono::milliseconds(ms);
    g_news.answers.clear();
    g_newsOn = true;
}

void clearLinkNewsLate()
{
    g_newsOn = false;
}

void watchPortBuffers(void (*watch)(jack_port_t*))
{
    g_watchBuffers = watch;
}

}

// The functions themselves, as libjack declares them.
extern "C" {

jack_nframes_t jack_last_frame_time(const jack_client_t* client)
{
    calling();
    jack_nframes_t r = real<jack_nframes_t (*)(const jack_client_t*)>(LastFrameTime)(client);
    passed(LastFrameTime);
    if (g_clock.on.load() && onThreadOf(g_clock.client.load()))
        r -= g_clock.frames.load();
    return r;
}

void* jack_port_get_buffer(jack_port_t* port, jack_nframes_t frames)
{
    calling();
    if (void (*watch)(jack_port_t*) = g_watchBuffers.load())
        watch(port);
    void* r = real<void* (*)(jack_port_t*, jack_nframes_t)>(PortGetBuffer)(port, frames);
    passed(PortGetBuffer);
    return r;
}

void jack_midi_clear_buffer(void* buffer)
{
    calling();
    real<void (*)(void*)>(MidiClearBuffer)(buffer);
    passed(MidiClearBuffer);
}

int jack_port_connected_to(const jack_port_t* port, const char* name)
{
    calling();
    const int r = real<int (*)(const jack_port_t*, const char*)>(PortConnectedTo)(port, name);
    passed(PortConnectedTo);
    return shownLate(port, name, r);
}

int jack_port_connected(const jack_port_t* port)
{
    calling();
    const int r = real<int (*)(const jack_port_t*)>(PortConnected)(port);
    passed(PortConnected);
    return shownLate(port, std::string(), r);
}

jack_nframes_t jack_get_sample_rate(jack_client_t* client)
{
    calling();
    const jack_nframes_t r = real<jack_nframes_t (*)(jack_client_t*)>(GetSampleRate)(client);
    passed(GetSampleRate);
    return r;
}

size_t jack_midi_max_event_size(void* buffer)
{
    calling();
    const size_t r = real<size_t (*)(void*)>(MidiMaxEventSize)(buffer);
    passed(MidiMaxEventSize);
    return r;
}

jack_midi_data_t* jack_midi_event_reserve(void* buffer, jack_nframes_t time, size_t size)
{
    calling();
    jack_midi_data_t* r = real<jack_midi_data_t* (*)(void*, jack_nframes_t, size_t)>(MidiEventReserve)(buffer, time, size);
    if (r && onHeldThread()) {
        g_lastEvent = r;
        g_lastEventSize = size;
    }
    if (r && onThreadOf(g_clock.client.load()) && g_clock.written.fetch_add(1) + 1 == g_clock.after.load())
        g_clock.on = true;
    if (r)
        passed(MidiEventReserve);
    return r;
}

size_t jack_ringbuffer_read_space(const jack_ringbuffer_t* rb)
{
    calling();
    const size_t r = real<size_t (*)(const jack_ringbuffer_t*)>(RingReadSpace)(rb);
    passed(RingReadSpace);
    return r;
}

size_t jack_ringbuffer_peek(jack_ringbuffer_t* rb, char* dest, size_t cnt)
{
    calling();
    const size_t r = real<size_t (*)(jack_ringbuffer_t*, char*, size_t)>(RingPeek)(rb, dest, cnt);
    passed(RingPeek);
    return r;
}

void jack_ringbuffer_read_advance(jack_ringbuffer_t* rb, size_t cnt)
{
    calling();
    real<void (*)(jack_ringbuffer_t*, size_t)>(RingReadAdvance)(rb, cnt);
    passed(RingReadAdvance);
}

size_t jack_ringbuffer_read(jack_ringbuffer_t* rb, char* dest, size_t cnt)
{
    calling();
    const size_t r = real<size_t (*)(jack_ringbuffer_t*, char*, size_t)>(RingRead)(rb, dest, cnt);
    passed(RingRead);
    return r;
}

}
