#pragma once
// A command a benchmark leaves out on purpose: the one PELORIAN_BENCH_LEAVE_OUT
// names. The benchmark then times nothing in its place, and its check of
// that command's result must fail it: the tests run each benchmark so, and
// expect it to end with a failed check.

#include <QByteArray>
#include <QtGlobal>

#include <string>

namespace bench {

inline bool leftOut(const std::string& command)
{
    const QByteArray named = qgetenv("PELORIAN_BENCH_LEAVE_OUT");
    return !named.isEmpty() && named.toStdString() == command;
}

} // namespace bench
