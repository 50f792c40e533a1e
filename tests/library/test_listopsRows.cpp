// Kit-list rows, the click and selection rules of both lists, and dragging
// kits and pads in the new library.

#include "test_listopsFixtures.h"

#include "kits/td9DrumKit.h"

using namespace listops;

using RowsTest = ListOpsTest;

TEST_F(RowsTest, ExpandingShowsPadsAndSetupItems)
{
    fillSource(2, true);  // setup, Src 1, Src 2
    oldList.setExpanded(1, true);
    ASSERT_EQ(oldList.rowCount(), 3 + 15);
    for (int p = 1; p <= 15; ++p) {
        EXPECT_EQ(oldList.cell(1 + p, 0), QStringLiteral("Inst %1").arg(1 + p)) << p;
        EXPECT_EQ(oldList.cell(1 + p, 1), QStringLiteral("Inst %1").arg(1 + p + 20)) << p;
        EXPECT_EQ(oldList.cell(1 + p, 2), QString());
        EXPECT_FALSE(oldList.cellTag(1 + p, 0).isSet());
        EXPECT_EQ(Functions::getParentRow(oldList, 1 + p), 1);
    }
    EXPECT_EQ(oldList.cell(17, 0), QStringLiteral("Src 2"));

    // Setup items: the label before the Tab in column 0, the item's name in column 2.
    oldList.setExpanded(0, true);
    EXPECT_EQ(oldList.cell(1, 0), QStringLiteral("SRCBACKUP"));
    EXPECT_EQ(column(oldList, 2).mid(1, 3), (QStringList{"Info", "Trig", "Perc"}));
    EXPECT_EQ(column(oldList, 1).mid(1, 3), (QStringList{"", "", ""}));
    EXPECT_EQ(oldList.cell(4, 0), QStringLiteral("Src 1"));

    // Collapsing removes exactly the children.
    oldList.setExpanded(4, false);
    oldList.setExpanded(0, false);
    EXPECT_EQ(column(oldList, 0), (QStringList{"TD-30 Setup Info", "Src 1", "Src 2"}));

    // A setup without items unfolds to nothing.
    KitRowModel other;
    KitRowModel otherNew;
    KitListOps ops2(other, otherNew, prompts);
    KitListOps::insertSetupRow(other, setup(QStringLiteral("EMPTY"), 0), QStringLiteral("TD0"));
    other.setExpanded(0, true);
    EXPECT_EQ(other.rowCount(), 1);
}

TEST_F(RowsTest, PadsWithoutRimShowNoRim)
{
    auto kit = std::make_shared<td9DrumKit>();
    KitListOps::appendKitRow(newList, kit, QStringLiteral("1"));
    newList.setExpanded(0, true);
    ASSERT_EQ(newList.rowCount(), 12);
    for (int p = 1; p <= 11; ++p) {
        if (p == 1 || p == 10)
            EXPECT_EQ(newList.cell(p, 1), QStringLiteral("No Rim")) << p;
        else
            EXPECT_NE(newList.cell(p, 1), QStringLiteral("No Rim")) << p;
    }
}

TEST_F(RowsTest, ExpansionSelectionDiffersBetweenLists)
{
    fillSource(2);
    fillNew({"A", "B"});
    // Source: a selected kit keeps its selection and its pads come selected.
    oldList.setSelected(0, true);
    oldList.setExpanded(0, true);
    EXPECT_TRUE(oldList.isSelected(0));
    for (int p = 1; p <= 15; ++p)
        EXPECT_TRUE(oldList.isSelected(p));
    EXPECT_FALSE(oldList.isSelected(16));
    oldList.setExpanded(16, true);  // unselected kit: unselected pads
    EXPECT_EQ(selectedRows(oldList).size(), 16);

    // New library: expanding a selected kit deselects it; pads come unselected.
    newList.setSelected(1, true);
    newList.setExpanded(1, true);
    EXPECT_TRUE(selectedRows(newList).isEmpty());
    EXPECT_EQ(newList.rowCount(), 17);

    // Collapsing a kit whose pads are selected leaves no selected pad and
    // does not touch the other rows' selection.
    oldList.setExpanded(0, false);
    EXPECT_EQ(selectedRows(oldList), (QList<int>{0}));
}

