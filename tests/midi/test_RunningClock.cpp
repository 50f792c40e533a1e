// The clock that counts only time in which the program ran: readings taken
// now and then, a gap far longer than they come counted as the longest gap
// a running program leaves.
#include "midi/core/RunningClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(RunningClock, CountsTheTimeBetweenReadingsAndLittleOfAStop)
{
    struct Case {
        const char* what;
        std::vector<qint64> readings;   // the first restarts the clock
        qint64 counted;
    };
    const Case cases[] = {
        {"readings as due", {0, 50, 100, 150}, 150},
        {"readings a little late", {0, 70, 190, 300}, 300},
        {"a gap of exactly the longest counts whole", {0, 250}, 250},
        {"a gap just longer counts as the longest", {0, 251}, 250},
        {"a 3 s stop mid-way", {0, 50, 3050, 3100}, 350},
        {"a 10 s stop mid-way", {0, 50, 10050, 10100, 10150}, 400},
        {"two stops", {0, 4000, 4050, 9000}, 550},
        {"a reading before the one before adds nothing", {0, 100, 90, 150}, 150},
        {"a restart only", {1000}, 0},
        {"from a restart late on the clock", {1000000, 1000040, 1000090}, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RunningClock clock(250);
        clock.restart(c.readings.front());
        qint64 last = 0;
        for (size_t i = 1; i < c.readings.size(); ++i)
            last = clock.read(c.readings[i]);
        EXPECT_EQ(clock.counted(), c.counted);
        if (c.readings.size() > 1) {
            EXPECT_EQ(last, c.counted);
        }
    }
}

TEST(RunningClock, ARestartCountsAfresh)
{
    RunningClock clock(250);
    clock.restart(0);
    clock.read(200);
    clock.read(400);
    EXPECT_EQ(clock.counted(), 400);
    clock.restart(5000);
    EXPECT_EQ(clock.counted(), 0);
    EXPECT_EQ(clock.read(5100), 100);
}

} // namespace
