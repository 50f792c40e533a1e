// Kits of the source list changed in an editor are in no file. Every road
// that empties or replaces the source list asks first, naming them; Cancel
// leaves the window as it was (the kits byte for byte, the caption, the
// module's choice, a reception's data), the other answer goes on as before,
// and with no edited kit nothing is asked.

#include "SourceListRoads.h"

#include <gtest/gtest.h>

namespace {

using Picture = SourcePicture;
using Road = SourceRoad;

QList<Road> roads() { return sourceRoads(); }

// A source list of three TD-20 kits or more, "Studio", "Arena", "Brushes",
// "Kit4"...
struct Shell : SourceListShell {
    explicit Shell(int kits = 3)
        : SourceListShell(QStringLiteral("TD-20"), QStringLiteral("kits.syx"), dump(kits), td20Dump({"Other"}))
    {
    }

    static QByteArray dump(int kits)
    {
        QList<QByteArray> names{"Studio", "Arena", "Brushes"};
        for (int k = 3; k < kits; ++k)
            names << "Kit" + QByteArray::number(k + 1);
        return td20Dump(names);
    }

    // Renames the kits of these rows in the kit editor, OK pressed.
    void edit(const QList<int>& rows)
    {
        EditingCycleOptions options;
        options.nameWidth = static_cast<int>(w.kitNameLen);
        EditingCycle cycle(options);
        ASSERT_TRUE(cycle.open(source(), rows.value(0)));
        for (int r : rows) {
            ASSERT_TRUE(cycle.select(r));
            cycle.rename(QStringLiteral("Edited") + QString::number(r + 1));
        }
        cycle.commit(source().cell(0, 2));
        ASSERT_EQ(source().editedKitCount(), rows.size());
    }
};

} // namespace

// With a kit renamed in the editor, each road asks first, naming the kit;
// Cancel, and a box dismissed without an answer, leave the source list (the
// edited kit byte for byte), its caption and the module's choice, and the
// reception's data stay in its dialog for another Save.
TEST(EditedKitsAsked, CancelOnEveryRoadKeepsTheWindowAsItWas)
{
    for (const Road& road : roads()) {
        for (const int answer : {0, -1}) {
            SCOPED_TRACE(std::string(road.name) + (answer == 0 ? ", Cancel" : ", dismissed"));
            Shell s;
            s.edit({1});
            ASSERT_EQ(s.source().cell(1, 0).trimmed(), QStringLiteral("Edited2"));
            expectRoadCancelled(s, road, answer, QStringLiteral("kit# 2 \"Edited2\""));
        }
    }
}

// The confirming answer goes on as the road did before; with no kit edited
// (none, or an editor closed by OK without a change) nothing is asked.
TEST(EditedKitsAsked, ConfirmedOrNothingEditedTheRoadGoesOn)
{
    for (const Road& road : roads()) {
        for (const bool edited : {true, false}) {
            SCOPED_TRACE(std::string(road.name) + (edited ? ", confirmed" : ", nothing edited"));
            Shell s;
            if (edited) {
                s.edit({1});
                s.prompts.answers.enqueue(1);
            } else {
                EditingCycle cycle;
                ASSERT_TRUE(cycle.open(s.source(), 0));
                cycle.commit(s.source().cell(0, 2));
            }
            s.prompts.shown.clear();
            road.take(s);
            EXPECT_TRUE(road.wentOn(s));
            if (edited) {
                EXPECT_TRUE(s.prompts.shown.value(0).startsWith(QLatin1String("In the source list, kit# 2 \"Edited2\"")));
                EXPECT_EQ(s.prompts.askedButtons.value(0).value(1), road.confirm);
            }
            for (const QString& text : s.prompts.shown.mid(edited ? 1 : 0))
                EXPECT_FALSE(text.contains(QLatin1String("not in any file"))) << qPrintable(text);
        }
    }
}

// Choosing the module already in effect empties nothing and asks nothing.
TEST(EditedKitsAsked, TheSameModuleChosenAgainAsksNothing)
{
    Shell s;
    s.edit({1});
    const Picture before = s.picture();
    s.prompts.shown.clear();
    emit s.w.ModuleSelection->activated(s.w.ModuleSelection->currentIndex());
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << qPrintable(s.prompts.shown.join(QLatin1Char('|')));
    EXPECT_EQ(s.picture(), before);
}

// The question names each kit by number and name, in the list's order; past
// ten, the rest are counted.
TEST(EditedKitsAsked, TheQuestionNamesTheKits)
{
    struct Case {
        const char* what;
        int kits;
        QList<int> editedRows;
        QString named;
    };
    const Case cases[] = {
        {"two", 3, {0, 2},
         QStringLiteral("kit# 1 \"Edited1\" and kit# 3 \"Edited3\" were changed and are not")},
        {"ten", 12, {0, 1, 2, 3, 4, 5, 6, 7, 8, 11},
         QStringLiteral("kit# 1 \"Edited1\", kit# 2 \"Edited2\", kit# 3 \"Edited3\", kit# 4 \"Edited4\", kit# 5 "
                        "\"Edited5\", kit# 6 \"Edited6\", kit# 7 \"Edited7\", kit# 8 \"Edited8\", kit# 9 "
                        "\"Edited9\" and kit# 12 \"Edited12\" were changed and are not")},
        {"twelve", 13, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12},
         QStringLiteral("kit# 1 \"Edited1\", kit# 2 \"Edited2\", kit# 3 \"Edited3\", kit# 4 \"Edited4\", kit# 5 "
                        "\"Edited5\", kit# 6 \"Edited6\", kit# 7 \"Edited7\", kit# 8 \"Edited8\", kit# 9 "
                        "\"Edited9\", kit# 10 \"Edited10\" and 2 more were changed and are not")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shell s(c.kits);
        s.edit(c.editedRows);
        s.prompts.shown.clear();
        s.prompts.answers.enqueue(0);
        EXPECT_FALSE(s.w.Event_Close());
        ASSERT_EQ(s.prompts.shown.size(), 1);
        EXPECT_EQ(s.prompts.shown[0], QStringLiteral("In the source list, ") + c.named
                                          + QStringLiteral(" in any file.  Do you want to close anyway?")
                                          + kKeepAdvice);
        EXPECT_EQ(s.source().editedKitCount(), c.editedRows.size());
    }
}

