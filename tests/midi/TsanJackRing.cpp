// Under ThreadSanitizer only (nothing is compiled otherwise): JACK's ring
// buffers as the program and the tests use them, written over libjack's own
// vector calls, so that ThreadSanitizer sees the hand-over they make.
//
// libjack is not built with the sanitizer: the memory barriers that order a
// ring's bytes between its writer and its reader are out of its sight, and
// it took every hand-over for a race. Suppressions naming the ring's
// functions hid those, but matched a frame anywhere in either stack, so a
// race on the program's own memory hid behind them too: a buffer filled
// through jack_ringbuffer_read and then read on another thread without
// any ordering. Here the copies are the program's own (checked, every
// byte), and each side marks the ring as libjack's barriers order it.
//
// The order is kept per position in the ring, not for the ring as a whole.
// Each write releases a sync point of its own and records, for every byte
// it wrote, that it was the last to touch it; a read or peek acquires the
// sync point of each write whose bytes it copies out, and no other. One
// sync point for the whole ring let a reader that took out an earlier
// message take in every release the writer had made since, so a race on
// memory the writer changed between two messages was hidden. Freed space
// goes back the same way: a read, or a skip over bytes (read_advance),
// releases a sync point of its own for the bytes it frees, and a write into
// them acquires only the releases of the reads that freed those bytes.
// Bytes that reach a ring through a call not annotated here carry no
// release, so ThreadSanitizer reports their copy rather than hiding it.
//
// The definitions here take the place of libjack's for the whole process
// (the executable's own symbols come first); the calls they make on to
// libjack are found with dlsym. read, peek and read_advance are weak:
// where the tests' wrappers that hold the process callback inside a
// libjack call (HeldJackCalls) define them as well, theirs are taken, and
// copy or skip through the annotated ones below.

#include "midi/TsanJackRing.h"

#ifdef PELORIAN_TSAN_RING

#include <jack/ringbuffer.h>
#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// libjack's own definition of a ring function.
template <typename F>
F next(const char* name, std::atomic<void*>& found)
{
    void* f = found.load(std::memory_order_relaxed);
    if (!f) {
        f = dlsym(RTLD_NEXT, name);
        if (!f) {
            std::fprintf(stderr, "TsanJackRing: libjack has no %s\n", name);
            std::abort();
        }
        found.store(f, std::memory_order_relaxed);
    }
    return reinterpret_cast<F>(f);
}

std::atomic<void*> g_create{nullptr};
std::atomic<void*> g_free{nullptr};
std::atomic<void*> g_readAdvance{nullptr};

void advanceRead(jack_ringbuffer_t* rb, size_t cnt)
{
    next<void (*)(jack_ringbuffer_t*, size_t)>("jack_ringbuffer_read_advance", g_readAdvance)(rb, cnt);
}

// What a ring's positions were last touched by. owner[p] is 0 while no
// write has reached position p; otherwise 1 + the index in `sync` of the
// sync point of the write, or of the read that freed the byte, that touched
// it last: 2 * its first position, + 1 for a read. Only the thread that
// may touch a byte changes its entry, and libjack's barriers order the
// entries as they order the bytes; the sanitizer does not watch them.
struct Positions {
    size_t mask;
    uint32_t* owner;
    char* sync;
};

#define PELORIAN_UNWATCHED __attribute__((no_sanitize("thread")))

// Acquires, once each, the sync points recorded for [at, at + n).
PELORIAN_UNWATCHED void acquireFrom(const Positions& p, size_t at, size_t n)
{
    uint32_t last = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint32_t o = p.owner[(at + i) & p.mask];
        if (o != 0 && o != last)
            __tsan_acquire(p.sync + (o - 1));
        last = o;
    }
}

// Records [at, at + n) as touched last by the write (or the freeing read)
// that starts at `at`, and releases its sync point.
PELORIAN_UNWATCHED void releaseAs(const Positions& p, size_t at, size_t n, bool freed)
{
    const uint32_t index = uint32_t(2 * at + (freed ? 1 : 0));
    for (size_t i = 0; i < n; ++i)
        p.owner[(at + i) & p.mask] = index + 1;
    __tsan_release(p.sync + index);
}

// The positions of each live ring made through jack_ringbuffer_create.
// Slots are looked up on both sides of a ring: their fields are atomics,
// relaxed, so that the table itself orders nothing between threads.
struct Slot {
    std::atomic<jack_ringbuffer_t*> ring{nullptr};
    std::atomic<Positions*> positions{nullptr};
};
constexpr size_t kSlots = 1024;
Slot g_slots[kSlots];
std::atomic<size_t> g_slotsUsed{0};

Positions* positionsOf(const jack_ringbuffer_t* rb)
{
    const size_t used = std::min(g_slotsUsed.load(std::memory_order_relaxed), kSlots);
    for (size_t i = 0; i < used; ++i)
        if (g_slots[i].ring.load(std::memory_order_relaxed) == rb)
            return g_slots[i].positions.load(std::memory_order_relaxed);
    return nullptr;
}

void addPositions(jack_ringbuffer_t* rb)
{
    // Entries hold twice a position; a ring too large for them (or past
    // the table) keeps the order of the ring as a whole.
    if (rb->size >= (size_t(1) << 30))
        return;
    auto* p = new Positions{rb->size_mask, static_cast<uint32_t*>(std::calloc(rb->size, sizeof(uint32_t))),
                            static_cast<char*>(std::malloc(2 * rb->size))};
    for (size_t i = 0; i < kSlots; ++i) {
        jack_ringbuffer_t* none = nullptr;
        if (g_slots[i].ring.compare_exchange_strong(none, rb, std::memory_order_relaxed)) {
            g_slots[i].positions.store(p, std::memory_order_relaxed);
            size_t used = g_slotsUsed.load(std::memory_order_relaxed);
            while (used < i + 1 && !g_slotsUsed.compare_exchange_weak(used, i + 1, std::memory_order_relaxed)) {
            }
            return;
        }
    }
    std::free(p->owner);
    std::free(p->sync);
    delete p;
}

