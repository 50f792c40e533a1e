#pragma once
// Holds a JACK client's process thread inside a libjack call, as a loaded
// machine preempts it there: the test executable defines the libjack
// functions a process callback calls, each calling libjack's own and then,
// when armed for it, sleeping before it returns. Only the thread of the
// client named to arm() is held; every other caller passes straight through.
//
// A hold is placed where a message's fate is decided: at the first call of
// the chosen function that follows a message written into a port's buffer
// (jack_midi_event_reserve), in the same cycle or the next; at
// jack_midi_event_reserve itself, inside that call.

#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

namespace HeldJackCalls {

// The libjack functions a process callback of the program calls while it
// sends.
const std::vector<std::string>& functions();

// From now on, on `client`'s process thread: after every `every`-th message
// written, the next call of `function` holds `ms`, at most `times` times.
void arm(jack_client_t* client, const std::string& function, int every, int ms, int times);
void disarm();
// How many holds were made since arm().
int holdsMade();
// The last event written before each hold (its bytes, whole once the
// caller copied them in), in the order of the holds.
std::vector<std::string> heldEvents();
// From the `after`-th event written on `client`'s process thread on (a
// short message is one event), the
// frame clock that thread reads (jack_last_frame_time) is `frames` behind
// the server's: a clock that jumped back, as one does when a graph gets
// another driver.
void setClockBack(jack_client_t* client, int after, jack_nframes_t frames);
void clearClockBack();

// From now on, every caller in the process hears of a change in the
// connections of the port named `port` `ms` late, as a PipeWire under load
// tells its clients: jack_port_connected and jack_port_connected_to on it
// answer what they would have answered `ms` before (a link that came shows
// late, and one that went still shows for as long).
void setLinkNewsLate(const std::string& port, int ms);
void clearLinkNewsLate();

// `watch` sees every port whose buffer anyone in the process asks for,
// before libjack does.
void watchPortBuffers(void (*watch)(jack_port_t*));

}
