// The list commands on a source list of a few thousand kits do what they do
// on five: the same rows selected, the same rows and bytes, the same step
// for Undo. And a command that selects many rows reaches the view as one
// change, not a change per row: the view and the row model agree, and
// neither was told of each row on its own.

#include "UndoFixture.h"

#include <QItemSelectionModel>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

using namespace SysexBuilder;
using namespace undotest;

namespace {

// A shown TD-20 window with `kits` kits of distinct bytes in the source list.
struct LongListWindow : ReadingShell<Window1, AgreeingPrompts> {
    // Shows the window before loading, because the cases send real clicks and keys to the lists,
    // and a click is aimed with rectangles taken from the laid-out view.
    explicit LongListWindow(int kits) : ReadingShell<Window1, AgreeingPrompts>(QStringLiteral("TD-20"))
    {
        w.show();
        select(QStringLiteral("TD-20"));
        QByteArray dump;
        // All kits go into one dump, loaded once below. The number given to gen2Kit wraps at 128,
        // so in a long list it repeats, and the bytes set here have to tell the kits apart.
        for (int k = 0; k < kits; ++k) {
            QByteArray image = gen2Image("K" + QByteArray::number(k + 1), 2188);
            // The index is split into two 7-bit halves, which keeps both bytes below 0x80 as sysex
            // data must be. For k = 300 the low half is 44 and the high half 2; the pair stays
            // distinct up to 16384 kits.
            image[40] = char(k & 0x7F);
            image[47] = char((k >> 7) & 0x7F);
            dump += gen2Kit(kTD20, k % 128, image);
        }
        w.loadFile(write(QStringLiteral("kits.syx"), dump));
        QApplication::processEvents();
    }
    KitRowModel& source() { return w.OldKitList->rows(); }
    KitRowModel& fresh() { return w.NewKitList->rows(); }
    // The list is handed over by the caller, so a case can run a list command without first giving
    // that list the keyboard.
    bool run(KitListView* list, const char* item) { return dispatchMenuItem(QLatin1String(item), {list, &w, &app}); }
    void click(KitListView* list, int row, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QModelIndex at = list->model()->index(row, 1);
        // The last of thousands of rows lies outside the viewport. It has to be scrolled in before
        // visualRect is asked, or the click would land outside the visible area.
        list->scrollTo(at);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualRect(at).center());
    }
    // Preparation for the delete case. The Undo step this Add makes is already in the history when
    // the test takes its starting count, so it isn't mistaken for the command's own.
    void addAll()
    {
        source().selectAll();
        w.whatToCopy->setCurrentIndex(0);
        w.CopyButton->click();
        QApplication::processEvents();
    }
};

// Rows 0 to end - 1 without `except`; the default -1 matches no row. rowsUpTo(5, 3) gives 0, 1, 2,
// 4.
QList<int> rowsUpTo(int end, int except = -1)
{
    QList<int> out;
    for (int r = 0; r < end; ++r)
        if (r != except)
            out << r;
    return out;
}

// The rows the view shows selected, which must be the row model's.
QList<int> shownSelected(KitListView* list)
{
    QList<int> out;
    for (int r = 0; r < list->rows().rowCount(); ++r)
        if (list->selectionModel()->isRowSelected(r, QModelIndex()))
            out << r;
    return out;
}

// What must hold after the command. A case that leaves `step` null also claims that the command
// adds nothing to the Undo history.
struct Outcome {
    QList<int> sourceSelected;
    int sourceRows = 0;
    int newRows = 0;
    const char* step = nullptr;   // the step Edit > Undo names, when the command is one
};

// `prepare` runs before the starting state is recorded and is not measured; `command` is the part
// under test. `expected` is a function of the kit count, so one entry serves both the short and
// the long list.
struct Case {
    const char* name;
    std::function<void(LongListWindow&)> prepare;
    std::function<void(LongListWindow&)> command;
    std::function<Outcome(int kits)> expected;
};

constexpr int kCapacity = 50;   // TD-20 user kits
constexpr int kPads = 15;       // and its pads

