// Every list command of the main window on big lists, through the shown
// window on the offscreen platform: the Source Library holds 1,000 or 6,000
// whole TD-20 kits, 2,000 TD-3 kits, the 31,011 TD-10 kits or the 215,092
// TD-3 kits a 16 MB file holds. The New Library holds no more kits than the module (30 to 63
// here): its commands run on that many rows whatever the size, and its row
// count is given beside each. Besides the list commands: Edit on kit 1 of
// each list (the editor opened from the Edit menu, the next kit, OK: on
// the Source Library that is the whole list the editor works on),
// and Swap Head/Rim in the Source Library: as the first step after the
// read, and with 300 kits open, with what the step holds in the history and
// the resident memory it took. Every step is followed by its Undo and Redo.
//
// Each command is timed from the click, key or menu item to the moment the
// event loop has nothing left to do: the clock stops as the last event the
// loop handled ends, once no event has come for kQuietMs. Before its time
// is given, each command's result is checked (the rows of each list, the
// selection, the clipboard, the kit changed, the file written; Undo and
// Redo give back the lists as they were before and after the command); a
// failed check reports FAILED instead of a time and the program ends with a
// non-zero status.
//
// Each size runs in a process of its own (this program, started again with
// --size), so that the peak memory given beside each command is that
// size's: the process's high-water mark of resident memory up to the end of
// the command, the load included. The load's time is beside it, and the
// size's peak (VmHWM) is given once more after its last command.
//
// A command that could take too long at a size is skipped there and named
// as such: when it took more than kCapSeconds at the size before, or its
// time there grown with the square of the rows would. Its Undo and Redo are
// skipped with it. The commands run in the order listed, each on the lists
// the ones before left; a filter that leaves some out changes what the
// others find (and may fail their checks).
//
// A run that holds both TD-3 sizes ends with the goals that compare them
// (ListGoals.h): each step, its Undo and its Redo at 215,092 kits within 3x
// its time at 2,000 kits + 100 ms, a miss failing the program as a failed
// check does; then, as information, each command at 215,092 kits against
// 200 ms and the size's peak against 400 MB.
//
//   build/bin/pelorian_list_bench                  (1,000, 2,000, 6,000, TD-10, TD-3)
//   build/bin/pelorian_list_bench --sizes=0,1      (the TD-20 sizes alone)
//   build/bin/pelorian_list_bench --sizes=4,2,3    (the goals: both TD-3 sizes, the
//                                                   TD-10 between so that the 215,092
//                                                   kits learn their caps from it)
//   build/bin/pelorian_list_bench --goals SMALL LARGE   (the goals from two sizes'
//                                                   notes, see ListGoals.h)
//
// Sizes by number: 0 1,000 TD-20, 1 6,000 TD-20, 2 the TD-10 file, 3 the
// TD-3 file, 4 2,000 TD-3 kits.
//
// PELORIAN_BENCH_LEAVE_OUT=<command> runs every command but that one (see
// LeftOut.h): its check then fails the program.

#include "EventLoopIdle.h"
#include "LeftOut.h"
#include "ListGoals.h"
#include "WholeKitFiles.h"
#include "app/App.h"
#include "editors/COSMEditor.h"
#include "editors/EditingCycle.h"
#include "editors/KitControls.h"
#include "editors/KitEditors.h"
#include "editors/td3Editor.h"
#include "kits/FileBounds.h"
#include "kits/Functions.h"
#include "library/ListControls.h"
#include "mainwindow/UndoHistory.h"
#include "mainwindow/Window1.h"
#include "widgets/KitListView.h"
#include "SilentPrompts.h"
#include "support/SysexBuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kCapSeconds = 20;
// Source kits open for the step among open kits.
constexpr int kOpenKits = 300;

// The sizes by number (--sizes=N,...). The 2,000 TD-3 kits are the same
// kind of file as the largest, so the same commands run on both: the goals
// compare each step at the two (ListGoals.h).
const BenchSize kSizes[] = {
    {"TD20_1000", "TD-20", 1000},
    {"TD20_6000", "TD-20", 6000},
    {"TD10_16MB", "TD-10", 0},
    {"TD3_16MB", "TD-3", 0},
    {"TD3_2000", "TD-3", 2000},
};
constexpr int kSmallTD3 = 4;
constexpr int kLargeTD3 = 3;

// `kits` whole kits of `model` (0: as many as 16 MB hold), as the module
// sends them, each kit's bytes its neighbours' but one; the TD-3's without
// the name packet, its densest.
QByteArray kitFile(const BenchSize& size)
{
    const bool unnamed = std::string(size.model) == "TD-3";
    for (const SysexBuilder::ModelKit& m : SysexBuilder::modelKits()) {
        if (std::string(size.model) != m.module)
            continue;
        return wholeKitsDump(m, unnamed, size.kits, true);
    }
    return {};
}

