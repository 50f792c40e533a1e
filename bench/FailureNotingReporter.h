#pragma once
// The console's report of a benchmark program, noting every run that ended
// with an error (a failed check reports its error in place of a time): the
// program's main then ends with status 1 when there was one. It is the
// console's report only: --benchmark_format is not taken (--benchmark_out
// still writes a file in any format).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

class FailureNotingReporter : public benchmark::ConsoleReporter {
public:
    // In colour on a terminal, as the default report is.
    FailureNotingReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Color : OO_None) {}

    // A benchmark that could not run here, and may say so and skip, ends
    // with an error that begins so (this version of the library has no
    // skip of its own): it is reported, and not counted as failed.
    static constexpr const char* kSkipped = "skipped: ";

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred && run.error_message.rfind(kSkipped, 0) == 0) {
                std::fprintf(stderr, "SKIPPED %s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
            } else if (run.error_occurred) {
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