TEST_F(RowsTest, SourceClicksGatherKitsAndSetupOnly)
{
    fillSource(2, true);
    oldList.setExpanded(1, true);
    struct Case { int row; KitListOps::SelectionMode mode; };
    const Case cases[] = {{0, KitListOps::SelectionMode::Multiple},   // setup row
                          {1, KitListOps::SelectionMode::Multiple},   // kit row
                          {3, KitListOps::SelectionMode::Single},     // pad row
                          {17, KitListOps::SelectionMode::Multiple}}; // second kit
    for (const Case& c : cases) {
        ops.oldKitListCellClick(c.row);
        EXPECT_EQ(ops.oldSelectionMode(), c.mode) << c.row;
        EXPECT_EQ(ops.lastSelectedList(), KitListOps::ListId::Source);
    }
}

TEST_F(RowsTest, NewLibraryClicksSetModeReorderingAndColumn)
{
    fillNew({"A", "B"}, true);  // setup, A, B
    newList.setExpanded(0, true);  // items at rows 1..3, A 4, B 5
    newList.setExpanded(5, true);  // B's pads at 6..20
    ASSERT_EQ(newList.cell(4, 0), QStringLiteral("A"));

    // Kit click: the setup row and its items are deselected first.
    newList.setSelected(0, true);
    newList.setSelected(2, true);
    ops.newKitListCellClick(4, 1, false);
    EXPECT_TRUE(selectedRows(newList).isEmpty());
    EXPECT_EQ(ops.newSelectionMode(), KitListOps::SelectionMode::Multiple);
    EXPECT_TRUE(ops.newRowReorderEnabled());
    EXPECT_EQ(ops.clickedColumn(), 1);
    EXPECT_EQ(ops.lastSelectedList(), KitListOps::ListId::New);

    // Expanded kit row: reordering off.
    ops.newKitListCellClick(5, 0, false);
    EXPECT_FALSE(ops.newRowReorderEnabled());
    // Pad row: single selection, reordering on.
    ops.newKitListCellClick(7, 2, false);
    EXPECT_EQ(ops.newSelectionMode(), KitListOps::SelectionMode::Single);
    EXPECT_TRUE(ops.newRowReorderEnabled());
    // Setup item row: single, reordering off.
    ops.newKitListCellClick(2, 0, false);
    EXPECT_EQ(ops.newSelectionMode(), KitListOps::SelectionMode::Single);
    EXPECT_FALSE(ops.newRowReorderEnabled());

    // A contextual click changes neither, but records the list and column.
    ops.newKitListCellClick(4, 0, false);
    ops.newKitListCellClick(7, 1, true);
    EXPECT_EQ(ops.newSelectionMode(), KitListOps::SelectionMode::Multiple);
    EXPECT_TRUE(ops.newRowReorderEnabled());
    EXPECT_EQ(ops.clickedColumn(), 1);
}

