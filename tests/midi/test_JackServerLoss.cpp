// The JACK server itself going away, stopping, or the program being stopped
// while the server runs, over the real service on the test's own JACK
// server: a lost server ends a reception with a box and keeps what came;
// only the server's silence, never the program's own, ends a send, and the
// box of a send that ends so counts truly what reached the module.
#include "midi/HeldJackCalls.h"
#include "midi/JackModule.h"
#include "midi/JackServer.h"
#include "midi/JackFixtures.h"
#include "midi/MidiFakes.h"
#include "midi/ReceiveDialog.h"
#include "midi/JackMidiService.h"
#include "midi/SendDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

struct JackServerLoss : JackFixture {
    FakeHost host;
};

// The server ended (as its user stops it) or killed 0.5 s into a reception:
// a box says the server went away, the dialog is back at Start and Save, and
// every byte that came before is kept, those still on their way to the
// window included. Start then says at once that there is no server, and
// receives again once the server runs again.
TEST_F(JackServerLoss, AServerGoneMidReceptionEndsItWithABoxAndKeepsWhatCame)
{
    struct Case {
        const char* what;
        int signal;
    };
    const Case cases[] = {{"server ended", SIGTERM}, {"server killed", SIGKILL}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WatchingPrompts p;
        ReceiveDialog d(*midi, p, host);
        d.show();
        ASSERT_TRUE(startFromModule(d, *module));
        // 0.5 s of a dump, taken in by the window as it comes ...
        QByteArray sent;
        for (int i = 0; i < 10; ++i) {
            module->send(sysexOfLength(100, i));
            sent += sysexOfLength(100, i);
            waitUntil([] { return false; }, 50);
        }
        ASSERT_TRUE(waitUntil([&] { return d.sysexStream.size() == sent.size(); }, 5000));
        // ... and the last of it still on its way when the server goes.
        module->send(sysexOfLength(60, 0x21));
        sent += sysexOfLength(60, 0x21);
        QThread::msleep(300);
        server.end(c.signal);
        QElapsedTimer toBox;
        toBox.start();
        EXPECT_TRUE(waitUntil([&] { return !p.shown.isEmpty(); }, 5000));
        std::cout << "[ MEASURED ] " << c.what << ": the box " << toBox.elapsed() << " ms after the server exited\n";
        EXPECT_EQ(p.shown, QStringList{ReceiveDialog::serverLostText(true)});
        EXPECT_FALSE(d.StopButton->isEnabled());
        EXPECT_TRUE(d.StartButton->isEnabled());
        EXPECT_TRUE(d.SaveButton->isEnabled());
        EXPECT_EQ(d.sysexStream, sent);
        EXPECT_EQ(d.brokenMessages, 0);
        EXPECT_FALSE(d.hasClosed());

        // With no server, Start answers at once.
        module.reset();
        p.shown.clear();
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(d.StartButton, Qt::LeftButton);
        EXPECT_LT(clock.elapsed(), 2000);
        std::cout << "[ MEASURED ] " << c.what << ": Start with no server answered in " << clock.elapsed() << " ms\n";
        EXPECT_FALSE(d.StopButton->isEnabled());
        EXPECT_TRUE(d.StartButton->isEnabled());
        EXPECT_TRUE(d.MidiReceiveLogLabel->text().startsWith(QStringLiteral("Cannot receive: ")))
            << d.MidiReceiveLogLabel->text().toStdString();

        // The server started again is found by the next Start.
        QString why;
        ASSERT_TRUE(server.restart(&why)) << why.toStdString();
        module = std::make_unique<JackModule>();
        ASSERT_TRUE(module->runs()) << "the server started again runs no cycles";
        QTest::mouseClick(d.StartButton, Qt::LeftButton);
        ASSERT_TRUE(d.StopButton->isEnabled()) << d.MidiReceiveLogLabel->text().toStdString();
        waitUntil([] { return false; }, 300);
        module->send(sysexOfLength(20));
        EXPECT_TRUE(waitUntil([&] { return d.sysexStream.size() == sent.size() + 20; }, 5000));
        EXPECT_TRUE(sendBoxes(p.shown).isEmpty()) << p.shown.join('|').toStdString();
        d.StopButton->click();
        p.answers << 1;
        d.close();
    }
}