// Saves to the file it names; every question about the New Library is
// answered Don't Save, one about the changed kits of the Source Library
// with the button that goes on anyway, any other with its first button.
struct BenchPrompts : SilentPrompts {
    QString savePath;
    int ask(const QString&, const QStringList& buttons) override
    {
        for (qsizetype b = 0; b < buttons.size(); ++b)
            if (buttons[b] == QStringLiteral("Don't Save") || buttons[b].endsWith(QStringLiteral(" Anyway")))
                return int(b);
        return 0;
    }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&, QString*) override
    {
        return savePath;
    }
};

using bench::settle;
using bench::untilIdle;

// The texts and depths of every row of a list: what Undo and Redo must give
// back (the selection and the kits' bytes aside).
size_t rowsPrint(const KitRowModel& rows)
{
    size_t h = size_t(rows.rowCount());
    for (const KitRow& r : rows.allRows())
        h = qHashMulti(h, r.cells, r.depth);
    return h;
}

// What the lists held once the command's setup ran, or once it ran.
struct Probe {
    int srcRows = 0;
    int newRows = 0;
    int srcSelected = 0;
    int newSelected = 0;
    quint64 steps = 0;
    size_t srcPrint = 0;
    size_t newPrint = 0;
    // What the setup noted for its check: a kit, its state, a row.
    DrumKitPtr kit;
    QByteArray kitState;
    int row = -1;
    // The bytes of the kit the step changes in place, where the command
    // names one (Command::watched): the lists' texts may not show them.
    QByteArray watched;
};

struct Shown {
    QTemporaryDir dir;
    BenchPrompts prompts;
    App app{prompts};
    std::unique_ptr<Window1> w;
    double loadMs = 0;
    int loadRows = 0;   // the Source Library's kits once read
    long loadPeakKb = 0;
    Probe before;   // taken after the command's setup

    Shown(const BenchSize& size, const QString& file)
    {
        prompts.savePath = QDir(dir.path()).filePath(QStringLiteral("Saved.syx"));
        w = std::make_unique<Window1>(app, prompts, dir.path());
        app.setMainWindow(w.get());
        w->show();
        w->activateWindow();
        w->selectModuleEntry(w->ModuleSelection->findText(QString::fromLatin1(size.model)));
        settle();
        QElapsedTimer clock;
        clock.start();
        w->loadFile(file);
        loadMs = double(untilIdle(clock)) / 1e6;
        loadRows = srcRows().rowCount();
        loadPeakKb = statusKb("VmHWM:");
        w->whatToCopy->setCurrentIndex(0);
    }
    ~Shown() { w->hide(); }

    KitListView* src() const { return w->OldKitList; }
    KitListView* dst() const { return w->NewKitList; }
    KitRowModel& srcRows() const { return w->OldKitList->rows(); }
    KitRowModel& newRows() const { return w->NewKitList->rows(); }

    Probe probe() const
    {
        Probe p;
        p.srcRows = srcRows().rowCount();
        p.newRows = newRows().rowCount();
        p.srcSelected = srcRows().selectedCount();
        p.newSelected = newRows().selectedCount();
        p.steps = w->history().stepsMade();
        p.srcPrint = rowsPrint(srcRows());
        p.newPrint = rowsPrint(newRows());
        return p;
    }
};

Shown* g_shown = nullptr;

QPoint cellPoint(KitListView* v, int row)
{
    const QRect r = v->visualRect(v->model()->index(row, 1));
    return r.center();
}

void click(KitListView* v, int row, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    v->scrollTo(v->model()->index(row, 1));
    QTest::mouseClick(v->viewport(), Qt::LeftButton, m, cellPoint(v, row));
}

// Only `row` of the list selected, by the model (as a setup, not timed).
void selectOnly(KitListView* v, int row)
{
    KitRowModel& rows = v->rows();
    rows.selectNone();
    rows.setSelected(row, true);
}

void menuOn(KitListView* v, const char* item)
{
    v->setFocus();
    g_shown->w->chooseMenuItem(QLatin1String(item));
}

// A check's answer: empty when the result is the one the command must give.
using Check = std::function<std::string(Shown&, const Probe& before)>;

std::string expect(bool ok, const std::string& what) { return ok ? std::string() : what; }

std::string counts(const char* what, long long got, long long wanted)
{
    return got == wanted ? std::string()
                         : std::string(what) + " " + std::to_string(got) + ", not " + std::to_string(wanted);
}

// Exactly one step more than before.
std::string oneStep(Shown& s, const Probe& b) { return counts("steps made", s.w->history().stepsMade() - b.steps, 1); }

using Watched = std::function<QByteArray(Shown&, int row)>;

struct Command {
    std::string name;
    std::function<void(Shown&)> setup;
    std::function<void(Shown&)> run;
    Check check;
    std::string needs;   // the command an Undo or Redo takes back or makes again
    bool newLibrary = false;   // a command of the New Library: its rows are given
    bool editor = false;       // runs the model's kit editor
    // The bytes of the kit a step changes in place (at the row its setup
    // noted), read before and after it, so that its Undo and Redo are
    // checked on them too; none where the rows' texts show the whole change.
    Watched watched = {};
};

