/*
 * Answers the service's calls from plain lists, switches and counters, which a test sets and reads
 * directly. Opening a port first closes the one of that direction, then tries the switches, then
 * looks up the name, so a failed open leaves the port closed with its reason in m_error. A send
 * records the message with its pause, then either emits messageLeft within the call or counts it
 * in m_onTheWay until depart() or closeOutput() lets it go.
 */
#include "midi/LoopbackMidi.h"

int LoopbackMidi::fail(int code, const QString& text)
{
    m_error = text;
    return code;
}

int LoopbackMidi::ensureClient()
{
    ++clientAttempts;
    if (clientFails)
        return fail(NoClient, QStringLiteral("the loopback client is switched off"));
    return NoError;
}

QStringList LoopbackMidi::destinations()
{
    return clientFails ? QStringList() : destinationNames;
}

QStringList LoopbackMidi::sources()
{
    return clientFails ? QStringList() : sourceNames;
}

int LoopbackMidi::openOutput(const QString& name, int occurrence)
{
    ++openOutputCalls;
    closeOutput();
    if (const int e = ensureClient())
        return e;
    if (openFails)
        return fail(OpenFailed, QStringLiteral("the output port could not be made"));
    const int row = indexOf(destinationNames, name, occurrence);
    if (row < 0)
        return fail(NoSuchPort, QStringLiteral("no destination named ") + name);
    m_output = row;
    m_outputName = name;
    return NoError;
}

int LoopbackMidi::send(const QByteArray& message, qint64 pauseMs)
{
    if (m_output < 0)
        return fail(NotOpen, QStringLiteral("no output is open"));
    // The list is looked at afresh for each send, so a destination removed after the open fails
    // here although m_output still holds its row.
    if (!destinationNames.contains(m_outputName))
        return fail(NoSuchPort, destinationGoneText(m_outputName));
    // A refused send records nothing, so the count stays put: with failSendAt at 2, the third send
    // fails, and so does a retry.
    if (failSendAt >= 0 && sent.size() == failSendAt)
        return fail(SendFailed, messageRefusedText());
    if (message.size() > maxMessage)
        return fail(SendFailed, QStringLiteral("the message is too long"));
    sent.append({m_outputName, message});
    pauses.append(pauseMs);
    if (pacing)
        ++m_onTheWay;
    else
        emit messageLeft();
    return NoError;
}

void LoopbackMidi::depart()
{
    if (m_onTheWay == 0)
        return;
    // Counted down before the signal, so a slot that calls depart() again does not release the
    // same message twice.
    --m_onTheWay;
    emit messageLeft();
}

int LoopbackMidi::closeOutput()
{
    // Nothing handed over is dropped: what is on its way leaves first.
    while (m_onTheWay > 0)
        depart();
    m_output = -1;
    m_outputName.clear();
    return NoError;
}

int LoopbackMidi::openInput(const QString& name, int occurrence)
{
    closeInput();
    if (const int e = ensureClient())
        return e;
    if (openFails)
        return fail(OpenFailed, QStringLiteral("the input port could not be made"));
    const int row = indexOf(sourceNames, name, occurrence);
    if (row < 0)
        return fail(NoSuchPort, QStringLiteral("no source named ") + name);
    m_input = row;
    return NoError;
}

int LoopbackMidi::closeInput()
{
    if (m_input < 0)
        return NotOpen;
    m_input = -1;
    return NoError;
}

void LoopbackMidi::inject(const QByteArray& bytes)
{
    if (m_input >= 0)
        emit received(bytes);
}

void LoopbackMidi::injectLoss(qint64 bytes)
{
    if (m_input >= 0)
        emit bytesLost(bytes);
}

void LoopbackMidi::removeDestination(const QString& name)
{
    destinationNames.removeAll(name);
}
