// The largest reads of whole kits: a file of the largest size an open path
// reads (16 MB), filled with whole kits of one model as the program writes
// them (and the TD-3's as the module sends them, without the name packet,
// its densest), read by the dump reader alone and opened in the main window
// (offscreen), where the list takes in every kit.
//
// Each read runs in a process of its own (this program, started again with
// --measure), so that its peak memory is its own: the rise of the resident
// set's high-water mark over the read, the file's bytes included. In the
// window the longest time the event loop did not run during the read is
// given too (a timer asks every 5 ms), the time for the list to show its
// last kit after the read (scrolled to the end and painted), and that of Add
// >> of one kit, of its Undo and of Add >> once more, each a step of the
// history over every kit.
//
//   build/bin/pelorian_bound_bench --benchmark_filter=TD3

#include "FailureNotingReporter.h"
#include "WholeKitFiles.h"
#include "BenchWindow.h"
#include "formats/BulkDumpReader.h"
#include "formats/ModuleSettings.h"
#include "formats/TdmReader.h"
#include "kits/FileBounds.h"
#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"
#include "mainwindow/Window1.h"
#include "widgets/KitListView.h"
#include "SilentPrompts.h"
#include "support/SysexBuilder.h"
#include "support/TextDumpBuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// As many whole kits of `model` as 16 MB hold; "TD-3 unnamed": TD-3 kits
// without the name packet; "TD-8 text": a TD-8 text dump.
QByteArray largestFile(const std::string& model)
{
    if (model == "TD-8 text") {
        QByteArray text;
        const QByteArray kit = TextDumpBuilder::kits(64, "KIT");
        while (text.size() + kit.size() <= FileBounds::kMaxFileBytes)
            text += kit;   // 64 kits at a time, each number's copies alike
        return text;
    }
    const bool unnamed = model == "TD-3 unnamed";
    for (const SysexBuilder::ModelKit& m : SysexBuilder::modelKits()) {
        if (model != m.module && !(unnamed && std::string(m.module) == "TD-3"))
            continue;
        return wholeKitsDump(m, unnamed);
    }
    return {};
}

QString moduleOf(const std::string& model)
{
    return QString::fromStdString(model.substr(0, model.find(' ')));
}

struct Measured {
    double ms = 0;           // the read
    long kits = 0;           // kits it loaded
    long peakKb = 0;         // the rise of the high-water mark over the read
    double longestGapMs = 0; // window: the longest the event loop did not run
    double lastKitMs = 0;    // window: the list scrolled to its last kit and painted
    double addMs = 0;        // window: Add >> of the last kit to the New Library, a step of the history
    double undoMs = 0;       // window: Undo of it
    double againMs = 0;      // window: Add >> of it once more, the kits known to the history
};

// One read, in this process: the dump reader alone.
Measured readAlone(const std::string& model, const QString& path)
{
    Measured r;
    const long before = statusKb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    KitRowModel list;
    SilentPrompts prompts;
    const QString module = moduleOf(model);
    if (model == "TD-8 text") {
        Tdm::loadTDM8(bytes, module, list, prompts, {}, QStringLiteral("big.tdm"));
    } else {
        auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel(module), module, module);
        BulkDump::loadSysex(bytes, settings, list, prompts);
    }
    r.ms = double(clock.nsecsElapsed()) / 1e6;
    r.kits = list.rowCount();
    r.peakKb = statusKb("VmHWM:") - before;
    return r;
}

