// The list view over the flat row model: rows, selection both ways,
// expanding through the model's handler, in-place edits and reordering.

#include "widgets/KitListView.h"

#include "kits/drumUtilities.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

void addKits(KitListView& v, const QStringList& names)
{
    for (const QString& n : names)
        v.rows().addRow({n, QString(), QString()}, true);
}

QStringList names(const KitListView& v)
{
    QStringList r;
    for (int i = 0; i < v.rows().rowCount(); ++i)
        r << v.rows().cell(i, 0);
    return r;
}

} // namespace

TEST(KitListView, ShowsTheRowsOfTheModel)
{
    KitListView v;
    addKits(v, {"A", "B", "C"});
    EXPECT_EQ(v.model()->rowCount(), 3);
    EXPECT_EQ(v.model()->columnCount(), 3);
    EXPECT_EQ(v.model()->index(1, 0).data().toString(), QStringLiteral("B"));
    v.rows().removeRow(0);
    EXPECT_EQ(v.model()->rowCount(), 2);
    v.rows().setCell(0, 2, QStringLiteral("7"));
    EXPECT_EQ(v.model()->index(0, 2).data().toString(), QStringLiteral("7"));
    v.rows().clear();
    EXPECT_EQ(v.model()->rowCount(), 0);
}

TEST(KitListView, SelectionBothWays)
{
    KitListView v;
    addKits(v, {"A", "B", "C"});
    int changes = 0;
    QObject::connect(&v, &KitListView::selectionChange, [&] { ++changes; });
    v.rows().setSelected(1, true);
    EXPECT_TRUE(v.selectionModel()->isRowSelected(1, QModelIndex()));
    EXPECT_FALSE(v.selectionModel()->isRowSelected(0, QModelIndex()));
    v.selectionModel()->select(v.model()->index(2, 0),
                               QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_TRUE(v.rows().isSelected(2));
    EXPECT_EQ(v.rows().selectedCount(), 2);
    v.rows().selectNone();
    EXPECT_FALSE(v.selectionModel()->hasSelection());
    EXPECT_GE(changes, 3);
}

TEST(KitListView, ExpandingInsertsPadRowsThroughTheHandler)
{
    KitListView v;
    addKits(v, {"A", "B"});
    v.rows().setExpandHandler([](KitRowModel& m, int row) {
        m.insertRow(row + 1, {QStringLiteral("1-Kick")}, false, 1);
        m.insertRow(row + 2, {QStringLiteral("2-Snare")}, false, 1);
    });
    int collapsed = -1;
    QObject::connect(&v, &KitListView::collapseRow, [&](int r) { collapsed = r; });
    v.toggleExpanded(0);
    EXPECT_EQ(names(v), (QStringList{"A", "1-Kick", "2-Snare", "B"}));
    EXPECT_EQ(v.model()->rowCount(), 4);
    v.toggleExpanded(1);   // a pad row: nothing
    EXPECT_EQ(v.model()->rowCount(), 4);
    v.toggleExpanded(0);
    EXPECT_EQ(names(v), (QStringList{"A", "B"}));
    EXPECT_EQ(collapsed, 0);
}

TEST(KitListView, EditingACellStoresTheTextAndReports)
{
    KitListView v;
    addKits(v, {"Old"});
    QList<QPair<int, int>> actions;
    QObject::connect(&v, &KitListView::cellAction, [&](int r, int c) { actions.append({r, c}); });
    EXPECT_FALSE(v.model()->flags(v.model()->index(0, 0)) & Qt::ItemIsEditable);
    v.setCellEditable([](int, int column) { return column == 0; });
    EXPECT_TRUE(v.model()->flags(v.model()->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(v.model()->setData(v.model()->index(0, 0), QStringLiteral("New"), Qt::EditRole));
    EXPECT_EQ(v.rows().cell(0, 0), QStringLiteral("New"));
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0], qMakePair(0, 0));
}

TEST(KitListView, MovingSelectedRowsKeepsPadRowsWithTheirKit)
{
    struct Case { QVector<int> selected; int to; QStringList expect; };
    const Case cases[] = {
        {{0}, 4, {"B", "C", "A", "a1"}},                // to the end, with its pad row
        {{3}, 0, {"C", "A", "a1", "B"}},
        {{0, 3}, 2, {"A", "a1", "C", "B"}},
        {{0}, 1, {"A", "a1", "B", "C"}},                // inside its own block: no move
        {{2}, 1, {"A", "a1", "B", "C"}},                // never between a kit and its pads
    };
    for (const Case& c : cases) {
        KitListView v;
        addKits(v, {"A", "B", "C"});
        v.rows().insertRow(1, {QStringLiteral("a1")}, false, 1);   // A, a1, B, C
        for (int r : c.selected)
            v.rows().setSelected(r, true);
        v.moveSelectedRows(c.to);
        EXPECT_EQ(names(v), c.expect) << c.to;
        EXPECT_EQ(v.model()->rowCount(), 4);
    }
}

// Where a drop lands, from the gap the pointer is at: the row the first moved
// row takes once the move is done, and the folder the drop falls into.
TEST(KitListView, DropTargetFromTheGap)
{
    // Rows: 0 setup row, 1 kit A with its pads at 2-5, 6 B, 7 C, 8 D.
    auto build = [](KitRowModel& rows) {
        rows.addRow({"Setup"}, true);
        CellTag setupTag;
        setupTag.value = 1;
        rows.setCellTag(0, 1, setupTag);
        for (const char* name : {"A", "p1", "p2", "p3", "p4", "B", "C", "D"}) {
            const bool pad = name[0] == 'p';
            const int r = rows.addRow({QLatin1String(name)}, !pad, pad ? 1 : 0);
            if (!pad) {
                CellTag tag;
                tag.kit = drumUtilities::newDrumKit(QStringLiteral("TD-20"));
                rows.setCellTag(r, 0, tag);
            }
        }
    };
    struct Case {
        QList<int> selected;
        int gap, index, parent;
    };
    const Case cases[] = {
        {{6}, 8, 7, -1},      // B to stand between C and D
        {{6, 8}, 1, 1, -1},   // B and D (not adjacent) to the top kit place
        {{7}, 0, 0, -1},      // before the setup row (the operation refuses it)
        {{6}, 9, 8, -1},      // after the last row
        {{6}, 3, 3, 1},       // kits among A's pads: the folder is A
        {{6}, 6, 6, -1},      // after A's last pad: top level for kits
        {{3}, 5, 4, 1},       // pad 2 to stand between pads 3 and 4
        {{4}, 2, 2, 1},       // pad 3 to the first place
        {{3}, 6, 5, 1},       // pad 2 after the last pad: still A's
        {{3}, 7, 6, -1},      // pad 2 between B and C: top level
        {{}, 4, 4, 1},        // nothing selected
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap);
        KitRowModel rows(3);
        build(rows);
        for (int r : c.selected)
            rows.setSelected(r, true);
        const KitListView::DropTarget t = KitListView::dropTarget(rows, c.gap);
        EXPECT_EQ(t.index, c.index);
        EXPECT_EQ(t.parent, c.parent);
    }
}

