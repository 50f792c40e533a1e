// Stop pressed while the program's process callback is held (a program
// preempted on a loaded machine, or stopped for a moment), over the real
// service on the test's own server. The input closes before the callback
// runs again, so the callback never sees the cycles the server ran without
// it: the end of the reception must count them all the same.
#include "midi/JackFixtures.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTimer>
#include <QRegularExpression>

#include <iostream>

namespace {

QList<QByteArray> numbered(int count, int length = 100)
{
    QList<QByteArray> messages;
    for (int i = 0; i < count; ++i) {
        QByteArray m = sysexOfLength(length, 0x10 + i % 0x60);
        m[1] = char(i & 0x7F);
        messages << m;
    }
    return messages;
}

// Whether the program's process callback has stood inside one cycle for
// `ms` at least.
bool heldFor(const JackRealtime& rt, qint64 ms)
{
    const qint64 since = rt.inCallbackSinceMs.load();
    return since != 0 && RunningClock::steadyMs() - since >= ms;
}

// The callback held inside the read of the `at`-th event (from 1) of the
// reception about to start; released by the destructor at the latest.
struct ReadHold {
    std::shared_ptr<JackRealtime> rt;
    ReadHold(std::shared_ptr<JackRealtime> r, int at) : rt(std::move(r))
    {
        rt->holdReadAt = at;
        rt->holdRead = true;
    }
    void release() { rt->holdRead = false; }
    ~ReadHold()
    {
        release();
        rt->holdReadAt = 0;
    }
};

// The module plays one message every 10 ms.
void play(JackModule& module, const QList<QByteArray>& messages)
{
    for (const QByteArray& m : messages) {
        module.send(m);
        waitUntil([] { return false; }, 10);
    }
}

// Whether what the server delivered of all `module` was given to play has
// reached the dialog, within 5 s: the program's callback has finished a
// cycle begun after the module's last, and the GUI thread has taken what it
// read. A server that does not wait for a late client loses a message now
// and then on a loaded machine (or under a sanitizer, which slows the
// callback): the bytes that came are waited for, not the bytes sent.
bool delivered(JackModule& module, const JackRealtime& rt)
{
    if (!waitUntil([&] { return module.allSent(); }, 5000))
        return false;
    const jack_nframes_t sentBy = jack_last_frame_time(module.client);
    return waitUntil(
        [&] { return int32_t(rt.cycleEndsAt.load() - sentBy) > 0 && JackRealtime::nextRecord(rt.inRing()) < 0; },
        5000);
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
    // `d` shown and receiving from the module, and `rt` what the service's
    // JACK threads touch; false when either fails.
    bool receiving(ReceiveDialog& d, std::shared_ptr<JackRealtime>& rt)
    {
        d.show();
        if (!startFromModule(d, *module))
            return false;
        rt = midi->realtime();
        return rt != nullptr;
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
    std::shared_ptr<JackRealtime> rt;
    ASSERT_TRUE(receiving(d, rt));
    const QList<QByteArray> messages = numbered(40);
    play(*module, messages.mid(0, 20));
    ASSERT_TRUE(delivered(*module, *rt));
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

// The callback is held inside the read of a dump's eighth message, and
// Stop is pressed while it is held; then the hold ends, and the callback
// finishes the read it was in. That message is not the next reception's:
// a reception of one kit, in a new dialog or by Start in the same one
// (pressed while the callback is still held, the hold ending as Start
// waits for it), holds that kit and nothing else. (A server that does not
// wait for its clients shows the same, but loses a message now and then
// on a loaded machine, and the test asks for every one.)
TEST_F(JackReceptionStopOnTime, ARereadAfterStopReachesNoLaterReception)
{
    for (const bool sameDialog : {false, true}) {
        SCOPED_TRACE(sameDialog ? "Start again in the same dialog" : "a new dialog");
        WatchingPrompts p;
        auto first = std::make_unique<ReceiveDialog>(*midi, p, host);
        first->show();
        ASSERT_TRUE(startFromModule(*first, *module));
        const std::shared_ptr<JackRealtime> rt = midi->realtime();
        ASSERT_TRUE(rt);
        ReadHold hold(rt, 8);
        const QList<QByteArray> dump = numbered(12);
        play(*module, dump.mid(0, 8));
        ASSERT_TRUE(waitUntil([&] { return heldFor(*rt, 200); }, 3000)) << "the callback was never held";
        play(*module, dump.mid(8));
        first->StopButton->click();
        const QByteArray before = first->sysexStream;
        EXPECT_EQ(before, dump.mid(0, 7).join());

        QList<QByteArray> kit;
        for (int i = 0; i < 20; ++i)
            kit << sysexOfLength(60, 0x40 + i);
        std::unique_ptr<ReceiveDialog> second;
        ReceiveDialog* d = first.get();
        if (sameDialog) {
            QTimer::singleShot(300, [&hold] { hold.release(); });
            ASSERT_TRUE(startFromModule(*first, *module)) << first->MidiReceiveLogLabel->text().toStdString();
        } else {
            hold.release();
            waitUntil([] { return false; }, 300);
            second = std::make_unique<ReceiveDialog>(*midi, p, host);
            second->show();
            ASSERT_TRUE(startFromModule(*second, *module));
            d = second.get();
        }
        play(*module, kit);
        ASSERT_TRUE(waitUntil([&] { return d->sysexStream.size() >= (sameDialog ? before.size() : 0) + 20 * 60; },
                              3000));
        waitUntil([] { return false; }, 100);
        d->StopButton->click();
        const QByteArray expected = (sameDialog ? before : QByteArray()) + kit.join();
        const QByteArray taken = d->sysexStream.mid(sameDialog ? before.size() : 0);
        int fromTheDump = 0;
        for (const QByteArray& m : dump)
            fromTheDump += taken.contains(m) ? 1 : 0;
        EXPECT_EQ(fromTheDump, 0) << "the second reception holds messages of the first dump";
        // PipeWire drops a message now and then under load, and tells no
        // program: the kit is asked for whole on jackd.
        if (!JackMidiService::onPipeWire()) {
            EXPECT_TRUE(d->sysexStream == expected) << "the messages' fill bytes: " << [&] {
                std::string fills;
                for (const QByteArray& m : receivedMessages(d->sysexStream))
                    fills += QByteArray(1, m.size() > 2 ? m[2] : m[0]).toHex().toStdString() + ' ';
                return fills;
            }();
        }
        EXPECT_EQ(d->brokenMessages, 0);
    }
}

// On a server that waits for its clients (--sync) the callback is held
// inside the read of a message, and Stop comes meanwhile: the server runs
// no cycle until the callback is done, so no count of cycles shows the
// message lost. The end says a message may be missing, and Save asks
// before it writes anything.
TEST_F(JackReceptionStopOnTime, StopDuringAHeldReadWarnsAndSaveAsks)
{
    WatchingPrompts p;
    ReceiveDialog d(*midi, p, host);
    std::shared_ptr<JackRealtime> rt;
    ASSERT_TRUE(receiving(d, rt));
    ReadHold hold(rt, 8);
    const QList<QByteArray> dump = numbered(12);
    play(*module, dump.mid(0, 8));
    ASSERT_TRUE(waitUntil([&] { return heldFor(*rt, 300); }, 3000)) << "the callback was never held";
    d.StopButton->click();
    hold.release();
    waitUntil([] { return false; }, 200);

    EXPECT_EQ(d.sysexStream, dump.mid(0, 7).join());
    const QString end = d.MidiReceiveLogLabel->text();
    p.saveAnswers << QStringLiteral("/nonexistent/never-written.syx");
    d.SaveButton->click();
    ASSERT_EQ(p.shown.size(), 1) << "Save asked nothing";
    EXPECT_TRUE(p.shown[0].endsWith(QStringLiteral("\n\nSave the data received as they are?")))
        << p.shown[0].toStdString();
    EXPECT_TRUE(p.dialogCaptions.isEmpty()) << "the save dialog came before the question";
    // PipeWire has no --sync: it runs its cycles on, and the end counts
    // them.
    if (JackMidiService::onPipeWire())
        return;
    EXPECT_EQ(end.toStdString(),
              (ReceiveDialog::doneText(7 * 100) + ' ' + ReceiveDialog::cutShortText()).toStdString());
    EXPECT_EQ(p.shown[0].toStdString(),
              ReceiveDialog::keepMissedText(MidiService::InputGaps{0, 0, true}, false, true).toStdString());
}

// On a server that waits for its clients (--sync) the callback is held at
// the very start of a cycle the server began while the input was open,
// before it has chosen the reception the cycle is read for, and Stop comes
// meanwhile: that cycle's input is never read, and no count of cycles shows
// it. The end says a message may be missing. Once let go, the callback
// reads nothing of it for this reception or the next.
TEST_F(JackReceptionStopOnTime, StopBeforeTheCallbackTookUpTheCycleUnderWayWarns)
{
    WatchingPrompts p;
    ReceiveDialog d(*midi, p, host);
    std::shared_ptr<JackRealtime> rt;
    ASSERT_TRUE(receiving(d, rt));
    const QList<QByteArray> dump = numbered(5);
    play(*module, dump);
    ASSERT_TRUE(waitUntil([&] { return d.sysexStream.size() >= 5 * 100; }, 3000));
    midi->holdProcessCycles(true);
    ASSERT_TRUE(waitUntil([&] { return heldFor(*rt, 100); }, 3000)) << "the callback was never held";
    d.StopButton->click();
    midi->holdProcessCycles(false);
    waitUntil([] { return false; }, 100);

    EXPECT_EQ(d.sysexStream, dump.join());
    const QString end = d.MidiReceiveLogLabel->text();
    EXPECT_TRUE(end.startsWith(ReceiveDialog::doneText(5 * 100) + QLatin1Char(' '))) << end.toStdString();
    // PipeWire has no --sync: it runs its cycles on, and the end counts them.
    if (!JackMidiService::onPipeWire()) {
        EXPECT_EQ(end.toStdString(),
                  (ReceiveDialog::doneText(5 * 100) + ' ' + ReceiveDialog::cutShortText()).toStdString());
    }

    // The next reception holds its own messages alone.
    ASSERT_TRUE(startFromModule(d, *module)) << d.MidiReceiveLogLabel->text().toStdString();
    const QList<QByteArray> kit = numbered(3, 60);
    play(*module, kit);
    waitUntil([&] { return d.sysexStream.size() >= 5 * 100 + 3 * 60; }, 3000);
    d.StopButton->click();
    if (!JackMidiService::onPipeWire()) {
        EXPECT_EQ(d.sysexStream, dump.join() + kit.join());
    }
}

// The bytes the callback could not put into the input's ring are told to
// the reception it read them for: a count left by an earlier reception gives
// way to the next one's, and a callback held over a reception's end adds
// nothing to the count of the one after it.
TEST(JackReceptionLoss, BytesLostAreToldToTheReceptionTheyWereReadFor)
{
    struct Step {
        quint32 readFor;
        quint64 bytes;
    };
    struct Case {
        const char* what;
        QList<Step> steps;
        quint32 takenBy;
        quint64 told;
    };
    const Case cases[] = {
        {"one reception's losses add up", {{3, 100}, {3, 20}}, 3, 120},
        {"the earlier reception's count gives way", {{3, 100}, {4, 20}}, 4, 20},
        {"a held read of the earlier one adds nothing to the next", {{4, 20}, {3, 100}}, 4, 20},
        {"a loss of the earlier one alone is not the next one's", {{3, 100}}, 4, 0},
        {"numbers that went round still tell which came later", {{0xFFFFFFFFu, 100}, {1, 20}}, 1, 20},
        {"a count that outgrows its half stays at its most", {{5, 0xFFFFFFF0u}, {5, 0x100}}, 5, 0xFFFFFFFFu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        quint64 word = 0;
        for (const Step& s : c.steps)
            word = JackRealtime::addLost(word, s.readFor, s.bytes);
        EXPECT_EQ(JackRealtime::lostFor(word, c.takenBy), c.told);
    }
}

// The callback held inside a cycle for longer than Start waits for one: the
// status line says that it is the program's own callback that is held, not
// that the server does not answer, and Start works once it runs again.
TEST_F(JackReceptionStopHeld, StartWhileTheCallbackIsHeldSaysSo)
{
    WatchingPrompts p;
    ReceiveDialog d(*midi, p, host);
    d.show();
    midi->holdProcessCycles(true);
    const std::shared_ptr<JackRealtime> rt = midi->realtime();
    ASSERT_TRUE(rt);
    ASSERT_TRUE(waitUntil([&] { return heldFor(*rt, 100); }, 3000)) << "the callback was never held";
    const int row = d.MidiInputSelector->findText(module->outName());
    ASSERT_GE(row, 0);
    d.MidiInputSelector->setCurrentIndex(row);
    d.StartButton->click();
    const QString said = d.MidiReceiveLogLabel->text();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Cannot receive: The program's own JACK process callback has been "
                                               "held up inside one cycle for ")))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("does not answer"))) << said.toStdString();
    EXPECT_FALSE(d.StopButton->isEnabled());
    midi->holdProcessCycles(false);
    ASSERT_TRUE(startFromModule(d, *module)) << d.MidiReceiveLogLabel->text().toStdString();
    d.StopButton->click();
}

}
