#pragma once
// Another client on the test's JACK server whose input has the module's
// short name, in a process of its own (tests/midi/listener): what reaches
// it is read back from the file it writes. PipeWire 0.3.65's libjack can
// crash a client whose input loses a connection while its cycle reads the
// port; a listener that dies so is started again under its name at once
// (the event loop the tests wait in looks every 10 ms), keeping what it
// had written, and the test process, the program's, runs on.

#include "midi/ChildProcess.h"

#include <jack/jack.h>

#include <QByteArray>
#include <QFile>
#include <QObject>
#include <QTemporaryFile>
#include <QTimer>

#include <chrono>
#include <fcntl.h>
#include <memory>
#include <thread>

class JackListener : public QObject {
public:
    // `watcher`, a client of the test, is asked whether the input is there.
    explicit JackListener(jack_client_t* watcher) : m_watcher(watcher)
    {
        m_file.open();
        start();
        m_check.setInterval(10);
        QObject::connect(&m_check, &QTimer::timeout, this, [this] { startAgainIfDead(); });
        m_check.start();
    }
    ~JackListener() override
    {
        m_check.stop();
        if (m_process)
            m_process->end(SIGTERM);
    }

    static constexpr const char* kClient = "PelorianTestListener";
    QString inName() const { return QString::fromLatin1(kClient) + QStringLiteral(":module in"); }
    // Whether its input is on the server, within `ms`.
    bool ready(int ms = 5000)
    {
        const QByteArray name = inName().toUtf8();
        for (int i = 0; i < ms / 5; ++i) {
            startAgainIfDead();
            if (jack_port_by_name(m_watcher, name.constData()))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // Every byte that reached it.
    QByteArray received()
    {
        QFile f(m_file.fileName());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // How many times it crashed and was started again.
    int restarts() const { return m_restarts; }

private:
    jack_client_t* m_watcher;
    QTemporaryFile m_file;
    std::unique_ptr<ChildProcess> m_process;
    QTimer m_check;
    int m_restarts = 0;

    void start()
    {
        const int out = open(QFile::encodeName(m_file.fileName()).constData(), O_WRONLY | O_APPEND);
        m_process = std::make_unique<ChildProcess>(QList<QByteArray>{PELORIAN_JACK_LISTENER, kClient}, out, 2);
        close(out);
    }
    void startAgainIfDead()
    {
        if (m_process->running())
            return;
        ++m_restarts;
        start();
    }
};
