#include "midi/JackServer.h"
#include "midi/JackRegistry.h"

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
#include <vector>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
std::atomic<int> g_serial{0};
constinit std::atomic<JackServer::KeepLog> g_keepLog{nullptr};

// Waits until the child `pid` has exited, `ms` at most; then it is killed.
// Whether it exited by itself (`status` as waitpid gives it).
bool waitForExit(pid_t pid, int ms, int& status)
{
    QElapsedTimer clock;
    clock.start();
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (clock.elapsed() > ms) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return false;
        }
        QThread::msleep(1);
    }
    return true;
}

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
    int status = 0;
    return waitForExit(pid, 3000, status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Whether PipeWire's session manager has connected to the PipeWire of the
// environment.
bool managerConnected()
{
    QProcess probe;
    probe.start(QStandardPaths::findExecutable(QStringLiteral("pw-cli")), {QStringLiteral("ls"), QStringLiteral("Client")});
    if (!probe.waitForFinished(3000)) {
        probe.kill();
        probe.waitForFinished(1000);
        return false;
    }
    return probe.readAllStandardOutput().contains("\"WirePlumber\"");
}

// Starts `args` with its output in `log`; -1 when it cannot. It is killed
// when the test process goes, however that ends.
pid_t spawn(const QStringList& args, const QString& log)
{
    QList<QByteArray> bytes;
    for (const QString& a : args)
        bytes << a.toLocal8Bit();
    std::vector<char*> argv;
    for (QByteArray& b : bytes)
        argv.push_back(b.data());
    argv.push_back(nullptr);
    const QByteArray logPath = log.toLocal8Bit();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0)
        return pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent)
        _exit(1);
    const int fd = open(logPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        dup2(fd, 1);
        dup2(fd, 2);
    }
    execv(argv[0], argv.data());
    _exit(127);
}

// Starts, once per test process, a watchdog (jack_leftovers watch) that
// outlives it: when the process ends, however it ends, the watchdog stops
// the servers it left running and takes their leftovers out of JACK's
// registry. It holds the read end of a pipe whose write end only this
// process has (no child inherits it), and reads until the pipe's end.
void startWatchdog()
{
#ifdef PELORIAN_JACK_LEFTOVERS
    static const bool started = [] {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        const QByteArray program = PELORIAN_JACK_LEFTOVERS;
        const QByteArray self = QByteArray::number(getpid());
        const pid_t pid = fork();
        if (pid == 0) {
            dup2(fds[0], 0);
            const int null = open("/dev/null", O_WRONLY);
            if (null >= 0) {
                dup2(null, 1);
                dup2(null, 2);
            }
            execl(program.constData(), program.constData(), "watch", self.constData(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[0]);
        if (pid < 0) {
            close(fds[1]);
            return false;
        }
        // The watchdog leaves at once, leaving its own child to watch.
        int status = 0;
        waitpid(pid, &status, 0);
        return true;   // fds[1] stays open until this process ends
    }();
    (void)started;
#endif
}

// Ends the process `pid` with `signal` and waits until it has exited (5 s
// at most, then it is killed).
void endProcess(pid_t& pid, int signal)
{
    if (pid <= 0)
        return;
    kill(pid, signal);
    int status = 0;
    waitForExit(pid, 5000, status);
    pid = -1;
}
}

bool JackServer::installed()
{
    const QStringList needed = onPipeWire() ? QStringList{QStringLiteral("pipewire"), QStringLiteral("wireplumber"),
                                                          QStringLiteral("pw-cli"), QStringLiteral("jack_lsp")}
                                            : QStringList{QStringLiteral("jackd"), QStringLiteral("jack_lsp")};
    for (const QString& program : needed)
        if (QStandardPaths::findExecutable(program).isEmpty())
            return false;
    return true;
}

bool JackServer::maySkip()
{
    return qEnvironmentVariableIsEmpty("PELORIAN_JACK_REQUIRED") && !installed();
}

bool JackServer::onPipeWire()
{
    return !qEnvironmentVariableIsEmpty("PELORIAN_TEST_PIPEWIRE");
}

void JackServer::setKeepLog(KeepLog hook)
{
    g_keepLog = hook;
}

bool JackServer::start(QString* why)
{
    const QStringList needed = onPipeWire() ? QStringList{QStringLiteral("pipewire"), QStringLiteral("wireplumber"),
                                                          QStringLiteral("pw-cli"), QStringLiteral("jack_lsp")}
                                            : QStringList{QStringLiteral("jackd"), QStringLiteral("jack_lsp")};
    for (const QString& program : needed) {
        if (QStandardPaths::findExecutable(program).isEmpty()) {
            *why = program + QStringLiteral(" is not installed (scripts/install-deps installs it)");
            return false;
        }
    }
    m_name = QStringLiteral("pelorian-test-%1-%2").arg(getpid()).arg(g_serial++);
    if (!onPipeWire())
        startWatchdog();
    return launch(why);
}

bool JackServer::restart(QString* why)
{
    stop();
    return launch(why);
}

bool JackServer::launch(QString* why)
{
    m_log = QDir::temp().filePath(m_name + QStringLiteral(".log"));
    return onPipeWire() ? launchPipeWire(why) : launchJackd(why);
}

bool JackServer::launchJackd(QString* why)
{
    // Room in JACK's registry of servers, whatever servers killed before
    // left there; servers that run may fill it for a while (other test
    // runs): their turn ends within a minute.
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        std::string cleanWhy;
        JackRegistry::clearDead(&cleanWhy);
        // A failed attempt dropped its log.
        m_log = QDir::temp().filePath(m_name + QStringLiteral(".log"));
        if (launchJackdOnce(why))
            return true;
        if (!why->contains(QStringLiteral("Too many servers already active")) || clock.elapsed() > 60000) {
            if (!cleanWhy.empty())
                *why += QStringLiteral("\n") + QString::fromStdString(cleanWhy);
            if (why->contains(QStringLiteral("Too many servers already active"))) {
                *why += QStringLiteral("\nJACK's registry (") + QStringLiteral("/dev/shm/jack-shm-registry") + QStringLiteral(") names, after a minute:");
                for (const JackRegistry::Server& s : JackRegistry::servers())
                    *why += QStringLiteral("\n  %1, process %2, %3")
                                .arg(QString::fromStdString(s.name))
                                .arg(s.pid)
                                .arg(s.alive ? QStringLiteral("running") : QStringLiteral("not running"));
            }
            return false;
        }
        QThread::msleep(500);
    }
}

