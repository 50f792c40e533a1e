// What a SIGTERM or SIGINT leaves, in the program's own process: nothing is
// asked or saved; a send in progress ends without its box, with the count
// of what left and of what was still on its way; a reception in progress
// stops with its byte count; changes Quit would ask about are named; the
// preferences are written and the MIDI service closed.
#include "app/SignalEnd.h"
#include "mainwindow/ShellFixture.h"
#include "midi/LoopbackMidi.h"
#include "midi/MidiFakes.h"
#include "midi/ReceiveDialog.h"
#include "midi/SendDialog.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <gtest/gtest.h>

#include <csignal>

namespace {

TEST(SignalEnd, NothingIsAskedOrSavedAndTheUnsavedIsNamed)
{
    Shell s;
    s.select(QStringLiteral("TD-12"));
    TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("Rock"));
    TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("Jazz"));
    ASSERT_TRUE(s.w.newLibraryChanged());
    s.prompts.shown.clear();
    int closes = 0;
    const QString said = SignalEnd::endWork(SIGINT, &s.w, [&closes] { ++closes; });
    EXPECT_EQ(said, QStringLiteral("Pelorian: ended by SIGINT.\n"
                                   "The New Library's changes (2 kits) were not saved."));
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
    EXPECT_EQ(s.w.saveCalls, 0);
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(s.readPrefs().startsWith("ModuleName,TD-12")) << s.readPrefs().toStdString();
}

// A send with one message left and one on its way that never leaves (a
// server that stopped): no box, nothing more handed over, and the count
// says both, within the wait for departures.
TEST(SignalEnd, ASendEndsWithItsCountAndNoBox)
{
    Shell s;
    LoopbackMidi m;
    m.pacing = true;
    m.destinationNames = {QStringLiteral("Module A")};
    FakeHost h;
    SendDialog d(m, s.prompts, h);
    d.setSysexStream(sysexOfLength(10) + sysexOfLength(11) + sysexOfLength(12));
    d.show();
    d.SendButton->click();
    for (int i = 0; i < 3; ++i)
        d.xmitTimer_Action();
    ASSERT_EQ(m.sent.size(), 2);
    m.depart();
    s.prompts.shown.clear();
    QElapsedTimer clock;
    clock.start();
    const QString said = SignalEnd::endWork(SIGTERM, nullptr, {});
    EXPECT_LT(clock.elapsed(), SignalEnd::kDepartureWaitMs + 500);
    EXPECT_EQ(said, QStringLiteral("Pelorian: ended by SIGTERM.\nSending ended:\n"
                                   "The program was ended by SIGTERM.\n1 of 3 messages were sent.\n"
                                   "1 more had been handed over to the MIDI service and may have left as "
                                   "the program ended."));
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
    EXPECT_FALSE(d.sending());
    // Nothing more goes, whatever the event loop runs after.
    QTest::qWait(100);
    EXPECT_EQ(m.sent.size(), 2);
}

// A reception in progress stops; what came before is counted, not saved.
TEST(SignalEnd, AReceptionStopsWithItsCount)
{
    Shell s;
    LoopbackMidi m;
    m.sourceNames = {QStringLiteral("Module A")};
    FakeHost h;
    ReceiveDialog d(m, s.prompts, h);
    d.show();
    d.StartButton->click();
    ASSERT_TRUE(m.inputOpen());
    m.inject(sysexOfLength(20) + sysexOfLength(30));
    const QString said = SignalEnd::endWork(SIGTERM, nullptr, {});
    EXPECT_EQ(said, QStringLiteral("Pelorian: ended by SIGTERM.\n"
                                   "Receiving ended: 50 bytes of Sysex data were received; they were not saved."));
    EXPECT_FALSE(m.inputOpen());
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
}

} // namespace
