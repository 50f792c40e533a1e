#pragma once
// The receiving end of the receive dialog: an input port on one source that
// assembles complete SysEx messages from what arrives and hands each one to
// the receiving window, until it is closed.

#include "midi/core/SysexAssembler.h"

#include <QObject>
#include <QPointer>

class MidiService;
class MIDIReceiverWindow;

class MIDIPortInput : public QObject {
    Q_OBJECT
public:
    explicit MIDIPortInput(MidiService& midi, QObject* parent = nullptr);
    ~MIDIPortInput() override;

    // Connects the port to the `occurrence`-th source named `source` and
    // makes `window` the receiver. False with no source name or when the
    // service reports an error (`errorText` says why); the receiver stays
    // set either way.
    bool inDeviceOpen(const QString& source, int occurrence, MIDIReceiverWindow* window);
    // Disconnects and ends the delivery; false when the port never had a
    // source or the service reports an error.
    bool inDeviceClose();

    // The message in progress when the input ended, without its F7 (empty
    // when none was); the assembler starts afresh.
    QByteArray finishMessage() { return m_parser.finish(); }

    QString errorText() const { return m_error; }
    const SysexAssembler& parser() const { return m_parser; }

    // Bytes as the service delivers them (connected to its `received`).
    void Event_Read(const QByteArray& bytes);

private:
    MidiService& m_midi;
    SysexAssembler m_parser;
    QString m_source;
    bool m_hadSource = false;
    bool m_open = false;
    QPointer<MIDIReceiverWindow> m_rcvDialog;
    QString m_error;
};