// The lists before and after each command that made a step, for its Undo
// and Redo to be checked against.
std::map<std::string, std::pair<Probe, Probe>> g_stepEnds;

std::string listsAs(Shown& s, const Probe& p, const char* when, const Watched& watched = {})
{
    const Probe now = s.probe();
    if (now.srcPrint == p.srcPrint && now.newPrint == p.newPrint) {
        if (watched && watched(s, p.row) != p.watched)
            return std::string("the kit the step changed is not as it was ") + when;
        return {};
    }
    return std::string("the lists are not as they were ") + when + " (source " + std::to_string(now.srcRows)
        + " rows, was " + std::to_string(p.srcRows) + "; New Library " + std::to_string(now.newRows) + ", was "
        + std::to_string(p.newRows) + ")";
}

// The pad of `kit` Swap Head/Rim changes: the first with a rim.
qint64 swappablePad(const DrumKitPtr& kit)
{
    for (qint64 p = 1; p <= kit->instrumentCount(); ++p)
        if (kit->hasRim(p))
            return p;
    return 1;
}

// The row of the source list's top row `index`.
int topRow(const KitRowModel& rows, int index)
{
    int top = -1;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.depth(r) == 0 && ++top == index)
            return r;
    return -1;
}

// Opens kOpenKits kits of the Source Library, every tenth of the first
// ones (closer where the list holds fewer), from the last up so that the
// rows above stay put. A step before pictures the list's rows (the first
// step after a read does): Swap Head/Rim in one open kit. Then a pad with
// a rim of another is selected.
void openSourceKits(Shown& s)
{
    KitRowModel& rows = s.srcRows();
    rows.selectNone();
    const int kits = rows.rowCount();
    const int stride = std::max(1, std::min(10, kits / kOpenKits));
    for (int i = kOpenKits - 1; i >= 0; --i)
        if (i * stride < rows.rowCount() && !rows.isExpanded(i * stride))
            rows.setExpanded(i * stride, true);
    const auto pickPad = [&](int index) {
        const int r = topRow(rows, index * stride);
        if (r < 0)
            return DrumKitPtr();
        const DrumKitPtr kit = rows.kitAt(r);
        selectOnly(s.src(), r + int(swappablePad(kit)));
        s.before.row = r;
        return kit;
    };
    if (pickPad(kOpenKits / 2 + 1)) {
        menuOn(s.src(), "EditSwapHeadandRim");
        settle();
    }
    if (const DrumKitPtr kit = pickPad(kOpenKits / 2)) {
        s.before.kit = kit;
        s.before.kitState = EditingCycle::kitState(*kit);
    }
}

int openKitCount(const KitRowModel& rows)
{
    int open = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        open += rows.depth(r) == 0 && rows.isExpanded(r) ? 1 : 0;
    return open;
}

// What the step among open kits took: the history's own count of what it
// holds, and the resident memory.
qint64 g_heldBefore = 0;
long g_rssBefore = 0;
double g_stepHeldMB = -1;
double g_stepRssMB = -1;

// Edit on kit 1 of a list through the window's Edit menu: the editor opens
// on it, its arrow shows the next kit, OK closes it. What the editor showed
// before OK, for the check.
int g_editorShowed = -2;

EditorWindow* openEditor(Shown& s) { return s.w->findChild<EditorWindow*>(); }

// The user waits for the editor to show, then for the next kit: the event
// loop runs till idle between (the whole is timed by the caller).
void editKit1(Shown& s, KitListView* list)
{
    menuOn(list, "EditKit");
    settle();
    EditorWindow* editor = openEditor(s);
    g_editorShowed = -2;
    if (!editor)
        return;
    // The upper arrow shows the kit of the next number.
    if (auto* arrows = editor->findChild<StepArrows*>())
        arrows->upButton()->click();
    settle();
    g_editorShowed = editor->cycle().current();
    QPushButton* ok = nullptr;
    if (auto* cosm = qobject_cast<COSMEditor*>(editor))
        ok = cosm->closeEditor;
    else if (auto* td3 = qobject_cast<td3Editor*>(editor))
        ok = td3->pbtnOkay;
    if (ok)
        ok->click();
}

// The check of Edit on kit 1 of `rows`: the editor showed kit 2 and is
// closed, the list holds its `count` rows and kit 2 as it was, and at most
// `steps` steps were made.
std::string editedKit1(Shown& s, const Probe& b, KitRowModel& rows, int count, quint64 steps)
{
    if (g_editorShowed == -2)
        return "no editor opened";
    if (openEditor(s))
        return "the editor is still open";
    std::string e = counts("kit the editor showed after the arrow", g_editorShowed, 1);
    if (e.empty())
        e = counts("rows", rows.rowCount(), count);
    if (e.empty() && EditingCycle::kitState(*rows.kitAt(1)) != b.kitState)
        e = "kit 2 changed";
    if (e.empty() && s.w->history().stepsMade() - b.steps > steps)
        e = counts("steps made", qint64(s.w->history().stepsMade() - b.steps), qint64(steps));
    return e;
}

