// A careless user in every kit editor: the wheel turned over every pop-up and
// grid cell, keys pressed where the focus happens to be, the kit arrows
// clicked while a cell is still open, the window closed mid-edit. None of it
// may change a kit the user did not edit, or lose one. The kits are the
// model's real blank kits from the built Resources folder.

#include "EditorFixtures.h"
#include "EditorWindows.h"
#include "GridInput.h"
#include "support/RealBoxes.h"
#include "app/App.h"
#include "editors/COSMEditor.h"
#include "editors/KitControls.h"
#include "editors/ParameterGridView.h"
#include "editors/td3Editor.h"
#include "editors/td6Editor.h"
#include "editors/td9Editor.h"
#include "mainwindow/Window1.h"
#include "widgets/WidgetPrompts.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <gtest/gtest.h>

using namespace editorTest;

namespace {

template <typename Prompts>
struct Shell : EditorShell<Prompts> {
    using EditorShell<Prompts>::EditorShell;

    // Two blank kits of the model, the second renamed so the two differ.
    void fillWithBlankKits()
    {
        Window1& w = this->w;
        ASSERT_TRUE(w.blankKit) << "no blank kit for " << this->model.toStdString();
        const DrumKitPtr first = w.blankKit->clone();
        const DrumKitPtr second = w.blankKit->clone();
        second->changeName(QStringLiteral("Second"));
        fillList(this->library(), {first, second}, 1);
    }
};
using CarelessShell = Shell<EditorPrompts>;

void wheel(QWidget* target, QPoint pos, int delta)
{
    QWheelEvent e(QPointF(pos), QPointF(target->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

// The wheel turned both ways over every pop-up and every grid cell, and the
// navigation keys pressed in every grid.
void strayInput(QDialog* ed)
{
    for (QComboBox* box : ed->findChildren<QComboBox*>()) {
        for (int delta : {120, -120, -120, -120, 120})
            wheel(box, box->rect().center(), delta);
    }
    for (ParameterGridView* grid : ed->findChildren<ParameterGridView*>()) {
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                for (int delta : {120, -120})
                    wheel(grid->viewport(), grid->visualRect(grid->model()->index(r, c)).center(), delta);
        grid->setFocus();
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_PageDown,
                            Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home, Qt::Key_F2, Qt::Key_Space, Qt::Key_Delete,
                            Qt::Key_Backspace})
            QTest::keyClick(grid, key);
        QTest::keyClicks(grid, "7x-");
    }
    QApplication::processEvents();
}

// The first cell of a shown grid that opens for typing, as (grid, row, column).
struct TypedCell {
    ParameterGridView* grid = nullptr;
    int row = -1;
    int column = -1;
};

TypedCell firstTypedCell(QDialog* ed)
{
    for (ParameterGridView* grid : ed->findChildren<ParameterGridView*>()) {
        if (!grid->isVisible())
            continue;
        for (int r = 0; r < grid->grid().rowCount(); ++r)
            for (int c = 1; c < grid->grid().columnCount(); ++c)
                if (grid->grid().cell(r, c).kind == GridCell::Kind::Typed)
                    return {grid, r, c};
    }
    return {};
}

// Opens the cell for typing and types `text` over its value; the line edit.
QLineEdit* typeInto(const TypedCell& cell, const char* text)
{
    const QPoint at = cell.grid->visualRect(cell.grid->model()->index(cell.row, cell.column)).center();
    QTest::mouseClick(cell.grid->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    auto* line = cell.grid->viewport()->findChild<QLineEdit*>();
    if (!line)
        return nullptr;
    line->selectAll();
    QTest::keyClicks(line, text);
    return line;
}



// The bytes of the editor's clones, kit by kit.
QList<QByteArray> cloneBytes(QDialog* ed)
{
    QList<QByteArray> out;
    EditingCycle* cycle = cycleOf(ed);
    for (int i = 0; i < cycle->kitCount(); ++i)
        out << cycle->kit(i)->toBinary();
    return out;
}

// Types a number into the first typed cell of the kit on show and commits it
// with Return, trying another number while the kit stays as it was; true
// once the kit has changed.
bool editKitOnShow(QDialog* ed)
{
    EditingCycle* cycle = cycleOf(ed);
    const TypedCell cell = firstTypedCell(ed);
    if (!cycle || !cell.grid)
        return false;
    const QByteArray before = cycle->kitToEdit()->toBinary();
    for (const char* value : {"1", "2", "3"}) {
        clickCell(cell.grid, cell.row, cell.column);
        QApplication::processEvents();
        QLineEdit* line = openCellEditor(cell.grid);
        if (!line)
            return false;
        line->selectAll();
        QTest::keyClicks(line, QLatin1String(value));
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
        if (cycle->kitToEdit()->toBinary() != before)
            return true;
    }
    return false;
}

// The ways out of an editor other than OK.
enum class WayOut { Escape, Cancel, CloseBox };

const char* nameOf(WayOut way)
{
    switch (way) {
    case WayOut::Escape: return "Escape";
    case WayOut::Cancel: return "Cancel";
    case WayOut::CloseBox: return "close box";
    }
    return "";
}

// Escape where the focus is (a context menu shown takes it first), a click
// on Cancel, or the close event the window manager's close box sends.
void takeWayOut(QDialog* ed, WayOut way)
{
    switch (way) {
    case WayOut::Escape:
        if (QWidget* popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        else
            QTest::keyClick(ed->focusWidget() ? ed->focusWidget() : ed, Qt::Key_Escape);
        break;
    case WayOut::Cancel:
        QTest::mouseClick(buttonNamed(ed, QStringLiteral("Cancel")), Qt::LeftButton);
        break;
    case WayOut::CloseBox:
        ed->close();
        break;
    }
    QApplication::processEvents();
}

// The editor shown on the shell's kits after an edit in each of the first two.
template <typename Prompts>
QDialog* editTwoKits(Shell<Prompts>& s)
{
    QDialog* ed = s.open(0);
    if (!ed)
        return nullptr;
    EXPECT_TRUE(editKitOnShow(ed)) << "the first kit takes an edit";
    QTest::mouseClick(kitArrows(ed)->upButton(), Qt::LeftButton);
    EXPECT_TRUE(editKitOnShow(ed)) << "the second kit takes an edit";
    EXPECT_EQ(cycleOf(ed)->changedKitCount(), 2);
    return ed;
}

const QStringList kDiscardButtons = {QStringLiteral("Keep Editing"), QStringLiteral("Discard")};

const QStringList kModels = {QStringLiteral("TD-20"), QStringLiteral("TD-12"), QStringLiteral("TD-20EXP"),
                             QStringLiteral("TD-6"),  QStringLiteral("TD-8"),  QStringLiteral("TD-9"),
                             QStringLiteral("TD-9v2"), QStringLiteral("TD-3")};

class CarelessUser : public ::testing::TestWithParam<QString> {};

// Shown, walked through with the arrows, prodded by the wheel and the keys,
// and closed with OK: every kit keeps every byte.
TEST_P(CarelessUser, StrayInputThenOkLeavesEveryKitAsItWas)
{
    CarelessShell s(GetParam());
    s.fillWithBlankKits();
    const QList<QByteArray> before = kitBytes(s.library());
    QPointer<QDialog> ed = s.open(0);
    ASSERT_NE(ed, nullptr);
    StepArrows* arrows = kitArrows(ed);
    ASSERT_NE(arrows, nullptr);

    strayInput(ed);
    QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
    strayInput(ed);
    QTest::mouseClick(arrows->upButton(), Qt::LeftButton);  // past the end: nothing
    QTest::mouseClick(arrows->downButton(), Qt::LeftButton);
    QTest::mouseClick(arrows->downButton(), Qt::LeftButton);  // past the start: nothing
    ASSERT_TRUE(ed) << "stray input closed the editor";
    ASSERT_TRUE(ed->isVisible());

    QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(kitBytes(s.library()), before);
}

// A cell typed into for the first kit, then the kit arrow clicked while the
// cell is still open: the number belongs to the first kit, never the second,
// and is not dropped either.
TEST_P(CarelessUser, KitArrowWhileACellIsOpenNeverWritesTheNextKit)
{
    CarelessShell s(GetParam());
    s.fillWithBlankKits();
    const QList<QByteArray> before = kitBytes(s.library());
    QPointer<QDialog> ed = s.open(0);
    ASSERT_NE(ed, nullptr);
    const TypedCell cell = firstTypedCell(ed);
    ASSERT_NE(cell.grid, nullptr);
    const QString shown = cell.grid->item(cell.row, cell.column)->text();
    ASSERT_NE(typeInto(cell, "3"), nullptr) << "the typed cell opens";

    QTest::mouseClick(kitArrows(ed)->upButton(), Qt::LeftButton);
    QApplication::processEvents();
    // The second kit shows its own value, and any focus change later commits nothing.
    EXPECT_EQ(cell.grid->item(cell.row, cell.column)->text(), shown);
    QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
    QApplication::processEvents();
    const QList<QByteArray> after = kitBytes(s.library());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[1], before[1]) << "the second kit was never edited";
    EXPECT_NE(after[0], before[0]) << "the number typed for the first kit is kept";
}

// Closing mid-edit in each of the three ways leaves the list as it was: the
// same kits, the same bytes. Escape drops the typing, so nothing is left to
// ask about; Cancel and the close box end the typing in its kit and ask
// before discarding it (answered Discard here).
TEST_P(CarelessUser, ClosingMidEditKeepsTheList)
{
    for (const char* how : {"escape", "closebox", "cancel"}) {
        SCOPED_TRACE(how);
        CarelessShell s(GetParam());
        s.fillWithBlankKits();
        const QList<QByteArray> before = kitBytes(s.library());
        const DrumKitPtr firstKit = s.library().kitAt(0);
        QPointer<QDialog> ed = s.open(0);
        ASSERT_NE(ed, nullptr);
        const TypedCell cell = firstTypedCell(ed);
        ASSERT_NE(cell.grid, nullptr);
        QLineEdit* line = typeInto(cell, "3");
        ASSERT_NE(line, nullptr);
        const QString how_ = QString::fromLatin1(how);
        s.prompts.answers.enqueue(1);
        if (how_ == "escape") {
            QTest::keyClick(line, Qt::Key_Escape);  // ends the cell edit only
            QApplication::processEvents();
            ASSERT_TRUE(ed && ed->isVisible());
            QTest::keyClick(cell.grid, Qt::Key_Escape);
        } else if (how_ == "closebox") {
            ed->close();
        } else {
            QTest::mouseClick(buttonNamed(ed, QStringLiteral("Cancel")), Qt::LeftButton);
        }
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!ed || !ed->isVisible());
        if (how_ == "escape") {
            EXPECT_TRUE(s.prompts.shown.isEmpty()) << "the typing was dropped";
        }
        for (const QString& shown : std::as_const(s.prompts.shown))
            EXPECT_EQ(shown, QStringLiteral("Discard the changes to 1 kit?"));
        EXPECT_EQ(kitBytes(s.library()), before);
        EXPECT_EQ(s.library().kitAt(0), firstKit) << "the list's own kit objects stay";
    }
}

// A step field handled carelessly: the arrows clicked past both ends, the
// text erased digit by digit, a lone minus sign, letters and a huge number.
// The kit only ever holds a value of the range.
TEST(CarelessStepField, ArrowsAndTypingStayInTheRange)
{
    struct Case {
        qint64 minimum, maximum;
    };
    for (const Case& c : {Case{-12, 12}, Case{1, 16}, Case{0, 127}}) {
        SCOPED_TRACE(c.minimum);
        QWidget window;
        auto* field = new QLineEdit(&window);
        auto* arrows = new StepArrows(&window);
        arrows->setGeometry(200, 0, 13, 23);
        qint64 stored = c.minimum;
        QList<qint64> written;
        NumberControl control(field, arrows,
                              {c.minimum, c.maximum, true, [&] { return stored; },
                               [&](qint64 v) {
                                   stored = v;
                                   written << v;
                               }});
        control.fill();
        window.show();
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(arrows->downButton(), Qt::LeftButton);
        EXPECT_EQ(field->text(), QString::number(c.minimum));
        for (qint64 i = c.minimum; i < c.maximum + 3; ++i)
            QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
        EXPECT_EQ(field->text(), QString::number(c.maximum));
        EXPECT_EQ(stored, c.maximum);

        field->setFocus();
        field->end(false);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, "-");
        QTest::keyClicks(field, "abc");
        field->selectAll();
        QTest::keyClicks(field, "99999999999999999999999");
        QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
        for (qint64 v : written) {
            EXPECT_GE(v, c.minimum);
            EXPECT_LE(v, c.maximum);
        }
        EXPECT_EQ(stored, c.maximum) << "a huge number is clamped";
    }
}

// Edits in two kits, then Escape (twice, by habit), Cancel or the close box:
// each asks before anything is dropped, Keep Editing keeps the editor with
// every edit, and only Discard closes it, the list as it was.
TEST_P(CarelessUser, EditsAreNeverDiscardedUnasked)
{
    const QString question = QStringLiteral("Discard the changes to 2 kits?");
    for (WayOut way : {WayOut::Escape, WayOut::Cancel, WayOut::CloseBox}) {
        SCOPED_TRACE(nameOf(way));
        CarelessShell s(GetParam());
        s.fillWithBlankKits();
        const QList<QByteArray> before = kitBytes(s.library());
        QPointer<QDialog> ed = editTwoKits(s);
        ASSERT_NE(ed, nullptr);
        const QList<QByteArray> edited = cloneBytes(ed);

        // Keep Editing, twice, as Escape answers the box.
        s.prompts.answers.enqueue(0);
        s.prompts.answers.enqueue(0);
        for (int i = 0; i < 2; ++i) {
            takeWayOut(ed, way);
            ASSERT_TRUE(ed && ed->isVisible()) << "the editor closed without asking";
        }
        EXPECT_EQ(s.prompts.shown, QStringList({question, question}));
        EXPECT_EQ(s.prompts.askedButtons.value(0), kDiscardButtons);
        EXPECT_EQ(s.prompts.looks.value(0), PromptLook::caution());
        EXPECT_EQ(cloneBytes(ed), edited) << "Keep Editing keeps every edit";

        s.prompts.answers.enqueue(1);  // Discard
        takeWayOut(ed, way);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!ed || !ed->isVisible());
        EXPECT_EQ(s.prompts.shown.size(), 3);
        EXPECT_EQ(kitBytes(s.library()), before);
    }
}

