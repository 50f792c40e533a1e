// A First Kit # still being typed when a menu or another window takes the
// keyboard: the window's real boxes, answered from a timer while they run
// their own event loop as they do for a user. The question of kits that no
// longer fit comes when the menu is done with (a command chosen from it
// ends the typing first), never inside the key that opened the menu.

#include "ShellFixture.h"
#include "support/RealBoxes.h"
#include "widgets/WidgetPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using namespace realBoxes;

const QString kTrimQuestion = QStringLiteral(
    "The maximum kit number supported by your module is 50.  Starting at kit 49, the last 3 kits of your kit "
    "library do not fit.  Delete them?");
const QString kTrimReport = QStringLiteral(
    "The maximum kit number supported by your module is 50.  3 kits were deleted from the end of your kit "
    "library.");

struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// A TD-20 with five kits in the New Library, its questions real boxes over
// it, the keyboard in "First Kit #:" where "49" has been typed and not yet
// applied.
struct TypedWindow : RealBoxWindow {
    TypedWindow() : RealBoxWindow(QStringLiteral("TD-20"))
    {
        for (int k = 1; k <= 5; ++k)
            TestWindow::addKitRow(w.NewKitList, QStringLiteral("Kit %1").arg(k));
        activate(&w);
        w.kitNumber->setFocus(Qt::MouseFocusReason);
        w.kitNumber->selectAll();
        typeKey(Qt::Key_4);
        typeKey(Qt::Key_9);
    }
    ~TypedWindow()
    {
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
        w.clearNewKits();
        w.close();
    }
    // A key as the window system sends it. The keyboard comes back to the
    // window once its menu has closed (the offscreen platform leaves it
    // with no window, or with the closed menu's).
    void press(const Key& k)
    {
        if (QGuiApplication::focusWindow() != w.windowHandle() && !QApplication::activePopupWidget())
            activate(&w);
        typeKey(k.key, k.modifiers);
    }
    void clickTitle(const QString& menu)
    {
        QTest::mouseClick(w.menu, Qt::LeftButton, Qt::NoModifier,
                          w.menu->actionGeometry(w.menu->item(menu)).center());
    }
    int kits() const { return w.NewKitList->rows().rowCount(); }
    QString openMenu() const
    {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        return menu ? menu->objectName() : QString();
    }
};

} // namespace

// The menu opened by its key while the number is typed: the menu comes up
// and nothing is asked or lost; leaving the menu goes back to the typing,
// and a command chosen from it ends the typing (the question) before it
// runs. Every answer keeps or deletes exactly what it says, and the window
// lives on.
TEST(TypingAndMenus, AMenuOpenedByItsKeyAsksWhenItIsDoneWith)
{
    struct Case {
        const char* road;
        Key menuKey;              // Qt::Key_unknown: a click on the menu's title
        const char* menu;
        QList<Key> then;          // after the menu is up
        QList<Reply> replies;     // to the boxes, in turn
        int kits;                 // rows left in the New Library
        const char* field;        // "First Kit #:" at the end
        int saves;
    };
    const Reply cancel{Answer::Click, QStringLiteral("Cancel")};
    const Reply remove{Answer::Click, QStringLiteral("Delete")};
    const Reply ok{Answer::Enter, QString()};
    const Key altE{Qt::Key_E, Qt::AltModifier};
    const Key altF{Qt::Key_F, Qt::AltModifier};
    const Case cases[] = {
        {"Alt+E, Escape twice, Return: Cancel", altE, "EditMenu", {{Qt::Key_Escape}, {Qt::Key_Escape}, {Qt::Key_Return}}, {cancel}, 5, "1", 0},
        {"Alt+E, Escape twice, Return: Delete", altE, "EditMenu", {{Qt::Key_Escape}, {Qt::Key_Escape}, {Qt::Key_Return}}, {remove, ok}, 2,
         "49", 0},
        {"Alt+F, Save: Cancel", altF, "FileMenu", {{Qt::Key_S}}, {cancel}, 5, "1", 1},
        {"Alt+F, Save: Delete", altF, "FileMenu", {{Qt::Key_S}}, {remove, ok}, 2, "49", 1},
        {"a click on Edit, Select All: Delete", {Qt::Key_unknown}, "EditMenu", {{Qt::Key_A}}, {remove, ok}, 2, "49",
         0},
        {"a click on File, Save: Cancel", {Qt::Key_unknown}, "FileMenu", {{Qt::Key_S}}, {cancel}, 5, "1", 1},
        {"Alt+F, Escape twice, Tab: Delete", altF, "FileMenu", {{Qt::Key_Escape}, {Qt::Key_Escape}, {Qt::Key_Tab}}, {remove, ok}, 2, "49",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        TypedWindow s;
        QList<BoxSeen> seen;
        answerBoxesInTurn(&s.w, c.replies, seen);

        if (c.menuKey.key == Qt::Key_unknown)
            s.clickTitle(QLatin1String(c.menu));
        else
            s.press(c.menuKey);
        EXPECT_EQ(s.openMenu(), QLatin1String(c.menu)) << "the menu comes up";
        EXPECT_TRUE(seen.isEmpty()) << "nothing is asked while the menu is up";
        EXPECT_EQ(s.kits(), 5);
        EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("49")) << "the typing is kept";

        for (const Key& k : c.then)
            s.press(k);
        QTest::qWait(50);
        ASSERT_FALSE(seen.isEmpty()) << "the typing ended with its question";
        EXPECT_EQ(seen.first().text, kTrimQuestion);
        EXPECT_EQ(seen.size(), c.replies.size());
        if (c.replies.size() > 1) {
            EXPECT_EQ(seen.value(1).text, kTrimReport);
        }
        EXPECT_EQ(s.kits(), c.kits);
        EXPECT_EQ(s.w.kitNumber->text(), QLatin1String(c.field));
        EXPECT_EQ(s.w.saveCalls, c.saves);
        EXPECT_EQ(s.openMenu(), QString()) << "no menu is left up";
        EXPECT_TRUE(s.w.isVisible());
    }
}

// Another window taking the keyboard leaves the typing open: nothing is
// asked while the user is away, and back in the window the typing goes on
// until Return ends it.
TEST(TypingAndMenus, AnotherWindowLeavesTheTypingOpen)
{
    TypedWindow s;
    QList<BoxSeen> seen;
    answerBoxesInTurn(&s.w, {{Answer::Click, QStringLiteral("Cancel")}}, seen);
    QWidget other;
    other.show();
    activate(&other);
    QTest::qWait(50);
    EXPECT_TRUE(seen.isEmpty()) << "nothing is asked over another window";
    EXPECT_EQ(s.kits(), 5);

    activate(&s.w);
    QTest::qWait(50);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), s.w.kitNumber) << "the typing goes on";
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("49"));
    s.press({Qt::Key_Return});
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first().text, kTrimQuestion);
    EXPECT_EQ(s.kits(), 5);
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("1"));
}
