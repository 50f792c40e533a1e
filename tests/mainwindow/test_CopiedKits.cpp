// The kit clipboard holds the kit as it stood at Copy. Whatever is done to
// the copied kit's row afterwards (a pad command, a paste into one of its
// pads, a rename, a pad dragged, Paste Special onto the kit itself), taken
// back by Undo or not, Edit > Paste gives the kit as it was copied, from
// either list.

#include "UndoFixture.h"

#include <QAbstractItemModel>
#include <gtest/gtest.h>

#include <functional>

using namespace undotest;

namespace {

// TD-20 instrument number in the list that every kit's pad may take.
constexpr const char* kInstrument = "12";

struct Case {
    const char* name;
    bool fromSource;   // the kit copied from the source list, else from the New Library
    // Changes the kit of row 1 of the list it was copied from.
    std::function<void(UndoWindow&)> change;
};

// A pad of source kit 5 on the instrument clipboard, and pad 2 of the
// New Library's kit 2 selected for a paste.
void padOnClipboard(UndoWindow& s)
{
    s.pickPad(s.source(), 4, 3);
    s.run(s.w.OldKitList, "EditCopy");
    s.source().setExpanded(4, false);
    s.pickPad(s.fresh(), 1, 2);
}

const Case kCases[] = {
    {"SwapHeadRimInTheSourceList", true,
     [](UndoWindow& s) {
         s.pickPad(s.source(), 1, 2);
         s.run(s.w.OldKitList, "EditSwapHeadandRim");
     }},
    {"SwapHeadRimInTheNewLibrary", false,
     [](UndoWindow& s) {
         s.pickPad(s.fresh(), 1, 2);
         s.run(s.w.NewKitList, "EditSwapHeadandRim");
     }},
    {"PasteHead", false,
     [](UndoWindow& s) {
         padOnClipboard(s);
         s.run(s.w.NewKitList, "EditPasteHead");
     }},
    {"PastePad", false,
     [](UndoWindow& s) {
         padOnClipboard(s);
         s.run(s.w.NewKitList, "EditPaste");
     }},
    {"PasteToAllKits", false,
     [](UndoWindow& s) {
         padOnClipboard(s);
         s.run(s.w.NewKitList, "EditPasteToAllKits");
     }},
    {"ChangeInstrument", false,
     [](UndoWindow& s) {
         const int pad = s.pickPad(s.fresh(), 1, 2);
         s.w.NewKitList_CellClick(pad, 0, 0, 0);
         s.prompts.instrumentAnswers = {QLatin1String(kInstrument)};
         s.w.chooseMenuItem(QStringLiteral("EditChangeInstrument"));
     }},
    {"RenameByTyping", false,
     [](UndoWindow& s) {
         s.selectOnly(s.fresh(), {1});
         QAbstractItemModel* m = s.w.NewKitList->model();
         m->setData(m->index(1, 0), QStringLiteral("Typed Name"), Qt::EditRole);
     }},
    {"DragAPad", false,
     [](UndoWindow& s) {
         s.pickPad(s.fresh(), 1, 2);
         s.w.NewKitList->dropRowsAtGap(7);
     }},
    {"PasteSpecialOntoTheCopiedKit", false,
     [](UndoWindow& s) {
         s.selectOnly(s.fresh(), {1});
         s.run(s.w.NewKitList, "EditPasteSpecial");
     }},
};

TEST(CopiedKits, PasteGivesTheKitAsItWasCopiedWhateverWasDoneToItsRowSince)
{
    for (const Case& c : kCases) {
        for (const bool undo : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (undo ? ", then Undo" : ""));
            UndoWindow s;
            KitRowModel& from = c.fromSource ? s.source() : s.fresh();
            KitListView* list = c.fromSource ? s.w.OldKitList : s.w.NewKitList;
            s.selectOnly(from, {1});
            ASSERT_TRUE(s.run(list, "EditCopy"));
            const QByteArray copied = EditingCycle::kitState(*from.kitAt(1));

            c.change(s);
            from.setExpanded(1, false);
            s.fresh().setExpanded(1, false);
            ASSERT_NE(EditingCycle::kitState(*from.kitAt(1)), copied) << "the command changed nothing";
            if (undo) {
                ASSERT_TRUE(s.w.history().canUndo());
                s.w.undoStep();
                ASSERT_EQ(EditingCycle::kitState(*from.kitAt(1)), copied);
            }

            s.fresh().setExpanded(0, false);
            s.selectOnly(s.fresh(), {0});
            ASSERT_TRUE(s.run(s.w.NewKitList, "EditPaste"));
            EXPECT_EQ(EditingCycle::kitState(*s.fresh().kitAt(0)), copied);
        }
    }
}

} // namespace
