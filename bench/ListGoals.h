#pragma once
// The goals of the list benchmark that compare two sizes of the same kind of
// file: each step, its Undo and its Redo on the largest list within
// kTimesOver times its time on the small list, plus kPlusMs. A step that
// costs what it changes takes about as long on either; one that costs the
// list grows with it and misses. Printed as a table once both sizes ran;
// each miss is a failed check (FAILED, and the program ends with status 1).
//
// Besides, as information only: each command on the largest list within
// kEveryCommandMs, and the size's peak under kPeakMB.
//
// Each size's process notes what it measured in a file of its own, a line
// per command: "name rows seconds" (seconds < 0: skipped for its time at the
// size before); its last line, "#size kits peak_MB", gives the kits it read
// and its peak (VmHWM). A command whose check failed has no line.

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

constexpr double kTimesOver = 3;
constexpr double kPlusMs = 100;
constexpr double kEveryCommandMs = 200;
constexpr double kPeakMB = 400;

// What one size's process noted.
struct SizeTimes {
    std::map<std::string, double> ms;   // each command timed, in ms
    long kits = 0;
    double peakMB = -1;
};

// Calls `each(name, rows, seconds)` for every line of a times file, as one
// size's process wrote it (a "#size" line included).
template <class Each>
void readTimesFile(const std::string& path, Each&& each)
{
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f)
        return;
    char name[128];
    double rows = 0;
    double seconds = 0;
    while (std::fscanf(f, "%127s %lf %lf", name, &rows, &seconds) == 3)
        each(std::string(name), rows, seconds);
    std::fclose(f);
}

inline SizeTimes readSizeTimes(const std::string& path)
{
    SizeTimes t;
    readTimesFile(path, [&](const std::string& name, double rows, double seconds) {
        if (name == "#size") {
            t.kits = long(rows);
            t.peakMB = seconds;
        } else if (seconds >= 0) {
            t.ms[name] = seconds * 1e3;
        }
    });
    return t;
}

inline void noteSize(const std::string& path, long kits, double peakMB)
{
    if (FILE* f = std::fopen(path.c_str(), "a")) {
        std::fprintf(f, "#size %ld %f\n", kits, peakMB);
        std::fclose(f);
    }
}

// 215092 as "215,092".
inline std::string grouped(long n)
{
    std::string digits = std::to_string(n);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(size_t(at), ",");
    return digits;
}

// The table of `steps` (each step's name, then its Undo's and its Redo's)
// at the two sizes; true when every one met its bound. A command timed at
// one size and not at the other (its check failed, or it was skipped there)
// misses; one timed at neither was left out of the run and is passed over.
inline bool stepGoalsMet(const SizeTimes& small, const SizeTimes& large, const std::vector<std::string>& steps)
{
    const std::string atSmall = "ms at " + grouped(small.kits);
    const std::string atLarge = "ms at " + grouped(large.kits);
    std::printf("\nEach step and its Undo and Redo at %s kits within %.0fx its time at %s kits + %.0f ms:\n",
                grouped(large.kits).c_str(), kTimesOver, grouped(small.kits).c_str(), kPlusMs);
    std::printf("%-40s %12s %14s %10s  %s\n", "command", atSmall.c_str(), atLarge.c_str(), "bound", "met?");
    int missed = 0;
    for (const std::string& name : steps) {
        const auto s = small.ms.find(name);
        const auto l = large.ms.find(name);
        if (s == small.ms.end() && l == large.ms.end()) {
            // Left out of the run at both sizes (a filter): nothing to compare.
            std::printf("%-40s %12s %14s %10s  %s\n", name.c_str(), "-", "-", "-", "not run");
            continue;
        }
        std::string why;
        if (s == small.ms.end())
            why = "not timed at " + grouped(small.kits) + " kits";
        else if (l == large.ms.end())
            why = "not timed at " + grouped(large.kits) + " kits";
        const double bound = s != small.ms.end() ? kTimesOver * s->second + kPlusMs : 0;
        const bool met = why.empty() && l->second <= bound;
        const auto ms = [](const std::map<std::string, double>& m, const std::string& n) {
            const auto at = m.find(n);
            char text[32] = "-";
            if (at != m.end())
                std::snprintf(text, sizeof text, "%.1f", at->second);
            return std::string(text);
        };
        char boundText[32] = "-";
        if (s != small.ms.end())
            std::snprintf(boundText, sizeof boundText, "%.1f", bound);
        char cells[96];
        std::snprintf(cells, sizeof cells, "%12s %14s %10s", ms(small.ms, name).c_str(), ms(large.ms, name).c_str(),
                      boundText);
        std::printf("%-40s %s  %s\n", name.c_str(), cells, met ? "yes" : "NO");
        if (!met) {
            ++missed;
            if (why.empty()) {
                char over[64];
                std::snprintf(over, sizeof over, "%.1f ms, over its bound of %.1f ms", l->second, bound);
                why = over;
            }
            std::fprintf(stderr, "FAILED goal %s: %s\n", name.c_str(), why.c_str());
        }
    }
    std::printf("%s\n", missed == 0 ? "Every step timed at both sizes met its bound." : (std::to_string(missed) + " missed their bound.").c_str());
    std::fflush(stdout);
    return missed == 0;
}

// Each command of `commands` on the largest list against kEveryCommandMs,
// and its peak against kPeakMB: information, not a check.
inline void printLargeGoals(const SizeTimes& large, const std::vector<std::string>& commands)
{
    std::printf("\nAt %s kits, each command within %.0f ms (not checked):\n", grouped(large.kits).c_str(),
                kEveryCommandMs);
    int over = 0;
    for (const std::string& name : commands) {
        const auto l = large.ms.find(name);
        if (l == large.ms.end()) {
            std::printf("%-40s %14s  %s\n", name.c_str(), "-", "not timed");
            ++over;
            continue;
        }
        const bool within = l->second <= kEveryCommandMs;
        over += within ? 0 : 1;
        std::printf("%-40s %11.1f ms  %s\n", name.c_str(), l->second, within ? "yes" : "no");
    }
    std::printf("%d of %zu not within %.0f ms; the peak %.0f MB, %s %.0f MB (not checked)\n", over, commands.size(),
                kEveryCommandMs, large.peakMB, large.peakMB >= 0 && large.peakMB < kPeakMB ? "under" : "not under",
                kPeakMB);
    std::fflush(stdout);
}

} // namespace bench
