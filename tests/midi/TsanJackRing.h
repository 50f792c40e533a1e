#pragma once
// Whether the tests are built with ThreadSanitizer, and then the annotated
// calls on JACK's ring buffers that TsanJackRing.cpp defines: copies out of
// a ring, skips over its bytes, and the reader's and the writer's looks at
// how much it holds.

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PELORIAN_TSAN_RING 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define PELORIAN_TSAN_RING 1
#endif

#ifdef PELORIAN_TSAN_RING
#include <jack/ringbuffer.h>

extern "C" {
size_t pelorian_tsan_ringbuffer_read(jack_ringbuffer_t* rb, char* dest, size_t cnt);
size_t pelorian_tsan_ringbuffer_peek(jack_ringbuffer_t* rb, char* dest, size_t cnt);
void pelorian_tsan_ringbuffer_read_advance(jack_ringbuffer_t* rb, size_t cnt);
size_t pelorian_tsan_ringbuffer_read_space(const jack_ringbuffer_t* rb);
}
#endif
