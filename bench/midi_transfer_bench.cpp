// Paced SysEx transmission through the send dialog.
//
// Loopback: 1000 kit messages at delays of 0, 50 and 500 ms, ticked by hand
// (a virtual clock); every period the timer is given is compared with the
// formula (delay + bytes x 11000 / 31250), the last message's with the
// dialog's hold of "100% Complete" (SendDialog::kMinHoldMs). "period_mismatches" must be 0;
// "virtual_ms" is the transfer's length on the virtual clock.
//
// JACK: 100 TD-20 kit messages at delay 0 and 50 sent through the JACK
// service to a stand-in module on a JACK server of the benchmark's own, on
// the real timer, plain and with 8 busy processes beside it ("busy"). At the
// module: messages lost and messages repeated (both must be 0). On its real
// clock, the time its process callback read each message, plus the
// message's offset within that cycle: the shortest pause
// against the formula for it (shortest_pause_ms, its_formula_ms;
// pauses_under_formula_less_period counts those shorter than the formula
// less one JACK period, which a callback that ran late makes look short
// while the one before looks as much longer), and the time from the first
// message's arrival to the last's against the formula's total for it
// (module_total_ms, formula_total_ms, total_deviation_pct: the dummy
// driver's cycles fall behind the real clock on a loaded machine, and the
// messages with them).
// The same by frame time, where the module finds each message placed (the
// cycle's first frame plus the event's offset): the shortest pause against
// its formula (frame_shortest_pause_ms, frame_its_formula_ms; none may be
// shorter than the formula less one frame: pauses_under_formula_less_frame
// must be 0), the median of pause less formula (frame_median_excess_ms:
// within one frame, 0.02 ms), that median taken for each message length
// apart, the one furthest from the formula (frame_median_excess_worst_length_ms:
// within 0.3 ms at delay 0 and 50) and the whole transfer (frame_total_ms,
// frame_total_deviation_pct: within 1 % on a quiet machine). On the real
// clock, the median of pause less formula for each message length
// (median_excess_ms_at_N_bytes: a TD-20 kit's last packet is 81 bytes, its
// others 140), where the server's own cycles falling behind on a loaded
// machine show as well. Besides the 100
// messages, a send of 100 kits (2000 messages) at delay 0 and 50, quiet.
// wall_ms is the time from Send until the event loop has nothing left to do
// once the dialog closed (EventLoopIdle.h); closed_ms, to the dialog's close.
//
// Each send's result is checked before its figures are given: over the
// loopback every message sent, each after its formula's period; over JACK
// every message at the module once, none lost or repeated, and by frame time
// no pause shorter than its formula less one frame. A failed check is the
// benchmark's error and the program ends with status 1. Where no JACK
// server starts, the JACK sends are skipped (said so, status 0) only where
// JACK is not installed and PELORIAN_JACK_REQUIRED is not set, as in the
// JACK tests; else they fail.

#include "midi/JackModule.h"
#include "midi/JackServer.h"
#include "midi/LoopbackMidi.h"
#include "BenchHost.h"
#include "EventLoopIdle.h"
#include "FailureNotingReporter.h"
#include "midi/JackMidiService.h"
#include "midi/SendDialog.h"
#include "midi/core/SysexPacer.h"
#include "SilentPrompts.h"
#include "support/SysexBuilder.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

// The benchmark's JACK server runs at 48000 Hz.
constexpr double frameMs = 1000.0 / 48000.0;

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

// The messages in `data`.
qint64 kitMessageCount(const QByteArray& data)
{
    SysexPacer p(data);
    qint64 n = 0;
    for (SysexPacer::Step s = p.tick(); s.action == SysexPacer::Action::Send; s = p.tick())
        ++n;
    return n;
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
    const qint64 total = kitMessageCount(data);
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
                // After the last message the dialog holds "100% Complete"
                // for kMinHoldMs and closes, not waiting out the pause.
                const qint64 wanted = midi.sent.size() == total ? SendDialog::kMinHoldMs
                                                                : SysexPacer::periodMs(delay, midi.sent.last().second.size());
                if (period != wanted)
                    ++mismatches;
            }
        }
        messages = midi.sent.size();
    }
    // The send's result: every message sent, each after its formula's period.
    if (messages != total || mismatches != 0) {
        state.SkipWithError(("Loopback send: " + std::to_string(messages) + " messages sent of "
                             + std::to_string(total) + ", " + std::to_string(mismatches)
                             + " periods not the formula's")
                                .c_str());
        return;
    }
    state.counters["messages"] = double(messages);
    state.counters["period_mismatches"] = double(mismatches);
    state.counters["virtual_ms"] = double(virtualMs);
    state.counters["formula_ms"] = double(formulaTotal(data, delay));
}

