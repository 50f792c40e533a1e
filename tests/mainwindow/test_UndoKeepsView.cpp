// Undo and Redo keep what the user opened and move the selection to what the
// step changed; the keyboard row follows it. While a name or the first kit
// number is being typed, Undo ends the typing as a step of its own and
// takes that step back, by the menu and by its keys alike.

#include "UndoFixture.h"

#include "editors/COSMEditor.h"
#include "widgets/OpenCell.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace undotest;

namespace {

// The row of the kit named `name` in `rows`, or -1.
int kitRow(const KitRowModel& rows, const QString& name)
{
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.depth(r) == 0 && rows.cell(r, 0).trimmed() == name)
            return r;
    return -1;
}

// The name of the kit a row is or lies under.
QString kitOf(const KitRowModel& rows, int row)
{
    while (row > 0 && rows.depth(row) > 0)
        --row;
    return rows.cell(row, 0).trimmed();
}

struct StepCase {
    const char* name;
    const char* changedKit;   // the kit the step changed ("": one it took out)
    std::function<void(UndoWindow&)> make;
};

const StepCase kSteps[] = {
    {"Swap Head/Rim on a pad", "K2",
     [](UndoWindow& s) {
         s.pickPad(s.fresh(), 1, 3);
         s.run(s.w.NewKitList, "EditSwapHeadandRim");
     }},
    {"Change Instrument", "K2",
     [](UndoWindow& s) {
         const int pad = s.pickPad(s.fresh(), 1, 2);
         s.w.NewKitList_CellClick(pad, 0, 0, 0);
         s.prompts.instrumentAnswers = {QStringLiteral("12")};
         s.w.chooseMenuItem(QStringLiteral("EditChangeInstrument"));
     }},
    {"an editor's OK", "Edited",
     [](UndoWindow& s) {
         s.selectOnly(s.fresh(), {1});
         s.w.editKits(s.w.NewKitList);
         auto* editor = s.w.findChild<COSMEditor*>();
         ASSERT_NE(editor, nullptr);
         editor->cycle().rename(QStringLiteral("Edited"));
         editor->cycle().kitToEdit()->swapHeadAndRim(2);
         editor->closeEditor->click();
     }},
    {"Delete Selection", "",
     [](UndoWindow& s) {
         s.selectOnly(s.fresh(), {1});
         s.run(s.w.NewKitList, "EditDeleteSelection");
     }},
};

} // namespace

// A step on one kit, then another kit opened: after Undo and after Redo that
// kit is still open, a row is selected (the changed kit's, when it is
// there), and the keyboard's row is the selected one.
TEST(UndoKeepsView, AKitOpenedAfterTheStepStaysOpenAndARowIsSelected)
{
    for (const StepCase& c : kSteps) {
        SCOPED_TRACE(c.name);
        UndoWindow s;
        s.w.lastSelectedList = s.w.NewKitList;
        c.make(s);
        QApplication::processEvents();
        ASSERT_EQ(s.w.history().doneCount(), 2);
        // The user opens K4 with a click on its triangle, and closes K2.
        s.w.NewKitList->toggleExpanded(kitRow(s.fresh(), QStringLiteral("K4")));
        if (const int k2 = kitRow(s.fresh(), QStringLiteral("K2")); k2 >= 0 && s.fresh().isExpanded(k2))
            s.w.NewKitList->toggleExpanded(k2);

        for (const char* move : {"EditUndo", "EditRedo", "EditUndo"}) {
            SCOPED_TRACE(move);
            ASSERT_TRUE(s.w.chooseMenuItem(QLatin1String(move)));
            KitRowModel& rows = s.fresh();
            const int k4 = kitRow(rows, QStringLiteral("K4"));
            ASSERT_GE(k4, 0);
            EXPECT_TRUE(rows.isExpanded(k4));
            const int selected = rows.selectedRow();
            ASSERT_GE(selected, 0) << "no row selected";
            const QString changed = QLatin1String(c.changedKit);
            const bool changedThere = kitRow(rows, changed.isEmpty() ? QStringLiteral("K2") : changed) >= 0;
            if (changedThere) {
                EXPECT_EQ(kitOf(rows, selected).toStdString(),
                          (changed.isEmpty() ? QStringLiteral("K2") : changed).toStdString());
            }
            EXPECT_EQ(s.w.NewKitList->currentIndex().row(), selected);
        }
    }
}

// With the keyboard still in the "First Kit #:" field after a number that
// trims kits, Ctrl+Z takes the whole Renumber back, the trimmed kits with
// it, and leaving the field then makes no step.
TEST(UndoKeepsView, CtrlZInTheFirstKitFieldTakesTheRenumberBack)
{
    UndoWindow s;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    const Picture added = picture(s.w);
    s.w.kitNumber->setFocus();
    s.w.kitNumber->selectAll();
    QTest::keyClicks(s.w.kitNumber, QStringLiteral("48"));
    QTest::keyClick(s.w.kitNumber, Qt::Key_Return);
    ASSERT_EQ(s.fresh().rowCount(), 3) << "the number trims two kits";
    ASSERT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo Renumber"));
    ASSERT_TRUE(s.w.kitNumber->hasFocus());

    QTest::keyClick(s.w.kitNumber, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(contents(picture(s.w)), contents(added));
    EXPECT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo Add"));
    EXPECT_EQ(caption(s.w, "EditRedo"), QStringLiteral("Redo Renumber"));

    s.w.NewKitList->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(caption(s.w, "EditRedo"), QStringLiteral("Redo Renumber"));
    EXPECT_EQ(s.w.history().doneCount(), 1);
    EXPECT_EQ(contents(picture(s.w)), contents(added));
}

// A name half typed in the New Library: Edit > Undo, chosen from the menu or
// by Ctrl+Z in the field, names the typing ("Undo Rename"), ends it and takes
// it back; the Delete Selection before it stays done, with "Undo Delete
// Selection" next.
TEST(UndoKeepsView, UndoWhileANameIsTypedNamesAndTakesTheTyping)
{
    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "Ctrl+Z" : "the menu");
        UndoWindow s;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
        s.selectOnly(s.fresh(), {0});
        s.run(s.w.NewKitList, "EditDeleteSelection");
        ASSERT_EQ(s.fresh().rowCount(), 4);
        const Picture deleted = picture(s.w);

        s.w.NewKitList->setFocus();
        s.selectOnly(s.fresh(), {1});
        s.w.NewKitList->editCell(1, 0, 12);
        auto* field = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(field, nullptr);
        QTest::keyClicks(field, QStringLiteral("Hal"));
        s.w.updateMenuEnabling();   // as the menu opens
        EXPECT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo Rename"));
        EXPECT_TRUE(s.w.menu->item(QStringLiteral("EditUndo"))->isEnabled());

        if (byKeys)
            QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        else
            s.w.chooseMenuItem(QStringLiteral("EditUndo"));
        QApplication::processEvents();
        EXPECT_EQ(openCellOf(*s.w.NewKitList), QModelIndex()) << "the typing goes on";
        EXPECT_EQ(contents(picture(s.w)), contents(deleted));
        EXPECT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo Delete Selection"));
        EXPECT_EQ(caption(s.w, "EditRedo"), QStringLiteral("Redo Rename"));
    }
}
