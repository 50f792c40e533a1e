// The row functions and expansion on a [setup, kit, pad, pad, kit] list.

#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"
#include "library/RowFunctions.h"

#include <gtest/gtest.h>

#include <QThreadPool>

#include <algorithm>
#include <functional>

using namespace Functions;

namespace {

// Rows: [setup, kit, pad, pad, kit]; the setup row's tag is in column 1.
void fill(KitRowModel& m)
{
    m.addRow({"Setup", "", "TD0"});
    // This tag carries a value but no kit, so the setup row stays out of the kit counts that the
    // tests expect.
    CellTag setup;
    setup.value = QStringLiteral("setup");
    m.setCellTag(0, 1, setup);
    // The first pass makes row 1 and the second row 4, because the two pads are added in between.
    // Each kit row gets a kit of its own.
    for (int k = 0; k < 2; ++k) {
        const int r = m.addRow({QStringLiteral("Kit %1").arg(k), "", "old"}, true);
        CellTag t;
        t.kit = drumUtilities::newDrumKit("TD-30");
        m.setCellTag(r, 0, t);
        // Only the first kit gets pads, so the list also has a kit row with nothing under it, and
        // that row is the last one.
        if (k == 0) {
            m.addRow({"pad 1", "", "p"}, false, 1);
            m.addRow({"pad 2", "", "p"}, false, 1);
        }
    }
}

} // namespace

