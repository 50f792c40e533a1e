#pragma once
// Time in which the program itself ran, counted from readings of a monotonic
// clock that the program takes now and then (a timer's ticks, the steps of a
// wait). A reading that comes far later than the one before means the
// program was not running in between: the whole process stopped (Ctrl+Z, a
// debugger), the machine suspended, or its threads held up on a desktop short
// of memory. Such a gap counts as `maxGapMs` only, so that a bound on another
// party's silence (a MIDI server that takes no message) does not run out
// while the program itself was away.

#include <QtGlobal>

#include <chrono>

class RunningClock {
public:
    // The monotonic clock, in ms: what the readings are taken from, and
    // what the MIDI service's threads stamp their news with.
    static qint64 steadyMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    // Readings are taken much more often than every `maxGapMs`.
    explicit RunningClock(qint64 maxGapMs) : m_maxGap(maxGapMs) {}

    // Counts from zero from the reading `nowMs` on.
    void restart(qint64 nowMs)
    {
        m_last = nowMs;
        m_counted = 0;
    }
    // A reading at `nowMs`: adds the time since the previous reading, at most
    // maxGapMs (a reading before the previous one adds nothing); the time
    // counted since the restart.
    qint64 read(qint64 nowMs);
    qint64 counted() const { return m_counted; }

private:
    qint64 m_maxGap;
    qint64 m_last = 0;
    qint64 m_counted = 0;
};
