#pragma once
// The output half of the JACK service, run on the GUI thread alone, as the
// service's own half is: it opens the output port on a destination, hands
// messages to the process callback through the output ring, tells each
// departure and the send's failure through the service's signals, bounds a
// server's silence, and keeps other connections off the output. Like the
// service it never calls into libjack where the call waits on the server
// (JackPorts runs those on the worker), and reads what JACK's threads touch
// through JackRealtime's atomics only.
//
// A message has left once the cycle after the one it was written in starts
// (see JackMidiService.h); each departure is told once, in order. A
// destination that goes, or loses its connection, ends the send; another
// connection that keeps coming back for JackMidiService::kIntruderMs ends
// it with its name, and a message not taken for JackMidiService::kStallMs
// of the program's running time ends it as a stalled server.

#include "midi/JackPorts.h"
#include "midi/JackRealtime.h"
#include "midi/MidiService.h"
#include "midi/core/RunningClock.h"

#include <jack/jack.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class QTimer;

class JackTransmission {
public:
    // `service` emits what the output tells; `ports` makes every request to
    // the server; `error` is the service's error text, which a failure sets.
    JackTransmission(MidiService& service, JackPorts& ports, QString& error);

    // The client now open and what its callbacks touch (nullptrs when none):
    // the output, if any, is forgotten.
    void use(jack_client_t* client, std::shared_ptr<JackRealtime> rt);

    // Whether an output port is open.
    bool isOpen() const { return m_out != nullptr; }
    // Departures are counted afresh from here: an output closed before is
    // let go of, and nothing of it is counted any more.
    void countAfresh();
    // Opens the output on the destination named `name` (its full port name,
    // known to be listed): MidiService's error code. `serverWaits`: the
    // server, as seen now, waits for a late client
    // (JackMidiService::waitsForClients).
    int open(const QString& name, bool serverWaits);
    int send(const QByteArray& message, qint64 pauseMs);
    // Lets what was handed over leave (bounded), then lets go of the port.
    int close();

    qint64 serverXruns() const;
    qint64 lateCycles() const;
    bool handedOverMayLeave() const { return m_stalled; }
    int writtenUnconfirmed() const { return m_out && m_rt && m_rt->writtenUnsettled.load() ? 1 : 0; }
    int leftUnconfirmed() const { return m_leftDoubted; }
    // How long PipeWire may take to tell a client that a link of its output
    // went, at the least: a message that left within linkNewsMs() before the
    // output found its destination lost may have gone nowhere.
    static constexpr int kLinkNewsMs = 500;
    // That time as this machine shows it now, where it is longer: the
    // longest a new connection of the output took to show since the client
    // opened, twice over (the news of a link comes through the same hands
    // whether the link comes or goes, and the load that slowed it may
    // grow); and kLinkNewsMs as many times over as the machine has more
    // work waiting than it has processors (the load average of the last
    // minute), as the client that tells of the link and the one whose port
    // went both wait their turn.
    qint64 linkNewsMs() const;

    // JACK's notices about the output, on the GUI thread: departures or a
    // failure, and another connection that withheld a cycle.
    void report();
    void intruded() { outputIntruded(true); }
    // The server went away: an open output says so.
    void serverWentAway();

private:
    MidiService& m_service;
    JackPorts& m_ports;
    QString& m_error;
    jack_client_t* m_client = nullptr;
    std::shared_ptr<JackRealtime> m_rt;

    // The open output, as the GUI thread sees it.
    jack_port_t* m_out = nullptr;
    bool m_failureReported = false;
    // The output failed because the server took nothing for a while.
    bool m_stalled = false;
    // The server's xruns when the output was opened, and those it reported
    // while the output last closed was open.
    quint64 m_xrunsAtOpen = 0;
    // Whether the server, as seen when the output was opened, waits for
    // its clients (JackMidiService::waitsForClients).
    bool m_serverWaits = false;
    qint64 m_outputXruns = 0;
    // The program's late and missed cycles when the output was opened, and
    // those while the output last closed was open.
    quint64 m_lateAtOpen = 0;
    qint64 m_outputLateCycles = 0;
    // Departures reported as messageLeft, one per message handed over.
    quint64 m_leftReported = 0;
    quint64 m_handedOver = 0;
    // When the last departures since the output opened were told, on
    // RunningClock::steadyMs, and how many of the last ones may not have
    // reached a destination lost (leftUnconfirmed).
    QList<qint64> m_departedAtMs;
    int m_leftDoubted = 0;
    // The longest a connection of the output took to show, from the request
    // on (linkNewsMs).
    qint64 m_linkShowedMs = 0;
    // The pauses of the messages on their way, oldest first, for the stall
    // bound, and the time the program ran since the oldest became due to
    // leave next.
    QList<qint64> m_pausesOnTheWay;
    QTimer* m_stallTimer = nullptr;
    QElapsedTimer m_monotonic;
    RunningClock m_silence;
    quint64 m_waitedSeen = 0;   // JackRealtime::waitedForFrame when last looked at
    // Other connections of the output: when they were first and last seen
    // in the present run of them, and their names.
    bool m_intruding = false;
    qint64 m_intrudersSince = 0;
    qint64 m_intrudersLast = 0;
    QStringList m_intruders;

    QString m_outName;   // the destination's full port name
    QByteArray m_outNameBytes;

    int fail(int code, const QString& text)
    {
        m_error = text;
        return code;
    }
    bool serverGone() const { return m_rt && m_rt->serverGone.load(); }
    quint64 onTheWay() const { return m_rt ? m_handedOver - m_rt->left.load() : 0; }
    // Why the destination no longer takes the data: gone or disconnected.
    QString lostDestinationText();
    // Starts the stall bound afresh for the oldest message on its way.
    void restartStallClock();
    void stallTick();
    // Another connection of the output withheld a cycle: it is removed, and
    // one that keeps coming back ends the send (and, with `tell`, says so
    // through outputFailed).
    void outputIntruded(bool tell);
    void endForIntruders(bool tell);
    // Ends the send with `why`, said through outputFailed with `tell`.
    void failOutput(const QString& why, bool tell);
    // Whether the server runs cycles without a client that is late: its
    // xruns may then have cost messages.
    bool serverMovesOn() const;
    // Since the output was opened, where they may have cost a message
    // (serverMovesOn): the xruns, and the program's late and missed cycles.
    qint64 xrunsOfOutput() const { return serverMovesOn() ? qint64(m_rt->xruns.load() - m_xrunsAtOpen) : 0; }
    qint64 lateCyclesOfOutput() const
    {
        return serverMovesOn() ? qint64(m_rt->cyclesLate.load() + m_rt->cyclesMissed.load() - m_lateAtOpen) : 0;
    }
    void retireOutput();
};
