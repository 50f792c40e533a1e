// What the JACK tests' servers leave in JACK's registry, taken away:
//
//   jack_leftovers watch <test process id>
//       Leaves the test process's process tree and session, then waits for
//       the end of its standard input, a pipe the test process alone holds
//       open: however that process ends (its ctest timeout, a signal), its
//       servers (named pelorian-test-<id>-...) are stopped and what they
//       left in the registry is taken away.
//   jack_leftovers clear
//       Takes away what dead servers left (see JackRegistry.h), and says
//       what.
//   jack_leftovers check [name prefix]
//       Lists what is left of test servers that no longer run (of those
//       whose names begin with the prefix: pelorian-test-<id>- for the
//       servers of one test process); fails when anything is.
#include "midi/JackRegistry.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

void waitForEnd(pid_t pid, int ms)
{
    for (int i = 0; i < ms / 10 && JackRegistry::running(pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

int watch(const std::string& testPid)
{
    // Out of the test's session and process group, and no child of it: a
    // kill of the test's group or of its process tree leaves this process.
    setsid();
    const pid_t child = fork();
    if (child != 0)
        _exit(child < 0 ? 1 : 0);
    signal(SIGHUP, SIG_IGN);
    signal(SIGINT, SIG_IGN);
    signal(SIGPIPE, SIG_IGN);
    char byte;
    for (;;) {
        const ssize_t n = read(0, &byte, 1);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }
    const std::string prefix = JackRegistry::kTestPrefix + testPid + "-";
    // A server that outlived its test stops as its user stops it, and gives
    // its slot back itself; one that does not is killed.
    for (const JackRegistry::Server& s : JackRegistry::servers()) {
        if (!s.alive || s.name.compare(0, prefix.size(), prefix) != 0)
            continue;
        kill(s.pid, SIGTERM);
        waitForEnd(s.pid, 3000);
        if (JackRegistry::running(s.pid)) {
            kill(s.pid, SIGKILL);
            waitForEnd(s.pid, 3000);
        }
    }
    JackRegistry::clearServer(prefix, true);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "watch" && argc == 3)
        return watch(argv[2]);
    if (command == "clear") {
        std::string why;
        for (const std::string& name : JackRegistry::clearDead(&why))
            std::printf("took back the registry slot of the dead JACK server %s\n", name.c_str());
        if (!why.empty()) {
            std::fprintf(stderr, "jack_leftovers: %s\n", why.c_str());
            return 1;
        }
        return 0;
    }
    if (command == "check" && argc <= 3) {
        const std::string prefix = argc == 3 ? argv[2] : JackRegistry::kTestPrefix;
        std::vector<std::string> left;
        for (const std::string& l : JackRegistry::deadLeftovers())
            if (l.find(prefix) != std::string::npos)
                left.push_back(l);
        for (const std::string& l : left)
            std::printf("left: %s\n", l.c_str());
        return left.empty() ? 0 : 1;
    }
    std::fprintf(stderr, "usage: %s watch <test process id> | clear | check [name prefix]\n", argv[0]);
    return 2;
}