const Case kCases[] = {
    {"SelectAllButton", [](LongListWindow&) {}, [](LongListWindow& s) { s.w.bvlSelectAllNewKits1->click(); },
     [](int n) { return Outcome{rowsUpTo(n), n, 0}; }},
    {"EditSelectAll", [](LongListWindow&) {}, [](LongListWindow& s) { s.run(s.w.OldKitList, "EditSelectAll"); },
     [](int n) { return Outcome{rowsUpTo(n), n, 0}; }},
    {"ControlAInTheList",
     [](LongListWindow& s) {
         s.w.OldKitList->setFocus();
         s.click(s.w.OldKitList, 0);
     },
     [](LongListWindow& s) { QTest::keyClick(s.w.OldKitList, Qt::Key_A, Qt::ControlModifier); },
     [](int n) { return Outcome{rowsUpTo(n), n, 0}; }},
    {"EditSelectNone", [](LongListWindow& s) { s.source().selectAll(); },
     [](LongListWindow& s) { s.run(s.w.OldKitList, "EditSelectNone"); }, [](int n) { return Outcome{{}, n, 0}; }},
    {"ClickOneOfAll", [](LongListWindow& s) { s.source().selectAll(); },
     [](LongListWindow& s) { s.click(s.w.OldKitList, 3); }, [](int n) { return Outcome{{3}, n, 0}; }},
    {"ShiftEndFromTheFirst",
     [](LongListWindow& s) {
         s.w.OldKitList->setFocus();
         // The click makes row 0 the current row and the anchor from which Shift+End extends the
         // selection.
         s.click(s.w.OldKitList, 0);
     },
     [](LongListWindow& s) { QTest::keyClick(s.w.OldKitList, Qt::Key_End, Qt::ShiftModifier); },
     [](int n) { return Outcome{rowsUpTo(n), n, 0}; }},
    {"ShiftClickTheLast", [](LongListWindow& s) { s.click(s.w.OldKitList, 1); },
     [](LongListWindow& s) { s.click(s.w.OldKitList, s.source().rowCount() - 1, Qt::ShiftModifier); },
     [](int n) { return Outcome{rowsUpTo(n).mid(1), n, 0}; }},
    {"ControlClickOneOfAll", [](LongListWindow& s) { s.source().selectAll(); },
     [](LongListWindow& s) { s.click(s.w.OldKitList, 3, Qt::ControlModifier); },
     [](int n) { return Outcome{rowsUpTo(n, 3), n, 0}; }},
    {"ExpandASelectedKit", [](LongListWindow& s) { s.source().selectAll(); },
     [](LongListWindow& s) { s.w.OldKitList->toggleExpanded(s.source().rowCount() - 2); },
     // Its pad rows come in selected with it.
     [](int n) { return Outcome{rowsUpTo(n + kPads), n + kPads, 0}; }},
    {"CollapseASelectedKit",
     [](LongListWindow& s) {
         // Expanded before Select All, so that the pad rows are selected too. With 5 kits, 20 rows
         // are selected before the collapse, and the 5 kit rows must remain selected after it.
         s.source().setExpanded(1, true);
         s.source().selectAll();
     },
     [](LongListWindow& s) { s.w.OldKitList->toggleExpanded(1); }, [](int n) { return Outcome{rowsUpTo(n), n, 0}; }},
    {"AddAll",
     [](LongListWindow& s) {
         s.source().selectAll();
         s.w.whatToCopy->setCurrentIndex(0);
     },
     [](LongListWindow& s) { s.w.CopyButton->click(); },
     [](int n) { return Outcome{rowsUpTo(n), n, std::min(n, kCapacity), "Add"}; }},
    {"DeleteEveryNewKit",
     [](LongListWindow& s) {
         // The source rows stay selected through the Add and the delete, which is why the case
         // still expects all of them.
         s.addAll();
         s.w.bvlSelectAllNewKits->click();
     },
     [](LongListWindow& s) { s.run(s.w.NewKitList, "EditDeleteSelection"); },
     [](int n) { return Outcome{rowsUpTo(n), n, 0, "Delete Selection"}; }},
};

} // namespace

// Every case and size gets its own window, so nothing carries over between runs. The order inside
// matters: prepare, let pending events finish, record the starting state, connect the counters,
// then run the command.
TEST(LongLists, EveryListCommandDoesOnThousandsOfKitsWhatItDoesOnFive)
{
    for (const Case& c : kCases) {
        for (int kits : {5, 3000}) {
            SCOPED_TRACE(std::string(c.name) + " on " + std::to_string(kits) + " kits");
            LongListWindow s(kits);
            ASSERT_EQ(s.source().rowCount(), kits);
            c.prepare(s);
            QApplication::processEvents();
            const Picture before = picture(s.w);
            const int steps = s.w.history().doneCount();

            int viewChanges = 0;
            int modelChanges = 0;
            for (KitListView* list : {s.w.OldKitList, s.w.NewKitList}) {
                // Connected after the preparation, so its signals don't count. Both lists add to
                // the same two counters.
                QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged,
                                 [&viewChanges] { ++viewChanges; });
                QObject::connect(&list->rows(), &KitRowModel::selectionChanged, [&modelChanges] { ++modelChanges; });
            }
            c.command(s);
            QApplication::processEvents();

            const Outcome want = c.expected(kits);
            EXPECT_EQ(selectedRows(s.source()), want.sourceSelected);
            EXPECT_EQ(s.source().rowCount(), want.sourceRows);
            EXPECT_EQ(s.fresh().rowCount(), want.newRows);
            for (KitListView* list : {s.w.OldKitList, s.w.NewKitList})
                EXPECT_EQ(shownSelected(list), selectedRows(list->rows())) << list->objectName().toStdString();
            // A handful of changes whatever the length of the list.
            EXPECT_LE(viewChanges, 4);
            // The limit covers both lists together. One signal per row would break it even on the
            // short list, where selecting all would give 5.
            EXPECT_LE(modelChanges, 4);
            // The kits added are the first ones of the source list, byte for byte.
            const QList<QByteArray> added = kitStates(s.fresh());
            // An empty New Library compares two empty lists. After AddAll on 3000 kits, the 50
            // added are compared with the first 50 of the source.
            EXPECT_EQ(added, kitStates(s.source()).mid(0, added.size()));

            if (!want.step) {
                EXPECT_EQ(s.w.history().doneCount(), steps);
                continue;
            }
            // One step however many kits were touched. The test stops here otherwise, since Undo
            // below would then take back something other than this command.
            ASSERT_EQ(s.w.history().doneCount(), steps + 1);
            EXPECT_EQ(caption(s.w, "EditUndo"), QStringLiteral("Undo ") + QLatin1String(want.step));
            // Recorded before Undo, because Redo has to lead back to this state.
            const Picture after = picture(s.w);
            ASSERT_TRUE(s.w.chooseMenuItem(QStringLiteral("EditUndo")));
            EXPECT_EQ(unselected(picture(s.w)), unselected(before));
            ASSERT_TRUE(s.w.chooseMenuItem(QStringLiteral("EditRedo")));
            EXPECT_EQ(unselected(picture(s.w)), unselected(after));
        }
    }
}
