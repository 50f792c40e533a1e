// The input's half of the JACK service on the GUI thread: opening and
// closing the reception the service holds (see JackReception.cpp).
#include "midi/JackMidiService.h"

int JackMidiService::openInput(const QString& name, int occurrence)
{
    if (const int e = ensureClient())
        return e;
    closeInput();
    if (!m_ports.serverAnswers())
        return fail(NoAnswer, m_ports.unansweredText(noAnswerText()));
    if (indexOf(sources(), name, occurrence) < 0)
        return fail(NoSuchPort, QStringLiteral("No MIDI source named ") + name);
    QString why;
    if (const int e = m_reception.open(name, why, serverWaits()))
        return fail(e, why);
    return NoError;
}

int JackMidiService::closeInput()
{
    if (!m_reception.close())
        return fail(NotOpen, QStringLiteral("No MIDI input is open"));
    return NoError;
}
