#pragma once
// The send dialog's host for the MIDI benchmarks: a fixed pause between
// messages, and nothing stored or loaded.

#include "midi/MidiDialogHost.h"

struct BenchHost : MidiDialogHost {
    qint64 delay = 0;
    qint64 interMessageDelay() const override { return delay; }
    void setInterMessageDelay(qint64) override {}
    void setMidiOutDevice(const QString&) override {}
    void setMidiInDevice(const QString&) override {}
    QString startFolder() const override { return {}; }
    void setWorkDirectory(const QString&) override {}
    bool loadIntoSourceList(const QByteArray&, UserPrompts&) override { return false; }
};
