// What a server that does not wait for late clients (jackd without --sync,
// as it runs by default) may drop during a send, over the real service on
// the test's own server: the process callback held inside each libjack call
// it makes, in turn, and the server reporting xruns. Either every message
// reaches the module, or the send does not end as a clean "100% Complete".
#include "midi/HeldJackCalls.h"
#include "midi/JackFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRegularExpression>

#include <iostream>

#include <unistd.h>

namespace {

struct JackLateCycles : JackFixture {
    FakeHost host;
    void SetUp() override
    {
        server.setSync(false);
        JackFixture::SetUp();
    }
    void TearDown() override
    {
        HeldJackCalls::disarm();
        JackFixture::TearDown();
    }

    // The messages of `data` missing at the module.
    int missing(const QByteArray& data)
    {
        const QByteArray got = module->received();
        int n = 0;
        for (const QByteArray& m : messagesOf(data))
            n += got.contains(m) ? 0 : 1;
        return n;
    }
};

QByteArray numberedMessages(int count, int length)
{
    QByteArray data;
    for (int i = 0; i < count; ++i) {
        QByteArray m = sysexOfLength(length, 0x10 + i % 0x60);
        // Each message its own: its number in its first data bytes.
        m[1] = char(i & 0x7F);
        m[2] = char((i >> 7) & 0x7F);
        data += m;
    }
    return data;
}

// The callback held 200 ms four times during a send, each time inside a
// call of one libjack function, the first call of it after a message was
// written (jack_midi_event_reserve: inside that very call); a table over
// every function the callback calls while it sends. The message written
// before each hold, in a cycle that may have run late, is written again and
// reaches the module. A server that does not wait for late clients also
// loses now and then a message of a cycle the program ran on time, when the
// module ran late (a loaded machine): each function gets three tries, and
// in one of them every held message must arrive. Whatever arrived, a send
// that lost messages never ends as a clean "100% Complete".
TEST_F(JackLateCycles, EveryMessageArrivesWhereverInTheCallbackItIsHeld)
{
    host.delay = 0;
    const QByteArray data = numberedMessages(40, 100);
    for (const std::string& function : HeldJackCalls::functions()) {
        SCOPED_TRACE(function);
        bool heldArrived = false;
        for (int attempt = 0; attempt < 3 && !heldArrived; ++attempt) {
            freshModule();
            WatchedSend s(*midi, host, data, *module);
            ASSERT_TRUE(s.rt);
            HeldJackCalls::arm(s.rt->client, function, 7, 200, 4);
            s.d.SendButton->click();
            ASSERT_TRUE(waitUntil([&] { return s.d.hasClosed(); }, 30000));
            const int holds = HeldJackCalls::holdsMade();
            HeldJackCalls::disarm();
            waitUntil([&] { return missing(data) == 0; }, 500);
            const int lost = missing(data);
            const QByteArray got = module->received();
            int heldLost = 0;
            for (const std::string& held : HeldJackCalls::heldEvents())
                heldLost += got.contains(QByteArray::fromStdString(held)) ? 0 : 1;
            const bool clean = s.p.shown.isEmpty() && s.d.MidiSendStatusLabel->text() == QStringLiteral("100% Complete");
            std::cout << "[ MEASURED ] held in " << function << " " << holds << " times: " << heldLost
                      << " of the held messages and " << lost << " of 40 in all missing, "
                      << s.rt->writtenAgain.load() - s.againBefore << " written again, "
                      << (clean ? "100% Complete" : "a box: " + s.p.shown.join('|').left(60).toStdString()) << "\n";
            EXPECT_GE(holds, 1);
            if (clean) {
                EXPECT_EQ(lost, 0) << "messages missing, and the send said 100% Complete";
            }
            heldArrived = heldLost == 0;
        }
        EXPECT_TRUE(heldArrived) << "a message written before a hold is missing in every try";
    }
}

// The program ended by a signal during a send on a server that does not
// wait for late clients, its process callback held now and then inside
// jack_midi_event_reserve (a cycle that ends late): once mid-send, once
// with the send's box of what the server may have dropped open. What it
// says on standard error (SignalEnd writes endNow's text) tells what the
// box tells, xruns or late cycles, and names the kits as sent, never as
// having reached the module whole: after such cycles nobody can know
// which did. The count is what left.
TEST_F(JackLateCycles, ASignalAfterCyclesThatMayHaveLostMessagesTellsItAndNamesNoKitAsReached)
{
    host.delay = 5;
    // Five kits of eight messages.
    const QByteArray data = numberedMessages(40, 100);
    StreamKits kits;
    for (int k = 0; k < 5; ++k)
        kits.append({k + 1, QStringLiteral("Kit %1").arg(k + 1), qint64(k) * 800, qint64(k + 1) * 800});
    const QString cause = QStringLiteral("The program was ended by SIGTERM");
    for (const bool boxOpen : {true, false}) {
        SCOPED_TRACE(boxOpen ? "the box open" : "mid-send");
        freshModule();
        WatchedSend s(*midi, host, data, *module);
        ASSERT_TRUE(s.rt);
        s.d.setSysexStream(data, kits);
        const quint64 xrunsBefore = s.rt->xruns.load();
        const quint64 lateBefore = s.rt->cyclesLate.load() + s.rt->cyclesMissed.load();
        QString said;
        s.p.onMessage = [&] {
            if (boxOpen && said.isEmpty())
                said = s.d.endNow(cause, 600);
        };
        HeldJackCalls::arm(s.rt->client, "jack_midi_event_reserve", 5, 200, 2);
        s.d.SendButton->click();
        if (boxOpen) {
            ASSERT_TRUE(waitUntil([&] { return s.d.hasClosed(); }, 30000));
        } else {
            // Both holds made, and told of (an xrun comes a moment after its
            // cycle), with messages still to go.
            ASSERT_TRUE(waitUntil(
                [&] {
                    return HeldJackCalls::holdsMade() == 2
                        && (s.rt->xruns.load() > xrunsBefore
                            || (JackMidiService::onPipeWire()
                                && s.rt->cyclesLate.load() + s.rt->cyclesMissed.load() > lateBefore));
                },
                20000));
            ASSERT_TRUE(s.d.sending()) << "the send ended before the signal";
            said = s.d.endNow(cause, 600);
        }
        HeldJackCalls::disarm();
        waitUntil([&] { return missing(data) == 0; }, 500);
        const int lost = missing(data);
        std::cout << "[ MEASURED ] " << (boxOpen ? "the box open" : "mid-send") << ": xruns "
                  << s.rt->xruns.load() - xrunsBefore << ", late cycles "
                  << s.rt->cyclesLate.load() + s.rt->cyclesMissed.load() - lateBefore << ", " << lost
                  << " of 40 messages missing at the module; standard error:\n"
                  << said.toStdString() << "\n";
        ASSERT_FALSE(said.isEmpty());
        const QStringList lines = said.split(QLatin1Char('\n'));
        const QRegularExpressionMatch count =
            QRegularExpression(QStringLiteral("^(\\d+) of 40 messages were sent\\.$")).match(lines.value(boxOpen ? 0 : 1));
        ASSERT_TRUE(count.hasMatch()) << said.toStdString();
        EXPECT_EQ(count.captured(1).toInt() == 40, boxOpen);
        EXPECT_FALSE(said.contains(QStringLiteral("reached the module whole"))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("some messages may not have reached the module")))
            << said.toStdString();
        if (boxOpen) {
            ASSERT_EQ(s.p.shown.size(), 1) << "the send's end told nothing of the held cycles";
            EXPECT_TRUE(lines.contains(s.p.shown[0])) << "standard error does not tell what the box tells";
            EXPECT_TRUE(lines.contains(QStringLiteral("Kits 1 to 5 were sent whole; no kit was sent in part.")))
                << said.toStdString();
        }
    }
}

