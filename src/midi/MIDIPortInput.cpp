/*
 * Carries one input of the service to the receiving window: bytes pass through m_parser, and the
 * complete messages, then one call for each dropped or broken one, reach m_rcvDialog. Notices
 * about the source or the server pass only while m_open is set; bytes and losses need just the
 * window, since they may still come during a close.
 */
#include "midi/MIDIPortInput.h"

#include "midi/MidiService.h"
#include "midi/MidiWindows.h"

MIDIPortInput::MIDIPortInput(MidiService& midi, QObject* parent) : QObject(parent), m_midi(midi)
{
    connect(&m_midi, &MidiService::received, this, &MIDIPortInput::Event_Read);
    // Counted also while the port closes: the close hands over what came.
    connect(&m_midi, &MidiService::bytesLost, this, [this](qint64 bytes) {
        if (m_rcvDialog)
            m_rcvDialog->sysexBytesLost(bytes);
    });
    connect(&m_midi, &MidiService::inputLost, this, [this] {
        if (m_open && m_rcvDialog)
            m_rcvDialog->sourceLost();
    });
    connect(&m_midi, &MidiService::inputShared, this, [this](const QString& others) {
        if (m_open && m_rcvDialog)
            m_rcvDialog->sourceShared(others);
    });
    connect(&m_midi, &MidiService::serverLost, this, [this] {
        if (m_open && m_rcvDialog)
            m_rcvDialog->serverLost();
    });
}

MIDIPortInput::~MIDIPortInput()
{
    // This runs through a reference, so the service must outlive an open port.
    if (m_open)
        m_midi.closeInput();
}

bool MIDIPortInput::inDeviceOpen(const QString& source, int occurrence, MIDIReceiverWindow* window)
{
    if (source.isNull())
        return false;
    m_source = source;
    m_hadSource = true;
    const int e = m_midi.openInput(source, occurrence);
    m_rcvDialog = window;
    m_open = e == MidiService::NoError;
    m_error = m_open ? QString() : m_midi.errorText();
    return m_open;
}

bool MIDIPortInput::inDeviceClose()
{
    if (!m_hadSource)
        return false;
    // After a failed open or an earlier close there is nothing to disconnect; letting go of the
    // window counts as success.
    if (!m_open) {
        m_rcvDialog = nullptr;
        return true;
    }
    // Cleared before the close, so source and server notices raised within it stay away from the
    // window.
    m_open = false;
    // The service hands over, as it closes, the bytes that arrived before:
    // the window still takes them.
    const int e = m_midi.closeInput();
    m_rcvDialog = nullptr;
    m_error = e ? m_midi.errorText() : QString();
    return e == MidiService::NoError;
}

void MIDIPortInput::Event_Read(const QByteArray& bytes)
{
    if (!m_rcvDialog)
        return;
    const SysexAssembler::Output out = m_parser.feed(bytes);
    // The window may close the port while it takes a message.
    for (const QByteArray& message : out.messages) {
        // A close from within appendSysexStream clears the pointer; the batch's remaining messages
        // and its dropped and broken counts then go untold.
        if (!m_rcvDialog)
            return;
        m_rcvDialog->appendSysexStream(message);
    }
    for (int i = 0; i < out.dropped && m_rcvDialog; ++i)
        m_rcvDialog->sysexMessageDropped();
    for (int i = 0; i < out.broken && m_rcvDialog; ++i)
        m_rcvDialog->sysexMessageBroken();
}
