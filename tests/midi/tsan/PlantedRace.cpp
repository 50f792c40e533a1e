// Run under ThreadSanitizer by scripts/tsan-jack-tests, to show that the
// project's suppressions (scripts/tsan-jack.supp) hide no race on the
// program's own memory behind JACK's ring buffers, and that the tests' ring
// (tests/midi/TsanJackRing.cpp) orders what libjack's ring orders and
// nothing more.
//
// A ring orders its reader after what its writer did before moving
// write_ptr to where the reader saw it (read_space, read, peek), and its
// writer after what the reader did before moving read_ptr to where the
// writer saw it (write_space, write). Each race below is a race under that
// order: nothing else orders its two sides (a relaxed flag only lets the
// second come later in time), and it must be reported, the report naming
// the planted read.
//
//   race      A buffer is filled through jack_ringbuffer_read, as the
//             program fills what it takes from a ring, and then read on
//             another thread.
//   between   The reader takes out message 1 before message 2 is written;
//             the writer then changes a variable and writes message 2, and
//             the reader reads the variable before it looks at the ring
//             again. Having taken out message 1 orders it only after what
//             the writer did before message 1.
//   freed     The same the other way round: the writer writes messages 1
//             and 2; the reader takes out message 1 and then changes a
//             variable; the writer, which has seen only message 1 taken
//             out, writes message 3 into the bytes message 1 freed and reads
//             the variable.
//
// And hand-overs the ring orders, of which nothing may be reported:
//
//   handover  Messages go through a ring from one thread to another and
//             are checked.
//   seen      The writer writes message 1, changes a variable, writes
//             message 2; the reader waits until read_space shows both, and
//             reads the variable.
//   seenFreed The reader takes out message 1, changes a variable, takes out
//             message 2; the writer waits until write_space shows both
//             taken out, and reads the variable.
//
// Exit status 0 when the messages came through as written, and, where the
// ring orders it, the variable as changed (what a race read is printed,
// and counts for nothing); ThreadSanitizer's reports are on standard error.
#include <jack/ringbuffer.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

void waitFor(const std::atomic<bool>& flag)
{
    while (!flag.load(std::memory_order_relaxed))
        std::this_thread::yield();
}

void waitToRead(jack_ringbuffer_t* ring, size_t bytes)
{
    while (jack_ringbuffer_read_space(ring) < bytes)
        std::this_thread::yield();
}

void waitToWrite(jack_ringbuffer_t* ring, size_t bytes)
{
    while (jack_ringbuffer_write_space(ring) < bytes)
        std::this_thread::yield();
}

// Whether the `size` bytes of the next message in `ring` are all `value`.
bool take(jack_ringbuffer_t* ring, size_t size, char value)
{
    char message[64];
    if (size > sizeof message || jack_ringbuffer_read(ring, message, size) != size)
        return false;
    for (size_t i = 0; i < size; ++i)
        if (message[i] != value)
            return false;
    return true;
}

bool put(jack_ringbuffer_t* ring, size_t size, char value)
{
    char message[64];
    std::memset(message, value, sizeof message);
    return size <= sizeof message && jack_ringbuffer_write(ring, message, size) == size;
}

// A planted variable and the flag that says it was changed are kept apart:
// ThreadSanitizer keeps the last few accesses of each 8 bytes, and a
// reader spinning on a flag beside the variable could push the change out
// of them before the read.
constexpr size_t kApart = 64;

constexpr size_t kBytes = 64;
alignas(kApart) char g_filled[kBytes];
alignas(kApart) std::atomic<bool> g_published{false};