// The frame clock the program reads jumps 30 s back during a send at a
// delay, just after a message was written (a graph that got another
// driver): the next message waits its pause from the jump, not until the
// clock is back where the last one began. The send ends, every message
// arrives, and none sooner than its pause after the one before by the real
// clock.
// The jump is the program's alone (its reading of the clock is what is
// changed), so the server waits for late clients (--sync): on one that
// does not, a module that runs late on a loaded machine loses a message
// now and then, and says so only with a box of xruns, which is not what
// this asks about. PipeWire never waits, and drops such a message without
// a word (the send's end says that nothing would tell): there the send
// gets three tries, and in one of them every message must arrive.
struct JackClockBack : JackLateCycles {
    void SetUp() override { JackFixture::SetUp(); }
};

TEST_F(JackClockBack, AFrameClockThatJumpsBackHoldsNoMessageBeyondItsPause)
{
    host.delay = 20;
    const QByteArray data = numberedMessages(8, 100);
    const QList<QByteArray> messages = messagesOf(data);
    const int tries = JackMidiService::onPipeWire() ? 3 : 1;
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0)
            freshModule();
        WatchedSend s(*midi, host, data, *module);
        ASSERT_TRUE(s.rt);
        HeldJackCalls::setClockBack(s.rt->client, 3, 30 * jack_get_sample_rate(module->client));
        s.d.SendButton->click();
        const bool closed = waitUntil([&] { return s.d.hasClosed(); }, 10000);
        HeldJackCalls::clearClockBack();
        ASSERT_TRUE(closed) << "the send still waits for the clock to come back";
        waitUntil([&] { return missing(data) == 0; }, 500);
        const int whole = wholeMessages(module->received(), messages, s.rt->writtenAgain.load() - s.againBefore);
        if (whole != 8 && attempt + 1 < tries) {
            std::cout << "[ MEASURED ] try " << attempt + 1 << ": " << whole << " of 8 arrived whole; again\n";
            continue;
        }
        EXPECT_EQ(whole, 8) << s.p.shown.join('|').toStdString();
        // A copy written again follows its message; each message waits its
        // pause after the first copy of the one before.
        const std::vector<JackModule::Arrival> starts = module->messageStarts();
        const JackModule::Arrival* before = nullptr;
        int next = 0;
        for (const JackModule::Arrival& a : starts) {
            if (next >= messages.size() || !messages[next].startsWith(a.bytes))
                continue;
            if (before) {
                const double formulaMs = SysexPacer::periodMs(host.delay, messages[next - 1].size());
                EXPECT_GE(module->msBetween(*before, a), formulaMs - module->periodMs()) << "before message " << next;
            }
            before = &a;
            ++next;
        }
        EXPECT_EQ(next, 8);
        break;
    }
}

