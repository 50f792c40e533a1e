// Opening a 100-kit library into the main window's source list through the
// window's own open path (Window1::loadFile), timed from reading the file
// until the event loop has nothing left to do (EventLoopIdle.h). The window
// is real and shown, on the offscreen platform. Two libraries: a TD-50
// backup, and a TD-20EXP bulk dump, whose reader lets the window repaint as
// it goes. Each open is checked first, on a source list the model pop-up
// emptied before it: the list holds every kit of the file (the dump's last
// named as it was written) and its view every row. A failed check is the
// benchmark's error, naming the command, and the program ends with status
// 1. PELORIAN_BENCH_LEAVE_OUT=Open opens nothing (LeftOut.h): the check then
// fails.

#include "EventLoopIdle.h"
#include "LeftOut.h"
#include "app/App.h"
#include "backup/BackupLayouts.h"
#include "widgets/KitListView.h"
#include "mainwindow/Window1.h"
#include "SilentPrompts.h"
#include "support/BackupBuilders.h"
#include "support/SysexBuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include "kits/FileBounds.h"

#include <benchmark/benchmark.h>

#include "WidgetBenchMain.h"

#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kDumpKits = 100;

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
            for (int k = 0; k < kDumpKits; ++k)
                d.write(SysexBuilder::gen2Kit(id, k, SysexBuilder::gen2Image("Kit " + QByteArray::number(k), 2188)));
        }
    }
    ~Bench() { w->hide(); }
};

// Made in main, after the application object and gone before it.
Bench* g_bench = nullptr;

Bench& bench() { return *g_bench; }

std::string counts(const char* what, long long got, long long wanted)
{
    return got == wanted ? std::string()
                         : std::string(what) + " " + std::to_string(got) + ", not " + std::to_string(wanted);
}

int kitRows(const KitRowModel& rows)
{
    int kits = 0;
    for (int r = 0; r < rows.rowCount(); ++r)
        kits += rows.isKitRow(r) ? 1 : 0;
    return kits;
}

// Each round: the source list emptied by the model pop-up (another model,
// then `model`: untimed), then the file opened as the user would, timed
// until the event loop has nothing left to do and checked: the source list
// holds every kit of the file (`kits`), the last named `lastName` where it
// is not empty. A failed check is the benchmark's error, naming the command.
void BM_OpenLibraryIntoList(benchmark::State& state, bool bulkDump)
{
    Bench& b = bench();
    Window1& w = *b.w;
    const QString model = bulkDump ? QStringLiteral("TD-20EXP") : QStringLiteral("TD-50");
    const QString other = bulkDump ? QStringLiteral("TD-50") : QStringLiteral("TD-20EXP");
    const QString file = bulkDump ? b.dumpFile : b.file;
    const int kits = bulkDump ? kDumpKits : int(BackupLayouts::td50().kitCount);
    const QString lastName = bulkDump ? QStringLiteral("Kit %1").arg(kDumpKits - 1) : QString();
    KitRowModel& rows = w.OldKitList->rows();
    double total = 0;
    std::string failed;
    for (auto _ : state) {
        w.selectModuleEntry(w.ModuleSelection->findText(other));
        w.selectModuleEntry(w.ModuleSelection->findText(model));
        bench::settle();
        if (rows.rowCount() != 0) {
            failed = "the model pop-up left " + std::to_string(rows.rowCount()) + " rows in the source list";
            break;
        }
        QElapsedTimer clock;
        clock.start();
        if (!bench::leftOut("Open"))
            w.loadFile(file);
        const double s = double(bench::untilIdle(clock)) / 1e9;
        total += s;
        state.SetIterationTime(s);
        std::string e = counts("kits in the source list", kitRows(rows), kits);
        if (e.empty() && w.OldKitList->model()->rowCount() != rows.rowCount())
            e = "the view holds " + std::to_string(w.OldKitList->model()->rowCount()) + " rows of "
                + std::to_string(rows.rowCount());
        if (e.empty() && !lastName.isEmpty() && rows.cell(rows.rowCount() - 1, 0).trimmed() != lastName)
            e = "the last kit is \"" + rows.cell(rows.rowCount() - 1, 0).toStdString() + "\", not \""
                + lastName.toStdString() + "\"";
        if (failed.empty() && !e.empty())
            failed = "Open: " + e;
    }
    if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    state.counters["rows"] = rows.rowCount();
    state.counters["ms"] = total * 1e3 / double(state.iterations());
    state.counters["goal_ms"] = 100;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = roundsFrom(argc, argv, 5);
    for (const auto& [name, bulkDump] : {std::pair{"TD50_backup_100_kits", false},
                                         std::pair{"TD20EXP_bulk_dump_100_kits", true}})
        benchmark::RegisterBenchmark((std::string("BM_OpenLibraryIntoList/") + name).c_str(), BM_OpenLibraryIntoList,
                                     bulkDump)
            ->UseManualTime()
            ->Iterations(rounds)
            ->Unit(benchmark::kMillisecond);
    return runWidgetBenchmarks(argc, argv, g_bench);
}
