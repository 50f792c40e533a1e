#include "midi/core/SysexPacer.h"

#include <algorithm>

namespace {
constexpr char kF0 = char(0xF0);
constexpr char kF7 = char(0xF7);
}

qint64 SysexPacer::periodMs(qint64 delayMs, qint64 messageBytes)
{
    return delayMs + messageBytes * 1000 * 11 / 31250;
}

int SysexPacer::progressPercent(qint64 position, qint64 length)
{
    if (length <= 0)
        return 0;
    return static_cast<int>(position * 100 / length);
}

qint64 SysexPacer::longestMessage(const QByteArray& data)
{
    SysexPacer pacer(data);
    qint64 longest = 0;
    for (Step s = pacer.tick(); s.action != Action::Complete; s = pacer.tick())
        longest = std::max<qint64>(longest, s.message.size());
    return longest;
}

SysexPacer::SysexPacer(const QByteArray& data) : m_data(data) {}

SysexPacer::Step SysexPacer::tick()
{
    Step step;
    if (m_cancel) {
        step.action = Action::Cancelled;
        return step;
    }
    if (m_pos >= m_data.size()) {
        m_cancel = true;
        step.action = Action::Complete;
        return step;
    }
    // Collect one message. Bytes before its F0 are skipped; an F0 inside an
    // unfinished message starts the message again, since the module would
    // read the first part as broken anyway. A message is sent whole, however
    // long, so the pause after it matches its real length.
    qsizetype start = -1;
    while (m_pos < m_data.size()) {
        const char b = m_data.at(m_pos++);
        if (b == kF0) {
            start = m_pos - 1;
            continue;
        }
        if (start < 0)
            continue;
        if (b == kF7) {
            step.action = Action::Send;
            step.message = m_data.mid(start, m_pos - start);
            ++m_messages;
            return step;
        }
    }
    // The data ended first: what was read is used up.
    step.action = Action::Nothing;
    return step;
}
