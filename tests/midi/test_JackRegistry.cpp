// JACK's registry of servers after the tests' servers: a registry filled by
// killed servers is taken back before a server starts, and a server leaves
// nothing there once it has ended, however it ended, its test process
// killed with it included.
#include "midi/ChildProcess.h"
#include "midi/JackFixtures.h"
#include "midi/JackModule.h"
#include "midi/JackRegistry.h"
#include "midi/JackServer.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A registry of the test's own, laid out as jackd 1.9 lays out its own, with
// a lock of its own.
class FakeRegistry {
public:
    static constexpr size_t kSlot = 264;
    static constexpr size_t kHeader = 24 + 8 * kSlot;
    static constexpr size_t kEntry = 268;
    static constexpr size_t kEntries = 256;

    FakeRegistry()
    {
        place.folder = dir.path().toStdString();
        place.lockKey = ftok(place.folder.c_str(), 'J');
        m_sem = semget(place.lockKey, 1, IPC_CREAT | 0600);
        semctl(m_sem, 0, SETVAL, 1);
        bytes.assign(kHeader + kEntries * kEntry, 0);
        put32(0, 0x4a41434b);
        put32(8, 1);
        put32(12, int32_t(bytes.size()));
        put32(16, int32_t(kHeader));
        put32(20, int32_t(kEntry));
    }
    ~FakeRegistry() { semctl(m_sem, 0, IPC_RMID); }

