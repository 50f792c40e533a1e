// SIGTERM and SIGINT reach the GUI thread as a call of its own with the
// signal's number, once per signal burst; from then on, and once the object
// is gone, the signals take their default action again.
#include "app/QuitOnSignals.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <csignal>

namespace {

bool waitFor(const int& count, int atLeast)
{
    QElapsedTimer clock;
    clock.start();
    while (count < atLeast && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return count >= atLeast;
}

TEST(QuitOnSignals, TermAndIntQuitThroughTheEventLoop)
{
    for (const int s : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(s);
        int quits = 0;
        int got = 0;
        struct sigaction now = {};
        {
            QuitOnSignals q([&quits, &got](int signal) {
                ++quits;
                got = signal;
            });
            ASSERT_TRUE(q.installed());
            ASSERT_EQ(raise(s), 0);
            // Not within the handler: only once the event loop runs.
            EXPECT_EQ(quits, 0);
            EXPECT_TRUE(waitFor(quits, 1));
            EXPECT_EQ(got, s);
            // A second signal would end the process at once.
            sigaction(s, nullptr, &now);
            EXPECT_EQ(now.sa_handler, SIG_DFL);
        }
        // Gone with the object: the default action is back.
        sigaction(s, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL);
    }
}

} // namespace
