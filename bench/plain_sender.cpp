// A plain JACK MIDI sender, no Qt: sends every SysEx message of FILE to
// DESTINATION (a full port name), each at the frame its pause ends, counted
// from the frame the message before it began (DELAY ms plus the message's
// time at MIDI's 31250 bit/s, as the program paces a send), one event per
// message, nothing checked and nothing written again. Ends once the last
// message is written, saying how many it wrote and the xruns JACK reported.
// One half of the plain pair scripts/jack-window-loss measures the program
// against; tests/midi/listener is the other.
//
//   pelorian_plain_sender CLIENT DESTINATION FILE DELAY
#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> g_messages;
long g_delayMs = 0;
jack_client_t* g_client = nullptr;
jack_port_t* g_out = nullptr;
std::atomic<bool> g_go{false};
std::atomic<size_t> g_next{0};
std::atomic<unsigned long> g_xruns{0};
bool g_havePrevious = false;
jack_nframes_t g_previousFrame = 0;

// The messages of `bytes`: each from an F0h to the F7h that ends it.
std::vector<std::string> messagesIn(const std::string& bytes)
{
    std::vector<std::string> out;
    size_t at = bytes.find('\xF0');
    while (at != std::string::npos) {
        const size_t end = bytes.find('\xF7', at);
        if (end == std::string::npos)
            break;
        out.push_back(bytes.substr(at, end - at + 1));
        at = bytes.find('\xF0', end);
    }
    return out;
}

int xrun(void*)
{
    g_xruns.fetch_add(1);
    return 0;
}

int process(jack_nframes_t frames, void*)
{
    void* buffer = jack_port_get_buffer(g_out, frames);
    jack_midi_clear_buffer(buffer);
    const size_t i = g_next.load();
    if (!g_go.load() || i >= g_messages.size())
        return 0;
    const jack_nframes_t first = jack_last_frame_time(g_client);
    jack_nframes_t offset = 0;
    if (g_havePrevious) {
        const long long pauseMs = g_delayMs + (long long)g_messages[i - 1].size() * 1000 * 11 / 31250;
        const long long pauseFrames = pauseMs * jack_get_sample_rate(g_client) / 1000;
        const long long due = (long long)int32_t(g_previousFrame + jack_nframes_t(pauseFrames) - first);
        if (due >= (long long)frames)
            return 0;
        offset = jack_nframes_t(std::max<long long>(due, 0));
    }
    const std::string& m = g_messages[i];
    if (jack_midi_event_write(buffer, offset, reinterpret_cast<const jack_midi_data_t*>(m.data()), m.size()) != 0)
        return 0;
    g_havePrevious = true;
    g_previousFrame = first + offset;
    g_next.store(i + 1);
    return 0;
}

// The CPU seconds each of this process's threads used, "a + b + c".
std::string threadTimes()
{
    std::string text;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return text;
    const double tick = double(sysconf(_SC_CLK_TCK));
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        std::ifstream f(std::string("/proc/self/task/") + e->d_name + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        // utime and stime: the 12th and 13th fields after the name.
        const char* at = stat.c_str() + close + 2;
        char* next = nullptr;
        unsigned long long field[13] = {};
        for (int i = 0; i < 13 && *at; ++i) {
            field[i] = std::strtoull(at, &next, 10);
            if (next == at)   // the state, a letter
                next = const_cast<char*>(at) + 1;
            at = next;
            while (*at == ' ')
                ++at;
        }
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f", double(field[11] + field[12]) / tick);
        text += (text.empty() ? "" : " + ") + std::string(seconds);
    }
    closedir(dir);
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s CLIENT DESTINATION FILE DELAY\n", argv[0]);
        return 2;
    }
    std::ifstream file(argv[3], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    g_messages = messagesIn(bytes);
    g_delayMs = std::atol(argv[4]);
    if (g_messages.empty()) {
        std::fprintf(stderr, "no SysEx messages in %s\n", argv[3]);
        return 2;
    }
    g_client = jack_client_open(argv[1], JackNoStartServer, nullptr);
    if (!g_client) {
        std::fprintf(stderr, "cannot open a JACK client\n");
        return 1;
    }
    g_out = jack_port_register(g_client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!g_out || jack_set_process_callback(g_client, process, nullptr) != 0
        || jack_set_xrun_callback(g_client, xrun, nullptr) != 0 || jack_activate(g_client) != 0
        || jack_connect(g_client, jack_port_name(g_out), argv[2]) != 0) {
        std::fprintf(stderr, "cannot send to %s\n", argv[2]);
        jack_client_close(g_client);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    g_go = true;
    while (g_next.load() < g_messages.size())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The last message leaves with the cycle after the one that wrote it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::printf("sent %zu, xruns %lu; its threads' CPU: %s s\n", g_messages.size(), g_xruns.load(),
                threadTimes().c_str());
    jack_deactivate(g_client);
    jack_client_close(g_client);
    return 0;
}