// What a failed send's box counts: "k of N messages were sent." and, when
// it says so, "M more had been handed over ..."; -1 where the box has no
// count. Lines after them (other notes) are no matter.
struct BoxCount {
    int sent = -1;
    int total = -1;
    int handedOver = 0;
};

BoxCount countIn(const QString& box)
{
    BoxCount c;
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("^([\\d,]+) of ([\\d,]+) messages? (?:was|were) sent\\.$"),
                           QRegularExpression::MultilineOption)
            .match(box);
    // Counts are written with their digits grouped.
    const auto number = [](const QString& digits) { return QString(digits).remove(QLatin1Char(',')).toInt(); };
    if (count.hasMatch()) {
        c.sent = number(count.captured(1));
        c.total = number(count.captured(2));
    }
    // The program's own sentence, its number left open.
    const QString more = QRegularExpression::escape(SendDialog::onTheWayText(9999, QStringLiteral("reached the module")))
                             .replace(QRegularExpression::escape(SendDialog::count(9999)), QStringLiteral("([\\d,]+)"));
    const QRegularExpressionMatch handed =
        QRegularExpression(QLatin1Char('^') + more + QLatin1Char('$'), QRegularExpression::MultilineOption).match(box);
    if (handed.hasMatch())
        c.handedOver = number(handed.captured(1));
    return c;
}

// Whether `box` tells of xruns: a server that moves on without a late
// client may then have dropped messages that had left, and the box says so.
bool toldOfXruns(const QString& box)
{
    // Any count, its digits grouped as the box groups them.
    const QString text = SendDialog::xrunsText(9999);
    const QString count = SendDialog::count(9999) + QStringLiteral(" xruns");
    const qsizetype at = text.indexOf(count);
    const QString told = QRegularExpression::escape(text.left(at)) + QStringLiteral("[\\d,]+ xruns?")
        + QRegularExpression::escape(text.mid(at + count.size()));
    return QRegularExpression(told).match(box).hasMatch();
}

// The indexes in `messages` of those `received` holds whole, each once (a
// message written again comes twice); -1 among them for anything else, as
// a message in part.
QSet<qsizetype> messagesHeld(const QByteArray& received, const QList<QByteArray>& messages)
{
    QSet<qsizetype> held;
    for (const QByteArray& m : receivedMessages(received))
        held.insert(messages.indexOf(m));
    return held;
}

// The box tells the truth of what the module holds of `messages` once the
// server ran again: each of the first k, those it counts as sent, is there
// (unless it says the server's xruns may have cost some), and none after
// the M more it says were handed over and may have reached the module.
void expectBoxCounts(const QString& box, const QByteArray& received, const QList<QByteArray>& messages,
                     const std::string& what)
{
    const BoxCount c = countIn(box);
    const bool xruns = toldOfXruns(box);
    const QSet<qsizetype> held = messagesHeld(received, messages);
    qsizetype sentMissing = 0, beyond = 0;
    for (qsizetype i = 0; i < c.sent; ++i)
        sentMissing += held.contains(i) ? 0 : 1;
    for (const qsizetype i : held)
        beyond += i >= c.sent + c.handedOver ? 1 : 0;
    QList<qsizetype> numbers(held.begin(), held.end());
    std::sort(numbers.begin(), numbers.end());
    QStringList which;
    for (const qsizetype i : numbers)
        which << (i < 0 ? QStringLiteral("a message in part") : QString::number(i + 1));
    std::cout << "[ MEASURED ] " << what << ": the box says " << c.sent << " of " << c.total << " sent, "
              << c.handedOver << " more handed over" << (xruns ? ", xruns" : "") << "; the module holds "
              << held.size() - (held.contains(-1) ? 1 : 0) << " whole ("
              << which.join(QStringLiteral(", ")).toStdString() << ")";
    if (sentMissing > 0)
        std::cout << ", " << sentMissing << " of those sent missing";
    std::cout << "\n";
    ASSERT_GE(c.sent, 0) << box.toStdString();
    EXPECT_EQ(c.total, messages.size()) << box.toStdString();
    EXPECT_FALSE(held.contains(-1)) << "the module holds a message in part";
    if (!xruns) {
        EXPECT_EQ(sentMissing, 0) << "the box counts as sent a message the module lacks: " << box.toStdString();
    }
    if (beyond > 0 && c.handedOver == 0) {
        ADD_FAILURE() << "the module holds more than the box says were sent, and the box says nothing of messages "
                         "handed over: "
                      << box.toStdString();
    } else {
        EXPECT_EQ(beyond, 0) << "the module holds messages the box counts neither as sent nor as handed over: "
                             << box.toStdString();
    }
}

