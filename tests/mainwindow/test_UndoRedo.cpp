// Edit > Undo and Edit > Redo in the main window: every command that changes
// a kit, a row or the numbering of either list is one step; Undo gives back
// the lists exactly as they were (the bytes of every kit, the rows with their
// selection and open kits, the numbers, the captions) and Redo makes the
// step again. Commands run the way the user runs them: Edit items through
// the list that has them, the toolbar, typing, dragging, an editor's OK.

#include "UndoFixture.h"

#include "backup/Resources.h"
#include "editors/COSMEditor.h"
#include "kits/Functions.h"
#include "kits/gen1DrumKit.h"
#include "library/KitListOps.h"
#include "support/HeapInUse.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

using namespace SysexBuilder;
using namespace undotest;

namespace {

struct Case {
    const char* name;
    const char* step;   // as Edit > Undo names it
    std::function<void(UndoWindow&)> prepare;
    std::function<void(UndoWindow&)> command;
};

// TD-20 instrument number in the list that every kit's pad may take.
constexpr const char* kInstrument = "12";

const Case kCases[] = {
    {"Add", "Add",
     [](UndoWindow& s) { s.selectOnly(s.source(), {1, 3}); s.w.whatToCopy->setCurrentIndex(0); },
     [](UndoWindow& s) { s.w.CopyButton->click(); }},
    {"AddWithPadArrangement", "Add",
     [](UndoWindow& s) { s.selectOnly(s.source(), {0}); s.w.whatToCopy->setCurrentIndex(1); },
     [](UndoWindow& s) { s.w.CopyButton->click(); }},
    {"BlankKit", "Blank Kit", [](UndoWindow& s) { s.w.whatToCopy->setCurrentIndex(2); },
     [](UndoWindow& s) { s.w.CopyButton->click(); }},
    {"DeleteSelection", "Delete Selection", [](UndoWindow& s) { s.selectOnly(s.fresh(), {1, 3}); },
     [](UndoWindow& s) { s.run(s.w.NewKitList, "EditDeleteSelection"); }},
    {"DeleteAll", "Delete All", [](UndoWindow&) {},
     [](UndoWindow& s) { s.run(s.w.NewKitList, "EditDeleteAll"); }},
    {"DeleteAllFromTheToolbar", "Delete All", [](UndoWindow& s) { s.w.bvlDelete_MouseDown(); },
     [](UndoWindow& s) { s.w.bvlDelete_Action(static_cast<int>(s.w.bvlDelete->menu()->actions().size()) - 1); }},
    {"Cut", "Cut", [](UndoWindow& s) { s.selectOnly(s.fresh(), {2}); },
     [](UndoWindow& s) { s.run(s.w.NewKitList, "EditCut"); }},
    {"CutFromTheToolbar", "Cut", [](UndoWindow& s) { s.selectOnly(s.fresh(), {0}); },
     [](UndoWindow& s) { s.w.bvlCut->click(); }},
    {"Paste", "Paste",
     [](UndoWindow& s) {
         s.selectOnly(s.source(), {4});
         s.run(s.w.OldKitList, "EditCopy");
         s.selectOnly(s.fresh(), {1});
     },
     [](UndoWindow& s) { s.run(s.w.NewKitList, "EditPaste"); }},
    {"PasteHeadOnly", "Paste Head Only",
     [](UndoWindow& s) {
         s.pickPad(s.source(), 4, 3);
         s.run(s.w.OldKitList, "EditCopy");
         s.pickPad(s.fresh(), 1, 5);
     },
     [](UndoWindow& s) { s.run(s.w.NewKitList, "EditPasteHead"); }},
    {"PasteRimOnly", "Paste Rim Only",
     [](UndoWindow& s) {
         s.pickPad(s.source(), 4, 3);
         s.run(s.w.OldKitList, "EditCopy");
         s.pickPad(s.fresh(), 0, 2);
     },
     [](UndoWindow& s) { s.run(s.w.NewKitList, "EditPasteRim"); }},
    {"PasteToAllKits", "Paste To All Kits",
     [](UndoWindow& s) {
         s.pickPad(s.source(), 4, 3);
         s.run(s.w.OldKitList, "EditCopy");
         s.pickPad(s.fresh(), 2, 4);
     },
     [](UndoWindow& s) { s.run(s.w.NewKitList, "EditPasteToAllKits"); }},
    {"PasteSpecial", "Paste Special",
     [](UndoWindow& s) {
         s.selectOnly(s.source(), {4});
         s.run(s.w.OldKitList, "EditCopy");
         s.selectOnly(s.fresh(), {0, 2});
     },
     [](UndoWindow& s) { s.run(s.w.NewKitList, "EditPasteSpecial"); }},
    {"SwapHeadRim", "Swap Head/Rim", [](UndoWindow& s) { s.pickPad(s.fresh(), 1, 3); },
     [](UndoWindow& s) { s.run(s.w.NewKitList, "EditSwapHeadandRim"); }},
    {"SwapHeadRimInTheSourceList", "Swap Head/Rim", [](UndoWindow& s) { s.pickPad(s.source(), 2, 4); },
     [](UndoWindow& s) { s.run(s.w.OldKitList, "EditSwapHeadandRim"); }},
    {"SwapFromTheToolbar", "Swap Head/Rim", [](UndoWindow& s) { s.pickPad(s.fresh(), 3, 1); },
     [](UndoWindow& s) { s.w.bvlSwapRim->click(); }},
    {"ChangeInstrument", "Change Instrument",
     [](UndoWindow& s) {
         const int pad = s.pickPad(s.fresh(), 1, 2);
         s.w.NewKitList_CellClick(pad, 0, 0, 0);
         s.prompts.instrumentAnswers = {QLatin1String(kInstrument)};
     },
     [](UndoWindow& s) { s.w.chooseMenuItem(QStringLiteral("EditChangeInstrument")); }},
    {"ChangeInstrumentByDoubleClick", "Change Instrument",
     [](UndoWindow& s) {
         const int pad = s.pickPad(s.fresh(), 0, 4);
         s.w.NewKitList_CellClick(pad, 1, 0, 0);
         s.prompts.instrumentAnswers = {QLatin1String(kInstrument)};
     },
     [](UndoWindow& s) { s.w.NewKitList_DoubleClick(); }},
    {"RenameByTyping", "Rename", [](UndoWindow& s) { s.selectOnly(s.fresh(), {2}); },
     [](UndoWindow& s) {
         QAbstractItemModel* m = s.w.NewKitList->model();
         m->setData(m->index(2, 0), QStringLiteral("Typed Name"), Qt::EditRole);
     }},
    {"DragAKit", "Move", [](UndoWindow& s) { s.selectOnly(s.fresh(), {3}); },
     [](UndoWindow& s) { s.w.NewKitList->dropRowsAtGap(0); }},
    {"DragAPad", "Move", [](UndoWindow& s) { s.pickPad(s.fresh(), 1, 2); },
     [](UndoWindow& s) { s.w.NewKitList->dropRowsAtGap(7); }},
    {"FirstKitNumberWithItsTrim", "Renumber", [](UndoWindow&) {},
     [](UndoWindow& s) {
         s.w.kitNumber->setText(QStringLiteral("48"));
         s.w.kitNumber->setModified(true);
         emit s.w.kitNumber->editingFinished();
     }},
    {"EditorOK", "Edit Kits",
     [](UndoWindow& s) {
         s.selectOnly(s.fresh(), {1});
         s.w.editKits(s.w.NewKitList);
     },
     [](UndoWindow& s) {
         auto* editor = s.w.findChild<COSMEditor*>();
         ASSERT_NE(editor, nullptr);
         editor->cycle().rename(QStringLiteral("Edited"));
         editor->cycle().kitToEdit()->swapHeadAndRim(2);
         editor->closeEditor->click();
     }},
};

} // namespace

