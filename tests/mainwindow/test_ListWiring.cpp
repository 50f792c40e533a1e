// The kit lists as the user works them in the shown main window: a dump
// opened into the source list, copied with Add >>, then kits expanded,
// dragged, renamed and given other instruments in the new library.

#include "ReadingFixture.h"

#include "support/SysexBuilder.h"

#include <QApplication>
#include <QEventLoop>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace SysexBuilder;

namespace {

const QByteArray kTD20 = bytes({0x00, 0x7A});

// A point inside column `column` of `row` (column 0: past the triangle);
// with `triangle`, on the row's disclosure triangle.
QPoint cellPoint(KitListView* v, int row, int column, bool triangle = false)
{
    const QRect r = v->visualRect(v->model()->index(row, column));
    const int indent = 16 * (1 + v->rows().depth(row));
    if (triangle)
        return QPoint(r.left() + 8, r.center().y());
    return QPoint(column == 0 ? r.left() + indent + 10 : r.center().x(), r.center().y());
}

void click(KitListView* v, int row, int column, bool triangle = false,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::mouseClick(v->viewport(), Qt::LeftButton, modifiers, cellPoint(v, row, column, triangle));
}

// Types every character as a key press carrying that text (also characters
// that no ASCII key gives).
void typeText(QWidget* w, const QString& text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}

// The rows the view highlights.
QList<int> shownSelection(const KitListView* v)
{
    QList<int> out;
    for (const QModelIndex& i : v->selectionModel()->selectedRows())
        out << i.row();
    std::sort(out.begin(), out.end());
    return out;
}

struct ShownWindow : ReadingShell<> {
    ShownWindow() : ReadingShell<>(QStringLiteral("TD-20"))
    {
        w.show();
        // The window's open selects the remembered model; take the TD-20 again.
        select(QStringLiteral("TD-20"));
        QByteArray dump;
        const char* names[] = {"Studio", "Arena", "Brushes"};
        for (int k = 0; k < 3; ++k)
            dump += gen2Kit(kTD20, k, gen2Image(names[k], 2188));
        w.loadFile(write(QStringLiteral("kits.syx"), dump));
    }
    KitRowModel& fresh() { return w.NewKitList->rows(); }
};

} // namespace