// The commands in the order they run, each with its setup and its check.
std::vector<Command> commands()
{
    std::vector<Command> c;
    const auto none = [](Shown&) {};
    // A step's Undo and Redo, after the command that made it.
    const auto undoRedo = [&c]() {
        const Command step = c.back();
        const std::string name = step.name;
        const Watched watched = step.watched;
        c.push_back({"Undo_" + name, [](Shown&) {}, [](Shown& s) { s.w->undoStep(); },
                     [name, watched](Shown& s, const Probe&) {
                         return listsAs(s, g_stepEnds[name].first, "before", watched);
                     },
                     name, step.newLibrary, step.editor});
        c.push_back({"Redo_" + name, [](Shown&) {}, [](Shown& s) { s.w->redoStep(); },
                     [name, watched](Shown& s, const Probe&) {
                         return listsAs(s, g_stepEnds[name].second, "after", watched);
                     },
                     name, step.newLibrary, step.editor});
    };
    const auto stepped = [&c, undoRedo](const std::string& name, std::function<void(Shown&)> setup,
                                        std::function<void(Shown&)> run, Check check, bool newLibrary,
                                        Watched watched = {}) {
        c.push_back({name, std::move(setup), std::move(run), std::move(check), {}, newLibrary, false,
                     std::move(watched)});
        undoRedo();
    };
    const Watched sourceKit = [](Shown& s, int row) {
        return row >= 0 && row < s.srcRows().rowCount() ? EditingCycle::kitState(*s.srcRows().kitAt(row)) : QByteArray();
    };
    const Watched newKit = [](Shown& s, int row) {
        return row >= 0 && row < s.newRows().rowCount() ? EditingCycle::kitState(*s.newRows().kitAt(row)) : QByteArray();
    };
    const auto allSource = [](Shown& s, const Probe&) {
        return counts("source rows selected", s.srcRows().selectedCount(), s.srcRows().rowCount());
    };
    const auto noSource = [](Shown& s, const Probe&) {
        return counts("source rows selected", s.srcRows().selectedCount(), 0);
    };
    const auto allNew = [](Shown& s, const Probe&) {
        return counts("New Library rows selected", s.newRows().selectedCount(), s.newRows().rowCount());
    };
    // The first step after the read, on the Source Library: Swap Head/Rim
    // in kit 1, opened for it.
    stepped("Source_SwapHeadRim_FirstAfterRead",
            [](Shown& s) {
                KitRowModel& rows = s.srcRows();
                rows.selectNone();
                if (!rows.isExpanded(0))
                    rows.setExpanded(0, true);
                s.before.row = 0;
                s.before.kitState = EditingCycle::kitState(*rows.kitAt(0));
                selectOnly(s.src(), int(swappablePad(rows.kitAt(0))));
            },
            [](Shown& s) { menuOn(s.src(), "EditSwapHeadandRim"); },
            [](Shown& s, const Probe& b) {
                std::string e = counts("source rows", s.srcRows().rowCount(), b.srcRows);
                if (e.empty() && EditingCycle::kitState(*s.srcRows().kitAt(0)) == b.kitState)
                    e = "kit 1's pad is as it was";
                return e.empty() ? oneStep(s, b) : e;
            },
            false, sourceKit);
    // The Source Library, its kits closed.
    c.push_back({"Source_SelectAll_button",
                 [](Shown& s) {
                     if (s.srcRows().isExpanded(0))
                         s.srcRows().setExpanded(0, false);
                     s.srcRows().selectNone();
                 },
                 [](Shown& s) { s.w->bvlSelectAllNewKits1->click(); }, allSource, {}});
    c.push_back({"Source_SelectNone_menu", [](Shown& s) { s.srcRows().selectAll(); },
                 [](Shown& s) { menuOn(s.src(), "EditSelectNone"); }, noSource, {}});
    c.push_back({"Source_SelectAll_CtrlA", [](Shown& s) { s.srcRows().selectNone(); s.src()->setFocus(); },
                 [](Shown& s) { QTest::keyClick(s.src(), Qt::Key_A, Qt::ControlModifier); }, allSource, {}});
    c.push_back({"Source_Click", [](Shown& s) { s.srcRows().selectAll(); }, [](Shown& s) { click(s.src(), 0); },
                 [](Shown& s, const Probe&) {
                     return s.srcRows().selectedCount() == 1 && s.srcRows().isSelected(0)
                         ? std::string()
                         : counts("source rows selected", s.srcRows().selectedCount(), 1) + " (row 0 alone)";
                 }, {}});
    c.push_back({"Source_ShiftClickRange", [](Shown& s) { click(s.src(), 0); },
                 [](Shown& s) { click(s.src(), s.srcRows().rowCount() - 1, Qt::ShiftModifier); }, allSource, {}});
    c.push_back({"Source_CtrlClick", [](Shown& s) { s.srcRows().selectAll(); },
                 [](Shown& s) { click(s.src(), 1, Qt::ControlModifier); },
                 [](Shown& s, const Probe& b) {
                     return s.srcRows().isSelected(1) ? std::string("row 1 still selected")
                                                      : counts("source rows selected", s.srcRows().selectedCount(),
                                                               b.srcRows - 1);
                 }, {}});
    stepped("AddOne",
            [](Shown& s) {
                selectOnly(s.src(), s.srcRows().rowCount() - 1);
                s.before.kit = s.srcRows().kitAt(s.srcRows().rowCount() - 1);
                s.before.kitState = EditingCycle::kitState(*s.before.kit);
            },
            [](Shown& s) { s.w->CopyButton->click(); },
            [](Shown& s, const Probe& b) {
                std::string e = counts("New Library rows", s.newRows().rowCount(), b.newRows + 1);
                const DrumKitPtr added = e.empty() ? s.newRows().kitAt(b.newRows) : nullptr;
                if (e.empty() && (!added || EditingCycle::kitState(*added) != b.kitState))
                    e = "the kit added is not the one selected";
                return e.empty() ? oneStep(s, b) : e;
            },
            true);
    stepped("AddAllSelected", [](Shown& s) { s.srcRows().selectAll(); },
            [](Shown& s) { s.w->CopyButton->click(); },
            [](Shown& s, const Probe& b) {
                // As many as the module holds.
                const long long room = s.w->maxKitCount;
                const std::string e = counts("New Library rows", s.newRows().rowCount(),
                                             std::min<long long>(room, b.newRows + b.srcSelected));
                return e.empty() ? oneStep(s, b) : e;
            },
            true);
    // The New Library, now as full as the module.
    const auto newOnly = [&c](const std::string& name, std::function<void(Shown&)> setup,
                              std::function<void(Shown&)> run, Check check) {
        c.push_back({name, std::move(setup), std::move(run), std::move(check), {}, true});
    };
    newOnly("New_SelectAll_button", [](Shown& s) { s.newRows().selectNone(); },
            [](Shown& s) { s.w->bvlSelectAllNewKits->click(); }, allNew);
    newOnly("New_SelectNone_button", [](Shown& s) { s.newRows().selectAll(); },
            [](Shown& s) { s.w->bvlSelectNoneNewKits->click(); },
            [](Shown& s, const Probe&) { return counts("New Library rows selected", s.newRows().selectedCount(), 0); });
    newOnly("New_SelectAll_CtrlA", [](Shown& s) { s.newRows().selectNone(); s.dst()->setFocus(); },
            [](Shown& s) { QTest::keyClick(s.dst(), Qt::Key_A, Qt::ControlModifier); }, allNew);
    // Copy puts one kit on the clipboard: the first selected.
    newOnly("New_CopyFirstOfAllSelected", [](Shown& s) { s.newRows().selectAll(); s.dst()->setFocus(); },
            [](Shown& s) { s.w->bvlCopy->click(); },
            [](Shown& s, const Probe&) {
                return expect(s.w->listControls().clipboard().kitClip == s.newRows().kitAt(0),
                              "the clipboard does not hold the first kit");
            });
    // Kit 1 over the first kit after it that differs from it.
    stepped("New_PasteOne",
            [](Shown& s) {
                selectOnly(s.dst(), 0);
                s.dst()->setFocus();
                s.w->bvlCopy->click();
                s.before.kitState = EditingCycle::kitState(*s.newRows().kitAt(0));
                s.before.row = 1;
                while (s.before.row < s.newRows().rowCount() - 1
                       && EditingCycle::kitState(*s.newRows().kitAt(s.before.row)) == s.before.kitState)
                    ++s.before.row;
                selectOnly(s.dst(), s.before.row);
            },
            [](Shown& s) { s.w->bvlPaste->click(); },
            [](Shown& s, const Probe& b) {
                std::string e = counts("New Library rows", s.newRows().rowCount(), b.newRows);
                if (e.empty() && EditingCycle::kitState(*s.newRows().kitAt(b.row)) != b.kitState)
                    e = "the kit pasted over is not the one copied";
                return e.empty() ? oneStep(s, b) : e;
            },
            true, newKit);
    const auto tookOut = [](Shown& s, const Probe& b) {
        std::string e = counts("New Library rows", s.newRows().rowCount(), b.newRows - 1);
        if (e.empty() && s.newRows().kitAt(2) == b.kit)
            e = "kit 3 is still there";
        return e.empty() ? oneStep(s, b) : e;
    };
    stepped("New_CutOne",
            [](Shown& s) {
                selectOnly(s.dst(), 2);
                s.dst()->setFocus();
                s.before.kit = s.newRows().kitAt(2);
            },
            [](Shown& s) { s.w->bvlCut->click(); },
            [tookOut](Shown& s, const Probe& b) {
                const std::string e = tookOut(s, b);
                return e.empty() ? expect(s.w->listControls().clipboard().kitClip == b.kit,
                                          "the clipboard does not hold the kit cut")
                                 : e;
            },
            true);
    stepped("New_DeleteSelectionOne",
            [](Shown& s) {
                selectOnly(s.dst(), 2);
                s.dst()->setFocus();
                s.before.kit = s.newRows().kitAt(2);
            },
            [](Shown& s) { menuOn(s.dst(), "EditDeleteSelection"); }, tookOut, true);
    stepped("New_DragOneToEnd",
            [](Shown& s) {
                selectOnly(s.dst(), 0);
                s.before.kit = s.newRows().kitAt(0);
            },
            [](Shown& s) { s.dst()->dropRowsAtGap(s.dst()->rows().rowCount()); },
            [](Shown& s, const Probe& b) {
                std::string e = counts("New Library rows", s.newRows().rowCount(), b.newRows);
                if (e.empty() && s.newRows().kitAt(s.newRows().rowCount() - 1) != b.kit)
                    e = "the last kit is not the one dragged";
                return e.empty() ? oneStep(s, b) : e;
            },
            true);
    stepped("New_FirstKitNumber",
            [](Shown& s) {
                s.w->kitNumber->setFocus();
                s.w->kitNumber->selectAll();
            },
            [](Shown& s) {
                // Two kits were taken out: from 2 on every kit still fits.
                QTest::keyClicks(s.w->kitNumber, QStringLiteral("2"));
                QTest::keyClick(s.w->kitNumber, Qt::Key_Return);
            },
            [](Shown& s, const Probe& b) {
                const std::string e =
                    counts("kit 1's number", Functions::parseLeadingNumber(s.newRows().cell(0, 2)), 2);
                return e.empty() ? oneStep(s, b) : e;
            },
            true);
    // The editor on kit 1, its next kit, OK: nothing changed, no step.
    newOnly("New_EditKit1_next_OK",
            [](Shown& s) {
                selectOnly(s.dst(), 0);
                s.before.kitState = EditingCycle::kitState(*s.newRows().kitAt(1));
            },
            [](Shown& s) { editKit1(s, s.dst()); },
            [](Shown& s, const Probe& b) {
                const std::string e = editedKit1(s, b, s.newRows(), b.newRows, 0);
                return e.empty() ? expect(s.probe().newPrint == b.newPrint, "the rows changed") : e;
            });
    c.back().editor = true;
    // The same on the Source Library, where the editor works on the whole
    // big list. OK renumbers the list's kits from First Kit #: one step when
    // a number changed, none when every number already was the one it gets.
    // The file numbers its kits 1 to 128 over and over, so at every size
    // here a number changes: one step, then its Undo and Redo.
    c.push_back({"Source_EditKit1_next_OK",
                 [](Shown& s) {
                     selectOnly(s.src(), 0);
                     s.before.kit = s.srcRows().kitAt(1);
                     s.before.kitState = EditingCycle::kitState(*s.before.kit);
                 },
                 [](Shown& s) { editKit1(s, s.src()); },
                 [](Shown& s, const Probe& b) {
                     std::string e = editedKit1(s, b, s.srcRows(), b.srcRows, 1);
                     if (e.empty())
                         e = expect(s.probe().newPrint == b.newPrint, "the New Library changed");
                     return e.empty() ? oneStep(s, b) : e;
                 },
                 {}});
    c.back().editor = true;
    undoRedo();
    newOnly("New_Expand", [](Shown& s) { s.newRows().selectNone(); }, [](Shown& s) { s.dst()->toggleExpanded(3); },
            [](Shown& s, const Probe& b) {
                const DrumKitPtr kit = s.newRows().kitAt(3);
                if (!kit || !s.newRows().isExpanded(3))
                    return std::string("kit 4 is not open");
                return counts("New Library rows", s.newRows().rowCount(), b.newRows + kit->instrumentCount());
            });
    newOnly("New_Collapse", none, [](Shown& s) { s.dst()->toggleExpanded(3); },
            [](Shown& s, const Probe& b) {
                const DrumKitPtr kit = s.newRows().kitAt(3);
                if (!kit || s.newRows().isExpanded(3))
                    return std::string("kit 4 is still open");
                return counts("New Library rows", s.newRows().rowCount(), b.newRows - kit->instrumentCount());
            });
    // Swap Head/Rim in the Source Library with kOpenKits kits open.
    stepped("Source_SwapHeadRim_300Open",
            [](Shown& s) {
                openSourceKits(s);
                settle();
                g_heldBefore = s.w->history().heldBytes();
                g_rssBefore = statusKb("VmRSS:");
            },
            [](Shown& s) { menuOn(s.src(), "EditSwapHeadandRim"); },
            [](Shown& s, const Probe& b) {
                g_stepHeldMB = double(s.w->history().heldBytes() - g_heldBefore) / (1024.0 * 1024.0);
                g_stepRssMB = double(statusKb("VmRSS:") - g_rssBefore) / 1024.0;
                std::string e = counts("source kits open", openKitCount(s.srcRows()), kOpenKits);
                // A pad command puts a changed copy into the row: read the
                // row's kit, not the one the row held before.
                const DrumKitPtr now = b.kit && b.row >= 0 && b.row < s.srcRows().rowCount()
                    ? s.srcRows().kitAt(b.row) : DrumKitPtr();
                if (e.empty() && (!now || EditingCycle::kitState(*now) == b.kitState))
                    e = "the kit's pad is as it was";
                return e.empty() ? oneStep(s, b) : e;
            },
            false, sourceKit);
    newOnly("New_Save", [](Shown& s) { QFile::remove(s.prompts.savePath); },
            [](Shown& s) { s.w->chooseMenuItem(QStringLiteral("FileSave")); },
            [](Shown& s, const Probe&) {
                QFile f(s.prompts.savePath);
                if (!f.open(QIODevice::ReadOnly))
                    return std::string("no file written");
                return expect(f.readAll() == s.w->saveSysex(s.dst(), true), "the file is not the New Library");
            });
    c.push_back({"ModelPopupEmptiesLists", none,
                 [](Shown& s) { s.w->selectModuleEntry(s.w->ModuleSelection->findText(QStringLiteral("TD-12"))); },
                 [](Shown& s, const Probe&) {
                     return counts("rows left", s.srcRows().rowCount() + s.newRows().rowCount(), 0);
                 }, {}});
    return c;
}