TEST(UndoRedo, EveryCommandIsOneStepThatUndoAndRedoTakeBackAndMakeAgain)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        UndoWindow s;
        ASSERT_EQ(s.fresh().rowCount(), 5);
        s.w.lastSelectedList = s.w.NewKitList;
        c.prepare(s);
        const Picture before = picture(s.w);
        const int steps = s.w.history().doneCount();
        c.command(s);
        QApplication::processEvents();
        const Picture after = picture(s.w);
        ASSERT_FALSE(after == before) << "the command changed nothing";
        ASSERT_EQ(s.w.history().doneCount(), steps + 1) << "not one step";
        EXPECT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo ") + QLatin1String(c.step));
        EXPECT_TRUE(enabledNow(s.w, "EditUndo"));
        EXPECT_FALSE(enabledNow(s.w, "EditRedo"));

        // The selection goes to what the step changed (UndoKeepsView).
        ASSERT_TRUE(s.w.chooseMenuItem(QStringLiteral("EditUndo")));
        EXPECT_EQ(unselected(picture(s.w)), unselected(before));
        EXPECT_EQ(caption(s.w, "EditRedo"), QStringLiteral("Redo ") + QLatin1String(c.step));
        EXPECT_TRUE(enabledNow(s.w, "EditRedo"));

        ASSERT_TRUE(s.w.chooseMenuItem(QStringLiteral("EditRedo")));
        EXPECT_EQ(unselected(picture(s.w)), unselected(after));
        // And back once more: the kits Redo gave back hold no link to what
        // Undo restored.
        s.w.chooseMenuItem(QStringLiteral("EditUndo"));
        EXPECT_EQ(unselected(picture(s.w)), unselected(before));
    }
}