// With nothing changed (kits only looked at), every way out closes at once.
TEST_P(CarelessUser, WithNothingChangedEveryWayOutClosesAtOnce)
{
    for (WayOut way : {WayOut::Escape, WayOut::Cancel, WayOut::CloseBox}) {
        SCOPED_TRACE(nameOf(way));
        CarelessShell s(GetParam());
        s.fillWithBlankKits();
        const QList<QByteArray> before = kitBytes(s.library());
        QPointer<QDialog> ed = s.open(0);
        ASSERT_NE(ed, nullptr);
        QTest::mouseClick(kitArrows(ed)->upButton(), Qt::LeftButton);
        QTest::mouseClick(kitArrows(ed)->downButton(), Qt::LeftButton);
        takeWayOut(ed, way);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!ed || !ed->isVisible());
        EXPECT_TRUE(s.prompts.shown.isEmpty()) << qPrintable(s.prompts.shown.join(QLatin1Char('|')));
        EXPECT_EQ(kitBytes(s.library()), before);
    }
}

// A contextual click on a grid cell (a menu in some editors, none in
// others), then Escape as one closes a menu, then Escape again: the box,
// dismissed, keeps the editor, and OK brings back both edited kits.
TEST_P(CarelessUser, ContextualClickThenEscapeLosesNothing)
{
    CarelessShell s(GetParam());
    s.fillWithBlankKits();
    const QList<QByteArray> before = kitBytes(s.library());
    QPointer<QDialog> ed = editTwoKits(s);
    ASSERT_NE(ed, nullptr);
    const TypedCell cell = firstTypedCell(ed);
    ASSERT_NE(cell.grid, nullptr);
    const QPoint at = cellCenter(cell.grid, cell.row, cell.column);
    QTest::mouseClick(cell.grid->viewport(), Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, cell.grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(cell.grid->viewport(), &request);
    QApplication::processEvents();

    for (int i = 0; i < 2; ++i) {
        takeWayOut(ed, WayOut::Escape);
        ASSERT_TRUE(ed && ed->isVisible()) << "the editor closed without asking";
    }
    EXPECT_FALSE(s.prompts.shown.isEmpty());
    for (const QString& shown : std::as_const(s.prompts.shown))
        EXPECT_EQ(shown, QStringLiteral("Discard the changes to 2 kits?"));

    QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
    QApplication::processEvents();
    const QList<QByteArray> after = kitBytes(s.library());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after[0], before[0]) << "the first kit's edit is kept";
    EXPECT_NE(after[1], before[1]) << "the second kit's edit is kept";
}

