#include "midi/JackRegistry.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <unistd.h>

namespace JackRegistry {
namespace {

// The registry's layout, as jackd 1.9 writes it: a header that gives its
// own length and that of an entry, the eight server slots within it (a
// process id, then the slot's name), then the segments' entries (an index,
// the id of the process that made the segment, its size, its name).
constexpr uint32_t kMagic = 0x4a41434b;   // "JACK"
constexpr size_t kSlots = 8;
constexpr size_t kSlotsAt = 24;
constexpr size_t kHeaderLengthAt = 16;
constexpr size_t kEntryLengthAt = 20;
constexpr size_t kAllocatorAt = 4;
constexpr size_t kSegmentSizeAt = 8;
constexpr size_t kSegmentNameAt = 12;

int32_t readInt(const unsigned char* at)
{
    int32_t v;
    std::memcpy(&v, at, sizeof v);
    return v;
}

void writeInt(unsigned char* at, int32_t v) { std::memcpy(at, &v, sizeof v); }

// The server a slot's name stands for: "jack-<uid>:<server>:".
std::string serverOfSlot(const char* slot, size_t room)
{
    const std::string s(slot, strnlen(slot, room));
    const size_t first = s.find(':');
    const size_t last = s.rfind(':');
    if (first == std::string::npos || last <= first)
        return s;
    return s.substr(first + 1, last - first - 1);
}

std::string procText(pid_t pid, const char* what)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + what);
    std::string text;
    std::getline(in, text, '\0');
    return text;
}

bool isTestServer(const std::string& name) { return name.compare(0, kTestPrefix.size(), kTestPrefix) == 0; }

// Whether the slot of `name` held by `pid` stands for a server that runs.
bool slotAlive(const std::string& name, pid_t pid)
{
    if (!running(pid))
        return false;
    // A test server's id given again to another program.
    if (isTestServer(name)) {
        const std::string comm = procText(pid, "comm");
        if (!comm.empty() && comm.compare(0, 5, "jackd") != 0)
            return false;
    }
    return true;
}

bool nameMatches(const std::string& server, const std::string& name, bool prefix)
{
    return prefix ? isTestServer(server) && server.compare(0, name.size(), name) == 0 : server == name;
}

// The server a file of JACK's folder belongs to, for a test server's
// socket ("jack_<server>_<uid>_0") or semaphore ("jack_sem.<uid>_<server>_
// <client>"); empty for any other file. A test server's name holds no '_'.
std::string serverOfFile(const std::string& file)
{
    std::string rest;
    if (file.compare(0, 9, "jack_sem.") == 0) {
        const size_t cut = file.find('_', 9);
        if (cut == std::string::npos)
            return {};
        rest = file.substr(cut + 1);
    } else if (file.compare(0, 5, "jack_") == 0) {
        rest = file.substr(5);
    } else {
        return {};
    }
    if (!isTestServer(rest))
        return {};
    return rest.substr(0, rest.find('_'));
}

std::vector<std::string> filesOf(const std::string& folder, const std::function<bool(const std::string&)>& wanted)
{
    std::vector<std::string> files;
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return files;
    while (const dirent* e = readdir(dir)) {
        const std::string server = serverOfFile(e->d_name);
        if (!server.empty() && wanted(server))
            files.push_back(e->d_name);
    }
    closedir(dir);
    return files;
}

