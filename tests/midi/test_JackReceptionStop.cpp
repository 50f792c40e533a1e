// Stop pressed while the program's process callback is held (a program
// preempted on a loaded machine, or stopped for a moment), over the real
// service on the test's own server. The input closes before the callback
// runs again, so the callback never sees the cycles the server ran without
// it: the end of the reception must count them all the same.
#include "midi/JackFixtures.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QRegularExpression>

#include <iostream>

namespace {

QList<QByteArray> numbered(int count)
{
    QList<QByteArray> messages;
    for (int i = 0; i < count; ++i) {
        QByteArray m = sysexOfLength(100, 0x10 + i % 0x60);
        m[1] = char(i & 0x7F);
        messages << m;
    }
    return messages;
}

// The module plays one message every 10 ms.
void play(JackModule& module, const QList<QByteArray>& messages)
{
    for (const QByteArray& m : messages) {
        module.send(m);
        waitUntil([] { return false; }, 10);
    }
}

// The cycles the end of a reception says the program fell behind in (0
// where it says nothing of them).
qint64 toldCycles(const QString& end)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("fell behind in ([\\d,]+) of ")).match(end);
    return m.hasMatch() ? m.captured(1).remove(QLatin1Char(',')).toLongLong() : 0;
}

// The server, the service and the module, the server waiting for late
// clients (--sync) or not.
template <bool Sync>
struct OnServer : JackFixture {
    FakeHost host;
    void SetUp() override
    {
        server.setSync(Sync);
        JackFixture::SetUp();
    }
    void TearDown() override
    {
        if (midi)
            midi->holdProcessCycles(false);
        JackFixture::TearDown();
    }
};
using JackReceptionStopHeld = OnServer<false>;
using JackReceptionStopOnTime = OnServer<true>;

// On a server that does not wait for a late client, the callback is held
// while the module plays the second half of a dump, and Stop is pressed
// before it is let go. What the module played meanwhile never arrived; the
// end says the program fell behind in at least the cycles the server ran
// from the hold to Stop, and Save asks before it writes anything. The
// server's own clock, read off the module's client, gives those cycles.
TEST_F(JackReceptionStopHeld, TheEndCountsTheCyclesTheServerRanWithoutTheProgram)
{
    WatchingPrompts p;
    ReceiveDialog d(*midi, p, host);
    d.show();
    ASSERT_TRUE(startFromModule(d, *module));
    const QList<QByteArray> messages = numbered(40);
    play(*module, messages.mid(0, 20));
    ASSERT_TRUE(waitUntil([&] { return d.sysexStream.size() >= 20 * 100; }, 2000));
    const jack_nframes_t period = jack_get_buffer_size(module->client);
    const jack_nframes_t heldAt = jack_last_frame_time(module->client);
    midi->holdProcessCycles(true);
    play(*module, messages.mid(20));
    ASSERT_TRUE(waitUntil([&] { return module->allSent(); }, 5000));
    const jack_nframes_t stoppedAt = jack_last_frame_time(module->client);
    d.StopButton->click();
    midi->holdProcessCycles(false);
    waitUntil([] { return false; }, 100);

    int missing = 0;
    for (const QByteArray& m : messages)
        missing += d.sysexStream.contains(m) ? 0 : 1;
    const QString end = d.MidiReceiveLogLabel->text();
    const qint64 held = qint64((stoppedAt - heldAt) / period);
    std::cout << "[ MEASURED ] held for " << held << " of the server's cycles before Stop: " << missing
              << " of 40 messages missing; the end: " << end.toStdString() << "\n";
    ASSERT_GT(missing, 0) << "the hold cost no message: the test shows nothing";
    EXPECT_TRUE(end.startsWith(ReceiveDialog::doneText(d.sysexStream.size())
                                   + QStringLiteral(" The program fell behind in ")))
        << end.toStdString();
    EXPECT_GE(toldCycles(end), held - 1) << end.toStdString();

    p.saveAnswers << QStringLiteral("/nonexistent/never-written.syx");
    d.SaveButton->click();
    ASSERT_EQ(p.shown.size(), 1) << "Save asked nothing";
    EXPECT_TRUE(p.shown[0].contains(QStringLiteral("some messages may be missing"))) << p.shown[0].toStdString();
    EXPECT_TRUE(p.dialogCaptions.isEmpty()) << "the save dialog came before the question";
}

// On a server that waits for its clients (--sync), with nothing held, ten
// receptions in a row, each stopped a moment after the module's last
// message at a time of its own within a cycle: every one ends "Done!" with
// its count alone: a close read off the clock counts no cycle the program
// read.
TEST_F(JackReceptionStopOnTime, EveryReceptionEndsDone)
{
    if (JackMidiService::onPipeWire())
        GTEST_SKIP() << "PipeWire drops a message now and then, and tells no program of it";
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        WatchingPrompts p;
        ReceiveDialog d(*midi, p, host);
        d.show();
        ASSERT_TRUE(startFromModule(d, *module));
        const QList<QByteArray> messages = numbered(5);
        play(*module, messages);
        ASSERT_TRUE(waitUntil([&] { return d.sysexStream.size() >= 5 * 100; }, 2000));
        waitUntil([] { return false; }, round * 3 % 7);
        d.StopButton->click();
        EXPECT_EQ(d.MidiReceiveLogLabel->text(), ReceiveDialog::doneText(5 * 100));
        EXPECT_FALSE(midi->inputGaps().any());
    }
}

}
