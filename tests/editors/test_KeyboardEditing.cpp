// The kit editors from the keyboard alone, keys typed where the window
// system sends them: a pop-up cell of every editor's grid opened by the edit
// key, Space and Alt+Down, picked from with the arrows and Return, left as
// it was by Escape; the current cell framed from the first Tab into the
// grid on; a digit starting the typing of a typed cell; the stepped fields
// stepped by Up and Down as their arrows step them. The menus are the
// program's own, driven by keys.

#include "EditorFixtures.h"
#include "EditorWindows.h"
#include "GridInput.h"
#include "editors/KitControls.h"
#include "editors/ParameterGridView.h"
#include "kits/gen1DrumKit.h"
#include "kits/td3DrumKit.h"
#include "support/KeyMenuPrompts.h"
#include "support/RealBoxes.h"
#include "widgets/WidgetPrompts.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace editorTest;
using realBoxes::activate;
using realBoxes::typeKey;

namespace {

struct Shell : EditorShell<KeyMenuPrompts<EditorPrompts>> {
    using EditorShell::EditorShell;
    // The editor on two blank kits of the model, in front with the keyboard.
    QDialog* openOnBlankKits()
    {
        if (!w.blankKit)
            return nullptr;
        const DrumKitPtr second = w.blankKit->clone();
        second->changeName(QStringLiteral("Second"));
        fillList(library(), {w.blankKit->clone(), second}, 1);
        QDialog* ed = open(0);
        if (ed)
            activate(ed);
        return ed;
    }
};

// Types `keys` into the next pop-up menu once it is up; `seen` says whether
// one came up.
void answerMenu(QList<Qt::Key> keys, bool& seen, std::function<void(QMenu*)> first = {})
{
    seen = false;
    auto* timer = new QTimer;
    int tries = 0;
    QObject::connect(timer, &QTimer::timeout, [timer, keys, &seen, first, tries]() mutable {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (++tries > 100)
                timer->deleteLater();
            return;
        }
        timer->stop();
        timer->deleteLater();
        seen = true;
        if (first)
            first(menu);
        for (Qt::Key key : keys) {
            if (QWidget* popup = QApplication::activePopupWidget())
                QTest::keyClick(popup, key);
        }
    });
    timer->start(10);
}

ParameterGridView* gridOnShow(QDialog* ed)
{
    for (ParameterGridView* grid : ed->findChildren<ParameterGridView*>())
        if (grid->isVisible())
            return grid;
    return nullptr;
}

// The first cell of `kind` in the grid, as (row, column); (-1, -1) when none.
QPoint firstCellOf(const ParameterGrid& grid, GridCell::Kind kind)
{
    for (int r = 0; r < grid.rowCount(); ++r)
        for (int c = 1; c < grid.columnCount(); ++c)
            if (grid.cell(r, c).kind == kind
                && (kind != GridCell::Kind::Choice || grid.cell(r, c).choices.count(QLatin1Char(',')) > 0))
                return {c, r};
    return {-1, -1};
}

