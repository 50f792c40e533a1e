// A First Kit # still being typed when a menu or another window takes the
// keyboard, or a button is clicked: the window's real boxes, answered from
// a timer while they run their own event loop as they do for a user. The
// question of kits that no longer fit comes when the menu is done with (a
// command chosen from it ends the typing first), never inside the key that
// opened the menu, and at the end of a click, whose command then runs.

#include "ShellFixture.h"
#include "support/RealBoxes.h"
#include "widgets/WidgetPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <functional>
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

// A click on the name of the kit in `row`.
void clickKit(KitListView* list, int row)
{
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(cell.left() + 30, cell.center().y()));
}

// A TD-20 with five kits in the New Library, its questions real boxes over
// it, the keyboard in "First Kit #:" where "49" has been typed and not yet
// applied. `before` is what the user did in the window before the typing.
struct TypedWindow : RealBoxWindow {
    explicit TypedWindow(const std::function<void(TestWindow&)>& before = {}) : RealBoxWindow(QStringLiteral("TD-20"))
    {
        for (int k = 1; k <= 5; ++k)
            TestWindow::addKitRow(w.NewKitList, QStringLiteral("Kit %1").arg(k));
        activate(&w);
        if (before)
            before(w);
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
        // (With the keyboard in First Kit # no list takes Select All: it is off.)
        {"a click on File, Save: Delete", {Qt::Key_unknown}, "FileMenu", {{Qt::Key_S}}, {remove, ok}, 2, "49", 1},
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

namespace {

// A click as the window system delivers it, on "First Kit #:" with "49"
// typed: pressed over `button` and let go over it. A box that comes up while
// the mouse is down is there when the user lets go, and the release goes to
// it. The boxes are answered in turn as `replies` say.
void clickAsUser(TypedWindow& s, QWidget* button, const QList<Reply>& replies, QList<BoxSeen>& seen)
{
    QWindow* window = s.w.windowHandle();
    const QPoint at = button->mapTo(&s.w, button->rect().center());
    bool down = true;
    const auto letGo = [&] {
        if (!down)
            return;
        down = false;
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    };
    QObject answering;
    answerBoxesInTurn(&answering, replies, seen, letGo);
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
    letGo();
    QTest::qWait(50);
}

// Every command a click may run records the library it found.
struct CommandsSeen : KitEditorLauncher {
    TypedWindow& s;
    QStringList ran;
    explicit CommandsSeen(TypedWindow& window) : s(window)
    {
        s.w.onSave = [this] { ran << library(QStringLiteral("saved")); };
        s.w.setKitEditorLauncher(this);
    }
    ~CommandsSeen() override
    {
        s.w.setKitEditorLauncher(nullptr);
        s.w.onSave = nullptr;
    }
    bool openEditor(const QString&, KitRowModel&, int) override
    {
        ran << library(QStringLiteral("edited"));
        return true;
    }
    QString library(const QString& what) const
    {
        const KitRowModel& rows = s.w.NewKitList->rows();
        return QStringLiteral("%1 %2 kits from %3").arg(what).arg(rows.rowCount()).arg(rows.cell(0, 2));
    }
};

} // namespace

// A button that acts on its click, clicked while "49" is typed: the typing
// ends with its question, and after either answer the button's command runs
// once, on the library as answered (Delete: the kits at 49 and 50 are left;
// Cancel: all five from 1).
TEST(TypingAndMenus, AClickedButtonRunsItsCommandOnceAfterTheQuestion)
{
    struct Case {
        const char* button;
        bool trim;              // the question answered Delete, else Cancel
        QStringList ran;        // Save and Edit, with the library they found
        const char* afterward;  // the first kit of the New Library, and their count
        const char* box;        // the command's own box, if any
    };
    const Case cases[] = {
        {"bvlSaveFile", true, {"saved 2 kits from 49"}, "Kit 1 at 49 of 2", nullptr},
        {"bvlSaveFile", false, {"saved 5 kits from 1"}, "Kit 1 at 1 of 5", nullptr},
        {"bvlEditCosm", true, {"edited 2 kits from 49"}, "Kit 1 at 49 of 2", nullptr},
        {"bvlEditCosm", false, {"edited 5 kits from 1"}, "Kit 1 at 1 of 5", nullptr},
        {"CopyButton", true, {}, "Kit 1 at 49 of 2",
         "Your new kit library is full.  No selected kit was copied; 1 kit was not copied."},
        {"CopyButton", false, {}, "Kit 1 at 1 of 6", nullptr},
        {"DeleteButton", true, {}, "Kit 2 at 49 of 1", nullptr},
        {"DeleteButton", false, {}, "Kit 2 at 1 of 4", nullptr},
    };
    const Reply ok{Answer::Enter, QString()};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1, %2").arg(QLatin1String(c.button), c.trim ? "Delete" : "Cancel").toStdString());
        // The first kit of each library clicked, the New Library's last.
        TypedWindow s([](TestWindow& w) {
            TestWindow::addKitRow(w.OldKitList, QStringLiteral("Source Kit"));
            clickKit(w.OldKitList, 0);
            clickKit(w.NewKitList, 0);
        });
        CommandsSeen commands(s);
        ASSERT_EQ(s.w.NewKitList->rows().selectedRow(), 0);
        auto* button = s.w.findChild<QWidget*>(QLatin1String(c.button));
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());

        QList<Reply> replies{{Answer::Click, QStringLiteral("Cancel")}};
        QStringList boxes{kTrimQuestion};
        if (c.trim) {
            replies = {{Answer::Click, QStringLiteral("Delete")}, ok};
            boxes << kTrimReport;
        }
        if (c.box) {
            replies << ok;
            boxes << QLatin1String(c.box);
        }
        QList<BoxSeen> seen;
        clickAsUser(s, button, replies, seen);

        QStringList texts;
        for (const BoxSeen& box : seen)
            texts << box.text;
        EXPECT_EQ(texts.join(QLatin1Char('\n')).toStdString(), boxes.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(commands.ran.join(QLatin1Char('\n')).toStdString(), c.ran.join(QLatin1Char('\n')).toStdString());
        const KitRowModel& rows = s.w.NewKitList->rows();
        EXPECT_EQ(QStringLiteral("%1 at %2 of %3").arg(rows.cell(0, 0).trimmed(), rows.cell(0, 2)).arg(s.kits()).toStdString(),
                  c.afterward);
        EXPECT_EQ(s.w.kitNumber->text(), c.trim ? QStringLiteral("49") : QStringLiteral("1"));
        EXPECT_FALSE(s.w.kitNumber->isModified()) << "the typing has ended";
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

namespace {

// One click or a double-click on the name of the kit in `row`, as the
// window system delivers it: each press and release, a second press within
// the double-click time. What comes while a box is up goes to the blocked
// window and is lost, as for a user. The boxes are answered in turn as
// `replies` say. Returns how many had come up by the last release.
qsizetype clickKitAsUser(TypedWindow& s, int row, int clicks, const QList<Reply>& replies, QList<BoxSeen>& seen)
{
    KitListView* list = s.w.NewKitList;
    QWindow* window = s.w.windowHandle();
    const QRect cell = list->visualRect(list->model()->index(row, 0));
    const QPoint at = list->viewport()->mapTo(&s.w, QPoint(cell.left() + 30, cell.center().y()));
    const int start = QTest::lastMouseTimestamp + 1000;
    int next = 0;
    const int steps = 2 * clicks;   // press, release, ...
    const auto sendRest = [&] {
        while (next < steps) {
            const int step = next++;
            const bool press = step % 2 == 0;
            qt_handleMouseEvent(window, at, window->mapToGlobal(at), press ? Qt::LeftButton : Qt::NoButton,
                                Qt::LeftButton, press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease,
                                Qt::NoModifier, start + 60 * step);
            QApplication::processEvents();
        }
    };
    QObject answering;
    answerBoxesInTurn(&answering, replies, seen, sendRest);
    sendRest();
    const qsizetype atOnce = seen.size();
    QTest::lastMouseTimestamp = start + 60 * steps + QTest::mouseDoubleClickInterval;
    // Long enough for a question put off past the double-click time.
    QTest::qWait(QApplication::doubleClickInterval() + 300);
    return atOnce;
}

// The name the rename opened in the New Library, if any.
QString openRename(const TypedWindow& s)
{
    const KitListView* list = s.w.NewKitList;
    for (int r = 0; r < list->model()->rowCount(); ++r)
        if (auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(list->model()->index(r, 0))))
            return editor->text().trimmed();
    return QString();
}

} // namespace

// A double-click on a kit while "49" is typed: the question comes once,
// after the double-click, and the rename the double-click opens then opens
// on the library as answered (a kit that Delete removed opens nothing). A
// single click asks too, once no double-click can follow it.
TEST(TypingAndMenus, ADoubleClickedKitOpensItsRenameAfterTheQuestion)
{
    struct Case {
        const char* what;
        int row;
        bool trim;            // the question answered Delete, else Cancel
        bool twice;           // a double-click, else a single click
        const char* rename;   // the name open for typing afterwards
        int kits;
    };
    const Case cases[] = {
        {"kit 1, Delete", 0, true, true, "Kit 1", 2},
        {"kit 1, Cancel", 0, false, true, "Kit 1", 5},
        {"kit 5, Cancel", 4, false, true, "Kit 5", 5},
        {"kit 5, Delete: the kit is gone", 4, true, true, "", 2},
        {"a single click, Delete", 0, true, false, "", 2},
    };
    const Reply ok{Answer::Enter, QString()};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TypedWindow s;
        QList<Reply> replies{{Answer::Click, QStringLiteral("Cancel")}};
        QStringList boxes{kTrimQuestion};
        if (c.trim) {
            replies = {{Answer::Click, QStringLiteral("Delete")}, ok};
            boxes << kTrimReport;
        }
        QList<BoxSeen> seen;
        const qsizetype atOnce = clickKitAsUser(s, c.row, c.twice ? 2 : 1, replies, seen);
        if (!c.twice) {
            EXPECT_EQ(atOnce, 0) << "nothing is asked while a double-click may follow";
        }
        QStringList texts;
        for (const BoxSeen& box : seen)
            texts << box.text;
        EXPECT_EQ(texts.join(QLatin1Char('\n')).toStdString(), boxes.join(QLatin1Char('\n')).toStdString());
        EXPECT_EQ(openRename(s).toStdString(), c.rename);
        EXPECT_EQ(s.kits(), c.kits);
        EXPECT_EQ(s.w.kitNumber->text(), c.trim ? QStringLiteral("49") : QStringLiteral("1"));
        EXPECT_FALSE(s.w.kitNumber->isModified()) << "the typing has ended";
        EXPECT_TRUE(s.w.isVisible());
    }
}
