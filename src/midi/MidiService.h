#pragma once
// The program's view of the system MIDI service: one client named
// "Pelorian", an output port "Pelorian Output Port" that sends one SysEx
// message at a time to a destination, and an input port "Pelorian Input
// Port" connected to one source. Destinations and sources are known by
// their display names (two may share a name); a port is resolved from its
// name when it is opened, since indexes shift as devices come and go.
// Incoming bytes are delivered on the GUI thread through `received`.
//
// A message handed over to `send` has not necessarily gone out yet: the
// service says so through `messageLeft`, once per message, in order. Until
// then a caller counts it as on its way, not as sent.
//
// Every failure is an error code (0 is success) with a text for the user;
// nothing throws past this interface.

#include "midi/core/SysexAssembler.h"

#include <QDeadlineTimer>
#include <QMap>
#include <QPair>
#include <QObject>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <iterator>

class MidiService : public QObject {
    Q_OBJECT
public:
    static QString clientName() { return QStringLiteral("Pelorian"); }
    static QString outputPortName() { return QStringLiteral("Pelorian Output Port"); }
    static QString inputPortName() { return QStringLiteral("Pelorian Input Port"); }

    enum Error {
        NoError = 0,
        NoClient,          // the MIDI service could not be reached
        NoSuchPort,        // no destination or source of that name (any more)
        OpenFailed,        // the port could not be made or connected
        SendFailed,        // the service refused the message
        NotOpen,           // nothing is open to send to or close
        NoAnswer,          // the MIDI server does not answer (stopped or hung)
    };

    explicit MidiService(QObject* parent = nullptr) : QObject(parent) {}

    // Makes sure the client exists; a client that could not be made is tried
    // again at each call. 0 when the client is there.
    virtual int ensureClient() = 0;
    // Why the last failed call failed, for the user.
    virtual QString errorText() const = 0;

    virtual QStringList destinations() = 0;
    virtual QStringList sources() = 0;

    // Opens the output port on the `occurrence`-th destination (from 0)
    // named `name`; an open output is closed first.
    virtual int openOutput(const QString& name, int occurrence = 0) = 0;
    // Hands one whole message to the open output, to go out no sooner than
    // `pauseMs` after the previous message left. `messageLeft` follows when
    // it has gone out; `outputFailed` when it cannot.
    virtual int send(const QByteArray& message, qint64 pauseMs = 0) = 0;
    // Closes the open output once every message handed over has left. An
    // error when some could not leave (the text says why); the port is
    // closed either way.
    virtual int closeOutput() = 0;
    // True when the service itself holds each message's pause on its own
    // clock: a caller may then hand the next message over as soon as the
    // previous one left. False when a message leaves as it is handed over,
    // so the caller waits out the pause before the next.
    virtual bool pacesOutput() const { return false; }
    // How many xruns the MIDI server (JACK) reported while the output last
    // closed was open, where the server is one that runs its cycles without
    // waiting for a late client: any message of that time may not have
    // reached the destination, and nobody can tell which. While an output
    // is open, those so far. 0 where the service has no such server, or the
    // server waits for its clients.
    virtual qint64 serverXruns() const { return 0; }
    // Whether the server can drop a message on its way under load without
    // telling any client (no xrun is reported): every message that left may
    // still have been lost, and nothing the service sees says so.
    virtual bool lossesUntold() const { return false; }
    // How many of the program's own cycles ran late or started behind (it
    // missed cycles) while the output last closed was open, on a server
    // that runs on without a late client: what such a cycle wrote may have
    // been dropped; while an output is open, those so far. 0 where the
    // service has no such server.
    virtual qint64 lateCycles() const { return 0; }
    // After `outputFailed`: whether messages handed over and not yet told
    // of may still reach the destination (a server that stalled holds them,
    // and delivers them if it runs again), rather than being known lost.
    virtual bool handedOverMayLeave() const { return false; }
    // After `outputFailed`: how many of the oldest messages handed over and
    // not told of were written out in a cycle the server may have lost, and
    // so may have reached the destination (it delivers such a cycle as a
    // rule; the service writes the message again when it can go on).
    virtual int writtenUnconfirmed() const { return 0; }
    // After `outputFailed` for a lost destination: how many of the last
    // messages told as left may not have reached it, as they left in the
    // moments before its loss was seen (a server that tells a client late
    // that a link of its output went, PipeWire, may have run them into
    // nothing). They may have reached it, or not.
    virtual int leftUnconfirmed() const { return 0; }
    // When a destination (its name and occurrence, as openOutput takes
    // them) has taken in the last message that left for it (its period
    // after it left): a send's end does not wait for that, so the next send
    // to it waits before its first message. Each destination keeps its own:
    // a send to another module in between does not end the first one's
    // wait. A destination never sent to is not busy.
    QDeadlineTimer moduleBusyUntil(const QString& name, int occurrence) const
    {
        return m_busyUntil.value({name, occurrence});
    }
    void setModuleBusyUntil(const QString& name, int occurrence, QDeadlineTimer until)
    {
        // Those whose wait is over are forgotten.
        for (auto it = m_busyUntil.begin(); it != m_busyUntil.end();)
            it = it->hasExpired() ? m_busyUntil.erase(it) : std::next(it);
        m_busyUntil.insert({name, occurrence}, until);
    }
    // The longest message the output carries whole.
    virtual qsizetype maxMessageBytes() const { return SysexAssembler::kMaxMessageBytes; }

