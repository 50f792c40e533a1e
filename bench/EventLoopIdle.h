#pragma once
// The end of a command as the user sees it: the event loop has nothing left
// to do. The clock stops as the last event the loop handled ends, once no
// event has come for kQuietMs (so a command's queued work, repaints and
// timers of zero included, is in its time, and the wait for quiet is not).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QThread>

namespace bench {

// The event loop counts as done once no event has come for this long.
constexpr qint64 kQuietMs = 30;

// Counts every event the application delivers while it is installed.
class EventCount : public QObject {
public:
    EventCount() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCount() override { QCoreApplication::instance()->removeEventFilter(this); }
    EventCount(const EventCount&) = delete;
    EventCount& operator=(const EventCount&) = delete;
    quint64 events() const { return m_events; }

    bool eventFilter(QObject*, QEvent*) override
    {
        ++m_events;
        return false;
    }

private:
    quint64 m_events = 0;
};

// Runs the event loop until it has nothing left to do. Returns `clock`'s
// reading, in nanoseconds, as the last event it handled ended (its reading
// on entry when none came).
inline qint64 untilIdle(const QElapsedTimer& clock)
{
    const EventCount count;
    qint64 last = clock.nsecsElapsed();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < kQuietMs) {
        const quint64 before = count.events();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (count.events() != before) {
            last = clock.nsecsElapsed();
            quiet.restart();
        } else {
            QThread::usleep(200);
        }
    }
    return last;
}

// The same, in milliseconds.
inline double msUntilIdle(const QElapsedTimer& clock) { return double(untilIdle(clock)) / 1e6; }

// Lets the event loop finish what it has, untimed (a setup's end).
inline void settle()
{
    QElapsedTimer clock;
    clock.start();
    untilIdle(clock);
}

} // namespace bench
