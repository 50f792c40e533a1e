// What a SIGTERM, SIGINT or SIGHUP leaves, in the program's own process:
// nothing is asked or saved; a send in progress ends without its box, with
// the count of what left and of what was still on its way; a reception in
// progress stops with its byte count; changes Quit would ask about are
// named; the preferences are written and the MIDI service closed; an open
// editor's changes not applied are named, kit by kit.
#include "app/SignalEnd.h"
#include "editors/EditorWindow.h"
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
    const std::pair<QStringList, const char*> cases[] = {
        {{QStringLiteral("Rock"), QStringLiteral("Jazz")}, "The New Library's changes (2 kits) were not saved."},
        {{QStringLiteral("Rock")}, "The New Library's changes (1 kit) were not saved."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        Shell s;
        s.select(QStringLiteral("TD-12"));
        for (const QString& name : c.first)
            TestWindow::addKitRow(s.w.NewKitList, name);
        ASSERT_TRUE(s.w.newLibraryChanged());
        s.prompts.shown.clear();
        int closes = 0;
        const QString said = SignalEnd::endWork(SIGINT, &s.w, [&closes] { ++closes; });
        EXPECT_EQ(said, QStringLiteral("Pelorian: ended by SIGINT.\n") + QLatin1String(c.second));
        EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
        EXPECT_EQ(s.w.saveCalls, 0);
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(s.readPrefs().startsWith("ModuleName,TD-12")) << s.readPrefs().toStdString();
    }
}

