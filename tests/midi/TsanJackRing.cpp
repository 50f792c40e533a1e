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
// byte), and each side marks the ring as libjack's barriers order it:
// acquired before its copy, released after it and before its pointer
// moves. A ring's own bytes are then ordered; nothing else is.
//
// The definitions here take the place of libjack's for the whole process
// (the executable's own symbols come first). read and peek are weak: where
// the tests' wrappers that hold the process callback inside a libjack call
// (HeldJackCalls) define them as well, theirs are taken, and copy through
// the annotated ones below.

#include "midi/TsanJackRing.h"

#ifdef PELORIAN_TSAN_RING

#include <jack/ringbuffer.h>
#include <sanitizer/tsan_interface.h>

#include <algorithm>
#include <cstring>

namespace {

// Copies up to `cnt` bytes out of `rb` into `dest`; moves the read pointer
// when `advance`.
size_t copyOut(jack_ringbuffer_t* rb, char* dest, size_t cnt, bool advance)
{
    jack_ringbuffer_data_t v[2];
    jack_ringbuffer_get_read_vector(rb, v);
    const size_t n = std::min(cnt, v[0].len + v[1].len);
    if (n == 0)
        return 0;
    __tsan_acquire(rb);
    const size_t first = std::min(n, v[0].len);
    std::memcpy(dest, v[0].buf, first);
    if (n > first)
        std::memcpy(dest + first, v[1].buf, n - first);
    // The writer may reuse these bytes once the pointer has moved.
    __tsan_release(rb);
    if (advance)
        jack_ringbuffer_read_advance(rb, n);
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

__attribute__((weak)) size_t jack_ringbuffer_read(jack_ringbuffer_t* rb, char* dest, size_t cnt)
{
    return pelorian_tsan_ringbuffer_read(rb, dest, cnt);
}

__attribute__((weak)) size_t jack_ringbuffer_peek(jack_ringbuffer_t* rb, char* dest, size_t cnt)
{
    return pelorian_tsan_ringbuffer_peek(rb, dest, cnt);
}

size_t jack_ringbuffer_write(jack_ringbuffer_t* rb, const char* src, size_t cnt)
{
    jack_ringbuffer_data_t v[2];
    jack_ringbuffer_get_write_vector(rb, v);
    const size_t n = std::min(cnt, v[0].len + v[1].len);
    if (n == 0)
        return 0;
    // Bytes the reader copied out before it freed them.
    __tsan_acquire(rb);
    const size_t first = std::min(n, v[0].len);
    std::memcpy(v[0].buf, src, first);
    if (n > first)
        std::memcpy(v[1].buf, src + first, n - first);
    __tsan_release(rb);
    jack_ringbuffer_write_advance(rb, n);
    return n;
}

} // extern "C"

#endif
