// Stopping a long read through the shown main window on the offscreen
// platform: Escape (the read's Cancel) and Ctrl+Q, each posted as a key
// event once the read is half done (as it begins, for the TD-20 files), on the 215,092-kit TD-3 file and the
// 31,011-kit TD-10 file a 16 MB file holds, and on 6,000 and 1,000 TD-20
// kits. Cancel is timed from the key to the read stopped (loadFile back,
// the source list put back), Quit from the key to the window closed (the
// program's end: its last window gone), each until the event loop then
// has nothing left to do. Each result is checked first: the source list
// holds again the two kits it held before, and after Quit the window has
// closed; a failed check is reported as an error, not a time, and the
// program ends with status 1.
//
//   build/bin/pelorian_read_bench
//   build/bin/pelorian_read_bench --benchmark_filter=TD20_1000   (the smallest read)
//
// PELORIAN_BENCH_LEAVE_OUT=CancelDuringRead (or QuitDuringRead) posts no key
// (see LeftOut.h): the read then runs to its end, and the check fails.

#include "WholeKitFiles.h"
#include "BenchWindow.h"
#include "EventLoopIdle.h"
#include "LeftOut.h"
#include "mainwindow/Window1.h"
#include "WidgetBenchMain.h"
#include "widgets/ReadStopPanel.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>

#include <map>
#include <memory>
#include <string>

namespace {

struct Size {
    const char* name;
    const char* model;
    int kits;        // 0: as many as 16 MB hold
    double keyAt;    // the share of the read done when the key is posted
};

// The shorter reads let events run a few times only: their key comes at
// the first time, as the read begins.
const Size kSizes[] = {
    {"TD3_16MB", "TD-3", 0, 0.5},
    {"TD10_16MB", "TD-10", 0, 0.5},
    {"TD20_6000", "TD-20", 6000, 0},
    {"TD20_1000", "TD-20", 1000, 0},
};

// The files each size reads: two kits to start from, and the long read.
struct Files {
    QTemporaryDir dir;
    std::map<std::string, std::pair<QString, QString>> bySize;

    std::pair<QString, QString> of(const Size& size)
    {
        auto found = bySize.find(size.name);
        if (found != bySize.end())
            return found->second;
        const bool unnamed = std::string(size.model) == "TD-3";
        for (const SysexBuilder::ModelKit& m : SysexBuilder::modelKits()) {
            if (std::string(size.model) != m.module)
                continue;
            const QString before = write(QStringLiteral("before_%1.syx").arg(size.name), wholeKitsDump(m, unnamed, 2));
            const QString many = write(QStringLiteral("many_%1.syx").arg(size.name), wholeKitsDump(m, unnamed, size.kits));
            return bySize[size.name] = {before, many};
        }
        return {};
    }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(dir.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
};

struct Bench {
    Files files;
};
Bench* g_bench = nullptr;

enum class Way { Cancel, Quit };

// One read stopped: the time from the key to the read stopped (Cancel) or
// the window closed (Quit), in seconds; negative with `error` set when the
// check failed.
double stopOnce(const Size& size, Way way, std::string& error)
{
    const auto [before, many] = g_bench->files.of(size);
    BenchWindow window(QString::fromLatin1(size.model));
    Window1& w = window.w;
    w.activateWindow();
    w.loadFile(before);
    QCoreApplication::processEvents();
    if (w.OldKitList->rows().rowCount() != 2) {
        error = "the two kits to start from did not load";
        return -1;
    }
    const QString caption = w.OldLib->title();
    w.OldKitList->setFocus();

    // Half way through the read, the key arrives as the window system
    // would hand it over: queued, taken when the read lets events run.
    QElapsedTimer clock;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ReadStopPanel* panel = w.readStopPanel();
        if (clock.isValid() || !panel || !panel->running() || panel->bar()->value() < panel->bar()->maximum() * size.keyAt)
            return;
        watch.stop();
        const bool quit = way == Way::Quit;
        const Qt::Key key = quit ? Qt::Key_Q : Qt::Key_Escape;
        const Qt::KeyboardModifiers mods = quit ? Qt::ControlModifier : Qt::NoModifier;
        if (!bench::leftOut(quit ? "QuitDuringRead" : "CancelDuringRead")) {
            QCoreApplication::postEvent(w.OldKitList, new QKeyEvent(QEvent::KeyPress, key, mods));
            QCoreApplication::postEvent(w.OldKitList, new QKeyEvent(QEvent::KeyRelease, key, mods));
        }
        clock.start();
    });
    watch.start(0);
    w.loadFile(many);
    if (!clock.isValid()) {
        error = "the read never let events run where the key was to come";
        return -1;
    }
    if (way == Way::Quit) {
        QElapsedTimer bound;
        bound.start();
        while (w.isVisible() && bound.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    const double seconds = double(bench::untilIdle(clock)) / 1e9;
    if (!w.readStopped() || w.OldKitList->rows().rowCount() != 2 || w.OldLib->title() != caption) {
        error = "the read was not stopped with the source list as it was";
        return -1;
    }
    if (way == Way::Quit && w.isVisible()) {
        error = "the window did not close";
        return -1;
    }
    return seconds;
}

void stopRead(benchmark::State& state, const Size& size, Way way)
{
    for (auto _ : state) {
        std::string error;
        const double seconds = stopOnce(size, way, error);
        if (seconds < 0) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.SetIterationTime(seconds);
    }
}

const bool kRegistered = [] {
    for (const Size& size : kSizes) {
        benchmark::RegisterBenchmark((std::string("CancelDuringRead/") + size.name).c_str(),
                                     [&size](benchmark::State& s) { stopRead(s, size, Way::Cancel); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
        benchmark::RegisterBenchmark((std::string("QuitDuringRead/") + size.name).c_str(),
                                     [&size](benchmark::State& s) { stopRead(s, size, Way::Quit); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    return true;
}();

} // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv, g_bench); }
