// The send dialog over the loopback service. Ticks are driven by hand (a
// virtual clock): the timer's period is read after each one.
#include "support/AllPopups.h"
#include "support/RealBoxes.h"
#include "midi/LoopbackMidi.h"
#include "midi/SendDialog.h"
#include "midi/MidiFakes.h"
#include "support/SysexBuilder.h"
#include "widgets/TextRoom.h"
#include "widgets/WidgetPrompts.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <iostream>

using SysexBuilder::bytes;

namespace {

struct SendFixture : ::testing::Test {
    LoopbackMidi midi;
    WatchingPrompts prompts;
    FakeHost host;

    SendFixture() { midi.destinationNames = {QStringLiteral("Module A"), QStringLiteral("Module B")}; }

    std::unique_ptr<SendDialog> open(const QByteArray& data)
    {
        auto d = std::make_unique<SendDialog>(midi, prompts, host);
        d->DataSourceName->setText(QStringLiteral("All 2 Kits"));
        d->setSysexStream(data);
        d->show();
        return d;
    }
    // Ticks until the dialog closes (at most `limit` ticks); the periods set
    // after each tick that sent a message.
    QList<int> run(SendDialog& d, int limit = 1000)
    {
        QList<int> periods;
        for (int i = 0; i < limit && !d.hasClosed(); ++i) {
            const qsizetype before = midi.sent.size();
            d.xmitTimer_Action();
            if (midi.sent.size() > before)
                periods << d.xmitTimer->interval();
        }
        return periods;
    }
};

TEST_F(SendFixture, OpeningListsDestinationsInOrderWithTheFirstSelected)
{
    midi.destinationNames = {QStringLiteral("Z"), QStringLiteral("A"), QStringLiteral("Z")};
    host.outDevice = QStringLiteral("A");
    auto d = open(sysexOfLength(3));
    ASSERT_EQ(d->MidiOutSelector->count(), 3);
    EXPECT_EQ(d->MidiOutSelector->itemText(0), QStringLiteral("Z"));
    EXPECT_EQ(d->MidiOutSelector->itemText(2), QStringLiteral("Z"));
    EXPECT_EQ(d->MidiOutSelector->currentIndex(), 0);
    EXPECT_TRUE(d->SendButton->isEnabled());
    EXPECT_FALSE(d->SysexProgress->isVisible());
    EXPECT_FALSE(d->MidiSendStatusLabel->isVisible());
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Pelorian: Send Sysex..."));
    EXPECT_EQ(d->size(), QSize(370, 195));
}

TEST_F(SendFixture, StoredDelayIsRoundedOrReplaced)
{
    struct Case { qint64 stored; int shown; };
    const Case cases[] = {{53, 50}, {600, 50}, {-5, 50}, {0, 0}, {500, 500}, {499, 495}, {7, 5}};
    for (const Case& c : cases) {
        host.delay = c.stored;
        auto d = open(sysexOfLength(3));
        EXPECT_EQ(d->interMessageDelay->value(), c.shown) << c.stored;
        EXPECT_EQ(d->delayEditField->text(), QString::number(c.shown)) << c.stored;
        d->CancelButton->click();
        EXPECT_EQ(host.delay, c.shown) << c.stored;
    }
}

TEST_F(SendFixture, SliderMovesInStepsOfFive)
{
    auto d = open(sysexOfLength(3));
    d->interMessageDelay->setValue(123);
    EXPECT_EQ(d->interMessageDelay->value(), 120);
    EXPECT_EQ(d->delayEditField->text(), QStringLiteral("120"));
    d->interMessageDelay->setFocus();
    QTest::keyClick(d->interMessageDelay, Qt::Key_Right);
    EXPECT_EQ(d->interMessageDelay->value(), 125);
    QTest::keyClick(d->interMessageDelay, Qt::Key_PageUp);
    EXPECT_EQ(d->interMessageDelay->value(), 150);
}

TEST_F(SendFixture, SendsEveryMessagePacedAndCloses)
{
    const QByteArray data = bytes({0x01}) + sysexOfLength(141) + bytes({0xF4, 1, 0xF7}) + sysexOfLength(125) + sysexOfLength(256);
    host.delay = 50;
    auto d = open(data);
    d->MidiOutSelector->setCurrentIndex(1);
    QTest::mouseClick(d->SendButton, Qt::LeftButton);
    EXPECT_FALSE(d->SendButton->isEnabled());
    EXPECT_FALSE(d->interMessageDelay->isEnabled());
    EXPECT_FALSE(d->delayEditField->isEnabled());
    EXPECT_TRUE(d->xmitTimer->isActive());
    EXPECT_EQ(d->xmitTimer->interval(), 50);
    EXPECT_EQ(d->xmitTimer->timerType(), Qt::PreciseTimer);
    EXPECT_EQ(d->MidiSendStatusLabel->text(), QStringLiteral("0% Complete"));

    // Each message's period, then the shortest hold after the last one
    // (not its own 140 ms).
    EXPECT_EQ(run(*d), (QList<int>{99, 94, SendDialog::kMinHoldMs}));
    ASSERT_EQ(midi.sent.size(), 3);
    EXPECT_EQ(midi.pauses, (QList<qint64>{0, 99, 94}));
    EXPECT_EQ(midi.sent[0], qMakePair(QStringLiteral("Module B"), sysexOfLength(141)));
    EXPECT_EQ(midi.sent[2].second, sysexOfLength(256));
    EXPECT_TRUE(d->hasClosed());
    EXPECT_FALSE(d->isVisible());
    EXPECT_FALSE(d->xmitTimer->isActive());
    EXPECT_EQ(d->MidiSendStatusLabel->text(), QStringLiteral("100% Complete"));
    EXPECT_EQ(d->SysexProgress->value(), 100);
    EXPECT_EQ(host.outDevice, QStringLiteral("Module B"));
    EXPECT_EQ(host.delayStores, 1);
    EXPECT_EQ(midi.outputRow(), -1);   // the output is closed again
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(SendFixture, ProgressAfterEachMessage)
{
    QByteArray data;
    for (int i = 0; i < 4; ++i)
        data += sysexOfLength(30);
    auto d = open(data);
    d->SendButton->click();
    QStringList labels;
    while (!d->hasClosed()) {
        d->xmitTimer_Action();
        labels << d->MidiSendStatusLabel->text();
    }
    EXPECT_EQ(labels, (QStringList{"25% Complete", "50% Complete", "75% Complete", "100% Complete",
                                   "100% Complete"}));
}

TEST_F(SendFixture, EmptyDataSaysSoAndStaysOpen)
{
    auto d = open(QByteArray());
    d->SendButton->click();
    EXPECT_EQ(d->DataSourceName->text(), QStringLiteral("Empty File"));
    EXPECT_TRUE(d->SendButton->isEnabled());
    EXPECT_FALSE(d->xmitTimer->isActive());
    EXPECT_FALSE(d->hasClosed());
    EXPECT_EQ(midi.openOutputCalls, 0);
}

TEST_F(SendFixture, DataWithoutSysexSaysSoInsteadOfComplete)
{
    auto d = open(bytes({1, 2, 0xF7, 0xF4, 3, 0xF7}));
    d->SendButton->click();
    run(*d);
    EXPECT_TRUE(d->hasClosed());
    EXPECT_EQ(prompts.shown, QStringList{SendDialog::noSysexText()});
    EXPECT_NE(d->MidiSendStatusLabel->text(), QStringLiteral("100% Complete"));
    EXPECT_TRUE(midi.sent.isEmpty());
}

TEST_F(SendFixture, NoDestinationsSendNothingAndSaySo)
{
    midi.destinationNames.clear();
    auto d = open(sysexOfLength(3));
    EXPECT_EQ(d->MidiOutSelector->count(), 0);
    EXPECT_TRUE(d->MidiSendStatusLabel->isVisible());
    EXPECT_EQ(d->MidiSendStatusLabel->text(), QStringLiteral("No MIDI destinations found"));
    // Send is disabled: there is nothing to send to.
    EXPECT_FALSE(d->SendButton->isEnabled());
    d->SendButton_Action();
    EXPECT_FALSE(d->xmitTimer->isActive());
    EXPECT_EQ(midi.openOutputCalls, 0);
    d->CancelButton->click();
    EXPECT_TRUE(d->hasClosed());
    EXPECT_EQ(host.outDevice, QStringLiteral("(unset)"));
    EXPECT_EQ(host.delayStores, 1);
}

TEST_F(SendFixture, AFailedServiceSaysWhyAndIsTriedAgainAtTheNextOpening)
{
    midi.clientFails = true;
    auto first = open(sysexOfLength(3));
    EXPECT_EQ(first->MidiOutSelector->count(), 0);
    EXPECT_TRUE(first->MidiSendStatusLabel->isVisible());
    EXPECT_TRUE(first->MidiSendStatusLabel->text().startsWith(QStringLiteral("No MIDI: ")));
    EXPECT_EQ(first->MidiSendStatusLabel->toolTip(), midi.errorText());
    first->close();

    midi.clientFails = false;
    auto second = open(sysexOfLength(3));
    EXPECT_EQ(midi.clientAttempts, 2);
    EXPECT_EQ(second->MidiOutSelector->count(), 2);
    EXPECT_FALSE(second->MidiSendStatusLabel->isVisible());
}

// Every error on open or send: timer stopped before one box, then closed,
// never "100% Complete". The box says why and how many messages left.
TEST_F(SendFixture, ErrorsAbortWithOneBox)
{
    struct Case {
        const char* what;
        std::function<void(LoopbackMidi&)> arrange;
        std::function<void(SendDialog&, LoopbackMidi&)> duringSend;
        int sentBefore;
        QString box;
    };
    const QList<Case> cases = {
        {"no port made", [](LoopbackMidi& m) { m.openFails = true; }, nullptr, 0,
         "The send did not finish.\nthe output port could not be made.\n0 of 3 messages were sent."},
        {"send refused", [](LoopbackMidi& m) { m.failSendAt = 1; }, nullptr, 1,
         "The send did not finish.\nThe MIDI output refused a message.\n1 of 3 messages were sent."},
        {"destination gone", nullptr,
         [](SendDialog&, LoopbackMidi& m) { m.removeDestination(QStringLiteral("Module A")); }, 1,
         "The send did not finish.\nThe destination Module A went away.\n1 of 3 messages were sent."},
        {"destination chosen cannot be opened", nullptr,
         [](SendDialog& d, LoopbackMidi& m) {
             m.openFails = true;
             d.MidiOutSelector->setCurrentIndex(1);
         },
         1, "The send did not finish.\nthe output port could not be made.\n1 of 3 messages were sent."},
    };
    for (const Case& c : cases) {
        LoopbackMidi m;
        m.destinationNames = {QStringLiteral("Module A"), QStringLiteral("Module B")};
        if (c.arrange)
            c.arrange(m);
        WatchingPrompts p;
        FakeHost h;
        SendDialog d(m, p, h);
        d.setSysexStream(sysexOfLength(3) + sysexOfLength(4) + sysexOfLength(5));
        d.show();
        QList<bool> timerActiveAtBox;
        p.onMessage = [&] { timerActiveAtBox << d.xmitTimer->isActive(); };
        d.SendButton->click();
        if (!d.hasClosed())
            d.xmitTimer_Action();
        if (c.duringSend && !d.hasClosed())
            c.duringSend(d, m);
        for (int i = 0; i < 10 && !d.hasClosed(); ++i)
            d.xmitTimer_Action();
        EXPECT_TRUE(d.hasClosed()) << c.what;
        EXPECT_EQ(p.shown, QStringList{c.box}) << c.what;
        EXPECT_EQ(timerActiveAtBox, QList<bool>{false}) << c.what;
        EXPECT_EQ(m.sent.size(), c.sentBefore) << c.what;
        EXPECT_NE(d.MidiSendStatusLabel->text(), QStringLiteral("100% Complete")) << c.what;
        EXPECT_FALSE(d.xmitTimer->isActive()) << c.what;
        EXPECT_EQ(h.delayStores, 1) << c.what;
    }
}

TEST_F(SendFixture, ChoosingAnotherDestinationWhileSendingSendsTheRestThere)
{
    auto d = open(sysexOfLength(3) + sysexOfLength(4) + sysexOfLength(5));
    d->SendButton->click();
    d->xmitTimer_Action();
    d->MidiOutSelector->setCurrentIndex(1);
    run(*d);
    ASSERT_EQ(midi.sent.size(), 3);
    EXPECT_EQ(midi.sent[0].first, QStringLiteral("Module A"));
    EXPECT_EQ(midi.sent[1].first, QStringLiteral("Module B"));
    EXPECT_EQ(midi.sent[2].first, QStringLiteral("Module B"));
    EXPECT_EQ(host.outDevice, QStringLiteral("Module B"));
}

// The two ways to ask a send dialog to close: Cancel and the close box.
QList<std::pair<const char*, std::function<void(SendDialog&)>>> closeRequests()
{
    return {
        {"Cancel", [](SendDialog& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }},
        {"close box", [](SendDialog& d) { d.close(); }},
    };
}

// Cancel and the close box during a transmission: the dialog stays
// until the next tick, which sends nothing, says what left and closes it;
// the closing work runs once.
TEST_F(SendFixture, CloseRequestsWhileSendingEndAtTheNextTick)
{
    for (const auto& [what, request] : closeRequests()) {
        LoopbackMidi m;
        m.destinationNames = {QStringLiteral("Module A")};
        FakeHost h;
        SendDialog d(m, prompts, h);
        d.setSysexStream(sysexOfLength(3) + sysexOfLength(4) + sysexOfLength(5));
        d.show();
        d.SendButton->click();
        d.xmitTimer_Action();
        request(d);
        request(d);
        EXPECT_FALSE(d.hasClosed()) << what;
        EXPECT_TRUE(d.isVisible()) << what;
        d.xmitTimer_Action();
        EXPECT_TRUE(d.hasClosed()) << what;
        EXPECT_FALSE(d.isVisible()) << what;
        EXPECT_EQ(m.sent.size(), 1) << what;
        EXPECT_EQ(h.delayStores, 1) << what;
        EXPECT_EQ(h.outDevice, QStringLiteral("Module A")) << what;
        EXPECT_EQ(d.MidiSendStatusLabel->text(), QStringLiteral("25% Complete")) << what;
    }
    const QString box = SendDialog::errorText() + "\nThe send was cancelled.\n1 of 3 messages were sent.";
    EXPECT_EQ(prompts.shown, QStringList({box, box}));
}

// The last departure shows "100% Complete" one tick before the hold starts.
// Cancel or the close box in that tick closes at once, as during the hold,
// with the output closed and no box: nothing is left to cancel.
TEST_F(SendFixture, ACloseOnceEveryMessageLeftClosesAtOnce)
{
    for (const auto& [what, request] : closeRequests()) {
        LoopbackMidi m;
        m.pacing = true;
        m.destinationNames = {QStringLiteral("Module A")};
        FakeHost h;
        h.delay = 500;
        SendDialog d(m, prompts, h);
        d.setSysexStream(sysexOfLength(3) + sysexOfLength(4));
        d.show();
        d.SendButton->click();
        for (int i = 0; i < 3; ++i)
            d.xmitTimer_Action();
        ASSERT_EQ(m.sent.size(), 2) << what;
        m.depart();
        m.depart();
        ASSERT_EQ(d.MidiSendStatusLabel->text(), QStringLiteral("100% Complete")) << what;
        request(d);
        EXPECT_TRUE(d.hasClosed()) << what;
        EXPECT_FALSE(d.isVisible()) << what;
        EXPECT_EQ(m.outputRow(), -1) << what << ": the output is closed";
        EXPECT_TRUE(d.SendButton->isEnabled()) << what;
        EXPECT_EQ(d.MidiSendStatusLabel->text(), QStringLiteral("100% Complete")) << what;
    }
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('|').toStdString();
}

TEST_F(SendFixture, IdleCloseByAnyMeansRunsTheClosingWorkOnce)
{
    for (const auto& [what, doClose] : closeRequests()) {
        FakeHost h;
        SendDialog d(midi, prompts, h);
        d.show();
        doClose(d);
        d.close();
        EXPECT_TRUE(d.hasClosed()) << what;
        EXPECT_EQ(h.delayStores, 1) << what;
        EXPECT_EQ(h.outDevice, QStringLiteral("Module A")) << what;
    }
}

// Escape is no button's key: an idle dialog stays open, a transmission goes
// on to its end.
TEST_F(SendFixture, EscapeDoesNothing)
{
    auto d = open(sysexOfLength(3) + sysexOfLength(4));
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->hasClosed());
    d->SendButton->click();
    d->xmitTimer_Action();
    QTest::keyClick(d.get(), Qt::Key_Escape);
    QTest::keyClick(d->MidiOutSelector, Qt::Key_Escape);
    EXPECT_FALSE(d->pacer().cancelled());
    // After the last message: "100% Complete" for the shortest hold.
    EXPECT_EQ(run(*d), QList<int>{SendDialog::kMinHoldMs});
    EXPECT_EQ(midi.sent.size(), 2);
    EXPECT_EQ(d->MidiSendStatusLabel->text(), QStringLiteral("100% Complete"));
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// With a service that keeps the pauses itself, the progress and the
// completion count the messages that have left, never those only handed
// over: at most two are on their way, each with the pause the one before it
// needs; "100% Complete" comes once the last has left, and a cancel lets
// what is on its way leave before the dialog closes.
TEST_F(SendFixture, ProgressAndCompletionCountDeparturesNotHandOvers)
{
    midi.pacing = true;
    host.delay = 50;
    // 141 + 125 + 256 + 30 = 552 bytes.
    const QByteArray data = sysexOfLength(141) + sysexOfLength(125) + sysexOfLength(256) + sysexOfLength(30);
    auto d = open(data);
    d->SendButton->click();
    QStringList labels;
    auto ticks = [&] {
        for (int i = 0; i < 5 && !d->hasClosed(); ++i)
            d->xmitTimer_Action();
        labels << QString::number(midi.sent.size()) + QLatin1Char(' ') + d->MidiSendStatusLabel->text();
    };
    ticks();
    for (int i = 0; i < 4; ++i) {
        midi.depart();
        EXPECT_FALSE(d->hasClosed()) << i;
        ticks();
    }
    EXPECT_EQ(labels, (QStringList{"2 0% Complete", "3 25% Complete", "4 48% Complete", "4 94% Complete",
                                   "4 100% Complete"}));
    EXPECT_TRUE(d->hasClosed());
    EXPECT_EQ(midi.pauses, (QList<qint64>{0, 99, 94, 140}));
    EXPECT_TRUE(prompts.shown.isEmpty());

    LoopbackMidi m;
    m.pacing = true;
    m.destinationNames = {QStringLiteral("Module A")};
    SendDialog c(m, prompts, host);
    c.setSysexStream(data);
    c.show();
    c.SendButton->click();
    c.xmitTimer_Action();
    c.xmitTimer_Action();
    c.CancelButton->click();
    for (int i = 0; i < 3; ++i)
        c.xmitTimer_Action();
    EXPECT_FALSE(c.hasClosed());
    m.depart();
    c.xmitTimer_Action();
    EXPECT_FALSE(c.hasClosed());
    m.depart();
    c.xmitTimer_Action();
    EXPECT_TRUE(c.hasClosed());
    EXPECT_EQ(m.sent.size(), 2);
    EXPECT_EQ(c.MidiSendStatusLabel->text(), QStringLiteral("48% Complete"));
}

// Messages that cannot leave (the service says so after the hand-over) end
// the send with the error box, never "100% Complete".
TEST_F(SendFixture, MessagesThatCannotLeaveEndWithTheErrorBox)
{
    midi.pacing = true;
    auto d = open(sysexOfLength(30) + sysexOfLength(30) + sysexOfLength(30));
    QList<bool> timerActiveAtBox;
    prompts.onMessage = [&] { timerActiveAtBox << d->xmitTimer->isActive(); };
    d->SendButton->click();
    d->xmitTimer_Action();
    d->xmitTimer_Action();
    midi.depart();
    emit midi.outputFailed();
    EXPECT_TRUE(d->hasClosed());
    EXPECT_EQ(prompts.shown, QStringList{SendDialog::errorText()
                                         + "\nThe MIDI service gave no reason.\n1 of 3 messages were sent."});
    EXPECT_EQ(timerActiveAtBox, QList<bool>{false});
    EXPECT_EQ(d->MidiSendStatusLabel->text(), QStringLiteral("33% Complete"));
}

// A message longer than the output carries is refused before the first
// byte, with its size and the limit, their digits grouped as every count
// the program shows; nothing is opened or sent.
TEST_F(SendFixture, AMessageLongerThanTheOutputCarriesIsRefusedBeforeTheFirstByte)
{
    midi.maxMessage = 1000;
    auto d = open(sysexOfLength(50) + sysexOfLength(1001) + sysexOfLength(20));
    d->SendButton->click();
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("The data hold a Sysex message of 1,001 bytes; the MIDI output "
                                                        "carries at most 1,000 bytes in one message. Nothing was sent.")});
    EXPECT_EQ(midi.openOutputCalls, 0);
    EXPECT_TRUE(midi.sent.isEmpty());
    EXPECT_TRUE(d->SendButton->isEnabled());
    EXPECT_FALSE(d->xmitTimer->isActive());

