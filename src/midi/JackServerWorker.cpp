// Run on the worker's own thread (work) and, for start and the job's state,
// on the GUI thread. The worker thread may wait on the JACK server for as
// long as it takes; it must touch nothing the GUI thread owns, and the GUI
// thread must never wait for it without a bound.
#include "midi/JackServerWorker.h"

#include "midi/JackClientName.h"
#include "midi/JackRealtime.h"
#include "midi/core/RunningClock.h"

#include <chrono>
#include <thread>
#include <utility>

namespace {
// How long a client whose server went is left to its threads before it is
// closed.
constexpr qint64 kServerGoneGraceMs = 100;

QString statusText(jack_status_t status)
{
    if (status & JackServerFailed)
        return QStringLiteral("no JACK server is running");
    if (status & JackVersionError)
        return QStringLiteral("the JACK server speaks another protocol version");
    if (status & JackShmFailure)
        return QStringLiteral("no access to JACK's shared memory");
    return QStringLiteral("the JACK server refused the client (status 0x%1)").arg(unsigned(status), 0, 16);
}
}

JackServerWorker::Opened JackServerWorker::openClient(const QString& name, const QString& outPort,
                                                     const QString& inPort, size_t maxMessageBytes)
{
    Opened o;
    jack_status_t status = jack_status_t(0);
    JackClientName::OwnClient own;
    // A server that is there now and then refuses a client for a moment
    // (seen right after another client came or went); one that is not there
    // is not waited for. On a loaded machine the refusal can last some
    // tenths of a second.
    for (int attempt = 0; attempt < 10 && !own.client && own.why.isEmpty(); ++attempt) {
        if (attempt > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        own = JackClientName::open(name, outPort, inPort, &status);
        if (status & JackServerFailed)
            break;
    }
    if (!own.client) {
        o.error = own.why.isEmpty() ? statusText(status) : own.why;
        return o;
    }
    o.client = own.client;
    // Everything is made before the client is handed on, and given back when
    // any step fails.
    auto rt = std::make_shared<JackRealtime>(o.client, maxMessageBytes);
    if (!rt->ready() || !rt->install()) {
        jack_client_close(std::exchange(o.client, nullptr));
        o.error = QStringLiteral("the JACK client could not be set up");
        return o;
    }
    if (jack_activate(o.client) != 0) {
        jack_client_close(std::exchange(o.client, nullptr));
        o.error = QStringLiteral("the JACK client could not be activated");
        return o;
    }
    o.rt = std::move(rt);
    o.out = own.out;
    o.in = own.in;
    return o;
}

void JackServerWorker::closeClient(jack_client_t* client, const std::shared_ptr<JackRealtime>& rt)
{
    if (!rt->serverGone.load()) {
        jack_deactivate(client);
    } else {
        // The notice of the loss came from one of libjack's threads; the
        // other may still be on its way out through its error path, which
        // the close would cancel midway.
        const qint64 since = RunningClock::steadyMs() - rt->serverGoneAtMs.load();
        if (since < kServerGoneGraceMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(kServerGoneGraceMs - since));
    }
    jack_client_close(client);
}

bool JackServerWorker::Job::done() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_done;
}

bool JackServerWorker::Job::giveUp()
{
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_done)
        return false;
    m_givenUp = true;
    return true;
}

JackServerWorker::JackServerWorker() : m_queue(std::make_shared<Queue>())
{
    std::thread(&JackServerWorker::work, m_queue).detach();
}

JackServerWorker::~JackServerWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_queue->lock);
        m_queue->ending = true;
    }
    m_queue->wake.notify_all();
}

std::shared_ptr<JackServerWorker::Job> JackServerWorker::start(std::function<void()> run, std::function<void()> late)
{
    auto job = std::make_shared<Job>();
    job->m_run = std::move(run);
    job->m_late = std::move(late);
    {
        std::lock_guard<std::mutex> lock(m_queue->lock);
        m_queue->jobs.push_back(job);
    }
    m_queue->wake.notify_all();
    return job;
}

void JackServerWorker::work(std::shared_ptr<Queue> queue)
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(queue->lock);
            queue->wake.wait(lock, [&] { return queue->ending || !queue->jobs.empty(); });
            if (queue->jobs.empty())
                return;   // ending, and nothing left to do
            job = std::move(queue->jobs.front());
            queue->jobs.pop_front();
        }
        {
            std::lock_guard<std::mutex> lock(job->m_lock);
            if (job->m_givenUp)
                continue;   // nobody waits for it any more: it is not asked
        }
        job->m_run();
        bool late = false;
        {
            std::lock_guard<std::mutex> lock(job->m_lock);
            job->m_done = true;
            late = job->m_givenUp;
        }
        if (late && job->m_late)
            job->m_late();
    }
}