// An open kit editor's changes are in no list until its OK: the signal
// names the editor, the list it works on and each kit it changed, and asks
// nothing (no "Discard?" either).
TEST(SignalEnd, AnOpenEditorsUnappliedChangesAreNamed)
{
    struct Case {
        const char* what;
        bool onLibrary;     // the editor works on the New Library, else on the source list
        int kits;           // kit rows of that list, "K1", "K2", ...
        QVector<int> renamed;  // the kits renamed in the editor, "R" + their number
        QString said;       // what is said of the editor; empty: nothing
    };
    const QString cosm = QStringLiteral("In the kit editor \"Edit COSM Parameters\"");
    const Case cases[] = {
        {"nothing changed", true, 2, {}, {}},
        {"one kit of the New Library", true, 3, {1},
         cosm + QStringLiteral(" on the New Library, kit# 2 \"R2\" was changed; the change was not applied.")},
        {"two kits of the source list", false, 3, {0, 2},
         cosm + QStringLiteral(" on the source list, kit# 1 \"R1\" and kit# 3 \"R3\" were changed; the changes "
                               "were not applied.")},
        {"more kits than are named", false, 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11},
         cosm + QStringLiteral(" on the source list, kit# 1 \"R1\", kit# 2 \"R2\", kit# 3 \"R3\", kit# 4 \"R4\", "
                               "kit# 5 \"R5\", kit# 6 \"R6\", kit# 7 \"R7\", kit# 8 \"R8\", kit# 9 \"R9\", "
                               "kit# 10 \"R10\" and 2 more were changed; the changes were not applied.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shell s;
        s.select(QStringLiteral("TD-12"));
        KitListView* list = c.onLibrary ? s.w.NewKitList : s.w.OldKitList;
        for (int k = 1; k <= c.kits; ++k)
            TestWindow::addKitRow(list, QStringLiteral("K%1").arg(k));
        s.w.newLibrarySaved(QString());
        ASSERT_TRUE(s.w.openEditor(QStringLiteral("TD-12"), list->rows(), 0));
        auto* editor = s.w.findChild<EditorWindow*>();
        ASSERT_NE(editor, nullptr);
        for (const int k : c.renamed) {
            ASSERT_TRUE(editor->cycle().select(k));
            editor->cycle().rename(QStringLiteral("R%1").arg(k + 1));
        }
        s.prompts.shown.clear();
        const QString said = SignalEnd::endWork(SIGTERM, &s.w, {});
        const QString expected = QStringLiteral("Pelorian: ended by SIGTERM.") + (c.said.isEmpty() ? QString() : "\n" + c.said);
        EXPECT_EQ(said.toStdString(), expected.toStdString());
        EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
        // The list is as it was: nothing was applied on the way out.
        EXPECT_EQ(list->rows().cell(0, 0), QStringLiteral("K1"));
    }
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

// A send of kits over a server that drops messages and tells no program
// (PipeWire), ended mid-send: what left is named as sent, never as having
// reached the module whole, and the caveat the dialog shows below its
// buttons is written too; over any other server the kits that left whole
// reached the module.
TEST(SignalEnd, ASendOverAServerThatDropsUntoldNamesTheKitsAsSent)
{
    const QString head = QStringLiteral("Pelorian: ended by SIGTERM.\nSending ended:\n"
                                        "The program was ended by SIGTERM.\n3 of 4 messages were sent.\n");
    const struct {
        bool untold;
        QString said;
    } cases[] = {
        {false, head + "Kit 1 reached the module whole; kit 2 \"Jazz\" may be half-written there."},
        {true, head + "Kit 1 was sent whole; kit 2 \"Jazz\" was sent in part and may be half-written on the "
                      "module.\n"
             + SendEnding::plain(SendDialog::untoldLossNote())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.untold);
        Shell s;
        LoopbackMidi m;
        m.untold = c.untold;
        m.destinationNames = {QStringLiteral("Module A")};
        FakeHost h;
        SendDialog d(m, s.prompts, h);
        StreamKits kits;
        kits.append({1, QStringLiteral("Rock"), 0, 30});
        kits.append({2, QStringLiteral("Jazz"), 30, 60});
        d.setSysexStream(sysexOfLength(10) + sysexOfLength(20) + sysexOfLength(10) + sysexOfLength(20), kits);
        d.show();
        d.SendButton->click();
        for (int i = 0; i < 3; ++i)
            d.xmitTimer_Action();
        ASSERT_EQ(m.sent.size(), 3);
        EXPECT_EQ(SignalEnd::endWork(SIGTERM, nullptr, {}).toStdString(), c.said.toStdString());
    }
}

// A reception in progress stops; what came before is counted, not saved,
// and what it may have missed is told as its end in the window tells it.
TEST(SignalEnd, AReceptionStopsWithItsCount)
{
    const struct {
        const char* what;
        MidiService::InputGaps gaps;
        QString after;   // after "they were not saved."
    } cases[] = {
        {"nothing missed", {0, 0}, QString()},
        {"cycles and xruns", {3, 1234},
         QStringLiteral(" The program fell behind in 3 of the JACK server's cycles, and the server reported 1,234 "
                        "xruns, during the reception: some messages may be missing. Receive the data again, or "
                        "start jackd with --sync, which waits for clients that run late.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Shell s;
        LoopbackMidi m;
        m.sourceNames = {QStringLiteral("Module A")};
        FakeHost h;
        ReceiveDialog d(m, s.prompts, h);
        d.show();
        d.StartButton->click();
        ASSERT_TRUE(m.inputOpen());
        m.inject(sysexOfLength(20) + sysexOfLength(30));
        m.gaps = c.gaps;
        const QString said = SignalEnd::endWork(SIGTERM, nullptr, {});
        EXPECT_EQ(said, QStringLiteral("Pelorian: ended by SIGTERM.\n"
                                       "Receiving ended: 50 bytes of Sysex data were received; they were not saved.")
                            + c.after);
        EXPECT_FALSE(m.inputOpen());
        EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
    }
}

// A service whose server may stall: what it took but never told of
// leaving may still leave, and a stall is told after the hand-over.
struct StallingMidi : LoopbackMidi {
    StallingMidi()
    {
        pacing = true;
        destinationNames = {QStringLiteral("Module A")};
    }
    QString stall;
    QString errorText() const override { return stall.isEmpty() ? LoopbackMidi::errorText() : stall; }
    bool handedOverMayLeave() const override { return true; }
    void stopTakingData()
    {
        stall = QStringLiteral("The JACK server took no message for 2 s");
        emit outputFailed();
    }
};

// Sends the three kits over `m`, which keeps its own pauses, the timer
// ticked by hand, until `handedOver` messages were handed over and the
// first `left` of them left.
void sendThreeKits(SendDialog& d, StallingMidi& m, int handedOver, int left)
{
    StreamKits kits;
    d.setSysexStream(threeKits(&kits), kits);
    d.show();
    d.SendButton->click();
    int departed = 0;
    for (int i = 0; i < 40 && m.sent.size() < handedOver; ++i) {
        d.xmitTimer_Action();
        if (m.sent.size() - departed >= 2 && departed < left) {
            m.depart();
            ++departed;
        }
    }
    for (; departed < left; ++departed)
        m.depart();
    ASSERT_EQ(m.sent.size(), handedOver);
}

// A signal mid-send with messages on their way that never leave: a kit
// any of them carries may be half-written, the next kit's first messages
// as much as the rest of the kit in part, and the kits line says so above
// the count of those messages. Over a server that drops untold, the kits
// are named as sent. SIGHUP tells what SIGTERM tells.
TEST(SignalEnd, AKitOfTheMessagesOnTheirWayIsNamedAsMaybeHalfWritten)
{
    struct Case {
        const char* what;
        int signal;
        int handedOver, left;
        bool untold;
        QString said;   // after the count line
    };
    const QString more = QStringLiteral("\n2 more had been handed over to the MIDI service and may have left as the "
                                        "program ended.");
    const Case cases[] = {
        {"kit 1 whole, kit 2 on its way", SIGTERM, 4, 2, false,
         "Kit 1 reached the module whole; kit 2 \"Jazz\" may be half-written there." + more},
        {"the same by SIGHUP", SIGHUP, 4, 2, false,
         "Kit 1 reached the module whole; kit 2 \"Jazz\" may be half-written there." + more},
        {"kit 1 whole, kit 2 on its way, drops untold", SIGINT, 4, 2, true,
         "Kit 1 was sent whole; kit 2 \"Jazz\" may be half-written on the module." + more + "\n"
             + SendEnding::plain(SendDialog::untoldLossNote())},
        {"the end of kit 1 and the start of kit 2 on their way", SIGTERM, 3, 1, false,
         "No kit reached the module whole; kit 1 \"Rock\" and kit 2 \"Jazz\" may be half-written there." + more},
        {"kit 2 begun, its end and kit 3's start on their way", SIGTERM, 5, 3, false,
         "Kit 1 reached the module whole; kit 2 \"Jazz\" and kit 3 may be half-written there." + more},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WatchingPrompts p;
        StallingMidi m;
        m.untold = c.untold;
        FakeHost h;
        SendDialog d(m, p, h);
        sendThreeKits(d, m, c.handedOver, c.left);
        const QString name = SignalEnd::signalName(c.signal);
        const QString said = SignalEnd::endWork(c.signal, nullptr, {});
        EXPECT_EQ(said.toStdString(), QStringLiteral("Pelorian: ended by %1.\nSending ended:\nThe program was ended "
                                                     "by %1.\n%2 of 6 messages were sent.\n")
                                              .arg(name)
                                              .arg(c.left)
                                          .toStdString()
                                          + c.said.toStdString());
        EXPECT_TRUE(p.shown.isEmpty()) << p.shown.join('|').toStdString();
    }
}

// A signal while the box of a send that ended early is open says what the
// box says, and in what order things happened: the user's cancel, then
// the signal; a stall, with the kit of the messages it may still deliver
// named as maybe half-written.
TEST(SignalEnd, ASignalOverTheBoxOfAnEndedSendNamesThatEnd)
{
    struct Case {
        const char* what;
        int signal;
        int handedOver, left;
        std::function<void(SendDialog&, StallingMidi&)> end;
        QString box, said;
    };
    const QString kitLine = QStringLiteral("Kit 1 reached the module whole; kit 2 \"Jazz\" may be half-written there.");
    const QString stallLines = QStringLiteral("The JACK server took no message for 2 s.\n2 of 6 messages were sent.\n")
        + kitLine + "\n2 more had been handed over to the MIDI service and may have reached the module.";
    const Case cases[] = {
        {"cancelled", SIGTERM, 3, 3,
         [](SendDialog& d, StallingMidi&) {
             d.CancelButton->click();
             d.xmitTimer_Action();
         },
         SendDialog::errorText() + "\n" + SendDialog::cancelledText() + "\n3 of 6 messages were sent.\n" + kitLine,
         "The send was cancelled; then the program was ended by SIGTERM.\n3 of 6 messages were sent.\n" + kitLine},
        {"closed by the user", SIGHUP, 3, 3, [](SendDialog& d, StallingMidi&) { d.close(); d.xmitTimer_Action(); },
         SendDialog::errorText() + "\n" + SendDialog::cancelledText() + "\n3 of 6 messages were sent.\n" + kitLine,
         "The send was cancelled; then the program was ended by SIGHUP.\n3 of 6 messages were sent.\n" + kitLine},
        {"stalled at a kit's end", SIGTERM, 4, 2, [](SendDialog&, StallingMidi& m) { m.stopTakingData(); },
         SendDialog::errorText() + "\n" + stallLines, stallLines},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WatchingPrompts p;
        StallingMidi m;
        FakeHost h;
        SendDialog d(m, p, h);
        sendThreeKits(d, m, c.handedOver, c.left);
        QString said;
        p.onMessage = [&] { said = SignalEnd::endWork(c.signal, nullptr, {}); };
        c.end(d, m);
        EXPECT_EQ(p.shown.join('|').toStdString(), c.box.toStdString());
        EXPECT_EQ(said.toStdString(),
                  (QStringLiteral("Pelorian: ended by %1.\nSending ended:\n").arg(SignalEnd::signalName(c.signal))
                   + c.said)
                      .toStdString());
    }
}

} // namespace
