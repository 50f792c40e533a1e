#pragma once
// The input half of the JACK service, run on the GUI thread alone, as the
// service's own half is: it opens the input port on a source, hands what
// the process callback gathered to the service's signals, and ends the
// reception when the source goes, another port joins the input, or the
// server goes away. Like the service it never calls into libjack where the
// call waits on the server (JackPorts runs those on the worker), and reads
// what JACK's threads touch through JackRealtime's atomics only.
//
// An input gathers nothing before its source is its one connection. A cycle
// in which the input has another connection ends the reception: the other
// port is disconnected and named, and what came before is kept. The
// source's connection is watched from JACK's notice of it on (or from the
// opening, when a patchbay made it before): its removal, or the source's
// going away, ends the reception, never a name looked up later.

#include "midi/JackPorts.h"
#include "midi/JackRealtime.h"
#include "midi/MidiService.h"

#include <jack/jack.h>

#include <QByteArray>
#include <QString>

#include <memory>

class JackReception {
public:
    // `service` emits what the input hands over; `ports` makes every
    // request to the server.
    JackReception(MidiService& service, JackPorts& ports) : m_service(service), m_ports(ports) {}

    // The client now open and what its callbacks touch (nullptrs when none).
    void use(jack_client_t* client, std::shared_ptr<JackRealtime> rt)
    {
        m_client = client;
        m_rt = std::move(rt);
        m_nameBytes.clear();
    }

    // Whether an input port is open.
    bool isOpen() const { return m_rt && m_rt->inPort.load(); }

    // Opens the input on the source named `name` (its full port name, known
    // to be there): MidiService's error code, with `error` saying why when
    // it is not NoError. An input open before is closed by the caller.
    // `serverWaits`: the server, as seen now, waits for a late client
    // (JackMidiService::waitsForClients).
    int open(const QString& name, QString& error, bool serverWaits);
    // Closes the open input and hands over what arrived before; false when
    // none was open.
    bool close();
    // What the input last closed may have missed: the cycles whose input
    // the process callback did not read in time, and the server's xruns
    // while it was open where the server moves on without a late client
    // (on one that waits they are its driver's, and cost no client data).
    MidiService::InputGaps gaps() const { return m_gaps; }

    // JACK's notices about the input, on the GUI thread.
    void bytesArrived();
    void sourceLost();
    void intruded();
    // The server went away: an open input says so.
    void serverWentAway();

private:
    MidiService& m_service;
    JackPorts& m_ports;
    jack_client_t* m_client = nullptr;
    std::shared_ptr<JackRealtime> m_rt;
    // The source's full port name.
    QByteArray m_nameBytes;
    // The counts when the input opened, whether the server waited for its
    // clients then, and what the input last closed may have missed.
    quint64 m_missedAtOpen = 0;
    quint64 m_xrunsAtOpen = 0;
    bool m_serverWaits = false;
    MidiService::InputGaps m_gaps;
    // The reception the input was last opened for, and the last number
    // given (never 0, which stands for none).
    quint32 m_reception = 0;
    quint32 m_lastReception = 0;

    bool serverGone() const { return m_rt && m_rt->serverGone.load(); }
    void retire();
    // Emits what the input ring holds and the count of bytes it could not hold.
    void take();
};