namespace {

// The selected rows of `rows` that are or lie under one of the first five
// kits (K1 to K5), each as its kit's name and its place under it.
QStringList selectedAmongFirstFive(const KitRowModel& rows)
{
    static const QStringList first = {QStringLiteral("K1"), QStringLiteral("K2"), QStringLiteral("K3"),
                                      QStringLiteral("K4"), QStringLiteral("K5")};
    QStringList out;
    int top = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (rows.depth(r) == 0)
            top = r;
        const QString kit = rows.cell(top, 0).trimmed();
        if (rows.isSelected(r) && first.contains(kit))
            out << kit + QLatin1Char('/') + QString::number(r - top);
    }
    return out;
}

// What a command and its Undo and Redo show, on the first five kits.
struct Seen {
    QString undoCaption;
    QString redoCaption;
    QStringList selected[3][2];   // after the command, Undo, Redo; the New Library, the source list

    bool operator==(const Seen& o) const
    {
        for (int i = 0; i < 3; ++i)
            for (int l = 0; l < 2; ++l)
                if (selected[i][l] != o.selected[i][l])
                    return false;
        return undoCaption == o.undoCaption && redoCaption == o.redoCaption;
    }
};

void PrintTo(const Seen& s, std::ostream* os)
{
    *os << s.undoCaption.toStdString() << " / " << s.redoCaption.toStdString();
    for (const char* when : {"command", "undo", "redo"}) {
        const int i = when[0] == 'c' ? 0 : when[0] == 'u' ? 1 : 2;
        *os << "\n  " << when << ": new " << s.selected[i][0].join(QLatin1Char(' ')).toStdString() << "; source "
            << s.selected[i][1].join(QLatin1Char(' ')).toStdString();
    }
}

// `kits` TD-20 kits for the source list, K1, K2... the first five as the
// window's first five.
QByteArray sourceKits(int kits)
{
    QByteArray dump;
    for (int k = 0; k < kits; ++k) {
        QByteArray image = gen2Image("K" + QByteArray::number(k + 1), 2188);
        for (int i = 40; i < image.size(); i += 7)
            image[i] = char((i * (k + 3)) & 0x7F);
        dump += gen2Kit(kTD20, k % 100, image);
    }
    return dump;
}

