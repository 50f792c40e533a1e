#pragma once
// Assembles complete SysEx messages (F0 ... F7) from MIDI input bytes that
// arrive in packets of any size. The state carries over from packet to
// packet, so a message may be split anywhere. Real-time bytes (F8-FF) are
// dropped wherever they stand; any other status byte inside a message breaks
// it off (what came of it is delivered unclosed, for the reader to find
// damaged as in a file) and is then taken as the status it is; channel and system-common messages outside
// SysEx are counted through and dropped (there is no running status).

#include <QByteArray>
#include <QList>
#include <QtGlobal>

class SysexAssembler {
public:
    // A message that grows past this is dropped, so a stuck sender cannot
    // exhaust memory.
    static constexpr qsizetype kMaxMessageBytes = qsizetype(1) << 20;

    struct Output {
        QList<QByteArray> messages;   // messages in order of arrival; a broken one without its F7
        int dropped = 0;              // messages dropped for their length
        int broken = 0;               // messages broken off by a status byte
    };

    // Runs `bytes` through the parser; complete messages are appended to `out`.
    void feed(const QByteArray& bytes, Output& out);
    Output feed(const QByteArray& bytes)
    {
        Output out;
        feed(bytes, out);
        return out;
    }

    // The input ends (Stop, a lost source, the end of a reception): the
    // message in progress, as it stands without its F7, so that the reader
    // meets it cut off as it would at the end of a file; empty when none was
    // in progress.
    QByteArray finish();

    bool readingSysExData() const { return m_reading; }
    qint64 pendingDataIndex() const { return m_pendingIndex; }
    qint64 pendingDataLength() const { return m_pendingLength; }

private:
    QByteArray m_msg;
    bool m_reading = false;
    qint64 m_pendingIndex = 0;
    qint64 m_pendingLength = 0;
};
