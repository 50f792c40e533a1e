// SIGTERM, SIGINT and SIGHUP reach the GUI thread as a call of its own with
// the signal's number, once per signal burst; from then on, and once the
// object is gone, the signals take their default action again. SIGPIPE
// ends no process that ignores broken pipes, the program among them.
#include "app/QuitOnSignals.h"
#include "midi/ChildProcess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>

namespace {

bool waitFor(const int& count, int atLeast)
{
    QElapsedTimer clock;
    clock.start();
    while (count < atLeast && clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return count >= atLeast;
}

TEST(QuitOnSignals, TermIntAndHupQuitThroughTheEventLoop)
{
    for (const int s : {SIGTERM, SIGINT, SIGHUP}) {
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

// A process that ignores broken pipes, as the program does at its start,
// lives through writes to a pipe and to a socket whose other end has
// closed (a server gone): each write fails with EPIPE, and the process
// goes on to its own exit.
TEST(QuitOnSignals, AWriteToAClosedPipeOrSocketEndsNoProcess)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::signal(SIGPIPE, SIG_DFL);
        QuitOnSignals::ignoreBrokenPipes();
        int ends[2];
        int failures = 0;
        const char byte = 'x';
        if (pipe(ends) == 0) {
            close(ends[0]);
            failures += write(ends[1], &byte, 1) < 0 && errno == EPIPE;
        }
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0) {
            close(ends[0]);
            failures += write(ends[1], &byte, 1) < 0 && errno == EPIPE;
        }
        _exit(failures == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a write did not fail with EPIPE";
}

// The bits of a signal mask line of /proc/PID/status ("SigIgn:", "SigCgt:").
quint64 signalMask(pid_t pid, const char* field)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().toULongLong(nullptr, 16);
    return 0;
}

// The program itself, started from a shell that leaves SIGPIPE at its
// default: once its handlers of the ending signals are in place, SIGPIPE
// is ignored process-wide.
TEST(QuitOnSignals, TheProgramIgnoresBrokenPipesFromItsStart)
{
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/pelorian");
    ASSERT_TRUE(QFile::exists(program)) << "build the program first: " << program.toStdString();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QFile quiet(QStringLiteral("/dev/null"));
    ASSERT_TRUE(quiet.open(QIODevice::WriteOnly));
    struct sigaction before = {};
    struct sigaction byDefault = {};
    byDefault.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &byDefault, &before);
    ChildProcess child({"/usr/bin/env", "HOME=" + home.path().toLocal8Bit(),
                        "XDG_DATA_HOME=" + home.filePath(QStringLiteral("share")).toLocal8Bit(),
                        "XDG_CONFIG_HOME=" + home.filePath(QStringLiteral("config")).toLocal8Bit(),
                        "QT_QPA_PLATFORM=offscreen", program.toLocal8Bit()},
                       quiet.handle(), quiet.handle());
    sigaction(SIGPIPE, &before, nullptr);
    ASSERT_TRUE(child.started());
    // Past exec and the start-up: SIGTERM caught.
    const quint64 term = quint64(1) << (SIGTERM - 1);
    QElapsedTimer clock;
    clock.start();
    while (child.running() && !(signalMask(child.pid(), "SigCgt:") & term) && clock.elapsed() < 20000)
        QThread::msleep(20);
    ASSERT_TRUE(child.running()) << "the program ended at its start";
    ASSERT_TRUE(signalMask(child.pid(), "SigCgt:") & term) << "the program did not start within 20 s";
    EXPECT_TRUE(signalMask(child.pid(), "SigIgn:") & (quint64(1) << (SIGPIPE - 1)));
    child.end(SIGTERM);
    EXPECT_EQ(child.endedBy(), SIGTERM);
}

} // namespace