// A reception while the module plays a dump, one message every 10 ms. On a
// server that does not wait for a late client, the program's process
// callback is held for 300 ms in the middle of it (a program stopped, or
// preempted on a loaded machine): what the module played in the cycles the
// server ran meanwhile never reaches the input. The end of the reception
// says the program fell behind, that messages may be missing and what to
// do, and Save asks before the file dialog: Cancel keeps the data and the
// dialog, Save Anyway writes what came. On a server that waits for its
// clients (--sync), with nothing held, every message comes, the end says
// "Done!" with the count alone and Save asks nothing.
struct JackReceptionEnd : JackFixture, ::testing::WithParamInterface<bool> {
    FakeHost host;
    void SetUp() override
    {
        server.setSync(!GetParam());
        JackFixture::SetUp();
    }
};

TEST_P(JackReceptionEnd, AReceptionDuringWhichTheProgramFellBehindSaysMessagesMayBeMissing)
{
    const bool held = GetParam();
    WatchingPrompts p;
    ReceiveDialog d(*midi, p, host);
    d.toFile = true;
    d.show();
    ASSERT_TRUE(startFromModule(d, *module));
    const std::shared_ptr<JackRealtime> rt = midi->realtime();
    ASSERT_TRUE(rt);
    const QByteArray data = numberedMessages(60, 100);
    const QList<QByteArray> messages = messagesOf(data);
    for (int i = 0; i < messages.size(); ++i) {
        if (held && i == 20)
            midi->holdProcessCycles(true);
        if (i == 50)
            midi->holdProcessCycles(false);
        module->send(messages[i]);
        waitUntil([] { return false; }, 10);
    }
    midi->holdProcessCycles(false);
    ASSERT_TRUE(waitUntil([&] { return module->allSent(); }, 5000));
    waitUntil([&] { return d.sysexStream.size() >= data.size(); }, 1000);
    d.StopButton->click();
    int missing = 0;
    for (const QByteArray& m : messages)
        missing += d.sysexStream.contains(m) ? 0 : 1;
    const QString end = d.MidiReceiveLogLabel->text();
    std::cout << "[ MEASURED ] " << (held ? "held 300 ms" : "nothing held") << ": " << missing
              << " of 60 messages missing, the callback's cycles missed " << rt->inCyclesMissed.load()
              << "; the end: " << end.toStdString() << "\n";
    const QString done = ReceiveDialog::doneText(d.sysexStream.size());
    const QString path = QDir::temp().filePath(QStringLiteral("pelorian-reception-%1.syx").arg(getpid()));
    QFile::remove(path);
    if (!held) {
        EXPECT_EQ(missing, 0);
        EXPECT_EQ(end, JackMidiService::onPipeWire() ? done + ' ' + ReceiveDialog::untoldLossNote() : done);
        p.saveAnswers << path;
        d.SaveButton->click();
        EXPECT_TRUE(p.shown.isEmpty()) << p.shown.join('|').toStdString();
        EXPECT_TRUE(d.hasClosed());
        EXPECT_TRUE(QFile::remove(path));
        return;
    }
    EXPECT_GT(missing, 0) << "the hold cost no message: the test shows nothing";
    EXPECT_TRUE(end.startsWith(done + QStringLiteral(" The program fell behind in "))) << end.toStdString();
    // The advice fits the server: PipeWire has no --sync of its own. (The
    // option shows with joiners that keep it on one line.)
    EXPECT_TRUE(ReceiveDialog::plain(end).contains(JackMidiService::onPipeWire()
                                 ? QStringLiteral("some messages may be missing. Receive the data again, with the "
                                                  "computer otherwise idle, or receive through jackd started with "
                                                  "--sync")
                                 : QStringLiteral("some messages may be missing. Receive the data again, or start "
                                                  "jackd with --sync")))
        << end.toStdString();
    p.saveAnswers << path;
    d.SaveButton->click();
    ASSERT_EQ(p.shown.size(), 1) << "Save asked nothing";
    EXPECT_TRUE(p.shown[0].contains(QStringLiteral("some messages may be missing"))) << p.shown[0].toStdString();
    EXPECT_FALSE(QFile::exists(path)) << "the file was written before the question";
    EXPECT_FALSE(d.hasClosed());
    p.answers << 1;
    d.SaveButton->click();
    EXPECT_TRUE(d.hasClosed());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), d.sysexStream);
    f.remove();
}