// The real box over the main window: Escape in the editor brings it up with
// Keep Editing as its default, Escape in the box answers Keep Editing (the
// editor stays, every edit in it), and only Discard lets the editor go.
TEST_P(CarelessUser, TheRealBoxTakesEscapeAsKeepEditing)
{
    Shell<WidgetPrompts> s(GetParam());
    s.prompts.setParent(&s.w);
    s.fillWithBlankKits();
    const QList<QByteArray> before = kitBytes(s.library());
    QPointer<QDialog> ed = editTwoKits(s);
    ASSERT_NE(ed, nullptr);
    const QList<QByteArray> edited = cloneBytes(ed);

    QStringList texts;
    QString defaultButton;
    // Answers the box once it is up: Escape, or the button of that caption.
    auto answerTheBox = [&](const QString& button) {
        QTimer::singleShot(0, [&, button] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no box came up";
                return;
            }
            texts << box->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (button.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                if (box->isVisible())
                    ADD_FAILURE() << "Escape left the box up";
            }
            for (QAbstractButton* b : box->buttons()) {
                if (box->isVisible() && b->text() == button)
                    b->click();
            }
            if (box->isVisible())
                box->reject();
        });
    };
    answerTheBox(QString());
    takeWayOut(ed, WayOut::Escape);
    ASSERT_TRUE(ed && ed->isVisible()) << "Escape in the box discarded the edits";
    EXPECT_EQ(texts, QStringList{"Discard the changes to 2 kits?"});
    EXPECT_EQ(defaultButton, QStringLiteral("Keep Editing"));
    EXPECT_EQ(cloneBytes(ed), edited);

    answerTheBox(QStringLiteral("Discard"));
    takeWayOut(ed, WayOut::Escape);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!ed || !ed->isVisible());
    EXPECT_EQ(texts.size(), 2);
    EXPECT_EQ(kitBytes(s.library()), before);
}

