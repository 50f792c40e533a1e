#pragma once
// What a jackd leaves behind in JACK's shared-memory folder (/dev/shm) when
// it does not stop by itself, and taking it away again.
//
// Every jackd of the machine takes one of eight server slots in JACK's
// registry (the file jack-shm-registry there), named "jack-<uid>:<server>:"
// with its process id, and gives it back as it stops. One that is killed
// keeps its slot; jackd takes a dead server's slot back only for a server of
// the same name, and the test servers each have a name of their own, so
// eight killed ones fill the registry and no further server starts ("Too
// many servers already active"). A killed server leaves as well:
//   - the registry's entries of the shared-memory segments it made
//     (jack-<uid>-<n>, some 100 MB each), with their files;
//   - its socket, jack_<server>_<uid>_0;
//   - a semaphore file per client, jack_sem.<uid>_<server>_<client>.
// A server that stopped by itself leaves semaphore files where its clients
// outlived it.
//
// The registry is changed under JACK's own lock, the System V semaphore
// every jackd takes around it. A slot counts as dead when its process is
// gone or a zombie, and, for a test server (named pelorian-test-...), when
// the process of that id is no jackd (the id was given again).

#include <sys/types.h>

#include <string>
#include <vector>

namespace JackRegistry {

// Where the registry is: JACK's folder and the key of its lock. Tests point
// it at a registry of their own.
struct Place {
    std::string folder = "/dev/shm";
    key_t lockKey = 0x282929;
};

// The name every test server's name begins with.
inline const std::string kTestPrefix = "pelorian-test-";

struct Server {
    std::string name;
    pid_t pid = 0;
    bool alive = false;
};

// The servers the registry names, dead and alive; empty where there is no
// registry.
std::vector<Server> servers(const Place& place = {});

// Takes away what dead servers left: their slots and segments, and the
// sockets and semaphore files of test servers no live slot names. Returns
// the names of the servers whose slots were taken back. `why` says what
// went wrong (the lock not taken, the registry not readable), or is left
// empty.
std::vector<std::string> clearDead(std::string* why = nullptr, const Place& place = {});

// The same for the server `name`, which has stopped (whatever its slot
// says: its process may not have been reaped yet), and for every test
// server whose name begins with `name` when `prefix` is true.
void clearServer(const std::string& name, bool prefix = false, const Place& place = {});

// What is left of the server `name` (of every server whose name begins with
// it, when `prefix`): its slot, if any, and its files, by name.
std::vector<std::string> leftovers(const std::string& name, bool prefix = false, const Place& place = {});

// What test servers that no longer run left: their slots, and the files of
// those no live slot names.
std::vector<std::string> deadLeftovers(const Place& place = {});

// Whether the process `pid` runs (a zombie does not).
bool running(pid_t pid);

} // namespace JackRegistry
