// A careless user of the MIDI dialogs, with real key and mouse events, over
// the real service on the test's own JACK server.
#include "midi/JackModule.h"
#include "midi/JackServer.h"
#include "midi/JackFixtures.h"
#include "midi/MidiFakes.h"
#include "midi/ReceiveDialog.h"
#include "midi/JackMidiService.h"
#include "midi/SendDialog.h"
#include "widgets/AimedInput.h"
#include "widgets/KeyboardFocus.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QThread>
#include <QWheelEvent>

#include <functional>

namespace {

void wheel(QWidget* w, int delta)
{
    const QPoint at(w->width() / 2, w->height() / 2);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

// Keys a careless hand may hit over a control, and the wheel both ways.
void stray(QWidget* w)
{
    w->setFocus();
    for (Qt::Key k : {Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp,
                      Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End, Qt::Key_A, Qt::Key_Return, Qt::Key_Enter})
        QTest::keyClick(w, k);
    wheel(w, 120);
    wheel(w, -360);
}

struct JackCareless : JackFixture {
    WatchingPrompts prompts;
    FakeHost host;

    // The keys act as in the program, whatever ran before in this process:
    // the application's input filters stay once installed, and Return over
    // a focused button presses it.
    void SetUp() override
    {
        JackFixture::SetUp();
        KeyboardFocus::showMarksOnEveryWindow();
        AimedInput::installOnApplication();
    }
};

TEST_F(JackCareless, StrayKeysAndWheelMidReceptionLoseNothing)
{
    ReceiveDialog d(*midi, prompts, host);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    ASSERT_TRUE(startFromModule(d, *module));
    const int row = d.MidiInputSelector->currentIndex();
    module->send(sysexOfLength(100));
    module->send(sysexOfLength(50));
    ASSERT_TRUE(waitUntil([&] { return d.sysexStream.size() == 150; }, 5000));
    for (QWidget* w : QList<QWidget*>{&d, d.MidiInputSelector, d.StartButton, d.SaveButton, d.CancelButton,
                                      d.MidiReceiveLogLabel}) {
        stray(w);
        EXPECT_FALSE(d.hasClosed()) << w->objectName().toStdString();
        EXPECT_TRUE(d.StopButton->isEnabled()) << w->objectName().toStdString();
        EXPECT_EQ(d.MidiInputSelector->currentIndex(), row) << w->objectName().toStdString();
    }
    // Return and Enter over the focused Cancel press it: each asks before
    // the data go, and the box closed unanswered keeps them and the
    // reception.
    EXPECT_EQ(prompts.shown, QStringList(2, ReceiveDialog::discardText(150, true)));
    module->send(sysexOfLength(30));
    EXPECT_TRUE(waitUntil([&] { return d.sysexStream.size() == 180; }, 5000));
    // Stop twice, Start twice, then the close box with unsaved data.
    QTest::mouseClick(d.StopButton, Qt::LeftButton);
    QTest::mouseClick(d.StopButton, Qt::LeftButton);
    EXPECT_TRUE(d.SaveButton->isEnabled());
    stray(&d);   // Return: Start is the default
    EXPECT_TRUE(d.StopButton->isEnabled());
    QTest::mouseClick(d.StartButton, Qt::LeftButton);
    EXPECT_TRUE(d.StopButton->isEnabled());
    module->send(sysexOfLength(20));
    EXPECT_TRUE(waitUntil([&] { return d.sysexStream.size() == 200; }, 5000));
    prompts.answers.enqueue(0);
    prompts.answers.enqueue(-1);
    d.close();
    EXPECT_FALSE(d.hasClosed());
    d.close();
    EXPECT_FALSE(d.hasClosed());
    EXPECT_TRUE(d.StopButton->isEnabled());
    module->send(sysexOfLength(10));
    EXPECT_TRUE(waitUntil([&] { return d.sysexStream.size() == 210; }, 5000));
    EXPECT_EQ(prompts.askedButtons.size(), 4);
}

TEST_F(JackCareless, StrayKeysAndWheelMidSendLoseNothing)
{
    QByteArray data;
    for (int i = 0; i < 30; ++i)
        data += sysexOfLength(200, i);
    host.delay = 20;
    SendDialog d(*midi, prompts, host);
    d.setSysexStream(data);
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const int row = rowEndingWith(d.MidiOutSelector, QString::fromLatin1(JackModule::kIn));
    ASSERT_GE(row, 0);
    d.MidiOutSelector->setCurrentIndex(row);
    QTest::mouseClick(d.SendButton, Qt::LeftButton);
    QTest::mouseClick(d.SendButton, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return d.pacer().messageCount() >= 2; }, 5000));
    for (QWidget* w : QList<QWidget*>{&d, d.MidiOutSelector, d.SendButton, d.interMessageDelay, d.delayEditField,
                                      d.SysexProgress}) {
        stray(w);
        EXPECT_FALSE(d.hasClosed()) << w->objectName().toStdString();
        EXPECT_EQ(d.MidiOutSelector->currentIndex(), row) << w->objectName().toStdString();
        EXPECT_EQ(d.interMessageDelay->value(), 20) << w->objectName().toStdString();
    }
    ASSERT_TRUE(waitUntil([&] { return d.hasClosed(); }, 20000));
    EXPECT_EQ(sendBoxes(prompts.shown), QStringList());
    EXPECT_TRUE(waitUntil([&] { return module->received().size() == data.size(); }, 3000));
    EXPECT_EQ(module->received(), data);
}

} // namespace


