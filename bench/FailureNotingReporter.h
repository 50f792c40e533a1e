#pragma once
// The console's report of a benchmark program, noting every run that ended
// with an error (a failed check reports its error in place of a time): the
// program's main then ends with status 1 when there was one. It is the
// console's report only: --benchmark_format is not taken (--benchmark_out
// still writes a file in any format).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <unistd.h>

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
