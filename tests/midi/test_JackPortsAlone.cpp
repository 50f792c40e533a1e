// The program's JACK ports stay between transfers, and anyone may connect
// to them meanwhile (a patchbay connects new ports as they come, a user
// drags a cable). A transfer carries only the connection the user chose:
// another client connected to the output between two sends hears nothing
// of the second, and bytes another client plays into the input during a
// reception are not gathered.
#include "midi/JackFixtures.h"
#include "midi/JackMidiService.h"
#include "midi/JackModule.h"
#include "midi/MidiFakes.h"
#include "midi/ReceiveDialog.h"
#include "midi/SendDialog.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <QPushButton>
#include <QTest>

namespace {

const char* const kOurOut = "Pelorian:Pelorian Output Port";
const char* const kOurIn = "Pelorian:Pelorian Input Port";

struct JackPortsAlone : JackFixture {
    WatchingPrompts prompts;
    FakeHost host;
};

// Connects `from` to `to` as another program does, through `client`, and
// waits until the connection shows. One that is there already (the program
// keeps a port whose connections it could not remove while the server ran
// no cycles for it, as on a loaded machine, until the server answers)
// stands as made.
bool connectAsAnother(jack_client_t* client, const QByteArray& from, const QByteArray& to)
{
    if (const int made = jack_connect(client, from.constData(), to.constData()); made != 0 && made != EEXIST)
        return false;
    jack_port_t* port = jack_port_by_name(client, from.constData());
    return port && waitUntil([&] { return jack_port_connected_to(port, to.constData()) != 0; }, 5000);
}

// Sends `data` to the port named `to` through a send dialog of its own;
// whether it ended with no box. (The other client's ports have the module's
// short names: the full name tells them apart.)
bool sendWhole(JackMidiService& midi, FakeHost& host, const QByteArray& data, const QString& to)
{
    WatchingPrompts p;
    SendDialog d(midi, p, host);
    d.setSysexStream(data);
    d.MidiOutSelector->setCurrentIndex(d.MidiOutSelector->findText(to));
    if (d.MidiOutSelector->currentText() != to)
        return false;
    d.show();
    d.SendButton->click();
    const bool closed = waitUntil([&] { return d.hasClosed(); }, 20000);
    EXPECT_TRUE(sendBoxes(p.shown).isEmpty()) << p.shown.join('|').toStdString();
    return closed && sendBoxes(p.shown).isEmpty();
}

// Between two sends another client connects its input to the program's
// output: alone, or with the module's input already connected too (as a
// patchbay that remembers both does). The second send reaches the module
// whole, once, and the other client receives nothing of it.
TEST_F(JackPortsAlone, ASendReachesTheChosenDestinationAlone)
{
    host.delay = 0;
    const QByteArray first = sysexOfLength(200, 0x11) + sysexOfLength(40, 0x12);
    const QByteArray second = sysexOfLength(200, 0x21) + sysexOfLength(40, 0x22) + sysexOfLength(300, 0x23);
    for (const bool moduleToo : {false, true}) {
        SCOPED_TRACE(moduleToo ? "the module's input connected too" : "another client alone");
        module.reset();
        freshModule();
        JackModule other;
        ASSERT_TRUE(sendWhole(*midi, host, first, module->inName()));
        ASSERT_TRUE(connectAsAnother(other.client, kOurOut, other.inName().toUtf8()));
        if (moduleToo) {
            ASSERT_TRUE(connectAsAnother(other.client, kOurOut, module->inName().toUtf8()));
        }
        ASSERT_TRUE(sendWhole(*midi, host, second, module->inName()));
        EXPECT_TRUE(waitUntil([&] { return module->received().size() >= first.size() + second.size(); }, 5000));
        // Anything the other client was given would have reached it by now:
        // it reads in the same cycles as the module.
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(module->received(), first + second);
        EXPECT_EQ(other.received(), QByteArray());
    }
}

// A connection made after the output opened, before its first message (a
// patchbay answering the new connection), is removed before that message
// leaves too.
TEST_F(JackPortsAlone, AConnectionMadeBeforeTheFirstMessageIsRemovedToo)
{
    JackModule other;
    const QByteArray message = sysexOfLength(100, 0x31);
    ASSERT_EQ(midi->openOutput(module->inName()), MidiService::NoError) << midi->errorText().toStdString();
    ASSERT_TRUE(connectAsAnother(other.client, kOurOut, other.inName().toUtf8()));
    ASSERT_EQ(midi->send(message), MidiService::NoError) << midi->errorText().toStdString();
    EXPECT_EQ(midi->closeOutput(), MidiService::NoError) << midi->errorText().toStdString();
    EXPECT_TRUE(waitUntil([&] { return module->received() == message; }, 5000));
    waitUntil([] { return false; }, 100);
    EXPECT_EQ(other.received(), QByteArray());
}

// Between two receptions another client connects its output to the
// program's input: alone, or with the module's output already connected too.
// The module's output is chosen by its full name. During the second reception the other client plays its own bytes before
// the module sends: only the module's are gathered. The chosen connection
// is watched as ever: its removal ends the reception with the box.
TEST_F(JackPortsAlone, AReceptionGathersTheChosenSourceAlone)
{
    const QByteArray first = sysexOfLength(40, 0x11);
    const QByteArray stray = sysexOfLength(60, 0x55) + sysexOfLength(30, 0x56);
    const QByteArray second = sysexOfLength(50, 0x21) + sysexOfLength(20, 0x22);
    for (const bool moduleToo : {false, true}) {
        SCOPED_TRACE(moduleToo ? "the module's output connected too" : "another client alone");
        module.reset();
        freshModule();
        JackModule other;
        WatchingPrompts p;
        ReceiveDialog d(*midi, p, host);
        d.show();
        const auto start = [&] {
            d.MidiInputSelector->setCurrentIndex(d.MidiInputSelector->findText(module->outName()));
            QTest::mouseClick(d.StartButton, Qt::LeftButton);
            // As a user starts the module's dump only after pressing Start.
            waitUntil([] { return false; }, 300);
            return d.MidiInputSelector->currentText() == module->outName() && d.StopButton->isEnabled();
        };
        ASSERT_TRUE(start());
        module->send(first);
        ASSERT_TRUE(waitUntil([&] { return d.sysexStream == first; }, 5000));
        QTest::mouseClick(d.StopButton, Qt::LeftButton);
        ASSERT_TRUE(connectAsAnother(other.client, other.outName().toUtf8(), kOurIn));
        if (moduleToo) {
            ASSERT_TRUE(connectAsAnother(other.client, module->outName().toUtf8(), kOurIn));
        }
        ASSERT_TRUE(start());
        other.send(stray);
        ASSERT_TRUE(waitUntil([&] { return other.allSent(); }, 5000));
        module->send(second);
        EXPECT_TRUE(waitUntil([&] { return d.sysexStream.size() >= first.size() + second.size(); }, 5000));
        module->disconnectOutput();
        EXPECT_TRUE(waitUntil([&] { return !p.shown.isEmpty(); }, 3000));
        EXPECT_EQ(p.shown, QStringList{ReceiveDialog::sourceLostText()});
        EXPECT_EQ(d.sysexStream, first + second);
        p.answers << 1;
        d.close();
    }
}

} // namespace