    void slot(int i, pid_t pid, const std::string& server)
    {
        put32(24 + size_t(i) * kSlot, pid);
        const std::string name = "jack-" + std::to_string(getuid()) + ":" + server + ":";
        std::memcpy(bytes.data() + 24 + size_t(i) * kSlot + 4, name.data(), name.size());
    }
    // A segment made by `pid`, with its file.
    void segment(int i, pid_t pid, const std::string& name)
    {
        const size_t at = kHeader + size_t(i) * kEntry;
        put32(at, i);
        put32(at + 4, pid);
        put32(at + 8, 4096);
        const std::string id = "/" + name;
        std::memcpy(bytes.data() + at + 12, id.data(), id.size());
        file(name);
    }
    void file(const std::string& name) const { std::ofstream(place.folder + "/" + name) << "x"; }
    bool exists(const std::string& name) const { return access((place.folder + "/" + name).c_str(), F_OK) == 0; }
    void write() const
    {
        std::ofstream out(place.folder + "/jack-shm-registry", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    pid_t allocator(int i) const
    {
        std::ifstream in(place.folder + "/jack-shm-registry", std::ios::binary);
        in.seekg(std::streamoff(kHeader + size_t(i) * kEntry + 4));
        int32_t v = 0;
        in.read(reinterpret_cast<char*>(&v), sizeof v);
        return v;
    }

    QTemporaryDir dir;
    JackRegistry::Place place;
    std::vector<unsigned char> bytes;

private:
    int m_sem = -1;
    void put32(size_t at, int32_t v) { std::memcpy(bytes.data() + at, &v, sizeof v); }
};

// A process that has ended and been reaped: its id stands for a killed
// server's.
pid_t deadPid()
{
    const pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Eight taken taken, seven by servers that no longer run (killed, a zombie
// not yet reaped, an id given again to a process that is no jackd): every
// dead one is taken back, with the segments its process made and the files
// of test servers no live slot names, and the one live server keeps its
// slot, its segment and nothing else is touched.
TEST(JackRegistryFile, AFullRegistryOfDeadServersIsTakenBack)
{
    FakeRegistry r;
    ASSERT_TRUE(r.dir.isValid());
    const pid_t zombie = fork();
    if (zombie == 0)
        _exit(0);
    // A process that runs and is no jackd: a killed server's id given again.
    const pid_t other = fork();
    if (other == 0) {
        pause();
        _exit(0);
    }
    QThread::msleep(50);   // the zombie has exited, and is not reaped yet
    const std::string uid = std::to_string(getuid());
    struct Slot {
        pid_t pid;
        std::string server;
        bool alive;
    };
    const std::vector<Slot> taken = {
        {deadPid(), "pelorian-test-1-0", false},
        {deadPid(), "pelorian-test-1-1", false},
        {deadPid(), "pelorian-test-22-0", false},
        {deadPid(), "default", false},
        {zombie, "pelorian-test-3-0", false},
        {other, "pelorian-test-4-0", false},
        {getpid(), "someone's", true},
        {deadPid(), "pelorian-test-5-7", false},
    };
    for (size_t i = 0; i < taken.size(); ++i) {
        r.slot(int(i), taken[i].pid, taken[i].server);
        r.segment(int(i), taken[i].pid, "jack-" + uid + "-" + std::to_string(i));
        if (taken[i].server.rfind("pelorian-test-", 0) == 0) {
            r.file("jack_" + taken[i].server + "_" + uid + "_0");
            r.file("jack_sem." + uid + "_" + taken[i].server + "_Pelorian");
        }
    }
    // Left by a test server that stopped by itself after its clients.
    r.file("jack_sem." + uid + "_pelorian-test-9-0_PelorianTestModule");
    r.file("jack_sem." + uid + "_someone's_client");
    r.file("unrelated");
    r.write();

    std::vector<JackRegistry::Server> before = JackRegistry::servers(r.place);
    ASSERT_EQ(before.size(), 8u);
    for (size_t i = 0; i < taken.size(); ++i)
        EXPECT_EQ(before[i].alive, taken[i].alive) << taken[i].server;

    std::string why;
    std::vector<std::string> cleared = JackRegistry::clearDead(&why, r.place);
    EXPECT_EQ(why, "");
    EXPECT_EQ(cleared.size(), 7u);
    const std::vector<JackRegistry::Server> after = JackRegistry::servers(r.place);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(after[0].name, "someone's");
    for (size_t i = 0; i < taken.size(); ++i) {
        SCOPED_TRACE(taken[i].server);
        const std::string segment = "jack-" + uid + "-" + std::to_string(i);
        EXPECT_EQ(r.exists(segment), taken[i].alive);
        EXPECT_EQ(r.allocator(int(i)), taken[i].alive ? taken[i].pid : 0);
        if (taken[i].server.rfind("pelorian-test-", 0) == 0) {
            EXPECT_FALSE(r.exists("jack_" + taken[i].server + "_" + uid + "_0"));
            EXPECT_FALSE(r.exists("jack_sem." + uid + "_" + taken[i].server + "_Pelorian"));
        }
    }
    EXPECT_FALSE(r.exists("jack_sem." + uid + "_pelorian-test-9-0_PelorianTestModule"));
    EXPECT_TRUE(r.exists("jack_sem." + uid + "_someone's_client"));
    EXPECT_TRUE(r.exists("unrelated"));
    EXPECT_TRUE(JackRegistry::deadLeftovers(r.place).empty());
    waitpid(zombie, nullptr, 0);
    kill(other, SIGKILL);
    waitpid(other, nullptr, 0);
}

// Where the lock is held by another for good, nothing is changed and the
// reason is given.
TEST(JackRegistryFile, ALockNeverFreedIsSaid)
{
    FakeRegistry r;
    r.slot(0, deadPid(), "pelorian-test-1-0");
    r.write();
    const int sem = semget(r.place.lockKey, 1, 0);
    ASSERT_GE(sem, 0);
    semctl(sem, 0, SETVAL, 0);
    std::string why;
    EXPECT_TRUE(JackRegistry::clearDead(&why, r.place).empty());
    EXPECT_EQ(why, "JACK's registry lock was not free within 5 s");
    EXPECT_EQ(JackRegistry::servers(r.place).size(), 1u);
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

// Waits up to `ms` for nothing to be left of `name` (every server of a
// test process, with `prefix`).
std::vector<std::string> leftAfter(const std::string& name, bool prefix, int ms)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<std::string> left = JackRegistry::leftovers(name, prefix);
    while (!left.empty() && clock.elapsed() < ms) {
        QThread::msleep(20);
        left = JackRegistry::leftovers(name, prefix);
    }
    return left;
}

// A server stopped as a user stops it, or killed (as a test kills it, or as
// a crash does), with a client on it: nothing of it is left in the registry
// once it has ended.
TEST(JackRegistryEnd, AServerThatEndsLeavesNothing)
{
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        JackServer server;
        START_JACK_SERVER_OR_END(server);
        auto module = std::make_unique<JackModule>();
        const std::string name = server.name().toStdString();
        ASSERT_FALSE(JackRegistry::leftovers(name).empty()) << "a running server is in the registry";
        server.end(signal);
        module.reset();
        server.stop();
        EXPECT_EQ(joined(JackRegistry::leftovers(name)), "");
    }
}

// The test process is killed mid-run while its server runs: by a signal to
// it alone (its server then dies with it), by SIGKILL to it and its server
// at once (as a timeout's kill of a process tree), or stopped by SIGTERM.
// The watchdog it started takes everything of its servers out of the
// registry, and no server of it runs on.
TEST(JackRegistryEnd, AKilledTestProcessLeavesNothing)
{
    if (qEnvironmentVariableIsSet("PELORIAN_HOLD_JACK_SERVER")) {
        // The test process to be killed: a server, a client on it, and
        // then it waits.
        JackServer server;
        START_JACK_SERVER_OR_END(server);
        JackModule module;
        std::printf("server %s %d\n", server.name().toLocal8Bit().constData(), int(server.pid()));
        std::fflush(stdout);
        QThread::sleep(60);
        return;
    }
    if (!JackServer::installed() && JackServer::maySkip())
        GTEST_SKIP() << "JACK is not installed here";
    struct Case {
        const char* what;
        int signal;
        bool serverToo;
    };
    const std::vector<Case> cases = {
        {"SIGKILL to the test process", SIGKILL, false},
        {"SIGKILL to the test process and its server", SIGKILL, true},
        {"SIGTERM to the test process", SIGTERM, false},
    };
    // This very program, even where a build replaced its file meanwhile.
    const QByteArray self = "/proc/self/exe";
    qputenv("PELORIAN_HOLD_JACK_SERVER", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int out[2];
        ASSERT_EQ(pipe(out), 0);
        ChildProcess child({self, QByteArray("--gtest_filter=JackRegistryEnd.AKilledTestProcessLeavesNothing")},
                           out[1], 2);
        close(out[1]);
        // Its line among gtest's own.
        std::string said, line;
        char byte;
        while (said.empty() && read(out[0], &byte, 1) == 1) {
            if (byte != '\n') {
                line += byte;
                continue;
            }
            if (line.rfind("server ", 0) == 0)
                said = line;
            line.clear();
        }
        close(out[0]);
        char name[256] = {};
        int serverPid = 0;
        ASSERT_EQ(std::sscanf(said.c_str(), "server %255s %d", name, &serverPid), 2) << said;
        ASSERT_FALSE(JackRegistry::leftovers(name).empty());
        if (c.serverToo)
            kill(serverPid, SIGKILL);
        child.end(c.signal);
        const std::string prefix = std::string(name).substr(0, std::string(name).rfind('-') + 1);
        EXPECT_EQ(joined(leftAfter(prefix, true, 10000)), "");
        EXPECT_FALSE(JackRegistry::running(serverPid));
    }
    qunsetenv("PELORIAN_HOLD_JACK_SERVER");
}

} // namespace