// --- the keyboard ------------------------------------------------------------------

using namespace realBoxes;

// Answers the next box with Keep Editing the way `how` says.
void keepEditingWhenAsked(Answer how, BoxSeen& seen) { answerNextBox(how, QStringLiteral("Keep Editing"), seen); }

// Two kits edited, the editor in front and the keyboard at the grid where
// the edits were typed: where every keyboard case starts. False when the
// editor or its grid could not be found.
bool editWithTheKeyboardAtTheGrid(Shell<WidgetPrompts>& s, QPointer<QDialog>& ed, QPointer<QWidget>& had)
{
    s.prompts.setParent(&s.w);
    s.fillWithBlankKits();
    ed = editTwoKits(s);
    if (!ed)
        return false;
    activate(ed);
    had = firstTypedCell(ed).grid;
    if (!had)
        return false;
    had->setFocus(Qt::OtherFocusReason);
    return true;
}

// After an edit, Escape brings up the discard question as the active
// window-modal box of the editor, the keyboard on Keep Editing; Keep
// Editing by Escape, Enter or a click gives the keyboard back to the editor
// at the control that had it, and the next key reaches the editor.
TEST_P(CarelessUser, TheQuestionHasTheKeyboardAndGivesItBack)
{
    for (Answer how : {Answer::Escape, Answer::Enter, Answer::Click}) {
        SCOPED_TRACE(nameOf(how));
        Shell<WidgetPrompts> s(GetParam());
        QPointer<QDialog> ed;
        QPointer<QWidget> had;
        ASSERT_TRUE(editWithTheKeyboardAtTheGrid(s, ed, had));
        ASSERT_EQ(QApplication::focusWidget(), had.data());

        BoxSeen seen;
        keepEditingWhenAsked(how, seen);
        typeKey(Qt::Key_Escape);
        ASSERT_TRUE(seen.up) << "Escape in the editor brings up the question";
        EXPECT_EQ(seen.owner, ed.data()) << "the question belongs to the editor";
        EXPECT_EQ(seen.modality, Qt::WindowModal);
        EXPECT_TRUE(seen.active) << "the question is the active window";
        EXPECT_EQ(seen.focused, QStringLiteral("Keep Editing")) << "the keyboard is on the default button";
        EXPECT_FALSE(seen.stayedUp) << "the answer reached the box";
        ASSERT_TRUE(ed && ed->isVisible());
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), ed.data()) << "the editor has the keyboard again";
        EXPECT_EQ(QApplication::focusWidget(), had.data()) << "at the control that had it";

        // The next key reaches the editor: Escape asks again.
        BoxSeen again;
        keepEditingWhenAsked(Answer::Escape, again);
        typeKey(Qt::Key_Escape);
        EXPECT_TRUE(again.up) << "the next Escape reaches the editor";
        EXPECT_EQ(cycleOf(ed)->changedKitCount(), 2) << "every edit is kept";
        ed->hide();
    }
}