TEST(ListWiring, CopyExpandDragAndRenameInTheNewLibrary)
{
    ShownWindow s;
    KitListView* v = s.w.NewKitList;
    KitRowModel& rows = s.fresh();
    ASSERT_EQ(s.w.OldKitList->rows().rowCount(), 3);

    // Select All in the source list, Add >> with "Selected Items".
    s.w.bvlSelectAllNewKits1->click();
    EXPECT_EQ(s.w.lastSelectedList, s.w.OldKitList);
    s.w.whatToCopy->setCurrentIndex(0);
    s.w.CopyButton->click();
    EXPECT_EQ(s.column(rows, 0), QStringList({"Studio", "Arena", "Brushes"}));
    EXPECT_EQ(s.column(rows, 2), QStringList({"1", "2", "3"}));
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (3 kits, 47 slots remaining)"));
    // Copies, not the source's own kits.
    EXPECT_NE(rows.kitAt(0), s.w.OldKitList->rows().kitAt(0));
    const DrumKitPtr studio = rows.kitAt(0);
    const DrumKitPtr brushes = rows.kitAt(2);

    // The triangle of the first kit opens its 15 pads.
    click(v, 0, 0, true);
    ASSERT_EQ(rows.rowCount(), 3 + 15);
    EXPECT_TRUE(rows.isExpanded(0));
    EXPECT_EQ(rows.cell(2, 0), studio->getInstrName(2, true));
    EXPECT_EQ(rows.cell(2, 2), QString());

    // Pad 2 dragged to stand between pads 3 and 4 (the gap before row 4).
    const QByteArray pad2 = studio->getInstrument(2);
    const QByteArray pad3 = studio->getInstrument(3);
    ASSERT_NE(pad2, pad3);
    click(v, 2, 0);
    EXPECT_EQ(selectedRows(rows), QList<int>({2}));
    EXPECT_EQ(v->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_TRUE(s.w.NewKitList_DragRow(2));
    v->dropRowsAtGap(4);
    // A changed copy takes the kit's place in the row.
    const DrumKitPtr moved = rows.kitAt(0);
    EXPECT_EQ(moved->getInstrument(2), pad3);
    EXPECT_EQ(moved->getInstrument(3), pad2);
    EXPECT_EQ(studio->getInstrument(2), pad2);
    EXPECT_EQ(rows.cell(3, 0), moved->getInstrName(3, true));
    EXPECT_EQ(selectedRows(rows), QList<int>({3}));
    EXPECT_EQ(rows.rowCount(), 3 + 15);

    // A pad dropped among another kit's rows or at top level moves nothing.
    v->dropRowsAtGap(rows.rowCount());
    EXPECT_EQ(rows.kitAt(0), moved);
    EXPECT_EQ(moved->getInstrument(2), pad3);

    // Close the kit again, then drag "Brushes" to the top.
    click(v, 0, 0, true);
    ASSERT_EQ(rows.rowCount(), 3);
    click(v, 2, 1);
    EXPECT_EQ(selectedRows(rows), QList<int>({2}));
    EXPECT_EQ(v->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_TRUE(s.w.NewKitList_DragRow(2));
    v->dropRowsAtGap(0);
    EXPECT_EQ(s.column(rows, 0), QStringList({"Brushes", "Studio", "Arena"}));
    EXPECT_EQ(s.column(rows, 2), QStringList({"1", "2", "3"}));
    EXPECT_EQ(rows.kitAt(0), brushes);   // the same kit object, moved
    EXPECT_EQ(rows.kitAt(1), moved);
    EXPECT_EQ(selectedRows(rows), QList<int>({0}));

    // Double-click on Studio's name: typed text becomes printable ASCII
    // (accents taken off) and keeps the model's 12 characters.
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(v, 1, 0));
    auto* editor = v->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->maxLength(), 12);
    editor->selectAll();
    typeText(editor, QString::fromUtf8("Caf\u00e9 Kit Long Name"));
    EXPECT_EQ(editor->text(), QStringLiteral("Cafe Kit Lon"));
    // Pasted text is cleaned the same way.
    editor->selectAll();
    editor->insert(QString::fromUtf8("R\u00f6ck\tHall"));
    EXPECT_EQ(editor->text(), QStringLiteral("Rock Hall"));
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Caf Kit Long"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();   // the editor commits from the event loop
    EXPECT_EQ(rows.cell(1, 0), QStringLiteral("Caf Kit Long"));
    EXPECT_EQ(rows.kitAt(1)->getName(), QStringLiteral("Caf Kit Long"));
    EXPECT_EQ(rows.kitAt(1)->toBinary().left(12), QByteArray("Caf Kit Long"));
    EXPECT_EQ(moved->getName(), QStringLiteral("Studio"));   // a renamed copy took its place
    // The source list's kit is untouched.
    EXPECT_EQ(s.w.OldKitList->rows().kitAt(0)->getName(), QStringLiteral("Studio"));
}

TEST(ListWiring, ChangeInstrumentFromAPadRow)
{
    ShownWindow s;
    KitListView* v = s.w.NewKitList;
    KitRowModel& rows = s.fresh();
    s.w.bvlSelectAllNewKits1->click();
    s.w.CopyButton->click();
    ASSERT_EQ(rows.rowCount(), 3);
    const DrumKitPtr kit = rows.kitAt(1);
    click(v, 1, 0, true);
    ASSERT_EQ(rows.rowCount(), 18);

    // Double-click on pad 3's head: the chooser's pick goes into the kit and
    // the pad rows are rebuilt; a dismissed chooser changes nothing.
    s.prompts.instrumentAnswers << QStringLiteral("5");
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(v, 4, 0));
    ASSERT_EQ(s.prompts.instrumentMenus, 1);
    EXPECT_EQ(rows.kitAt(1)->getInstrName(3, true), drumUtilities::getInstrName(5));
    EXPECT_NE(kit->getInstrName(3, true), drumUtilities::getInstrName(5));   // a changed copy took its place
    EXPECT_EQ(rows.cell(4, 0), drumUtilities::getInstrName(5));
    EXPECT_TRUE(rows.isExpanded(1));
    // Rebuilding the pad rows selects nothing, the next kit included.
    EXPECT_EQ(selectedRows(rows), QList<int>());
    EXPECT_FALSE(v->selectionModel()->hasSelection());

    const DrumKitPtr changed = rows.kitAt(1);
    const QByteArray before = changed->toBinary();
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(v, 5, 1));
    EXPECT_EQ(s.prompts.instrumentMenus, 2);
    EXPECT_EQ(rows.kitAt(1), changed);
    EXPECT_EQ(changed->toBinary(), before);
    // Column 2 of a pad row opens no chooser.
    QTest::mouseDClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(v, 5, 2));
    EXPECT_EQ(s.prompts.instrumentMenus, 2);
}