// Busy processes beside the transfer, for as long as it lives.
struct BusyProcesses {
    std::vector<std::unique_ptr<QProcess>> processes;
    explicit BusyProcesses(int n)
    {
        for (int i = 0; i < n; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setStandardOutputFile(QProcess::nullDevice());
            p->start(QStringLiteral("yes"), {});
            processes.push_back(std::move(p));
        }
    }
    ~BusyProcesses()
    {
        for (auto& p : processes) {
            p->kill();
            p->waitForFinished(2000);
        }
    }
};

// The pauses by frame time, where the module found each message placed, to
// the frame, against the formula: the frame_* counters.
void frameTimeCounters(benchmark::State& state, const std::vector<JackModule::Arrival>& starts,
                       const QList<QByteArray>& messages, int delay, double formulaTotalMs)
{
    double frameShortest = 1e9, frameItsFormula = 0, frameMinMargin = 1e9;
    int underFrame = 0;
    std::vector<double> excess;
    QHash<qsizetype, std::vector<double>> excessByLength;
    for (size_t i = 0; i + 1 < starts.size() && i + 1 < size_t(messages.size()); ++i) {
        const double pause = double(jack_nframes_t(starts[i + 1].frame - starts[i].frame)) * frameMs;
        const double expected = double(SysexPacer::periodMs(delay, messages[int(i)].size()));
        if (pause < expected - frameMs - 1e-9)
            ++underFrame;
        excess.push_back(pause - expected);
        excessByLength[messages[int(i)].size()].push_back(pause - expected);
        if (pause - expected < frameMinMargin) {
            frameMinMargin = pause - expected;
            frameShortest = pause;
            frameItsFormula = expected;
        }
    }
    double medianExcess = 0;
    if (!excess.empty()) {
        std::nth_element(excess.begin(), excess.begin() + excess.size() / 2, excess.end());
        medianExcess = excess[excess.size() / 2];
    }
    // The median of each message length's periods, against the formula:
    // the one furthest from it.
    double worstLengthMedian = 0;
    for (auto it = excessByLength.begin(); it != excessByLength.end(); ++it) {
        std::vector<double>& e = it.value();
        std::nth_element(e.begin(), e.begin() + e.size() / 2, e.end());
        if (std::abs(e[e.size() / 2]) > std::abs(worstLengthMedian))
            worstLengthMedian = e[e.size() / 2];
    }
    state.counters["frame_median_excess_worst_length_ms"] = worstLengthMedian;
    const double frameTotalMs =
        starts.size() > 1 ? double(jack_nframes_t(starts.back().frame - starts.front().frame)) * frameMs : 0.0;
    state.counters["frame_shortest_pause_ms"] = frameShortest;
    state.counters["frame_its_formula_ms"] = frameItsFormula;
    state.counters["pauses_under_formula_less_frame"] = underFrame;
    state.counters["frame_median_excess_ms"] = medianExcess;
    state.counters["frame_total_ms"] = frameTotalMs;
    state.counters["frame_total_deviation_pct"] =
        formulaTotalMs > 0 ? (frameTotalMs - formulaTotalMs) * 100.0 / formulaTotalMs : 0.0;
}

// Messages of `messages` that did not arrive, and arrivals beyond those
// sent. A long send holds the same message more than once (the kits
// repeat): each is expected as often as it was sent.
std::pair<int, int> lostAndRepeated(const QList<QByteArray>& arrived, const QList<QByteArray>& messages)
{
    QHash<QByteArray, int> seen, expectedTimes;
    for (const QByteArray& m : arrived)
        ++seen[m];
    for (const QByteArray& m : messages)
        ++expectedTimes[m];
    int lost = 0, repeated = 0;
    for (auto it = expectedTimes.cbegin(); it != expectedTimes.cend(); ++it) {
        const int n = seen.value(it.key());
        if (n < it.value())
            lost += it.value() - n;
        else
            repeated += n - it.value();
    }
    return {lost, repeated};
}

// Each message length's median pause less its formula, as
// median_excess_ms_at_N_bytes.
void medianPerLength(benchmark::State& state, QHash<qsizetype, std::vector<double>>& excessByLength)
{
    for (auto it = excessByLength.begin(); it != excessByLength.end(); ++it) {
        std::vector<double>& e = it.value();
        std::nth_element(e.begin(), e.begin() + e.size() / 2, e.end());
        state.counters["median_excess_ms_at_" + std::to_string(it.key()) + "_bytes"] = e[e.size() / 2];
    }
}