// A stray click behind the window in front: on the main window while the
// editor is open, then on the editor while its question is up. The window
// manager gives the keyboard to the window clicked, which the one in front
// blocks; the keyboard goes back to the window in front (the editor at the
// control that had it), so Escape still asks, and still answers the question.
TEST_P(CarelessUser, AClickBehindLeavesTheKeyboardInFront)
{
    Shell<WidgetPrompts> s(GetParam());
    QPointer<QDialog> ed;
    QPointer<QWidget> had;
    ASSERT_TRUE(editWithTheKeyboardAtTheGrid(s, ed, had));

    // What the window manager does with a click on the main window.
    s.w.activateWindow();
    QTest::qWait(50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == ed->windowHandle(); }, 1000))
        << "the editor has the keyboard again";
    EXPECT_EQ(QApplication::focusWidget(), had.data()) << "at the control that had it";

    bool up = false, boxHasKeyboard = false, stayedUp = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        up = true;
        if (!QTest::qWaitFor([box] { return QGuiApplication::focusWindow() == box->windowHandle(); }, 1000))
            ADD_FAILURE() << "the question never got the keyboard";
        // A click on the editor behind the question.
        ed->activateWindow();
        QTest::qWait(50);
        boxHasKeyboard = QTest::qWaitFor([box] { return QGuiApplication::focusWindow() == box->windowHandle(); }, 1000);
        typeKey(Qt::Key_Escape);
        stayedUp = box->isVisible();
        if (box->isVisible())
            box->reject();
    });
    typeKey(Qt::Key_Escape);
    ASSERT_TRUE(up) << "Escape in the editor brings up the question";
    EXPECT_TRUE(boxHasKeyboard) << "the question has the keyboard again";
    EXPECT_FALSE(stayedUp) << "Escape answered the question";
    ASSERT_TRUE(ed && ed->isVisible()) << "answered Keep Editing";
    EXPECT_EQ(cycleOf(ed)->changedKitCount(), 2) << "every edit is kept";
    ed->hide();
}