TEST_F(RowsTest, SelectingAKitCollapsesIt)
{
    fillNew({"A", "B", "C"});
    newList.setExpanded(1, true);
    newList.setExpanded(0, true);
    ASSERT_EQ(newList.rowCount(), 33);
    newList.setSelected(16, true);  // B, expanded
    EXPECT_FALSE(newList.isExpanded(16));
    EXPECT_TRUE(newList.isExpanded(0));
    EXPECT_EQ(newList.rowCount(), 18);
    EXPECT_TRUE(ops.newRowReorderEnabled());

    // Select All: every kit collapsed and selected; the setup row too.
    KitListOps::insertSetupRow(newList, setup(QStringLiteral("X")), QStringLiteral("TD0"));
    newList.setExpanded(0, true);
    ops.selectAllNew();
    EXPECT_EQ(newList.rowCount(), 4);
    EXPECT_EQ(selectedRows(newList), (QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(ops.lastSelectedList(), KitListOps::ListId::New);
    ops.selectNoneNew();
    EXPECT_TRUE(selectedRows(newList).isEmpty());
    EXPECT_EQ(ops.lastSelectedList(), KitListOps::ListId::New);

    // Select All on an empty source list still names it.
    ops.selectAllOld();
    EXPECT_EQ(ops.lastSelectedList(), KitListOps::ListId::Source);
    ops.listCleared(KitListOps::ListId::New);
    EXPECT_EQ(ops.lastSelectedList(), KitListOps::ListId::Source);
    ops.listCleared(KitListOps::ListId::Source);
    EXPECT_EQ(ops.lastSelectedList(), KitListOps::ListId::None);
}

// --- dragging -----------------------------------------------------------------

TEST_F(RowsTest, DraggingKitsReordersAndRenumbers)
{
    struct Case {
        const char* what;
        bool withSetup;
        QList<int> selected;     // rows selected before the drop
        int dropIndex;
        int dropParent;
        QStringList expect;      // column 0 afterwards
        QList<int> selectedAfter;
    };
    const Case cases[] = {
        {"B between C and D", true, {2}, 3, -1, {"TD-30 Setup Info", "A", "C", "B", "D"}, {3}},
        {"B and D to the top", true, {2, 4}, 1, -1, {"TD-30 Setup Info", "B", "D", "A", "C"}, {1, 2}},
        {"above the setup row", true, {2}, 0, -1, {"TD-30 Setup Info", "A", "B", "C", "D"}, {2}},
        {"to the top without setup", false, {2, 3}, 0, -1, {"C", "D", "A", "B"}, {0, 1}},
        {"among a kit's pads", true, {2}, 2, 1, {"TD-30 Setup Info", "A", "B", "C", "D"}, {2}},
        {"past the end", true, {2}, 5, -1, {"TD-30 Setup Info", "A", "B", "C", "D"}, {2}},
        {"to the end", true, {1}, 4, -1, {"TD-30 Setup Info", "B", "C", "D", "A"}, {4}},
        {"setup selected too", true, {0, 1}, 2, -1, {"TD-30 Setup Info", "B", "A", "C", "D"}, {0, 2}},
    };
    for (const Case& c : cases) {
        newList.clear();
        fillNew({"A", "B", "C", "D"}, c.withSetup);
        ops.settings.kitNumberText = QStringLiteral("5");
        for (int r : c.selected)
            newList.setSelected(r, true);
        const QList<DrumKitPtr> kitsBefore = [&] {
            QList<DrumKitPtr> k;
            for (int r = 0; r < newList.rowCount(); ++r)
                if (newList.kitAt(r))
                    k << newList.kitAt(r);
            return k;
        }();
        EXPECT_TRUE(ops.newKitListDragRow(c.selected.last())) << c.what;
        EXPECT_TRUE(ops.newKitListDragReorderRows(c.dropIndex, c.dropParent)) << c.what;
        EXPECT_EQ(column(newList, 0), c.expect) << c.what;
        EXPECT_EQ(selectedRows(newList), c.selectedAfter) << c.what;
        // The same kit objects, numbered from the first kit number.
        QStringList numbers;
        for (int r = 0; r < newList.rowCount(); ++r) {
            if (!newList.isKitRow(r))
                continue;
            numbers << newList.cell(r, 2);
            EXPECT_TRUE(kitsBefore.contains(newList.kitAt(r))) << c.what;
            EXPECT_EQ(newList.kitAt(r)->getName(), newList.cell(r, 0));
        }
        EXPECT_EQ(numbers, (QStringList{"5", "6", "7", "8"})) << c.what;
    }
}

TEST_F(RowsTest, DraggingKitsKeepsOtherKitsExpanded)
{
    fillNew({"A", "B", "C"}, true);  // setup, A, B, C
    newList.setExpanded(0, true);    // items 1..3; A 4, B 5, C 6
    newList.setExpanded(4, true);    // A's pads 5..19; B 20, C 21
    ASSERT_EQ(newList.cell(21, 0), QStringLiteral("C"));
    newList.setSelected(21, true);
    // Dropping C right below A's row would split A from its pads: refused.
    ops.newKitListDragReorderRows(5, -1);
    EXPECT_EQ(newList.cell(21, 0), QStringLiteral("C"));
    // Dropping C between the setup items and A moves it there; A and the
    // setup row stay expanded with their children right below them.
    ops.newKitListDragReorderRows(4, -1);
    EXPECT_EQ(newList.cell(4, 0), QStringLiteral("C"));
    EXPECT_EQ(newList.cell(5, 0), QStringLiteral("A"));
    EXPECT_TRUE(newList.isExpanded(5));
    EXPECT_EQ(newList.cell(6, 0), QStringLiteral("Inst 31"));
    EXPECT_EQ(newList.cell(1, 2), QStringLiteral("Info"));
    EXPECT_EQ(newList.cell(21, 0), QStringLiteral("B"));
    EXPECT_EQ(newList.rowCount(), 22);
    EXPECT_EQ(newList.cell(4, 2), QStringLiteral("1"));
    EXPECT_EQ(newList.cell(5, 2), QStringLiteral("2"));
}

TEST_F(RowsTest, DraggingAPadMovesItsRecord)
{
    fillNew({"A", "B"}, true);   // setup 0, A 1, B 2
    newList.setExpanded(1, true);  // A's pads 2..16, B 17
    newList.setExpanded(17, true); // B's pads 18..32
    const DrumKitPtr a = newList.kitAt(1);
    QList<QByteArray> before;
    for (int p = 1; p <= 15; ++p)
        before << a->getInstrument(p);

    struct Case { const char* what; int selected; int dropIndex; int dropParent; bool moves; };
    const Case refused[] = {
        {"to top level", 3, 1, -1, false},
        {"onto another kit's pads", 3, 20, 17, false},
        {"before the kit's first pad", 3, 1, 1, false},
        {"past the kit's last pad", 3, 17, 1, false},
        {"nothing selected", -1, 4, 1, false},
    };
    for (const Case& c : refused) {
        newList.selectNone();
        if (c.selected >= 0)
            newList.setSelected(c.selected, true);
        EXPECT_TRUE(ops.newKitListDragReorderRows(c.dropIndex, c.dropParent));
        for (int p = 1; p <= 15; ++p)
            EXPECT_EQ(a->getInstrument(p), before[p - 1]) << c.what << p;
        EXPECT_EQ(newList.rowCount(), 33) << c.what;
    }

    // Pad 2 (row 3) dropped between pads 3 and 4: d = 4, q = 1.
    newList.selectNone();
    newList.setSelected(3, true);
    EXPECT_TRUE(ops.newKitListDragRow(3));
    ops.newKitListDragReorderRows(4, 1);
    // A changed copy takes the kit's place; the kit stays as it was.
    const DrumKitPtr moved = newList.kitAt(1);
    EXPECT_EQ(moved->getInstrument(1), before[0]);
    EXPECT_EQ(moved->getInstrument(2), before[2]);
    EXPECT_EQ(moved->getInstrument(3), before[1]);
    EXPECT_EQ(moved->getInstrument(4), before[3]);
    EXPECT_EQ(a->getInstrument(2), before[1]);
    EXPECT_EQ(column(newList, 0).mid(2, 4), (QStringList{"Inst 31", "Inst 33", "Inst 32", "Inst 34"}));
    EXPECT_EQ(selectedRows(newList), (QList<int>{4}));
    EXPECT_TRUE(newList.isExpanded(17));
}

TEST_F(RowsTest, DragStartRules)
{
    fillNew({"A"}, true);
    newList.setExpanded(0, true);  // items 1..3, A 4
    newList.setExpanded(4, true);  // pads 5..
    EXPECT_FALSE(ops.newKitListDragRow(0));
    EXPECT_FALSE(ops.newKitListDragRow(2));
    EXPECT_TRUE(ops.newKitListDragRow(6));
    newList.setSelected(4, true);  // collapses A
    EXPECT_TRUE(ops.newKitListDragRow(0));
}

// Every change of the rows is announced while the rows are as they were and
// reported once they are as they will be (what a view needs to keep its
// selection on the right rows), and each row keeps its own selection
// wherever it goes.
TEST(RowModel, ChangesAreAnnouncedAndSelectionStaysWithItsRows)
{
    struct Case {
        const char* what;
        std::function<void(KitRowModel&)> change;
        QStringList events;     // signal, first row, count, row count at that moment
        QStringList rows;
        QStringList selected;
    };
    const Case cases[] = {
        {"insert at the top", [](KitRowModel& m) { m.insertRow(0, {"X"}); },
         {"insert? 0 1 5", "insert 0 1 6"}, {"X", "A", "a1", "a2", "B", "C"}, {"a2", "C"}},
        {"insert between", [](KitRowModel& m) { m.insertRow(4, {"X"}); },
         {"insert? 4 1 5", "insert 4 1 6"}, {"A", "a1", "a2", "B", "X", "C"}, {"a2", "C"}},
        {"remove", [](KitRowModel& m) { m.removeRow(3); },
         {"remove? 3 1 5", "remove 3 1 4"}, {"A", "a1", "a2", "C"}, {"a2", "C"}},
        {"take and put back at the top",
         [](KitRowModel& m) { m.insertRow(0, m.takeRow(4)); },
         {"remove? 4 1 5", "remove 4 1 4", "insert? 0 1 4", "insert 0 1 5"},
         {"C", "A", "a1", "a2", "B"}, {"C", "a2"}},
        {"collapse", [](KitRowModel& m) { m.setExpanded(0, false); },
         {"remove? 1 2 5", "remove 1 2 3"}, {"A", "B", "C"}, {"C"}},
        {"clear", [](KitRowModel& m) { m.clear(); }, {"reset? 5", "reset 0"}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KitRowModel m;
        m.addRow({"A"}, true);
        m.addRow({"a1"}, false, 1);
        m.addRow({"a2"}, false, 1);
        m.addRow({"B"}, true);
        m.addRow({"C"}, true);
        m.setExpanded(0, true);   // no handler: the rows are there already
        m.setSelected(2, true);
        m.setSelected(4, true);

        QStringList events;
        auto record = [&](const char* name) {
            return [&events, &m, name](int first, int count) {
                events << QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(name)).arg(first).arg(count).arg(m.rowCount());
            };
        };
        QObject::connect(&m, &KitRowModel::rowsAboutToBeInserted, record("insert?"));
        QObject::connect(&m, &KitRowModel::rowsInserted, record("insert"));
        QObject::connect(&m, &KitRowModel::rowsAboutToBeRemoved, record("remove?"));
        QObject::connect(&m, &KitRowModel::rowsRemoved, record("remove"));
        QObject::connect(&m, &KitRowModel::modelAboutToBeReset,
                         [&] { events << QStringLiteral("reset? %1").arg(m.rowCount()); });
        QObject::connect(&m, &KitRowModel::modelReset,
                         [&] { events << QStringLiteral("reset %1").arg(m.rowCount()); });

        c.change(m);
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(column(m, 0), c.rows);
        QStringList selected;
        for (int r : selectedRows(m))
            selected << m.cell(r, 0);
        EXPECT_EQ(selected, c.selected);
    }
}
