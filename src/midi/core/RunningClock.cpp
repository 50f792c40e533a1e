/*
 * Adds up the gaps between clock readings, each capped.
 */
#include "midi/core/RunningClock.h"

#include <algorithm>

qint64 RunningClock::read(qint64 nowMs)
{
    const qint64 gap = nowMs - m_last;
    if (gap > 0)
        m_counted += std::min(gap, m_maxGap);
    // Moving back would count time twice.
    m_last = std::max(m_last, nowMs);
    return m_counted;
}
