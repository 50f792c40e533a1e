/*
 * Makes the MIDI service on demand and keeps it until close(), after which references from
 * service() no longer hold.
 */
#include "app/SystemMidi.h"

#include "midi/JackMidiService.h"
#include "midi/RtMidiService.h"

// Defined here because unique_ptr needs the complete MidiService to delete it.
SystemMidi::SystemMidi() = default;
SystemMidi::~SystemMidi() = default;

MidiService& SystemMidi::service()
{
    if (!m_service) {
        if (RtMidiService::available())
            m_service = std::make_unique<RtMidiService>();
        else
            m_service = std::make_unique<JackMidiService>();
    }
    return *m_service;
}

void SystemMidi::close()
{
    m_service.reset();
}