// What each command took at the size before (rows, seconds), and which
// were skipped; the file passes it from one size's process to the next.
struct Before {
    std::map<std::string, std::pair<double, double>> took;
    std::map<std::string, bool> skipped;
};

Before readBefore(const std::string& path)
{
    Before b;
    bench::readTimesFile(path, [&](const std::string& name, double rows, double seconds) {
        if (seconds < 0)
            b.skipped[name] = true;
        else
            b.took[name] = {rows, seconds};
    });
    return b;
}

std::string g_timesIn;
std::string g_timesOut;
std::map<std::string, bool> g_skippedHere;

void note(const std::string& name, double rows, double seconds)
{
    if (FILE* f = std::fopen(g_timesOut.c_str(), "a")) {
        std::fprintf(f, "%s %.0f %f\n", name.c_str(), rows, seconds);
        std::fclose(f);
    }
}

bool g_failed = false;
const BenchSize* g_size = nullptr;

void BM_Command(benchmark::State& state, const Command& command, const Before& before)
{
    Shown& s = *g_shown;
    const double rows = s.srcRows().rowCount() + s.newRows().rowCount();
    std::string why;
    const auto was = before.took.find(command.name);
    // Skipped here for what happened here, not for its time: the size
    // after does not count it as over the cap.
    std::string here;
    if (!command.needs.empty() && g_skippedHere[command.needs])
        here = "skipped: " + command.needs + " was";
    else if (command.editor && !KitEditors::hasEditor(QString::fromLatin1(g_size->model)))
        here = std::string("skipped: the ") + g_size->model + " has no kit editor";
    if (!here.empty()) {
        g_skippedHere[command.name] = true;
        for (auto _ : state)
            state.SkipWithError(here.c_str());
        return;
    }
    if (before.skipped.count(command.name)) {
        why = "skipped: over the cap at a smaller size";
    } else if (was != before.took.end()) {
        const double ratio = was->second.first > 0 ? rows / was->second.first : 0;
        const double grown = was->second.second * ratio * ratio;
        if (was->second.second > kCapSeconds || grown > kCapSeconds)
            why = "skipped: " + std::to_string(int(grown)) + " s or more, from the size before";
    }
    if (!why.empty()) {
        g_skippedHere[command.name] = true;
        note(command.name, rows, -1);
        for (auto _ : state)
            state.SkipWithError(why.c_str());
        return;
    }
    double seconds = 0;
    std::string failed;
    for (auto _ : state) {
        s.before = Probe();
        command.setup(s);
        settle();
        const DrumKitPtr kit = s.before.kit;
        const QByteArray kitState = s.before.kitState;
        const int row = s.before.row;
        s.before = s.probe();
        s.before.kit = kit;
        s.before.kitState = kitState;
        s.before.row = row;
        if (command.watched)
            s.before.watched = command.watched(s, row);
        QElapsedTimer clock;
        clock.start();
        if (!bench::leftOut(command.name))
            command.run(s);
        seconds = double(untilIdle(clock)) / 1e9;
        state.SetIterationTime(seconds);
        failed = command.check(s, s.before);
        if (command.needs.empty()) {
            Probe after = s.probe();
            after.row = row;
            if (command.watched)
                after.watched = command.watched(s, row);
            g_stepEnds[command.name] = {s.before, after};
        }
    }
    if (!failed.empty()) {
        // Its Undo and Redo have nothing sure to take back.
        g_failed = true;
        g_skippedHere[command.name] = true;
        state.SkipWithError(("FAILED: " + failed).c_str());
        std::fprintf(stderr, "FAILED %s/%s: %s\n", g_size->name, command.name.c_str(), failed.c_str());
        return;
    }
    note(command.name, rows, seconds);
    state.counters["ms"] = seconds * 1e3;
    if (command.newLibrary)
        state.counters["new_rows"] = s.newRows().rowCount();
    state.counters["source_rows"] = s.srcRows().rowCount();
    if (command.name == "Source_SwapHeadRim_300Open") {
        state.counters["step_held_MB"] = g_stepHeldMB;
        state.counters["step_rss_MB"] = g_stepRssMB;
    }
    state.counters["load_ms"] = s.loadMs;
    state.counters["load_peak_MB"] = double(s.loadPeakKb) / 1024;
    state.counters["peak_MB"] = double(statusKb("VmHWM:")) / 1024;
}