TEST(ListWiring, AddBlankKitsAndTheLibraryLimit)
{
    ShownWindow s;
    KitRowModel& rows = s.fresh();
    // With First Kit # 49 the TD-20's 50 kits leave room for two.
    s.w.kitNumber->selectAll();
    QTest::keyClicks(s.w.kitNumber, QStringLiteral("49"));
    QTest::keyClick(s.w.kitNumber, Qt::Key_Return);
    s.w.whatToCopy->setCurrentIndex(2);
    for (int i = 0; i < 3; ++i)
        s.w.CopyButton->click();
    EXPECT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(s.column(rows, 2), QStringList({"49", "50"}));
    EXPECT_EQ(s.prompts.shown, QStringList({"Your new kit library is full.  No kits were copied."}));
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (2 kits, 0 slots remaining)"));

    // A First Kit # beyond the kit count is corrected, and once the user
    // agrees the kits that no longer fit go from the end.
    s.w.kitNumber->selectAll();
    QTest::keyClicks(s.w.kitNumber, QStringLiteral("75"));
    s.prompts.answers.enqueue(1);
    QTest::keyClick(s.w.kitNumber, Qt::Key_Return);
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("50"));
    EXPECT_EQ(rows.rowCount(), 1);
    EXPECT_EQ(s.column(rows, 2), QStringList({"50"}));
    EXPECT_EQ(s.prompts.shown.last(),
              QStringLiteral("The maximum kit number supported by your module is 50.  1 kit was deleted from the "
                             "end of your kit library."));
}

// Add >> past the free places, by each way of pressing it: the box says how
// many of the selected kits came and how many did not, and the heading
// behind it already counts the kits the library now holds. The prompt runs
// an event loop of its own, as a real box does, before it looks.
TEST(ListWiring, AddPastTheFreePlacesSaysHowManyCame)
{
    struct Road {
        const char* name;
        int whatToCopy;
        std::function<void(Window1&)> press;
    };
    const Road roads[] = {
        {"Add >> clicked", 0, [](Window1& w) { w.CopyButton->click(); }},
        {"Space on Add >>", 0,
         [](Window1& w) {
             w.CopyButton->setFocus();
             QTest::keyClick(w.CopyButton, Qt::Key_Space);
         }},
        {"Return on Add >>", 0,
         [](Window1& w) {
             w.CopyButton->setFocus();
             QTest::keyClick(w.CopyButton, Qt::Key_Return);
         }},
        {"through the pad-map dialog", 1, [](Window1& w) { w.CopyButton->click(); }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        ShownWindow s;
        KitRowModel& rows = s.fresh();
        // First Kit # 49: the TD-20's 50 kits leave room for two of three.
        s.w.kitNumber->selectAll();
        QTest::keyClicks(s.w.kitNumber, QStringLiteral("49"));
        QTest::keyClick(s.w.kitNumber, Qt::Key_Return);
        s.w.bvlSelectAllNewKits1->click();
        s.w.whatToCopy->setCurrentIndex(road.whatToCopy);
        QStringList headings;
        s.prompts.onShown = [&](const QString&) {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
            headings << s.w.NewLib->title();
        };
        road.press(s.w);
        EXPECT_EQ(s.column(rows, 2), QStringList({"49", "50"}));
        EXPECT_EQ(s.prompts.shown,
                  QStringList({"Your new kit library is full.  2 of the 3 selected kits were copied; 1 kit was not "
                               "copied."}));
        EXPECT_EQ(headings, QStringList({"New Library (2 kits, 0 slots remaining)"}));
    }
}

TEST(ListWiring, ToolbarCopyAndDeleteMenu)
{
    ShownWindow s;
    KitRowModel& rows = s.fresh();
    // The Delete button offers nothing for an empty library.
    s.w.bvlDelete_MouseDown();
    EXPECT_TRUE(s.w.bvlDelete->menu()->actions().isEmpty());

    s.w.bvlSelectAllNewKits1->click();
    s.w.CopyButton->click();
    // The toolbar Copy acts on the list worked in last, through that list's
    // own Edit > Copy.
    QStringList copied;
    s.w.OldKitList->menuHandlers().bind(QStringLiteral("EditCopy"), [&] { copied << "source"; return true; });
    s.w.NewKitList->menuHandlers().bind(QStringLiteral("EditCopy"), [&] { copied << "new"; return true; });
    s.w.bvlCopy->click();
    click(s.w.NewKitList, 0, 0);
    s.w.bvlCopy->click();
    EXPECT_EQ(copied, QStringList({"source", "new"}));
    // Emptying the new library forgets it as the list worked in last.
    s.w.clearNewKits();
    s.w.bvlCopy->click();
    EXPECT_EQ(copied.size(), 2);

    s.w.CopyButton->click();
    s.w.NewKitList->rows().selectNone();
    s.w.bvlDelete_MouseDown();
    ASSERT_EQ(s.w.bvlDelete->menu()->actions().size(), 1);
    s.w.NewKitList->rows().setSelected(0, true);
    s.w.bvlDelete_MouseDown();
    ASSERT_EQ(s.w.bvlDelete->menu()->actions().size(), 2);
    s.w.bvlDelete_Action(7);   // no such row: nothing
    EXPECT_EQ(rows.rowCount(), 3);
    s.w.kitNumber->setText(QStringLiteral("5"));
    s.prompts.answers.enqueue(1);
    s.w.bvlDelete_Action(1);   // Delete All, agreed
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("1"));
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (0 kits, 50 slots remaining)"));
}

