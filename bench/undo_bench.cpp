// Undo and Redo in the shown main window, on the offscreen platform, with a
// 100-kit TD-20EXP library: of Add >> of all 100 kits, and of an editor's
// OK on the 100-kit New Library. Each is timed from the command until the
// event loop has nothing left to do (EventLoopIdle.h), and is meant to stay
// within 16 ms (one frame). Two more figures: what 100 steps hold, when
// each changes one kit and when each changes every kit.
//
// Each result is checked first: the step made is one step that changed the
// New Library; after Undo the New Library (its rows' texts and every kit's
// bytes) is as it was before the step, after Redo as it was after it; the
// history holds its 100 steps. A failed check is the benchmark's error,
// naming the command, and the program ends with status 1.
// PELORIAN_BENCH_LEAVE_OUT=Undo or Redo runs nothing in that command's
// place (LeftOut.h): its check then fails.

#include "EventLoopIdle.h"
#include "LeftOut.h"
#include "app/App.h"
#include "editors/EditingCycle.h"
#include "editors/COSMEditor.h"
#include "kits/FileBounds.h"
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
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include "WidgetBenchMain.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kKits = 100;

// Answers Don't Save where a question offers it (the model pop-up asks
// before it empties a changed New Library), else the first button.
struct DontSavePrompts : SilentPrompts {
    int ask(const QString&, const QStringList& buttons) override
    {
        return int(std::max<qsizetype>(0, buttons.indexOf(QStringLiteral("Don't Save"))));
    }
};

struct Bench {
    QTemporaryDir dir;
    DontSavePrompts prompts;
    App app{prompts};
    std::unique_ptr<Window1> w;
    QString file;

    Bench()
    {
        w = std::make_unique<Window1>(app, prompts, dir.path());
        app.setMainWindow(w.get());
        w->show();
        file = QDir(dir.path()).filePath(QStringLiteral("Library.syx"));
        QFile d(file);
        if (d.open(QIODevice::WriteOnly)) {
            const QByteArray id("\x00\x00\x35", 3);
            for (int k = 0; k < kKits; ++k) {
                QByteArray image = SysexBuilder::gen2Image("Kit " + QByteArray::number(k), 2188);
                for (int i = 40; i < image.size(); i += 5)
                    image[i] = char((i * (k + 7)) & 0x7F);
                d.write(SysexBuilder::gen2Kit(id, k, image));
            }
        }
        d.close();
    }
    ~Bench() { w->hide(); }

