#pragma once
// A helper program of the JACK tests run as a process of its own. Made with
// fork, not QProcess: ThreadSanitizer's runtime fails on the clone QProcess
// uses. The child goes with the test process, however that ends.

#include <QByteArray>
#include <QList>

#include <csignal>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

class ChildProcess {
public:
    // Runs `args` (the program first) with its standard output on `out`
    // and its standard error on `err` (descriptors of the test process).
    ChildProcess(const QList<QByteArray>& args, int out, int err)
    {
        std::vector<char*> argv;
        for (const QByteArray& a : args)
            argv.push_back(const_cast<char*>(a.constData()));
        argv.push_back(nullptr);
        const pid_t parent = getpid();
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (getppid() != parent)
                _exit(1);
            dup2(out, 1);
            dup2(err, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
    }
    ~ChildProcess() { end(SIGKILL); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return m_pid > 0; }
    pid_t pid() const { return m_pid; }
    bool running()
    {
        if (m_pid > 0 && !m_ended && waitpid(m_pid, &m_status, WNOHANG) == m_pid)
            m_ended = true;
        return m_pid > 0 && !m_ended;
    }
    // Ends it with `signal` and waits until it has exited.
    void end(int signal)
    {
        if (!running())
            return;
        kill(m_pid, signal);
        waitpid(m_pid, &m_status, 0);
        m_ended = true;
    }
    // Sends `signal` without waiting.
    void signal(int signal)
    {
        if (running())
            kill(m_pid, signal);
    }
    int exitCode() const { return m_ended && WIFEXITED(m_status) ? WEXITSTATUS(m_status) : -1; }
    // The signal that ended it, or 0.
    int endedBy() const { return m_ended && WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0; }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_status = 0;
};