// Stops the whole test process (every thread of it, JACK's included) for
// `ms` from a process of its own, as Ctrl+Z and fg, a debugger or a desktop
// short of memory stop a program; returns at once. (Run by hand from an
// interactive shell, the shell reports the test stopped, then goes on with
// it in the background.)
void stopThisProcessFor(int ms)
{
    // Forked, not through QProcess: ThreadSanitizer's runtime fails on the
    // clone QProcess uses. The shell is reaped by init once this process
    // has gone on.
    const QByteArray script = QStringLiteral("kill -STOP %1; sleep %2; kill -CONT %1").arg(getpid()).arg(ms / 1000.0).toLocal8Bit();
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (fork() == 0)
            execl("/bin/sh", "sh", "-c", script.constData(), static_cast<char*>(nullptr));
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
}

// Only the server's silence ends a send. The program stopped for 3 s
// mid-send, or its GUI thread and process callback held as long, goes on
// when it runs again and completes the send, every message once, no box. A
// server that takes nothing (stopped) while the program runs ends it with
// the error box, shown while the server is still stopped, and once the
// server runs again the module has every message at most once and the next
// send goes whole; a server that ends ends the send with the box too.
TEST_F(JackServerLoss, OnlyTheServersSilenceEndsASend)
{
    enum class What { ProgramStopped, ProgramHeld, ServerStopped, ServerEnded };
    struct Case {
        const char* what;
        What happens;
        bool completes;
    };
    const Case cases[] = {
        {"program stopped 3 s", What::ProgramStopped, true},
        {"GUI thread and process callback held 3 s", What::ProgramHeld, true},
        {"server stopped", What::ServerStopped, false},
        {"server ended", What::ServerEnded, false},
    };
    QByteArray data;
    for (int i = 0; i < 24; ++i)
        data += sysexOfLength(200, i);
    host.delay = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshModule();
        WatchingPrompts p;
        std::atomic<bool> boxShown{false};
        p.onMessage = [&boxShown] { boxShown = true; };
        SendDialog d(*midi, p, host);
        readyToSend(d, data, *module);
        d.SendButton->click();
        ASSERT_TRUE(waitUntil([&] { return module->messageStarts().size() >= 4; }, 10000));
        std::thread resume;
        std::atomic<bool> resumedBeforeTheBox{false};
        QElapsedTimer clock;
        clock.start();
        switch (c.happens) {
        case What::ProgramStopped:
            stopThisProcessFor(3000);
            break;
        case What::ProgramHeld:
            // From an event of the GUI thread's own. The process callback
            // gets its cycles back a moment after the GUI thread runs again,
            // as a stopped program's does: it waits for the server's next
            // cycle to reach it.
            QTimer::singleShot(0, [this, &resume] {
                midi->holdProcessCycles(true);
                resume = std::thread([service = midi.get()] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(3100));
                    service->holdProcessCycles(false);
                });
                QThread::msleep(3000);
            });
            break;
        case What::ServerStopped: {
            // Until the box shows (10 s at most), resumed from another
            // thread: the GUI thread must not wait on the stopped server.
            const pid_t pid = server.pid();
            ASSERT_EQ(kill(pid, SIGSTOP), 0);
            resume = std::thread([pid, &boxShown, &resumedBeforeTheBox] {
                QElapsedTimer stopped;
                stopped.start();
                while (!boxShown && stopped.elapsed() < 10000)
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                resumedBeforeTheBox = !boxShown;
                kill(pid, SIGCONT);
            });
            break;
        }
        case What::ServerEnded:
            server.end(SIGTERM);
            break;
        }
        const bool closed = waitUntil([&] { return d.hasClosed(); }, 30000);
        const qint64 toClose = clock.elapsed();
        if (resume.joinable())
            resume.join();
        EXPECT_TRUE(closed);
        if (c.completes) {
            EXPECT_TRUE(sendBoxes(p.shown).isEmpty()) << p.shown.join('|').toStdString();
            waitUntil([&] { return module->received().size() >= data.size(); }, 2000);
            waitUntil([] { return false; }, 100);
            // Every message whole and in order; the one written in the cycle
            // the stop held may come twice (the cycle after it starts
            // behind, and a server that did not wait may have lost it).
            if (JackMidiService::onPipeWire()) {
                // PipeWire may drop or double a message under load, untold,
                // as the dialog says: what came is whole and in order.
                EXPECT_TRUE(saysMessagesMayBeDropped(d));
                EXPECT_GE(messagesInOrderSomeLost(module->received(), messagesOf(data)), 0)
                    << heldMessages(module->received(), messagesOf(data));
                continue;
            }
            EXPECT_EQ(wholeMessages(module->received(), messagesOf(data), writtenAgain()), 24)
                << module->received().size() << " bytes";
            continue;
        }
        ASSERT_EQ(p.shown.size(), 1);
        EXPECT_TRUE(p.shown.first().startsWith(SendDialog::errorText())) << p.shown.first().toStdString();
        std::cout << "[ MEASURED ] " << c.what << ": the box after " << toClose << " ms\n";
        if (c.happens == What::ServerEnded) {
            EXPECT_LT(module->received().size(), data.size());
            continue;
        }
        EXPECT_FALSE(resumedBeforeTheBox);
        // The server runs again: the last message it had is not read twice,
        // and the next send goes whole.
        EXPECT_TRUE(module->runs()) << "the server continued runs no cycles";
        waitUntil([] { return false; }, 300);
        const QByteArray before = module->received();
        EXPECT_LT(before.size(), data.size());
        EXPECT_TRUE(data.startsWith(before)) << before.size() << " bytes";
        // What it had, it delivered: the box's count and the messages it
        // says may have reached the module bracket what did.
        expectBoxCounts(p.shown.first(), before, messagesOf(data), c.what);
        WatchingPrompts again;
        SendDialog next(*midi, again, host);
        next.setSysexStream(data.left(600));
        sendToModule(next, *module);
        next.SendButton->click();
        EXPECT_TRUE(waitUntil([&] { return next.hasClosed(); }, 10000));
        EXPECT_TRUE(sendBoxes(again.shown).isEmpty()) << again.shown.join('|').toStdString();
        waitUntil([&] { return module->received().size() >= before.size() + 600; }, 2000);
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(module->received(), before + data.left(600));
    }
    module.reset();
}

