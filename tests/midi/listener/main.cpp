// Another client on the test's JACK server, in a process of its own:
// jack_listener <client name> opens a client of exactly that name with one
// MIDI input, "module in" (the test module's short name), and writes every
// byte that reaches it to its standard output as it comes. It runs until
// SIGTERM or SIGINT, then closes its client.
//
// A process of its own, because PipeWire 0.3.65's libjack can crash a
// client whose input loses a connection while its cycle reads the port,
// and a test in which the program removes that connection again and again
// must not lose the program's process with it: the test starts a new
// listener under the same name and reads on.
#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

std::atomic<bool> g_stop{false};
jack_port_t* g_in = nullptr;
std::mutex g_mutex;
std::string g_received;

void stop(int) { g_stop = true; }

int process(jack_nframes_t frames, void*)
{
    void* buffer = jack_port_get_buffer(g_in, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    std::lock_guard<std::mutex> lock(g_mutex);
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t e;
        if (jack_midi_event_get(&e, buffer, i) == 0)
            g_received.append(reinterpret_cast<const char*>(e.buffer), e.size);
    }
    return 0;
}

// Writes what came since the last call to standard output, unbuffered: a
// listener that crashes leaves everything it was given in the file.
void handOn()
{
    std::string bytes;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        bytes.swap(g_received);
    }
    for (size_t at = 0; at < bytes.size();) {
        const ssize_t n = write(1, bytes.data() + at, bytes.size() - at);
        if (n <= 0)
            return;
        at += size_t(n);
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: jack_listener <client name>\n");
        return 2;
    }
    std::signal(SIGTERM, stop);
    std::signal(SIGINT, stop);
    jack_client_t* client = nullptr;
    for (int attempt = 0; attempt < 40 && !client; ++attempt) {
        client = jack_client_open(argv[1], jack_options_t(JackNoStartServer | JackUseExactName), nullptr);
        if (!client)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!client) {
        std::fprintf(stderr, "jack_listener: cannot open the client %s\n", argv[1]);
        return 1;
    }
    g_in = jack_port_register(client, "module in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    if (!g_in || jack_set_process_callback(client, process, nullptr) != 0 || jack_activate(client) != 0) {
        std::fprintf(stderr, "jack_listener: cannot make its input\n");
        jack_client_close(client);
        return 1;
    }
    while (!g_stop.load()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        handOn();
    }
    jack_deactivate(client);
    handOn();
    jack_client_close(client);
    return 0;
}