// Arrow keys from the current cell to (row, column).
void arrowTo(ParameterGridView* grid, int row, int column)
{
    for (int i = 0; i < 80 && grid->currentIndex().row() != row; ++i)
        typeKey(grid->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
    for (int i = 0; i < 80 && grid->currentIndex().column() != column; ++i)
        typeKey(grid->currentIndex().column() < column ? Qt::Key_Right : Qt::Key_Left);
}

// Records the cells a view's style is asked to paint with the focus.
class FocusRecorder : public QProxyStyle {
public:
    FocusRecorder() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}
    mutable QList<QRect> focused;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override
    {
        if (element == CE_ItemViewItem && (option->state & State_HasFocus))
            focused << option->rect;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

const QStringList kModels = {QStringLiteral("TD-20"), QStringLiteral("TD-12"), QStringLiteral("TD-20EXP"),
                             QStringLiteral("TD-6"),  QStringLiteral("TD-8"),  QStringLiteral("TD-9"),
                             QStringLiteral("TD-9v2"), QStringLiteral("TD-3")};

// Each test of the grids from the keyboard starts in the model's editor on
// two blank kits, in front with the keyboard, its grid on show.
class GridKeyboard : public ::testing::TestWithParam<QString> {
protected:
    Shell s{GetParam()};
    QPointer<QDialog> ed;
    ParameterGridView* grid = nullptr;
    EditingCycle* cycle = nullptr;

    void SetUp() override
    {
        ed = s.openOnBlankKits();
        ASSERT_NE(ed, nullptr);
        grid = gridOnShow(ed);
        ASSERT_NE(grid, nullptr);
        cycle = cycleOf(ed);
    }
    void TearDown() override
    {
        if (ed)
            ed->hide();
    }

    // The keyboard arrives in the grid by Tab and goes by the arrows to the
    // grid's first cell of `kind`, `target` (column, row); `what` says what
    // fails when the grid has none.
    void keyboardOnFirst(GridCell::Kind kind, const char* what, QPoint& target)
    {
        target = firstCellOf(grid->grid(), kind);
        ASSERT_GE(target.x(), 1) << what;
        grid->setFocus(Qt::TabFocusReason);
        arrowTo(grid, target.y(), target.x());
    }
};

// The keyboard arriving in the grid finds the first cell that can change,
// and the current cell is the one painted with the focus, framed in the
// text colour; a click makes its own cell current.
TEST_P(GridKeyboard, TheCurrentCellIsMarkedFromTheFirstTab)
{
    const ParameterGrid& cells = grid->grid();

    // Tab round from the grid and back: the keyboard arrives by Tab.
    grid->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    ASSERT_TRUE(grid->hasFocus());
    const QModelIndex at = grid->currentIndex();
    ASSERT_TRUE(at.isValid()) << "the first Tab into the grid makes a cell current";
    EXPECT_GE(at.column(), 1);
    EXPECT_NE(cells.cell(at.row(), at.column()).kind, GridCell::Kind::ReadOnly) << "a cell that can change";
    EXPECT_EQ(cells.selectedRow(), at.row()) << "its row is the grid's selected row";

    FocusRecorder style;
    grid->setStyle(&style);
    auto focusedAfterPaint = [&] {
        style.focused.clear();
        const QImage image = grid->viewport()->grab().toImage();
        return std::make_pair(style.focused, image);
    };
    auto framed = [&](const QImage& image, const QModelIndex& index) {
        const QRect r = grid->visualRect(index);
        const QColor text = grid->palette().color(QPalette::Active, QPalette::Text);
        return image.pixelColor(r.left() + 1, r.center().y()) == text
               && image.pixelColor(r.center().x(), r.top() + 1) == text;
    };
    auto [focused, image] = focusedAfterPaint();
    EXPECT_EQ(focused, QList<QRect>{grid->visualRect(at)}) << "the current cell alone is painted with the focus";
    EXPECT_TRUE(framed(image, at)) << "and framed";

    // The arrows move the mark.
    typeKey(Qt::Key_Down);
    typeKey(Qt::Key_Right);
    const QModelIndex moved = grid->currentIndex();
    EXPECT_EQ(moved, grid->model()->index(at.row() + 1, at.column() + 1));
    std::tie(focused, image) = focusedAfterPaint();
    EXPECT_EQ(focused, QList<QRect>{grid->visualRect(moved)});
    EXPECT_TRUE(framed(image, moved));
    EXPECT_FALSE(framed(image, at));

    // A click on a read-only cell of another row makes it current.
    const int row = cells.rowCount() - 1;
    clickCell(grid, row, 0);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(row, 0));

    // Without the keyboard nothing is framed.
    buttonNamed(ed, QStringLiteral("OK"))->setFocus(Qt::TabFocusReason);
    std::tie(focused, image) = focusedAfterPaint();
    EXPECT_TRUE(focused.isEmpty());
    grid->setStyle(nullptr);
}

// The editor opens with the keyboard on its grid's current cell, a cell
// that can change, framed; the window draws its controls' focus mark from
// the start (the styles draw it only once a key has moved the focus), so
// Tab on to the next control shows the mark there too. The TD-6/TD-8
// editors opened on their page tabs and the TD-9 on its kit selector,
// painting no mark, and a digit went into the kit name unseen.
TEST_P(GridKeyboard, TheEditorOpensWithTheKeyboardOnAFramedCell)
{
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), grid) << "the keyboard starts on the grid on show";
    const QModelIndex at = grid->currentIndex();
    ASSERT_TRUE(at.isValid());
    EXPECT_GE(at.column(), 1);
    EXPECT_NE(grid->grid().cell(at.row(), at.column()).kind, GridCell::Kind::ReadOnly);
    const QImage image = grid->viewport()->grab().toImage();
    const QRect r = grid->visualRect(at);
    const QColor text = grid->palette().color(QPalette::Active, QPalette::Text);
    EXPECT_EQ(image.pixelColor(r.left() + 1, r.center().y()), text) << "the cell is framed";
    EXPECT_EQ(image.pixelColor(r.center().x(), r.top() + 1), text);
    EXPECT_TRUE(ed->testAttribute(Qt::WA_KeyboardFocusChange)) << "every control draws its focus mark";

    // A digit typed at once goes to that cell, not to the kit name.
    const QString name = cycle->kitToEdit()->getName();
    typeKey(Qt::Key_5);
    EXPECT_EQ(cycle->kitToEdit()->getName(), name);
    if (openCellEditor(grid))
        typeKey(Qt::Key_Escape);
    EXPECT_EQ(grid->currentIndex(), at);
}

