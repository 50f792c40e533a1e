// A road that replaces the source list (a file opened in any form, read or
// refused or failed; the module pop-up; a reception; a backup sent) or
// starts the history anew leaves the Edit menu naming the steps Undo and
// Redo now take: not the source-list steps that went with the list.

#include "SourceListRoads.h"

#include <QAction>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A TD-20 source list of three kits, all added to the New Library (the
// step "Add"), then two Swap Head/Rim steps on source pads, the second
// undone: Undo and Redo both name a source-list step.
struct Shell : SourceListShell {
    Shell()
        : SourceListShell(QStringLiteral("TD-20"), QStringLiteral("kits.syx"), td20Dump({"Studio", "Arena", "Brushes"}),
                          td20Dump({"Other"}))
    {
        w.bvlSelectAllNewKits1->click();
        w.CopyButton->click();
        swapSourcePad(2, 3);
        swapSourcePad(0, 2);
        w.chooseMenuItem(QStringLiteral("EditUndo"));
        QApplication::processEvents();
    }

    void swapSourcePad(int kitRow, int pad)
    {
        source().setExpanded(kitRow, true);
        source().selectNone();
        source().setSelected(kitRow + pad, true);
        dispatchMenuItem(QStringLiteral("EditSwapHeadandRim"), {w.OldKitList, &w, &app});
        source().setExpanded(kitRow, false);
    }

    std::string caption(const char* item)
    {
        return QString(w.menu->item(QLatin1String(item))->text()).remove(QLatin1Char('&')).toStdString();
    }
    // As the menu shows it before it opens or a shortcut is matched, and
    // also as the action stands between the two.
    bool enabled(const char* item, bool brought)
    {
        if (brought)
            w.updateMenuEnabling();
        return w.menu->item(QLatin1String(item))->isEnabled();
    }
};

struct Road {
    std::string name;
    QList<int> answers;   // "... Anyway" and any question after it
    std::function<void(Shell&)> take;
    QString undoAfter;    // the step Undo names after the road ("": none)
    bool refused = false; // the file is refused before anything is asked: nothing changes
};

QList<Road> roads()
{
    QList<Road> out;
    for (const SourceRoad& r : sourceRoads()) {
        if (QString::fromLatin1(r.name) == QLatin1String("closing the window"))
            continue;
        const bool model = QString::fromLatin1(r.name) == QLatin1String("the module pop-up");
        // A change of model also asks whether to save the New Library: Don't Save.
        out.append({r.name, model ? QList<int>{1, 1} : QList<int>{1},
                    [take = r.take](Shell& s) { take(s); }, model ? QString() : QStringLiteral("Add")});
    }
    const auto open = [](const char* name, std::function<QByteArray()> bytes) {
        return [name, bytes](Shell& s) {
            s.prompts.openAnswers.enqueue(s.write(QLatin1String(name), bytes()));
            s.w.chooseMenuItem(QStringLiteral("FileOpen"));
        };
    };
    out.append({"File > Open of a backup", {1}, open("stage.td0", [] { return BackupBuilders::td20(); }),
                QStringLiteral("Add")});
    out.append({"File > Open of a backup cut short", {1},
                open("short.td0", [] { return BackupBuilders::td20().left(5000); }), QStringLiteral("Add")});
    out.append({"File > Open of a file of no known type", {},
                open("notes.txt", [] { return QByteArray("not a library"); }), QString(), true});
    out.append({"File > Open of random bytes named as a backup", {},
                open("noise.td0", [] { return BackupBuilders::pattern(3, 200000); }), QString(), true});
    out.append({"File > Open of a dump holding no kit", {1},
                open("empty.syx", [] { return SysexBuilder::bytes({0xF0, 0x41, 0x10, 0xF7}); }),
                QStringLiteral("Add")});
    return out;
}

} // namespace

TEST(UndoAfterRoads, UndoAndRedoNameTheStepsTheyTakeAfterEveryRoad)
{
    for (const Road& road : roads()) {
        SCOPED_TRACE(road.name);
        Shell s;
        ASSERT_EQ(s.caption("EditUndo"), "Undo Swap Head/Rim");
        ASSERT_EQ(s.caption("EditRedo"), "Redo Swap Head/Rim");
        const int added = s.w.NewKitList->rows().rowCount();
        ASSERT_EQ(added, 3);
        for (int a : road.answers)
            s.prompts.answers.enqueue(a);
        const SourcePicture before = s.picture();
        road.take(s);
        QApplication::processEvents();
        EXPECT_TRUE(s.prompts.answers.isEmpty());
        if (road.refused) {
            // Refused before any question: the lists and their steps stay.
            ASSERT_FALSE(s.prompts.shown.isEmpty());
            EXPECT_TRUE(s.prompts.shown.last().startsWith(QStringLiteral("Sorry, ")));
            EXPECT_EQ(s.picture(), before);
            EXPECT_EQ(s.caption("EditUndo"), "Undo Swap Head/Rim");
            EXPECT_EQ(s.caption("EditRedo"), "Redo Swap Head/Rim");
            continue;
        }

        // The captions as they stand, before anything brings them up to date.
        const std::string undo = (road.undoAfter.isEmpty() ? QStringLiteral("Undo")
                                                           : QStringLiteral("Undo ") + road.undoAfter).toStdString();
        EXPECT_EQ(s.caption("EditUndo"), undo);
        EXPECT_EQ(s.caption("EditRedo"), "Redo");
        EXPECT_EQ(s.enabled("EditUndo", false), !road.undoAfter.isEmpty());
        EXPECT_FALSE(s.enabled("EditRedo", false));
        EXPECT_EQ(s.enabled("EditUndo", true), !road.undoAfter.isEmpty());
        EXPECT_FALSE(s.enabled("EditRedo", true));
        EXPECT_EQ(s.caption("EditUndo"), undo);
        if (road.undoAfter.isEmpty())
            continue;

        // Undo takes exactly the step it named: the Add, and nothing of
        // the source list the road left.
        const SourcePicture source = s.picture();
        ASSERT_TRUE(s.w.chooseMenuItem(QStringLiteral("EditUndo")));
        EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 0);
        EXPECT_EQ(s.picture(), source);
        EXPECT_EQ(s.caption("EditUndo"), "Undo");
        EXPECT_EQ(s.caption("EditRedo"), (QStringLiteral("Redo ") + road.undoAfter).toStdString());
        ASSERT_TRUE(s.w.chooseMenuItem(QStringLiteral("EditRedo")));
        EXPECT_EQ(s.w.NewKitList->rows().rowCount(), added);
        EXPECT_EQ(s.picture(), source);
    }
}