// The process callback held past the stall bound inside a libjack call (a
// callback preempted on a loaded machine) as the send ends: the first call
// of the function after the last message was written, or after the one
// before it (some calls come only while a message starts), each function
// the callback calls in turn, on a jackd with and without --sync. The send
// ends with the box while a message is inside the hand-over; once the
// callback runs again and the module has what it will get, the box's count
// is as true as for a stopped server. (On a loaded machine a jackd without
// --sync now and then lost a message counted as sent, one that left well
// before the hold; the box then told of the server's xruns.)
struct JackHeldCallback : JackServerLoss {
    void TearDown() override
    {
        HeldJackCalls::disarm();
        JackServerLoss::TearDown();
    }
};

TEST_F(JackHeldCallback, AHoldPastTheStallBoundEndsTheSendWithATrueCount)
{
    constexpr int kHoldMs = JackMidiService::kStallMs + 600;
    constexpr int kCount = 3;
    QByteArray data;
    for (int i = 0; i < kCount; ++i)
        data += sysexOfLength(100, 0x20 + i);
    host.delay = 0;
    // PipeWire never waits for a late client: one pass.
    const std::vector<bool> syncs = JackServer::onPipeWire() ? std::vector<bool>{true} : std::vector<bool>{true, false};
    for (const bool sync : syncs) {
        if (!sync) {
            module.reset();
            midi.reset();
            server.stop();
            server.setSync(false);
            QString why;
            ASSERT_TRUE(server.start(&why)) << why.toStdString();
            midi = std::make_unique<JackMidiService>();
        }
        for (const std::string& function : HeldJackCalls::functions()) {
            bool boxed = false;
            for (const int after : {kCount, kCount - 1}) {
                const std::string what = function + " after message " + std::to_string(after)
                    + (JackServer::onPipeWire() ? "" : sync ? ", --sync" : ", no --sync");
                SCOPED_TRACE(what);
                freshModule();
                WatchedSend s(*midi, host, data, *module);
                ASSERT_TRUE(s.rt);
                HeldJackCalls::arm(s.rt->client, function, after, kHoldMs, 1);
                s.d.SendButton->click();
                ASSERT_TRUE(waitUntil([&] { return s.d.hasClosed(); }, 20000));
                // The callback runs again, and the module gets what it will.
                const unsigned cycles = s.rt->cycles.load();
                EXPECT_TRUE(waitUntil([&] { return s.rt->cycles.load() - cycles >= 2; }, 5000));
                const int holds = HeldJackCalls::holdsMade();
                HeldJackCalls::disarm();
                waitUntil([] { return false; }, 200);
                const bool failed = std::any_of(s.p.shown.begin(), s.p.shown.end(), [](const QString& box) {
                    return box.startsWith(SendDialog::errorText());
                });
                if (!failed) {
                    // Not called after that message, or only once every
                    // message had left: the send went whole, unless a box
                    // says the server's xruns may have cost messages.
                    const int arrived =
                        wholeMessages(module->received(), messagesOf(data), s.rt->writtenAgain.load() - s.againBefore);
                    std::cout << "[ MEASURED ] " << what << ": held " << holds << " times, 100% Complete"
                              << (s.p.shown.isEmpty() ? "" : " and a note") << "; the module holds " << arrived
                              << " whole\n";
                    EXPECT_EQ(s.d.MidiSendStatusLabel->text(), QStringLiteral("100% Complete"));
                    if (std::none_of(s.p.shown.begin(), s.p.shown.end(), toldOfXruns)) {
                        EXPECT_EQ(arrived, kCount);
                    }
                    continue;
                }
                boxed = true;
                ASSERT_EQ(s.p.shown.size(), 1);
                EXPECT_TRUE(s.p.shown[0].startsWith(SendDialog::errorText())) << s.p.shown[0].toStdString();
                expectBoxCounts(s.p.shown[0], module->received(), messagesOf(data), what);
            }
            EXPECT_TRUE(boxed) << "no hold in " << function << " ended the send";
        }
    }
}