// The reception's data wait in its dialog after Cancel: Save asks again,
// and agreed to, loads them.
TEST(EditedKitsAsked, AReceptionKeptByCancelLoadsAtTheNextSave)
{
    Shell s;
    s.edit({1});
    s.prompts.shown.clear();
    s.prompts.answers.enqueue(0);
    s.prompts.answers.enqueue(1);
    bool closedAfterCancel = true;
    s.dialogs.runModal = [&](QDialog& dlg) {
        auto& r = static_cast<ReceiveDialog&>(dlg);
        r.StartButton->click();
        s.midi.inject(td20Dump({"Other"}));
        r.StopButton->click();
        r.SaveButton->click();
        closedAfterCancel = r.hasClosed();
        r.SaveButton->click();
        s.receiveClosed = r.hasClosed();
    };
    s.w.bvlOpenFile_Action(1);
    EXPECT_FALSE(closedAfterCancel);
    EXPECT_TRUE(s.receiveClosed);
    ASSERT_EQ(s.prompts.shown.size(), 2) << qPrintable(s.prompts.shown.join(QLatin1Char('|')));
    EXPECT_EQ(s.prompts.shown[1], s.prompts.shown[0]);
    EXPECT_EQ(s.source().rowCount(), 1);
    EXPECT_EQ(s.source().cell(0, 0).trimmed(), QStringLiteral("Other"));
    EXPECT_EQ(s.source().editedKitCount(), 0);
}

// The question's own advice followed: an edited kit copied into the New
// Library and saved there is in a file, and no road asks about it. Changed
// again, or the library changed since its save, it is at stake once more.
TEST(EditedKitsAsked, AKitSavedInTheNewLibraryIsNoLongerAskedAbout)
{
    struct Case {
        const char* what;
        std::function<void(Shell&)> after;   // what follows the save
        bool asked;
    };
    const Case cases[] = {
        {"saved as it is", [](Shell&) {}, false},
        {"the library changed since", [](Shell& s) { s.w.NewKitList->rows().removeRow(0); }, true},
        {"the kit edited again",
         [](Shell& s) {
             EditingCycle cycle;
             ASSERT_TRUE(cycle.open(s.source(), 1));
             ASSERT_TRUE(cycle.select(1));
             cycle.rename(QStringLiteral("Again"));
             cycle.commit(s.source().cell(0, 2));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Shell s;
        s.edit({1});
        s.source().selectNone();
        s.source().setSelected(1, true);
        s.w.CopyButton_Action();
        ASSERT_EQ(s.w.NewKitList->rows().rowCount(), 1);
        s.prompts.saveAnswers.enqueue(QDir(s.files.path()).filePath(QStringLiteral("kept.syx")));
        ASSERT_TRUE(s.w.SaveToFile());
        c.after(s);
        s.prompts.shown.clear();
        s.prompts.answers.enqueue(0);   // Cancel, should the question come
        s.prompts.openAnswers.enqueue(s.write(QStringLiteral("other.syx"), td20Dump({"Other"})));
        s.w.chooseMenuItem(QStringLiteral("FileOpen"));
        const bool asked = !s.prompts.shown.isEmpty()
            && s.prompts.shown.value(0).contains(QLatin1String("not in any file"));
        EXPECT_EQ(asked, c.asked) << qPrintable(s.prompts.shown.join(QLatin1Char('|')));
    }
}

// A backup that loads no kit sends nothing and leaves the source list as it
// was, kits edited or not: emptied for a send of nothing, they would be lost
// for no purpose.
TEST(EditedKitsAsked, ABackupThatLoadsNoKitLeavesTheSourceListAndSendsNothing)
{
    for (const bool edited : {false, true}) {
        SCOPED_TRACE(edited ? "a kit edited, Send Anyway" : "nothing edited");
        Shell s;
        if (edited) {
            s.edit({1});
            s.prompts.answers.enqueue(1);
        }
        const Picture before = s.picture();
        const QByteArray backup = BackupBuilders::td20();
        s.prompts.openAnswers.enqueue(s.write(QStringLiteral("cut.td0"), backup.left(backup.size() / 2)));
        s.dialogs.runModal = [&s](QDialog&) { s.sendOffered = true; };
        s.app._MIDISendSysex_Action();
        EXPECT_FALSE(s.sendOffered);
        EXPECT_EQ(s.picture(), before);
    }
}