// A pop-up cell opened by each of the edit key, Space and Alt+Down: the
// program's menu comes up on the choice the cell holds, Down and Return
// pick the next one through the commit a click's pick takes (the kit
// changes, the editor counts it changed), and the keyboard stays on the
// same cell. Escape in the menu leaves the cell and the kit as they were,
// and reaches nothing behind the menu.
TEST_P(GridKeyboard, APopupCellChangesByEachOpeningKey)
{
    const ParameterGrid& cells = grid->grid();
    QPoint target;
    ASSERT_NO_FATAL_FAILURE(keyboardOnFirst(GridCell::Kind::Choice, "the grid has a pop-up cell", target));
    const int row = target.y();
    const int column = target.x();
    ASSERT_EQ(grid->currentIndex(), grid->model()->index(row, column));

    struct Way {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    const Way ways[] = {{"F2", Qt::Key_F2, Qt::NoModifier},
                        {"Space", Qt::Key_Space, Qt::NoModifier},
                        {"Alt+Down", Qt::Key_Down, Qt::AltModifier}};
    const QByteArray original = cycle->kitToEdit()->toBinary();
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        const QByteArray before = cycle->kitToEdit()->toBinary();
        const QString text = cells.cell(row, column).text;
        const int menus = s.prompts.keyMenus;
        bool seen = false;
        // The arrows stop at the menu's ends: from the last choice the
        // next pick is the one above it.
        answerMenu({}, seen, [](QMenu* menu) {
            const bool last = menu->activeAction() == menu->actions().last();
            QTest::keyClick(menu, last ? Qt::Key_Up : Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        typeKey(way.key, way.modifiers);
        EXPECT_TRUE(seen) << "the menu came up";
        EXPECT_EQ(s.prompts.keyMenus, menus + 1);
        EXPECT_NE(cycle->kitToEdit()->toBinary(), before) << "the pick went into the kit";
        EXPECT_NE(cells.cell(row, column).text, text) << "the cell shows the pick";
        // (The third pick may come back to the cell's first value.)
        const bool changed = cycle->kitToEdit()->toBinary() != original;
        EXPECT_EQ(cycle->changedKitCount(), changed ? 1 : 0) << "the editor counts the kit changed";
        EXPECT_EQ(grid->currentIndex(), grid->model()->index(row, column)) << "the same cell stays current";
        EXPECT_TRUE(grid->hasFocus()) << "the grid keeps the keyboard";
    }

    // The menu comes up on what the cell holds.
    {
        bool seen = false;
        QString active;
        answerMenu({Qt::Key_Escape}, seen,
                   [&](QMenu* menu) { active = menu->activeAction() ? menu->activeAction()->text() : QString(); });
        typeKey(Qt::Key_F2);
        ASSERT_TRUE(seen);
        EXPECT_EQ(active, cells.cell(row, column).currentChoice());
    }

    // Escape (and the wheel turned over the open menu first): nothing
    // changes, the editor stays, the keyboard is back on the same cell.
    const QByteArray before = cycle->kitToEdit()->toBinary();
    const QString text = cells.cell(row, column).text;
    bool seen = false;
    answerMenu({Qt::Key_Down, Qt::Key_Escape}, seen, [](QMenu* menu) {
        for (int delta : {-120, 120, -360}) {
            const QPoint p = menu->rect().center();
            QWheelEvent wheel(p, menu->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(menu, &wheel);
        }
    });
    typeKey(Qt::Key_Space);
    EXPECT_TRUE(seen);
    EXPECT_EQ(cycle->kitToEdit()->toBinary(), before);
    EXPECT_EQ(cells.cell(row, column).text, text);
    ASSERT_TRUE(ed && ed->isVisible()) << "Escape in the menu went no further";
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(row, column));
    EXPECT_TRUE(grid->hasFocus());
}

// An instrument cell by Alt+Down: the chooser comes up at the cell, Down and
// Right walk into its submenus, Return picks an instrument into the kit.
TEST_P(GridKeyboard, AnInstrumentIsChosenByKeys)
{
    QPoint target;
    ASSERT_NO_FATAL_FAILURE(keyboardOnFirst(GridCell::Kind::Instrument, "the grid has an instrument cell", target));
    const QString before = grid->grid().cell(target.y(), target.x()).text;
    // Down to the second entry, into submenus to their second entries (the
    // first may be what the cell holds), then Return.
    bool seen = false;
    answerMenu({}, seen, [](QMenu* menu) {
        QMenu* at = menu;
        for (int depth = 0; depth < 6 && at; ++depth) {
            QTest::keyClick(at, Qt::Key_Down);
            QTest::keyClick(at, Qt::Key_Down);
            QAction* active = at->activeAction();
            if (!active || !active->menu()) {
                QTest::keyClick(at, Qt::Key_Return);
                return;
            }
            QTest::keyClick(at, Qt::Key_Right);
            at = active->menu();
        }
    });
    typeKey(Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(seen);
    EXPECT_EQ(s.prompts.keyMenus, 1);
    EXPECT_NE(grid->grid().cell(target.y(), target.x()).text, before) << "another instrument is on the pad";
    EXPECT_EQ(cycle->changedKitCount(), 1);
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(target.y(), target.x()));
}

// Keys on cells that cannot change (the pad names, "N/A"): no menu, no
// typing, no change.
TEST_P(GridKeyboard, KeysOnAReadOnlyCellChangeNothing)
{
    const QByteArray before = cycle->kitToEdit()->toBinary();
    grid->setFocus(Qt::TabFocusReason);
    QList<QPoint> readOnly{{0, 0}, {0, grid->rowCount() - 1}};
    const QPoint na = firstCellOf(grid->grid(), GridCell::Kind::ReadOnly);
    if (na.x() >= 1)
        readOnly << na;
    for (const QPoint& cell : readOnly) {
        arrowTo(grid, cell.y(), cell.x());
        ASSERT_EQ(grid->currentIndex(), grid->model()->index(cell.y(), cell.x()));
        for (Qt::Key key : {Qt::Key_F2, Qt::Key_Space, Qt::Key_F4, Qt::Key_7, Qt::Key_Minus})
            typeKey(key);
        typeKey(Qt::Key_Down, Qt::AltModifier);
    }
    EXPECT_EQ(s.prompts.keyMenus, 0);
    EXPECT_EQ(s.prompts.instrumentMenus, 0);
    EXPECT_EQ(openCellEditor(grid), nullptr);
    EXPECT_EQ(cycle->kitToEdit()->toBinary(), before);
    ASSERT_TRUE(ed && ed->isVisible());
}

// A digit or minus sign on a typed cell starts typing into it: the key is
// the first character of the new text; Return commits it, Escape drops it.
TEST_P(GridKeyboard, ADigitStartsTypingIntoATypedCell)
{
    QPoint target;
    ASSERT_NO_FATAL_FAILURE(keyboardOnFirst(GridCell::Kind::Typed, "the grid has a typed cell", target));

    const QByteArray before = cycle->kitToEdit()->toBinary();
    typeKey(Qt::Key_Minus);
    QLineEdit* line = openCellEditor(grid);
    ASSERT_NE(line, nullptr) << "a minus sign opens the cell";
    EXPECT_EQ(line->text(), QStringLiteral("-"));
    typeKey(Qt::Key_Escape);
    EXPECT_EQ(openCellEditor(grid), nullptr);
    EXPECT_EQ(cycle->kitToEdit()->toBinary(), before);
    ASSERT_TRUE(ed && ed->isVisible()) << "Escape closed the cell only";

    // A digit, another, Return: the number typed is the cell's. Two values,
    // so that one of them differs from what the cell holds.
    for (const char* value : {"1", "2"}) {
        const Qt::Key first = Qt::Key(Qt::Key_0 + (value[0] - '0'));
        typeKey(first);
        line = openCellEditor(grid);
        ASSERT_NE(line, nullptr) << "a digit opens the cell";
        EXPECT_EQ(line->text(), QLatin1String(value)) << "the digit is the first of the new text";
        typeKey(Qt::Key_Return);
        EXPECT_EQ(grid->grid().cell(target.y(), target.x()).text.toDouble(), QString::fromLatin1(value).toDouble());
    }
    EXPECT_NE(cycle->kitToEdit()->toBinary(), before);
    EXPECT_EQ(cycle->changedKitCount(), 1);
}

// Every cell a grid can show, on a kit that mixes them: pads holding
// instruments from all over the list (so that a column holds pop-up cells
// beside typed ones, as the TD-8's Decay/Muffl and the TD-9's Muffle do
// for COSM drums) and typed cells holding numbers from all over their
// ranges (so that each digit and the minus sign begin some other cell's
// text). The kit is changed then, so that Escape on a cell asks before
// closing the editor rather than closing it.
void mixCells(ParameterGrid& grid, EditorPrompts& prompts)
{
    QList<qint64> ids;
    if (const auto& table = drumUtilities::state().instruments)
        ids = table->keys();
    for (int c = 1; c < grid.columnCount(); ++c) {
        for (int r = 0; r < grid.rowCount(); ++r) {
            const GridCell cell = grid.cell(r, c);
            if (cell.kind == GridCell::Kind::Instrument && !ids.isEmpty()) {
                prompts.instrumentAnswers.enqueue(QString::number(ids[(r * ids.size()) / grid.rowCount()]));
                grid.click(r, c);
                prompts.instrumentAnswers.clear();
            }
        }
    }
    for (int c = 1; c < grid.columnCount(); ++c) {
        for (int r = 0; r < grid.rowCount(); ++r) {
            const GridCell cell = grid.cell(r, c);
            if (cell.kind != GridCell::Kind::Typed)
                continue;
            const QStringList texts = grid.typedTexts(cell.editKind);
            if (!texts.isEmpty())
                grid.cellAction(r, c, texts[(r * 7 + c * 3) % texts.size()]);
        }
    }
}

// The text of every cell of every grid of the editor, row by row.
QList<QStringList> everyCellText(QDialog* ed)
{
    QList<QStringList> out;
    for (ParameterGridView* view : ed->findChildren<ParameterGridView*>()) {
        QStringList texts;
        for (int r = 0; r < view->grid().rowCount(); ++r)
            for (int c = 0; c < view->grid().columnCount(); ++c)
                texts << view->grid().cell(r, c).text;
        out << texts;
    }
    return out;
}

// Answers every menu that comes up while it lives with `key` (Escape
// closes a submenu a level at a time).
class MenuAnswer {
public:
    explicit MenuAnswer(Qt::Key key)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, key] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                ++menus;
                QTest::keyClick(menu, key);
            }
        });
        m_timer.start(5);
    }
    int menus = 0;