void BM_Jack_TD20(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const int delay = static_cast<int>(state.range(1));
    const int busy = static_cast<int>(state.range(2));
    JackServer server;
    QString why;
    if (!server.start(&why)) {
        // Where JACK is not installed and the run does not ask for it, a
        // skip; else a failure.
        const std::string text = "no JACK server: " + why.toStdString();
        state.SkipWithError((JackServer::maySkip() ? FailureNotingReporter::kSkipped + text : text).c_str());
        return;
    }
    const QByteArray data = kitMessages(count);
    QList<QByteArray> messages;
    {
        SysexPacer p(data);
        for (SysexPacer::Step s = p.tick(); s.action == SysexPacer::Action::Send; s = p.tick())
            messages << s.message;
    }
    double wallMs = 0, closedMs = 0, periodMs = 0;
    std::vector<JackModule::Arrival> starts;
    QList<QByteArray> arrived;
    {
        BusyProcesses load(busy);
        JackMidiService midi;
        JackModule module;
        periodMs = module.periodMs();
        SilentPrompts prompts;
        BenchHost host;
        host.delay = delay;
        for (auto _ : state) {
            SendDialog d(midi, prompts, host);
            d.setSysexStream(data);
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
            closedMs = double(clock.nsecsElapsed()) / 1e6;
            wallMs = bench::msUntilIdle(clock);
            state.SetIterationTime(wallMs / 1000.0);
            // Anything that would still come (a repeat) comes in this time.
            QThread::msleep(200);
        }
        starts = module.messageStarts();
        for (const JackModule::Arrival& a : module.arrivals())
            arrived << a.bytes;
    }
    server.stop();

    const auto [lost, repeated] = lostAndRepeated(arrived, messages);
    // Pauses at the module, against the period of the message before each.
    double shortestMs = 1e9, itsFormulaMs = 0, minMarginMs = 1e9;
    int under = 0;
    double formulaTotalMs = 0;
    QHash<qsizetype, std::vector<double>> realExcessByLength;
    for (size_t i = 0; i + 1 < starts.size() && i + 1 < size_t(messages.size()); ++i) {
        // Each at its place within its cycle, or a pause of 58.5 cycles
        // (78 ms) would read as 58 or 59 by turns.
        const double pause = double(starts[i + 1].usecs - starts[i].usecs) / 1000.0
            + (double(starts[i + 1].offset) - double(starts[i].offset)) * frameMs;
        const double expected = double(SysexPacer::periodMs(delay, messages[int(i)].size()));
        realExcessByLength[messages[int(i)].size()].push_back(pause - expected);
        formulaTotalMs += expected;
        if (pause < expected - periodMs)
            ++under;
        if (pause - expected < minMarginMs) {
            minMarginMs = pause - expected;
            shortestMs = pause;
            itsFormulaMs = expected;
        }
    }
    frameTimeCounters(state, starts, messages, delay, formulaTotalMs);
    // The send's result at the module: every message once, and by frame
    // time none sooner than its formula less one frame.
    const auto underFrame = qint64(state.counters["pauses_under_formula_less_frame"].value);
    if (lost != 0 || repeated != 0 || underFrame != 0 || starts.size() != size_t(messages.size())) {
        state.SkipWithError(("JACK send: " + std::to_string(lost) + " messages lost, " + std::to_string(repeated)
                             + " repeated, " + std::to_string(starts.size()) + " begun of "
                             + std::to_string(messages.size()) + ", " + std::to_string(underFrame)
                             + " pauses under the formula less one frame")
                                .c_str());
        return;
    }
    // The same on the module's real clock, per length: the kits' last
    // packets (81 bytes for a TD-20) against their other packets.
    medianPerLength(state, realExcessByLength);
    const double moduleTotalMs =
        starts.size() > 1 ? double(starts.back().usecs - starts.front().usecs) / 1000.0 : 0.0;
    state.counters["busy_processes"] = busy;
    state.counters["messages"] = double(messages.size());
    state.counters["messages_lost"] = lost;
    state.counters["messages_repeated"] = repeated;
    state.counters["shortest_pause_ms"] = shortestMs;
    state.counters["its_formula_ms"] = itsFormulaMs;
    state.counters["pauses_under_formula_less_period"] = under;
    state.counters["module_total_ms"] = moduleTotalMs;
    state.counters["formula_total_ms"] = formulaTotalMs;
    state.counters["total_deviation_pct"] =
        formulaTotalMs > 0 ? (moduleTotalMs - formulaTotalMs) * 100.0 / formulaTotalMs : 0.0;
    state.counters["wall_ms"] = wallMs;
    state.counters["closed_ms"] = closedMs;
    state.counters["jack_period_ms"] = periodMs;
}

} // namespace

BENCHMARK(BM_PacedPeriods_Loopback)->Arg(0)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jack_TD20)
    ->ArgNames({"messages", "delay", "busy"})
    ->Args({100, 0, 0})
    ->Args({100, 50, 0})
    ->Args({100, 0, 8})
    ->Args({100, 50, 8})
    ->Args({2000, 0, 0})
    ->Args({2000, 50, 0})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    FailureNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() == 0 ? 0 : 1;
}
