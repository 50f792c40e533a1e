#pragma once
// The main() of a benchmark of windows: the offscreen platform, one
// QApplication, and one fixture (`Bench`) alive while the benchmarks run and
// reachable through `current`.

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
    {
        Bench b;
        current = &b;
        benchmark::RunSpecifiedBenchmarks();
        current = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
