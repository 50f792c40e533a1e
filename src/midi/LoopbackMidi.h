#pragma once
// An in-memory MIDI service: destinations and sources are names in lists,
// sent messages are recorded per destination, and a test injects incoming
// bytes. Failures can be switched on to walk the error paths. A message
// leaves as it is handed over, or, with `pacing`, when the test says so.

#include "midi/MidiService.h"

#include <QList>
#include <QPair>

class LoopbackMidi : public MidiService {
    Q_OBJECT
public:
    explicit LoopbackMidi(QObject* parent = nullptr) : MidiService(parent) {}

    QStringList destinationNames;
    QStringList sourceNames;

    // Switches for the failure paths.
    bool clientFails = false;
    bool openFails = false;
    int failSendAt = -1;          // the send with this index (from 0) is refused
    qsizetype maxMessage = SysexAssembler::kMaxMessageBytes;
    // A service that keeps the pauses itself and tells of each departure
    // later, when depart() is called.
    bool pacing = false;

    // What went out: (destination name, message), in order.
    QList<QPair<QString, QByteArray>> sent;
    // The pause each sent message was handed over with.
    QList<qint64> pauses;
    int clientAttempts = 0;
    int openOutputCalls = 0;

    // The open ports: a row of the lists, or -1.
    int outputRow() const { return m_output; }
    int inputRow() const { return m_input; }
    bool inputOpen() const { return m_input >= 0; }

    // Delivers bytes from the open input at once (as the real service does
    // on the GUI thread); nothing happens while no input is open.
    void inject(const QByteArray& bytes);
    // The oldest message handed over leaves (with `pacing`).
    void depart();
    // Says that `bytes` arrived at the open input and were lost.
    void injectLoss(qint64 bytes);
    // A destination or source that goes away.
    void removeDestination(const QString& name);

    int ensureClient() override;
    QString errorText() const override { return m_error; }
    QStringList destinations() override;
    QStringList sources() override;
    int openOutput(const QString& name, int occurrence = 0) override;
    // A message leaves as it is handed over: `messageLeft` comes within.
    int send(const QByteArray& message, qint64 pauseMs = 0) override;
    int closeOutput() override;
    qsizetype maxMessageBytes() const override { return maxMessage; }
    bool pacesOutput() const override { return pacing; }
    int openInput(const QString& name, int occurrence = 0) override;
    int closeInput() override;
    // What the input last closed may have missed, and whether the service
    // would tell of a loss, as a test sets them.
    InputGaps gaps;
    bool untold = false;
    InputGaps inputGaps() const override { return gaps; }
    bool lossesUntold() const override { return untold; }

private:
    QString m_error;
    QString m_outputName;
    int m_output = -1;
    int m_input = -1;
    int m_onTheWay = 0;
    int fail(int code, const QString& text);
};
