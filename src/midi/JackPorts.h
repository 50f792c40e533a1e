#pragma once
// The JACK service's ports as the GUI thread handles them: registered,
// connected, disconnected and kept for the next transfer, each request
// through the worker (JackServerWorker), which makes the call that waits on
// the server. Run on the GUI thread alone: it never calls into libjack where
// the call waits on the server, and waits for the worker, the process
// callback or JACK's notices a bounded time only, its event loop running
// once a wait goes on (the window repaints, its menus and Quit answer).
// What the callbacks touch it reads and writes through JackRealtime's
// atomics only.

#include "midi/JackRealtime.h"
#include "midi/JackServerWorker.h"
#include "midi/core/RunningClock.h"

#include <jack/jack.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

class JackPorts {
public:
    JackPorts() { m_retry.callOnTimeout([this] { retryUnanswered(); }); }
    // How long a request to the server is waited for.
    static constexpr int kAnswerMs = 2000;
    // How long a port waits for the process callback to let go of it; a
    // server that runs no cycles in this time is not going to.
    static constexpr int kCycleWaitMs = 250;
    // How long a new connection may take to show to the client: a server on
    // a loaded machine can run late by far more than a cycle.
    static constexpr int kConnectWaitMs = 2000;
    // A look at a wait that comes more than this after the one before
    // counts as this long: the program was not running in between.
    static constexpr int kMaxRunGapMs = 250;
    // A wait this long runs the event loop from then on.
    static constexpr qint64 kQuietWaitMs = 100;

    // The client now open and what its callbacks touch (nullptrs when none):
    // the ports kept of the one before are forgotten.
    void use(jack_client_t* client, std::shared_ptr<JackRealtime> rt, jack_port_t* spareOut = nullptr,
             jack_port_t* spareIn = nullptr);
    // The program is on its way out: waits run no event loop.
    void closing() { m_closing = true; }
    // A wait is running the event loop: what would change the state it
    // looks at (JACK's notices, ticks) waits until it is over.
    bool waiting() const { return m_waiting > 0; }
    // Whether the last request found the server not answering.
    bool noAnswer() const { return m_noAnswer; }
    // Why connectedAlone failed, when the server answered.
    QString errorText() const { return m_error; }

    // Runs `call` on the worker and waits for it `ms` at most; false when
    // the server does not answer (then `late` runs after the call, on the
    // worker, if the call ever ends).
    bool ask(std::function<void()> call, std::function<void()> late = {}, int ms = kAnswerMs);
    // Runs `call` on the worker without giving up on it; waits `ms` at most.
    bool run(std::function<void()> call, int ms);

    // Waits until `done` holds, the server is gone (`untilServerGone`) or
    // `ms` have passed in which the program ran; whether `done` holds.
    template <typename Done> bool waitFor(Done done, qint64 ms, bool untilServerGone = true)
    {
        // A program stopped while it waits does not find the wait over when
        // it runs again: the server had no time to answer in its eyes.
        QElapsedTimer clock;
        clock.start();
        RunningClock ran(kMaxRunGapMs);
        ran.restart(0);
        ++m_waiting;
        bool held = true;
        while (!(held = done())) {
            if ((untilServerGone && serverGone()) || ran.read(clock.elapsed()) >= ms)
                break;
            if (!m_closing && clock.elapsed() >= kQuietWaitMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        --m_waiting;
        return held;
    }
    // Whether `n` cycles ran within kCycleWaitMs.
    bool waitForCycles(unsigned n);
    // Whether the server runs cycles (a request to one that does not waits
    // until it runs again) and the callback let go of the output closed
    // before. Ports let go of while it ran none are disconnected now.
    bool serverAnswers();
    // Why serverAnswers failed: `noAnswer`, the server's silence, unless
    // the program's own process callback has been held inside a cycle
    // meanwhile (a busy computer can hold it), which keeps every cycle.
    QString unansweredText(const QString& noAnswer) const;
    static QString heldCallbackText(qint64 ms)
    {
        return QStringLiteral("The program's own JACK process callback has been held up inside one cycle for "
                              "%1 s; try again in a moment")
            .arg(QString::number(double(ms) / 1000.0, 'f', 1));
    }

    // A port let go of before, or a new one.
    jack_port_t* registerPort(const QString& name, unsigned long flags);
    // Connects our `port` with the port named `other`; false when it cannot.
    bool connectTo(jack_port_t* port, const QByteArray& other);
    // Waits until the connection of `port` to `other` shows; false when it
    // never does.
    bool waitUntilConnected(jack_port_t* port, const QByteArray& other);
    // The full names of the ports `port` is connected to, but `keep`.
    QStringList otherConnections(jack_port_t* port, const QByteArray& keep);
    // Removes the connections of our `port` to `others`, without waiting
    // for the notices; false when the server does not answer.
    bool disconnectFrom(jack_port_t* port, const QStringList& others);
    // Removes every connection of `port` but the one to `keep` and waits
    // until JACK has announced their removal; false, with the error text
    // naming them, when some stay (made again at once), or the server does
    // not answer.
    bool connectedAlone(jack_port_t* port, const QByteArray& keep);
    // Disconnects `port` and keeps it for the next opening; false when the
    // server does not answer (it is tried again once it does).
    bool keepSpare(jack_port_t* port);
    // `port` is disconnected and kept once the server answers again: at
    // the next opening, or as soon as the server has run two cycles more
    // (a loaded machine can run it late by more than kCycleWaitMs), so
    // that a transfer's end leaves no connection behind for long.
    void keepWhenAnswered(jack_port_t* port);

private:
    std::unique_ptr<JackServerWorker> m_worker = std::make_unique<JackServerWorker>();
    jack_client_t* m_client = nullptr;
    std::shared_ptr<JackRealtime> m_rt;
    // Ports let go of, disconnected, for the next opening in their
    // direction, and those let go of while the server ran no cycles.
    jack_port_t* m_spareOut = nullptr;
    jack_port_t* m_spareIn = nullptr;
    QList<jack_port_t*> m_unanswered;
    unsigned m_unansweredAt = 0;
    QTimer m_retry;
    void retryUnanswered();
    int m_waiting = 0;
    bool m_closing = false;
    bool m_noAnswer = false;
    QString m_error;

    bool serverGone() const { return m_rt && m_rt->serverGone.load(); }
};
