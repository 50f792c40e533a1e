// The JACK tests keep the log of a server whose test failed: it tells what
// the server saw of the test's clients.
#include "midi/JackServer.h"

#include <gtest/gtest.h>

namespace {
bool currentTestFailed()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return test && test->result()->Failed();
}

[[maybe_unused]] const bool g_installed = (JackServer::setKeepLog(currentTestFailed), true);
}
