// Opening a 100-kit library into the main window's source list through the
// window's own open path (Window1::loadFile), timed from reading the file to
// the moment the list's view has taken in every row. The window is real and
// shown, on the offscreen platform. Two libraries: a TD-50 backup, and a
// TD-20EXP bulk dump, whose reader lets the window repaint as it goes.

#include "app/App.h"
#include "widgets/KitListView.h"
#include "mainwindow/Window1.h"
#include "SilentPrompts.h"
#include "support/BackupBuilders.h"
#include "support/SysexBuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "kits/FileBounds.h"

#include <benchmark/benchmark.h>

#include "WidgetBenchMain.h"

#include <chrono>
#include <memory>

namespace {

struct Bench {
    QTemporaryDir dir;
    SilentPrompts prompts;
    App app{prompts};
    std::unique_ptr<Window1> w;
    QString file;      // the TD-50 backup
    QString dumpFile;  // the TD-20EXP bulk dump

    Bench()
    {
        w = std::make_unique<Window1>(app, prompts, dir.path());
        app.setMainWindow(w.get());
        w->show();   // the Open event: preferences, then the first model, the TD-50
        w->selectModuleEntry(w->ModuleSelection->findText(QStringLiteral("TD-50")));
        QCoreApplication::processEvents();
        file = QDir(dir.path()).filePath(QStringLiteral("Library.TD0"));
        QFile f(file);
        if (f.open(QIODevice::WriteOnly))
            f.write(BackupBuilders::td50());
        dumpFile = QDir(dir.path()).filePath(QStringLiteral("Library.syx"));
        QFile d(dumpFile);
        if (d.open(QIODevice::WriteOnly)) {
            const QByteArray id("\x00\x00\x35", 3);
            for (int k = 0; k < 100; ++k)
                d.write(SysexBuilder::gen2Kit(id, k, SysexBuilder::gen2Image("Kit " + QByteArray::number(k), 2188)));
        }
    }
    ~Bench() { w->hide(); }
};

// Made in main, after the application object and gone before it.
Bench* g_bench = nullptr;

Bench& bench() { return *g_bench; }

// Opens the file as the user would and returns the rows the view holds.
int openIntoSourceList(Bench& b, const QString& model, const QString& file)
{
    Window1& w = *b.w;
    if (w.destType != model)
        w.selectModuleEntry(w.ModuleSelection->findText(model));
    w.loadFile(file);
    QCoreApplication::processEvents();
    return w.OldKitList->model()->rowCount();
}

void BM_OpenLibraryIntoList(benchmark::State& state, bool bulkDump)
{
    Bench& b = bench();
    const QString model = bulkDump ? QStringLiteral("TD-20EXP") : QStringLiteral("TD-50");
    const QString file = bulkDump ? b.dumpFile : b.file;
    int rows = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rows = openIntoSourceList(b, model, file);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["rows"] = rows;
    state.counters["ms"] = total * 1e3 / double(state.iterations());
    state.counters["goal_ms"] = 100;
}

} // namespace

BENCHMARK_CAPTURE(BM_OpenLibraryIntoList, TD50_backup_100_kits, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenLibraryIntoList, TD20EXP_bulk_dump_100_kits, true)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, g_bench);
}