// The server stopped (SIGSTOP) after a send, or once the service has only
// listed the ports: closing the service, as Quit does, returns within 3 s
// all the same; the client the stopped server holds is left behind. The
// server runs again afterwards whatever happened, and the module with it.
TEST_F(JackServerLoss, ClosingTheServiceNeverWaitsOnAStoppedServer)
{
    struct Case {
        const char* what;
        bool send;
    };
    const Case cases[] = {{"after a send", true}, {"after listing the ports", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        midi = std::make_unique<JackMidiService>();
        if (c.send) {
            WatchingPrompts p;
            SendDialog d(*midi, p, host);
            readyToSend(d, sysexOfLength(200) + sysexOfLength(40), *module);
            d.SendButton->click();
            ASSERT_TRUE(waitUntil([&] { return d.hasClosed(); }, 10000));
            ASSERT_TRUE(sendBoxes(p.shown).isEmpty()) << p.shown.join('|').toStdString();
        } else {
            ASSERT_FALSE(midi->destinations().isEmpty());
        }
        const pid_t pid = server.pid();
        ASSERT_EQ(kill(pid, SIGSTOP), 0);
        // Continued from another thread after 8 s at most, and at the end in
        // any case: the close must not wait for it.
        std::atomic<bool> closed{false};
        std::thread resume([pid, &closed] {
            QElapsedTimer stopped;
            stopped.start();
            while (!closed && stopped.elapsed() < 8000)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            kill(pid, SIGCONT);
        });
        QElapsedTimer clock;
        clock.start();
        midi.reset();
        const qint64 took = clock.elapsed();
        closed = true;
        resume.join();
        std::cout << "[ MEASURED ] " << c.what << ": the service closed in " << took << " ms with the server stopped\n";
        EXPECT_LT(took, 3000);
        ASSERT_TRUE(module->runs()) << "the server continued runs no cycles";
    }
    // The service made again works with the server that ran on.
    midi = std::make_unique<JackMidiService>();
    WatchingPrompts p;
    SendDialog d(*midi, p, host);
    const QByteArray before = module->received();
    readyToSend(d, sysexOfLength(30), *module);
    d.SendButton->click();
    ASSERT_TRUE(waitUntil([&] { return d.hasClosed(); }, 10000));
    EXPECT_TRUE(sendBoxes(p.shown).isEmpty()) << p.shown.join('|').toStdString();
    EXPECT_TRUE(waitUntil([&] { return module->received() == before + sysexOfLength(30); }, 2000));
}

// A server whose every cycle runs late (a loaded machine: here the module's
// client takes 12 ms of each 1.3 ms cycle, and a server with --sync waits
// for it) keeps a clock that falls far behind the wall's: a pause of 435 ms
// by that clock takes seconds. Such a server is slow, not silent: the send
// completes, every message once, with no box. (PipeWire never waits for a
// late client: the send completes there too, with no box, and the module
// may miss a message, as the dialog says it may.)
TEST_F(JackServerLoss, ASlowServerIsNoSilentOne)
{
    host.delay = 400;
    const QByteArray data = sysexOfLength(100, 1) + sysexOfLength(100, 2);
    module->stallNowAndThen(1, 12);
    WatchingPrompts p;
    SendDialog d(*midi, p, host);
    readyToSend(d, data, *module);
    QElapsedTimer clock;
    clock.start();
    d.SendButton->click();
    ASSERT_TRUE(waitUntil([&] { return d.hasClosed(); }, 30000));
    const qint64 took = clock.elapsed();
    module->stallNowAndThen(0, 0);
    EXPECT_TRUE(sendBoxes(p.shown).isEmpty()) << p.shown.join('|').toStdString();
    waitUntil([&] { return module->received().size() >= data.size(); }, 2000);
    if (JackMidiService::onPipeWire()) {
        // PipeWire runs its cycles on without a module that runs late, and
        // what that module's input missed is lost untold: the dialog says so
        // as it sends, and what arrives is whole and in order.
        EXPECT_TRUE(saysMessagesMayBeDropped(d));
        EXPECT_GE(messagesInOrderSomeLost(module->received(), messagesOf(data)), 0)
            << heldMessages(module->received(), messagesOf(data));
    } else {
        EXPECT_EQ(module->received(), data);
    }
    std::cout << "[ MEASURED ] two messages 435 ms apart by the server's clock took " << took << " ms\n";
}

} // namespace