// One size, in this process.
int runSize(int argc, char** argv, const BenchSize& size, const QString& file)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    static const std::vector<Command> all = commands();
    static const Before before = readBefore(g_timesIn);
    g_size = &size;
    Shown shown(size, file);
    g_shown = &shown;
    std::printf("%s: the Source Library holds %d %s kits; the New Library up to %lld (the module's), "
                "so its commands run on that many rows (new_rows)\n",
                size.name, shown.srcRows().rowCount(), size.model, static_cast<long long>(shown.w->maxKitCount));
    std::fflush(stdout);
    // The load is checked as every command is: each of its kits a row.
    if (size.kits > 0 ? shown.srcRows().rowCount() != size.kits : shown.srcRows().rowCount() < 2) {
        std::fprintf(stderr, "FAILED %s/load: %d source rows\n", size.name, shown.srcRows().rowCount());
        return 1;
    }
    for (const Command& c : all) {
        benchmark::RegisterBenchmark((std::string(size.name) + "/" + c.name).c_str(), BM_Command, c, before)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const double peakMB = double(statusKb("VmHWM:")) / 1024;
    std::printf("%s: peak (VmHWM) through every command %.0f MB%s\n", size.name, peakMB,
                g_failed ? "; a check FAILED" : "");
    bench::noteSize(g_timesOut, shown.loadRows, peakMB);
    std::fflush(stdout);
    g_shown = nullptr;
    return g_failed ? 1 : 0;
}

