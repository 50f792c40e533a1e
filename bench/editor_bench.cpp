// The COSM editor on a 100-kit TD-20EXP library, on the offscreen platform:
// opening it (every kit cloned, the first shown and painted), switching to
// the next kit, and OK rebuilding the list shown in a kit list view. Each is
// meant to stay under 50 ms.

#include "editors/COSMEditor.h"
#include "editors/EditorFixtures.h"
#include "widgets/KitListView.h"
#include "SilentPrompts.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <benchmark/benchmark.h>

#include "WidgetBenchMain.h"

#include <chrono>
#include <memory>

namespace {

struct Bench {
    SilentPrompts prompts;
    KitListView list;
    QList<DrumKitPtr> kits;

    Bench()
    {
        QFile xml(QStringLiteral(PELORIAN_RESOURCES_DIR "/XML_TD20EXP.txt"));
        if (xml.open(QIODevice::ReadOnly))
            drumUtilities::initInstruments(QString::fromLatin1(xml.readAll()));
        for (int k = 0; k < 100; ++k) {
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
        QCoreApplication::processEvents();
        return editor;
    }
};

Bench* g_bench = nullptr;

template <typename F>
void timed(benchmark::State& state, F&& step)
{
    double total = 0;
    for (auto _ : state) {
        const double s = step();
        total += s;
        state.SetIterationTime(s);
    }
    state.counters["ms"] = total * 1e3 / double(state.iterations());
    state.counters["goal_ms"] = 50;
}

double seconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_OpenCOSMEditor(benchmark::State& state)
{
    timed(state, [] {
        const auto start = std::chrono::steady_clock::now();
        auto editor = g_bench->open();
        const double s = seconds(start);
        editor.reset();
        return s;
    });
}

void BM_SwitchKit(benchmark::State& state)
{
    auto editor = g_bench->open();
    int next = 0;
    timed(state, [&] {
        next = (next + 1) % editor->kitSelector->count();
        const auto start = std::chrono::steady_clock::now();
        editor->kitSelector->setCurrentIndex(next);
        QCoreApplication::processEvents();
        return seconds(start);
    });
}

void BM_OkRebuildsTheList(benchmark::State& state)
{
    timed(state, [] {
        g_bench->reset();
        QCoreApplication::processEvents();
        auto editor = g_bench->open();
        const auto start = std::chrono::steady_clock::now();
        editor->closeEditor->click();
        QCoreApplication::processEvents();
        return seconds(start);
    });
}

} // namespace

BENCHMARK(BM_OpenCOSMEditor)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SwitchKit)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OkRebuildsTheList)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runWidgetBenchmarks(argc, argv, g_bench);
}