// Runs a case with `kits` kits in the source list (the New Library holds
// the first five); Undo and Redo must put back exactly the rows, kits and
// bytes there were.
Seen runCase(const Case& c, int kits)
{
    Seen seen;
    UndoWindow s;
    s.w.loadFile(s.write(QStringLiteral("source.syx"), sourceKits(kits)));
    EXPECT_EQ(s.source().rowCount(), kits);
    s.w.lastSelectedList = s.w.NewKitList;
    c.prepare(s);
    const Picture before = picture(s.w);
    c.command(s);
    QApplication::processEvents();
    const Picture after = picture(s.w);
    EXPECT_FALSE(after == before) << "the command changed nothing";
    const auto look = [&](int i) {
        seen.selected[i][0] = selectedAmongFirstFive(s.fresh());
        seen.selected[i][1] = selectedAmongFirstFive(s.source());
    };
    look(0);
    seen.undoCaption = caption(s.w, "EditUndo");
    s.w.chooseMenuItem(QStringLiteral("EditUndo"));
    look(1);
    EXPECT_EQ(unselected(picture(s.w)), unselected(before));
    seen.redoCaption = caption(s.w, "EditRedo");
    s.w.chooseMenuItem(QStringLiteral("EditRedo"));
    look(2);
    EXPECT_EQ(unselected(picture(s.w)), unselected(after));
    return seen;
}

} // namespace

// A source list of a few thousand kits answers every command as one of
// five: the same step named, the same rows changed and selected after the
// command, its Undo and its Redo, and every byte put back.
TEST(UndoRedo, OnAFewThousandKitsEveryCommandDoesWhatItDoesOnFive)
{
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Seen five = runCase(c, 5);
        const Seen many = runCase(c, 2000);
        EXPECT_EQ(many, five);
    }
}

// A step that adds one kit to the New Library takes nothing of the source
// list it leaves alone: no copy of its kits, no picture of its rows. (A
// TD-20 kit's copy takes some kilobytes.)
TEST(UndoRedo, AddingOneKitCopiesNothingOfAThousandsOfKitsSourceList)
{
    constexpr int kMany = 3000;
    UndoWindow s;   // its first step added five kits
    s.w.loadFile(s.write(QStringLiteral("many.syx"), sourceKits(kMany)));
    ASSERT_EQ(s.source().rowCount(), kMany);
    const Picture before = picture(s.w);
    s.selectOnly(s.source(), {kMany / 2});
    s.w.whatToCopy->setCurrentIndex(0);
    QApplication::processEvents();
    const qint64 heap = heapInUse();
    s.w.CopyButton->click();
    QApplication::processEvents();
    EXPECT_LT(heapInUse() - heap, kMany * 256);
    ASSERT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo Add"));
    ASSERT_EQ(s.fresh().rowCount(), 6);
    s.w.undoStep();
    EXPECT_EQ(unselected(picture(s.w)), unselected(before));
}

// A step holds what it changed: once a step of the source list pictured
// its thousands of rows, the steps after it share the rows they leave alone
// (a picture of every row would take more than a KitRow each), and Undo
// still gives back every row and byte.
TEST(UndoRedo, StepsOnAThousandsOfKitsListShareTheRowsTheyLeaveAlone)
{
    constexpr int kMany = 2000;
    UndoWindow s(kMany);
    UndoHistory& h = s.w.history();
    const Picture start = picture(s.w);
    const auto swapIn = [&](int kit) {
        const int at = s.source().rowCount() > kit ? kit : 0;
        s.pickPad(s.source(), at, 2);
        s.run(s.w.OldKitList, "EditSwapHeadandRim");
        s.source().setExpanded(at, false);
        ASSERT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo Swap Head/Rim"));
    };
    swapIn(10);   // the first step that pictures the source list
    qint64 held = h.heldBytes();
    for (const int kit : {1500, 0, kMany - 1}) {
        SCOPED_TRACE(kit);
        swapIn(kit);
        EXPECT_LT(h.heldBytes() - held, kMany * qint64(sizeof(KitRow)));
        held = h.heldBytes();
    }
    for (int i = 0; i < 4; ++i)
        s.w.undoStep();
    EXPECT_EQ(contents(picture(s.w)), contents(start));
}