// The grid shown first (on the page shown, in the tabbed editors).
ParameterGridView* gridOnShow(QDialog* ed)
{
    for (ParameterGridView* grid : ed->findChildren<ParameterGridView*>())
        if (grid->isVisible())
            return grid;
    return nullptr;
}

// Presses `key` until the keyboard is at `target` (true), at most `most` times.
bool tabTo(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers, int most)
{
    for (int i = 0; i < most && QApplication::focusWidget() != target; ++i)
        typeKey(key, modifiers);
    return QApplication::focusWidget() == target;
}

bool inside(QWidget* widget, QWidget* grid) { return widget && (widget == grid || grid->isAncestorOf(widget)); }

// From the grid, Tab reaches OK in a few presses and Shift+Tab comes back;
// Ctrl+Tab and Ctrl+Shift+Tab leave the grid from a cell open for typing
// too, the typing kept; and Tab goes round every control of the editor.
TEST_P(CarelessUser, TabLeavesTheGridAndReachesEveryControl)
{
    CarelessShell s(GetParam());
    s.fillWithBlankKits();
    QPointer<QDialog> ed = s.open(0);
    ASSERT_NE(ed, nullptr);
    activate(ed);
    ParameterGridView* grid = gridOnShow(ed);
    QPushButton* ok = buttonNamed(ed, QStringLiteral("OK"));
    ASSERT_TRUE(grid && ok);
    const int most = 20;

    grid->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(tabTo(ok, Qt::Key_Tab, Qt::NoModifier, most)) << "Tab reaches OK from the grid";
    EXPECT_TRUE(tabTo(grid, Qt::Key_Backtab, Qt::ShiftModifier, most)) << "Shift+Tab comes back to the grid";

    // Ctrl+Tab out of the grid, then Tab on to OK; Ctrl+Shift+Tab backwards.
    typeKey(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_FALSE(inside(QApplication::focusWidget(), grid)) << "Ctrl+Tab leaves the grid";
    EXPECT_TRUE(tabTo(ok, Qt::Key_Tab, Qt::NoModifier, most));
    grid->setFocus(Qt::OtherFocusReason);
    typeKey(Qt::Key_Backtab, Qt::ShiftModifier);
    QWidget* before = QApplication::focusWidget();
    grid->setFocus(Qt::OtherFocusReason);
    typeKey(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before) << "Ctrl+Shift+Tab leaves the grid backwards";

    // From a cell open for typing: Ctrl+Tab commits the typing and leaves.
    const TypedCell cell = firstTypedCell(ed);
    ASSERT_NE(cell.grid, nullptr);
    const QByteArray kitBefore = cycleOf(ed)->kitToEdit()->toBinary();
    for (const char* value : {"1", "2"}) {
        clickCell(cell.grid, cell.row, cell.column);
        QLineEdit* line = openCellEditor(cell.grid);
        ASSERT_NE(line, nullptr);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, QLatin1String(value));
        typeKey(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_FALSE(inside(QApplication::focusWidget(), cell.grid)) << "Ctrl+Tab leaves an open cell's grid";
        if (cycleOf(ed)->kitToEdit()->toBinary() != kitBefore)
            break;
    }
    EXPECT_NE(cycleOf(ed)->kitToEdit()->toBinary(), kitBefore) << "the typing went into the kit";

    // The last typed cell of the grid: Tab from it goes on to the cells
    // after it and out of the grid, the typing kept.
    const ParameterGrid& cells = cell.grid->grid();
    int lastColumn = -1;
    const int lastRow = cells.rowCount() - 1;
    for (int c = 1; c < cells.columnCount(); ++c)
        if (cells.cell(lastRow, c).kind == GridCell::Kind::Typed)
            lastColumn = c;
    ASSERT_GE(lastColumn, 1);
    const QByteArray kitBeforeLast = cycleOf(ed)->kitToEdit()->toBinary();
    for (const char* value : {"1", "2"}) {
        clickCell(cell.grid, lastRow, lastColumn);
        QLineEdit* line = openCellEditor(cell.grid);
        ASSERT_NE(line, nullptr);
        line->setFocus();
        line->selectAll();
        QTest::keyClicks(line, QLatin1String(value));
        for (int i = 0; i < cells.columnCount() && inside(QApplication::focusWidget(), cell.grid); ++i)
            typeKey(Qt::Key_Tab);
        EXPECT_FALSE(inside(QApplication::focusWidget(), cell.grid)) << "Tab past the last cell leaves the grid";
        EXPECT_EQ(cells.selectedRow(), lastRow) << "and does not wrap round to the first row";
        if (cycleOf(ed)->kitToEdit()->toBinary() != kitBeforeLast)
            break;
    }
    EXPECT_NE(cycleOf(ed)->kitToEdit()->toBinary(), kitBeforeLast) << "the typing went into the kit";

    // Once round from the grid: every control that takes the keyboard by
    // Tab is met (of a group of radio buttons, one).
    QSet<QWidget*> met;
    grid->setFocus(Qt::OtherFocusReason);
    for (int i = 0; i < 80; ++i) {
        typeKey(Qt::Key_Tab);
        met.insert(QApplication::focusWidget());
        if (QApplication::focusWidget() == grid)
            break;
    }
    EXPECT_EQ(QApplication::focusWidget(), grid) << "Tab goes round";
    for (QWidget* w : ed->findChildren<QWidget*>()) {
        bool inAGrid = false;
        for (QWidget* p = w->parentWidget(); p && p != ed; p = p->parentWidget())
            inAGrid = inAGrid || qobject_cast<QAbstractItemView*>(p) != nullptr;
        if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy() || inAGrid)
            continue;
        if (auto* radio = qobject_cast<QRadioButton*>(w)) {
            bool groupMet = false;
            for (QRadioButton* other : w->parentWidget()->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly))
                groupMet = groupMet || met.contains(other);
            EXPECT_TRUE(groupMet) << qPrintable(radio->objectName());
            continue;
        }
        EXPECT_TRUE(met.contains(w)) << "Tab never reaches " << qPrintable(w->objectName()) << " ("
                                     << w->metaObject()->className() << ")";
    }
    ed->hide();
}

