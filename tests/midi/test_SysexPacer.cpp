// The paced transmission: the pause after each message, the progress it
// shows, and what each tick does with the bytes.
#include "midi/core/SysexPacer.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

using SysexBuilder::bytes;

namespace {

// The extra pause a message of n bytes needs on the line: floor(n x 0.352).
struct LineTime { int bytes; int ms; };
// The pairs sit around the truncation steps: 2 bytes give 0.704 and so 0, 3 give 1.056 and so 1.
// At 125 and 250 the product is exactly 44 and 88, where an error downwards would lose a
// millisecond.
const LineTime kLineTimes[] = {
    {1, 0}, {2, 0}, {3, 1}, {5, 1}, {6, 2}, {9, 3}, {125, 44},
    {126, 44}, {141, 49}, {142, 49}, {250, 88}, {256, 90},
};

TEST(SysexPacerPeriod, IsDelayPlusLineTimeForEveryDelay)
{
    for (const int delay : {0, 50, 500})
        for (const LineTime& t : kLineTimes)
            EXPECT_EQ(SysexPacer::periodMs(delay, t.bytes), delay + t.ms)
                << "delay " << delay << ", " << t.bytes << " bytes";
}

TEST(SysexPacerPeriod, LongMessagesArePacedByTheirRealLength)
{
    EXPECT_EQ(SysexPacer::periodMs(50, 141), 99);
    EXPECT_EQ(SysexPacer::periodMs(50, 125), 94);
    EXPECT_EQ(SysexPacer::periodMs(50, 256), 140);
    EXPECT_EQ(SysexPacer::periodMs(500, 256), 590);
    EXPECT_EQ(SysexPacer::periodMs(0, 1000), 352);
    // 2048 x 0.352 is 720.896, cut to 720; the length still counts in full far beyond 256 bytes.
    EXPECT_EQ(SysexPacer::periodMs(0, 2048), 720);
}

TEST(SysexPacerProgress, IsTruncatedPercentOfBytesRead)
{
    struct Case { qint64 pos, len; int percent; };
    // The fraction is dropped, so 119 of 120 bytes (99.17) and 14099 of 14100 stay at 99, and 100
    // stands only for everything read. Length 0 gives 0 instead of a division by zero.
    const Case cases[] = {
        {0, 120, 0}, {30, 120, 25}, {1, 3, 33}, {2, 3, 66}, {3, 3, 100}, {119, 120, 99},
        {141, 14100, 1}, {14099, 14100, 99}, {14100, 14100, 100}, {0, 0, 0},
        // Positions of a large dump do not overflow.
        {qint64(1) << 40, qint64(1) << 41, 50},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SysexPacer::progressPercent(c.pos, c.len), c.percent) << c.pos << "/" << c.len;
}

// Runs a pacer to its end and writes what every tick did: "S:<hex>" for a
// message sent, "-" for a tick that sent nothing, "C" for the completion.
std::string trace(const QByteArray& data, QList<int>* progress = nullptr)
{
    SysexPacer p(data);
    std::string out;
    // The bound turns a pacer that never completes into a string ending in "...", which fails the
    // comparison instead of hanging the test. The longest run here takes five ticks: four messages
    // and the completion.
    for (int guard = 0; guard < 100; ++guard) {
        const SysexPacer::Step s = p.tick();
        if (!out.empty())
            out += ' ';
        switch (s.action) {
        case SysexPacer::Action::Send:
            out += "S:" + s.message.toHex().toStdString();
            // Read straight after the sending tick; ticks that send nothing add no entry.
            if (progress)
                *progress << p.progress();
            break;
        case SysexPacer::Action::Nothing:
            out += "-";
            break;
        case SysexPacer::Action::Complete:
            return out + "C";
        case SysexPacer::Action::Cancelled:
            return out + "X";
        }
    }
    return out + "...";
}

TEST(SysexPacerTicks, SequencesOfTicks)
{
    struct Case { const char* what; QByteArray data; std::string ticks; };
    // A "-" is a tick that finds bytes left but no further complete message: the trailing 9 costs
    // one before C, while data ending with its last message completes without one. Junk ahead of a
    // message costs no tick, as the same tick skips it and sends.
    const Case cases[] = {
        {"empty data completes at once", QByteArray(), "C"},
        {"one message, then the completion", bytes({0xF0, 0x41, 0xF7}), "S:f041f7 C"},
        {"two messages back to back", bytes({0xF0, 1, 0xF7, 0xF0, 2, 0xF7}), "S:f001f7 S:f002f7 C"},
        {"bytes before, between and after messages are skipped",
         bytes({5, 0xF7, 0x90, 0xF0, 1, 0xF7, 7, 0xF7, 0xF0, 2, 0xF7, 9}), "S:f001f7 S:f002f7 - C"},
        {"extension packets under F4 are never sent",
         bytes({0xF4, 0x41, 0x10, 0xF7, 0xF0, 1, 0xF7, 0xF4, 2, 0xF7}), "S:f001f7 - C"},
        {"an F0 inside an unfinished message starts a new one",
         bytes({0xF0, 1, 2, 0xF0, 3, 0xF7}), "S:f003f7 C"},
        {"real-time and other status bytes inside a message go with it",
         bytes({0xF0, 1, 0xF8, 0x90, 2, 0xF7}), "S:f001f89002f7 C"},
        {"an unterminated last message is not sent", bytes({0xF0, 1, 0xF7, 0xF0, 2, 3}), "S:f001f7 - C"},
        {"data without any F0", bytes({1, 2, 0xF7, 0x90}), "- C"},
        {"the shortest message", bytes({0xF0, 0xF7}), "S:f0f7 C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trace(c.data), c.ticks) << c.what;
}

TEST(SysexPacerTicks, MessagesOf256AndMoreGoWhole)
{
    for (const int n : {256, 257, 300, 1000}) {
        // The filler is a plain data byte, so the only F0 and F7 of the long message are those set
        // at its two ends.
        QByteArray m(n, '\x11');
        m[0] = char(0xF0);
        m[n - 1] = char(0xF7);
        // The short message behind shows that reading resumes right after the long one's F7.
        SysexPacer p(m + bytes({0xF0, 2, 0xF7}));
        const SysexPacer::Step first = p.tick();
        ASSERT_EQ(first.action, SysexPacer::Action::Send);
        EXPECT_EQ(first.message, m) << n;
        EXPECT_EQ(p.tick().message, bytes({0xF0, 2, 0xF7})) << n;
        EXPECT_EQ(p.tick().action, SysexPacer::Action::Complete) << n;
    }
}

TEST(SysexPacerTicks, ProgressAfterEachMessage)
{
    // Four messages of 30 bytes: 25, 50, 75, 100.
    QByteArray data;
    for (int i = 0; i < 4; ++i)
        data += bytes({0xF0}) + QByteArray(28, '\x01') + bytes({0xF7});
    QList<int> progress;
    trace(data, &progress);
    EXPECT_EQ(progress, (QList<int>{25, 50, 75, 100}));

    // Three messages of three bytes: truncated, never above 100.
    progress.clear();
    trace(bytes({0xF0, 1, 0xF7, 0xF0, 2, 0xF7, 0xF0, 3, 0xF7}), &progress);
    EXPECT_EQ(progress, (QList<int>{33, 66, 100}));
}

TEST(SysexPacerTicks, CancelEndsAtTheNextTickAndCountsMessages)
{
    SysexPacer p(bytes({0xF0, 1, 0xF7, 0xF0, 2, 0xF7}));
    EXPECT_EQ(p.tick().action, SysexPacer::Action::Send);
    // The second message is still unread here, so the next tick shows that cancelling wins over
    // pending data.
    p.cancel();
    EXPECT_EQ(p.tick().action, SysexPacer::Action::Cancelled);
    EXPECT_EQ(p.tick().action, SysexPacer::Action::Cancelled);
    EXPECT_EQ(p.messageCount(), 1);
    // Position 3 is the end of the first message: the cancelled ticks read nothing of the second.
    EXPECT_EQ(p.position(), 3);
}

} // namespace
