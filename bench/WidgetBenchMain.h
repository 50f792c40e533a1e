#pragma once
// The main() of a benchmark of windows: the offscreen platform, one
// QApplication, and one fixture (`Bench`) alive while the benchmarks run and
// reachable through `current`. A benchmark whose check failed reports its
// error in place of a time, and the program then ends with status 1.

#include "FailureNotingReporter.h"
#include "kits/FileBounds.h"

#include <QApplication>
#include <benchmark/benchmark.h>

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
