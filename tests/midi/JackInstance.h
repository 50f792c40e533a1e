#pragma once
// One instance of the program sending on JACK, as the tests of two instances
// side by side run it: in the test process, and in a second process
// (tests/midi/instance), since a client's name is the server's business per
// client, and two services in one process are not two programs.

#include "midi/JackMidiService.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QThread>

// The messages instance `tag` sends: `count` SysEx messages of 200 bytes,
// each telling its instance and its number.
inline QList<QByteArray> instanceMessages(int tag, int count)
{
    QList<QByteArray> messages;
    for (int i = 0; i < count; ++i) {
        QByteArray m(200, char(tag & 0x7F));
        m[0] = char(0xF0);
        m[1] = char(i & 0x7F);
        m[199] = char(0xF7);
        messages << m;
    }
    return messages;
}

// Opens the output to `destination` on `midi`, hands over `messages` with a
// pause of `pauseMs` before each, and lets the event loop run until every
// one has left, the output failed or `ms` passed; then closes the output.
// How many left, or -1 (the reason in `why`) when the output did not open or
// the close reported a fault.
inline int sendEvery(JackMidiService& midi, const QString& destination, const QList<QByteArray>& messages,
                     qint64 pauseMs, int ms, QString* why)
{
    if (midi.openOutput(destination) != MidiService::NoError) {
        *why = midi.errorText();
        return -1;
    }
    int left = 0;
    bool failed = false;
    const auto counted = QObject::connect(&midi, &MidiService::messageLeft, [&left] { ++left; });
    const auto failure = QObject::connect(&midi, &MidiService::outputFailed, [&failed] { failed = true; });
    for (const QByteArray& m : messages) {
        if (midi.send(m, pauseMs) != MidiService::NoError) {
            failed = true;
            break;
        }
    }
    QElapsedTimer clock;
    clock.start();
    while (left < messages.size() && !failed && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    QObject::disconnect(counted);
    QObject::disconnect(failure);
    if (failed)
        *why = midi.errorText();
    if (midi.closeOutput() != MidiService::NoError) {
        *why = midi.errorText();
        return -1;
    }
    return left;
}