// One read, in this process: the file opened in the main window.
Measured readInWindow(const std::string& model, const QString& path)
{
    Measured r;
    BenchWindow window(moduleOf(model));
    Window1& w = window.w;

    QElapsedTimer sinceTurn;
    qint64 longest = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTurn.nsecsElapsed());
        sinceTurn.restart();
    });
    turns.start(5);
    const long before = statusKb("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    sinceTurn.start();
    w.loadFile(path);
    longest = std::max(longest, sinceTurn.nsecsElapsed());
    r.ms = double(clock.nsecsElapsed()) / 1e6;
    turns.stop();
    r.kits = w.OldKitList->rows().rowCount();
    r.longestGapMs = double(longest) / 1e6;

    clock.restart();
    w.OldKitList->scrollToBottom();
    w.OldKitList->viewport()->repaint();
    QCoreApplication::processEvents();
    r.lastKitMs = double(clock.nsecsElapsed()) / 1e6;

    KitRowModel& rows = w.OldKitList->rows();
    rows.selectNone();
    rows.setSelected(rows.rowCount() - 1, true);
    w.whatToCopy->setCurrentIndex(0);
    clock.restart();
    w.CopyButton->click();
    QCoreApplication::processEvents();
    r.addMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    w.undoStep();
    QCoreApplication::processEvents();
    r.undoMs = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    w.CopyButton->click();
    QCoreApplication::processEvents();
    r.againMs = double(clock.nsecsElapsed()) / 1e6;
    r.peakKb = statusKb("VmHWM:") - before;
    return r;
}

std::string g_self;   // this program, started again for each read

void BM_LargestRead(benchmark::State& state, const std::string& model, bool window)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(model == "TD-8 text" ? QStringLiteral("big.tdm") : QStringLiteral("big.syx"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(largestFile(model));
    }
    Measured m;
    for (auto _ : state) {
        const std::string command = g_self + " --measure '" + model + "' " + (window ? "window" : "alone") + " '"
            + path.toStdString() + "'";
        FILE* out = popen(command.c_str(), "r");
        if (!out || std::fscanf(out, "%lf %ld %ld %lf %lf %lf %lf %lf", &m.ms, &m.kits, &m.peakKb, &m.longestGapMs,
                                &m.lastKitMs, &m.addMs, &m.undoMs, &m.againMs) != 8) {
            state.SkipWithError("the read's process gave no figures");
        }
        if (out)
            pclose(out);
        state.SetIterationTime(m.ms / 1e3);
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / (1 << 20);
    state.counters["kits"] = double(m.kits);
    state.counters["ms"] = m.ms;
    state.counters["peak_MB"] = double(m.peakKb) / 1024;
    if (window) {
        state.counters["longest_gap_ms"] = m.longestGapMs;
        state.counters["last_kit_ms"] = m.lastKitMs;
        state.counters["add_ms"] = m.addMs;
        state.counters["undo_ms"] = m.undoMs;
        state.counters["add_again_ms"] = m.againMs;
    }
}

void registerAll()
{
    const char* const models[] = {"TD-20", "TD-20EXP", "TD-12", "TD-10",     "TD-10EXP",
                                  "TD-8",  "TD-6",     "TD-3",  "TD-3 unnamed", "TD-8 text"};
    for (const bool window : {false, true}) {
        for (const char* model : models) {
            std::string name = std::string(window ? "Window/" : "Reader/") + model;
            for (char& c : name)
                c = c == ' ' ? '_' : c == '-' ? '\0' : c;
            name.erase(std::remove(name.begin(), name.end(), '\0'), name.end());
            benchmark::RegisterBenchmark(name.c_str(), BM_LargestRead, std::string(model), window)
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMillisecond);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    // As the program itself does at its start.
    FileBounds::keepFreedMemoryForFiles();
    if (argc == 5 && std::string(argv[1]) == "--measure") {
        const std::string model = argv[2];
        const bool window = std::string(argv[3]) == "window";
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        const Measured m = window ? readInWindow(model, QString::fromLocal8Bit(argv[4]))
                                  : readAlone(model, QString::fromLocal8Bit(argv[4]));
        std::printf("%f %ld %ld %f %f %f %f %f\n", m.ms, m.kits, m.peakKb, m.longestGapMs, m.lastKitMs, m.addMs,
                    m.undoMs, m.againMs);
        return 0;
    }
    g_self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    int failed = 0;
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QCoreApplication app(argc, argv);
        registerAll();
        benchmark::Initialize(&argc, argv);
        FailureNotingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        failed = reporter.failed();
    }
    return failed == 0 ? 0 : 1;
}
