#pragma once
// A stand-in for a drum module on the test's JACK server: a virtual input
// port that records every byte it receives, and a virtual output port the
// test sends from.

#include <RtMidi.h>

#include <QByteArray>
#include <memory>
#include <mutex>

class JackModule {
public:
    static constexpr const char* kClient = "PelorianTestModule";
    static constexpr const char* kIn = "module in";
    static constexpr const char* kOut = "module out";

    JackModule()
    {
        in = std::make_unique<RtMidiIn>(RtMidi::UNIX_JACK, kClient);
        in->ignoreTypes(false, true, true);
        in->setCallback(&JackModule::onInput, this);
        in->openVirtualPort(kIn);
        out = std::make_unique<RtMidiOut>(RtMidi::UNIX_JACK, kClient);
        out->openVirtualPort(kOut);
    }
    ~JackModule()
    {
        in->cancelCallback();
        in->closePort();
        out->closePort();
    }

    QByteArray received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_received;
    }
    void send(const QByteArray& message)
    {
        out->sendMessage(reinterpret_cast<const unsigned char*>(message.constData()), size_t(message.size()));
    }

    std::unique_ptr<RtMidiIn> in;
    std::unique_ptr<RtMidiOut> out;

private:
    std::mutex m_mutex;
    QByteArray m_received;

    static void onInput(double, std::vector<unsigned char>* message, void* self)
    {
        auto* m = static_cast<JackModule*>(self);
        std::lock_guard<std::mutex> lock(m->m_mutex);
        m->m_received.append(reinterpret_cast<const char*>(message->data()), qsizetype(message->size()));
    }
};
