// Undo and Redo in the shown main window, on the offscreen platform, with a
// 100-kit TD-20EXP library: of Add >> of all 100 kits, and of an editor's
// OK on the 100-kit New Library. Each is timed from the command to the
// moment the lists' views have taken the rows in, and is meant to stay
// within 16 ms (one frame). Two more figures: what 100 steps hold, when
// each changes one kit and when each changes every kit.

#include "app/App.h"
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
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include "WidgetBenchMain.h"

#include <chrono>
#include <memory>

namespace {

constexpr int kKits = 100;

struct Bench {
    QTemporaryDir dir;
    SilentPrompts prompts;
    App app{prompts};
    std::unique_ptr<Window1> w;

    Bench()
    {
        w = std::make_unique<Window1>(app, prompts, dir.path());
        app.setMainWindow(w.get());
        w->show();
        const QString file = QDir(dir.path()).filePath(QStringLiteral("Library.syx"));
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
        fresh(file);
    }
    ~Bench() { w->hide(); }

    // The library loaded anew into the source list, the history empty.
    void fresh(const QString& file)
    {
        w->selectModuleEntry(w->ModuleSelection->findText(QStringLiteral("TD-20")));
        w->selectModuleEntry(w->ModuleSelection->findText(QStringLiteral("TD-20EXP")));
        w->loadFile(file);
        QCoreApplication::processEvents();
    }
    void addAll()
    {
        w->bvlSelectAllNewKits1->click();
        w->whatToCopy->setCurrentIndex(0);
        w->CopyButton->click();
        QCoreApplication::processEvents();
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

double timed(const std::function<void()>& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    QCoreApplication::processEvents();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `redo`: Redo is timed, else Undo; the other one sets up the next round.
void measure(benchmark::State& state, bool redo)
{
    Window1& w = *g_bench->w;
    double total = 0;
    for (auto _ : state) {
        if (redo)
            w.undoStep();
        const double s = timed([&] { redo ? w.redoStep() : w.undoStep(); });
        if (!redo)
            w.redoStep();
        QCoreApplication::processEvents();
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["ms"] = total * 1e3 / double(state.iterations());
    state.counters["goal_ms"] = 16;
    state.counters["new_rows"] = w.NewKitList->rows().rowCount();
}

void BM_UndoAddOf100Kits(benchmark::State& state)
{
    g_bench->addAll();
    measure(state, false);
}

void BM_RedoAddOf100Kits(benchmark::State& state)
{
    measure(state, true);
}

void BM_UndoEditorOkOn100Kits(benchmark::State& state)
{
    g_bench->editorOk(37);
    measure(state, false);
}

void BM_RedoEditorOkOn100Kits(benchmark::State& state)
{
    measure(state, true);
}

// What the history holds after 100 steps on the 100-kit library: each an
// editor's OK that changed one kit (arg 0) or every kit (arg 1).
void BM_HistoryOf100Steps(benchmark::State& state)
{
    const bool everyKit = state.range(0) != 0;
    Window1& w = *g_bench->w;
    w.history().reset();
    const double before = residentMB();
    for (auto _ : state) {
        for (int i = 0; i < UndoHistory::kStepLimit; ++i)
            g_bench->editorOk(i % kKits, everyKit);
    }
    state.counters["steps"] = w.history().stepCount();
    state.counters["held_MB"] = double(w.history().heldBytes()) / (1024.0 * 1024.0);
    state.counters["resident_growth_MB"] = residentMB() - before;
}

} // namespace

BENCHMARK(BM_UndoAddOf100Kits)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoAddOf100Kits)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UndoEditorOkOn100Kits)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedoEditorOkOn100Kits)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryOf100Steps)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, g_bench);
}