TEST(RowFunctions, ParentRowsAndCounts)
{
    KitRowModel m;
    fill(m);
    ASSERT_EQ(m.rowCount(), 5);
    struct Case { int row; int parent; };
    // A kit row is its own parent, and a pad row gives the kit row above it: 2 and 3 both lead to
    // 1. The setup row and the row number -1 have no parent and give -1.
    const Case cases[] = {{-1, -1}, {0, -1}, {1, 1}, {2, 1}, {3, 1}, {4, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(getParentRow(m, c.row), c.parent) << c.row;
    EXPECT_EQ(folderCount(m), 2);
    m.setSelected(0, true);
    m.setSelected(2, true);
    EXPECT_EQ(SelectedFolderCount(m), 0) << "setup and pad rows do not count";
    m.setSelected(4, true);
    EXPECT_EQ(SelectedFolderCount(m), 1);
    KitRowModel empty;
    EXPECT_EQ(folderCount(empty), 0);
    // Row 0 does not exist in an empty list, and the answer is still -1.
    EXPECT_EQ(getParentRow(empty, 0), -1);
}

TEST(RowFunctions, RenumberWritesOnlyKitRows)
{
    // Pad rows use up no number: from 33, row 1 becomes 33 and row 4 becomes 34, although two pads
    // stand between them.
    for (qint64 start : {1, 33}) {
        KitRowModel m;
        fill(m);
        renumberColumn(m, 2, start);
        EXPECT_EQ(m.cell(0, 2), "TD0");
        EXPECT_EQ(m.cell(1, 2), QString::number(start));
        EXPECT_EQ(m.cell(2, 2), "p");
        EXPECT_EQ(m.cell(3, 2), "p");
        EXPECT_EQ(m.cell(4, 2), QString::number(start + 1));
    }
}

TEST(RowModel, ExpandInsertsChildrenAndCollapseRemovesThem)
{
    KitRowModel m;
    fill(m);
    // The handler supplies the children when a row is opened. Row 4 is the last row, so its child
    // lands at row 5 and the count goes from 5 to 6.
    m.setExpandHandler([](KitRowModel& model, int row) {
        model.insertRow(row + 1, {"child"}, false, 1);
    });
    m.setExpanded(4, true);
    EXPECT_EQ(m.rowCount(), 6);
    EXPECT_EQ(m.cell(5, 0), "child");
    m.setExpanded(1, true); // rows already there were added by hand; flag only
    m.setExpanded(1, false);
    EXPECT_EQ(m.rowCount(), 4) << "the two pad rows under kit 1 are gone";
    // Of the six rows the two pads went, so the second kit row moved up from 4 to 2, with its
    // child now at 3.
    EXPECT_EQ(m.cell(2, 0), "Kit 1");
    m.setExpanded(0, true); // not a folder: nothing happens
    EXPECT_FALSE(m.isExpanded(0));
}

// The counts the menus ask for are kept between changes: after every kind
// of change, asked once before it and once after, they are what a count of
// the rows as they now stand gives.
TEST(RowModel, KeptCountsFollowEveryChange)
{
    struct Counted { int kits; int selected; int selectedKits; int first; };
    // Counts from the rows themselves, never from the kept counts, so that a stale kept count
    // shows up as a difference. With nothing selected, first stays -1, which selectedRow() must
    // also give.
    const auto recount = [](const KitRowModel& m) {
        Counted c{0, 0, 0, -1};
        for (int r = 0; r < m.rowCount(); ++r) {
            const bool kit = m.kitAt(r) != nullptr;
            const bool on = m.isSelected(r);
            c.kits += kit;
            c.selected += on;
            c.selectedKits += kit && on;
            if (on && c.first < 0)
                c.first = r;
        }
        return c;
    };
    const auto kitRow = [](bool selected) {
        KitRow row;
        row.cells = QStringList{"new", "", "9"};
        // The tags are sized to match the three cells before the first is written, since indexing
        // an empty list would be out of range.
        row.tags.resize(3);
        row.tags[0].kit = drumUtilities::newDrumKit("TD-30");
        row.folder = true;
        row.selected = selected;
        return row;
    };
    struct Change { const char* name; std::function<void(KitRowModel&)> make; };
    const Change changes[] = {
        {"a kit row selected", [](KitRowModel& m) { m.setSelected(4, true); }},
        {"a pad row selected above the first", [](KitRowModel& m) {
             m.setSelected(4, true);
             // Asked for its effect alone: the answer 4 is now kept, and selecting row 2 above it
             // must change that answer to 2.
             m.selectedRow();
             m.setSelected(2, true);
         }},
        {"the first selected row unselected", [](KitRowModel& m) {
             m.setSelected(1, true);
             m.setSelected(4, true);
             // Here the kept answer is 1. Once that row is unselected, the first selected row has
             // to be found again further down, at 4.
             m.selectedRow();
             m.setSelected(1, false);
         }},
        {"all selected", [](KitRowModel& m) { m.selectAll(); }},
        {"none selected", [](KitRowModel& m) { m.selectAll(); m.selectedCount(); m.selectNone(); }},
        {"a selected kit row put in", [&](KitRowModel& m) { m.insertRow(0, kitRow(true)); }},
        {"rows put in", [&](KitRowModel& m) { m.insertRows(2, {kitRow(false), kitRow(true)}); }},
        {"a selected kit row taken out", [](KitRowModel& m) {
             m.setSelected(1, true);
             m.selectedCount();
             m.removeRow(1);
         }},
        {"rows taken out", [](KitRowModel& m) { m.selectAll(); m.selectedCount(); m.removeRows(0, 3); }},
        {"a row taken", [](KitRowModel& m) { m.setSelected(4, true); m.selectedCount(); m.takeRow(4); }},
        {"a pad row replaced by a selected kit row", [&](KitRowModel& m) { m.replaceRow(2, kitRow(true)); }},
        {"a kit row replaced by a selected one", [&](KitRowModel& m) { m.replaceRow(4, kitRow(true)); }},
        {"a kit row's kit taken away", [](KitRowModel& m) {
             m.setSelected(4, true);
             m.selectedKitCount();
             // The row stays selected but holds no kit any more: one row is still selected,
             // selected kits drop from 1 to 0, and kits from 2 to 1.
             m.setCellTag(4, 0, CellTag());
         }},
        {"a kit closed", [](KitRowModel& m) { m.selectAll(); m.selectedCount(); m.setExpanded(1, true); m.setExpanded(1, false); }},
        {"every row replaced", [&](KitRowModel& m) { m.resetRows({kitRow(true), kitRow(false)}); }},
        {"cleared", [](KitRowModel& m) { m.selectAll(); m.selectedCount(); m.clear(); }},
    };
    for (const Change& c : changes) {
        KitRowModel m;
        fill(m);
        // Opening a kit adds no rows here, so closing kit row 1 takes away just its two pads, both
        // selected by then.
        m.setExpandHandler([](KitRowModel&, int) {});
        m.kitRowCount();   // counted before the change: kept from here on
        c.make(m);
        const Counted want = recount(m);
        EXPECT_EQ(m.kitRowCount(), want.kits) << c.name;
        EXPECT_EQ(folderCount(m), want.kits) << c.name;
        EXPECT_EQ(m.selectedCount(), want.selected) << c.name;
        EXPECT_EQ(m.selectedKitCount(), want.selectedKits) << c.name;
        EXPECT_EQ(SelectedFolderCount(m), want.selectedKits) << c.name;
        EXPECT_EQ(m.selectedRow(), want.first) << c.name;
    }
}

// Rows a list lets go of all at once, a few or a long list's worth (those
// are freed away from the window's thread), leave no kit behind once the
// freeing is done, and the list is empty at once.
TEST(RowModel, RowsLetGoOfAreFreed)
{
    for (const int kits : {5, 25000}) {
        for (const bool replaced : {false, true}) {
            SCOPED_TRACE(std::to_string(kits) + (replaced ? " replaced" : " cleared"));
            KitRowModel m;
            // Weak pointers watch the kits without keeping them alive.
            std::vector<std::weak_ptr<drumKit>> held;
            QVector<KitRow> rows(kits);
            const DrumKitPtr blank = drumUtilities::newDrumKit("TD-30");
            for (KitRow& row : rows) {
                row.tags.resize(3);
                // Each row gets its own clone, so every row has a separate kit to free. The blank
                // itself outlives the check and is therefore not among those watched.
                row.tags[0].kit = blank->clone();
                held.push_back(row.tags[0].kit);
            }
            // Moved rather than copied: a second list of rows left in this test would hold on to
            // every kit, and none would expire.
            m.resetRows(std::move(rows));
            ASSERT_EQ(m.kitRowCount(), kits);
            if (replaced)
                m.resetRows({});
            else
                m.clear();
            EXPECT_EQ(m.rowCount(), 0);
            // The row count above must be right without waiting, but the kits may still be in the
            // middle of being freed on a pool thread. Counting survivors before the pool is done
            // could find some in the long case.
            QThreadPool::globalInstance()->waitForDone();
            EXPECT_EQ(std::count_if(held.begin(), held.end(), [](const auto& k) { return !k.expired(); }), 0);
        }
    }
}