    // The lists emptied by the model pop-up, the library loaded anew into
    // the source list.
    void fresh(const QString& file)
    {
        w->selectModuleEntry(w->ModuleSelection->findText(QStringLiteral("TD-20")));
        w->selectModuleEntry(w->ModuleSelection->findText(QStringLiteral("TD-20EXP")));
        w->loadFile(file);
        bench::settle();
    }
    void addAll()
    {
        w->bvlSelectAllNewKits1->click();
        w->whatToCopy->setCurrentIndex(0);
        w->CopyButton->click();
        bench::settle();
    }
    // The COSM editor on the New Library, one kit changed, OK.
    void editorOk(int kit, bool everyKit = false)
    {
        KitRowModel& rows = w->NewKitList->rows();
        rows.selectNone();
        rows.setSelected(kit, true);
        w->editKits(w->NewKitList);
        auto* editor = w->findChild<COSMEditor*>();
        if (!editor)
            return;
        EditingCycle& cycle = editor->cycle();
        for (int k = 0; k < cycle.kitCount(); ++k)
            if (everyKit || k == kit)
                cycle.kit(k)->swapHeadAndRim(1 + (kit % 10));
        editor->closeEditor->click();
        // The editor deletes itself once closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

Bench* g_bench = nullptr;

// The process's resident memory.
double residentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * 4096.0 / (1024.0 * 1024.0) : 0;
}

std::string counts(const char* what, long long got, long long wanted)
{
    return got == wanted ? std::string()
                         : std::string(what) + " " + std::to_string(got) + ", not " + std::to_string(wanted);
}

// The New Library as Undo and Redo must give it back: its rows' texts and
// depths, and every kit's bytes.
size_t newLibraryPrint(Window1& w)
{
    const KitRowModel& rows = w.NewKitList->rows();
    size_t h = size_t(rows.rowCount());
    for (int r = 0; r < rows.rowCount(); ++r) {
        h = qHashMulti(h, rows.allRows()[r].cells, rows.depth(r));
        if (const DrumKitPtr kit = rows.kitAt(r))
            h = qHashMulti(h, EditingCycle::kitState(*kit));
    }
    return h;
}

// The step whose Undo and Redo are timed, with the New Library before and
// after it; made where it is not the last one made (so that Redo, run
// alone, has its step too).
struct Step {
    std::string kind;   // "Add >>" or "OK"
    size_t before = 0;
    size_t after = 0;
};
Step g_step;

// Makes the step `kind`; empty, or why it was not made as it must be.
std::string makeStep(const std::string& kind)
{
    if (g_step.kind == kind)
        return {};
    Bench& b = *g_bench;
    Window1& w = *b.w;
    g_step = Step();
    const bool add = kind == "Add >>";
    if (add || w.NewKitList->rows().rowCount() != kKits) {
        b.fresh(b.file);
        if (!add)
            b.addAll();
    }
    const quint64 steps = w.history().stepsMade();
    const size_t before = newLibraryPrint(w);
    if (add)
        b.addAll();
    else
        b.editorOk(37);
    bench::settle();
    std::string e = counts("New Library rows", w.NewKitList->rows().rowCount(), kKits);
    if (e.empty())
        e = counts("steps made", qint64(w.history().stepsMade() - steps), 1);
    if (e.empty() && newLibraryPrint(w) == before)
        e = "the New Library did not change";
    if (!e.empty())
        return kind + ": " + e;
    g_step = {kind, before, newLibraryPrint(w)};
    return {};
}

// `redo`: Redo is timed, else Undo; the other one (untimed) sets up the next
// round. Each is timed until the event loop has nothing left to do, then
// checked: the New Library as it was before the step (Undo) or after it
// (Redo). A failed check is the benchmark's error, naming the command.
void measure(benchmark::State& state, const std::string& kind, bool redo)
{
    if (const std::string e = makeStep(kind); !e.empty()) {
        state.SkipWithError(e.c_str());
        return;
    }
    Window1& w = *g_bench->w;
    const char* command = redo ? "Redo" : "Undo";
    double total = 0;
    std::string failed;
    for (auto _ : state) {
        if (redo) {
            w.undoStep();
            bench::settle();
        }
        QElapsedTimer clock;
        clock.start();
        if (!bench::leftOut(command))
            redo ? w.redoStep() : w.undoStep();
        const double s = double(bench::untilIdle(clock)) / 1e9;
        total += s;
        state.SetIterationTime(s);
        if (failed.empty() && newLibraryPrint(w) != (redo ? g_step.after : g_step.before))
            failed = std::string(command) + ": the New Library is not as it was " + (redo ? "after " : "before ")
                + kind;
        if (!redo) {
            w.redoStep();
            bench::settle();
        }
    }
    if (!failed.empty()) {
        // Where the lists stand is not known: the next makes its step anew.
        g_step = Step();
        state.SkipWithError(failed.c_str());
        return;
    }
    state.counters["ms"] = total * 1e3 / double(state.iterations());
    state.counters["goal_ms"] = 16;
    state.counters["new_rows"] = w.NewKitList->rows().rowCount();
}

void BM_UndoAddOf100Kits(benchmark::State& state)
{
    measure(state, "Add >>", false);
}

void BM_RedoAddOf100Kits(benchmark::State& state)
{
    measure(state, "Add >>", true);
}

void BM_UndoEditorOkOn100Kits(benchmark::State& state)
{
    measure(state, "OK", false);
}

void BM_RedoEditorOkOn100Kits(benchmark::State& state)
{
    measure(state, "OK", true);
}

// What the history holds after 100 steps on the 100-kit library: each an
// editor's OK that changed one kit (arg 0) or every kit (arg 1). Checked
// first: the history holds the 100 steps.
void BM_HistoryOf100Steps(benchmark::State& state)
{
    const bool everyKit = state.range(0) != 0;
    Window1& w = *g_bench->w;
    if (const std::string e = makeStep("OK"); !e.empty()) {
        state.SkipWithError(e.c_str());
        return;
    }
    g_step = Step();
    w.history().reset();
    const double before = residentMB();
    for (auto _ : state) {
        for (int i = 0; i < UndoHistory::kStepLimit; ++i)
            g_bench->editorOk(i % kKits, everyKit);
    }
    if (const std::string e = counts("steps held", w.history().stepCount(), UndoHistory::kStepLimit); !e.empty()) {
        state.SkipWithError(("OK, 100 times: " + e).c_str());
        return;
    }
    state.counters["steps"] = w.history().stepCount();
    state.counters["held_MB"] = double(w.history().heldBytes()) / (1024.0 * 1024.0);
    state.counters["resident_growth_MB"] = residentMB() - before;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = roundsFrom(argc, argv, 10);
    for (const auto& [name, fn] : {std::pair{"BM_UndoAddOf100Kits", &BM_UndoAddOf100Kits},
                                   std::pair{"BM_RedoAddOf100Kits", &BM_RedoAddOf100Kits},
                                   std::pair{"BM_UndoEditorOkOn100Kits", &BM_UndoEditorOkOn100Kits},
                                   std::pair{"BM_RedoEditorOkOn100Kits", &BM_RedoEditorOkOn100Kits}})
        benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Iterations(rounds)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("BM_HistoryOf100Steps", BM_HistoryOf100Steps)
        ->Arg(0)
        ->Arg(1)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    return runWidgetBenchmarks(argc, argv, g_bench);
}
