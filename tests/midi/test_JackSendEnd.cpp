// How a send ends, over the JACK backend against the test's own JACK server
// with a stand-in module on it: "100% Complete" is seen and painted once the
// module has every byte, a send broken off says why and counts exactly the
// messages the module received, and a change of destination mid-send leaves
// the window free while what is on its way leaves.
#include "app/App.h"
#include "app/WindowMidiHost.h"
#include "mainwindow/ReadingFixture.h"
#include "midi/HeldJackCalls.h"
#include "midi/JackMidiService.h"
#include "midi/JackModule.h"
#include "midi/JackPatchbay.h"
#include "midi/JackServer.h"
#include "midi/JackFixtures.h"
#include "midi/MidiDialogs.h"
#include "midi/MidiFakes.h"
#include "midi/SendDialog.h"
#include "midi/core/SysexPacer.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>

using namespace SysexBuilder;

namespace {

const QByteArray kTD20 = bytes({0x00, 0x7A});
const QString kComplete = QStringLiteral("100% Complete");

struct JackSendEnd : JackWindowFixture {};

// At delay 0 (the shortest hold) and with a delay: "100% Complete" and a
// full bar show while the dialog is still open, once the module has every
// byte, and are painted; then the dialog closes itself, with no box. On
// PipeWire, which drops messages untold, a line says so from the opening
// on, and during the send; on jackd there is none.
TEST_F(JackSendEnd, CompleteShowsOnceTheModuleHasEveryByteAndIsPaintedBeforeTheDialogClosesItself)
{
    QByteArray data;
    for (int i = 0; i < 6; ++i)
        data += sysexOfLength(i % 2 ? 40 : 200, i + 1);
    for (int delay : {0, 20}) {
        SCOPED_TRACE(delay);
        module.reset();
        freshModule();
        FakeHost h;
        h.delay = delay;
        WatchingPrompts p;
        SendDialog d(*midi, p, h);
        readyToSend(d, data, *module);
        PaintLog log(d.MidiSendStatusLabel);
        const auto untoldLine = [&] { return d.untoldLossLine && d.untoldLossLine->isVisible(); };
        EXPECT_EQ(untoldLine(), JackMidiService::onPipeWire()) << "before the send";
        bool lineDuring = false;
        bool seen = false;
        QByteArray atCompleteSeen;
        int barAtCompleteSeen = -1;
        const auto look = [&] {
            if (!seen && !d.hasClosed() && d.MidiSendStatusLabel->text() == kComplete) {
                seen = true;
                atCompleteSeen = module->received();
                barAtCompleteSeen = d.SysexProgress->value();
            }
        };
        p.onMessage = look;
        d.SendButton->click();
        const bool closed = waitUntil(
            [&] {
                look();
                if (d.sending() && !d.hasClosed())
                    lineDuring = untoldLine();
                return d.hasClosed();
            },
            20000);
        ASSERT_TRUE(closed);
        EXPECT_EQ(lineDuring, JackMidiService::onPipeWire()) << "during the send";
        const qint64 closedAt = log.clock.elapsed();
        EXPECT_TRUE(seen) << "\"100% Complete\" was never seen with the dialog open";
        EXPECT_EQ(atCompleteSeen, data);
        EXPECT_EQ(barAtCompleteSeen, 100);
        // A hidden label paints nothing: what was painted was painted open,
        // and stayed at least the shortest hold.
        const qsizetype painted = log.painted.indexOf(kComplete);
        ASSERT_GE(painted, 0) << log.painted.join('|').toStdString();
        if (p.shown.isEmpty()) {
            EXPECT_GE(closedAt - log.at[painted], SendDialog::kMinHoldMs - 5);
        }
        EXPECT_TRUE(sendBoxes(p.shown).isEmpty()) << p.shown.join('|').toStdString();
    }
}

QByteArray td20Dump(int kits)
{
    QByteArray dump;
    for (int k = 0; k < kits; ++k)
        dump += gen2Kit(kTD20, k, gen2Image("Kit " + QByteArray::number(k + 1), 2188));
    return dump;
}

// The kits line for kits "Kit 1", "Kit 2", ... sent in that order: `whole`
// of them whole, the next one in part or not. Where the server drops
// messages untold (PipeWire) they are named as sent, not as reached.
// `partKnown`: some of the partial kit is among the messages counted as
// sent, not only among those that may have left.
QString kitsLine(int whole, bool partial, bool partKnown = true)
{
    const bool known = !JackMidiService::onPipeWire();
    if (whole == 0 && !partial)
        return known ? QStringLiteral("No kit reached the module.") : QStringLiteral("No kit was sent.");
    const QString kits = whole == 0 ? QStringLiteral("No kit")
        : whole == 1                ? QStringLiteral("Kit 1")
        : whole == 2                ? QStringLiteral("Kits 1 and 2")
                                    : QStringLiteral("Kits 1 to %1").arg(whole);
    const QString verb = known ? QStringLiteral(" reached the module whole; ")
        : whole > 1            ? QStringLiteral(" were sent whole; ")
                               : QStringLiteral(" was sent whole; ");
    if (!partial)
        return kits + verb + (known ? QStringLiteral("no kit is half-written there.") : QStringLiteral("no kit was sent in part."));
    return kits + verb
        + QStringLiteral("kit %1 \"Kit %1\" ").arg(whole + 1)
        + (known ? QStringLiteral("may be half-written there.")
                 : partKnown ? QStringLiteral("was sent in part and may be half-written on the module.")
                             : QStringLiteral("may be half-written on the module."));
}

// How many messages each kit of `all` has, in the order sent: each kit's
// messages carry its index in the second address byte.
QList<int> messagesPerKit(const QList<QByteArray>& all, int kits)
{
    QList<int> perKit(kits, 0);
    for (const QByteArray& m : all) {
        if (m.size() > 7 && int(m[7]) < kits)
            ++perKit[int(m[7])];
    }
    return perKit;
}

// How many of `messages` a module that holds `received` took whole and in
// order (see wholeMessages); -1 where it holds anything else. Where the
// server drops or doubles a message untold (PipeWire under load, which the
// Send dialog says from its opening), those up to the last it holds, some
// perhaps missing: a sender counts as sent what it handed over in a cycle
// that carried it, and cannot know which of those the server dropped.
int heldThrough(const QByteArray& received, const QList<QByteArray>& messages, quint64 writtenAgain)
{
    if (!JackMidiService::onPipeWire())
        return wholeMessages(received, messages, writtenAgain);
    int through = 0;
    return messagesInOrderSomeLost(received, messages, &through) < 0 ? -1 : through;
}

// What a box says of `received` whole messages out of `perKit`'s: its count
// line and its kits line.
// `received` counted as sent; the `maybe` messages after them, which the
// box tells apart as may have reached the module, name the kit they carry
// part of as maybe half-written.
QString countAndKits(int received, const QList<int>& perKit, int maybe = 0)
{
    int whole = 0, inKits = 0;
    while (whole < perKit.size() && inKits + perKit[whole] <= received)
        inKits += perKit[whole++];
    int total = 0;
    for (const int n : perKit)
        total += n;
    QString text = QStringLiteral("%1 of %2 messages were sent.\n").arg(received).arg(total)
        + kitsLine(whole, received + maybe > inKits, received > inKits);
    if (maybe > 0)
        text += '\n' + SendEnding::onTheWayText(maybe, QStringLiteral("reached the module"));
    return text;
}

// Sending three kits from the main window, the module stops taking the data
// in the middle of the second: its port goes, or its connection is removed,
// with or without another client connected to the output at that moment (a
// patchbay keeps connecting it). The box says so, counts the messages that
// left, exactly as many as the module received whole, and names the kits it
// has whole and the one it may have half-written.
TEST_F(JackSendEnd, AFailedSendSaysWhyAndCountsWhatTheModuleReceived)
{
    struct Case {
        const char* cause;
        std::function<void(JackModule&)> stopTaking;
        bool otherConnected;
        // How late the program hears of a change in its output's links (a
        // PipeWire under load; 0: as the server tells it).
        int newsLateMs = 0;
    };
    const QList<Case> cases = {
        {"The destination PelorianTestModule:module in went away.", [](JackModule& m) { m.closeInput(); }, false},
        {"The connection to the destination PelorianTestModule:module in was removed.",
         [](JackModule& m) { m.disconnectInput(); }, false},
        {"The connection to the destination PelorianTestModule:module in was removed.",
         [](JackModule& m) { m.disconnectInput(); }, true},
        // Longer than the half second a lightly loaded PipeWire takes, as a
        // loaded one tells it: the connection made at the send's start
        // showed as late, and the program goes by that.
        {"The connection to the destination PelorianTestModule:module in was removed.",
         [](JackModule& m) { m.disconnectInput(); }, false, 900},
    };
    Window1& w = shell->w;
    ASSERT_TRUE(w.loadSysex(td20Dump(3)));
    const QByteArray all = w.saveSysex(w.OldKitList, true);
    const QList<QByteArray> messages = messagesOf(all);
    const QList<int> perKit = messagesPerKit(messages, 3);
    ASSERT_EQ(perKit[0] + perKit[1] + perKit[2], messages.size());
    ASSERT_GE(perKit[1], 4);
    // A period of about 110 ms: the module's port goes well before the next
    // message is written (the stand-in stops reading a moment before).
    shell->app.midiInterMessageDelay = 60;
    for (const Case& entry : cases) {
        const QString cause = QString::fromLatin1(entry.cause);
        const auto& stopTaking = entry.stopTaking;
        SCOPED_TRACE(entry.cause + std::string(entry.otherConnected ? ", another client connected" : "")
                     + (entry.newsLateMs ? ", news of links " + std::to_string(entry.newsLateMs) + " ms late" : ""));
        // A jackd's clients share its graph: what they see of a link is what
        // it carries, and no news of one comes late.
        if (entry.newsLateMs > 0 && !JackMidiService::onPipeWire())
            continue;
        module.reset();
        freshModule();
        const quint64 againBefore = writtenAgain();
        std::unique_ptr<JackModule> other;
        std::unique_ptr<JackPatchbay> bay;
        if (entry.otherConnected) {
            other = std::make_unique<JackModule>();
            bay = std::make_unique<JackPatchbay>();
        }
        shell->prompts.shown.clear();
        dialogs->runModal = [&](QDialog& dlg) {
            auto& d = static_cast<SendDialog&>(dlg);
            d.show();
            // By its full name: the other client's ports have the module's
            // short names.
            d.MidiOutSelector->setCurrentIndex(d.MidiOutSelector->findText(module->inName()));
            ASSERT_EQ(d.MidiOutSelector->currentText(), module->inName());
            d.SendButton->click();
            // Right after a message arrived: the next is a whole period away.
            const size_t cut = size_t(perKit[0] + 2);
            ASSERT_TRUE(waitUntil([&] { return module->messageStarts().size() >= cut; }, 20000));
            if (bay) {
                // Connected while the GUI thread looks away: nothing removes
                // it before the module's connection goes.
                bay->keep("Pelorian:Pelorian Output Port", other->inName().toUtf8());
                QThread::msleep(30);
            }
            stopTaking(*module);
            EXPECT_TRUE(waitUntil([&] { return d.hasClosed(); }, 10000));
            EXPECT_NE(d.MidiSendStatusLabel->text(), kComplete);
        };
        if (entry.newsLateMs > 0)
            HeldJackCalls::setLinkNewsLate("Pelorian:Pelorian Output Port", entry.newsLateMs);
        w.chooseMenuItem(QStringLiteral("MIDISendAll"));
        HeldJackCalls::clearLinkNewsLate();
        waitUntil([] { return false; }, 100);
        const int received = heldThrough(module->received(), messages, writtenAgain() - againBefore);
        ASSERT_GE(received, 0) << "the module holds a message in part, or out of order: "
                               << heldMessages(module->received(), messages)
                               << "(written again: " << writtenAgain() - againBefore << ")";
        if (other) {
            EXPECT_EQ(other->received().size(), 0);
        }
        EXPECT_GT(received, perKit[0]);
        EXPECT_LT(received, perKit[0] + perKit[1]);
        ASSERT_EQ(shell->prompts.shown.size(), 1);
        // The message of a cycle the server may have lost (a PipeWire's,
        // as the destination goes) counts apart, as one that may have
        // reached the module: it did, or it did not.
        const QString box = sendBoxes(shell->prompts.shown)[0];
        const QString head = SendDialog::errorText() + '\n' + cause + '\n';
        QStringList told = {head + countAndKits(received, perKit), head + countAndKits(received - 1, perKit, 1),
                            head + countAndKits(received, perKit, 1)};
        // PipeWire tells the program that the link went a moment after it
        // stopped carrying anything: the last messages told as sent in that
        // moment count apart as well. The module holds every message the
        // box counts as sent, and none beyond those it says may have
        // reached it.
        if (JackMidiService::onPipeWire() && !told.contains(box)) {
            // Those may carry parts of two kits: the kits line is the
            // program's to word; the counts are checked.
            const QRegularExpression counts(QStringLiteral("^(\\d+) of %1 messages were sent\\.\n.*\n(\\d+) more had been "
                                                           "handed over to the MIDI service and may have reached the module\\.$")
                                                .arg(messages.size()));
            const QRegularExpressionMatch m = counts.match(box.mid(head.size()));
            ASSERT_TRUE(box.startsWith(head) && m.hasMatch()) << box.toStdString();
            const int sent = m.captured(1).toInt();
            EXPECT_LE(sent, received) << box.toStdString();
            EXPECT_GE(sent + m.captured(2).toInt(), received) << box.toStdString();
            continue;
        }
        EXPECT_TRUE(told.contains(box)) << box.toStdString() << "\nexpected:\n"
                                        << told.join(QStringLiteral("\nor\n")).toStdString();
    }
}

// Send All Kits of five kits from the main window, ended by the user at
// about a quarter: Cancel, or the dialog's close box (Alt+F4). The module
// then holds the first kit whole and the second in part, its name among
// what came. The send stops at once, and a box says so: that it was
// cancelled, how many messages left (as many as the module holds whole)
// and which kits reached the module whole and which one may be
// half-written there.
TEST_F(JackSendEnd, ASendEndedByTheUserSaysWhatReachedTheModule)
{
    const QList<std::pair<const char*, std::function<void(SendDialog&)>>> requests = {
        {"Cancel", [](SendDialog& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }},
        {"close box", [](SendDialog& d) { d.close(); }},
    };
    Window1& w = shell->w;
    ASSERT_TRUE(w.loadSysex(td20Dump(5)));
    const QList<QByteArray> messages = messagesOf(w.saveSysex(w.OldKitList, true));
    const QList<int> perKit = messagesPerKit(messages, 5);
    ASSERT_EQ(perKit.count(perKit[0]), 5);
    ASSERT_GE(perKit[1], 10);
    shell->app.midiInterMessageDelay = 10;
    for (const auto& entry : requests) {
        SCOPED_TRACE(entry.first);
        const auto& request = entry.second;
        module.reset();
        freshModule();
        const quint64 againBefore = writtenAgain();
        shell->prompts.shown.clear();
        int atRequest = -1;
        dialogs->runModal = [&](QDialog& dlg) {
            auto& d = static_cast<SendDialog&>(dlg);
            d.show();
            sendToModule(d, *module);
            d.SendButton->click();
            // Kit 1 and 8 messages of kit 2: the name is among them.
            const size_t cut = size_t(perKit[0] + 8);
            ASSERT_TRUE(waitUntil([&] { return module->messageStarts().size() >= cut; }, 20000));
            atRequest = int(module->messageStarts().size());
            request(d);
            EXPECT_TRUE(waitUntil([&] { return d.hasClosed(); }, 2000)) << "the send went on";
        };
        w.chooseMenuItem(QStringLiteral("MIDISendAll"));
        waitUntil([] { return false; }, 200);
        const int received = heldThrough(module->received(), messages, writtenAgain() - againBefore);
        ASSERT_GE(received, 0) << "the module holds a message in part, or out of order: "
                               << heldMessages(module->received(), messages);
        // At once: at most the messages already on their way came after.
        EXPECT_LE(received, atRequest + 2);
        EXPECT_LT(received, perKit[0] + perKit[1]);
        ASSERT_EQ(sendBoxes(shell->prompts.shown).size(), 1) << "nothing was said of what reached the module";
        EXPECT_EQ(sendBoxes(shell->prompts.shown)[0].toStdString(),
                  (SendDialog::errorText() + '\n' + SendDialog::cancelledText() + '\n' + countAndKits(received, perKit))
                      .toStdString());
    }
}

// The pauses of Send All Kits from the main window, through the window's
// own Send dialog (its modal loop, its countdown and its waits), at the
// default Message Delay of 50: measured where the module receives them, on
// the server's frame clock, the period of each kit's last packet (the
// shortest message, which the next kit's first follows) and of the kits'
// other packets keeps the formula, none shorter than it less a frame and
// the median within a frame of it. (By the real clock the server's cycles
// themselves fall behind on a loaded machine: that is printed, not held
// to the formula.)
// PipeWire, under load, may drop a message, deliver one twice or hand one
// to the module a cycle after it was written, and tells no program: the
// dialog says so as it sends. There what arrives is taken in order, a
// message twice counted once, from its last copy to the next message's
// first; a pause may come a cycle short where the message before it came a
// cycle late, but two pauses together are never short of their formulas.
TEST_F(JackSendEnd, EachKitsLastPacketKeepsTheFormulasPauseAtTheWindowsSend)
{
    Window1& w = shell->w;
    ASSERT_TRUE(w.loadSysex(td20Dump(5)));
    const QList<QByteArray> messages = messagesOf(w.saveSysex(w.OldKitList, true));
    const QList<int> perKit = messagesPerKit(messages, 5);
    ASSERT_EQ(perKit.count(perKit[0]), 5);
    // The last packet of each kit, but the send's last.
    QList<bool> kitsLast;
    for (int k = 0; k < 5; ++k)
        for (int i = 0; i < perKit[k]; ++i)
            kitsLast << (i + 1 == perKit[k] && k < 4);
    const int delay = 50;
    shell->app.midiInterMessageDelay = delay;
    shell->prompts.shown.clear();
    const bool pipeWire = JackMidiService::onPipeWire();
    bool toldOfDrops = false;
    // The dialog's own modal loop, as the program runs it: Send is
    // pressed from within it.
    dialogs->runModal = [&](QDialog& dlg) {
        QTimer::singleShot(0, &dlg, [&] {
            auto& d = static_cast<SendDialog&>(dlg);
            sendToModule(d, *module);
            d.SendButton->click();
            toldOfDrops = saysMessagesMayBeDropped(d);
        });
        dlg.exec();
    };
    w.chooseMenuItem(QStringLiteral("MIDISendAll"));
    waitUntil([&] { return module->messageStarts().size() >= size_t(messages.size()); }, 2000);
    EXPECT_TRUE(sendBoxes(shell->prompts.shown).isEmpty()) << shell->prompts.shown.join('|').toStdString();
    const std::vector<JackModule::Arrival> all = module->messageStarts();
    // Each message that arrived, at its first copy and its last, by its
    // place among those sent.
    struct Held {
        int index;
        JackModule::Arrival first, last;
    };
    std::vector<Held> held;
    for (const JackModule::Arrival& a : all) {
        if (!held.empty() && a.bytes == messages[held.back().index]) {
            held.back().last = a;
            continue;
        }
        const qsizetype index = messages.indexOf(a.bytes);
        ASSERT_GT(index, held.empty() ? -1 : held.back().index) << "a message out of order, or never sent";
        held.push_back({int(index), a, a});
    }
    if (pipeWire) {
        EXPECT_TRUE(toldOfDrops) << "the dialog never said that PipeWire may drop a message";
    } else {
        ASSERT_EQ(all.size(), size_t(messages.size()));
    }
    ASSERT_GE(held.size(), size_t(messages.size()) / 2) << "too few messages arrived to measure";
    const double frame = module->frameMs();
    const double late = pipeWire ? module->periodMs() : 0;
    const auto formulaMs = [&](int from, int to) {
        double sum = 0;
        for (int i = from; i < to; ++i)
            sum += SysexPacer::periodMs(delay, messages[i].size());
        return sum;
    };
    std::vector<double> excess[2], wall[2];
    for (size_t h = 0; h + 1 < held.size(); ++h) {
        const Held& a = held[h];
        const Held& b = held[h + 1];
        const double formula = formulaMs(a.index, b.index);
        const double pauseMs = module->frameMsBetween(a.last, b.first);
        EXPECT_GE(pauseMs, formula - frame - late - 1e-6) << "after message " << a.index;
        if (h > 0) {
            const Held& before = held[h - 1];
            EXPECT_GE(module->frameMsBetween(before.last, b.first), formulaMs(before.index, b.index) - frame - 1e-6)
                << "from message " << before.index << " to " << b.index;
        }
        if (b.index != a.index + 1 || a.first.frame != a.last.frame)
            continue;
        excess[kitsLast[a.index]].push_back(pauseMs - formula);
        wall[kitsLast[a.index]].push_back(module->realMsBetween(a.last, b.first) - formula);
    }
    for (const bool last : {true, false}) {
        ASSERT_FALSE(excess[last].empty());
        std::sort(excess[last].begin(), excess[last].end());
        std::sort(wall[last].begin(), wall[last].end());
        const double median = excess[last][excess[last].size() / 2];
        std::cout << "[ measured ] delay " << delay << ", " << (last ? "kits' last packets" : "other packets")
                  << ": period less formula by frame time, median " << median << " ms, longest "
                  << excess[last].back() << " ms; by the real clock, median " << wall[last][wall[last].size() / 2]
                  << " ms\n";
        EXPECT_LE(std::abs(median), frame + 1e-6) << (last ? "kits' last packets" : "other packets");
    }
    std::cout << "[ measured ] " << held.size() << " of " << messages.size() << " messages arrived, "
              << all.size() - held.size() << " twice\n";
}

// Changing the destination mid-send, with two messages of a long period on
// their way to the first: the GUI thread does not wait for them. An event
// posted meanwhile runs at once and the status moves as they leave; then
// the rest goes to the new destination, every message once and in order.
TEST_F(JackSendEnd, ChangingTheDestinationMidSendKeepsTheWindowResponsive)
{
    // A second module: JACK names its client apart from the first's.
    JackModule second;
    const QString secondIn =
        QString::fromUtf8(jack_get_client_name(second.client)) + ':' + QLatin1String(JackModule::kIn);
    ASSERT_NE(secondIn, module->inName());
    FakeHost h;
    h.delay = 100;   // with 1000 bytes: a period of 452 ms
    WatchingPrompts p;
    QByteArray data;
    for (int i = 0; i < 6; ++i)
        data += sysexOfLength(1000, i + 1);
    const QList<QByteArray> messages = messagesOf(data);
    SendDialog d(*midi, p, h);
    d.setSysexStream(data);
    const int rowA = d.MidiOutSelector->findText(module->inName());
    const int rowB = d.MidiOutSelector->findText(secondIn);
    ASSERT_GE(rowA, 0);
    ASSERT_GE(rowB, 0);
    d.MidiOutSelector->setCurrentIndex(rowA);
    d.show();
    // The longest the event loop went without turning, over the whole send.
    QElapsedTimer loop;
    qint64 longestGap = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        longestGap = std::max(longestGap, loop.restart());
    });
    d.SendButton->click();
    ASSERT_TRUE(waitUntil([&] { return module->messageStarts().size() >= 1; }, 5000));
    loop.start();
    beat.start(5);

    QElapsedTimer clock;
    clock.start();
    d.MidiOutSelector->setCurrentIndex(rowB);
    qint64 ranAfter = -1;
    QTimer::singleShot(0, [&] { ranAfter = clock.elapsed(); });
    const QString atChange = d.MidiSendStatusLabel->text();
    ASSERT_TRUE(waitUntil([&] { return ranAfter >= 0; }, 10000));
    EXPECT_LT(ranAfter, 100) << "an event posted at the change waited " << ranAfter << " ms";
    // The status moves while what is on its way to the first module leaves,
    // before anything goes to the second.
    ASSERT_TRUE(waitUntil([&] { return d.MidiSendStatusLabel->text() != atChange; }, 5000));
    EXPECT_TRUE(second.received().isEmpty());

    ASSERT_TRUE(waitUntil([&] { return d.hasClosed(); }, 20000));
    beat.stop();
    EXPECT_TRUE(sendBoxes(p.shown).isEmpty()) << p.shown.join('|').toStdString();
    waitUntil([] { return false; }, 100);
    const QByteArray a = module->received();
    const QByteArray b = second.received();
    if (JackMidiService::onPipeWire()) {
        // PipeWire may drop or double a message under load, untold: the
        // dialog says so, and what came is in order, the first module's
        // before the second's.
        EXPECT_TRUE(saysMessagesMayBeDropped(d));
        EXPECT_GE(messagesInOrderSomeLost(a, messages), 1) << heldMessages(a, messages);
        EXPECT_GE(messagesInOrderSomeLost(a + b, messages), 0) << heldMessages(a, messages) << "| " << heldMessages(b, messages);
    } else {
        EXPECT_GE(wholeMessages(a, messages), 2);
        EXPECT_EQ(a + b, data);
    }
    std::cout << "[ measured ] event posted at the change ran after " << ranAfter
              << " ms; longest event-loop gap over the send: " << longestGap << " ms\n";
}

