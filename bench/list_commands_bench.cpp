// Every list command of the main window on big lists, through the shown
// window on the offscreen platform: the Source Library holds 1,000 or 6,000
// whole TD-20 kits, the 31,011 TD-10 kits or the 215,092 TD-3 kits a 16 MB
// file holds. Each command is timed from the click, key or menu item to the
// moment the event loop has taken in what it posted; Undo and Redo of each
// command that makes a step are timed too.
//
// Each size runs in a process of its own (this program, started again with
// --size), so that the peak memory given beside each command is that
// size's: the process's high-water mark of resident memory up to the end of
// the command, the load included. The load's time is beside it.
//
// A command that could take too long at a size is skipped there and named
// as such: when it took more than kCapSeconds at the size before, or its
// time there grown with the square of the rows would. Its Undo and Redo are
// skipped with it. The commands run in the order listed, each on the lists
// the ones before left; a filter that leaves some out changes what the
// others find.
//
//   build/bin/pelorian_list_bench
//   build/bin/pelorian_list_bench --sizes=0,1      (the TD-20 sizes alone)

#include "WholeKitFiles.h"
#include "app/App.h"
#include "kits/FileBounds.h"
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
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kCapSeconds = 20;

struct Size {
    const char* name;
    const char* model;
    int kits;   // 0: as many as 16 MB hold
};

const Size kSizes[] = {
    {"TD20_1000", "TD-20", 1000},
    {"TD20_6000", "TD-20", 6000},
    {"TD10_16MB", "TD-10", 0},
    {"TD3_16MB", "TD-3", 0},
};

// `kits` whole kits of `model` (0: as many as 16 MB hold), as the module
// sends them; the TD-3's without the name packet, its densest.
QByteArray kitFile(const Size& size)
{
    const bool unnamed = std::string(size.model) == "TD-3";
    for (const SysexBuilder::ModelKit& m : SysexBuilder::modelKits()) {
        if (std::string(size.model) != m.module)
            continue;
        return wholeKitsDump(m, unnamed, size.kits);
    }
    return {};
}

// Saves to the file it names; every question about the New Library is
// answered Don't Save, any other with its first button.
struct BenchPrompts : SilentPrompts {
    QString savePath;
    int ask(const QString&, const QStringList& buttons) override
    {
        const qsizetype dontSave = buttons.indexOf(QStringLiteral("Don't Save"));
        return dontSave >= 0 ? int(dontSave) : 0;
    }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&, QString*) override
    {
        return savePath;
    }
};

struct Shown {
    QTemporaryDir dir;
    BenchPrompts prompts;
    App app{prompts};
    std::unique_ptr<Window1> w;
    double loadMs = 0;
    long loadPeakKb = 0;

    Shown(const Size& size, const QString& file)
    {
        prompts.savePath = QDir(dir.path()).filePath(QStringLiteral("Saved.syx"));
        w = std::make_unique<Window1>(app, prompts, dir.path());
        app.setMainWindow(w.get());
        w->show();
        w->activateWindow();
        w->selectModuleEntry(w->ModuleSelection->findText(QString::fromLatin1(size.model)));
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        w->loadFile(file);
        QCoreApplication::processEvents();
        loadMs = double(clock.nsecsElapsed()) / 1e6;
        loadPeakKb = statusKb("VmHWM:");
        w->whatToCopy->setCurrentIndex(0);
    }
    ~Shown() { w->hide(); }

