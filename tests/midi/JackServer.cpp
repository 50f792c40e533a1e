#include "midi/JackServer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::atomic<int> g_serial{0};
constinit std::atomic<JackServer::KeepLog> g_keepLog{nullptr};

// Whether a JACK client can connect to the server named in the environment.
// Asked by a separate process: a client opened in this one while the server
// is still starting can hang inside libjack, holding its global lock. (Made
// with fork, not QProcess: ThreadSanitizer's runtime fails on the clone
// QProcess uses.)
bool clientCanConnect()
{
    const QByteArray lsp = QStandardPaths::findExecutable(QStringLiteral("jack_lsp")).toLocal8Bit();
    const pid_t pid = fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execl(lsp.constData(), lsp.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (clock.elapsed() > 3000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        QThread::msleep(10);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
}

void JackServer::setKeepLog(KeepLog hook)
{
    g_keepLog = hook;
}

bool JackServer::start(QString* why)
{
    const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
    if (jackd.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("jack_lsp")).isEmpty()) {
        *why = QStringLiteral("jackd or jack_lsp is not installed (Debian package jackd2)");
        return false;
    }
    m_name = QStringLiteral("pelorian-test-%1-%2").arg(getpid()).arg(g_serial++);
    return launch(why);
}

bool JackServer::restart(QString* why)
{
    stop();
    return launch(why);
}

bool JackServer::launch(QString* why)
{
    const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
    m_log = QDir::temp().filePath(m_name + QStringLiteral(".log"));
    // Clients of this process (RtMidi's included) connect to this server.
    qputenv("JACK_DEFAULT_SERVER", m_name.toLocal8Bit());
    qputenv("JACK_NO_START_SERVER", "1");

    const QByteArray exe = jackd.toLocal8Bit();
    const QByteArray name = m_name.toLocal8Bit();
    const QByteArray log = m_log.toLocal8Bit();
    const char* sync = m_sync ? "--sync" : "--no-realtime";   // the flag given twice is harmless
    const char* argv[] = {exe.constData(), "--name", name.constData(), "--no-realtime", sync,
                          "-d", "dummy", "-r", "48000", "-p", "64", nullptr};
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        *why = QStringLiteral("cannot fork for jackd");
        return false;
    }
    if (pid == 0) {
        // The server goes when the test process goes, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(1);
        const int fd = open(log.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, 1);
            dup2(fd, 2);
        }
        execv(argv[0], const_cast<char* const*>(argv));
        _exit(127);
    }
    m_pid = pid;

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 10000) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            QFile f(m_log);
            f.open(QIODevice::ReadOnly);
            *why = QStringLiteral("jackd exited at once: ") + QString::fromLocal8Bit(f.readAll()).trimmed();
            return false;
        }
        if (clientCanConnect())
            return true;
        QThread::msleep(50);
    }
    stop();
    *why = QStringLiteral("jackd did not accept a client within 10 s");
    return false;
}

void JackServer::end(int signal)
{
    if (m_pid <= 0)
        return;
    kill(m_pid, signal);
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (waitpid(m_pid, &status, WNOHANG) == 0) {
        if (clock.elapsed() > 5000) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
            break;
        }
        QThread::msleep(1);
    }
    m_pid = -1;
}

void JackServer::stop()
{
    end(SIGTERM);
    if (m_log.isEmpty())
        return;
    // A failed test's server tells what it saw of the test's clients.
    const KeepLog keep = g_keepLog;
    if (keep && keep())
        std::cerr << "[ JACK LOG ] the server's log is kept in " << m_log.toStdString() << "\n";
    else
        QFile::remove(m_log);
    m_log.clear();
}
