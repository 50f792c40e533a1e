#pragma once
// The main() of a benchmark of windows: the offscreen platform, one
// QApplication, and one fixture (`Bench`) alive while the benchmarks run and
// reachable through `current`. A benchmark whose check failed reports its
// error in place of a time, and the program then ends with status 1.

#include "FailureNotingReporter.h"
#include "kits/FileBounds.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The rounds each benchmark runs (--rounds=N, taken out of the arguments;
// `fallback` without it). Every round of a command waits for the event loop
// to be idle, so a benchmark runs a fixed few, not as many as fill a time;
// `make test` runs one.
inline int roundsFrom(int& argc, char** argv, int fallback)
{
    int rounds = fallback;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--rounds=", 9) == 0)
            rounds = std::max(1, std::atoi(argv[i] + 9));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    return rounds;
}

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
