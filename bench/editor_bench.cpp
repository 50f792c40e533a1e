// The COSM editor on a 100-kit TD-20EXP library, on the offscreen platform:
// opening it (the first kit shown and painted), switching to the next kit,
// and OK after a rename putting the changed kit into the list shown in a kit
// list view. Each is meant to stay under 50 ms.
//
// Each is timed from the command until the event loop has nothing left to
// do (EventLoopIdle.h), and its result is checked first: the editor shows
// the kit it must (its place, the selector's entry, the name), and after OK
// the editor is closed, the list's kit 1 has the editor's bytes and kit 2
// its own. A failed check is the benchmark's error, naming the command, and
// the program ends with status 1. PELORIAN_BENCH_LEAVE_OUT=Open, Switch or
// OK runs nothing in that command's place (LeftOut.h): its check then fails.

#include "EventLoopIdle.h"
#include "LeftOut.h"
#include "editors/COSMEditor.h"
#include "editors/EditingCycle.h"
#include "editors/EditorFixtures.h"
#include "widgets/KitListView.h"
#include "SilentPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QFile>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include "WidgetBenchMain.h"

#include <memory>
#include <string>
#include <utility>

namespace {

constexpr int kKits = 100;

struct Bench {
    SilentPrompts prompts;
    KitListView list;
    QList<DrumKitPtr> kits;

    Bench()
    {
        QFile xml(QStringLiteral(PELORIAN_RESOURCES_DIR "/XML_TD20EXP.txt"));
        if (xml.open(QIODevice::ReadOnly))
            drumUtilities::initInstruments(QString::fromLatin1(xml.readAll()));
        for (int k = 0; k < kKits; ++k) {
            QList<editorTest::Layer> heads;
            for (int p = 0; p < 15; ++p)
                heads << editorTest::Layer{(k * 37 + p * 53) % 831, p * 10, 1, 2, 1, 1, 1, 1};
            kits << editorTest::kit(QStringLiteral("TD-20EXP"), QStringLiteral("Kit %1").arg(k + 1), heads);
        }
        reset();
        list.resize(600, 400);
        list.show();
    }
    void reset()
    {
        list.rows().clear();
        editorTest::fillList(list.rows(), kits, 1);
    }
    // The editor shown on kit 1 (the caller waits for it to be drawn).
    std::unique_ptr<COSMEditor> open()
    {
        EditorContext c;
        c.modelName = QStringLiteral("TD-20EXP");
        c.moduleID = QByteArray("\x00\x00\x35", 3);
        c.kitBaseAddress = 0x72;
        c.maxKitCount = 100;
        c.firstKitNumberText = QStringLiteral("1");
        c.prompts = &prompts;
        auto editor = std::make_unique<COSMEditor>(c);
        editor->initKit(list.rows(), 0);
        editor->show();
        return editor;
    }
};

Bench* g_bench = nullptr;

// A check's answer: empty when the result is the one the command must give.
std::string counts(const char* what, long long got, long long wanted)
{
    return got == wanted ? std::string()
                         : std::string(what) + " " + std::to_string(got) + ", not " + std::to_string(wanted);
}

// Runs each iteration's setup (untimed, the event loop then settled), the
// command (nothing where it is the one left out) timed until the event loop
// has nothing left to do, then its check: a failed check is the
// benchmark's error, naming the command, in place of its time.
template <typename Setup, typename Run, typename Check>
void timed(benchmark::State& state, const char* command, Setup&& setup, Run&& run, Check&& check)
{
    double total = 0;
    std::string failed;
    for (auto _ : state) {
        setup();
        bench::settle();
        QElapsedTimer clock;
        clock.start();
        if (!bench::leftOut(command))
            run();
        const double s = double(bench::untilIdle(clock)) / 1e9;
        state.SetIterationTime(s);
        total += s;
        if (failed.empty()) {
            const std::string e = check();
            if (!e.empty())
                failed = std::string(command) + ": " + e;
        }
    }
    if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    state.counters["ms"] = total * 1e3 / double(state.iterations());
    state.counters["goal_ms"] = 50;
}

// The editor shows kit `index` of the list: the cycle's current kit, the
// selector's entry and the name field.
std::string shows(COSMEditor& editor, int index)
{
    if (!editor.isVisible())
        return "the editor is not shown";
    std::string e = counts("kits in the editor", editor.cycle().kitCount(), kKits);
    if (e.empty())
        e = counts("kit shown", editor.cycle().current(), index);
    if (e.empty())
        e = counts("selector entry", editor.kitSelector->currentIndex(), index);
    const QString name = QStringLiteral("Kit %1").arg(index + 1);
    if (e.empty() && editor.editKitName->text().trimmed() != name)
        e = "the name shown is \"" + editor.editKitName->text().toStdString() + "\", not \"" + name.toStdString() + "\"";
    return e;
}

void BM_OpenCOSMEditor(benchmark::State& state)
{
    std::unique_ptr<COSMEditor> editor;
    timed(
        state, "Open", [&] { editor.reset(); }, [&] { editor = g_bench->open(); },
        [&] { return editor ? shows(*editor, 0) : std::string("no editor"); });
}

void BM_SwitchKit(benchmark::State& state)
{
    auto editor = g_bench->open();
    int next = 0;
    timed(
        state, "Switch", [&] { next = (next + 1) % editor->kitSelector->count(); },
        [&] { editor->kitSelector->setCurrentIndex(next); }, [&] { return shows(*editor, next); });
}

// OK after a change: a new name for the kit the editor opened on. The list
// then holds the editor's bytes for that kit and its own for every other.
void BM_OkRebuildsTheList(benchmark::State& state)
{
    std::unique_ptr<COSMEditor> editor;
    QByteArray edited;
    QByteArray other;   // kit 2's bytes, which OK must leave as they were
    timed(
        state, "OK",
        [&] {
            editor.reset();
            g_bench->reset();
            other = EditingCycle::kitState(*g_bench->list.rows().kitAt(1));
            editor = g_bench->open();
            editor->editKitName->setText(QStringLiteral("Edited"));
            edited = EditingCycle::kitState(*editor->cycle().kit(0));
        },
        [&] { editor->closeEditor->click(); },
        [&] {
            KitRowModel& rows = g_bench->list.rows();
            if (editor->isVisible())
                return std::string("the editor is still shown");
            std::string e = counts("rows", rows.rowCount(), kKits);
            if (e.empty() && EditingCycle::kitState(*rows.kitAt(0)) != edited)
                e = "kit 1's bytes in the list are not the editor's";
            if (e.empty() && EditingCycle::kitState(*rows.kitAt(1)) != other)
                e = "kit 2's bytes changed";
            return e;
        });
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = roundsFrom(argc, argv, 10);
    for (const auto& [name, fn] : {std::pair{"BM_OpenCOSMEditor", &BM_OpenCOSMEditor},
                                   std::pair{"BM_SwitchKit", &BM_SwitchKit},
                                   std::pair{"BM_OkRebuildsTheList", &BM_OkRebuildsTheList}})
        benchmark::RegisterBenchmark(name, fn)->UseManualTime()->Iterations(rounds)->Unit(benchmark::kMillisecond);
    return runWidgetBenchmarks(argc, argv, g_bench);
}
