#pragma once
// How far a read has come, told to the window a few hundred times a read at
// most: each phase of a read (the walk over its bytes, the kits built) takes
// its own share of the way from 0 to 1. The read also asks it, at each
// step, whether it is to stop: the window's answer changes only while its
// events run, so the question costs a call and a test.

#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <utility>

class ReadProgress {
public:
    // `hook` takes the share of the read done, 0 to 1; none: nothing is told.
    // `stop`, when given, answers whether the read is to end now.
    explicit ReadProgress(std::function<void(double)> hook, std::function<bool()> stop = {})
        : m_hook(std::move(hook)), m_stop(std::move(stop))
    {
    }

    // Whether the read is to end now; once it says so, it keeps saying so.
    bool stopped()
    {
        if (!m_stopped && m_stop && m_stop())
            m_stopped = true;
        return m_stopped;
    }

    // The phase that now runs covers the share up to `to`, and `total` steps.
    void phase(double to, qint64 total)
    {
        m_from = m_to;
        m_to = to;
        m_total = std::max<qint64>(total, 1);
        m_next = 0;
        at(0);
    }

    // `done` steps of the phase are done.
    void at(qint64 done)
    {
        if (!m_hook || done < m_next)
            return;
        m_next = done + std::max<qint64>(m_total / kSteps, 1);
        m_hook(m_from + (m_to - m_from) * double(std::min(done, m_total)) / double(m_total));
    }

private:
    static constexpr qint64 kSteps = 200;
    std::function<void(double)> m_hook;
    std::function<bool()> m_stop;
    bool m_stopped = false;
    double m_from = 0;
    double m_to = 0;
    qint64 m_total = 1;
    qint64 m_next = 0;
};