// JACK's lock on the registry, held while it lives; taken() is false when
// it could not be taken within 5 s. Where no lock exists no jackd has made
// the registry: nothing else changes it.
class Lock {
public:
    explicit Lock(key_t key)
    {
        m_id = semget(key, 0, 0);
        if (m_id < 0) {
            m_taken = errno == ENOENT;
            return;
        }
        sembuf down{0, -1, SEM_UNDO};
        const timespec bound{5, 0};
        m_held = semtimedop(m_id, &down, 1, &bound) == 0;
        m_taken = m_held;
    }
    ~Lock()
    {
        if (m_held) {
            sembuf up{0, 1, SEM_UNDO};
            semop(m_id, &up, 1);
        }
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool taken() const { return m_taken; }

private:
    int m_id = -1;
    bool m_held = false;
    bool m_taken = false;
};

// The registry mapped, for as long as it lives; valid() is false where there
// is none or it is not one jackd wrote.
class Mapped {
public:
    explicit Mapped(const std::string& folder, bool write)
    {
        const int fd = open((folder + "/jack-shm-registry").c_str(), write ? O_RDWR : O_RDONLY);
        if (fd < 0)
            return;
        struct stat st {};
        if (fstat(fd, &st) == 0 && size_t(st.st_size) > kSlotsAt) {
            void* p = mmap(nullptr, size_t(st.st_size), write ? PROT_READ | PROT_WRITE : PROT_READ, MAP_SHARED, fd, 0);
            if (p != MAP_FAILED) {
                m_bytes = static_cast<unsigned char*>(p);
                m_size = size_t(st.st_size);
            }
        }
        close(fd);
        if (!m_bytes)
            return;
        uint32_t magic;
        std::memcpy(&magic, m_bytes, sizeof magic);
        const int32_t header = readInt(m_bytes + kHeaderLengthAt);
        const int32_t entry = readInt(m_bytes + kEntryLengthAt);
        m_valid = magic == kMagic && header > int32_t(kSlotsAt) && size_t(header) <= m_size && entry > int32_t(kSegmentNameAt)
            && (size_t(header) - kSlotsAt) / kSlots > sizeof(int32_t);
        if (m_valid) {
            m_header = size_t(header);
            m_entry = size_t(entry);
            m_slot = (m_header - kSlotsAt) / kSlots;
        }
    }
    ~Mapped()
    {
        if (m_bytes)
            munmap(m_bytes, m_size);
    }
    Mapped(const Mapped&) = delete;
    Mapped& operator=(const Mapped&) = delete;
    bool valid() const { return m_valid; }

    unsigned char* slot(size_t i) const { return m_bytes + kSlotsAt + i * m_slot; }
    pid_t slotPid(size_t i) const { return readInt(slot(i)); }
    std::string slotServer(size_t i) const
    {
        return serverOfSlot(reinterpret_cast<const char*>(slot(i)) + sizeof(int32_t), m_slot - sizeof(int32_t));
    }
    void clearSlot(size_t i) const { std::memset(slot(i), 0, m_slot); }

    size_t entries() const { return (m_size - m_header) / m_entry; }
    unsigned char* entry(size_t i) const { return m_bytes + m_header + i * m_entry; }
    pid_t allocator(size_t i) const { return readInt(entry(i) + kAllocatorAt); }
    // Gives the entry back as jackd does, its file removed.
    void releaseEntry(size_t i, const std::string& folder) const
    {
        unsigned char* e = entry(i);
        const char* name = reinterpret_cast<const char*>(e + kSegmentNameAt);
        const std::string segment(name, strnlen(name, m_entry - kSegmentNameAt));
        if (!segment.empty())
            unlink((folder + "/" + (segment[0] == '/' ? segment.substr(1) : segment)).c_str());
        writeInt(e + kAllocatorAt, 0);
        writeInt(e + kSegmentSizeAt, 0);
        std::memset(e + kSegmentNameAt, 0, m_entry - kSegmentNameAt);
    }

private:
    unsigned char* m_bytes = nullptr;
    size_t m_size = 0;
    size_t m_header = 0;
    size_t m_entry = 0;
    size_t m_slot = 0;
    bool m_valid = false;
};

// Under the lock: clears the slots `clear` picks (given the server's name
// and whether it runs), the entries of segments made by their processes or
// by any process that no longer runs; then names the servers whose slots
// live on. False, with why, when the registry could not be changed.
bool sweep(const Place& place, const std::function<bool(const std::string&, bool)>& clear,
           std::vector<std::string>* cleared, std::set<std::string>* live, std::string* why)
{
    const Lock lock(place.lockKey);
    if (!lock.taken()) {
        if (why)
            *why = "JACK's registry lock was not free within 5 s";
        return false;
    }
    const Mapped registry(place.folder, true);
    if (!registry.valid())
        return true;   // no registry: nothing is held
    std::set<pid_t> gone;
    std::set<pid_t> kept;
    for (size_t i = 0; i < kSlots; ++i) {
        const pid_t pid = registry.slotPid(i);
        if (pid == 0)
            continue;
        const std::string server = registry.slotServer(i);
        const bool alive = slotAlive(server, pid);
        if (clear(server, alive)) {
            registry.clearSlot(i);
            gone.insert(pid);
            if (cleared)
                cleared->push_back(server);
        } else {
            kept.insert(pid);
            if (live)
                live->insert(server);
        }
    }
    for (size_t i = 0; i < registry.entries(); ++i) {
        const pid_t allocator = registry.allocator(i);
        if (allocator != 0 && ((gone.count(allocator) && !kept.count(allocator)) || !running(allocator)))
            registry.releaseEntry(i, place.folder);
    }
    return true;
}

} // namespace