    KitListView* src() const { return w->OldKitList; }
    KitListView* dst() const { return w->NewKitList; }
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

struct Command {
    std::string name;
    std::function<void(Shown&)> setup;
    std::function<void(Shown&)> run;
    std::string needs;   // the command an Undo or Redo takes back or makes again
};

// The commands in the order they run, each with its setup.
std::vector<Command> commands()
{
    std::vector<Command> c;
    const auto none = [](Shown&) {};
    const auto stepped = [&c](const std::string& name, std::function<void(Shown&)> setup,
                              std::function<void(Shown&)> run) {
        c.push_back({name, std::move(setup), std::move(run), {}});
        c.push_back({"Undo_" + name, [](Shown&) {}, [](Shown& s) { s.w->undoStep(); }, name});
        c.push_back({"Redo_" + name, [](Shown&) {}, [](Shown& s) { s.w->redoStep(); }, name});
    };
    // The Source Library.
    c.push_back({"Source_SelectAll_button", [](Shown& s) { s.src()->rows().selectNone(); },
                 [](Shown& s) { s.w->bvlSelectAllNewKits1->click(); }, {}});
    c.push_back({"Source_SelectNone_menu", [](Shown& s) { s.src()->rows().selectAll(); },
                 [](Shown& s) { menuOn(s.src(), "EditSelectNone"); }, {}});
    c.push_back({"Source_SelectAll_CtrlA", [](Shown& s) { s.src()->rows().selectNone(); s.src()->setFocus(); },
                 [](Shown& s) { QTest::keyClick(s.src(), Qt::Key_A, Qt::ControlModifier); }, {}});
    c.push_back({"Source_Click", [](Shown& s) { s.src()->rows().selectAll(); },
                 [](Shown& s) { click(s.src(), 0); }, {}});
    c.push_back({"Source_ShiftClickRange", [](Shown& s) { click(s.src(), 0); },
                 [](Shown& s) { click(s.src(), s.src()->rows().rowCount() - 1, Qt::ShiftModifier); }, {}});
    c.push_back({"Source_CtrlClick", [](Shown& s) { s.src()->rows().selectAll(); },
                 [](Shown& s) { click(s.src(), 1, Qt::ControlModifier); }, {}});
    stepped("AddOne", [](Shown& s) { selectOnly(s.src(), s.src()->rows().rowCount() - 1); },
            [](Shown& s) { s.w->CopyButton->click(); });
    stepped("AddAllSelected", [](Shown& s) { s.src()->rows().selectAll(); },
            [](Shown& s) { s.w->CopyButton->click(); });
    // The New Library, now as big as the source list.
    c.push_back({"New_SelectAll_button", [](Shown& s) { s.dst()->rows().selectNone(); },
                 [](Shown& s) { s.w->bvlSelectAllNewKits->click(); }, {}});
    c.push_back({"New_SelectNone_button", [](Shown& s) { s.dst()->rows().selectAll(); },
                 [](Shown& s) { s.w->bvlSelectNoneNewKits->click(); }, {}});
    c.push_back({"New_SelectAll_CtrlA", [](Shown& s) { s.dst()->rows().selectNone(); s.dst()->setFocus(); },
                 [](Shown& s) { QTest::keyClick(s.dst(), Qt::Key_A, Qt::ControlModifier); }, {}});
    c.push_back({"New_CopyAllSelected", [](Shown& s) { s.dst()->rows().selectAll(); s.dst()->setFocus(); },
                 [](Shown& s) { s.w->bvlCopy->click(); }, {}});
    stepped("New_PasteOne",
            [](Shown& s) {
                selectOnly(s.dst(), 0);
                s.dst()->setFocus();
                s.w->bvlCopy->click();
                selectOnly(s.dst(), 1);
            },
            [](Shown& s) { s.w->bvlPaste->click(); });
    stepped("New_CutOne", [](Shown& s) { selectOnly(s.dst(), 2); s.dst()->setFocus(); },
            [](Shown& s) { s.w->bvlCut->click(); });
    stepped("New_DeleteSelectionOne", [](Shown& s) { selectOnly(s.dst(), 2); s.dst()->setFocus(); },
            [](Shown& s) { menuOn(s.dst(), "EditDeleteSelection"); });
    stepped("New_DragOneToEnd", [](Shown& s) { selectOnly(s.dst(), 0); },
            [](Shown& s) { s.dst()->dropRowsAtGap(s.dst()->rows().rowCount()); });
    stepped("New_FirstKitNumber", none, [](Shown& s) {
        s.w->kitNumber->setText(QStringLiteral("5"));
        s.w->kitNumber->setModified(true);
        emit s.w->kitNumber->editingFinished();
    });
    c.push_back({"New_Expand", [](Shown& s) { s.dst()->rows().selectNone(); },
                 [](Shown& s) { s.dst()->toggleExpanded(3); }, {}});
    c.push_back({"New_Collapse", none, [](Shown& s) { s.dst()->toggleExpanded(3); }, {}});
    c.push_back({"New_Save", none, [](Shown& s) { s.w->chooseMenuItem(QStringLiteral("FileSave")); }, {}});
    c.push_back({"ModelPopupEmptiesLists", none, [](Shown& s) {
                     s.w->selectModuleEntry(s.w->ModuleSelection->findText(QStringLiteral("TD-12")));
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
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return b;
    char name[128];
    double rows = 0;
    double seconds = 0;
    while (std::fscanf(f, "%127s %lf %lf", name, &rows, &seconds) == 3) {
        if (seconds < 0)
            b.skipped[name] = true;
        else
            b.took[name] = {rows, seconds};
    }
    std::fclose(f);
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

void BM_Command(benchmark::State& state, const Command& command, const Before& before)
{
    Shown& s = *g_shown;
    const double rows = s.src()->rows().rowCount() + s.dst()->rows().rowCount();
    std::string why;
    const auto was = before.took.find(command.name);
    if (!command.needs.empty() && g_skippedHere[command.needs]) {
        why = "skipped: " + command.needs + " was";
    } else if (before.skipped.count(command.name)) {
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
    for (auto _ : state) {
        command.setup(s);
        QCoreApplication::processEvents();
        QElapsedTimer clock;
        clock.start();
        command.run(s);
        QCoreApplication::processEvents();
        seconds = double(clock.nsecsElapsed()) / 1e9;
        state.SetIterationTime(seconds);
    }
    note(command.name, rows, seconds);
    state.counters["ms"] = seconds * 1e3;
    state.counters["source_rows"] = s.src()->rows().rowCount();
    state.counters["new_rows"] = s.dst()->rows().rowCount();
    state.counters["load_ms"] = s.loadMs;
    state.counters["load_peak_MB"] = double(s.loadPeakKb) / 1024;
    state.counters["peak_MB"] = double(statusKb("VmHWM:")) / 1024;
}

// One size, in this process.
int runSize(int argc, char** argv, const Size& size, const QString& file)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    static const std::vector<Command> all = commands();
    static const Before before = readBefore(g_timesIn);
    Shown shown(size, file);
    g_shown = &shown;
    for (const Command& c : all) {
        benchmark::RegisterBenchmark((std::string(size.name) + "/" + c.name).c_str(), BM_Command, c, before)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_shown = nullptr;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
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
    std::string sizes = "0,1,2,3";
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
        timesIn = timesOut;
        QFile::remove(file);
    }
    return rc == 0 ? 0 : 1;
}
