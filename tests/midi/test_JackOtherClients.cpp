// Other programs connect to the program's ports while a transfer runs: a
// patchbay that connects them again as soon as the connection is removed,
// a user who drags a cable mid-send. Whatever they do, the chosen module
// alone gets what is sent, only what the chosen source sends is gathered,
// and what the dialogs report is what reached the module.
#include "midi/HeldJackCalls.h"
#include "midi/JackFixtures.h"
#include "midi/JackListener.h"
#include "midi/JackMidiService.h"
#include "midi/JackModule.h"
#include "midi/JackPatchbay.h"
#include "midi/MidiFakes.h"
#include "midi/ReceiveDialog.h"
#include "midi/SendDialog.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <cstring>
#include <dlfcn.h>
#include <iostream>
#include <string>

using namespace SysexBuilder;

namespace {

const QByteArray kOurOut = "Pelorian:Pelorian Output Port";
const QByteArray kOurIn = "Pelorian:Pelorian Input Port";

struct JackOtherClients : JackFixture {
    FakeHost host;
};

// Reads of the program's input in the cycles after one in which another
// port was connected to it. The program removes that connection; a read
// meanwhile can crash the program on PipeWire 0.3.65, whose libjack then
// reads the connection's memory after unmapping it.
std::atomic<bool> g_countReads{false};
std::atomic<bool> g_otherSeen{false};
std::atomic<int> g_readsAfterOther{0};

// Every read of a port's buffer in the test process passes here (the
// program is linked into it) on its way to libjack.
void watchRead(jack_port_t* port)
{
    if (g_countReads.load() && (jack_port_flags(port) & JackPortIsInput)
        && std::strcmp(jack_port_name(port), kOurIn.constData()) == 0) {
        if (g_otherSeen.load())
            ++g_readsAfterOther;
        else if (jack_port_connected(port) > 1)
            g_otherSeen = true;
    }
}
[[maybe_unused]] const bool g_watching = (HeldJackCalls::watchPortBuffers(&watchRead), true);

QByteArray td20Kits(int kits)
{
    QByteArray dump;
    for (int k = 0; k < kits; ++k)
        dump += gen2Kit(bytes({0x00, 0x7A}), k, gen2Image("Kit " + QByteArray::number(k + 1), 2188));
    return dump;
}

// A send of three kits (60 messages, some 3 s at delay 0) while another
// client is connected to the program's output: by a patchbay that connects
// it as soon as the port is there and again after each removal, or by hand
// once the send is under way. The other client gets nothing, ever. Either
// the send completes, with every message at the module, or it ends with the
// box naming the other port and counting what the module has.
TEST_F(JackOtherClients, ASendReachesTheChosenDestinationAloneInEveryCycle)
{
    struct Case {
        const char* what;
        bool patchbay;
    };
    const Case cases[] = {{"a patchbay keeps another client connected", true},
                          {"another client connected by hand mid-send", false}};
    host.delay = 0;
    const QByteArray data = td20Kits(3);
    const QList<QByteArray> messages = messagesOf(data);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshModule();
        const quint64 againBefore = writtenAgain();
        JackListener other(module->client);
        ASSERT_TRUE(other.ready()) << "the other client did not start";
        std::unique_ptr<JackPatchbay> bay;
        if (c.patchbay) {
            bay = std::make_unique<JackPatchbay>();
            bay->keep(kOurOut, other.inName().toUtf8());
        }
        WatchingPrompts p;
        SendDialog d(*midi, p, host);
        d.setSysexStream(data);
        // The other client's ports have the module's short names.
        d.MidiOutSelector->setCurrentIndex(d.MidiOutSelector->findText(module->inName()));
        ASSERT_EQ(d.MidiOutSelector->currentText(), module->inName());
        d.show();
        d.SendButton->click();
        if (!c.patchbay) {
            ASSERT_TRUE(waitUntil([&] { return module->messageStarts().size() >= 10; }, 10000));
            ASSERT_EQ(jack_connect(module->client, kOurOut.constData(), other.inName().toUtf8().constData()), 0);
        }
        ASSERT_TRUE(waitUntil([&] { return d.hasClosed(); }, 30000));
        // Anything the other client was given would have reached it by now:
        // it reads in the same cycles as the module.
        waitUntil([] { return false; }, 100);
        EXPECT_EQ(other.received().size(), 0);
        const int whole = wholeMessages(module->received(), messages, writtenAgain() - againBefore);
        ASSERT_GE(whole, 0) << "the module holds a message in part";
        if (bay) {
            EXPECT_GE(bay->connections(), 2) << "the patchbay never connected again";
        }
        std::cout << "[ measured ] " << c.what << ": " << (sendBoxes(p.shown).isEmpty() ? "complete" : "ended with the box")
                  << ", " << whole << " of " << messages.size() << " messages at the module, "
                  << other.received().size() << " bytes at the other client"
                  << (bay ? ", the patchbay connected " + std::to_string(bay->connections()) + " times" : "")
                  << (other.restarts() ? ", the other client crashed " + std::to_string(other.restarts()) + " times" : "")
                  << "\n";
        if (sendBoxes(p.shown).isEmpty()) {
            EXPECT_EQ(d.MidiSendStatusLabel->text(), QStringLiteral("100% Complete"));
            EXPECT_EQ(module->received(), data);
            continue;
        }
        // A connection made once by hand is removed, and the send goes on.
        EXPECT_TRUE(c.patchbay) << p.shown.join('|').toStdString();
        ASSERT_EQ(p.shown.size(), 1);
        EXPECT_NE(d.MidiSendStatusLabel->text(), QStringLiteral("100% Complete"));
        EXPECT_TRUE(p.shown[0].contains(other.inName())) << p.shown[0].toStdString();
        EXPECT_TRUE(p.shown[0].contains(QStringLiteral("\n%1 of %2 messages were sent.").arg(whole).arg(messages.size())))
            << p.shown[0].toStdString() << "\nthe module has " << whole;
    }
}

