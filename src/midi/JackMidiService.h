#pragma once
// The MIDI service on JACK, written on libjack itself: one client "Pelorian"
// holds both ports. (RtMidi opens a JACK client per port object and JACK
// renames the second, so the input port's full name changed from run to run
// and connections saved in a patchbay did not match.)
//
// The process callback is the only place that touches the ports' buffers.
// Outgoing messages reach it through a lock-free ring buffer; incoming events
// are copied there into another ring buffer and handed to the GUI thread.
// The process callback keeps the spacing the messages were handed over with,
// so a late cycle does not shorten a pause at the destination.
// Before each message the output is checked to be still connected to the
// very port it was opened on (a port that went away and came back under the
// same name is another port); the check reads JACK's shared graph and a flag
// set by JACK's notifications, and lists no ports.

#include "midi/MidiService.h"

#include <jack/jack.h>
#include <jack/ringbuffer.h>

#include <atomic>
#include <memory>
#include <vector>

class JackMidiService : public MidiService {
    Q_OBJECT
public:
    explicit JackMidiService(QObject* parent = nullptr);
    ~JackMidiService() override;

    int ensureClient() override;
    QString errorText() const override { return m_error; }
    QStringList destinations() override;
    QStringList sources() override;
    int openOutput(const QString& name, int occurrence = 0) override;
    int send(const QByteArray& message) override;
    void closeOutput() override;
    int openInput(const QString& name, int occurrence = 0) override;
    int closeInput() override;

private:
    struct RingDeleter {
        void operator()(jack_ringbuffer_t* r) const { jack_ringbuffer_free(r); }
    };
    using Ring = std::unique_ptr<jack_ringbuffer_t, RingDeleter>;

    jack_client_t* m_client = nullptr;
    Ring m_outRing;
    Ring m_inRing;
    // Read by the process callback; cleared (and a cycle waited for) before a
    // port is unregistered.
    std::atomic<jack_port_t*> m_outPort{nullptr};
    std::atomic<jack_port_t*> m_inPort{nullptr};
    std::atomic<unsigned> m_cycles{0};
    std::atomic<bool> m_serverGone{false};
    // The destination's port went away (set by JACK's notification thread).
    std::atomic<bool> m_destGone{false};
    std::atomic<jack_port_t*> m_destPort{nullptr};
    // The source the input is connected to; a notice goes to the GUI thread
    // once when it goes away or the connection is removed.
    std::atomic<jack_port_t*> m_srcPort{nullptr};
    std::atomic<bool> m_drainPosted{false};
    // The process callback's message in hand and how much of it went out.
    std::vector<char> m_pending;
    size_t m_pendingSent = 0;
    // When the last message went out (the start of its cycle) and when it
    // had been handed over, in microseconds on JACK's clock.
    bool m_havePrevious = false;
    jack_time_t m_previousCycle = 0;
    jack_time_t m_previousHandedOver = 0;

    QString m_outName;   // the destination's full port name
    QByteArray m_outNameBytes;
    QByteArray m_inName;   // the source's full port name
    QString m_error;

    int fail(int code, const QString& text);
    void closeClient();
    QStringList portNames(unsigned long flags);
    jack_port_t* registerPort(const QString& name, unsigned long flags);
    // Stops the process callback using the port, then unregisters it.
    void retire(std::atomic<jack_port_t*>& slot);
    void waitForCycles(unsigned n);
    // Connects our `port` with the port named `other`; false when it cannot.
    bool connectTo(jack_port_t* port, const QByteArray& other);
    // Waits until the connection of `port` to `other` shows; false when it
    // never does.
    bool waitUntilConnected(jack_port_t* port, const QByteArray& other);
    void drainInput();

    static int process(jack_nframes_t frames, void* self);
    static void shutdown(void* self);
    static void portRegistration(jack_port_id_t id, int registered, void* self);
    static void portConnect(jack_port_id_t a, jack_port_id_t b, int connected, void* self);
    void sourceLost();
    void writeOutput(jack_nframes_t frames);
    void readInput(jack_nframes_t frames);
};
