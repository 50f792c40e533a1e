// Two instances of the program on one JACK server. jackd renames a second
// client that asks for a name in use; PipeWire does not, and then a port's
// full name leads to the other instance's port.
#include "midi/ChildProcess.h"
#include "midi/JackClientName.h"
#include "midi/JackFixtures.h"
#include "midi/JackInstance.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QFile>
#include <QTemporaryFile>

#include <iostream>
#include <memory>

namespace {

// The second instance's process, its output kept in a file.
class Instance {
public:
    explicit Instance(const QList<QByteArray>& args) : m_log(opened()), m_process(args, m_log->handle(), m_log->handle()) {}
    bool started() const { return m_process.started(); }
    bool running() { return m_process.running(); }
    int exitCode() const { return m_process.exitCode(); }
    QString output()
    {
        QFile log(m_log->fileName());
        return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()).trimmed() : QString();
    }

private:
    std::unique_ptr<QTemporaryFile> m_log;
    ChildProcess m_process;

    static std::unique_ptr<QTemporaryFile> opened()
    {
        auto log = std::make_unique<QTemporaryFile>();
        log->open();
        return log;
    }
};

struct JackTwoInstances : JackFixture {};

// Three clients opened under one name, as three instances open theirs: each
// gets a name no other has, and the full names of its ports lead to its own
// ports, from its own view and from another client's.
TEST_F(JackTwoInstances, ClientsOpenedUnderOneNameEachHaveTheirOwnPorts)
{
    std::vector<JackClientName::OwnClient> clients;
    QSet<QString> names;
    for (int i = 0; i < 3; ++i) {
        jack_status_t status{};
        clients.push_back(JackClientName::open(MidiService::clientName(), MidiService::outputPortName(),
                                               MidiService::inputPortName(), &status));
        const JackClientName::OwnClient& own = clients.back();
        ASSERT_TRUE(own.client) << "client " << i << ": " << own.why.toStdString() << " status " << status;
        names << QString::fromUtf8(jack_get_client_name(own.client));
    }
    EXPECT_EQ(names.size(), 3) << names.values().join(", ").toStdString();
    EXPECT_TRUE(names.contains(MidiService::clientName()));
    for (const JackClientName::OwnClient& own : clients) {
        const QString name = QString::fromUtf8(jack_get_client_name(own.client));
        EXPECT_TRUE(JackClientName::portsAreOwn(own.client, {own.out, own.in})) << name.toStdString();
        for (jack_port_t* port : {own.out, own.in}) {
            EXPECT_TRUE(QString::fromUtf8(jack_port_name(port)).startsWith(name + ':')) << jack_port_name(port);
            // Another client hears of a new port a moment later.
            const jack_port_t* seen = nullptr;
            waitUntil([&] { return (seen = jack_port_by_name(module->client, jack_port_name(port))) != nullptr; }, 2000);
            ASSERT_TRUE(seen) << jack_port_name(port);
            EXPECT_EQ(jack_port_uuid(seen), jack_port_uuid(port)) << jack_port_name(port);
        }
    }
    for (const JackClientName::OwnClient& own : clients)
        jack_client_close(own.client);
}

// A second instance, a process of its own, sends to the module while this
// one does: every message of each arrives whole, each instance's in order.
TEST_F(JackTwoInstances, BothSendWholeToTheModule)
{
    ASSERT_EQ(midi->ensureClient(), MidiService::NoError) << midi->errorText().toStdString();
    const QList<QByteArray> ours = instanceMessages(1, 40);
    const QList<QByteArray> theirs = instanceMessages(2, 40);
    const auto ofInstance = [this](char tag) {
        QList<QByteArray> of;
        for (const QByteArray& m : messagesOf(module->received()))
            if (m.size() > 2 && m[2] == tag)
                of << m;
        return of;
    };
    Instance other({PELORIAN_JACK_INSTANCE, module->inName().toLocal8Bit(), "2", QByteArray::number(theirs.size())});
    ASSERT_TRUE(other.started());
    // Side by side: this one starts once the other's messages arrive (or it
    // has given up).
    waitUntil([&] { return !ofInstance(2).isEmpty() || !other.running(); }, 15000);
    QString why;
    const int left = sendEvery(*midi, module->inName(), ours, 20, 20000, &why);
    ASSERT_TRUE(waitUntil([&] { return !other.running(); }, 30000));
    const QString said = other.output();
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(left, ours.size()) << why.toStdString();
    EXPECT_EQ(other.exitCode(), 0) << said.toStdString();
    // Each instance's messages, whole and in order, and nothing else.
    const QList<QByteArray> fromUs = ofInstance(1);
    const QList<QByteArray> fromThem = ofInstance(2);
    if (JackMidiService::onPipeWire()) {
        // PipeWire may drop or double a message under load and tell no
        // program, as the service says of it (its Send dialog tells the
        // user): what came of each is whole and in order.
        EXPECT_TRUE(midi->lossesUntold());
        EXPECT_GE(messagesInOrderSomeLost(fromUs.join(), ours), ours.size() * 3 / 4) << heldMessages(fromUs.join(), ours);
        EXPECT_GE(messagesInOrderSomeLost(fromThem.join(), theirs), theirs.size() * 3 / 4)
            << heldMessages(fromThem.join(), theirs);
        EXPECT_EQ(messagesOf(module->received()).size(), fromUs.size() + fromThem.size()) << "a message of neither";
        std::cout << "[ measured ] " << fromUs.size() << " of this instance's " << ours.size() << " messages and "
                  << fromThem.size() << " of the other's " << theirs.size() << " arrived\n";
        return;
    }
    EXPECT_TRUE(fromUs == ours) << fromUs.size() << " of this instance's " << ours.size() << " messages arrived";
    EXPECT_TRUE(fromThem == theirs) << fromThem.size() << " of the other's " << theirs.size() << " messages arrived";
    EXPECT_EQ(messagesOf(module->received()).size(), ours.size() + theirs.size());
}

} // namespace
