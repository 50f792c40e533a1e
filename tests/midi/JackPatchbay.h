#pragma once
// A stand-in patchbay on the test's JACK server: a client of its own that
// keeps connections made. It connects each pair it keeps as soon as both
// ports are there, and again as soon as JACK tells it the connection was
// removed (or a port of it came), with jack_connect on a thread of its own,
// as a patchbay does (a client may not ask the server anything from JACK's
// notification thread).

#include <jack/jack.h>

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

class JackPatchbay {
public:
    JackPatchbay()
    {
        for (int attempt = 0; attempt < 40 && !m_client; ++attempt) {
            m_client = jack_client_open("PelorianTestPatchbay", JackNoStartServer, nullptr);
            if (!m_client)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!m_client)
            throw std::runtime_error("the test patchbay cannot reach the JACK server");
        jack_set_port_connect_callback(m_client, &JackPatchbay::connectNotice, this);
        jack_set_port_registration_callback(m_client, &JackPatchbay::registrationNotice, this);
        jack_activate(m_client);
        m_worker = std::thread([this] { work(); });
    }
    ~JackPatchbay()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        m_worker.join();
        jack_deactivate(m_client);
        jack_client_close(m_client);
    }
    JackPatchbay(const JackPatchbay&) = delete;
    JackPatchbay& operator=(const JackPatchbay&) = delete;

    // Keeps `from` connected to `to` from now on.
    void keep(const QByteArray& from, const QByteArray& to)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pairs.emplace_back(from, to);
            m_due = true;
        }
        m_wake.notify_all();
    }
    // How many times it connected a pair it keeps.
    int connections() const { return m_made.load(); }

private:
    jack_client_t* m_client = nullptr;
    std::thread m_worker;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_due = false;
    bool m_stop = false;
    std::vector<std::pair<QByteArray, QByteArray>> m_pairs;
    std::atomic<int> m_made{0};

    void notice()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_due = true;
        }
        m_wake.notify_all();
    }
    static void connectNotice(jack_port_id_t, jack_port_id_t, int connected, void* self)
    {
        if (!connected)
            static_cast<JackPatchbay*>(self)->notice();
    }
    static void registrationNotice(jack_port_id_t, int registered, void* self)
    {
        if (registered)
            static_cast<JackPatchbay*>(self)->notice();
    }
    void work()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_stop) {
            m_wake.wait(lock, [this] { return m_due || m_stop; });
            m_due = false;
            const auto pairs = m_pairs;
            lock.unlock();
            for (const auto& [from, to] : pairs) {
                // Asked whatever its own view of the graph says: the view
                // may not show the removal yet. A connection that is there
                // is refused (EEXIST).
                if (jack_port_by_name(m_client, from.constData()) && jack_port_by_name(m_client, to.constData())
                    && jack_connect(m_client, from.constData(), to.constData()) == 0)
                    ++m_made;
            }
            lock.lock();
        }
    }
};