INSTANTIATE_TEST_SUITE_P(JackServers, JackReceptionEnd, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("HeldOnAServerThatMovesOn")
                                               : std::string("OnTimeOnAServerThatWaits");
                         });

// What a client reads of a server to tell whether it waits for a late
// client: the physical outputs' playback latency against the period, as
// jackd2's drivers set it (the ALSA driver adds a period per period beyond
// the first, and its extra latency). Where the latency could mean either,
// the server is taken not to wait, and its xruns are told.
TEST(JackServerWaits, OnlyAServerSeenToWaitKeepsItsXrunsUntold)
{
    const struct {
        const char* server;
        bool pipeWire;
        quint32 period;
        std::optional<quint32> latency;
        bool waits;
    } cases[] = {
        {"dummy, --sync", false, 256, 256, true},
        {"dummy, no --sync", false, 256, 512, false},
        {"alsa -n 2 -O 100, --sync", false, 256, 356, true},
        {"alsa -n 2 -O 100, no --sync", false, 256, 612, false},
        {"alsa -n 3, --sync (cannot tell)", false, 256, 512, false},
        {"alsa -n 3, no --sync", false, 256, 768, false},
        {"no physical outputs", false, 256, std::nullopt, false},
        {"PipeWire", true, 1024, 1024, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JackMidiService::waitsForClients(c.pipeWire, c.period, c.latency), c.waits) << c.server;
}

// A module whose cycles run late now and then, the program's own cycles on
// time, on a server that does not wait for late clients and on one that
// does (--sync), each as the server itself shows it to clients. The first
// reports xruns that may have cost messages: the end of the send says how
// many, that some messages may not have reached the module, and what to
// do. The second reports xruns of its driver and loses nothing: the send
// ends as "100% Complete", every message at the module. On PipeWire, which
// reports none, the end tells only of the program's own late cycles.
struct JackXrunsTold : JackFixture, ::testing::WithParamInterface<bool> {
    FakeHost host;
    void SetUp() override
    {
        server.setSync(GetParam());
        JackFixture::SetUp();
    }
};

TEST_P(JackXrunsTold, XrunsThatMayHaveCostMessagesAreToldAtTheSendsEnd)
{
    const bool sync = GetParam();
    host.delay = 10;
    const QByteArray data = numberedMessages(20, 100);
    module->stallNowAndThen(40, 2);
    WatchingPrompts p;
    SendDialog d(*midi, p, host);
    readyToSend(d, data, *module);
    const std::shared_ptr<JackRealtime> rt = midi->realtime();
    ASSERT_TRUE(rt);
    const quint64 before = rt->xruns.load();
    // Whatever the program's own cycles did before (a cycle or two as its
    // client started) is not this send's.
    rt->cyclesLate = 0;
    rt->cyclesMissed = 0;
    d.SendButton->click();
    ASSERT_TRUE(waitUntil([&] { return d.hasClosed(); }, 30000));
    module->stallNowAndThen(0, 0);
    waitUntil([&] { return module->received().size() >= data.size(); }, 500);
    const quint64 reported = rt->xruns.load() - before;
    std::cout << "[ MEASURED ] " << (sync ? "--sync" : "no --sync") << ": xruns reported during the send: "
              << reported << "; the program's cycles ended late " << rt->cyclesLate.load() << ", started behind "
              << rt->cyclesMissed.load() << "; " << p.shown.size() << " box(es)\n";
    // PipeWire tells no client of an xrun, --sync or not: the dialog said
    // so before the send, and its end has a box only where the program's
    // own cycles ran late.
    // The box counts the cycles that ran late while the send's output was
    // open, as the service kept them when it closed; the counters read here
    // may be more, a cycle after its end counted too.
    if (JackMidiService::onPipeWire()) {
        EXPECT_EQ(reported, 0u);
        const qint64 late = midi->lateCycles();
        EXPECT_LE(quint64(late), rt->cyclesLate.load() + rt->cyclesMissed.load());
        EXPECT_EQ(p.shown, late > 0 ? QStringList{SendDialog::lateCyclesText(late)} : QStringList())
            << late << " late cycles: " << p.shown.join('|').toStdString();
        return;
    }
    if (sync) {
        EXPECT_TRUE(p.shown.isEmpty()) << p.shown.join('|').toStdString();
        EXPECT_EQ(d.MidiSendStatusLabel->text(), QStringLiteral("100% Complete"));
        EXPECT_EQ(wholeMessages(module->received(), messagesOf(data), writtenAgain()), 20);
        return;
    }
    ASSERT_GE(reported, 1u) << "the module's late cycles made no xrun";
    ASSERT_EQ(p.shown.size(), 1) << "the end of the send said nothing of the xruns";
    const QString box = p.shown[0];
    EXPECT_TRUE(box.contains(QStringLiteral("may not have reached the module"))) << box.toStdString();
    EXPECT_TRUE(SendEnding::plain(box).contains(QStringLiteral("--sync"))) << box.toStdString();
    // The count: those reported while the output was open.
    // Its digits grouped: "1,234".
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("reported ([\\d,]+) xruns? ")).match(box);
    ASSERT_TRUE(count.hasMatch()) << box.toStdString();
    const qulonglong told = count.captured(1).remove(QLatin1Char(',')).toULongLong();
    EXPECT_GE(told, 1u);
    EXPECT_LE(told, reported);
}

INSTANTIATE_TEST_SUITE_P(JackServers, JackXrunsTold, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("WaitingForClients") : std::string("MovingOn");
                         });

}