// Opening or closing a kit's triangle leaves the highlight on the rows the
// user picked, wherever they stand afterwards, in both lists; "Add >>" then
// copies what was picked.
TEST(ListWiring, ExpandingAndCollapsingKeepTheSelectionOnItsRows)
{
    ShownWindow s;
    KitListView* src = s.w.OldKitList;
    KitListView* dst = s.w.NewKitList;
    KitRowModel& old = src->rows();
    KitRowModel& rows = s.fresh();
    s.w.whatToCopy->setCurrentIndex(0);
    auto expectSelected = [](const KitListView* v, const QList<int>& expect) {
        EXPECT_EQ(selectedRows(v->rows()), expect);
        EXPECT_EQ(shownSelection(v), expect);
    };

    // Source list: Brushes picked, then Studio above it opened and closed.
    click(src, 2, 1);
    click(src, 0, 0, true);
    ASSERT_EQ(old.rowCount(), 3 + 15);
    expectSelected(src, {17});
    s.w.CopyButton->click();
    EXPECT_EQ(s.column(rows, 0), QStringList({"Brushes"}));
    click(src, 0, 0, true);
    ASSERT_EQ(old.rowCount(), 3);
    expectSelected(src, {2});

    // Opening a kit below the picked one leaves it where it was.
    click(src, 0, 1);
    click(src, 2, 0, true);
    expectSelected(src, {0});
    click(src, 2, 0, true);

    // Two kits picked together stay picked when a kit above them opens.
    click(src, 1, 1);
    click(src, 2, 1, false, Qt::ControlModifier);
    expectSelected(src, {1, 2});
    click(src, 0, 0, true);
    expectSelected(src, {16, 17});
    s.w.CopyButton->click();
    EXPECT_EQ(s.column(rows, 0), QStringList({"Brushes", "Arena", "Brushes"}));

    // A pad picked alone (single selection) follows its row both ways.
    click(src, 0, 0, true);
    click(src, 1, 0, true);   // Arena's pads, under Studio
    ASSERT_EQ(old.rowCount(), 3 + 15);
    click(src, 4, 1);
    EXPECT_EQ(src->selectionMode(), QAbstractItemView::SingleSelection);
    expectSelected(src, {4});
    click(src, 0, 0, true);
    expectSelected(src, {19});
    click(src, 0, 0, true);
    expectSelected(src, {4});

    // New library (Brushes, Arena, Brushes): the last two picked, the first
    // kit opened and closed above them.
    click(dst, 1, 1);
    click(dst, 2, 1, false, Qt::ControlModifier);
    expectSelected(dst, {1, 2});
    click(dst, 0, 0, true);
    ASSERT_EQ(rows.rowCount(), 3 + 15);
    expectSelected(dst, {16, 17});
    click(dst, 0, 0, true);
    expectSelected(dst, {1, 2});

    // Closing a kit whose pad is picked leaves nothing picked.
    click(dst, 0, 0, true);
    click(dst, 4, 1);
    expectSelected(dst, {4});
    click(dst, 0, 0, true);
    ASSERT_EQ(rows.rowCount(), 3);
    expectSelected(dst, {});
}
