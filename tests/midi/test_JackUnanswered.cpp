// The JACK server stopped (SIGSTOP) where the program would ask it
// something, the process callback held in the middle of a hand-over, and a
// cycle that ran late, over the real service on the test's own JACK server:
// the window never waits on the server beyond its bound and says why, the
// module gets nothing after the box, and a message a late cycle may have
// lost still reaches the module before "100% Complete".
#include "midi/JackFixtures.h"
#include "midi/JackPatchbay.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <iostream>
#include <thread>

namespace {

const QByteArray kOurOut = "Pelorian:Pelorian Output Port";

// The longest time the GUI thread's event loop did not run, by a timer's
// ticks.
class Heartbeat {
public:
    Heartbeat()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { beat(); });
        m_clock.start();
        m_timer.start();
    }
    void restart()
    {
        m_last = m_clock.elapsed();
        m_longest = 0;
    }
    // Up to now.
    qint64 longestGap()
    {
        beat();
        return m_longest;
    }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    void beat()
    {
        const qint64 now = m_clock.elapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
};

// Stops the server (SIGSTOP) and continues it when it goes out of scope,
// or after `ms` at the latest, whatever the GUI thread does meanwhile.
class ServerStop {
public:
    ServerStop(pid_t pid, int ms) : m_pid(pid)
    {
        kill(pid, SIGSTOP);
        m_thread = std::thread([this, ms] {
            QElapsedTimer clock;
            clock.start();
            while (!m_over && clock.elapsed() < ms)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            kill(m_pid, SIGCONT);
        });
    }
    ~ServerStop() { resume(); }
    void resume()
    {
        m_over = true;
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    pid_t m_pid;
    std::atomic<bool> m_over{false};
    std::thread m_thread;
};

// The messages in `received`, a message written twice in a row (as a
// message of a late cycle is) counted once.
QList<QByteArray> messagesOnce(const QByteArray& received)
{
    QList<QByteArray> once;
    for (const QByteArray& m : receivedMessages(received))
        if (once.isEmpty() || once.last() != m)
            once << m;
    return once;
}

QByteArray messagesOfLength(int count, int length)
{
    QByteArray data;
    for (int i = 0; i < count; ++i)
        data += sysexOfLength(length, i);
    return data;
}

// A send of `data` to `module` that runs to its end; the prompts keep
// what it said.
void sendWhole(JackMidiService& midi, FakeHost& host, WatchingPrompts& p, const QByteArray& data, const JackModule& module)
{
    SendDialog d(midi, p, host);
    readyToSend(d, data, module);
    ASSERT_TRUE(d.SendButton->isEnabled()) << d.MidiSendStatusLabel->text().toStdString();
    d.SendButton->click();
    ASSERT_TRUE(waitUntil([&] { return d.hasClosed(); }, 20000));
}

struct JackUnanswered : JackFixture {
    FakeHost host;
};

// The server stopped before the program first asks it anything: the send
// dialog opens within 3 s, the window's event loop runs meanwhile, and the
// dialog says the server does not answer, with Send disabled. Once the
// server runs again, the next dialog sends whole without a restart.
TEST_F(JackUnanswered, TheFirstDialogOnAStoppedServerOpensAndSaysWhy)
{
    Heartbeat beat;
    WatchingPrompts p;
    {
        ServerStop stop(server.pid(), 8000);
        QElapsedTimer clock;
        clock.start();
        beat.restart();
        SendDialog d(*midi, p, host);
        const qint64 took = clock.elapsed();
        const qint64 gap = beat.longestGap();
        std::cout << "[ MEASURED ] the dialog opened in " << took << " ms, the event loop stood still "
                  << gap << " ms at most\n";
        EXPECT_LT(took, 3000);
        EXPECT_LT(gap, 500);
        EXPECT_FALSE(d.MidiSendStatusLabel->isHidden());
        EXPECT_TRUE(d.MidiSendStatusLabel->text().contains(QStringLiteral("does not answer")))
            << d.MidiSendStatusLabel->text().toStdString();
        EXPECT_FALSE(d.SendButton->isEnabled());
        EXPECT_TRUE(sendBoxes(p.shown).isEmpty()) << p.shown.join('|').toStdString();
    }
    ASSERT_TRUE(module->runs());
    const QByteArray data = messagesOfLength(5, 120);
    sendWhole(*midi, host, p, data, *module);
    EXPECT_TRUE(sendBoxes(p.shown).isEmpty()) << p.shown.join('|').toStdString();
    EXPECT_TRUE(waitUntil([&] { return module->received() == data; }, 2000));
}

// A patchbay that connects another client to the output again and again,
// and the server stopped while that connection is there, so the program's
// next disconnection waits on the server: the box within 5 s, the event loop
// never still for more than 1 s; once the server runs again, the next send
// goes whole.
TEST_F(JackUnanswered, AServerStoppedMidSendUnderAPatchbayEndsItWithABox)
{
    JackModule other;
    JackPatchbay bay;
    host.delay = 20;
    const QByteArray data = messagesOfLength(60, 200);
    WatchingPrompts p;
    std::atomic<bool> boxShown{false};
    p.onMessage = [&boxShown] { boxShown = true; };
    Heartbeat beat;
    std::unique_ptr<ServerStop> stop;
    QElapsedTimer sinceStop;
    {
        SendDialog d(*midi, p, host);
        d.setSysexStream(data);
        d.MidiOutSelector->setCurrentIndex(d.MidiOutSelector->findText(module->inName()));
        d.show();
        d.SendButton->click();
        ASSERT_TRUE(waitUntil([&] { return module->messageStarts().size() >= 3; }, 10000));
        // The patchbay comes in mid-send: one that connects again within
        // a cycle of each removal (on a PipeWire, whose cycles are long)
        // leaves no cycle free from the start, and the send ends with the
        // box naming it before a message leaves.
        bay.keep(kOurOut, other.inName().toUtf8());
        // Held in an event of the GUI thread's own until the patchbay has
        // connected and the process callback has seen it, the server is
        // stopped: the notice waits in the queue.
        std::atomic<bool> stopped{false};
        QTimer::singleShot(0, [&] {
            jack_port_t* ours = jack_port_by_name(other.client, kOurOut.constData());
            QElapsedTimer clock;
            clock.start();
            while (ours && jack_port_connected(ours) < 2 && clock.elapsed() < 5000)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            stop = std::make_unique<ServerStop>(server.pid(), 12000);
            sinceStop.start();
            stopped = true;
            beat.restart();
        });
        ASSERT_TRUE(waitUntil([&] { return stopped.load(); }, 10000));
        ASSERT_TRUE(waitUntil([&] { return boxShown.load(); }, 15000));
        const qint64 toBox = sinceStop.elapsed();
        const qint64 gap = beat.longestGap();
        std::cout << "[ MEASURED ] the box " << toBox << " ms after the stop, the event loop stood still " << gap
                  << " ms at most\n";
        EXPECT_LT(toBox, 5000);
        EXPECT_LT(gap, 1000);
        ASSERT_EQ(p.shown.size(), 1);
        EXPECT_TRUE(p.shown[0].startsWith(SendDialog::errorText())) << p.shown[0].toStdString();
        EXPECT_TRUE(waitUntil([&] { return d.hasClosed(); }, 5000));
    }
    stop.reset();
    ASSERT_TRUE(module->runs());
    waitUntil([] { return false; }, 200);
    const QByteArray before = module->received();
    EXPECT_GE(wholeMessages(before, messagesOf(data), writtenAgain()), 3);
    EXPECT_EQ(other.received().size(), 0);
    // The next send: the patchbay still connects, so the output is cleared
    // of it first.
    WatchingPrompts again;
    const QByteArray next = messagesOfLength(3, 40);
    sendWhole(*midi, host, again, next, *module);
    waitUntil([&] { return module->received().size() >= before.size() + next.size(); }, 2000);
    if (sendBoxes(again.shown).isEmpty())
        EXPECT_EQ(module->received(), before + next);
    else   // the patchbay kept connecting for the whole send: said so
        EXPECT_TRUE(again.shown[0].contains(other.inName())) << again.shown[0].toStdString();
}

// The process callback held in the middle of a message's hand-over (a
// callback preempted on a loaded machine) until the send ended with its
// box: after the box the module gets nothing more, not the message in
// hand, nor a byte of it.
TEST_F(JackUnanswered, NothingReachesTheModuleAfterTheBox)
{
    host.delay = 20;
    const QByteArray data = messagesOfLength(30, 300);
    WatchingPrompts p;
    std::atomic<bool> boxShown{false};
    p.onMessage = [&boxShown] { boxShown = true; };
    SendDialog d(*midi, p, host);
    readyToSend(d, data, *module);
    const std::shared_ptr<JackRealtime> rt = midi->realtime();
    ASSERT_TRUE(rt);
    d.SendButton->click();
    ASSERT_TRUE(waitUntil([&] { return module->messageStarts().size() >= 3; }, 10000));
    rt->holdHandOver = true;
    const bool boxed = waitUntil([&] { return boxShown.load(); }, 10000);
    const QByteArray atTheBox = module->received();
    rt->holdHandOver = false;
    ASSERT_TRUE(boxed);
    ASSERT_TRUE(module->runs());
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(module->received().size(), atTheBox.size()) << "bytes reached the module after the box";
    const int whole = wholeMessages(atTheBox, messagesOf(data), writtenAgain());
    EXPECT_GE(whole, 3) << "the module holds a message in part";
    ASSERT_EQ(p.shown.size(), 1);
    EXPECT_TRUE(p.shown[0].contains(QStringLiteral("\n%1 of 30 messages were sent.").arg(whole)))
        << p.shown[0].toStdString();
    // The service goes on: the next send is whole.
    WatchingPrompts again;
    const QByteArray next = messagesOfLength(2, 50);
    sendWhole(*midi, host, again, next, *module);
    EXPECT_TRUE(sendBoxes(again.shown).isEmpty()) << again.shown.join('|').toStdString();
    EXPECT_TRUE(waitUntil([&] { return module->received() == atTheBox + next; }, 2000));
}

// A transfer that ends while the server runs no cycles leaves its ports
// connected for that while (disconnecting them would wait on the server);
// once the server runs again they lose their connections with no further
// call of the program's, and the next transfer takes the very ports again.
TEST_F(JackUnanswered, PortsClosedWhileTheServerStoodLoseTheirConnectionsOnceItRuns)
{
    const QByteArray ourIn = "Pelorian:Pelorian Input Port";
    ASSERT_EQ(midi->openOutput(module->inName()), MidiService::NoError) << midi->errorText().toStdString();
    ASSERT_EQ(midi->openInput(module->outName()), MidiService::NoError) << midi->errorText().toStdString();
    jack_port_t* out = jack_port_by_name(module->client, kOurOut.constData());
    jack_port_t* in = jack_port_by_name(module->client, ourIn.constData());
    ASSERT_TRUE(out && in);
    ASSERT_TRUE(waitUntil([&] { return jack_port_connected(out) == 1 && jack_port_connected(in) == 1; }, 2000));
    {
        ServerStop stop(server.pid(), 8000);
        midi->closeOutput();
        midi->closeInput();
    }
    EXPECT_TRUE(waitUntil([&] { return jack_port_connected(out) == 0 && jack_port_connected(in) == 0; }, 3000))
        << "output: " << jack_port_connected(out) << ", input: " << jack_port_connected(in);
    ASSERT_EQ(midi->openOutput(module->inName()), MidiService::NoError) << midi->errorText().toStdString();
    ASSERT_EQ(midi->openInput(module->outName()), MidiService::NoError) << midi->errorText().toStdString();
    EXPECT_EQ(jack_port_by_name(module->client, kOurOut.constData()), out);
    EXPECT_EQ(jack_port_by_name(module->client, ourIn.constData()), in);
    EXPECT_TRUE(waitUntil([&] { return jack_port_connected(out) == 1 && jack_port_connected(in) == 1; }, 2000));
}

// On a server that does not wait for late clients, a cycle that writes a
// message and ends late (the test's hook loses that message, as such a
// server may): the message is written again and reaches the module, in its
// place, for a late cycle early in the send, in the middle and at the last
// message. The end may tell of the xruns of the send (or, on PipeWire, that
// none is told), and of nothing else. A server without --sync also loses
// now and then, on a loaded machine, a message of a cycle the program ran
// on time, the copy written again included, when the module's client
// missed that cycle: each place gets three tries, in one of which the
// message must arrive; in every try a message missing after the send
// ended with no box is the fault. On a loaded machine the server itself
// may be held up as long as the late cycle, and then runs no cycle without
// the program: the hook's loss is then no loss a server makes, and the try
// does not count.
struct JackLateCycle : JackUnanswered {
    void SetUp() override
    {
        server.setSync(false);
        JackUnanswered::SetUp();
    }
};

TEST_F(JackLateCycle, AMessageOfALateCycleIsWrittenAgain)
{
    host.delay = 10;
    const QByteArray data = messagesOfLength(20, 150);
    const QList<QByteArray> messages = messagesOf(data);
    for (const int k : {2, 9, 20}) {
        SCOPED_TRACE(k);
        bool arrived = false;
        int tries = 0;
        for (int attempt = 0; tries < 3 && attempt < 10 && !arrived; ++attempt) {
            freshModule();
            WatchedSend s(*midi, host, data, *module);
            ASSERT_TRUE(s.rt);
            s.rt->lateAtMovedOn = false;
            s.rt->lateAt = k;
            bool complete = false;
            s.d.SendButton->click();
            ASSERT_TRUE(waitUntil(
                [&] {
                    complete = complete || s.d.MidiSendStatusLabel->text() == QStringLiteral("100% Complete");
                    return s.d.hasClosed();
                },
                20000));
            s.rt->lateAt = 0;
            waitUntil([&] { return module->received().size() >= data.size(); }, 1000);
            if (!s.rt->lateAtMovedOn.load()) {
                std::cout << "[ MEASURED ] late cycle at message " << k
                          << ": the server was held up as long, and ran no cycle without the program; tried again\n";
                continue;
            }
            ++tries;
            EXPECT_GE(s.rt->writtenAgain.load() - s.againBefore, 1u) << "the late cycle was not noticed";
            for (const QString& box : s.p.shown)
                EXPECT_TRUE(box.startsWith(QStringLiteral("The JACK server reported ")) || isLateCyclesDoubt(box))
                    << box.toStdString();
            EXPECT_LE(s.p.shown.size(), 1);
            EXPECT_TRUE(complete);
            const QList<QByteArray> got = messagesOnce(module->received());
            const qsizetype at = got.indexOf(messages[k - 1]);
            arrived = at >= 0;
            if (!arrived) {
                EXPECT_FALSE(s.p.shown.isEmpty()) << "the message of the late cycle is missing, and the send said 100% Complete";
            }
            if (at > 0 && k > 1) {
                EXPECT_TRUE(got.indexOf(messages[k - 2]) < at) << "out of order";
            }
            qsizetype missing = 0;
            for (const QByteArray& m : messages)
                missing += got.contains(m) ? 0 : 1;
            if (s.p.shown.isEmpty()) {
                EXPECT_EQ(missing, 0) << "messages missing, and the send said 100% Complete";
            }
            std::cout << "[ MEASURED ] late cycle at message " << k << ": " << s.rt->writtenAgain.load() - s.againBefore
                      << " written again, " << missing << " messages missing, its own " << (arrived ? "there" : "missing")
                      << "; cycles ended late " << s.rt->cyclesLate.load() << ", behind " << s.rt->cyclesMissed.load()
                      << ", xruns " << s.rt->xruns.load() << "; " << s.p.shown.size() << " box(es)\n";
        }
        EXPECT_GT(tries, 0) << "the server never ran on during the late cycle, in 10 sends";
        EXPECT_TRUE(arrived) << "the message of the late cycle is missing in every try";
    }
}

} // namespace