// The goals that compare the 2,000 TD-3 kits with the largest file's
// (ListGoals.h), from the two sizes' notes: true when every step met its
// bound.
bool goalsMet(const std::string& smallTimes, const std::string& largeTimes)
{
    std::vector<std::string> steps;
    std::vector<std::string> all;
    const std::vector<Command> list = commands();
    for (const Command& c : list) {
        all.push_back(c.name);
        const bool undone = std::any_of(list.begin(), list.end(), [&c](const Command& d) { return d.needs == c.name; });
        if (undone || !c.needs.empty())
            steps.push_back(c.name);
    }
    const bench::SizeTimes large = bench::readSizeTimes(largeTimes);
    const bool met = bench::stepGoalsMet(bench::readSizeTimes(smallTimes), large, steps);
    bench::printLargeGoals(large, all);
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    // The goals alone, from two sizes' notes written before.
    if (argc == 4 && std::string(argv[1]) == "--goals")
        return goalsMet(argv[2], argv[3]) ? 0 : 1;
    // As the program itself does at its start.
    FileBounds::keepFreedMemoryForFiles();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc >= 6 && std::string(argv[1]) == "--size") {
        const int at = std::atoi(argv[2]);
        g_timesIn = argv[3];
        g_timesOut = argv[4];
        const QString file = QString::fromLocal8Bit(argv[5]);
        std::vector<char*> rest{argv[0]};
        for (int i = 6; i < argc; ++i)
            rest.push_back(argv[i]);
        int n = int(rest.size());
        return runSize(n, rest.data(), kSizes[at], file);
    }
    // Each size in a process of its own, the smallest first: each learns
    // from the size before which commands to skip.
    std::string sizes = "0,4,1,2,3";
    std::string passed;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--sizes=", 8) == 0)
            sizes = argv[i] + 8;
        else
            passed += std::string(" '") + argv[i] + "'";
    }
    QCoreApplication app(argc, argv);
    const std::string self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    QTemporaryDir dir;
    std::string timesIn = dir.filePath(QStringLiteral("none")).toStdString();
    int rc = 0;
    std::map<int, std::string> ran;   // each size's notes
    for (const QString& part : QString::fromStdString(sizes).split(QLatin1Char(','))) {
        const int at = part.toInt();
        if (at < 0 || at >= int(std::size(kSizes)))
            continue;
        const QString file = dir.filePath(QString::fromLatin1(kSizes[at].name) + QStringLiteral(".syx"));
        {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(kitFile(kSizes[at]));
        }
        const std::string timesOut = dir.filePath(QStringLiteral("times%1").arg(at)).toStdString();
        const std::string command = "'" + self + "' --size " + std::to_string(at) + " '" + timesIn + "' '" + timesOut
            + "' '" + file.toStdString() + "'" + passed;
        std::fflush(stdout);
        rc |= std::system(command.c_str());
        ran[at] = timesOut;
        timesIn = timesOut;
        QFile::remove(file);
    }
    if (ran.count(kSmallTD3) && ran.count(kLargeTD3) && !goalsMet(ran[kSmallTD3], ran[kLargeTD3]))
        rc = 1;
    return rc == 0 ? 0 : 1;
}
