#pragma once
// The main() of a benchmark of windows: the offscreen platform, one
// QApplication, and one fixture (`Bench`) alive while the benchmarks run and
// reachable through `current`. A benchmark whose check failed reports its
// error in place of a time, and the program then ends with status 1.

#include "kits/FileBounds.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

// The console's report, noting every run that ended with an error.
class FailureNotingReporter : public benchmark::ConsoleReporter {
public:
    // In colour on a terminal, as the default report is.
    FailureNotingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                ++m_failed;
                std::fprintf(stderr, "FAILED %s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    int failed() const { return m_failed; }

private:
    int m_failed = 0;
};

template <class Bench>
int runWidgetBenchmarks(int argc, char** argv, Bench*& current)
{
    // As the program itself does at its start.
    FileBounds::keepFreedMemoryForFiles();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    FailureNotingReporter reporter;
    {
        Bench b;
        current = &b;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        current = nullptr;
    }
    benchmark::Shutdown();
    return reporter.failed() == 0 ? 0 : 1;
}