    // Opens the input port on a source; its bytes then arrive through
    // `received` until closeInput().
    virtual int openInput(const QString& name, int occurrence = 0) = 0;
    virtual int closeInput() = 0;
    // What the service saw, while the input last closed was open, that may
    // have cost incoming messages nobody can name: cycles of the MIDI
    // server (JACK) whose input the program did not read in time, and the
    // xruns of a server that runs its cycles without waiting for a late
    // client. Nothing where the service saw none, or cannot tell
    // (lossesUntold says whether a server drops messages without a word).
    struct InputGaps {
        qint64 lateCycles = 0;
        qint64 xruns = 0;
        // The input closed while the program was still to read a cycle of
        // the server's that began while it was open: a message may be
        // missing.
        bool cutShort = false;
        bool any() const { return lateCycles > 0 || xruns > 0 || cutShort; }
        InputGaps& operator+=(const InputGaps& o)
        {
            lateCycles += o.lateCycles;
            xruns += o.xruns;
            cutShort = cutShort || o.cutShort;
            return *this;
        }
    };
    virtual InputGaps inputGaps() const { return {}; }

    // Why a send ended, as every service words it for errorText.
    static QString destinationGoneText(const QString& name)
    {
        return QStringLiteral("The destination ") + name + QStringLiteral(" went away.");
    }
    static QString connectionRemovedText(const QString& name)
    {
        return QStringLiteral("The connection to the destination ") + name + QStringLiteral(" was removed.");
    }
    // Another program's port `others` (one or more, by name) was connected
    // to our port `ours` besides the chosen one, again and again for
    // `seconds`.
    static QString otherConnectionText(const QString& ours, const QString& others, int seconds)
    {
        return QStringLiteral("%1 was connected to %2 besides the destination, again as soon as it was removed, "
                              "for %3 s; nothing was sent to it")
            .arg(others, ours)
            .arg(seconds);
    }
    // `why`: the system's own words, when it gave any.
    static QString messageRefusedText(const QString& why = QString())
    {
        const QString w = why.trimmed();
        return QStringLiteral("The MIDI output refused a message") + (w.isEmpty() ? QStringLiteral(".") : ": " + w);
    }

    // The row of `names` that `name`'s `occurrence`-th appearance stands at,
    // or -1.
    static int indexOf(const QStringList& names, const QString& name, int occurrence)
    {
        for (int i = 0; i < names.size(); ++i)
            if (names[i] == name && occurrence-- == 0)
                return i;
        return -1;
    }
    // Which appearance of its name row `row` of `names` is.
    static int occurrenceOf(const QStringList& names, int row)
    {
        int n = 0;
        for (int i = 0; i < row && i < names.size(); ++i)
            if (names[i] == names[row])
                ++n;
        return n;
    }

signals:
    // Bytes as they came from the input (on the GUI thread).
    void received(const QByteArray& bytes);
    // Bytes that arrived while the input could hold no more and were lost
    // (on the GUI thread, after the bytes received before them).
    void bytesLost(qint64 bytes);
    // One message handed over has gone out to the destination (on the GUI
    // thread; emitted within `send` by a service that sends at once).
    void messageLeft();
    // The messages handed over cannot leave: the destination went away, or
    // the server went away or stalled (on the GUI thread; errorText says
    // why).
    void outputFailed();
    // The open input's source went away or was disconnected from it: nothing
    // more will come until the input is opened again (on the GUI thread). A
    // backend that cannot tell (ALSA through RtMidi) never sends it.
    void inputLost();
    // Another port, `others` (one or more, by name), was connected to the
    // open input besides its source: what it sends cannot be told apart
    // from the source's, so nothing was gathered from the moment it came,
    // and the connection was removed (on the GUI thread). Nothing more will
    // come until the input is opened again. A backend that cannot tell
    // never sends it.
    void inputShared(const QString& others);
    // The MIDI server the service works through (JACK) stopped or went away
    // while an input was open: nothing more will come, and no input or
    // output works until a later call finds a server again (on the GUI
    // thread). A backend with no server of its own never sends it.
    void serverLost();

private:
    QMap<QPair<QString, int>, QDeadlineTimer> m_busyUntil;
};
