// The row functions and expansion on a [setup, kit, pad, pad, kit] list.

#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"
#include "library/RowFunctions.h"

#include <gtest/gtest.h>

using namespace Functions;

namespace {

// Rows: [setup, kit, pad, pad, kit]; the setup row's tag is in column 1.
void fill(KitRowModel& m)
{
    m.addRow({"Setup", "", "TD0"});
    CellTag setup;
    setup.value = QStringLiteral("setup");
    m.setCellTag(0, 1, setup);
    for (int k = 0; k < 2; ++k) {
        const int r = m.addRow({QStringLiteral("Kit %1").arg(k), "", "old"}, true);
        CellTag t;
        t.kit = drumUtilities::newDrumKit("TD-30");
        m.setCellTag(r, 0, t);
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
    EXPECT_EQ(getParentRow(empty, 0), -1);
}

TEST(RowFunctions, RenumberWritesOnlyKitRows)
{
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
    m.setExpandHandler([](KitRowModel& model, int row) {
        model.insertRow(row + 1, {"child"}, false, 1);
    });
    m.setExpanded(4, true);
    EXPECT_EQ(m.rowCount(), 6);
    EXPECT_EQ(m.cell(5, 0), "child");
    m.setExpanded(1, true); // rows already there were added by hand; flag only
    m.setExpanded(1, false);
    EXPECT_EQ(m.rowCount(), 4) << "the two pad rows under kit 1 are gone";
    EXPECT_EQ(m.cell(2, 0), "Kit 1");
    m.setExpanded(0, true); // not a folder: nothing happens
    EXPECT_FALSE(m.isExpanded(0));
}
