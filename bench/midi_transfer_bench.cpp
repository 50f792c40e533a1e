// Paced SysEx transmission through the send dialog.
//
// Loopback: 1000 kit messages at delays of 0, 50 and 500 ms, ticked by hand
// (a virtual clock); every period the timer is given is compared with the
// formula (delay + bytes x 11000 / 31250). "period_mismatches" must be 0;
// "virtual_ms" is the transfer's length on the virtual clock.
//
// JACK: a 100-kit TD-20 dump at delay 0 and a 10-kit one at delay 50 sent
// through the MIDI service to a stand-in module on a JACK server of the
// benchmark's own, on the real timer. Reports the wall time from Send to the
// dialog's close, the formula's total, their difference in percent, whether
// every byte arrived, and the pauses at the module: the one that came
// closest to its formula (tightest_pause_ms against its_formula_ms,
// min_margin_ms the difference) and how many fell short of the formula by
// more than one JACK period ("pauses_under_formula_less_period", which must
// be 0).

#include "midi/JackModule.h"
#include "midi/JackServer.h"
#include "midi/LoopbackMidi.h"
#include "midi/MidiDialogHost.h"
#include "midi/RtMidiService.h"
#include "midi/SendDialog.h"
#include "midi/core/SysexPacer.h"
#include "SilentPrompts.h"
#include "support/SysexBuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

struct BenchHost : MidiDialogHost {
    qint64 delay = 0;
    qint64 interMessageDelay() const override { return delay; }
    void setInterMessageDelay(qint64) override {}
    void setMidiOutDevice(const QString&) override {}
    void setMidiInDevice(const QString&) override {}
    QString startFolder() const override { return {}; }
    void setWorkDirectory(const QString&) override {}
    bool loadIntoSourceList(const QByteArray&) override { return false; }
};

QByteArray td20Dump(int kits)
{
    QByteArray dump;
    for (int k = 0; k < kits; ++k)
        dump += SysexBuilder::gen2Kit(SysexBuilder::bytes({0x00, 0x7A}), k % 50,
                                      SysexBuilder::gen2Image("Kit " + QByteArray::number(k), 2188));
    return dump;
}

// The first `count` messages of a stream of TD-20 kits.
QByteArray kitMessages(int count)
{
    const QByteArray dump = td20Dump(count / 10 + 1);
    SysexPacer p(dump);
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += p.tick().message;
    return out;
}

// delay + line time of every message, plus the first tick.
qint64 formulaTotal(const QByteArray& data, int delay)
{
    SysexPacer p(data);
    qint64 total = SysexPacer::kFirstTickMs;
    for (SysexPacer::Step s = p.tick(); s.action == SysexPacer::Action::Send; s = p.tick())
        total += SysexPacer::periodMs(delay, s.message.size());
    return total;
}

void BM_PacedPeriods_Loopback(benchmark::State& state)
{
    const int delay = static_cast<int>(state.range(0));
    const QByteArray data = kitMessages(1000);
    SilentPrompts prompts;
    BenchHost host;
    host.delay = delay;
    qint64 mismatches = 0, messages = 0, virtualMs = 0;
    for (auto _ : state) {
        LoopbackMidi midi;
        midi.destinationNames = {QStringLiteral("Module")};
        SendDialog d(midi, prompts, host);
        d.setSysexStream(data);
        d.SendButton->click();
        virtualMs = d.xmitTimer->interval();
        while (!d.hasClosed()) {
            const qsizetype before = midi.sent.size();
            d.xmitTimer_Action();
            if (midi.sent.size() > before) {
                const int period = d.xmitTimer->interval();
                virtualMs += period;
                if (period != SysexPacer::periodMs(delay, midi.sent.last().second.size()))
                    ++mismatches;
            }
        }
        messages = midi.sent.size();
    }
    state.counters["messages"] = double(messages);
    state.counters["period_mismatches"] = double(mismatches);
    state.counters["virtual_ms"] = double(virtualMs);
    state.counters["formula_ms"] = double(formulaTotal(data, delay));
}

void BM_Jack_TD20(benchmark::State& state)
{
    const int kits = static_cast<int>(state.range(0));
    const int delay = static_cast<int>(state.range(1));
    JackServer server;
    QString why;
    if (!server.start(&why)) {
        state.SkipWithError(("no JACK server: " + why).toStdString().c_str());
        return;
    }
    const QByteArray dump = td20Dump(kits);
    const qint64 formula = formulaTotal(dump, delay);
    double wallMs = 0;
    bool whole = false;
    // Pauses at the module: from the arrival of one message to the next,
    // against delay + line time of the first.
    double minMarginMs = 1e9, shortestPauseMs = 0, itsFormulaMs = 0, periodMs = 0;
    int belowBound = 0, pauses = 0;
    {
        RtMidiService midi(true);
        JackModule module;
        periodMs = module.periodMs();
        SilentPrompts prompts;
        BenchHost host;
        host.delay = delay;
        for (auto _ : state) {
            SendDialog d(midi, prompts, host);
            d.setSysexStream(dump);
            for (int i = 0; i < d.MidiOutSelector->count(); ++i)
                if (d.MidiOutSelector->itemText(i).endsWith(QLatin1String(JackModule::kIn)))
                    d.MidiOutSelector->setCurrentIndex(i);
            d.show();
            QElapsedTimer clock;
            clock.start();
            // The program's own modal loop: events are waited for, not polled.
            QEventLoop loop;
            QObject::connect(&d, &QDialog::finished, &loop, &QEventLoop::quit);
            d.SendButton->click();
            if (!d.hasClosed())
                loop.exec();
            wallMs = double(clock.nsecsElapsed()) / 1e6;
            state.SetIterationTime(wallMs / 1000.0);
            QElapsedTimer settle;
            settle.start();
            while (module.received().size() < dump.size() && settle.elapsed() < 5000)
                QThread::msleep(10);
            whole = module.received() == dump;
        }
        const std::vector<JackModule::Arrival> starts = module.messageStarts();
        SysexPacer pacer(dump);
        for (size_t i = 0; i + 1 < starts.size(); ++i) {
            const double pause = module.msBetween(starts[i], starts[i + 1]);
            const double expected = SysexPacer::periodMs(delay, pacer.tick().message.size());
            ++pauses;
            if (pause < expected - periodMs)
                ++belowBound;
            if (pause - expected < minMarginMs) {
                minMarginMs = pause - expected;
                shortestPauseMs = pause;
                itsFormulaMs = expected;
            }
        }
    }
    server.stop();
    state.counters["wall_ms"] = wallMs;
    state.counters["formula_ms"] = double(formula);
    state.counters["deviation_pct"] = (wallMs - double(formula)) * 100.0 / double(formula);
    state.counters["bytes"] = double(dump.size());
    state.counters["arrived_whole"] = whole ? 1 : 0;
    state.counters["pauses"] = pauses;
    state.counters["tightest_pause_ms"] = shortestPauseMs;
    state.counters["its_formula_ms"] = itsFormulaMs;
    state.counters["min_margin_ms"] = minMarginMs;
    state.counters["jack_period_ms"] = periodMs;
    state.counters["pauses_under_formula_less_period"] = belowBound;
}

} // namespace

BENCHMARK(BM_PacedPeriods_Loopback)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jack_TD20)->Args({100, 0})->Args({10, 50})->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
