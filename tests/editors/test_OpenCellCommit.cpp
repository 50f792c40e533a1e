// What is typed in a grid cell reaches the kit and pad it was typed for,
// whatever opened the cell (a click, Tab or Shift+Tab from the cell beside
// it, the edit key) and whatever the user does next without Return: a kit
// arrow, OK, Send, a menu command or its shortcut, the context menu, the
// Head/Rim buttons, a drag, another tab. Each case is measured against the
// same steps with the typing ended by Return, which commits at once; Escape
// in the cell drops the typing. Every editor opens from the main window on
// two of the model's blank kits.

#include "EditorFixtures.h"
#include "EditorWindows.h"
#include "GridInput.h"
#include "app/App.h"
#include "editors/COSMEditor.h"
#include "editors/KitControls.h"
#include "editors/ParameterGridView.h"
#include "editors/td3Editor.h"
#include "editors/td6Editor.h"
#include "editors/td9Editor.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <tuple>

using namespace editorTest;

namespace {

enum class In { Return, Click, Tab, ShiftTab, EditKey };
enum class Out {
    KitArrow,
    Ok,
    Send,
    SwapShortcut,
    PasteRimShortcut,
    SwapFromMenu,
    SwapFromContextMenu,
    RimButton,
    Drag,
    OtherTab,
    Escape,
};

// Where one editor is typed into: a row of a grid with two typed cells side
// by side (`next` is -1 where the cell after `first` is not typed, so Tab
// opens nothing there).
struct Grid {
    const char* model;
    const char* view;  // the grid's object name
    int tab;           // the tab page showing it; -1 without tabs
    int row, first, next;
    bool drags;        // a drag of a row moves the pad's record
};

const Grid kGrids[] = {
    {"TD-20", "instrList", -1, 1, 3, -1, true},     // tuning
    {"TD-6", "editView", 0, 1, 2, 3, true},         // head pitch, head decay
    {"TD-6", "editMIDI", 1, 1, 1, 2, false},        // head note, head gate
    {"TD-8", "editView", 0, 1, 7, 8, true},         // head level, head ambience send
    {"TD-9", "editMIDINotes", 2, 1, 1, 2, false},   // head note, rim note
    {"TD-9", "editVolumes", 1, 1, 1, 2, false},     // head volume, head ambience send
    {"TD-3", "editView", -1, 1, 3, -1, true},       // head note
};

struct Case {
    Grid grid;
    In in;
    Out out;
};

const char* name(In in)
{
    switch (in) {
    case In::Return: return "Return";
    case In::Click: return "Click";
    case In::Tab: return "Tab";
    case In::ShiftTab: return "ShiftTab";
    case In::EditKey: return "F2";
    }
    return "";
}

const char* name(Out out)
{
    switch (out) {
    case Out::KitArrow: return "KitArrow";
    case Out::Ok: return "Ok";
    case Out::Send: return "Send";
    case Out::SwapShortcut: return "CtrlW";
    case Out::PasteRimShortcut: return "CtrlR";
    case Out::SwapFromMenu: return "EditMenuSwap";
    case Out::SwapFromContextMenu: return "ContextMenuSwap";
    case Out::RimButton: return "RimButton";
    case Out::Drag: return "Drag";
    case Out::OtherTab: return "OtherTab";
    case Out::Escape: return "Escape";
    }
    return "";
}

bool exists(const Grid& g, In in, Out out)
{
    const bool cosm = QLatin1String(g.model) == QLatin1String("TD-20");
    if ((in == In::Tab || in == In::ShiftTab) && g.next < 0)
        return false;
    switch (out) {
    case Out::Send:
        return !QLatin1String(g.model).startsWith(QLatin1String("TD-9"));
    case Out::SwapShortcut:
    case Out::PasteRimShortcut:
    case Out::SwapFromMenu:
    case Out::SwapFromContextMenu:
    case Out::RimButton:
        return cosm;
    case Out::Drag:
        return g.drags;
    case Out::OtherTab:
        return g.tab >= 0;
    default:
        return true;
    }
}

std::vector<Case> allCases()
{
    std::vector<Case> cases;
    for (const Grid& g : kGrids)
        for (In in : {In::Click, In::Tab, In::ShiftTab, In::EditKey})
            for (Out out : {Out::KitArrow, Out::Ok, Out::Send, Out::SwapShortcut, Out::PasteRimShortcut,
                            Out::SwapFromMenu, Out::SwapFromContextMenu, Out::RimButton, Out::Drag, Out::OtherTab,
                            Out::Escape})
                if (exists(g, in, out))
                    cases.push_back({g, in, out});
    return cases;
}

// Where two lists of kits first differ; empty when they are the same.
std::string difference(const QList<QByteArray>& a, const QList<QByteArray>& b)
{
    if (a.size() != b.size())
        return "kit counts " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (int k = 0; k < a.size(); ++k) {
        if (a[k] == b[k])
            continue;
        qsizetype at = 0;
        while (at < a[k].size() && at < b[k].size() && a[k][at] == b[k][at])
            ++at;
        return "kit " + std::to_string(k + 1) + ", byte " + std::to_string(at) + ": "
            + QByteArray(a[k].mid(at, 1)).toHex().toStdString() + " and "
            + QByteArray(b[k].mid(at, 1)).toHex().toStdString();
    }
    return {};
}

// What the user ends up with.
struct Outcome {
    QList<QByteArray> kits;       // the list's kits after OK
    QList<QByteArray> sends;      // what Send handed the send dialog
    QString shown;                // the typed cell's text right after the way out
    bool stillOpen = false;       // a cell of the grid still open for typing then
};

struct Shell {
    QTemporaryDir prefsDir;
    EditorPrompts prompts;
    RecordingSends sends;
    App app{prompts};
    Window1 w{app, prompts, prefsDir.path()};