bool running(pid_t pid)
{
    if (pid <= 0)
        return false;
    if (kill(pid, 0) != 0 && errno != EPERM)
        return false;
    // "pid (comm) S ...": the state follows the last ')'.
    const std::string stat = procText(pid, "stat");
    const size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || (stat[close + 2] != 'Z' && stat[close + 2] != 'X');
}

std::vector<Server> servers(const Place& place)
{
    std::vector<Server> list;
    const Mapped registry(place.folder, false);
    if (!registry.valid())
        return list;
    for (size_t i = 0; i < kSlots; ++i) {
        if (const pid_t pid = registry.slotPid(i)) {
            const std::string name = registry.slotServer(i);
            list.push_back({name, pid, slotAlive(name, pid)});
        }
    }
    return list;
}

std::vector<std::string> clearDead(std::string* why, const Place& place)
{
    // The files are listed before the slots are read: a server registers
    // before it makes any, so a file seen here whose server has no live slot
    // afterwards is one a server left.
    const std::vector<std::string> files = filesOf(place.folder, [](const std::string&) { return true; });
    std::vector<std::string> cleared;
    std::set<std::string> live;
    if (!sweep(place, [](const std::string&, bool alive) { return !alive; }, &cleared, &live, why))
        return cleared;
    for (const std::string& f : files)
        if (!live.count(serverOfFile(f)))
            unlink((place.folder + "/" + f).c_str());
    return cleared;
}

void clearServer(const std::string& name, bool prefix, const Place& place)
{
    sweep(place, [&](const std::string& server, bool) { return nameMatches(server, name, prefix); }, nullptr, nullptr,
          nullptr);
    for (const std::string& f : filesOf(place.folder, [&](const std::string& s) { return nameMatches(s, name, prefix); }))
        unlink((place.folder + "/" + f).c_str());
}

std::vector<std::string> leftovers(const std::string& name, bool prefix, const Place& place)
{
    std::vector<std::string> left;
    for (const Server& s : servers(place))
        if (nameMatches(s.name, name, prefix))
            left.push_back("registry slot of " + s.name + " (process " + std::to_string(s.pid) + ")");
    for (const std::string& f : filesOf(place.folder, [&](const std::string& s) { return nameMatches(s, name, prefix); }))
        left.push_back(place.folder + "/" + f);
    return left;
}

std::vector<std::string> deadLeftovers(const Place& place)
{
    const std::vector<std::string> files = filesOf(place.folder, [](const std::string&) { return true; });
    std::vector<std::string> left;
    std::set<std::string> live;
    for (const Server& s : servers(place)) {
        if (s.alive)
            live.insert(s.name);
        else if (isTestServer(s.name))
            left.push_back("registry slot of " + s.name + " (process " + std::to_string(s.pid) + ")");
    }
    for (const std::string& f : files)
        if (!live.count(serverOfFile(f)))
            left.push_back(place.folder + "/" + f);
    return left;
}

} // namespace JackRegistry