// The name a control goes by in a focus order: a radio button by its
// group (one stop of Tab), the tab panel by its tab bar.
QString stopName(QWidget* w)
{
    if (!w)
        return QStringLiteral("(none)");
    if (qobject_cast<QRadioButton*>(w))
        return QStringLiteral("radio in ") + w->parentWidget()->objectName();
    return w->objectName();
}

// Tab from `from` round to it again (Shift+Tab when not `forward`): the stops.
QStringList tabRound(QWidget* from, bool forward)
{
    from->setFocus(Qt::OtherFocusReason);
    QStringList stops;
    for (int i = 0; i < 40; ++i) {
        typeKey(forward ? Qt::Key_Tab : Qt::Key_Backtab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        stops << stopName(QApplication::focusWidget());
        if (QApplication::focusWidget() == from)
            break;
    }
    return stops;
}

// Each editor's focus order, from its grid round to the grid again: the
// order its window stores (the TD-3: Cancel, grid, OK, Send, kit selector,
// ambience; the TD-6/TD-8: the tab panel with its grid, Cancel, OK, Send,
// the selector, the name, then the "Other", "EQ" and "Studio" settings; the
// TD-9's Control Room in its controls' stored order after its grid), and
// Shift+Tab the same backwards.
TEST(EditorFocusOrder, AsEachWindowStoresIt)
{
    struct Case {
        const char* model;
        int page;  // the tab page shown (tabbed editors)
        QStringList stops;
    };
    const QStringList cosm = {"cancelEditor", "closeEditor", "kitSelector", "editKitName", "radio in ",
                              "midiBtn",      "instrList"};
    const QStringList td9Frame = {"pbtnCancel", "pbtnOkay", "kitSelector", "editKitName", "editKitSubtitle",
                                  "qt_tabwidget_tabbar"};
    const Case cases[] = {
        {"TD-20", 0, cosm},
        {"TD-12", 0, cosm},
        {"TD-3", 0, {"pbtnOkay", "midiBtn", "kitSelector", "ambience", "pbtnCancel", "editView"}},
        {"TD-6", 0, {"pbtnCancel", "pbtnOkay", "midiBtn", "kitSelector", "editKitName", "editHHPedalVol",
                     "editMasterVolume", "editPedalPitch", "radio in GroupBox2", "editEQHiGain", "editEQLoGain",
                     "editStudioLevel", "PopupRoomType", "PopupRoomSize", "PopupWallType", "qt_tabwidget_tabbar",
                     "editView"}},
        {"TD-8", 0, {"pbtnCancel", "pbtnOkay", "midiBtn", "kitSelector", "editKitName", "editHHPedalVol",
                     "editMasterVolume", "editPedalPitch", "radio in GroupBox3", "radio in GroupBox2",
                     "editEQHiGain", "editEQLoGain", "PopupEQLoFreq", "PopupEQHiFreq", "editStudioLevel",
                     "PopupRoomType", "PopupRoomSize", "PopupWallType", "editGroupSendKit", "editGroupSendOther",
                     "editGroupSendPerc", "qt_tabwidget_tabbar", "editView"}},
        {"TD-9", 0, td9Frame + QStringList{"editView"}},
        {"TD-9v2", 1, QStringList{"PopupRoomType", "editRoomShape", "PopupXStickSwitch", "PopupRoomSize",
                                  "PopupWallType", "PopupMicPosition", "editStudioLevel", "editHHPedalVol",
                                  "editEQLoGain", "editMasterVolume", "editEQHiGain", "PopupEQHiFreq",
                                  "PopupEQLoFreq", "radio in ", "editXStickVol", "editXStickThresh"}
                          + td9Frame + QStringList{"editVolumes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CarelessShell s(QLatin1String(c.model));
        s.fillWithBlankKits();
        QPointer<QDialog> ed = s.open(0);
        ASSERT_NE(ed, nullptr);
        activate(ed);
        if (auto* tabs = ed->findChild<QTabWidget*>(QStringLiteral("TabPanel1"))) {
            tabs->setCurrentIndex(c.page);
            QApplication::processEvents();
        }
        ParameterGridView* grid = gridOnShow(ed);
        ASSERT_NE(grid, nullptr);
        const QLatin1String comma(", ");
        EXPECT_EQ(tabRound(grid, true).join(comma), c.stops.join(comma));
        QStringList back = c.stops;
        std::reverse(back.begin(), back.end() - 1);
        EXPECT_EQ(tabRound(grid, false).join(comma), back.join(comma));
        ed->hide();
    }
}

// Closing the main window asks when kits of the source list were changed
// in an editor (OK pressed), naming them and saying that they are in no
// file; with nothing changed, or the changed kits gone from the list, it
// closes at once.
TEST(ClosingWithEditedSourceKits, AsksUnlessNothingIsLost)
{
    struct Case {
        const char* name;
        const char* model;
        bool edit;
        bool clearAfter;  // the source list replaced (a load) after the edit
        bool reopen;      // the editor opened again and closed by OK, nothing changed
        int answer;       // -1 no question expected
        bool closes;
        const char* kit;  // the edited kit as the question names it
    };
    const Case cases[] = {
        {"edited, Escape answers Cancel", "TD-20", true, false, false, 0, false, "kit# 1 \"New Kit\""},
        {"edited, Close Anyway", "TD-3", true, false, false, 1, true, "kit# 1 \"User Kit\""},
        {"edited, then OK again untouched", "TD-6", true, false, true, 0, false, "kit# 1 \"New Kit\""},
        {"OK without an edit", "TD-9", false, false, false, -1, true, ""},
        {"edited kits gone from the list", "TD-20", true, true, false, -1, true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CarelessShell s(QLatin1String(c.model));
        const DrumKitPtr first = s.w.blankKit->clone();
        const DrumKitPtr second = s.w.blankKit->clone();
        second->changeName(QStringLiteral("Second"));
        KitRowModel& source = s.w.OldKitList->rows();
        fillList(source, {first, second}, 1);
        ASSERT_TRUE(s.w.openEditor(QLatin1String(c.model), source, 0));
        QPointer<QDialog> ed = openKitEditor(s.w);
        ASSERT_NE(ed, nullptr);
        if (c.edit) {
            ASSERT_TRUE(editKitOnShow(ed));
        }
        QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(openKitEditor(s.w), nullptr);
        if (c.reopen) {
            ASSERT_TRUE(s.w.openEditor(QLatin1String(c.model), source, 1));
            QTest::mouseClick(buttonNamed(openKitEditor(s.w), QStringLiteral("OK")), Qt::LeftButton);
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            ASSERT_EQ(openKitEditor(s.w), nullptr);
        }
        if (c.clearAfter) {
            source.clear();
            fillList(source, {s.w.blankKit->clone()}, 1);
        }
        if (c.answer >= 0)
            s.prompts.answers.enqueue(c.answer);
        QTest::keyClick(&s.w, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_EQ(s.w.isVisible(), !c.closes);
        if (c.answer < 0) {
            EXPECT_TRUE(s.prompts.shown.isEmpty()) << qPrintable(s.prompts.shown.join(QLatin1Char('|')));
            continue;
        }
        ASSERT_EQ(s.prompts.shown.size(), 1);
        EXPECT_EQ(s.prompts.shown[0],
                  QStringLiteral("In the source list, ") + QLatin1String(c.kit)
                      + QStringLiteral(" was changed and is not in any file.  Do you want to close anyway?\n\nTo "
                                       "keep the changes, copy the kits to the New Library and save it."));
        EXPECT_EQ(s.prompts.askedButtons[0], (QStringList{QStringLiteral("Cancel"), QStringLiteral("Close Anyway")}));
        EXPECT_EQ(s.prompts.looks[0], PromptLook::caution());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, CarelessUser, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             QString name = info.param;
                             return name.remove(QLatin1Char('-')).toStdString();
                         });

} // namespace