// What three steps of Swap Head/Rim in open kits of a thousands-of-kits
// source list (the last in the kit of the first again: a kit a picture
// holds as it is changes once more) cost the history and the heap, with
// `open` kits open (every tenth from the top, the swapped ones among
// them). Undo of the three gives back every row, mark and byte there was
// before them, and Redo every one there was after.
struct OpenKitsCost {
    qint64 first = 0;   // what the first step holds
    qint64 held = 0;    // what the three after it hold
    qint64 heap = 0;
    qint64 kitBytes = 0;   // a kit's contents
};

OpenKitsCost swapsAmongOpenKits(int open)
{
    constexpr int kMany = 3000;
    constexpr int kSwapped[] = {20, 150, 20};   // counted in open kits
    UndoWindow s;
    s.w.loadFile(s.write(QStringLiteral("many.syx"), sourceKits(kMany)));
    EXPECT_EQ(s.source().rowCount(), kMany);
    const auto kitRow = [&](int kit) {
        int top = -1;
        for (int r = 0; r < s.source().rowCount(); ++r)
            if (s.source().depth(r) == 0 && ++top == kit)
                return r;
        return -1;
    };
    const auto swapIn = [&](int kit) {
        s.selectOnly(s.source(), {kitRow(kit) + 2});
        s.run(s.w.OldKitList, "EditSwapHeadandRim");
        QApplication::processEvents();
    };
    // The kits open from the last up, so that the rows above stay put.
    for (int i = 299; i >= 0; --i) {
        const bool swapped = std::find(std::begin(kSwapped), std::end(kSwapped), i) != std::end(kSwapped);
        if (i < open || swapped || i == 0)
            s.source().setExpanded(kitRow(10 * i), true);
    }
    // The first step pictures the list's top rows and the rows under its
    // open kits.
    UndoHistory& h = s.w.history();
    OpenKitsCost cost;
    cost.first = h.heldBytes();
    swapIn(0);
    cost.first = h.heldBytes() - cost.first;
    cost.kitBytes = EditingCycle::kitState(*s.source().kitAt(0)).size();
    const Picture before = picture(s.w);
    cost.held = h.heldBytes();
    cost.heap = heapInUse();
    for (const int i : kSwapped)
        swapIn(10 * i);
    cost.held = h.heldBytes() - cost.held;
    cost.heap = heapInUse() - cost.heap;
    const Picture after = picture(s.w);
    EXPECT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo Swap Head/Rim"));
    EXPECT_NE(after.sourceKits, before.sourceKits);
    for (int i = 0; i < 3; ++i)
        s.w.undoStep();
    EXPECT_EQ(unselected(picture(s.w)), unselected(before));
    for (int i = 0; i < 3; ++i)
        s.w.redoStep();
    EXPECT_EQ(unselected(picture(s.w)), unselected(after));
    return cost;
}