// Removing rows never selects a row of its own accord, nor hands one row's
// selection to another: the row model stays what the lists were told.
TEST(KitListView, RemovingRowsLeavesTheOtherRowsSelectionAlone)
{
    struct Case {
        const char* what;
        QAbstractItemView::SelectionMode mode;
        QList<int> selected;   // rows of A, 1, 2, 3, B, C (A expanded)
        int current;           // the view's current row
        QStringList expect;     // selected names once A is collapsed
    };
    const Case cases[] = {
        {"a pad alone, single selection", QAbstractItemView::SingleSelection, {2}, 2, {}},
        {"the last pad, single selection", QAbstractItemView::SingleSelection, {3}, 3, {}},
        {"a pad and a kit below", QAbstractItemView::ExtendedSelection, {2, 5}, 2, {"C"}},
        {"a kit below, pad current", QAbstractItemView::ExtendedSelection, {5}, 1, {"C"}},
        {"kits above and below", QAbstractItemView::ExtendedSelection, {0, 3, 4}, 3, {"A", "B"}},
    };
    for (const Case& c : cases) {
        KitListView v;
        v.setSelectionMode(c.mode);
        addKits(v, {"A", "B", "C"});
        v.rows().setExpandHandler([](KitRowModel& m, int row) {
            for (int p = 1; p <= 3; ++p)
                m.insertRow(row + p, {QString::number(p)}, false, 1);
        });
        v.toggleExpanded(0);
        ASSERT_EQ(names(v), (QStringList{"A", "1", "2", "3", "B", "C"})) << c.what;
        v.selectionModel()->setCurrentIndex(v.model()->index(c.current, 0), QItemSelectionModel::NoUpdate);
        for (int r : c.selected)
            v.rows().setSelected(r, true);

        v.toggleExpanded(0);
        ASSERT_EQ(names(v), (QStringList{"A", "B", "C"})) << c.what;
        QStringList model, view;
        for (int r = 0; r < 3; ++r) {
            if (v.rows().isSelected(r))
                model << v.rows().cell(r, 0);
            if (v.selectionModel()->isRowSelected(r, QModelIndex()))
                view << v.rows().cell(r, 0);
        }
        EXPECT_EQ(model, c.expect) << c.what;
        EXPECT_EQ(view, c.expect) << c.what;
    }
}

