#pragma once
// How large the next MIDI event written into a JACK output port's buffer
// may be in the present cycle, on jackd and on PipeWire's JACK library
// alike. Run by whichever thread writes the buffer (JACK's real-time
// thread): it reads the buffer and counts, and allocates and waits for
// nothing.
//
// jackd takes what jack_midi_max_event_size says. PipeWire's library (seen
// with 0.3.65) takes less than it says, in two ways:
// - It places an event of the very size it reports one byte too low, over
//   the last byte of that event's entry in the buffer: the entry then points
//   far outside the buffer, and the library's data thread crashes the
//   program copying the event out (a memcpy).
// - It hands a cycle's events on to the graph as one control sequence in a
//   buffer of the port's size: 16 bytes of header, then for each event 16
//   bytes and its data rounded up to 8. A cycle whose sequence does not fit
//   is dropped whole, every event of it, with no word to either side.
// So each event stays within the room the sequence has left, less one byte.
// That room is never more than what PipeWire's library reports (the
// sequence spends more on each event than the library's buffer does), so
// the byte the library places too low always lands in room it did not
// need. For a cycle's first event it is more than jackd reports: jackd's
// events stay as jack_midi_max_event_size makes them.

#include <jack/midiport.h>

#include <algorithm>
#include <cstddef>

class JackEventRoom {
public:
    // `portBytes`: the size of a MIDI port's buffer
    // (jack_port_type_get_buffer_size), the same on both.
    explicit JackEventRoom(size_t portBytes) : m_portBytes(portBytes) {}

    // The most the next event into `buffer` may carry; 0 when no more fits
    // this cycle.
    size_t next(void* buffer) const
    {
        const size_t used = m_sequence + kEventHeader;
        const size_t sequenceRoom = used < m_portBytes ? (m_portBytes - used) / 8 * 8 : 0;
        return std::min(jack_midi_max_event_size(buffer), sequenceRoom > 0 ? sequenceRoom - 1 : 0);
    }
    // An event of `bytes` was written.
    void wrote(size_t bytes) { m_sequence += kEventHeader + (bytes + 7) / 8 * 8; }

private:
    static constexpr size_t kSequenceHeader = 16;
    static constexpr size_t kEventHeader = 16;
    size_t m_portBytes;
    size_t m_sequence = kSequenceHeader;
};
