#pragma once
// The thread that asks the JACK server: opening and closing the client,
// registering ports, connecting and disconnecting them. Each of these waits
// for the server's answer, and a server that is stopped or hung answers
// only once it runs again, perhaps never; here they wait on a thread of
// their own, one after the other in the order they were asked for, and the
// GUI thread waits for each a bounded time with its event loop running.
//
// Run on its own thread, it may wait on the server as long as the server
// takes, but it touches nothing of the GUI thread's: a job works on what it
// was given (copied, or shared with it) and leaves its result there. A job
// the GUI thread gave up on before it began never runs; one given up on
// while it ran finishes, and its clean-up (the `late` part) runs after it,
// here, to let go of what it made (a client opened too late, say).
//
// The worker outlives its owner: the owner's end lets the thread finish
// what is queued (a client's close) and go, and a thread held in a call
// that never ends is left to it.

#include <jack/jack.h>

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

class JackRealtime;

class JackServerWorker {
public:
    // One request that went to the worker.
    class Job {
    public:
        // Whether it ran to its end.
        bool done() const;
        // The asker stops waiting for it: true when it is given up (it will
        // not run, or its `late` part runs after it), false when it had
        // finished after all.
        bool giveUp();

    private:
        friend class JackServerWorker;
        std::function<void()> m_run;
        std::function<void()> m_late;
        mutable std::mutex m_lock;
        bool m_done = false;
        bool m_givenUp = false;
    };

    JackServerWorker();
    ~JackServerWorker();
    JackServerWorker(const JackServerWorker&) = delete;
    JackServerWorker& operator=(const JackServerWorker&) = delete;

    // Queues `run`; `late` runs after it when the asker gave up on it while
    // it ran.
    std::shared_ptr<Job> start(std::function<void()> run, std::function<void()> late = {});

    // The server calls the jobs make, on the worker thread.
    struct Opened {
        jack_client_t* client = nullptr;
        std::shared_ptr<JackRealtime> rt;
        // The ports made with the client to check its name is its own; the
        // first transfers take them (see JackPorts::keepSpare).
        jack_port_t* out = nullptr;
        jack_port_t* in = nullptr;
        QString error;   // why there is no client
    };
    // Opens the client under `name` (or a name of its own where the server
    // keeps `name` for another client: see JackClientName) with the ports
    // `outPort` and `inPort`, sets its callbacks up and activates it; the
    // one place the client is opened.
    static Opened openClient(const QString& name, const QString& outPort, const QString& inPort,
                             size_t maxMessageBytes);
    // Deactivates and closes `client`; `rt` lives until the close ended.
    static void closeClient(jack_client_t* client, const std::shared_ptr<JackRealtime>& rt);

private:
    struct Queue {
        std::mutex lock;
        std::condition_variable wake;
        std::deque<std::shared_ptr<Job>> jobs;
        bool ending = false;
    };
    std::shared_ptr<Queue> m_queue;

    static void work(std::shared_ptr<Queue> queue);
};
