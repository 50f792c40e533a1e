// Run under ThreadSanitizer by scripts/tsan-jack-tests, to show that the
// project's suppressions (scripts/tsan-jack.supp) hide no race on the
// program's own memory behind JACK's ring buffers.
//
//   race      A buffer is filled through jack_ringbuffer_read, as the
//             program fills what it takes from a ring, and then read on
//             another thread with nothing ordering the two: a race, which
//             must be reported (the report names plantedRead).
//   between   The writer publishes message 1, changes a variable, then
//             publishes message 2; the reader, once both are in the ring,
//             takes out message 1 only and reads the variable. Taking out
//             message 1 orders only what the writer did before it, so the
//             read races with the change, and must be reported (the report
//             names plantedReadBetween), however much else the ring holds.
//   freed     The same the other way round: the reader takes out message 1,
//             changes a variable, then takes out message 2; the writer,
//             once both are out, writes message 3 into the bytes message 1
//             freed and reads the variable. Writing there orders only what
//             the reader did before it freed them: a race, which must be
//             reported (the report names plantedReadFreed).
//   handover  Messages go through a ring from one thread to another and
//             are checked: the ring orders them, nothing races, and
//             nothing may be reported.
//
// Exit status 0 when the bytes and the variables came as written;
// ThreadSanitizer's reports are on standard error.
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

int g_between = 0;

__attribute__((noinline)) int plantedReadBetween()
{
    return g_between;
}

int between()
{
    jack_ringbuffer_t* ring = jack_ringbuffer_create(4096);
    int seen = 0;
    std::thread reader([ring, &seen] {
        char message[kBytes];
        while (jack_ringbuffer_read_space(ring) < 2 * sizeof message)
            std::this_thread::yield();
        jack_ringbuffer_read(ring, message, sizeof message);
        seen = plantedReadBetween();
        jack_ringbuffer_read(ring, message, sizeof message);
    });
    char message[kBytes];
    std::memset(message, 1, sizeof message);
    jack_ringbuffer_write(ring, message, sizeof message);
    g_between = 1;
    jack_ringbuffer_write(ring, message, sizeof message);
    reader.join();
    jack_ringbuffer_free(ring);
    return seen == 1 ? 0 : 1;
}

int g_freed = 0;

__attribute__((noinline)) int plantedReadFreed()
{
    return g_freed;
}

int freed()
{
    // 64 bytes, of which 63 can be written: messages 1 and 2 (32 and 31
    // bytes) fill it, and message 3 starts at the last byte and wraps round
    // into the bytes of message 1.
    jack_ringbuffer_t* ring = jack_ringbuffer_create(64);
    const size_t room = jack_ringbuffer_write_space(ring);
    std::thread reader([ring] {
        char message[32];
        while (jack_ringbuffer_read_space(ring) < 63)
            std::this_thread::yield();
        jack_ringbuffer_read(ring, message, 32);
        g_freed = 1;
        jack_ringbuffer_read(ring, message, 31);
    });
    char message[32];
    std::memset(message, 1, sizeof message);
    jack_ringbuffer_write(ring, message, 32);
    jack_ringbuffer_write(ring, message, 31);
    while (jack_ringbuffer_write_space(ring) < room)
        std::this_thread::yield();
    jack_ringbuffer_write(ring, message, 32);
    const int seen = plantedReadFreed();
    reader.join();
    jack_ringbuffer_free(ring);
    return room == 63 && seen == 1 ? 0 : 1;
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
    if (std::strcmp(mode, "between") == 0)
        return between();
    if (std::strcmp(mode, "freed") == 0)
        return freed();
    if (std::strcmp(mode, "handover") == 0)
        return handover();
    std::fprintf(stderr, "usage: %s race|between|freed|handover\n", argv[0]);
    return 2;
}
