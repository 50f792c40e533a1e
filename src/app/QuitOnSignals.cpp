/*
 * Carries signals out of the handler into the event loop through a process-wide pipe. The
 * constructor makes the pipe before it installs the handlers, so onSignal has somewhere to write.
 * A notifier on the read end then calls readSignal, which passes the first number to the callback.
 */
#include "app/QuitOnSignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};
// SIGHUP too: the terminal that started the program closed, and nobody
// will answer it any more.
constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Runs in the signal's context: nothing but write(2), and errno kept.
extern "C" void onSignal(int signal)
{
    const int saved = errno;
    const char byte = char(signal);
    [[maybe_unused]] const ssize_t n = write(g_pipe[1], &byte, 1);
    errno = saved;
}
}

QuitOnSignals::QuitOnSignals(std::function<void(int)> quit, QObject* parent) : QObject(parent), m_quit(std::move(quit))
{
    // Non-blocking matters at both ends: the handler cannot hang on a full pipe, and readSignal's
    // loop ends once the pipe is empty. A pipe made earlier is used again.
    if (g_pipe[0] < 0 && pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitOnSignals::readSignal);
    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : kSignals)
        sigaction(s, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals()
{
    if (!m_notifier)
        return;
    for (const int s : kSignals)
        std::signal(s, SIG_DFL);
}

void QuitOnSignals::ignoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

void QuitOnSignals::readSignal()
{
    char bytes[16];
    int first = 0;
    while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
        if (first == 0)
            first = static_cast<unsigned char>(bytes[0]);
    }
    if (first == 0)
        return;
    // Reset before the callback, which may not return.
    for (const int s : kSignals)
        std::signal(s, SIG_DFL);
    if (m_quit)
        m_quit(first);
}