// With hundreds of source kits open, a step that changes one of them
// copies none of the others, and pictures the rows under them once, shared
// by every picture after: the first step holds less than a copy of each,
// and each after it about what it holds with those kits closed.
TEST(UndoRedo, AStepAmongManyOpenKitsSharesTheRowsUnderTheKitsItLeavesAlone)
{
    const OpenKitsCost closed = swapsAmongOpenKits(0);
    const OpenKitsCost many = swapsAmongOpenKits(300);
    EXPECT_LT(many.first - closed.first, 300 * many.kitBytes);
    RecordProperty("first_closed", int(closed.first));
    RecordProperty("first_open", int(many.first));
    RecordProperty("held_closed", int(closed.held));
    RecordProperty("held_open", int(many.held));
    RecordProperty("heap_closed", int(closed.heap));
    RecordProperty("heap_open", int(many.heap));
    // Beyond what the steps hold with those kits closed, at most the two
    // pictures of the rows under each swapped kit (its kit row and 15 pad
    // rows, a few hundred bytes a row): a step that pictured the rows under
    // the 300 open kits anew would hold a hundred times that. (No kit is
    // copied: the swaps put copies into the rows, and the steps share them.)
    EXPECT_LT(many.held - closed.held, 3 * 2 * 16 * 512) << closed.held;
    EXPECT_LT(many.heap, 2 * closed.heap + 64 * 1024) << closed.heap;
}

// The TD-8's ride pads change between bow and bell.
TEST(UndoRedo, ChangeRideBellIsOneStep)
{
    ReadingShell<Window1, AgreeingPrompts> s(QStringLiteral("TD-8"));
    s.w.show();
    s.select(QStringLiteral("TD-8"));
    for (int k = 0; k < 2; ++k) {
        DrumKitPtr kit = Resources::newBlankKit(QStringLiteral("TD-8"));
        ASSERT_NE(kit, nullptr);
        QByteArray ride = kit->getInstrument(10);
        ride = Functions::replaceString(ride, gen1DrumKit::packNibbles(640 - 1), 1);
        ride = Functions::replaceString(ride, gen1DrumKit::packNibbles(636 - 1), 20);
        kit->setInstrument(10, ride);
        ASSERT_TRUE(kit->isChangeableRide(10));
        KitListOps::appendKitRow(s.w.NewKitList->rows(), kit, QString::number(k + 1));
    }
    s.w.UpdateNewGroup();
    KitRowModel& rows = s.w.NewKitList->rows();
    rows.setExpanded(1, true);
    rows.selectNone();
    rows.setSelected(1 + 10, true);
    const Picture before = picture(s.w);
    dispatchMenuItem(QStringLiteral("EditChangeRideBell"), {s.w.NewKitList, &s.w, &s.app});
    const Picture after = picture(s.w);
    ASSERT_FALSE(after == before);
    EXPECT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo Change Ride Bell"));
    s.w.undoStep();
    EXPECT_EQ(picture(s.w), before);
    s.w.redoStep();
    EXPECT_EQ(picture(s.w), after);
}

TEST(UndoRedo, NothingToUndoOrRedoReadsPlainAndIsDisabled)
{
    UndoWindow s;
    s.w.chooseMenuItem(QStringLiteral("EditUndo"));   // the first Add
    EXPECT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo"));
    EXPECT_FALSE(enabledNow(s.w, "EditUndo"));
    EXPECT_EQ(caption(s.w, "EditRedo"), QStringLiteral("Redo Add"));
    s.w.chooseMenuItem(QStringLiteral("EditRedo"));
    EXPECT_EQ(caption(s.w, "EditRedo"), QStringLiteral("Redo"));
    EXPECT_FALSE(enabledNow(s.w, "EditRedo"));
    EXPECT_FALSE(s.w.redoStep());

    // A command that changes nothing leaves no step; selecting is none.
    const int steps = s.w.history().stepCount();
    s.selectOnly(s.fresh(), {1});
    s.run(s.w.NewKitList, "EditCopy");
    s.selectOnly(s.fresh(), {});
    s.run(s.w.NewKitList, "EditSwapHeadandRim");
    EXPECT_EQ(s.w.history().stepCount(), steps);
}

