#pragma once
// The MIDI service on JACK, written on libjack itself: one client "Pelorian"
// holds both ports. (RtMidi opens a JACK client per port object and JACK
// renames the second, so the input port's full name changed from run to run
// and connections saved in a patchbay did not match.)
//
// This file is the half the GUI thread runs: the client, the ports, the
// connections, and the reports to the dialogs; the output's part of it is
// JackTransmission's, the input's JackReception's. It never calls into the
// server itself: what waits on the server's answer (opening and closing the
// client, registering ports, connecting, disconnecting) runs on the worker
// (JackServerWorker, through JackPorts), and the GUI thread waits for it at
// most 2 s with its event loop running, then says the server does not
// answer. It touches the ports' buffers never: the process callback and
// JACK's notices are the other half, JackRealtime, which holds all they
// touch. The input is handled by JackReception, on the GUI thread as well.
//
// Outgoing messages reach the process callback through a lock-free ring
// buffer, each with the pause it needs after the previous one; incoming
// events come back through another.
//
// Pacing is done there, on JACK's frame clock: a message is placed at the
// frame its pause ends, counted from the frame the previous message began
// at. A message has left once the cycle after the one it was written in
// starts: by then every client, its destination included, has read it,
// unless that cycle ran late and the server moved on without it; such a
// message is written again. The GUI thread hears of each departure and
// counts only those.
//
// A transfer's port carries the chosen connection alone, in every cycle: a
// cycle in which the output has any other connection hands nothing over,
// and the GUI thread removes the other connection when it hears of it; one
// that keeps coming back for kIntruderMs ends the send with its name. A
// cycle in which the input has another connection ends the reception: the
// other port is disconnected and named, and what came before is kept.
// Connections another program made to a kept port between transfers are
// removed before a transfer starts, and JACK's notice of their removal is
// waited for, as at a transfer's end.
//
// In each cycle with a message on its way the output is checked to be still
// connected to its destination (a port that went away and came back under
// the same name is another port); the check reads JACK's shared graph and a
// flag set by JACK's notifications, and lists no ports. The input's source is
// watched the same way: its connection's removal or the port's going away,
// as JACK announces them, ends the reception, never a name looked up later.
//
// A server that stops or goes away tells the client on one of JACK's
// threads; the GUI thread hears of it through its event queue and ends the
// open output (outputFailed) and input (serverLost). The next call that
// needs the client makes it again, or says there is no server.
//
// A send that ends asks the process callback to let go of the output; the
// callback drops what is left at its next cycle's start. Until it has, the
// GUI thread leaves alone what the callback may be using.
//
// A client is closed on the worker, waited for kCloseWaitMs at most: a
// server that is stopped or hung keeps jack_deactivate and
// jack_client_close waiting until it runs again, and the program does not
// wait with them (Quit would hang).
//
// Only the server's silence is a stall: the bound counts time in which the
// program itself ran (see RunningClock), so a program stopped for a while
// (Ctrl+Z, a suspended machine) resumes its send where it was.

#include "midi/JackRealtime.h"
#include "midi/JackPorts.h"
#include "midi/JackReception.h"
#include "midi/JackTransmission.h"
#include "midi/MidiService.h"

#include <jack/jack.h>

#include <memory>
#include <optional>

class JackMidiService : public MidiService, private JackRealtime::Sink {
    Q_OBJECT
public:
    // A message that has not left this long after it was due, counted in
    // time the program ran, means the server has stalled: the send ends with
    // an error.
    static constexpr int kStallMs = 2000;
    // While messages are on their way the stall bound is looked at this
    // often; a look that comes more than kMaxRunGapMs after the one before
    // counts as kMaxRunGapMs: the program was not running in between.
    static constexpr int kStallTickMs = 50;
    static constexpr int kMaxRunGapMs = JackPorts::kMaxRunGapMs;
    // Another connection of the output that is seen again and again, with
    // never this long free of it, for this long ends the send.
    static constexpr int kIntruderMs = 2000;
    // How long a close waits for the client's deactivation and close.
    static constexpr int kCloseWaitMs = 1500;
    static QString noAnswerText() { return QStringLiteral("The JACK server does not answer"); }

    // Whether the server waits for a late client before it starts the next
    // cycle (jackd --sync), judged from what every client can read: the
    // playback latency of its physical audio outputs, in frames (absent
    // where it has none) against its period. jackd2 without --sync writes
    // the graph's output one period later and says so in that latency:
    // two periods at least, where with --sync the dummy driver says one and
    // the ALSA driver, at its default of two periods, one plus its extra
    // latency. Where the latency cannot tell (no physical outputs; --sync
    // with three periods or more, or an extra latency of a period), the
    // server is taken not to wait, so that a loss is never left untold.
    // PipeWire never waits.
    static bool waitsForClients(bool pipeWire, quint32 period, std::optional<quint32> physicalPlaybackLatency)
    {
        return !pipeWire && period > 0 && physicalPlaybackLatency && *physicalPlaybackLatency < 2 * period;
    }
    static bool onPipeWire();

    explicit JackMidiService(QObject* parent = nullptr);
    ~JackMidiService() override;

    int ensureClient() override;
    QString errorText() const override { return m_error; }
    QStringList destinations() override;
    QStringList sources() override;
    int openOutput(const QString& name, int occurrence = 0) override;
    int send(const QByteArray& message, qint64 pauseMs = 0) override { return m_output.send(message, pauseMs); }
    int closeOutput() override { return m_output.close(); }
    bool pacesOutput() const override { return true; }
    qint64 serverXruns() const override { return m_output.serverXruns(); }
    bool handedOverMayLeave() const override { return m_output.handedOverMayLeave(); }
    int writtenUnconfirmed() const override { return m_output.writtenUnconfirmed(); }
    int leftUnconfirmed() const override { return m_output.leftUnconfirmed(); }
    bool lossesUntold() const override { return onPipeWire(); }
    qint64 lateCycles() const override { return m_output.lateCycles(); }
    int openInput(const QString& name, int occurrence = 0) override;
    int closeInput() override;
    InputGaps inputGaps() const override { return m_reception.gaps(); }

    // Holds the process callback at the start of each cycle while `hold` is
    // true, as a stopped program holds it (for tests that stand for one).
    void holdProcessCycles(bool hold)
    {
        if (m_rt)
            m_rt->holdCycles = hold;
    }
    // What JACK's threads touch, for tests that stand for their faults.
    std::shared_ptr<JackRealtime> realtime() const { return m_rt; }

private:
    jack_client_t* m_client = nullptr;
    // What JACK's threads touch, for the client now open.
    std::shared_ptr<JackRealtime> m_rt;

    // The ports, and every request to the server.
    JackPorts m_ports;
    QString m_error;
    // The output and the input.
    JackTransmission m_output{*this, m_ports, m_error};
    JackReception m_reception{*this, m_ports};

    int fail(int code, const QString& text);
    void closeClient();
    bool serverGone() const { return m_rt && m_rt->serverGone.load(); }
    QStringList portNames(unsigned long flags);
    // waitsForClients for the server of the open client.
    bool serverWaits() const;
    // The server went away.
    void serverWentAway();

    void notice(JackRealtime::Notice what, quint64 from) override;
};