private:
    QTimer m_timer;
};

// Each key pressed on a pop-up cell and on a typed cell of every column of
// every grid, then Return or Escape: the cell stays current (no key but the
// navigation keys moves it; the view's type-to-search made "-" jump to
// another pad's cell beginning with it, where the next digit and Return
// changed that pad), and the kit differs at most in that cell's own
// parameter: every other cell of the editor's grids reads as it did, and
// where the cell itself does too, every byte of the kit is as it was.
TEST_P(GridKeyboard, AKeyActsOnTheCellItIsPressedOnOnly)
{
    const QList<Qt::Key> keys = {Qt::Key_0, Qt::Key_1, Qt::Key_2,     Qt::Key_3,     Qt::Key_4,  Qt::Key_5,
                                 Qt::Key_6, Qt::Key_7, Qt::Key_8,     Qt::Key_9,     Qt::Key_Minus, Qt::Key_Period,
                                 Qt::Key_T, Qt::Key_Space, Qt::Key_F2, Qt::Key_Return, Qt::Key_Escape};
    DrumKitPtr kit = cycle->kitToEdit();
    int mixedColumns = 0;
    // Each key as a key typed after a pause: an item view searches for the
    // keys typed within a short interval together, and a user who types
    // one key on a cell has paused since the last (the interval is made a
    // millisecond, and each key waits longer).
    struct Interval {
        int kept = QApplication::keyboardInputInterval();
        Interval() { QApplication::setKeyboardInputInterval(1); }
        ~Interval() { QApplication::setKeyboardInputInterval(kept); }
    } pause;
    for (ParameterGridView* view : ed->findChildren<ParameterGridView*>()) {
        // The grid's page to the front.
        for (QWidget* p = view->parentWidget(); p && p != ed; p = p->parentWidget()) {
            if (auto* pages = qobject_cast<QTabWidget*>(p)) {
                for (int i = 0; i < pages->count(); ++i)
                    if (pages->widget(i)->isAncestorOf(view))
                        pages->setCurrentIndex(i);
            }
        }
        QApplication::processEvents();
        if (!view->isVisible())
            continue;
        ParameterGrid& cells = view->grid();
        mixCells(cells, s.prompts);
        for (int c = 1; c < cells.columnCount(); ++c) {
            QList<QPoint> targets;  // (column, row)
            for (GridCell::Kind kind : {GridCell::Kind::Choice, GridCell::Kind::Instrument, GridCell::Kind::Typed}) {
                for (int r = 0; r < cells.rowCount(); ++r) {
                    if (cells.cell(r, c).kind == kind) {
                        targets << QPoint(c, r);
                        break;
                    }
                }
            }
            const bool popup = std::any_of(targets.begin(), targets.end(),
                                           [&](QPoint t) { return cells.cell(t.y(), c).hasMarker(); });
            const bool typed = std::any_of(targets.begin(), targets.end(), [&](QPoint t) {
                return cells.cell(t.y(), c).kind == GridCell::Kind::Typed;
            });
            mixedColumns += popup && typed;
            for (const QPoint& t : targets) {
                const int row = t.y();
                for (Qt::Key key : keys) {
                    for (Qt::Key end : {Qt::Key_Return, Qt::Key_Escape}) {
                        SCOPED_TRACE(view->objectName().toStdString() + " column "
                                     + cells.columns()[c].heading.toStdString() + " row " + std::to_string(row)
                                     + " key " + QKeySequence(key).toString().toStdString() + " then "
                                     + (end == Qt::Key_Return ? "Return" : "Escape"));
                        view->setFocus(Qt::TabFocusReason);
                        view->setCurrentCell(row, c);
                        const QModelIndex at = view->currentIndex();
                        const QByteArray bytes = kit->toBinary();
                        const QList<QStringList> texts = everyCellText(ed);
                        {
                            MenuAnswer answer(end);
                            QTest::qSleep(3);
                            typeKey(key);
                            if (answer.menus == 0)
                                typeKey(end);
                        }
                        ASSERT_TRUE(ed && ed->isVisible()) << "the editor stays open";
                        EXPECT_EQ(view->currentIndex(), at) << "the current cell stays where the key was pressed";
                        EXPECT_TRUE(view->hasFocus());
                        EXPECT_EQ(openCellEditor(view), nullptr) << "Return or Escape closed the cell";
                        // Every other cell of every grid reads as before; where the
                        // cell itself reads as before, so does every byte of the kit.
                        const QList<QStringList> now = everyCellText(ed);
                        const qsizetype self = ed->findChildren<ParameterGridView*>().indexOf(view);
                        for (qsizetype g = 0; g < now.size(); ++g) {
                            for (qsizetype i = 0; i < now[g].size(); ++i) {
                                if (g != self || i != row * cells.columnCount() + c) {
                                    EXPECT_EQ(now[g][i], texts[g][i]) << "grid " << g << " cell " << i;
                                }
                            }
                        }
                        if (cells.cell(row, c).text == texts[self][row * cells.columnCount() + c]) {
                            EXPECT_EQ(kit->toBinary(), bytes) << "the kit changed with the cell as it was";
                        }
                        if (HasFailure())
                            return;
                    }
                }
            }
        }
    }
    const QString model = GetParam();
    if (model == QLatin1String("TD-8") || model.startsWith(QLatin1String("TD-9"))) {
        EXPECT_GT(mixedColumns, 0) << "the kit mixes pop-up and typed cells in a column";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, GridKeyboard, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             QString name = info.param;
                             return name.remove(QLatin1Char('-')).toStdString();
                         });

