// Opening a 100-kit TD-50 backup into the main window's source list, timed
// from reading the file to the moment the list's view has taken in every row
// (the event loop has run once the rows are in). The window is real and
// shown, on the offscreen platform.
//
// Two ways of filling the list are measured: the rows added in one go with
// the event loop run at the end, and the event loop run after every row (as a
// reader does that lets the window repaint while it works).

#include "app/App.h"
#include "formats/BackupReader.h"
#include "formats/UserPrompts.h"
#include "lists/KitListView.h"
#include "mainwindow/Window1.h"
#include "support/BackupBuilders.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

// Answers every question with its default; opening a backup of the
// selected model asks nothing.
class SilentPrompts : public UserPrompts {
public:
    void showMessage(const QString&) override {}
    int ask(const QString&, const QStringList&) override { return 0; }
    QString openFileName(const QString&, const QString&, const QString&) override { return {}; }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&, QString*) override { return {}; }
    QString folderName(const QString&, const QString&) override { return {}; }
};

struct Bench {
    QTemporaryDir dir;
    SilentPrompts prompts;
    App app{prompts};
    std::unique_ptr<Window1> w;
    QString file;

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
    }
    ~Bench() { w->hide(); }
};

// Made in main, after the application object and gone before it.
Bench* g_bench = nullptr;

Bench& bench() { return *g_bench; }

// Returns the rows the view holds afterwards.
int openIntoSourceList(Bench& b, bool eventLoopPerRow)
{
    Window1& w = *b.w;
    w.clearOldKits();
    QFile f(b.file);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = f.readAll();
    BackupReader::Settings settings;
    settings.destType = w.destType;
    settings.blankKit = w.blankKit;
    settings.shownName = QStringLiteral("Library.TD0");
    BackupReader::Hooks hooks;
    if (eventLoopPerRow)
        hooks.processEvents = [] { QCoreApplication::processEvents(); };
    BackupReader::loadTD0(bytes, settings, w.OldKitList->rows(), b.prompts, hooks);
    w.OldKitList->viewport()->update();
    QCoreApplication::processEvents();
    return w.OldKitList->model()->rowCount();
}

void BM_OpenLibraryIntoList(benchmark::State& state, bool eventLoopPerRow)
{
    Bench& b = bench();
    int rows = 0;
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rows = openIntoSourceList(b, eventLoopPerRow);
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["rows"] = rows;
    state.counters["ms"] = total * 1e3 / double(state.iterations());
    state.counters["goal_ms"] = 100;
}

} // namespace

BENCHMARK_CAPTURE(BM_OpenLibraryIntoList, TD50_100_kits, false)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_OpenLibraryIntoList, TD50_100_kits_event_loop_per_row, true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    {
        Bench b;
        g_bench = &b;
        benchmark::RunSpecifiedBenchmarks();
        g_bench = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
