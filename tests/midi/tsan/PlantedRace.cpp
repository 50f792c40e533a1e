// Run under ThreadSanitizer by scripts/tsan-jack-tests, to show that the
// project's suppressions (scripts/tsan-jack.supp) hide no race on the
// program's own memory behind JACK's ring buffers.
//
//   race      A buffer is filled through jack_ringbuffer_read, as the
//             program fills what it takes from a ring, and then read on
//             another thread with nothing ordering the two: a race, which
//             must be reported (the report names plantedRead).
//   handover  Messages go through a ring from one thread to another and
//             are checked: the ring orders them, nothing races, and
//             nothing may be reported.
//
// Exit status 0; ThreadSanitizer's reports are on standard error.
#include <jack/ringbuffer.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

constexpr size_t kBytes = 64;
char g_filled[kBytes];
std::atomic<bool> g_published{false};

// Reads the buffer once it is said to be filled; the flag is relaxed, so
// nothing orders the fill before these reads.
__attribute__((noinline)) int plantedRead()
{
    while (!g_published.load(std::memory_order_relaxed))
        std::this_thread::yield();
    int sum = 0;
    for (const char c : g_filled)
        sum += c;
    return sum;
}

int race()
{
    jack_ringbuffer_t* ring = jack_ringbuffer_create(4096);
    int sum = 0;
    std::thread reader([&sum] { sum = plantedRead(); });
    char message[kBytes];
    std::memset(message, 7, sizeof message);
    jack_ringbuffer_write(ring, message, sizeof message);
    jack_ringbuffer_read(ring, g_filled, sizeof g_filled);
    g_published.store(true, std::memory_order_relaxed);
    reader.join();
    jack_ringbuffer_free(ring);
    return sum == 7 * int(kBytes) ? 0 : 1;
}

int handover()
{
    jack_ringbuffer_t* ring = jack_ringbuffer_create(1024);
    constexpr int kMessages = 2000;
    std::thread writer([ring] {
        char message[100];
        for (int i = 0; i < kMessages; ++i) {
            std::memset(message, i & 0x7F, sizeof message);
            while (jack_ringbuffer_write_space(ring) < sizeof message)
                std::this_thread::yield();
            jack_ringbuffer_write(ring, message, sizeof message);
        }
    });
    int wrong = 0;
    char got[100];
    for (int i = 0; i < kMessages; ++i) {
        while (jack_ringbuffer_read_space(ring) < sizeof got)
            std::this_thread::yield();
        char head = 0;
        jack_ringbuffer_peek(ring, &head, 1);
        jack_ringbuffer_read(ring, got, sizeof got);
        for (const char c : got)
            wrong += c != char(i & 0x7F) || head != char(i & 0x7F);
    }
    writer.join();
    jack_ringbuffer_free(ring);
    return wrong == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "race";
    if (std::strcmp(mode, "race") == 0)
        return race();
    if (std::strcmp(mode, "handover") == 0)
        return handover();
    std::fprintf(stderr, "usage: %s race|handover\n", argv[0]);
    return 2;
}
