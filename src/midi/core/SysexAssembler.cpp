#include "midi/core/SysexAssembler.h"

namespace {
// Data bytes that follow a status byte outside SysEx.
qint64 dataLengthOf(quint8 status)
{
    switch (status & 0xF0) {
    case 0x80: case 0x90: case 0xA0: case 0xB0: case 0xE0:
        return 2;
    case 0xC0: case 0xD0:
        return 1;
    default:
        break;
    }
    switch (status) {
    case 0xF2:
        return 2;
    case 0xF1: case 0xF3:
        return 1;
    default:
        return 0;
    }
}
}

void SysexAssembler::feed(const QByteArray& bytes, Output& out)
{
    for (const char c : bytes) {
        const quint8 b = static_cast<quint8>(c);
        if (b >= 0xF8)
            continue;
        if (b == 0xF0) {
            // An F0 inside a message breaks it off like any status byte.
            if (m_reading) {
                ++out.broken;
                out.messages.append(m_msg);
            }
            m_pendingIndex = m_pendingLength = 0;
            m_msg = QByteArray(1, char(0xF0));
            m_reading = true;
        } else if (b == 0xF7) {
            m_pendingIndex = m_pendingLength = 0;
            if (m_reading) {
                m_msg.append(char(0xF7));
                out.messages.append(m_msg);
                m_msg.clear();
                m_reading = false;
            }
        } else if (b >= 0x80) {
            // A status byte cannot stand inside a message: the message is
            // broken off there. What came of it is passed on unclosed, so
            // that the bulk dump reader, which frames a file by the same
            // rule, meets the damage as it would in a file and asks about
            // the kit it belongs to.
            if (m_reading) {
                ++out.broken;
                out.messages.append(m_msg);
                m_msg.clear();
                m_reading = false;
            }
            m_pendingIndex = 0;
            m_pendingLength = dataLengthOf(b);
        } else if (m_reading) {
            // Room is kept for the closing F7.
            if (m_msg.size() + 1 >= kMaxMessageBytes) {
                ++out.dropped;
                m_msg.clear();
                m_reading = false;
            } else {
                m_msg.append(c);
            }
        } else if (m_pendingIndex < m_pendingLength) {
            if (++m_pendingIndex == m_pendingLength)
                m_pendingLength = 0;
        }
    }
}

QByteArray SysexAssembler::finish()
{
    QByteArray cut;
    if (m_reading)
        cut.swap(m_msg);
    m_msg.clear();
    m_reading = false;
    m_pendingIndex = m_pendingLength = 0;
    return cut;
}
