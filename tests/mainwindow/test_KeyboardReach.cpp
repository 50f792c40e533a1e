// The main window by keyboard alone: Tab reaches every control in the order
// the window reads, Space presses the focused button, and a list with
// nothing selected takes its first selection from the arrow keys.

#include "ReadingFixture.h"

#include "library/KitEditorLauncher.h"
#include "support/SysexBuilder.h"
#include "support/TabStops.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace SysexBuilder;

namespace {

struct Launcher : KitEditorLauncher {
    QList<QPair<QString, int>> opened;
    bool openEditor(const QString& model, KitRowModel&, int row) override
    {
        opened.append({model, row});
        return true;
    }
};

// The shown main window with a TD-20 dump of `kits` kits in its source list
// and an empty New Library.
struct KeyboardShell : ReadingShell<> {
    explicit KeyboardShell(int kits) : ReadingShell<>(QStringLiteral("TD-20"))
    {
        w.show();
        w.activateWindow();
        select(QStringLiteral("TD-20"));
        QByteArray dump;
        for (int k = 0; k < kits; ++k)
            dump += gen2Kit(bytes({0x00, 0x7A}), k, gen2Image("K" + QByteArray::number(k + 1), 2188));
        w.loadFile(write(QStringLiteral("kits.syx"), dump));
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        QApplication::processEvents();
    }
};

} // namespace

// Tab goes round the window as it reads: the toolbar from left to right,
// then the source group (its buttons, "Add >>" with its choice beside it,
// its list), then the New Library's; Shift+Tab the same way back. Every
// button that can be pressed is a stop; a disabled one (Save, with nothing
// to save) is passed over.
TEST(KeyboardReach, TabFollowsTheWindowsReadingOrder)
{
    KeyboardShell s(5);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    ASSERT_FALSE(s.w.bvlSaveFile->isEnabled());
    const QStringList fromTheSourceList = {
        "bvlSelectAllNewKits", "bvlSelectNoneNewKits", "DeleteButton", "kitNumber",  "NewKitList",
        "bvlOpenFile",         "ModuleSelection",      "bvlCut",       "bvlCopy",    "bvlPaste",
        "bvlDelete",           "bvlSwapRim",           "bvlEditCosm",  "bvlSendMidi", "bvlSelectAllNewKits1",
        "CopyButton",          "whatToCopy",           "OldKitList"};
    EXPECT_EQ(tabRound(s.w.OldKitList).join(' ').toStdString(), fromTheSourceList.join(' ').toStdString());

    QStringList back;
    for (int i = fromTheSourceList.size() - 2; i >= 0; --i)
        back << fromTheSourceList[i];
    back << "OldKitList";
    EXPECT_EQ(tabRound(s.w.OldKitList, false).join(' ').toStdString(), back.join(' ').toStdString());

    // Every shown button is met once round.
    for (const QString& name : shownButtons(s.w))
        EXPECT_TRUE(fromTheSourceList.contains(name)) << "Tab never reaches " << name.toStdString();
}

// A library built without the mouse: Down picks the first kit of the source
// list, Tab reaches "Add >>" and Space adds the kit; the choice beside it,
// opened by Space and set by the arrows, makes the next Space add a blank
// kit. Every click-free step leaves the keyboard on the control pressed.
TEST(KeyboardReach, AddByKeysAlone)
{
    KeyboardShell s(5);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    KitRowModel& fresh = s.w.NewKitList->rows();
    s.w.OldKitList->setFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Down);
    ASSERT_EQ(s.w.OldKitList->rows().selectedRow(), 0);

    for (int i = 0; i < 30 && QApplication::focusWidget() != s.w.CopyButton; ++i)
        s.key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), s.w.CopyButton) << "Tab reaches Add >>";
    s.key(Qt::Key_Space);
    ASSERT_EQ(fresh.rowCount(), 1);
    EXPECT_EQ(fresh.cell(0, 0), QStringLiteral("K1"));
    EXPECT_EQ(fresh.kitAt(0)->toBinary(), s.w.OldKitList->rows().kitAt(0)->toBinary());
    EXPECT_EQ(QApplication::focusWidget(), s.w.CopyButton);

    // The choice: Tab, Space opens it, Down twice and Return pick "Blank
    // Kit"; Shift+Tab back to Add >>, Space adds the blank kit.
    s.key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), s.w.whatToCopy);
    s.key(Qt::Key_Space);
    QAbstractItemView* menu = s.w.whatToCopy->view();
    ASSERT_TRUE(menu->isVisible()) << "Space opens the choice";
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(s.w.whatToCopy->currentText(), QStringLiteral("Blank Kit"));
    s.key(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), s.w.CopyButton);
    s.key(Qt::Key_Space);
    ASSERT_EQ(fresh.rowCount(), 2);
    EXPECT_EQ(fresh.kitAt(1)->toBinary().size(), s.w.blankKit->toBinary().size());
    EXPECT_NE(fresh.kitAt(1)->toBinary(), fresh.kitAt(0)->toBinary());
}