    explicit Shell(const QString& model)
    {
        drumUtilities::resetState();
        app.setMainWindow(&w);
        w.setDialogs(&sends);
        w.show();
        w.selectModuleEntry(w.ModuleSelection->findText(model));
    }
    ~Shell() { drumUtilities::resetState(); }

    KitRowModel& library() { return w.NewKitList->rows(); }

    QDialog* openOnTwoBlankKits()
    {
        if (!w.blankKit)
            return nullptr;
        const DrumKitPtr second = w.blankKit->clone();
        second->changeName(QStringLiteral("Second"));
        fillList(library(), {w.blankKit->clone(), second}, 1);
        if (!w.openEditor(w.ModuleSelection->currentText(), library(), 0))
            return nullptr;
        return openKitEditor(w);
    }
};

void clickLeft(QWidget* w, QPoint at) { QTest::mouseClick(w, Qt::LeftButton, {}, at); }

QLineEdit* editorAt(ParameterGridView* view, int row, int column)
{
    return qobject_cast<QLineEdit*>(view->indexWidget(view->model()->index(row, column)));
}

void showTab(QDialog* ed, int tab)
{
    auto* tabs = ed->findChild<QTabWidget*>(QStringLiteral("TabPanel1"));
    ASSERT_NE(tabs, nullptr);
    clickLeft(tabs->tabBar(), tabs->tabBar()->tabRect(tab).center());
    ASSERT_EQ(tabs->currentIndex(), tab);
}

// `g`'s grid in an editor opened on two blank kits, its tab on show; null
// when the editor or the grid is missing.
ParameterGridView* gridOnShow(Shell& s, const Grid& g, QPointer<QDialog>& ed)
{
    ed = s.openOnTwoBlankKits();
    auto* view = ed ? ed->findChild<ParameterGridView*>(QLatin1String(g.view)) : nullptr;
    if (view && g.tab >= 0)
        showTab(ed, g.tab);
    return view;
}

// Opens `column` of the grid's row the way `in` says and types `text` over
// its value; the field typed into.
QLineEdit* typeIn(ParameterGridView* view, const Grid& g, In in, int column, const char* text)
{
    switch (in) {
    case In::Return:
    case In::Click:
        clickCell(view, g.row, column);
        break;
    case In::Tab:
    case In::ShiftTab: {
        // Opened from the cell beside it, which the keyboard reached (the
        // row chosen on its pad name) and a click opened.
        const int from = in == In::Tab ? column - 1 : column + 1;
        clickCell(view, g.row, 0);
        for (int c = 0; c < from; ++c)
            QTest::keyClick(view, Qt::Key_Right);
        clickCell(view, g.row, from);
        if (QLineEdit* line = editorAt(view, g.row, from))
            QTest::keyClick(line, in == In::Tab ? Qt::Key_Tab : Qt::Key_Backtab,
                            in == In::Tab ? Qt::NoModifier : Qt::ShiftModifier);
        break;
    }
    case In::EditKey:
        // The row chosen on its pad name, the keyboard to the cell, then F2.
        clickCell(view, g.row, 0);
        for (int c = 0; c < column; ++c)
            QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_F2);
        break;
    }
    QApplication::processEvents();
    QLineEdit* line = editorAt(view, g.row, column);
    if (!line)
        return nullptr;
    line->selectAll();
    QTest::keyClicks(line, QLatin1String(text));
    if (in == In::Return) {
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
    }
    return line;
}