    // One of exactly the limit goes out whole.
    prompts.shown.clear();
    auto whole = open(sysexOfLength(1000));
    whole->SendButton->click();
    run(*whole);
    EXPECT_EQ(midi.sent.size(), 1);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// A service whose hand-over takes time, as a loaded system's can.
struct SlowHandOver : LoopbackMidi {
    int handOverMs = 40;
    QElapsedTimer clock;
    QList<qint64> begun, handedOver;   // nanoseconds on `clock`
    int send(const QByteArray& m, qint64 pauseMs) override
    {
        begun << clock.nsecsElapsed();
        QThread::msleep(static_cast<unsigned long>(handOverMs));
        const int e = LoopbackMidi::send(m, pauseMs);
        handedOver << clock.nsecsElapsed();
        return e;
    }
};

// On the real timer: each pause is the whole period, counted from the
// moment the message was handed over, however long the hand-over took.
TEST_F(SendFixture, ThePauseRunsFromTheHandOver)
{
    SlowHandOver slow;
    slow.destinationNames = {QStringLiteral("Module")};
    host.delay = 20;
    SendDialog d(slow, prompts, host);
    d.setSysexStream(sysexOfLength(30) + sysexOfLength(30) + sysexOfLength(30) + sysexOfLength(30));
    d.show();
    slow.clock.start();
    d.SendButton->click();
    ASSERT_TRUE(waitUntil([&] { return d.hasClosed(); }, 5000));
    ASSERT_EQ(slow.handedOver.size(), 4);
    const qint64 periodNs = qint64(SysexPacer::periodMs(20, 30)) * 1000000;
    for (int i = 1; i < 4; ++i)
        EXPECT_GE(slow.begun[i] - slow.handedOver[i - 1], periodNs - 2000000) << "pause before message " << i;
}

TEST_F(SendFixture, RealTimerKeepsThePeriods)
{
    // The timer itself drives a short transmission to its end.
    host.delay = 0;
    auto d = open(sysexOfLength(3) + sysexOfLength(9) + sysexOfLength(30));
    d->SendButton->click();
    EXPECT_TRUE(waitUntil([&] { return d->hasClosed(); }, 5000));
    EXPECT_EQ(midi.sent.size(), 3);
    EXPECT_EQ(d->MidiSendStatusLabel->text(), QStringLiteral("100% Complete"));
}

} // namespace

