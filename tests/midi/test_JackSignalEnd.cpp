// SIGTERM, SIGINT and SIGHUP end the real program (build/bin/pelorian) in
// every state, within 3 s: mid-send (also with the JACK server stopped),
// mid-reception, idle with its JACK client open, and with a message box
// waiting for an answer. A transfer in progress writes its count on
// standard error, and the program's JACK client is gone from the server
// (from a stopped one, once it runs again and finds the program gone).
// The program runs on Qt's VNC platform and is driven by keys, as a user
// drives it; it finds the test's server through JACK_DEFAULT_SERVER.
#include "app/SignalEnd.h"
#include "midi/ChildProcess.h"
#include "midi/JackFixtures.h"
#include "midi/VncKeyboard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <csignal>
#include <memory>
#include <thread>

namespace {

enum class State { Sending, SendingServerStopped, Receiving, Idle, MessageBox };

struct Case {
    const char* name;
    State state;
    int signal;
};

// The case's own words in the test's name, not its bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// 200 messages of 200 bytes: at 50 ms a send of over 20 s.
QList<QByteArray> someMessages(int count)
{
    QList<QByteArray> messages;
    for (int i = 0; i < count; ++i) {
        QByteArray m(200, char(i & 0x7F));
        m[0] = char(0xF0);
        m[1] = 0x41;
        m[199] = char(0xF7);
        messages << m;
    }
    return messages;
}

struct JackSignalEnd : JackFixture, ::testing::WithParamInterface<Case> {
    // Whether the server lists the program's client: its ports (both are
    // made with it) and, on jackd, its name. (PipeWire's libjack goes on
    // giving the name of a client that has gone.)
    bool clientListed()
    {
        const char** ports = jack_get_ports(module->client, "^Pelorian:", nullptr, 0);
        const bool listed = ports && ports[0];
        if (ports)
            jack_free(ports);
        if (listed || JackServer::onPipeWire())
            return listed;
        char* uuid = jack_get_uuid_for_client_name(module->client, "Pelorian");
        if (uuid)
            jack_free(uuid);
        return uuid != nullptr;
    }
};

TEST_P(JackSignalEnd, EndsWithinThreeSecondsWithItsCountAndItsClientClosed)
{
    const Case c = GetParam();
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/pelorian");
    ASSERT_TRUE(QFile::exists(program)) << "build the program first: " << program.toStdString();
    // A home of its own, with a model that sends over MIDI chosen.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString share = home.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/Pelorian")));
    QFile prefs(share + QStringLiteral("/Pelorian/pref.txt"));
    ASSERT_TRUE(prefs.open(QIODevice::WriteOnly));
    prefs.write("ModuleName,TD-8\nMidiIMDelay,50\n");
    prefs.close();
    const QList<QByteArray> messages = someMessages(200);
    const QString data = home.filePath(QStringLiteral("data.syx"));
    QFile file(data);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (const QByteArray& m : messages)
        file.write(m);
    file.close();
    // Bytes that are no SysEx: opening them ends in a box.
    const QString bad = home.filePath(QStringLiteral("bad.syx"));
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write(QByteArray(100, 'x'));
    badFile.close();

    QFile errors(home.filePath(QStringLiteral("stderr.txt")));
    ASSERT_TRUE(errors.open(QIODevice::ReadWrite));
    const int port = VncKeyboard::freePort();
    ASSERT_GT(port, 0);
    QList<QByteArray> args{"/usr/bin/env",
                           "HOME=" + home.path().toLocal8Bit(),
                           "XDG_DATA_HOME=" + share.toLocal8Bit(),
                           "QT_QPA_PLATFORM=vnc:size=1024x768:port=" + QByteArray::number(port),
                           program.toLocal8Bit()};
    if (c.state == State::MessageBox)
        args << bad.toLocal8Bit();
    ChildProcess child(args, errors.handle(), errors.handle());
    ASSERT_TRUE(child.started());
    VncKeyboard keys;
    ASSERT_TRUE(keys.connect(port, 15000)) << "no VNC server came up";
    QThread::msleep(1500);

    const auto openDialog = [&](bool receive) {
        keys.tap('m', VncKeyboard::kAlt, 500);
        if (receive)
            keys.tap(VncKeyboard::kDown);
        keys.tap(VncKeyboard::kReturn, 0, 1500);
        if (!receive) {
            // The file dialog: a full path in its name field.
            keys.type(data);
            keys.tap(VncKeyboard::kReturn);
        }
        // The dialog opens the program's JACK client, then shows.
        const bool opened = waitUntil([&] { return clientListed(); }, 10000);
        QThread::msleep(1000);
        return opened;
    };
    const pid_t server = this->server.pid();
    std::thread feeder;
    std::atomic<bool> feeding{true};
    std::atomic<qint64> fed{0};
    const auto stopFeeding = qScopeGuard([&] {
        feeding = false;
        if (feeder.joinable())
            feeder.join();
    });
    switch (c.state) {
    case State::Sending:
    case State::SendingServerStopped: {
        ASSERT_TRUE(openDialog(false)) << "the send dialog did not open";
        keys.tap(VncKeyboard::kReturn);   // Send, the default button
        ASSERT_TRUE(waitUntil([&] { return wholeMessages(module->received(), messages) >= 5; }, 10000))
            << "the send did not start";
        if (c.state == State::SendingServerStopped) {
            ASSERT_EQ(kill(server, SIGSTOP), 0);
            QThread::msleep(300);
        }
        break;
    }
    case State::Receiving: {
        ASSERT_TRUE(openDialog(true)) << "the receive dialog did not open";
        keys.tap(VncKeyboard::kReturn);   // Start, the default button
        jack_port_t* out = jack_port_by_name(module->client, module->outName().toUtf8().constData());
        ASSERT_TRUE(out);
        ASSERT_TRUE(waitUntil([&] { return jack_port_connected(out) > 0; }, 10000)) << "the reception did not start";
        QThread::msleep(300);
        // The module goes on playing until the program has ended.
        feeder = std::thread([this, &messages, &feeding, &fed] {
            for (int i = 0; feeding; ++i) {
                module->send(messages[i % messages.size()]);
                fed += messages[i % messages.size()].size();
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        });
        QThread::msleep(500);
        break;
    }
    case State::Idle:
        ASSERT_TRUE(openDialog(false)) << "the send dialog did not open";
        keys.tap(VncKeyboard::kEscape, 0, 800);
        ASSERT_TRUE(clientListed());
        break;
    case State::MessageBox:
        // The box of the unreadable document waits for an answer.
        QThread::msleep(1500);
        break;
    }
    ASSERT_TRUE(child.running()) << "the program ended before the signal";

    QElapsedTimer clock;
    clock.start();
    child.signal(c.signal);
    while (child.running() && clock.elapsed() < 10000)
        QThread::msleep(5);
    const qint64 took = clock.elapsed();
    if (c.state == State::SendingServerStopped)
        kill(server, SIGCONT);
    const bool ended = !child.running();
    feeding = false;
    if (feeder.joinable())
        feeder.join();
    if (!ended)
        child.signal(SIGKILL);
    errors.seek(0);
    const QString said = QString::fromLocal8Bit(errors.readAll());
    ASSERT_TRUE(ended) << "still running 10 s after the signal\n" << said.toStdString();
    EXPECT_LT(took, 3000) << said.toStdString();
    EXPECT_EQ(child.endedBy(), c.signal);
    std::printf("[ %s ] ended %lld ms after the signal\n", c.name, static_cast<long long>(took));
    if (c.state == State::SendingServerStopped) {
        // The program could not close its client on a stopped server; the
        // server drops it once it runs again and finds the program gone
        // (jackd after waiting 5 s for the client's deactivation).
        QElapsedTimer resumed;
        resumed.start();
        const bool gone = waitUntil([&] { return !clientListed(); }, 12000);
        std::printf("[ %s ] the client %s %lld ms after the server resumed\n", c.name,
                    gone ? "was gone" : "was still listed", static_cast<long long>(resumed.elapsed()));
        EXPECT_TRUE(gone) << "the program's JACK client is still listed";
    } else {
        EXPECT_TRUE(waitUntil([&] { return !clientListed(); }, 5000)) << "the program's JACK client is still listed";
    }
    const QString name = c.signal == SIGTERM ? QStringLiteral("SIGTERM")
        : c.signal == SIGINT                 ? QStringLiteral("SIGINT")
                                             : QStringLiteral("SIGHUP");
    EXPECT_TRUE(said.contains(QStringLiteral("Pelorian: ended by ") + name + '.')) << said.toStdString();

    if (c.state == State::Sending || c.state == State::SendingServerStopped) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("\\n(\\d+) of 200 messages were sent\\.")).match(said);
        ASSERT_TRUE(m.hasMatch()) << said.toStdString();
        const int sent = m.captured(1).toInt();
        EXPECT_GE(sent, 4);
        EXPECT_LT(sent, 200);
        // The true count: what the module holds whole, nothing in part. A
        // stopped server leaves the last departures unconfirmed: those are
        // named as such, and the module holds at most that many more.
        const QRegularExpressionMatch more =
            QRegularExpression(QStringLiteral("\\n(\\d+) more had been handed over")).match(said);
        const int unconfirmed = more.hasMatch() ? more.captured(1).toInt() : 0;
        const int whole = wholeMessages(module->received(), messages);
        EXPECT_GE(whole, sent) << said.toStdString();
        EXPECT_LE(whole, sent + unconfirmed) << said.toStdString();
        // On a running server the program waits for the messages on their
        // way: one it still names as unconfirmed is one that had not left
        // when its whole wait ran out (the server's cycles, or the program's
        // own callback, running late on a loaded machine).
        if (c.state == State::Sending && unconfirmed > 0) {
            EXPECT_GE(took, SignalEnd::kDepartureWaitMs) << said.toStdString();
        }
    } else if (c.state == State::Receiving) {
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("Receiving ended: ([\\d,]+) bytes of Sysex data were received")).match(said);
        ASSERT_TRUE(m.hasMatch()) << said.toStdString();
        // Its digits grouped: "1,234".
        const int received = m.captured(1).remove(QLatin1Char(',')).toInt();
        EXPECT_GT(received, 0);
        EXPECT_LE(received, fed.load());
    } else {
        EXPECT_FALSE(said.contains(QStringLiteral(" ended:"))) << said.toStdString();
    }
}

const Case kCases[] = {
    {"mid-send, SIGTERM", State::Sending, SIGTERM},
    {"mid-send, SIGINT", State::Sending, SIGINT},
    {"mid-send, SIGHUP", State::Sending, SIGHUP},
    {"mid-send with the server stopped, SIGTERM", State::SendingServerStopped, SIGTERM},
    {"mid-reception, SIGTERM", State::Receiving, SIGTERM},
    {"idle with the client open, SIGINT", State::Idle, SIGINT},
    {"a message box open, SIGTERM", State::MessageBox, SIGTERM},
    {"a message box open, SIGHUP", State::MessageBox, SIGHUP},
};

INSTANTIATE_TEST_SUITE_P(JackStates, JackSignalEnd, ::testing::ValuesIn(kCases));

} // namespace