void wayOut(QDialog* ed, ParameterGridView* view, const Grid& g, Out out, QLineEdit* line)
{
    auto* cosm = qobject_cast<COSMEditor*>(ed);
    // Keys go where the focus is: the open cell, or the grid after Return.
    QWidget* keys = line && line->isVisible() ? static_cast<QWidget*>(line) : view;
    switch (out) {
    case Out::KitArrow:
        QTest::mouseClick(ed->findChild<StepArrows*>(QStringLiteral("nextkit"))->upButton(), Qt::LeftButton);
        break;
    case Out::Ok:
        QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
        break;
    case Out::Send:
        QTest::mouseClick(buttonNamed(ed, QStringLiteral("Send To")), Qt::LeftButton);
        break;
    case Out::SwapShortcut:
        QTest::keyClick(keys, Qt::Key_W, Qt::ControlModifier);
        break;
    case Out::PasteRimShortcut:
        QTest::keyClick(keys, Qt::Key_R, Qt::ControlModifier);
        break;
    case Out::SwapFromMenu: {
        QMenuBar* bar = cosm->COSMMenu;
        clickLeft(bar, bar->actionGeometry(cosm->COSMEditMenu->menuAction()).center());
        ASSERT_TRUE(cosm->COSMEditMenu->isVisible());
        clickLeft(cosm->COSMEditMenu, cosm->COSMEditMenu->actionGeometry(cosm->COSMEditSwapHeadRim).center());
        break;
    }
    case Out::SwapFromContextMenu: {
        const QPoint at = cellCenter(view, g.row, 1);
        QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
        QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &e);
        QMenu* menu = view->contextMenu();
        ASSERT_NE(menu, nullptr);
        ASSERT_TRUE(menu->isVisible());
        QAction* swap = menu->actions().last();
        ASSERT_EQ(swap->text(), "Swap Head/Rim");
        clickLeft(menu, menu->actionGeometry(swap).center());
        break;
    }
    case Out::RimButton:
        QTest::mouseClick(cosm->rdoBtnRim, Qt::LeftButton);
        break;
    case Out::Drag: {
        // The row below the typed one dragged two rows down.
        const QPoint from = cellCenter(view, g.row + 1, 0);
        const QPoint to = cellCenter(view, g.row + 3, 0);
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(view->viewport(), (from + to) / 2);
        QTest::mouseMove(view->viewport(), to);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
        break;
    }
    case Out::OtherTab:
        showTab(ed, g.tab == 0 ? 1 : 0);
        break;
    case Out::Escape:
        if (line && line->isVisible())
            QTest::keyClick(line, Qt::Key_Escape);
        break;
    }
    QApplication::processEvents();
}

Outcome run(const Grid& g, In in, int column, Out out, const char* text)
{
    Outcome o;
    Shell s(QLatin1String(g.model));
    QPointer<QDialog> ed = s.openOnTwoBlankKits();
    EXPECT_NE(ed, nullptr) << "no editor on blank kits of " << g.model;
    if (!ed)
        return o;
    ed->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(ed));
    auto* view = ed->findChild<ParameterGridView*>(QLatin1String(g.view));
    EXPECT_NE(view, nullptr);
    if (!view)
        return o;
    if (g.tab >= 0)
        showTab(ed, g.tab);
    if (out == Out::PasteRimShortcut) {
        // The clipboard holds pad 4, copied with the keyboard.
        clickCell(view, 3, 0);
        QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
        EXPECT_FALSE(qobject_cast<COSMEditor*>(ed)->instrClipboard().isEmpty());
    }

    QLineEdit* line = typeIn(view, g, in, column, text);
    EXPECT_NE(line, nullptr) << "the cell opens for typing";
    wayOut(ed, view, g, out, line);

    if (ed && ed->isVisible()) {
        o.shown = view->item(g.row, column)->text();
        o.stillOpen = openCellEditor(view) != nullptr;
        QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
        QApplication::processEvents();
    }
    o.kits = kitBytes(s.library());
    for (const RecordingSends::Send& send : s.sends.sends)
        o.sends << send.bytes;
    return o;
}