void dropPositions(const jack_ringbuffer_t* rb)
{
    for (size_t i = 0; i < kSlots; ++i) {
        if (g_slots[i].ring.load(std::memory_order_relaxed) != rb)
            continue;
        Positions* p = g_slots[i].positions.exchange(nullptr, std::memory_order_relaxed);
        g_slots[i].ring.store(nullptr, std::memory_order_relaxed);
        if (p) {
            std::free(p->owner);
            std::free(p->sync);
            delete p;
        }
        return;
    }
}

// Where a vector's first part starts in the ring.
size_t positionOf(const jack_ringbuffer_t* rb, const jack_ringbuffer_data_t& v)
{
    return size_t(v.buf - rb->buf);
}

// Orders what follows after the releases of the bytes [at, at + n) of
// `rb`; a ring made elsewhere (no positions) is ordered as a whole.
void acquireSpan(jack_ringbuffer_t* rb, const Positions* p, size_t at, size_t n)
{
    if (p)
        acquireFrom(*p, at, n);
    else
        __tsan_acquire(rb);
}

// Copies up to `cnt` bytes out of `rb` into `dest`; moves the read pointer
// when `advance`.
size_t copyOut(jack_ringbuffer_t* rb, char* dest, size_t cnt, bool advance)
{
    jack_ringbuffer_data_t v[2];
    jack_ringbuffer_get_read_vector(rb, v);
    const size_t n = std::min(cnt, v[0].len + v[1].len);
    if (n == 0)
        return 0;
    const Positions* p = positionsOf(rb);
    const size_t at = positionOf(rb, v[0]);
    acquireSpan(rb, p, at, n);
    const size_t first = std::min(n, v[0].len);
    std::memcpy(dest, v[0].buf, first);
    if (n > first)
        std::memcpy(dest + first, v[1].buf, n - first);
    // The writer may reuse these bytes once the pointer has moved.
    if (p && advance)
        releaseAs(*p, at, n, true);
    else if (!p)
        __tsan_release(rb);
    if (advance)
        advanceRead(rb, n);
    return n;
}

} // namespace

extern "C" {

size_t pelorian_tsan_ringbuffer_read(jack_ringbuffer_t* rb, char* dest, size_t cnt)
{
    return copyOut(rb, dest, cnt, true);
}

size_t pelorian_tsan_ringbuffer_peek(jack_ringbuffer_t* rb, char* dest, size_t cnt)
{
    return copyOut(rb, dest, cnt, false);
}

void pelorian_tsan_ringbuffer_read_advance(jack_ringbuffer_t* rb, size_t cnt)
{
    // The bytes skipped may have been peeked at: the writer that reuses
    // them comes after those copies.
    // (read_space is not called: the tests' wrappers count its calls.)
    jack_ringbuffer_data_t v[2];
    jack_ringbuffer_get_read_vector(rb, v);
    const size_t n = std::min(cnt, v[0].len + v[1].len);
    if (n > 0) {
        if (const Positions* p = positionsOf(rb))
            releaseAs(*p, positionOf(rb, v[0]), n, true);
        else
            __tsan_release(rb);
    }
    advanceRead(rb, cnt);
}

__attribute__((weak)) size_t jack_ringbuffer_read(jack_ringbuffer_t* rb, char* dest, size_t cnt)
{
    return pelorian_tsan_ringbuffer_read(rb, dest, cnt);
}

__attribute__((weak)) size_t jack_ringbuffer_peek(jack_ringbuffer_t* rb, char* dest, size_t cnt)
{
    return pelorian_tsan_ringbuffer_peek(rb, dest, cnt);
}

__attribute__((weak)) void jack_ringbuffer_read_advance(jack_ringbuffer_t* rb, size_t cnt)
{
    pelorian_tsan_ringbuffer_read_advance(rb, cnt);
}

size_t jack_ringbuffer_write(jack_ringbuffer_t* rb, const char* src, size_t cnt)
{
    jack_ringbuffer_data_t v[2];
    jack_ringbuffer_get_write_vector(rb, v);
    const size_t n = std::min(cnt, v[0].len + v[1].len);
    if (n == 0)
        return 0;
    const Positions* p = positionsOf(rb);
    const size_t at = positionOf(rb, v[0]);
    // Bytes the reader copied out before it freed them.
    acquireSpan(rb, p, at, n);
    const size_t first = std::min(n, v[0].len);
    std::memcpy(v[0].buf, src, first);
    if (n > first)
        std::memcpy(v[1].buf, src + first, n - first);
    if (p)
        releaseAs(*p, at, n, false);
    else
        __tsan_release(rb);
    jack_ringbuffer_write_advance(rb, n);
    return n;
}

jack_ringbuffer_t* jack_ringbuffer_create(size_t sz)
{
    jack_ringbuffer_t* rb = next<jack_ringbuffer_t* (*)(size_t)>("jack_ringbuffer_create", g_create)(sz);
    if (rb)
        addPositions(rb);
    return rb;
}

void jack_ringbuffer_free(jack_ringbuffer_t* rb)
{
    if (rb)
        dropPositions(rb);
    next<void (*)(jack_ringbuffer_t*)>("jack_ringbuffer_free", g_free)(rb);
}

} // extern "C"

#endif