// A message longer than a cycle carries goes out in parts over many cycles
// (1 MiB: some 30); a destination lost between two parts has not taken the
// message: it is not counted as sent, and the send is no success.
TEST_F(JackSendEnd, AMessageCutOffBetweenItsPartsIsNotCountedAsSent)
{
    const QList<std::pair<const char*, std::function<void(JackModule&)>>> cases = {
        {"The destination PelorianTestModule:module in went away.", [](JackModule& m) { m.closeInput(); }},
        {"The connection to the destination PelorianTestModule:module in was removed.",
         [](JackModule& m) { m.disconnectInput(); }},
    };
    const QByteArray first = sysexOfLength(20);
    const QByteArray data = first + sysexOfLength(1 << 20, 0x33);
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.first);
        // A cut the GUI thread comes to once the module has the whole
        // message (a loaded machine) cuts nothing, and the send rightly
        // completes: that is told apart, and tried again.
        for (int attempt = 1;; ++attempt) {
            module.reset();
            freshModule();
            FakeHost h;
            h.delay = 0;
            WatchingPrompts p;
            SendDialog d(*midi, p, h);
            readyToSend(d, data, *module);
            d.SendButton->click();
            // The first part of the long message is in.
            ASSERT_TRUE(waitUntil([&] { return module->arrivals().size() >= 2; }, 10000));
            entry.second(*module);
            ASSERT_TRUE(waitUntil([&] { return d.hasClosed() || d.MidiSendStatusLabel->text() == kComplete; }, 10000));
            waitUntil([] { return false; }, 100);
            const QByteArray received = module->received();
            if (received.size() >= data.size()) {
                ASSERT_LT(attempt, 3) << "the module was lost too late to cut the message, in 3 tries";
                waitUntil([&] { return d.hasClosed(); }, 10000);
                continue;
            }
            EXPECT_NE(d.MidiSendStatusLabel->text(), kComplete) << "the module holds " << received.size() << " bytes";
            ASSERT_TRUE(d.hasClosed());
            EXPECT_TRUE(received.startsWith(first));
            // On PipeWire the first message, which left in the moment before
            // the loss was seen, may be named as one that may have reached
            // the module.
            const QString head = SendDialog::errorText() + '\n' + QString::fromLatin1(entry.first) + '\n';
            QStringList told = {head + "1 of 2 messages were sent."};
            if (JackMidiService::onPipeWire())
                told << head + "0 of 2 messages were sent.\n"
                            + SendEnding::onTheWayText(1, QStringLiteral("reached the module"));
            EXPECT_TRUE(told.contains(sendBoxes(p.shown).join('|'))) << sendBoxes(p.shown).join('|').toStdString();
            break;
        }
    }
}

} // namespace