// Opening or closing a kit carries the selection and the current row with
// the rows they belong to, above or below the kit, in single and extended
// selection: nothing is remapped by position.
TEST(KitListView, ExpandingAndCollapsingCarryTheSelectionWithTheRows)
{
    using Mode = QAbstractItemView::SelectionMode;
    struct Case {
        const char* what;
        Mode mode;
        QStringList open;       // kits opened first
        QStringList selected;   // the first is also the current row
        QString toggled;        // the kit opened and then closed again
    };
    const Case cases[] = {
        {"a kit below, single", Mode::SingleSelection, {}, {"C"}, "A"},
        {"a pad below, single", Mode::SingleSelection, {"B"}, {"B2"}, "A"},
        {"a kit above, single", Mode::SingleSelection, {}, {"A"}, "C"},
        {"two kits below", Mode::ExtendedSelection, {}, {"B", "C"}, "A"},
        {"kits on both sides", Mode::ExtendedSelection, {}, {"A", "C"}, "B"},
        {"a pad above, a kit below", Mode::ExtendedSelection, {"A"}, {"A2", "C"}, "B"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KitListView v;
        v.setSelectionMode(c.mode);
        addKits(v, {"A", "B", "C"});
        v.rows().setExpandHandler([](KitRowModel& m, int row) {
            for (int p = 1; p <= 3; ++p)
                m.insertRow(row + p, {m.cell(row, 0) + QString::number(p)}, false, 1);
        });
        for (const QString& kit : c.open)
            v.toggleExpanded(names(v).indexOf(kit));
        for (const QString& name : c.selected)
            v.rows().setSelected(names(v).indexOf(name), true);
        v.selectionModel()->setCurrentIndex(v.model()->index(names(v).indexOf(c.selected.first()), 0),
                                            QItemSelectionModel::NoUpdate);

        auto expectKept = [&](const char* when) {
            QStringList model, view;
            for (int r = 0; r < v.rows().rowCount(); ++r) {
                if (v.rows().isSelected(r))
                    model << v.rows().cell(r, 0);
                if (v.selectionModel()->isRowSelected(r, QModelIndex()))
                    view << v.rows().cell(r, 0);
            }
            EXPECT_EQ(model, c.selected) << when;
            EXPECT_EQ(view, c.selected) << when;
            EXPECT_EQ(v.currentIndex().data().toString(), c.selected.first()) << when;
        };
        const int toggled = names(v).indexOf(c.toggled);
        v.toggleExpanded(toggled);
        ASSERT_TRUE(v.rows().isExpanded(toggled));
        expectKept("opened");
        v.toggleExpanded(toggled);
        ASSERT_FALSE(v.rows().isExpanded(toggled));
        expectKept("closed");
    }
}

// With nothing selected the first Down or Home selects the first row, Up or
// End the last, wherever the view's current row stands (none yet, the first,
// the last left from a selection since cleared), in a one-row list too; the
// row model hears of it. With a row selected the keys move on from it.
TEST(KitListView, ArrowKeysWithNothingSelectedPickARow)
{
    struct Key {
        Qt::Key key;
        bool first;   // selects the first row, else the last
    };
    const Key keys[] = {{Qt::Key_Down, true}, {Qt::Key_Up, false}, {Qt::Key_Home, true}, {Qt::Key_End, false}};
    for (int count : {1, 3}) {
        QStringList kits;
        for (int i = 0; i < count; ++i)
            kits << QString(QChar('A' + i));
        for (const Key& k : keys) {
            for (int current : {-1, 0, count - 1}) {
                SCOPED_TRACE(QStringLiteral("%1 rows, key %2, current row %3")
                                 .arg(count)
                                 .arg(QKeySequence(k.key).toString())
                                 .arg(current)
                                 .toStdString());
                KitListView v;
                addKits(v, kits);
                v.show();
                v.setFocus();
                v.selectionModel()->setCurrentIndex(current < 0 ? QModelIndex() : v.model()->index(current, 0),
                                                    QItemSelectionModel::NoUpdate);
                ASSERT_EQ(v.rows().selectedCount(), 0);
                int changes = 0;
                QObject::connect(&v, &KitListView::selectionChange, [&] { ++changes; });
                QTest::keyClick(&v, k.key);
                const int expected = k.first ? 0 : count - 1;
                EXPECT_EQ(v.rows().selectedCount(), 1);
                EXPECT_EQ(v.rows().selectedRow(), expected);
                EXPECT_TRUE(v.selectionModel()->isRowSelected(expected, QModelIndex()));
                EXPECT_EQ(v.currentIndex().row(), expected);
                EXPECT_GE(changes, 1);
            }
        }
    }

    // A selected row: Down moves on to the next, Up back.
    KitListView v;
    addKits(v, {"A", "B", "C"});
    v.show();
    v.setFocus();
    QTest::mouseClick(v.viewport(), Qt::LeftButton, Qt::NoModifier,
                      v.visualRect(v.model()->index(1, 1)).center());
    ASSERT_EQ(v.rows().selectedRow(), 1);
    QTest::keyClick(&v, Qt::Key_Down);
    EXPECT_EQ(v.rows().selectedRow(), 2);
    EXPECT_EQ(v.rows().selectedCount(), 1);
    QTest::keyClick(&v, Qt::Key_Up);
    QTest::keyClick(&v, Qt::Key_Up);
    EXPECT_EQ(v.rows().selectedRow(), 0);
    EXPECT_EQ(v.rows().selectedCount(), 1);
}

// The keyboard in a list shows: an empty list frames its whole area; a list
// with rows shows the mark on its current row (focus makes one current),
// and the frame of the whole area is not drawn then. Leaving the list takes
// the mark with it.
TEST(KitListView, TheKeyboardInAListIsAlwaysMarked)
{
    struct Case {
        const char* name;
        QStringList kits;
        int current;   // -1: none
        bool wholeArea;
    };
    const Case cases[] = {{"empty", {}, -1, true},
                          {"rows, none current", {"A", "B"}, -1, false},
                          {"a current row", {"A", "B"}, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        QLineEdit elsewhere(&window);
        KitListView v(&window);
        v.setGeometry(0, 30, 300, 200);
        addKits(v, c.kits);
        window.resize(300, 240);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        window.setAttribute(Qt::WA_KeyboardFocusChange);
        v.selectionModel()->setCurrentIndex(c.current < 0 ? QModelIndex() : v.model()->index(c.current, 0),
                                            QItemSelectionModel::NoUpdate);
        elsewhere.setFocus();
        QApplication::processEvents();
        const QImage without = v.viewport()->grab().toImage();
        v.setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(v.hasFocus());
        const QImage with = v.viewport()->grab().toImage();
        EXPECT_NE(with, without) << "the keyboard shows somewhere in the list";
        // The bottom left corner lies below every row: only a frame of the
        // whole area reaches it.
        const QPoint corner(1, with.height() - 2);
        EXPECT_EQ(with.pixelColor(corner) != without.pixelColor(corner), c.wholeArea);
        if (!c.kits.isEmpty()) {
            EXPECT_TRUE(v.currentIndex().isValid());
        }
        elsewhere.setFocus();
        QApplication::processEvents();
        EXPECT_EQ(v.viewport()->grab().toImage(), without);
    }
}
