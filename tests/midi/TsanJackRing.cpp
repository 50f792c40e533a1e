// Under ThreadSanitizer only (nothing is compiled otherwise): JACK's ring
// buffers as the program and the tests use them, written over libjack's own
// vector calls, so that ThreadSanitizer sees the hand-over they make.
//
// libjack is not built with the sanitizer: the order it gives a ring's
// bytes between its writer and its reader is out of its sight, and it took
// every hand-over for a race. Suppressions naming the ring's functions hid
// those, but matched a frame anywhere in either stack, so a race on the
// program's own memory hid behind them too: a buffer filled through
// jack_ringbuffer_read and then read on another thread without any
// ordering. Here the copies are the program's own (checked, every byte),
// and each call marks the order the ring gives, no more and no less.
//
// That order: the writer copies a message in and then moves write_ptr past
// it; the reader loads write_ptr (read_space, and each read and peek) and
// copies out what lies before it. In the ring's design the move is a
// release and the load an acquire (in jackd2 1.9.21 both are plain moves,
// which x86's total store order keeps in that order), so a reader that has
// seen write_ptr at a position is ordered after everything the writer did
// before it moved the pointer there: the bytes of every message up to it,
// and whatever else it did. The same holds the other way round: the reader
// moves read_ptr once it has copied bytes out (read, read_advance), the
// writer loads it (write_space, and each write), and a writer that has seen
// read_ptr at a position is ordered after everything the reader did before
// it moved the pointer there. read_advance loads nothing of the writer's,
// and orders the reader after nothing.
//
// So each move of a pointer releases the sync point of the position it
// moves to, and each load acquires the sync point of the position it saw,
// and no other: a reader that took out message 1 before message 2 was
// written is not ordered after what the writer did between the two, while
// one whose read_space saw message 2 in the ring is.
//
// A position's sync point is the address of the ring's byte there
// (ThreadSanitizer keeps sync points apart from the bytes' contents, and
// drops them when the ring is freed). Both pointers' moves share it: what a
// side finds there beside the other's releases is its own, which orders it
// after nothing new. Nor can a load pick up a move made after the one it
// saw: a pointer comes back to a position only after a whole turn of the
// ring, and while one side acts on what it loaded, the other cannot make
// that turn (the writer stops a byte short of read_ptr, the reader at
// write_ptr); the moves of earlier turns came before, on the same side.
// (Keying a move by where its message starts, as this file once did, could
// not say this: a later message starting at the same position, while an
// earlier message's tail was still unread, shared the key.)
//
// read_space is the reader's look and write_space the writer's, as libjack
// means them: the position seen is worked out from the count and the
// caller's own pointer. Bytes that reach a ring through a call not
// annotated here (jack_ringbuffer_get_write_vector and _write_advance, which
// the program does not use) carry no release, so ThreadSanitizer reports
// their copy rather than hiding it.
//
// The definitions here take the place of libjack's for the whole process
// (the executable's own symbols come first); the calls they make on to
// libjack are found with dlsym. read, peek, read_advance and read_space are
// weak: where the tests' wrappers that hold the process callback inside a
// libjack call (HeldJackCalls) define them as well, theirs are taken, and
// go on through the annotated ones below.

#include "midi/TsanJackRing.h"

#ifdef PELORIAN_TSAN_RING

#include <jack/ringbuffer.h>
#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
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

std::atomic<void*> g_readAdvance{nullptr};
std::atomic<void*> g_readSpace{nullptr};
std::atomic<void*> g_writeSpace{nullptr};

void advanceRead(jack_ringbuffer_t* rb, size_t cnt)
{
    next<void (*)(jack_ringbuffer_t*, size_t)>("jack_ringbuffer_read_advance", g_readAdvance)(rb, cnt);
}

#define PELORIAN_UNWATCHED __attribute__((no_sanitize("thread")))