// Reads the buffer once it is said to be filled; the flag is relaxed, so
// nothing orders the fill before these reads.
__attribute__((noinline)) int plantedRead()
{
    waitFor(g_published);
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

alignas(kApart) int g_between = 0;
alignas(kApart) std::atomic<bool> g_betweenChanged{false};

__attribute__((noinline)) int plantedReadBetween()
{
    waitFor(g_betweenChanged);
    return g_between;
}

int between()
{
    jack_ringbuffer_t* ring = jack_ringbuffer_create(4096);
    const size_t room = jack_ringbuffer_write_space(ring);
    bool taken = false;
    std::thread reader([ring, &taken] {
        waitToRead(ring, 32);
        taken = take(ring, 32, 1);
        std::printf("between: the reader read %d\n", plantedReadBetween());
        waitToRead(ring, 32);
        taken = take(ring, 32, 2) && taken;
    });
    bool written = put(ring, 32, 1);
    // Message 1 is out before the change.
    waitToWrite(ring, room);
    g_between = 1;
    g_betweenChanged.store(true, std::memory_order_relaxed);
    written = put(ring, 32, 2) && written;
    reader.join();
    jack_ringbuffer_free(ring);
    return written && taken ? 0 : 1;
}

alignas(kApart) int g_freed = 0;
alignas(kApart) std::atomic<bool> g_freedChanged{false};

__attribute__((noinline)) int plantedReadFreed()
{
    waitFor(g_freedChanged);
    return g_freed;
}

int freed()
{
    // 64 bytes, of which 63 can be written: messages 1 and 2 (32 and 31
    // bytes) fill it, and message 3 starts at the last byte and wraps round
    // into the bytes of message 1.
    jack_ringbuffer_t* ring = jack_ringbuffer_create(64);
    const size_t room = jack_ringbuffer_write_space(ring);
    bool taken = false;
    std::thread reader([ring, &taken] {
        waitToRead(ring, 63);
        taken = take(ring, 32, 1);
        g_freed = 1;
        g_freedChanged.store(true, std::memory_order_relaxed);
        // Message 2 stays in until message 3 is written.
        waitToRead(ring, 63);
        taken = take(ring, 31, 2) && take(ring, 32, 3) && taken;
    });
    bool written = put(ring, 32, 1) && put(ring, 31, 2);
    waitToWrite(ring, 32);
    written = put(ring, 32, 3) && written;
    std::printf("freed: the writer read %d\n", plantedReadFreed());
    reader.join();
    jack_ringbuffer_free(ring);
    return room == 63 && written && taken ? 0 : 1;
}

int handover()
{
    jack_ringbuffer_t* ring = jack_ringbuffer_create(1024);
    constexpr int kMessages = 2000;
    std::thread writer([ring] {
        char message[100];
        for (int i = 0; i < kMessages; ++i) {
            std::memset(message, i & 0x7F, sizeof message);
            waitToWrite(ring, sizeof message);
            jack_ringbuffer_write(ring, message, sizeof message);
        }
    });
    int wrong = 0;
    char got[100];
    for (int i = 0; i < kMessages; ++i) {
        waitToRead(ring, sizeof got);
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

alignas(kApart) int g_seen = 0;

int seen()
{
    jack_ringbuffer_t* ring = jack_ringbuffer_create(4096);
    int value = 0;
    bool taken = false;
    std::thread reader([ring, &value, &taken] {
        waitToRead(ring, 64);
        value = g_seen;
        taken = take(ring, 32, 1) && take(ring, 32, 2);
    });
    bool written = put(ring, 32, 1);
    g_seen = 1;
    written = put(ring, 32, 2) && written;
    reader.join();
    jack_ringbuffer_free(ring);
    return written && taken && value == 1 ? 0 : 1;
}

alignas(kApart) int g_seenFreed = 0;

int seenFreed()
{
    jack_ringbuffer_t* ring = jack_ringbuffer_create(64);
    const size_t room = jack_ringbuffer_write_space(ring);
    bool taken = false;
    std::thread reader([ring, &taken] {
        waitToRead(ring, 63);
        taken = take(ring, 32, 1);
        g_seenFreed = 1;
        taken = take(ring, 31, 2) && taken;
    });
    const bool written = put(ring, 32, 1) && put(ring, 31, 2);
    waitToWrite(ring, room);
    const int value = g_seenFreed;
    reader.join();
    jack_ringbuffer_free(ring);
    return room == 63 && written && taken && value == 1 ? 0 : 1;
}

struct Mode {
    const char* name;
    int (*run)();
};
constexpr Mode kModes[] = {
    {"race", race},         {"between", between}, {"freed", freed},
    {"handover", handover}, {"seen", seen},       {"seenFreed", seenFreed},
};

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc > 1 ? argv[1] : "race";
    for (const Mode& m : kModes)
        if (std::strcmp(mode, m.name) == 0)
            return m.run();
    std::fprintf(stderr, "usage: %s race|between|freed|handover|seen|seenFreed\n", argv[0]);
    return 2;
}
