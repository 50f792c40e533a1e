#pragma once
// A JACK server of its own for one test process: the dummy driver with a
// short period, under a server name no other process uses, started with
// --sync unless a test asks otherwise (without it a busy client now and then
// loses a MIDI event). The test process's JACK clients find it through
// JACK_DEFAULT_SERVER. Stopped
// by its process id; it also dies with the test process. Nothing of it is
// left in JACK's registry of servers once it has ended, however it ended
// (see JackRegistry.h): a start takes back what dead servers left there, a
// server that ends has its own leftovers taken away, and a watchdog that
// outlives the test process does so for servers of a test process that was
// killed. Its log is kept
// when the process's hook says so (the tests keep a failed test's log); the
// class itself knows no test framework, so the benchmarks link it too.
//
// With PELORIAN_TEST_PIPEWIRE set to a private folder (and the process run
// under pw-jack, so that its libjack is PipeWire's), the server is a headless
// PipeWire instead: pipewire and wireplumber on their stock configurations,
// in a runtime folder of their own under that folder, the graph run by
// PipeWire's dummy driver at its default period. The clients find it through
// XDG_RUNTIME_DIR. scripts/jack-tests-on-pipewire sets this up.

#include <QString>
#include <sys/types.h>

class JackServer {
public:
    JackServer() = default;
    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;
    ~JackServer() { stop(); }

    // Without --sync (before start): the server moves on without a client
    // that is late, as jackd does by default.
    void setSync(bool sync) { m_sync = sync; }
    // Starts the server and waits (bounded) until a client can connect.
    // False with the reason in `why` when no server could start.
    bool start(QString* why);
    // Starts the server again under the same name, as a user starts the
    // default server again after it went away (stopping it first when it
    // runs). A server that was killed left its name in JACK's registry of
    // servers, which holds eight: this takes that entry back.
    bool restart(QString* why);
    void stop();
    // Ends the server with `signal` (SIGTERM as its user stops it, SIGKILL
    // as it crashes) and waits until it has exited: a client closed while
    // its server is still on its way out can wait seconds in libjack, or
    // for ever.
    void end(int signal);

    // Asked when a server stops: true keeps its log (and says where). No
    // hook, the default, keeps no log.
    using KeepLog = bool (*)();
    static void setKeepLog(KeepLog hook);

    QString name() const { return m_name; }
    // The process that runs the graph: jackd, or pipewire.
    pid_t pid() const { return m_pid; }
    // Whether what a server needs is installed here.
    static bool installed();
    // Whether a test whose server could not start may skip itself rather
    // than fail: only where JACK is not installed, and never in a run that
    // asks for the JACK tests (PELORIAN_JACK_REQUIRED set, as ctest and the
    // scripts that run them set it).
    static bool maySkip();
    // Whether the server is a PipeWire (see above).
    static bool onPipeWire();

private:
    QString m_name;
    QString m_log;
    pid_t m_pid = -1;
    // PipeWire's session manager, and where the two keep their sockets.
    QString m_managerLog;
    pid_t m_manager = -1;
    QString m_runtime;
    bool m_sync = true;

    bool launch(QString* why);
    bool launchJackd(QString* why);
    bool launchJackdOnce(QString* why);
    bool launchPipeWire(QString* why);
    // Whether the server takes a client within 30 s (a start on a machine
    // at a load of 40 took over 10); false, with why, when not (or when its
    // process exited).
    bool awaitClients(QString* why);
    void dropLog(QString& log);
};