// Up and Down in a focused stepped field step it as its arrows do: the same
// numbers, the same writes into the kit, the editor counting it changed; at
// the limits nothing changes. The read-only fields change by no other key.
TEST(SteppedFieldKeys, UpAndDownStepAsTheArrows)
{
    struct Case {
        const char* model;
        const char* field;
        const char* arrows;
    };
    const Case cases[] = {
        {"TD-6", "editEQLoGain", "UpDownEQLoGain"},       {"TD-6", "editEQHiGain", "UpDownEQHiGain"},
        {"TD-6", "editPedalPitch", "UpDownPedalPitch"},   {"TD-8", "editEQLoGain", "UpDownEQLoGain"},
        {"TD-8", "editEQHiGain", "UpDownEQHiGain"},       {"TD-8", "editPedalPitch", "UpDownPedalPitch"},
        {"TD-8", "editMasterVolume", "UpDownMasterVol"},  {"TD-9", "editEQLoGain", "UpDownEQLoGain"},
        {"TD-9", "editEQHiGain", "UpDownEQHiGain"},       {"TD-9", "editXStickVol", "UpDownXStickVol"},
        {"TD-9", "editXStickThresh", "UpDownXStickThresh"}, {"TD-9v2", "editXStickVol", "UpDownXStickVol"},
        {"TD-9v2", "editEQLoGain", "UpDownEQLoGain"},     {"TD-9", "editStudioLevel", "UpDownStudioLevel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.field);
        Shell s(QLatin1String(c.model));
        QPointer<QDialog> ed = s.openOnBlankKits();
        ASSERT_NE(ed, nullptr);
        auto* field = ed->findChild<QLineEdit*>(QLatin1String(c.field));
        auto* arrows = ed->findChild<StepArrows*>(QLatin1String(c.arrows));
        ASSERT_TRUE(field && arrows);
        EXPECT_EQ(arrows->upButton()->focusPolicy(), Qt::NoFocus) << "the arrows stay mouse-only";
        EXPECT_EQ(arrows->downButton()->focusPolicy(), Qt::NoFocus);
        EditingCycle* cycle = cycleOf(ed);
        field->setFocus(Qt::TabFocusReason);
        auto key = [&](Qt::Key k) { QTest::keyClick(field, k); };
        auto bytes = [&] { return cycle->kitToEdit()->toBinary(); };

        // Down to the lower limit: one more Down, or the down arrow, changes nothing.
        for (int i = 0; i < 300; ++i)
            key(Qt::Key_Down);
        const QString lowest = field->text();
        const QByteArray atLowest = bytes();
        key(Qt::Key_Down);
        EXPECT_EQ(field->text(), lowest);
        EXPECT_EQ(bytes(), atLowest);
        QTest::mouseClick(arrows->downButton(), Qt::LeftButton);
        EXPECT_EQ(field->text(), lowest) << "the arrow agrees on the limit";

        // Up: the next number, into the kit, as the up arrow gives it.
        key(Qt::Key_Up);
        const QString byKey = field->text();
        const QByteArray keyBytes = bytes();
        EXPECT_EQ(byKey.toInt(), lowest.toInt() + 1);
        EXPECT_NE(keyBytes, atLowest) << "the step went into the kit";
        EXPECT_EQ(cycle->changedKitCount(), 1);
        key(Qt::Key_Down);
        EXPECT_EQ(field->text(), lowest);
        EXPECT_EQ(bytes(), atLowest);
        QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
        EXPECT_EQ(field->text(), byKey);
        EXPECT_EQ(bytes(), keyBytes) << "the key writes what the arrow writes";

        // Up to the upper limit.
        for (int i = 0; i < 300; ++i)
            key(Qt::Key_Up);
        const QString highest = field->text();
        const QByteArray atHighest = bytes();
        EXPECT_GT(highest.toInt(), lowest.toInt());
        key(Qt::Key_Up);
        EXPECT_EQ(field->text(), highest);
        EXPECT_EQ(bytes(), atHighest);
        QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
        EXPECT_EQ(field->text(), highest);
        if (field->isReadOnly()) {
            QTest::keyClicks(field, "5-x");
            key(Qt::Key_Backspace);
            EXPECT_EQ(bytes(), atHighest) << "a read-only field takes no typing";
        }
        EXPECT_TRUE(field->hasFocus()) << "the keyboard stays in the field";
        ed->hide();
    }
}

// Each pop-up kind opened by the edit key on a value its list offers and
// on one it does not: the menu comes up with the cell's value active, or
// the nearest entry, and Down, Return gives the entry after it (the same
// at the list's end: the arrows stop there). A TD-3 Vol. of 121 (the list
// offers 0-15) opened on nothing, and Down, Return gave 0.
TEST(PopupOpening, OnTheCellsValueOrTheNearest)
{
    struct Case {
        const char* name;
        const char* model;
        const char* heading;
        // Puts the value into the kit on show; false when it cannot.
        std::function<bool(drumKit&)> put;
        const char* active;  // the entry active on opening ("" for an instrument: the cell's own)
        const char* after;   // the cell after Down, Return
    };
    auto td3Volume = [](qint64 v) {
        return [v](drumKit& k) {
            auto* td3 = dynamic_cast<td3DrumKit*>(&k);
            if (td3)
                td3->setInstrVolume(1, true, v);
            return td3 != nullptr;
        };
    };
    // The TD-8's first pad made a COSM drum (whose Head cell is a pop-up)
    // holding head type `v`.
    auto td8Head = [](qint64 v) {
        return [v](drumKit& k) {
            auto* td8 = dynamic_cast<gen1DrumKit*>(&k);
            const auto& table = drumUtilities::state().instruments;
            if (!td8 || !table)
                return false;
            for (qint64 id : table->keys()) {
                td8->changeInstrument(1, true, id);
                if (td8->getCOSMType(1) >= 1 && td8->getCOSMType(1) <= 3) {
                    td8->setHeadType(1, v);
                    return true;
                }
            }
            return false;
        };
    };
    // An instrument ID of the list, or one between two of its IDs.
    auto instrument = [](bool listed) {
        return [listed](drumKit& k) {
            const auto& table = drumUtilities::state().instruments;
            if (!table || table->size() < 8)
                return false;
            const QList<qint64> ids = table->keys();
            qint64 id = ids[ids.size() / 2];
            if (!listed) {
                id = -1;
                for (qsizetype i = 1; i < ids.size() && id < 0; ++i)
                    if (ids[i] - ids[i - 1] > 1)
                        id = ids[i - 1] + 1;
                if (id < 0)
                    id = ids.last() + 1;
            }
            k.changeInstrument(1, true, id);
            return true;
        };
    };
    const Case cases[] = {
        {"TD-3 Vol. 7", "TD-3", "Vol.", td3Volume(7), "7", "8"},
        {"TD-3 Vol. 121", "TD-3", "Vol.", td3Volume(121), "15", "15"},
        {"TD-3 Vol. 16", "TD-3", "Vol.", td3Volume(16), "15", "15"},
        {"TD-8 head COATED", "TD-8", "Head", td8Head(1), "COATED", "PINSTRIPE"},
        {"TD-8 head type 6", "TD-8", "Head", td8Head(6), "PINSTRIPE", "PINSTRIPE"},
        {"TD-3 instrument listed", "TD-3", "Head Instrument", instrument(true), "", ""},
        {"TD-3 instrument past the list", "TD-3", "Head Instrument", instrument(false), "", ""},
        {"TD-8 instrument listed", "TD-8", "Head Instr", instrument(true), "", ""},
        {"TD-8 instrument past the list", "TD-8", "Head Instr", instrument(false), "", ""},
        {"TD-20 instrument listed", "TD-20", "Instrument", instrument(true), "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s(QLatin1String(c.model));
        QPointer<QDialog> ed = s.openOnBlankKits();
        ASSERT_NE(ed, nullptr);
        ParameterGridView* view = gridOnShow(ed);
        ASSERT_NE(view, nullptr);
        ParameterGrid& cells = view->grid();
        int column = -1;
        for (int i = 0; i < cells.columnCount(); ++i)
            if (cells.columns()[i].heading == QLatin1String(c.heading) && column < 0)
                column = i;
        ASSERT_GE(column, 1);
        ASSERT_TRUE(c.put(*cycleOf(ed)->kitToEdit())) << "the kit takes the value";
        cells.fill();
        const GridCell cell = cells.cell(0, column);
        ASSERT_TRUE(cell.hasMarker()) << cell.text.toStdString();
        const bool isInstrument = cell.kind == GridCell::Kind::Instrument;
        const qint64 held = cell.current.toLongLong();

        view->setFocus(Qt::TabFocusReason);
        view->setCurrentCell(0, column);
        bool seen = false;
        QString active, next, nextTag;
        QStringList activeTags;  // the IDs of the active entry's menu, in order
        answerMenu({}, seen, [&](QMenu*) {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* a = menu ? menu->activeAction() : nullptr;
            active = a ? a->text() : QString();
            if (a) {
                for (QAction* o : menu->actions())
                    activeTags << o->data().toString();
            }
            QTest::keyClick(menu, Qt::Key_Down);
            next = menu->activeAction() ? menu->activeAction()->text() : QString();
            nextTag = menu->activeAction() ? menu->activeAction()->data().toString() : QString();
            QTest::keyClick(menu, Qt::Key_Return);
            // A Return that opened a submenu instead of picking leaves no
            // menu behind.
            for (int i = 0; i < 8 && QApplication::activePopupWidget(); ++i)
                QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        });
        typeKey(Qt::Key_F2);
        ASSERT_TRUE(seen) << "the menu came up";
        if (!isInstrument) {
            EXPECT_EQ(active, QLatin1String(c.active));
            EXPECT_EQ(next, QLatin1String(c.after));
            EXPECT_EQ(cells.cell(0, column).text, QLatin1String(c.after));
            ed->hide();
            continue;
        }
        // The instrument held, or the one whose ID is nearest, is active in
        // its submenu, and the pick is the entry after it.
        const auto& table = drumUtilities::state().instruments;
        ASSERT_TRUE(table);
        qint64 nearest = -1;
        for (qint64 id : table->keys())
            if (nearest < 0 || std::llabs(id - held) < std::llabs(nearest - held))
                nearest = id;
        EXPECT_TRUE(active.endsWith(drumUtilities::getInstrName(nearest))) << active.toStdString();
        EXPECT_TRUE(activeTags.contains(QString::number(nearest)));
        ASSERT_FALSE(nextTag.isEmpty());
        EXPECT_EQ(activeTags.indexOf(nextTag),
                  qMin(activeTags.indexOf(QString::number(nearest)) + 1, activeTags.size() - 1));
        EXPECT_EQ(cells.cell(0, column).text, drumUtilities::getInstrName(nextTag.toLongLong()));
        ed->hide();
    }
}

} // namespace

// Return or Enter on a cell that is not open for typing stays in the grid:
// it presses no button of the editor (the COSM editor's OK is its default
// button), so a key meant for the cell never closes the window.
TEST_P(GridKeyboard, ReturnOnACellKeepsTheEditorOpen)
{
    for (GridCell::Kind kind : {GridCell::Kind::ReadOnly, GridCell::Kind::Choice, GridCell::Kind::Instrument,
                                GridCell::Kind::Typed}) {
        const QPoint target = kind == GridCell::Kind::ReadOnly ? QPoint(0, 0) : firstCellOf(grid->grid(), kind);
        if (target.x() < 0)
            continue;
        SCOPED_TRACE(static_cast<int>(kind));
        grid->setFocus(Qt::TabFocusReason);
        arrowTo(grid, target.y(), target.x());
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            const QByteArray before = cycle->kitToEdit()->toBinary();
            typeKey(key);
            QApplication::processEvents();
            ASSERT_TRUE(ed && ed->isVisible()) << "Return on a cell closed the editor";
            EXPECT_TRUE(grid->hasFocus());
            if (!openCellEditor(grid))
                EXPECT_EQ(cycle->kitToEdit()->toBinary(), before);
            else
                typeKey(Qt::Key_Escape);
        }
    }
}