namespace {

// A source that goes away mid-reception (gone, gone and back under its name,
// its connection removed) stops the reception with a box that says so; what
// came before stays for Save, and Start connects again.
TEST_F(JackCareless, ASourceThatGoesAwayStopsTheReceptionAndSaysSo)
{
    const QList<std::pair<const char*, std::function<void(JackModule&)>>> cases = {
        {"port gone", [](JackModule& m) { m.closeOutput(); }},
        {"port back under its name", [](JackModule& m) { m.bounceOutput(); }},
        {"connection removed", [](JackModule& m) { m.disconnectOutput(); }},
    };
    for (const auto& [what, goAway] : cases) {
        SCOPED_TRACE(what);
        freshModule();
        WatchingPrompts p;
        ReceiveDialog d(*midi, p, host);
        d.show();
        ASSERT_TRUE(startFromModule(d, *module));
        module->send(sysexOfLength(40));
        ASSERT_TRUE(waitUntil([&] { return d.sysexStream.size() == 40; }, 5000));
        goAway(*module);
        EXPECT_TRUE(waitUntil([&] { return !p.shown.isEmpty(); }, 3000));
        EXPECT_EQ(p.shown, QStringList{ReceiveDialog::sourceLostText()});
        EXPECT_FALSE(d.StopButton->isEnabled());
        EXPECT_TRUE(d.StartButton->isEnabled());
        EXPECT_TRUE(d.SaveButton->isEnabled());
        EXPECT_EQ(d.sysexStream, sysexOfLength(40));
        EXPECT_FALSE(d.hasClosed());
        if (std::string(what) != "port gone") {
            // Start again on the port as it is now.
            p.shown.clear();
            d.MidiInputSelector->clear();
            d.MidiInputSelector->addItems(midi->sources());
            d.MidiInputSelector->setCurrentIndex(rowEndingWith(d.MidiInputSelector, QString::fromLatin1(JackModule::kOut)));
            QTest::mouseClick(d.StartButton, Qt::LeftButton);
            ASSERT_TRUE(d.StopButton->isEnabled());
            waitUntil([] { return false; }, 300);
            // PipeWire drops a message now and then under load and tells no
            // program: there the status line says so all along, and the
            // module sends again.
            bool arrived = false;
            for (int sends = 0; sends < (JackMidiService::onPipeWire() ? 3 : 1) && !arrived; ++sends) {
                module->send(sysexOfLength(20));
                arrived = waitUntil([&] { return d.sysexStream.size() >= 60; }, 5000);
                if (!arrived && JackMidiService::onPipeWire()) {
                    EXPECT_TRUE(d.MidiReceiveLogLabel->text().endsWith(ReceiveDialog::untoldLossNote()))
                        << d.MidiReceiveLogLabel->text().toStdString();
                }
            }
            EXPECT_TRUE(arrived);
            EXPECT_EQ(d.sysexStream.mid(40, 20), sysexOfLength(20));
            EXPECT_TRUE(sendBoxes(p.shown).isEmpty());
        }
        p.answers << 1;
        d.close();
    }
}

// A source that goes away and comes back under its own name is reported
// every time: the loss is decided by JACK's notices about the very port, not
// by its name looked up afterwards.
TEST_F(JackCareless, ASourceBouncedUnderItsNameIsReportedEveryTime)
{
    int reported = 0;
    for (int run = 0; run < 50; ++run) {
        // The dialog lists the sources once, as it opens: the port the last
        // run bounced must have reached the service first.
        ASSERT_TRUE(listed(*midi, *module)) << "run " << run << ": the service never listed the module";
        WatchingPrompts p;
        ReceiveDialog d(*midi, p, host);
        d.show();
        ASSERT_TRUE(startFromModule(d, *module)) << "run " << run;
        // PipeWire drops a message now and then under load and tells no
        // program: there the status line says so all along, and the module
        // sends again.
        bool arrived = false;
        for (int sends = 0; sends < (JackMidiService::onPipeWire() ? 3 : 1) && !arrived; ++sends) {
            module->send(sysexOfLength(40));
            arrived = waitUntil([&] { return d.sysexStream.size() >= 40; }, 5000);
            if (!arrived && JackMidiService::onPipeWire()) {
                EXPECT_TRUE(d.MidiReceiveLogLabel->text().endsWith(ReceiveDialog::untoldLossNote()))
                    << "run " << run << ": a message lost untold, and the status line says nothing of it: "
                    << d.MidiReceiveLogLabel->text().toStdString();
            }
        }
        ASSERT_TRUE(arrived) << "run " << run;
        module->bounceOutput();
        if (waitUntil([&] { return !p.shown.isEmpty(); }, 3000) && p.shown == QStringList{ReceiveDialog::sourceLostText()})
            ++reported;
        else
            ADD_FAILURE() << "run " << run << ": " << p.shown.join('|').toStdString();
        p.answers << 1;
        d.close();
    }
    EXPECT_EQ(reported, 50);
}

// Stop pressed while a message the module sent waits for the program's
// event loop: the close hands it over, whole, instead of dropping it.
TEST_F(JackCareless, StopKeepsWhatArrivedBeforeIt)
{
    ReceiveDialog d(*midi, prompts, host);
    d.show();
    ASSERT_TRUE(startFromModule(d, *module));
    module->send(sysexOfLength(40));
    // The bytes reach the program's input in JACK's thread; its event loop
    // does not run before Stop.
    QThread::msleep(300);
    QTest::mouseClick(d.StopButton, Qt::LeftButton);
    EXPECT_EQ(d.sysexStream, sysexOfLength(40));
    EXPECT_EQ(d.brokenMessages, 0);
    EXPECT_EQ(sendBoxes(prompts.shown), QStringList());
}

// Stop and Start on the same source raise no false alarm.
TEST_F(JackCareless, StopAndStartAgainIsNoLoss)
{
    ReceiveDialog d(*midi, prompts, host);
    d.show();
    d.MidiInputSelector->setCurrentIndex(rowEndingWith(d.MidiInputSelector, QString::fromLatin1(JackModule::kOut)));
    for (int i = 0; i < 10; ++i) {
        QTest::mouseClick(d.StartButton, Qt::LeftButton);
        QTest::mouseClick(d.StopButton, Qt::LeftButton);
    }
    QTest::mouseClick(d.StartButton, Qt::LeftButton);
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(sendBoxes(prompts.shown), QStringList());
    EXPECT_TRUE(d.StopButton->isEnabled());
}

} // namespace