// `run` with the typing ended by Return, kept for the cases that share it.
const Outcome& ended(const Grid& g, int column, Out out, const char* text)
{
    static std::map<std::string, Outcome> done;
    const std::string key = std::string(g.model) + g.view + '/' + std::to_string(column) + '/' + name(out) + '/' + text;
    const auto it = done.find(key);
    if (it != done.end())
        return it->second;
    return done[key] = run(g, In::Return, column, out, text);
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.grid.model << ' ' << c.grid.view << ", " << name(c.in) << ", " << name(c.out);
}

class OpenCellCommit : public ::testing::TestWithParam<Case> {};

TEST_P(OpenCellCommit, TypingReachesTheKitItWasTypedFor)
{
    const Case c = GetParam();
    const char* value = "7";
    // Tab types into the cell after the first, every other way into the first.
    const int column = c.in == In::Tab ? c.grid.next : c.grid.first;
    // The same cell typed into and ended by Return, then the same way out.
    const Outcome& committed = ended(c.grid, column, c.out, value);
    const Outcome& untouched = ended(c.grid, column, Out::Escape, "");
    ASSERT_EQ(committed.kits.size(), 2);
    ASSERT_NE(difference(committed.kits, untouched.kits), "") << "the value typed changes the kit";

    const Outcome got = run(c.grid, c.in, column, c.out, value);
    if (c.out == Out::Escape) {
        EXPECT_EQ(difference(got.kits, untouched.kits), "") << "Escape drops the typing";
    } else {
        EXPECT_EQ(difference(got.kits, committed.kits), "") << "the typing lands where Return would have put it";
        EXPECT_EQ(difference(got.sends, committed.sends), "") << "Send sends the kit with the typing in it";
        EXPECT_EQ(got.shown, committed.shown) << "the cell shows what the kit holds";
    }
    EXPECT_FALSE(got.stillOpen) << "no cell is left open";
    if (c.out == Out::KitArrow) {
        EXPECT_TRUE(got.kits.size() == 2 && got.kits[1] == untouched.kits[1])
            << "the kit shown next never gets the typing";
    }
}

// Tab and Shift+Tab go on from the cell a click opened, wherever the
// keyboard left the current cell before.
TEST(OpenCellTab, GoesOnFromTheClickedCell)
{
    for (const Grid& g : kGrids) {
        if (g.next < 0)
            continue;
        SCOPED_TRACE(std::string(g.model) + " " + g.view);
        Shell s(QLatin1String(g.model));
        QPointer<QDialog> ed;
        ParameterGridView* view = gridOnShow(s, g, ed);
        ASSERT_NE(view, nullptr);
        for (const auto& [from, key, to] : {std::tuple{g.first, Qt::Key_Tab, g.next},
                                            std::tuple{g.next, Qt::Key_Backtab, g.first}}) {
            clickCell(view, g.row, from);
            QLineEdit* line = editorAt(view, g.row, from);
            ASSERT_NE(line, nullptr);
            QTest::keyClick(line, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::processEvents();
            EXPECT_NE(editorAt(view, g.row, to), nullptr) << "column " << to << " opens";
            if (QLineEdit* next = editorAt(view, g.row, to))
                QTest::keyClick(next, Qt::Key_Escape);
        }
    }
}

// A refill from anywhere else than the open cell's own commit never writes
// under the cell: the cell closes and its typing goes nowhere, so a value
// typed before a refill cannot land in what the grid shows after it.
TEST(OpenCellRefill, ClosesTheCellAndWritesNothing)
{
    for (const Grid& g : kGrids) {
        SCOPED_TRACE(std::string(g.model) + " " + g.view);
        const Outcome& untouched = ended(g, g.first, Out::Escape, "");
        Shell s(QLatin1String(g.model));
        QPointer<QDialog> ed;
        ParameterGridView* view = gridOnShow(s, g, ed);
        ASSERT_NE(view, nullptr);
        const QString shown = view->item(g.row, g.first)->text();
        ASSERT_NE(typeIn(view, g, In::Click, g.first, "7"), nullptr);

        view->grid().fill();
        QApplication::processEvents();
        EXPECT_EQ(openCellEditor(view), nullptr) << "the cell is closed";
        EXPECT_EQ(view->item(g.row, g.first)->text(), shown);
        QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(difference(kitBytes(s.library()), untouched.kits), "");
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, OpenCellCommit, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             const Case& c = info.param;
                             QString model = QLatin1String(c.grid.model);
                             return (model.remove(QLatin1Char('-')) + QLatin1Char('_') + QLatin1String(c.grid.view)
                                     + QLatin1Char('_') + QLatin1String(name(c.in)) + QLatin1Char('_')
                                     + QLatin1String(name(c.out)))
                                 .toStdString();
                         });

} // namespace