bool JackServer::launchJackdOnce(QString* why)
{
    // Clients of this process (RtMidi's included) connect to this server.
    qputenv("JACK_DEFAULT_SERVER", m_name.toLocal8Bit());
    qputenv("JACK_NO_START_SERVER", "1");
    QStringList args{QStandardPaths::findExecutable(QStringLiteral("jackd")), QStringLiteral("--name"), m_name,
                     QStringLiteral("--no-realtime")};
    if (m_sync)
        args << QStringLiteral("--sync");
    args << QStringLiteral("-d") << QStringLiteral("dummy") << QStringLiteral("-r") << QStringLiteral("48000")
         << QStringLiteral("-p") << QStringLiteral("64");
    m_pid = spawn(args, m_log);
    return awaitClients(why);
}

bool JackServer::launchPipeWire(QString* why)
{
    // A runtime folder named as the server, so that nothing of another
    // test's server (a socket left by one killed) is found.
    m_runtime = QDir(qEnvironmentVariable("PELORIAN_TEST_PIPEWIRE")).filePath(m_name);
    if (!QDir().mkpath(m_runtime) || !QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)) {
        *why = QStringLiteral("cannot make the folder ") + m_runtime;
        return false;
    }
    // Clients of this process, and the probes, connect to this PipeWire.
    qputenv("XDG_RUNTIME_DIR", m_runtime.toLocal8Bit());
    qunsetenv("PIPEWIRE_REMOTE");
    m_pid = spawn({QStandardPaths::findExecutable(QStringLiteral("pipewire"))}, m_log);
    if (!awaitClients(why))
        return false;
    // The session manager gives up at once on a PipeWire not yet there.
    m_managerLog = QDir::temp().filePath(m_name + QStringLiteral("-wireplumber.log"));
    m_manager = spawn({QStandardPaths::findExecutable(QStringLiteral("wireplumber"))}, m_managerLog);
    QElapsedTimer clock;
    clock.start();
    while (!managerConnected()) {
        int status = 0;
        if (m_manager < 0 || waitpid(m_manager, &status, WNOHANG) == m_manager) {
            m_manager = -1;
            QFile f(m_managerLog);
            f.open(QIODevice::ReadOnly);
            const QString said = QString::fromLocal8Bit(f.readAll()).trimmed();
            stop();
            *why = QStringLiteral("wireplumber exited at once: ") + said;
            return false;
        }
        if (clock.elapsed() > 20000) {
            stop();
            *why = QStringLiteral("wireplumber did not connect to pipewire within 20 s");
            return false;
        }
        QThread::msleep(50);
    }
    return true;
}

bool JackServer::awaitClients(QString* why)
{
    const QString program = onPipeWire() ? QStringLiteral("pipewire") : QStringLiteral("jackd");
    if (m_pid < 0) {
        *why = QStringLiteral("cannot fork for ") + program;
        return false;
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            QFile f(m_log);
            f.open(QIODevice::ReadOnly);
            *why = program + QStringLiteral(" exited at once: ") + QString::fromLocal8Bit(f.readAll()).trimmed();
            stop();
            return false;
        }
        if (clientCanConnect())
            return true;
        QThread::msleep(50);
    }
    stop();
    *why = program + QStringLiteral(" did not accept a client within 30 s");
    return false;
}

void JackServer::end(int signal)
{
    const bool ran = m_pid > 0;
    endProcess(m_pid, signal);
    // A server that did not stop by itself left its slot, its socket and
    // its clients' semaphores in JACK's registry; one that did may have
    // left its clients' semaphores.
    if (ran && !onPipeWire())
        JackRegistry::clearServer(m_name.toStdString());
    // The session manager leaves with its PipeWire.
    endProcess(m_manager, SIGTERM);
}

void JackServer::stop()
{
    end(SIGTERM);
    dropLog(m_log);
    dropLog(m_managerLog);
    if (!m_runtime.isEmpty())
        QDir(m_runtime).removeRecursively();
    m_runtime.clear();
}

void JackServer::dropLog(QString& log)
{
    if (log.isEmpty())
        return;
    // A failed test's server tells what it saw of the test's clients.
    const KeepLog keep = g_keepLog;
    if (keep && keep())
        std::cerr << "[ JACK LOG ] the server's log is kept in " << log.toStdString() << "\n";
    else
        QFile::remove(log);
    log.clear();
}