TEST_F(SendFixture, EveryPopUpIgnoresStrayWheelAndKeys)
{
    auto d = open(sysexOfLength(3));
    EXPECT_EQ(plainPopups(*d), QStringList());
}

namespace {

// Once the last message has left, "100% Complete" and a full bar show for
// the shortest hold, whatever that message's pause, with the output already
// closed; the next tick closes the dialog, with no box. A service that sends
// at once and one that keeps the pauses itself alike.
TEST_F(SendFixture, CompleteShowsForTheLastPeriodThenTheDialogCloses)
{
    struct Case {
        const char* what;
        bool pacing;
        int delay;
        int lastBytes;
        int hold;
    };
    const Case cases[] = {
        {"sends at once, delay 100", false, 100, 30, SendDialog::kMinHoldMs},
        {"sends at once, delay 0", false, 0, 3, SendDialog::kMinHoldMs},
        {"keeps its pauses, delay 100", true, 100, 30, SendDialog::kMinHoldMs},
        {"keeps its pauses, a long last message", true, 0, 64 * 1024, SendDialog::kMinHoldMs},
        {"keeps its pauses, delay 0", true, 0, 3, SendDialog::kMinHoldMs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackMidi m;
        m.pacing = c.pacing;
        m.destinationNames = {QStringLiteral("Module A")};
        WatchingPrompts p;
        FakeHost h;
        h.delay = c.delay;
        SendDialog d(m, p, h);
        d.setSysexStream(sysexOfLength(20) + sysexOfLength(c.lastBytes));
        d.show();
        d.SendButton->click();
        for (int i = 0; i < 10 && m.sent.size() < 2; ++i) {
            d.xmitTimer_Action();
            m.depart();
        }
        m.depart();
        ASSERT_EQ(m.sent.size(), 2);
        if (c.pacing) {
            // The departure, told later, starts a tick at once; it shows the end.
            EXPECT_TRUE(d.xmitTimer->isActive());
            EXPECT_EQ(d.xmitTimer->interval(), 0);
            d.xmitTimer_Action();
        }
        EXPECT_FALSE(d.hasClosed());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.MidiSendStatusLabel->text(), QStringLiteral("100% Complete"));
        EXPECT_EQ(d.SysexProgress->value(), 100);
        EXPECT_EQ(m.outputRow(), -1);
        EXPECT_TRUE(d.xmitTimer->isActive());
        EXPECT_EQ(d.xmitTimer->interval(), c.hold);
        d.xmitTimer_Action();
        EXPECT_TRUE(d.hasClosed());
        EXPECT_EQ(d.MidiSendStatusLabel->text(), QStringLiteral("100% Complete"));
        EXPECT_TRUE(p.shown.isEmpty()) << p.shown.join('|').toStdString();
        EXPECT_EQ(h.delayStores, 1);
    }

    // Cancel or the close box meanwhile close at once: everything has left.
    for (bool viaCancel : {true, false}) {
        FakeHost h;
        SendDialog d(midi, prompts, h);
        d.setSysexStream(sysexOfLength(20));
        d.show();
        d.SendButton->click();
        d.xmitTimer_Action();
        ASSERT_FALSE(d.hasClosed());
        ASSERT_EQ(d.MidiSendStatusLabel->text(), QStringLiteral("100% Complete"));
        if (viaCancel)
            d.CancelButton->click();
        else
            d.close();
        EXPECT_TRUE(d.hasClosed()) << viaCancel;
        EXPECT_FALSE(d.xmitTimer->isActive()) << viaCancel;
        EXPECT_EQ(h.delayStores, 1) << viaCancel;
    }
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// On the real timer, with departures told later as a service that keeps
// its own pauses tells them: "100% Complete" is painted, and stays on the
// screen at least the shortest hold before the dialog closes itself.
TEST_F(SendFixture, CompleteIsPaintedAndStaysBeforeTheDialogClosesItself)
{
    midi.pacing = true;
    host.delay = 0;
    auto d = open(sysexOfLength(3) + sysexOfLength(9) + sysexOfLength(30));
    PaintLog log(d->MidiSendStatusLabel);
    QTimer departures;
    QObject::connect(&departures, &QTimer::timeout, [&] { midi.depart(); });
    departures.start(5);
    d->SendButton->click();
    ASSERT_TRUE(waitUntil([&] { return d->hasClosed(); }, 5000));
    const qint64 closedAt = log.clock.elapsed();
    EXPECT_EQ(midi.sent.size(), 3);
    const qsizetype first = log.painted.indexOf(QStringLiteral("100% Complete"));
    ASSERT_GE(first, 0) << log.painted.join('|').toStdString();
    EXPECT_GE(closedAt - log.at[first], SendDialog::kMinHoldMs - 5);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// The dialog closes as the last message leaves, not after its period (the
// time the module takes it in, a second for 3,000 bytes): a send started
// at once after it to the same module waits for that before its first
// message, over the same service, and a Cancel during that wait ends it at
// once with nothing sent. Another module, free all along, is not waited for.
// Each departure is timed as the service tells of it, before the dialog
// hears of it (and starts the module's period from it): a time taken later,
// when a wait for the dialog's end next looks, would come late by as much
// as the event loop ran meanwhile, and shorten the gap it measures.
TEST_F(SendFixture, ASendStartedAtOnceWaitsForTheModuleToTakeInTheLastMessage)
{
    host.delay = 0;
    const struct {
        const char* what;
        int lastBytes;
        bool cancel;
        int nextRow;
    } cases[] = {
        {"after 3,000 bytes", 3000, false, 0},
        {"after 10 bytes", 10, false, 0},
        {"cancelled while waiting", 3000, true, 0},
        {"to another module after 3,000 bytes", 3000, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackMidi m;
        m.destinationNames = {QStringLiteral("Module A"), QStringLiteral("Module B")};
        WatchingPrompts p;
        QElapsedTimer clock;
        clock.start();
        QList<qint64> leftNs;
        QObject::connect(&m, &MidiService::messageLeft, [&] { leftNs << clock.nsecsElapsed(); });
        {
            SendDialog first(m, p, host);
            first.setSysexStream(sysexOfLength(c.lastBytes));
            first.MidiOutSelector->setCurrentIndex(0);
            first.show();
            first.SendButton->click();
            ASSERT_TRUE(waitUntil([&] { return first.hasClosed(); }, 5000));
        }
        const qint64 period = c.nextRow == 0 ? SysexPacer::periodMs(0, c.lastBytes) : 0;
        SendDialog next(m, p, host);
        next.setSysexStream(sysexOfLength(20));
        next.MidiOutSelector->setCurrentIndex(c.nextRow);
        next.show();
        next.SendButton->click();
        if (c.cancel) {
            const qint64 cancelledAt = clock.elapsed();
            next.CancelButton->click();
            ASSERT_TRUE(waitUntil([&] { return next.hasClosed(); }, 5000));
            EXPECT_LT(clock.elapsed() - cancelledAt, 200);
            EXPECT_EQ(m.sent.size(), 1);
            // Nothing of it left: the module is as it was, and no box says
            // otherwise.
            EXPECT_TRUE(p.shown.isEmpty()) << p.shown.join('|').toStdString();
            continue;
        }
        ASSERT_TRUE(waitUntil([&] { return next.hasClosed(); }, 5000));
        ASSERT_EQ(m.sent.size(), 2);
        ASSERT_EQ(leftNs.size(), 2);
        const qint64 gapNs = leftNs[1] - leftNs[0];
        EXPECT_GE(gapNs, period * 1000000);
        EXPECT_LT(gapNs / 1000000, std::max<qint64>(period, 100) + 300);
        EXPECT_TRUE(p.shown.isEmpty()) << p.shown.join('|').toStdString();
    }
}

// A send whose first message waits for the module to take in the last
// message of the send before (2.5 s of it left) says so on its status
// line: the seconds left, counted down as they pass and never fewer than
// are left, over the width of the dialog, with Send greyed and Cancel at
// hand. Once the first message goes, the progress shows as ever. A wait no
// longer than the first tick is not told.
TEST_F(SendFixture, ASendThatWaitsForTheModuleSaysSoAndCountsDown)
{
    host.delay = 0;
    QElapsedTimer clock;
    clock.start();
    midi.setModuleBusyUntil(QStringLiteral("Module A"), 0, QDeadlineTimer(2500));
    auto d = open(sysexOfLength(20));
    d->SendButton->click();
    EXPECT_EQ(d->MidiSendStatusLabel->text().toStdString(), SendDialog::waitingText(3).toStdString());
    EXPECT_TRUE(d->MidiSendStatusLabel->isVisible());
    // Shown whole, however many seconds: a 1 MiB message's pause is six minutes.
    const QRect room = d->MidiSendStatusLabel->contentsRect();
    EXPECT_LE(d->MidiSendStatusLabel->fontMetrics()
                  .boundingRect(QRect(0, 0, room.width(), 0), Qt::TextWordWrap, SendDialog::waitingText(358))
                  .height(),
              room.height());
    std::cout << "[ MEASURED ] the waiting text takes "
              << TextRoom::labelWidthFor(d->MidiSendStatusLabel, SendDialog::waitingText(358)) << " of "
              << d->MidiSendStatusLabel->width() << " pixels\n";
    EXPECT_FALSE(d->SysexProgress->isVisible());
    EXPECT_FALSE(d->SendButton->isEnabled());
    EXPECT_TRUE(d->CancelButton->isEnabled());
    QList<qint64> shown;
    QString last;
    ASSERT_TRUE(waitUntil(
        [&] {
            const QString text = d->MidiSendStatusLabel->text();
            if (text != last && text.startsWith(SendDialog::waitingText(0).chopped(3))) {
                EXPECT_TRUE(midi.sent.isEmpty()) << text.toStdString();
                const qint64 seconds = text.section(QLatin1Char(' '), -1).section(QChar(0xa0), 0, 0).toLongLong();
                // Taken after the text changed: the time left then was no less.
                EXPECT_GE(seconds * 1000, 2500 - clock.elapsed()) << text.toStdString();
                shown << seconds;
            }
            last = text;
            return d->hasClosed();
        },
        5000));
    ASSERT_GE(shown.size(), 2) << "the wait was not counted down";
    EXPECT_EQ(shown.first(), 3);
    for (qsizetype i = 1; i < shown.size(); ++i)
        EXPECT_LT(shown[i], shown[i - 1]);
    EXPECT_EQ(midi.sent.size(), 1);
    EXPECT_EQ(d->MidiSendStatusLabel->text(), QStringLiteral("100% Complete"));
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('|').toStdString();

    midi.setModuleBusyUntil(QStringLiteral("Module A"), 0, QDeadlineTimer(SysexPacer::kFirstTickMs - 10));
    auto brief = open(sysexOfLength(20));
    brief->SendButton->click();
    EXPECT_EQ(brief->MidiSendStatusLabel->text(), QStringLiteral("0% Complete"));
    EXPECT_TRUE(brief->SysexProgress->isVisible());
}

// Each destination waits for the last message sent to it, whatever was sent
// elsewhere since: a short send to a second module in between leaves the
// first one's wait as it was.
TEST_F(SendFixture, EachDestinationWaitsForItsOwnLastMessage)
{
    midi.setModuleBusyUntil(QStringLiteral("Module A"), 0, QDeadlineTimer(60000));
    midi.setModuleBusyUntil(QStringLiteral("Module B"), 0, QDeadlineTimer(1));
    QTest::qWait(5);
    midi.setModuleBusyUntil(QStringLiteral("Module B"), 1, QDeadlineTimer(2000));
    EXPECT_GT(midi.moduleBusyUntil(QStringLiteral("Module A"), 0).remainingTime(), 50000);
    EXPECT_GT(midi.moduleBusyUntil(QStringLiteral("Module B"), 1).remainingTime(), 1000);
    EXPECT_TRUE(midi.moduleBusyUntil(QStringLiteral("Module B"), 0).hasExpired());
    EXPECT_TRUE(midi.moduleBusyUntil(QStringLiteral("Module A"), 1).hasExpired());

    // The dialog aimed at the first module still waits for it.
    host.delay = 0;
    auto d = open(sysexOfLength(20));
    d->SendButton->click();
    EXPECT_TRUE(d->MidiSendStatusLabel->text().startsWith(SendDialog::waitingText(0).chopped(3)))
        << d->MidiSendStatusLabel->text().toStdString();
    EXPECT_TRUE(midi.sent.isEmpty());
    d->CancelButton->click();
}

// A service whose failure is told after the hand-over with a reason of its
// own, as a server that stopped taking data is.
struct StallingLoopback : LoopbackMidi {
    QString stall;
    QString errorText() const override { return stall.isEmpty() ? LoopbackMidi::errorText() : stall; }
    bool handedOverMayLeave() const override { return !stall.isEmpty(); }
    // A server that drops a message under load and tells nobody (PipeWire),
    // the program's own cycles that ran late and the xruns the server
    // reported while the output was open.
    bool untold = false;
    bool lossesUntold() const override { return untold; }
    qint64 late = 0;
    qint64 lateCycles() const override { return late; }
    qint64 xruns = 0;
    qint64 serverXruns() const override { return xruns; }
    // The last departures told before the destination's loss was seen,
    // which may not have reached it (a server that tells that loss late).
    int doubted = 0;
    int leftUnconfirmed() const override { return doubted; }
    void stopTakingData()
    {
        stall = QStringLiteral("The JACK server took no message for 2 s");
        emit outputFailed();
    }
};

// Sends the three kits over `m`, the timer ticked by hand; `afterTick` is
// called after each tick that left the dialog open. The status as it ended.
QString sendThreeKitsByHand(StallingLoopback& m, WatchingPrompts& p,
                            const std::function<void(SendDialog&, int)>& afterTick = nullptr)
{
    FakeHost h;
    SendDialog d(m, p, h);
    StreamKits kits;
    d.setSysexStream(threeKits(&kits), kits);
    d.show();
    d.SendButton->click();
    for (int i = 0; i < 30 && !d.hasClosed(); ++i) {
        d.xmitTimer_Action();
        if (afterTick && !d.hasClosed())
            afterTick(d, i);
    }
    EXPECT_TRUE(d.hasClosed());
    return d.MidiSendStatusLabel->text();
}

// A send that ends early says why (the service's words), how many of the
// messages left, and which kits reached the module whole and which one may
// be half-written there. Messages on their way when a hand-over is refused
// are let leave and counted before the box; those a stalled server still
// holds are counted apart, as ones that may yet reach the module.
TEST_F(SendFixture, AFailedSendSaysWhyAndHowFarItGot)
{
    struct Case {
        const char* what;
        bool pacing;
        std::function<void(StallingLoopback&)> arrange;
        // Called after each departure with the number of messages handed over.
        std::function<void(SendDialog&, StallingLoopback&, int)> during;
        QString box;
    };
    const QString head = SendDialog::errorText() + '\n';
    const QList<Case> cases = {
        {"no destination opens", false, [](StallingLoopback& m) { m.openFails = true; }, nullptr,
         head + "the output port could not be made.\n0 of 6 messages were sent.\nNo kit reached the module."},
        {"a message the output refused", false, [](StallingLoopback& m) { m.failSendAt = 3; }, nullptr,
         head
             + "The MIDI output refused a message.\n3 of 6 messages were sent.\n"
               "Kit 1 reached the module whole; kit 2 \"Jazz\" may be half-written there."},
        {"refused while one is on its way", true, [](StallingLoopback& m) { m.failSendAt = 5; }, nullptr,
         head
             + "The MIDI output refused a message.\n5 of 6 messages were sent.\n"
               "Kits 1 and 2 reached the module whole; kit 3 may be half-written there."},
        {"the destination went away", false, nullptr,
         [](SendDialog&, StallingLoopback& m, int handedOver) {
             if (handedOver == 4)
                 m.removeDestination(QStringLiteral("Module A"));
         },
         head
             + "The destination Module A went away.\n4 of 6 messages were sent.\n"
               "Kits 1 and 2 reached the module whole; no kit is half-written there."},
        // The last messages told as sent left as the destination's loss was
        // on its way to the program: they may have reached it, or not, and
        // the kit they carry may be half-written.
        {"the destination went away as two messages left, told late", false,
         [](StallingLoopback& m) {
             m.untold = true;
             m.doubted = 2;
         },
         [](SendDialog&, StallingLoopback& m, int handedOver) {
             if (handedOver == 4)
                 m.removeDestination(QStringLiteral("Module A"));
         },
         head
             + "The destination Module A went away.\n2 of 6 messages were sent.\n"
               "Kit 1 was sent whole; kit 2 \"Jazz\" may be half-written on the module.\n"
               "2 more had been handed over to the MIDI service and may have reached the module."},
        {"the server stopped taking data", true, nullptr,
         [](SendDialog&, StallingLoopback& m, int handedOver) {
             if (handedOver == 2)
                 m.stopTakingData();
         },
         head
             + "The JACK server took no message for 2 s.\n1 of 6 messages were sent.\n"
               "No kit reached the module whole; kit 1 \"Rock\" may be half-written there.\n"
               "1 more had been handed over to the MIDI service and may have reached the module."},
        // The messages a stalled server holds may leave when it runs again:
        // the kits they carry may be half-written, the next kit's first
        // messages among them.
        {"the server stopped with the next kit on its way", true, nullptr,
         [](SendDialog&, StallingLoopback& m, int handedOver) {
             if (handedOver == 4)
                 m.stopTakingData();
         },
         head
             + "The JACK server took no message for 2 s.\n2 of 6 messages were sent.\n"
               "Kit 1 reached the module whole; kit 2 \"Jazz\" may be half-written there.\n"
               "2 more had been handed over to the MIDI service and may have reached the module."},
        {"the server stopped across two kits, drops untold", true, [](StallingLoopback& m) { m.untold = true; },
         [](SendDialog&, StallingLoopback& m, int handedOver) {
             if (handedOver == 3)
                 m.stopTakingData();
         },
         head
             + "The JACK server took no message for 2 s.\n1 of 6 messages were sent.\n"
               "No kit was sent whole; kit 1 \"Rock\" and kit 2 \"Jazz\" may be half-written on the module.\n"
               "2 more had been handed over to the MIDI service and may have reached the module."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StallingLoopback m;
        m.pacing = c.pacing;
        m.destinationNames = {QStringLiteral("Module A")};
        if (c.arrange)
            c.arrange(m);
        WatchingPrompts p;
        QList<qsizetype> handedOverAtBox;
        p.onMessage = [&] { handedOverAtBox << m.sent.size(); };
        const QString status = sendThreeKitsByHand(m, p, [&](SendDialog& d, int i) {
            if (c.pacing && i % 2 == 1)
                m.depart();
            if (c.during && !d.hasClosed())
                c.during(d, m, int(m.sent.size()));
        });
        EXPECT_EQ(p.shown.join('|').toStdString(), c.box.toStdString());
        EXPECT_EQ(handedOverAtBox.size(), 1);
        EXPECT_NE(status, QStringLiteral("100% Complete"));
    }
}

// Cancel or the close box once messages left: the send stops at once, and
// a box says it was cancelled, how many messages left and which kits
// reached the module whole and which one may be half-written there, its
// name among what left. Where the server may have dropped messages (it
// reported xruns, or it drops untold), the kits are named as sent, and the
// box says why nobody knows more.
TEST_F(SendFixture, ASendEndedByTheUserSaysWhatLeftAndWhichKitMayBeHalfWritten)
{
    struct Case {
        const char* what;
        int requestAt;   // messages handed over
        bool untold;
        qint64 xruns;
        QString box;
    };
    const QString head = SendDialog::errorText() + "\n" + SendDialog::cancelledText() + "\n";
    const QList<Case> cases = {
        {"in kit 2", 3, false, 0,
         head + "3 of 6 messages were sent.\nKit 1 reached the module whole; kit 2 \"Jazz\" may be half-written there."},
        {"between kits 2 and 3", 4, false, 0,
         head + "4 of 6 messages were sent.\nKits 1 and 2 reached the module whole; no kit is half-written there."},
        {"in kit 1, drops untold", 1, true, 0,
         head
             + "1 of 6 messages were sent.\nNo kit was sent whole; kit 1 \"Rock\" was sent in part and may be "
               "half-written on the module."},
        {"in kit 2, xruns", 3, false, 1234,
         head
             + "3 of 6 messages were sent.\nKit 1 was sent whole; kit 2 \"Jazz\" was sent in part and may be "
               "half-written on the module.\n"
             + SendDialog::xrunsText(1234)},
    };
    for (const Case& c : cases) {
        for (const auto& entry : closeRequests()) {
            SCOPED_TRACE(std::string(c.what) + ", " + entry.first);
            const auto& request = entry.second;
            StallingLoopback m;
            m.untold = c.untold;
            m.xruns = c.xruns;
            m.destinationNames = {QStringLiteral("Module A")};
            WatchingPrompts p;
            bool requested = false;
            const QString status = sendThreeKitsByHand(m, p, [&](SendDialog& d, int) {
                if (!requested && m.sent.size() == c.requestAt) {
                    requested = true;
                    request(d);
                }
            });
            EXPECT_EQ(m.sent.size(), c.requestAt) << "the send went on";
            EXPECT_EQ(p.shown.join('|').toStdString(), c.box.toStdString());
            EXPECT_NE(status, QStringLiteral("100% Complete"));
        }
    }
}

// The same with the program's real box, which runs its own event loop, and
// the send on the real timer: Cancel clicked mid-send brings the box up
// over the dialog once the tick comes; nothing more is handed over while it
// is up, and once it is answered the dialog closes, its closing work run
// once. What the box counts is what was handed over.
TEST(SendDialogRealBox, ACancelledSendsBoxStopsTheSendAndThenClosesTheDialog)
{
    LoopbackMidi m;
    m.destinationNames = {QStringLiteral("Module A")};
    WidgetPrompts prompts;
    FakeHost h;
    h.delay = 20;
    SendDialog d(m, prompts, h);
    StreamKits kits;
    const QByteArray data = threeKits(&kits);
    d.setSysexStream(data, kits);
    d.show();
    QList<realBoxes::BoxSeen> seen;
    realBoxes::answerBoxesInTurn(&d, {{realBoxes::Answer::Enter, QString()}}, seen);
    qsizetype atBox = -1;
    QObject::connect(&m, &MidiService::messageLeft, &d, [&] {
        if (m.sent.size() == 3)
            QTimer::singleShot(0, &d, [&] { QTest::mouseClick(d.CancelButton, Qt::LeftButton); });
    });
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (atBox < 0 && QApplication::activeModalWidget() && QApplication::activeModalWidget() != &d)
            atBox = m.sent.size();
    });
    watch.start(1);
    d.SendButton->click();
    ASSERT_TRUE(waitUntil([&] { return d.hasClosed(); }, 5000));
    ASSERT_EQ(seen.size(), 1);
    const int sent = int(m.sent.size());
    EXPECT_EQ(atBox, sent) << "messages were handed over while the box was up";
    EXPECT_LE(sent, 4);
    qint64 bytes = 0;
    for (int i = 0; i < sent; ++i)
        bytes += m.sent[i].second.size();
    EXPECT_EQ(seen[0].text.toStdString(),
              SendDialog::failureText(SendDialog::cancelledText(), sent, 6, kits, bytes).toStdString());
    EXPECT_EQ(seen[0].owner, &d);
    EXPECT_FALSE(seen[0].stayedUp);
    EXPECT_EQ(h.delayStores, 1);
    QTest::qWait(100);
    EXPECT_EQ(m.sent.size(), sent);
}

// Over a server that drops a message under load and tells no program of it
// (PipeWire), the dialog says so from its opening on, before any send and
// during one, and where to send instead; over any other it says nothing of
// it, at the size it always had.
TEST_F(SendFixture, AServerThatDropsUntoldIsToldOfBeforeTheSend)
{
    for (bool untold : {false, true}) {
        SCOPED_TRACE(untold);
        StallingLoopback m;
        m.untold = untold;
        m.destinationNames = {QStringLiteral("Module A")};
        FakeHost h;
        SendDialog d(m, prompts, h);
        d.setSysexStream(sysexOfLength(10) + sysexOfLength(11) + sysexOfLength(12));
        d.show();
        const auto lineShown = [&] {
            return d.untoldLossLine && d.untoldLossLine->isVisible()
                && d.untoldLossLine->text() == SendDialog::untoldLossNote()
                && d.rect().contains(d.untoldLossLine->geometry())
                && d.untoldLossLine->heightForWidth(d.untoldLossLine->width()) <= d.untoldLossLine->height();
        };
        EXPECT_EQ(lineShown(), untold) << "before the send";
        if (!untold) {
            EXPECT_EQ(d.untoldLossLine, nullptr);
            EXPECT_EQ(d.size(), QSize(370, 195));
        }
        d.SendButton->click();
        d.xmitTimer_Action();
        ASSERT_TRUE(d.sending());
        ASSERT_EQ(m.sent.size(), 1);
        EXPECT_EQ(lineShown(), untold) << "during the send";
    }
    EXPECT_TRUE(SendEnding::plain(SendDialog::untoldLossNote()).contains(QStringLiteral("jackd started with --sync")));
}

// How a send's end tells of messages the server may have dropped on the
// way. A server that reports xruns (jackd without --sync) has them counted,
// their digits grouped. Over one that drops untold (PipeWire), told of
// before the send, a send ends with a box only where the program saw its
// own cycles run late: a clean send ends as "100% Complete", with no box.
// A failed send's box says it below its count; a send of which nothing
// left has nothing to doubt.
TEST_F(SendFixture, ASendEndsWithABoxOnlyWhereItSawSomethingGoWrong)
{
    struct Case {
        const char* what;
        bool untold;
        qint64 late, xruns;
        std::function<void(StallingLoopback&)> arrange;
        QString box;
    };
    const QString head = SendDialog::errorText() + '\n';
    const QString refused = head
        + "The MIDI output refused a message.\n3 of 6 messages were sent.\n"
          "Kit 1 reached the module whole; kit 2 \"Jazz\" may be half-written there.";
    // Where the server may have dropped messages, the kits are named as
    // sent: nobody knows which reached the module whole.
    const QString refusedSent = head
        + "The MIDI output refused a message.\n3 of 6 messages were sent.\n"
          "Kit 1 was sent whole; kit 2 \"Jazz\" was sent in part and may be half-written on the module.";
    const auto fails = [](StallingLoopback& m) { m.failSendAt = 3; };
    const QList<Case> cases = {
        {"whole, told of drops", false, 0, 0, nullptr, QString()},
        {"whole, told of drops, late cycles", false, 2, 0, nullptr, QString()},
        {"whole, drops untold", true, 0, 0, nullptr, QString()},
        {"whole, drops untold, late cycles", true, 2, 0, nullptr, SendDialog::lateCyclesText(2)},
        {"whole, xruns", false, 0, 54808, nullptr,
         "The JACK server reported 54,808 xruns during the send: some messages may not have reached the module. "
         "Check the module and send the data again, or start jackd with --sync, which waits for clients that run "
         "late."},
        {"refused, told of drops", false, 0, 0, fails, refused},
        {"refused, drops untold", true, 0, 0, fails, refusedSent},
        {"refused, drops untold, late cycles", true, 1, 0, fails,
         refusedSent + '\n' + SendDialog::lateCyclesText(1)},
        {"refused, xruns", false, 0, 7, fails, refusedSent + '\n' + SendDialog::xrunsText(7)},
        {"nothing left, drops untold, late cycles", true, 3, 0, [](StallingLoopback& m) { m.openFails = true; },
         head + "the output port could not be made.\n0 of 6 messages were sent.\nNo kit was sent."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StallingLoopback m;
        m.untold = c.untold;
        m.late = c.late;
        m.xruns = c.xruns;
        m.destinationNames = {QStringLiteral("Module A")};
        if (c.arrange)
            c.arrange(m);
        WatchingPrompts p;
        const QString status = sendThreeKitsByHand(m, p);
        // The box keeps --sync on one line with joiners; its words are these.
        EXPECT_EQ(SendEnding::plain(p.shown.join('|')).toStdString(), SendEnding::plain(c.box).toStdString());
        EXPECT_FALSE(p.shown.join('|').contains(QStringLiteral("--sync")));
        if (c.box.isEmpty()) {
            EXPECT_EQ(status, QStringLiteral("100% Complete"));
        }
    }
    EXPECT_TRUE(SendDialog::lateCyclesText(12345).startsWith(QStringLiteral("12,345 of the program's JACK cycles ")));
}

// The kits line of the box: the kits in the order sent, runs of three or
// more by their ends; the kit the send broke off in, with its name.
TEST(SendDialogBox, NamesTheKitsThatReachedTheModule)
{
    StreamKits kits;
    const QList<std::pair<qint64, QString>> named = {{1, "A"}, {2, "B"}, {3, "C"}, {4, "D"},
                                                     {7, "E"}, {9, ""},  {10, "F"}};
    for (const auto& k : named)
        kits.append({k.first, k.second, kits.size() * 10, kits.size() * 10 + 10});
    // Where the server may have dropped messages on the way, what reached
    // the module is not known: the kits are named as sent.
    const struct {
        qint64 bytesSent;
        const char* reached;
        const char* sent;
    } cases[] = {
        {0, "No kit reached the module.", "No kit was sent."},
        {5, "No kit reached the module whole; kit 1 \"A\" may be half-written there.",
         "No kit was sent whole; kit 1 \"A\" was sent in part and may be half-written on the module."},
        {10, "Kit 1 reached the module whole; no kit is half-written there.",
         "Kit 1 was sent whole; no kit was sent in part."},
        {25, "Kits 1 and 2 reached the module whole; kit 3 \"C\" may be half-written there.",
         "Kits 1 and 2 were sent whole; kit 3 \"C\" was sent in part and may be half-written on the module."},
        {41, "Kits 1 to 4 reached the module whole; kit 7 \"E\" may be half-written there.",
         "Kits 1 to 4 were sent whole; kit 7 \"E\" was sent in part and may be half-written on the module."},
        {55, "Kits 1 to 4 and 7 reached the module whole; kit 9 may be half-written there.",
         "Kits 1 to 4 and 7 were sent whole; kit 9 was sent in part and may be half-written on the module."},
        {69, "Kits 1 to 4, 7 and 9 reached the module whole; kit 10 \"F\" may be half-written there.",
         "Kits 1 to 4, 7 and 9 were sent whole; kit 10 \"F\" was sent in part and may be half-written on the "
         "module."},
        {70, "Kits 1 to 4, 7, 9 and 10 reached the module whole; no kit is half-written there.",
         "Kits 1 to 4, 7, 9 and 10 were sent whole; no kit was sent in part."},
    };
    for (const auto& c : cases) {
        const QString head = SendDialog::errorText() + "\nWhy.\n1 of 7 messages were sent.\n";
        EXPECT_EQ(SendDialog::failureText(QStringLiteral("Why"), 1, 7, kits, c.bytesSent).toStdString(),
                  (head + c.reached).toStdString());
        EXPECT_EQ(SendDialog::failureText(QStringLiteral("Why"), 1, 7, kits, c.bytesSent, false).toStdString(),
                  (head + c.sent).toStdString());
    }
    // Data that carry no kits say nothing of kits; a reason ending in a
    // stop keeps it. The verb goes with the total, whatever number left.
    const struct {
        int sent, total;
        const char* line;
    } counts[] = {
        {0, 1, "0 of 1 message was sent."},
        {1, 1, "1 of 1 message was sent."},
        {1, 3, "1 of 3 messages were sent."},
        {22, 60, "22 of 60 messages were sent."},
    };
    for (const auto& c : counts)
        EXPECT_EQ(SendDialog::failureText(QStringLiteral("Gone."), c.sent, c.total).toStdString(),
                  (SendDialog::errorText() + "\nGone.\n" + c.line).toStdString());
}

// A destination chosen while messages are on their way to the one before
// is opened once they have left: nothing more is handed over meanwhile, the
// progress moves with their departures, and the rest goes to the new one in
// order.
TEST_F(SendFixture, ANewDestinationIsOpenedOnceWhatIsOnItsWayHasLeft)
{
    midi.pacing = true;
    auto d = open(sysexOfLength(10) + sysexOfLength(10) + sysexOfLength(10) + sysexOfLength(10));
    d->SendButton->click();
    d->xmitTimer_Action();
    d->xmitTimer_Action();
    ASSERT_EQ(midi.sent.size(), 2);
    const int opened = midi.openOutputCalls;
    d->MidiOutSelector->setCurrentIndex(1);
    EXPECT_EQ(midi.openOutputCalls, opened);
    EXPECT_FALSE(d->xmitTimer->isActive());
    d->xmitTimer_Action();
    EXPECT_EQ(midi.sent.size(), 2);
    midi.depart();
    EXPECT_EQ(d->MidiSendStatusLabel->text(), QStringLiteral("25% Complete"));
    EXPECT_EQ(midi.openOutputCalls, opened);
    d->xmitTimer_Action();
    EXPECT_EQ(midi.sent.size(), 2);
    midi.depart();
    EXPECT_EQ(d->MidiSendStatusLabel->text(), QStringLiteral("50% Complete"));
    EXPECT_EQ(midi.openOutputCalls, opened);
    // The departure starts a tick at once: it opens the new destination and
    // hands it the next message.
    d->xmitTimer_Action();
    EXPECT_EQ(midi.openOutputCalls, opened + 1);
    EXPECT_EQ(midi.sent.size(), 3);
    for (int i = 0; i < 10 && !d->hasClosed(); ++i) {
        d->xmitTimer_Action();
        midi.depart();
    }
    EXPECT_TRUE(d->hasClosed());
    ASSERT_EQ(midi.sent.size(), 4);
    EXPECT_EQ(midi.sent[1].first, QStringLiteral("Module A"));
    EXPECT_EQ(midi.sent[2].first, QStringLiteral("Module B"));
    EXPECT_EQ(midi.sent[3].first, QStringLiteral("Module B"));
    EXPECT_TRUE(prompts.shown.isEmpty());
}

} // namespace