// A side's own pointer: only that side moves it (inside libjack, out of
// the sanitizer's sight), so reading it on that side needs no order.
PELORIAN_UNWATCHED size_t readPointer(const jack_ringbuffer_t* rb)
{
    return rb->read_ptr;
}

PELORIAN_UNWATCHED size_t writePointer(const jack_ringbuffer_t* rb)
{
    return rb->write_ptr;
}

// The sync point of a pointer's position.
void* syncAt(const jack_ringbuffer_t* rb, size_t position)
{
    return rb->buf + (position & rb->size_mask);
}

// Orders what follows after the move that left the other side's pointer at
// `position`.
void sawPointerAt(const jack_ringbuffer_t* rb, size_t position)
{
    __tsan_acquire(syncAt(rb, position));
}

// Orders the other side, once it sees this side's pointer at `position`,
// after everything done so far.
void movingPointerTo(const jack_ringbuffer_t* rb, size_t position)
{
    __tsan_release(syncAt(rb, position));
}

size_t positionOf(const jack_ringbuffer_t* rb, const jack_ringbuffer_data_t& v)
{
    return size_t(v.buf - rb->buf);
}

// Copies up to `cnt` bytes out of `rb` into `dest`; moves the read pointer
// when `advance`.
size_t copyOut(jack_ringbuffer_t* rb, char* dest, size_t cnt, bool advance)
{
    jack_ringbuffer_data_t v[2];
    jack_ringbuffer_get_read_vector(rb, v);
    const size_t held = v[0].len + v[1].len;
    const size_t at = positionOf(rb, v[0]);
    sawPointerAt(rb, at + held);
    const size_t n = std::min(cnt, held);
    if (n == 0)
        return 0;
    const size_t first = std::min(n, v[0].len);
    std::memcpy(dest, v[0].buf, first);
    if (n > first)
        std::memcpy(dest + first, v[1].buf, n - first);
    if (advance) {
        movingPointerTo(rb, at + n);
        advanceRead(rb, n);
    }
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
    // The bytes skipped may have been peeked at: a writer that sees them
    // freed comes after those copies.
    movingPointerTo(rb, readPointer(rb) + cnt);
    advanceRead(rb, cnt);
}

size_t pelorian_tsan_ringbuffer_read_space(const jack_ringbuffer_t* rb)
{
    const size_t held = next<size_t (*)(const jack_ringbuffer_t*)>("jack_ringbuffer_read_space", g_readSpace)(rb);
    sawPointerAt(rb, readPointer(rb) + held);
    return held;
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

__attribute__((weak)) size_t jack_ringbuffer_read_space(const jack_ringbuffer_t* rb)
{
    return pelorian_tsan_ringbuffer_read_space(rb);
}

size_t jack_ringbuffer_write_space(const jack_ringbuffer_t* rb)
{
    const size_t room = next<size_t (*)(const jack_ringbuffer_t*)>("jack_ringbuffer_write_space", g_writeSpace)(rb);
    // The writer stops a byte short of read_ptr.
    sawPointerAt(rb, writePointer(rb) + room + 1);
    return room;
}

size_t jack_ringbuffer_write(jack_ringbuffer_t* rb, const char* src, size_t cnt)
{
    jack_ringbuffer_data_t v[2];
    jack_ringbuffer_get_write_vector(rb, v);
    const size_t room = v[0].len + v[1].len;
    const size_t at = positionOf(rb, v[0]);
    // Bytes the reader copied out before it freed them.
    sawPointerAt(rb, at + room + 1);
    const size_t n = std::min(cnt, room);
    if (n == 0)
        return 0;
    const size_t first = std::min(n, v[0].len);
    std::memcpy(v[0].buf, src, first);
    if (n > first)
        std::memcpy(v[1].buf, src + first, n - first);
    movingPointerTo(rb, at + n);
    jack_ringbuffer_write_advance(rb, n);
    return n;
}

} // extern "C"

#endif
