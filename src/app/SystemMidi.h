#pragma once
// The system's MIDI service, chosen once, when it is first needed: the
// system's own API through RtMidi where it can be reached (the ALSA
// sequencer on Linux, CoreMIDI on macOS), else JACK through libjack. Each is
// a MidiService of its own; the JACK service looks for its server again at
// each dialog's opening.

#include <memory>

class MidiService;

class SystemMidi {
public:
    SystemMidi();
    ~SystemMidi();
    SystemMidi(const SystemMidi&) = delete;
    SystemMidi& operator=(const SystemMidi&) = delete;

    MidiService& service();
    // Closes the service now, when it was made (a JACK client within its
    // bound); a later service() makes it again.
    void close();

private:
    std::unique_ptr<MidiService> m_service;
};