// A reception while a patchbay connects another client's output to the
// program's input, and that client plays its own SysEx meanwhile: none of
// its bytes join the stream, and the input is not read again while the
// program removes the other connection. The reception ends with a box
// naming the other port and keeps, whole, what the module sent before.
TEST_F(JackOtherClients, AReceptionGathersNothingFromACycleWithAnotherConnection)
{
    JackModule other;
    JackPatchbay bay;
    WatchingPrompts p;
    ReceiveDialog d(*midi, p, host);
    g_readsAfterOther = 0;
    g_otherSeen = false;
    g_countReads = true;
    d.show();
    d.MidiInputSelector->setCurrentIndex(d.MidiInputSelector->findText(module->outName()));
    ASSERT_EQ(d.MidiInputSelector->currentText(), module->outName());
    QTest::mouseClick(d.StartButton, Qt::LeftButton);
    ASSERT_TRUE(d.StopButton->isEnabled());
    // As a user starts the module's dump only after pressing Start.
    waitUntil([] { return false; }, 300);
    QByteArray sent;
    for (int i = 0; i < 30; ++i) {
        if (i == 8) {
            // What came before the other client is gathered whole.
            ASSERT_TRUE(waitUntil([&] { return d.sysexStream == sent; }, 5000));
            bay.keep(other.outName().toUtf8(), kOurIn);
        }
        if (i >= 8)
            other.send(sysexOfLength(60, 0x55));
        module->send(sysexOfLength(100, i));
        sent += sysexOfLength(100, i);
        waitUntil([] { return false; }, 15);
    }
    ASSERT_TRUE(waitUntil([&] { return !p.shown.isEmpty() || d.sysexStream == sent; }, 5000));
    waitUntil([] { return false; }, 200);
    EXPECT_FALSE(d.sysexStream.contains(sysexOfLength(60, 0x55)));
    ASSERT_EQ(p.shown.size(), 1) << "the other client's connection was never seen";
    EXPECT_EQ(p.shown[0], ReceiveDialog::sourceSharedText(other.outName()));
    EXPECT_FALSE(d.StopButton->isEnabled());
    EXPECT_TRUE(sent.startsWith(d.sysexStream));
    EXPECT_GE(d.sysexStream.size(), 8 * 100);
    g_countReads = false;
    EXPECT_EQ(g_readsAfterOther.load(), 0) << "the input was read while its other connection was being removed";
    p.answers << 1;
    d.close();
}

} // namespace