// Every push and bevel button of the window is a stop of Tab that a click
// does not focus: a press on one leaves the keyboard in the list that had
// it, and Space on the focused button presses it.
TEST(KeyboardReach, ButtonsTakeTabFocusNotClickFocus)
{
    KeyboardShell s(3);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    const QList<QToolButton*> buttons = {s.w.bvlOpenFile, s.w.bvlSaveFile, s.w.bvlCut, s.w.bvlCopy,
                                         s.w.bvlPaste, s.w.bvlDelete, s.w.bvlSwapRim, s.w.bvlEditCosm,
                                         s.w.bvlSendMidi, s.w.bvlSelectAllNewKits1, s.w.CopyButton,
                                         s.w.bvlSelectAllNewKits, s.w.bvlSelectNoneNewKits, s.w.DeleteButton};
    for (QToolButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        EXPECT_TRUE(b->focusPolicy() & Qt::TabFocus);
        EXPECT_FALSE(b->focusPolicy() & Qt::ClickFocus);
    }

    // Clicks that act on the lists and open nothing: the keyboard stays.
    struct Press {
        QToolButton* button;
        int newRows;   // rows of the New Library after the press
    };
    const Press presses[] = {{s.w.bvlSelectAllNewKits1, 0}, {s.w.CopyButton, 3}, {s.w.bvlSelectAllNewKits, 3},
                             {s.w.bvlSelectNoneNewKits, 3}, {s.w.bvlCopy, 3}};
    s.w.OldKitList->setFocus(Qt::MouseFocusReason);
    for (const Press& p : presses) {
        SCOPED_TRACE(p.button->objectName().toStdString());
        QTest::mouseClick(p.button, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), s.w.OldKitList);
        EXPECT_EQ(s.w.NewKitList->rows().rowCount(), p.newRows);
    }

    // Space on the focused Select All of the New Library selects its kits.
    s.w.bvlSelectAllNewKits->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), s.w.bvlSelectAllNewKits);
    s.key(Qt::Key_Space);
    EXPECT_EQ(s.w.NewKitList->rows().selectedCount(), 3);
}

// A list of one kit, or of five, with nothing selected: Down, Up or Home
// selects a kit, and Ctrl+E then opens the editor on it, as after a click.
TEST(KeyboardReach, FirstArrowSelectsAKitForTheEditor)
{
    struct Case {
        int kits;
        Qt::Key key;
        int row;
    };
    const Case cases[] = {{1, Qt::Key_Down, 0}, {1, Qt::Key_Up, 0}, {1, Qt::Key_Home, 0},
                          {5, Qt::Key_Down, 0}, {5, Qt::Key_Up, 4}, {5, Qt::Key_Home, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 kits, %2").arg(c.kits).arg(QKeySequence(c.key).toString()).toStdString());
        KeyboardShell s(c.kits);
        Launcher launcher;
        s.w.setKitEditorLauncher(&launcher);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
        s.w.OldKitList->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(s.w.OldKitList->rows().selectedCount(), 0);
        s.key(c.key);
        EXPECT_EQ(s.w.OldKitList->rows().selectedRow(), c.row);
        s.key(Qt::Key_E, Qt::ControlModifier);
        ASSERT_EQ(launcher.opened.size(), 1);
        EXPECT_EQ(launcher.opened[0].second, c.row);
        s.w.setKitEditorLauncher(nullptr);
    }
}

// A kit selected by the arrow keys makes its list the one worked in, as a
// click does: the toolbar's Copy and Edit, reached by Tab and pressed by
// Space, act on it.
TEST(KeyboardReach, ToolbarActsOnTheListSelectedByKeys)
{
    KeyboardShell s(3);
    Launcher launcher;
    s.w.setKitEditorLauncher(&launcher);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    s.w.OldKitList->setFocus(Qt::TabFocusReason);
    s.key(Qt::Key_Down);
    s.key(Qt::Key_Down);
    ASSERT_EQ(s.w.OldKitList->rows().selectedRow(), 1);

    for (QToolButton* b : {s.w.bvlCopy, s.w.bvlEditCosm}) {
        for (int i = 0; i < 30 && QApplication::focusWidget() != b; ++i)
            s.key(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), b) << b->objectName().toStdString();
        s.key(Qt::Key_Space);
    }
    EXPECT_EQ(s.w.kitClip, s.w.OldKitList->rows().kitAt(1)) << "Copy took the kit selected by keys";
    ASSERT_EQ(launcher.opened.size(), 1) << "Edit opened the editor";
    EXPECT_EQ(launcher.opened[0].second, 1);
    s.w.setKitEditorLauncher(nullptr);
}