// Ctrl+Z, Ctrl+Shift+Z and Ctrl+Y on the list that has the keyboard.
TEST(UndoRedo, TheKeysOfUndoAndRedo)
{
    UndoWindow s;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    const Picture added = picture(s.w);
    s.pickPad(s.fresh(), 1, 3);
    s.w.NewKitList->setFocus();
    QTest::keyClick(s.w.NewKitList, Qt::Key_W, Qt::ControlModifier);   // Swap Head/Rim
    const Picture swapped = picture(s.w);
    ASSERT_FALSE(swapped == added);
    const QList<QByteArray> kits = swapped.newKits;
    QTest::keyClick(s.w.NewKitList, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(picture(s.w).newKits, added.newKits);
    QTest::keyClick(s.w.NewKitList, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(picture(s.w).newKits, kits);
    QTest::keyClick(s.w.NewKitList, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(s.w.NewKitList, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(picture(s.w), swapped);
}

// A road that replaces the source list takes the steps that changed it
// away; the New Library's steps stay.
TEST(UndoRedo, OpeningAnotherSourceDropsOnlyTheSourceListsSteps)
{
    UndoWindow s;
    s.pickPad(s.source(), 0, 2);
    s.run(s.w.OldKitList, "EditSwapHeadandRim");
    s.selectOnly(s.fresh(), {0});
    s.run(s.w.NewKitList, "EditDeleteSelection");
    ASSERT_EQ(s.w.history().doneCount(), 3);
    const Picture deleted = picture(s.w);

    QByteArray dump;
    for (int k = 0; k < 2; ++k)
        dump += gen2Kit(kTD20, k, gen2Image("Other" + QByteArray::number(k), 2188));
    s.w.loadFile(s.write(QStringLiteral("other.syx"), dump));
    ASSERT_EQ(s.source().rowCount(), 2);
    const QList<QByteArray> otherSource = kitStates(s.source());

    EXPECT_EQ(s.w.history().stepCount(), 2);
    EXPECT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo Delete Selection"));
    s.w.undoStep();
    s.w.undoStep();
    EXPECT_EQ(s.fresh().rowCount(), 0);
    EXPECT_FALSE(s.w.history().canUndo());
    EXPECT_EQ(kitStates(s.source()), otherSource);
    s.w.redoStep();
    s.w.redoStep();
    EXPECT_EQ(picture(s.w).newKits, deleted.newKits);
    EXPECT_EQ(kitStates(s.source()), otherSource);

    // A change of model starts the history anew.
    s.prompts.answers.enqueue(1);   // Don't Save
    s.select(QStringLiteral("TD-12"));
    EXPECT_EQ(s.w.history().stepCount(), 0);
    EXPECT_FALSE(enabledNow(s.w, "EditUndo"));
}

// Generated sessions: a library of random kits, then a few hundred random
// commands, each made as the user makes it. Undoing every step gives back,
// step by step, what the lists were before it (down to the first state);
// redoing every step what they were after it (up to the last).
TEST(UndoRedo, GeneratedSessionsUndoToTheFirstStateAndRedoToTheLast)
{
    for (unsigned seed : {11u, 23u, 37u, 41u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        const auto pick = [&](int n) { return n <= 0 ? 0 : static_cast<int>(rng() % unsigned(n)); };
        // The generated library: every source kit's pads rearranged and
        // given other instruments.
        UndoWindow s(3 + pick(6), [&](KitRowModel& source) {
            for (int r = 0; r < source.rowCount(); ++r) {
                const DrumKitPtr kit = source.kitAt(r);
                const int pads = int(kit->instrumentCount());
                for (int n = 0; n < 6; ++n)
                    kit->changeInstrument(1 + pick(pads), pick(2) == 0, 1 + pick(800));
                kit->moveInstrument(pick(pads), pick(pads));
            }
        });
        s.w.history().setStepLimit(100000);
        const auto randomSelection = [&](KitRowModel& rows) { undotest::randomSelection(rows, pick); };
        struct Made { Picture before, after; };
        QList<Made> made;
        const int first = s.w.history().doneCount();   // the Add of the window's kits
        for (int i = 0; i < 400; ++i) {
            randomSelection(s.fresh());
            if (pick(4) == 0)
                randomSelection(s.source());
            if (pick(5) == 0)
                s.w.lastSelectedList = pick(2) ? s.w.NewKitList : s.w.OldKitList;
            const Picture before = picture(s.w);
            const int done = s.w.history().doneCount();
            switch (pick(17)) {
            case 0: s.w.whatToCopy->setCurrentIndex(pick(4)); s.w.CopyButton->click(); break;
            case 1: s.run(s.w.NewKitList, "EditDeleteSelection"); break;
            case 2: if (pick(6) == 0) s.run(s.w.NewKitList, "EditDeleteAll"); break;
            case 3: s.run(s.w.NewKitList, "EditCut"); break;
            case 4: s.run(pick(2) ? s.w.NewKitList : s.w.OldKitList, "EditCopy"); break;
            case 5: s.run(s.w.NewKitList, "EditPaste"); break;
            case 6: s.run(s.w.NewKitList, pick(2) ? "EditPasteHead" : "EditPasteRim"); break;
            case 7: s.run(s.w.NewKitList, "EditPasteToAllKits"); break;
            case 8: s.run(s.w.NewKitList, "EditPasteSpecial"); break;
            case 9: s.run(pick(2) ? s.w.NewKitList : s.w.OldKitList, "EditSwapHeadandRim"); break;
            case 10: {
                const int row = s.fresh().selectedRow();
                if (row >= 0)
                    s.w.NewKitList_CellClick(row, pick(2), 0, 0);
                s.prompts.instrumentAnswers = {QString::number(1 + pick(800))};
                s.w.chooseMenuItem(QStringLiteral("EditChangeInstrument"));
                break;
            }
            case 11: {
                const int row = s.fresh().selectedRow();
                if (row >= 0 && s.fresh().isKitRow(row)) {
                    QAbstractItemModel* m = s.w.NewKitList->model();
                    m->setData(m->index(row, 0), QStringLiteral("Name %1").arg(i), Qt::EditRole);
                }
                break;
            }
            case 12:
            case 13: s.w.NewKitList->dropRowsAtGap(pick(s.fresh().rowCount() + 1)); break;
            case 14:
                s.w.kitNumber->setText(QString::number(1 + pick(50)));
                s.w.kitNumber->setModified(true);
                emit s.w.kitNumber->editingFinished();
                break;
            case 15: {
                const int row = s.fresh().selectedRow();
                if (row >= 0 && s.fresh().isKitRow(row)) {
                    s.w.editKits(s.w.NewKitList);
                    if (auto* editor = s.w.findChild<COSMEditor*>()) {
                        editor->kitToEdit()->swapHeadAndRim(1 + pick(10));
                        if (pick(2))
                            editor->cycle().rename(QStringLiteral("E%1").arg(i));
                        editor->closeEditor->click();
                        QApplication::processEvents();
                    }
                }
                break;
            }
            default: {
                // Open and close kits: no step.
                const int row = pick(s.fresh().rowCount());
                if (s.fresh().isFolder(row))
                    s.fresh().setExpanded(row, !s.fresh().isExpanded(row));
                break;
            }
            }
            QApplication::processEvents();
            const Picture after = picture(s.w);
            if (s.w.history().doneCount() == done + 1)
                made.append({before, after});
            else
                ASSERT_EQ(s.w.history().doneCount(), done) << "command " << i;
        }
        ASSERT_GT(made.size(), 80);
        ASSERT_EQ(s.w.history().doneCount(), first + made.size());
        for (qsizetype i = made.size() - 1; i >= 0; --i) {
            ASSERT_TRUE(s.w.undoStep());
            ASSERT_EQ(contents(picture(s.w)), contents(made[i].before)) << "undo of step " << i;
        }
        EXPECT_EQ(s.w.history().doneCount(), first);
        for (qsizetype i = 0; i < made.size(); ++i) {
            ASSERT_TRUE(s.w.redoStep());
            ASSERT_EQ(contents(picture(s.w)), contents(made[i].after)) << "redo of step " << i;
        }
        EXPECT_FALSE(s.w.redoStep());
    }
}
