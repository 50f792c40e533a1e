#pragma once
// Paced SysEx transmission as a pure state machine of bytes and ticks.
//
// The send dialog's timer calls tick() once per period. Each tick either
// collects the next message (everything outside F0 ... F7 is skipped), ends
// the transmission, or does nothing. The period after a message is the user's
// delay plus the message's time on a MIDI line, counted at 11 bit times per
// byte at 31 250 bits per second.

#include <QByteArray>
#include <QtGlobal>

class SysexPacer {
public:
    // The first tick comes this long after Send.
    static constexpr int kFirstTickMs = 50;

    // delay + floor(bytes x 11000 / 31250), in milliseconds.
    static qint64 periodMs(qint64 delayMs, qint64 messageBytes);
    // floor(position x 100 / length), in integers; 0 for no data.
    static int progressPercent(qint64 position, qint64 length);
    // The length of the longest message tick() would hand out of `data`.
    static qint64 longestMessage(const QByteArray& data);

    enum class Action {
        Send,       // `message` is to go out now
        Nothing,    // the data ended inside or before a message; the next tick finishes
        Complete,   // every byte has been read
        Cancelled,  // cancel() was called
    };
    struct Step {
        Action action = Action::Nothing;
        QByteArray message;
    };

    explicit SysexPacer(const QByteArray& data = QByteArray());

    // One timer tick.
    Step tick();
    // The next tick ends the transmission.
    void cancel() { m_cancel = true; }
    bool cancelled() const { return m_cancel; }

    // Bytes read so far, and the whole length.
    qint64 position() const { return m_pos; }
    qint64 length() const { return m_data.size(); }
    const QByteArray& data() const { return m_data; }
    int progress() const { return progressPercent(m_pos, length()); }
    // Messages handed out by tick() so far.
    int messageCount() const { return m_messages; }

private:
    QByteArray m_data;
    qint64 m_pos = 0;
    int m_messages = 0;
    bool m_cancel = false;
};
