// A stand-in module that times what reaches it, no Qt: opens a JACK client
// of exactly CLIENT with one MIDI input, "module in", and for every SysEx
// message that starts there records when. Once ended by SIGTERM or SIGINT
// it writes one line per message to its standard output:
//
//   LENGTH CLOCK_US FRAME JACK_US
//
// LENGTH is the message's length in bytes (0 where no F7 came), CLOCK_US
// its time on the real clock, in microseconds: CLOCK_MONOTONIC as its
// process callback began, plus its offset within the cycle (without it,
// two arrivals differ by whole cycles: a pause of 58.5 cycles reads as 58
// or 59 by turns), FRAME the frame the message was placed at (the cycle's first frame plus
// the event's offset) and JACK_US that frame on the server's own clock
// (jack_frames_to_time). Frame time counts the server's cycles; the real
// clock shows where a server's cycles fall behind or catch up.
// While it runs, it writes the number of messages begun so far to its
// standard error each time it grows ("heard N"), so that a script can wait
// for what the module counts. scripts/jack-window-pauses runs it.
//
//   pelorian_pause_listener CLIENT
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <thread>
#include <time.h>
#include <vector>

namespace {

struct Start {
    uint32_t length = 0;
    int64_t clockUs = 0;
    jack_nframes_t frame = 0;
    jack_time_t jackUs = 0;
};

std::atomic<bool> g_stop{false};
jack_client_t* g_client = nullptr;
jack_port_t* g_in = nullptr;
// Written by the process callback alone; read once it has stopped. Room is
// made before the client runs: the callback never allocates.
std::vector<Start> g_starts;
std::atomic<size_t> g_count{0};
bool g_inside = false;

void stop(int) { g_stop = true; }

int64_t clockUs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000000 + t.tv_nsec / 1000;
}

int process(jack_nframes_t frames, void*)
{
    const int64_t now = clockUs();
    const jack_nframes_t first = jack_last_frame_time(g_client);
    void* buffer = jack_port_get_buffer(g_in, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t e;
        if (jack_midi_event_get(&e, buffer, i) != 0)
            continue;
        for (size_t b = 0; b < e.size; ++b) {
            const size_t n = g_count.load(std::memory_order_relaxed);
            if (e.buffer[b] == 0xF0 && n < g_starts.size()) {
                const jack_nframes_t at = first + e.time;
                const int64_t offsetUs = int64_t(e.time) * 1000000 / int64_t(jack_get_sample_rate(g_client));
                g_starts[n] = Start{0, now + offsetUs, at, jack_frames_to_time(g_client, at)};
                g_count.store(n + 1, std::memory_order_release);
                g_inside = true;
            }
            const size_t begun = g_count.load(std::memory_order_relaxed);
            if (g_inside && begun > 0)
                ++g_starts[begun - 1].length;
            if (e.buffer[b] == 0xF7)
                g_inside = false;
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: pelorian_pause_listener <client name>\n");
        return 2;
    }
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    g_starts.resize(1 << 20);
    for (int attempt = 0; attempt < 40 && !g_client; ++attempt) {
        g_client = jack_client_open(argv[1], jack_options_t(JackNoStartServer | JackUseExactName), nullptr);
        if (!g_client)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!g_client) {
        std::fprintf(stderr, "pelorian_pause_listener: cannot open the client %s\n", argv[1]);
        return 1;
    }
    g_in = jack_port_register(g_client, "module in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!g_in || jack_set_process_callback(g_client, process, nullptr) != 0 || jack_activate(g_client) != 0) {
        std::fprintf(stderr, "pelorian_pause_listener: cannot make its input\n");
        jack_client_close(g_client);
        return 1;
    }
    size_t told = 0;
    while (!g_stop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const size_t begun = g_count.load(std::memory_order_acquire);
        if (begun != told) {
            told = begun;
            std::fprintf(stderr, "heard %zu\n", begun);
            std::fflush(stderr);
        }
    }
    jack_deactivate(g_client);
    const size_t count = g_count.load(std::memory_order_acquire);
    for (size_t i = 0; i < count; ++i) {
        const Start& s = g_starts[i];
        std::printf("%u %lld %u %llu\n", s.length, static_cast<long long>(s.clockUs), s.frame,
                    static_cast<unsigned long long>(s.jackUs));
    }
    jack_client_close(g_client);
    return 0;
}
