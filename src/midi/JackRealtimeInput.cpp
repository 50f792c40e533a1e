// The input's half of the process callback, on JACK's real-time thread
// (see JackRealtime.cpp): but for the tests' hold, it waits for nothing,
// allocates nothing and asks the server nothing.
#include "midi/JackRealtime.h"

#include <jack/midiport.h>

#include <algorithm>

#include <chrono>
#include <thread>

namespace {
// Writes one record of the input (length, the reception it was read for,
// then bytes) when it fits whole.
bool writeRecord(jack_ringbuffer_t* ring, quint32 reception, const char* bytes, uint32_t size)
{
    const uint32_t length = uint32_t(JackRealtime::kReception) + size;
    if (jack_ringbuffer_write_space(ring) < JackRealtime::kHeader + length)
        return false;
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&length), JackRealtime::kHeader);
    jack_ringbuffer_write(ring, reinterpret_cast<const char*>(&reception), JackRealtime::kReception);
    jack_ringbuffer_write(ring, bytes, size);
    return true;
}
}

bool JackRealtime::readInput(jack_nframes_t frames, quint32 reception)
{
    // Whatever happens below, the cycle's input is done with.
    struct Done {
        std::atomic<quint32>& cycleOf;
        ~Done() { cycleOf.store(0); }
    } done{inCycleOf};
    if (reception == 0)
        return false;
    jack_port_t* in = inPort.load();
    // The input closed since the cycle began, without waiting for it (the
    // callback was held): the reception hears that a cycle of its own went
    // unread. (A port taken again for the next reception meanwhile is read
    // for this one, whose bytes the next does not take.)
    if (!in) {
        inCutOff.store(reception);
        return false;
    }
    if (!inAlone.load())
        return false;
    if (m_eventsOf != reception) {
        m_eventsOf = reception;
        m_eventsRead = 0;
    }
    if (!inIntruded.load() && jack_port_connected(in) > (jack_port_connected_to(in, srcName) ? 1 : 0)) {
        // Another port is connected: this cycle's events are the chosen
        // source's and the other's, mixed, and none is gathered, from now on
        // in this opening.
        intrudedOpening = inOpening.load();
        inIntruded = true;
        post(Notice::InputIntruded);
    }
    // Nor is the port read: the GUI thread removes the other connection
    // meanwhile, and PipeWire's libjack (0.3.65) can read a connection's
    // memory after it was unmapped when its port is read in that cycle.
    if (inIntruded.load())
        return false;
    void* buffer = jack_port_get_buffer(in, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    bool wrote = false;
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size == 0)
            continue;
        if (++m_eventsRead == holdReadAt.load()) {
            while (holdRead.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (writeRecord(m_inRing.get(), reception, reinterpret_cast<const char*>(event.buffer),
                        static_cast<uint32_t>(event.size)))
            wrote = true;
        else
            countLost(reception, event.size);
    }
    if (wrote || inLost.load() != 0)
        post(Notice::Input);
    return true;
}

void JackRealtime::countLost(quint32 reception, quint64 bytes)
{
    quint64 word = inLost.load();
    while (!inLost.compare_exchange_weak(word, addLost(word, reception, bytes))) {
    }
}

quint32 JackRealtime::receptionOf(jack_nframes_t first) const
{
    // In this order: a close stores `inEnded` before it clears
    // `inReception`, so a reception seen closed has its end seen too.
    const quint32 open = inReception.load();
    if (open != 0)
        return open;
    const quint64 last = inEnded.load();
    return int32_t(first - jack_nframes_t(last)) <= 0 ? quint32(last >> 32) : 0;
}

quint64 JackRealtime::addLost(quint64 word, quint32 reception, quint64 bytes)
{
    const auto of = quint32(word >> 32);
    const quint64 had = word & 0xFFFFFFFFu;
    if (had != 0 && of != reception && int32_t(reception - of) < 0)
        return word;
    const quint64 sum = std::min<quint64>((of == reception ? had : 0) + bytes, 0xFFFFFFFFu);
    return quint64(reception) << 32 | sum;
}

quint64 JackRealtime::lostFor(quint64 word, quint32 reception)
{
    return quint32(word >> 32) == reception ? word & 0xFFFFFFFFu : 0;
}

// On JACK's notification thread: the input's source went away.
void JackRealtime::sourceLost()
{
    // Once per opening; the GUI thread drops a notice about an opening that
    // is over.
    if (!srcWatched.exchange(false))
        return;
    lostOpening = inOpening.load();
    post(Notice::SourceLost);
}
