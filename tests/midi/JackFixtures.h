#pragma once
// What the tests on a JACK server of their own share: a server started for
// each test (where none can start the test fails, saying why; it skips
// itself only where JACK is not installed and the run does not ask for the
// JACK tests: see JackServer::maySkip), the
// program's JACK service and a stand-in module on it, and, for the tests
// that go through the main window, a window wired to the MIDI dialogs.

#include "app/WindowMidiHost.h"
#include "mainwindow/ReadingFixture.h"
#include "midi/JackMidiService.h"
#include "midi/JackModule.h"
#include "midi/JackServer.h"
#include "midi/MidiDialogs.h"
#include "midi/MidiFakes.h"
#include "midi/ReceiveDialog.h"
#include "midi/SendDialog.h"
#include "midi/core/SysexPacer.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <string>

// The row of `box` whose text ends with `end`, or -1.
inline int rowEndingWith(const QComboBox* box, const QString& end)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).endsWith(end))
            return i;
    return -1;
}

// The messages of `data` as the send dialog sends them.
inline QList<QByteArray> messagesOf(const QByteArray& data)
{
    QList<QByteArray> messages;
    SysexPacer pacer(data);
    for (SysexPacer::Step s = pacer.tick(); s.action != SysexPacer::Action::Complete; s = pacer.tick())
        if (s.action == SysexPacer::Action::Send)
            messages << s.message;
    return messages;
}

// What a module received, cut after each F7: its messages in the order
// they came, a message in part among them as it came.
inline QList<QByteArray> receivedMessages(const QByteArray& received)
{
    QList<QByteArray> cut;
    for (qsizetype at = 0; at < received.size();) {
        qsizetype end = received.indexOf(char(0xF7), at);
        end = end < 0 ? received.size() : end + 1;
        cut << received.mid(at, end - at);
        at = end;
    }
    return cut;
}

// How many of `messages` `received` holds, whole and in order; -1 when it
// holds anything else (a message in part, one out of order). Up to
// `writtenAgain` times a message may follow itself: the program writes a
// message again after a cycle that may have been lost (it ended late), and
// a server that ran that cycle after all delivers the message twice (a
// PipeWire, which never waits for a late client, on a loaded machine).
inline int wholeMessages(const QByteArray& received, const QList<QByteArray>& messages, quint64 writtenAgain = 0)
{
    qsizetype at = 0;
    int n = 0;
    while (at < received.size()) {
        if (n < messages.size() && QByteArrayView(received).sliced(at).startsWith(messages[n])) {
            at += messages[n++].size();
        } else if (n > 0 && writtenAgain > 0 && QByteArrayView(received).sliced(at).startsWith(messages[n - 1])) {
            at += messages[n - 1].size();
            --writtenAgain;
        } else {
            return -1;
        }
    }
    return n;
}

// What a server that drops or doubles a message untold (PipeWire under
// load) may deliver of `messages`: each message whole, in the order sent,
// some left out and some twice in a row, nothing else. How many of them it
// holds (each once), or -1 where it holds anything else: a message in part,
// one out of order, one that was never sent. `through`, where given, is set
// to one past the place of the last message held among `messages`.
inline int messagesInOrderSomeLost(const QByteArray& received, const QList<QByteArray>& messages,
                                   int* through = nullptr)
{
    qsizetype at = 0;
    int next = 0;
    int held = 0;
    while (at < received.size()) {
        const QByteArrayView rest = QByteArrayView(received).sliced(at);
        if (held > 0 && rest.startsWith(messages[next - 1])) {
            at += messages[next - 1].size();
            continue;
        }
        int found = next;
        while (found < messages.size() && !rest.startsWith(messages[found]))
            ++found;
        if (found == messages.size())
            return -1;
        at += messages[found].size();
        next = found + 1;
        ++held;
    }
    if (through)
        *through = next;
    return held;
}

// Whether `d` tells its user, as it sends, that the server may drop a
// message untold: then a test takes what arrived as messagesInOrderSomeLost
// allows, and never asks for every message.
inline bool saysMessagesMayBeDropped(const SendDialog& d)
{
    return d.untoldLossLine && !d.untoldLossLine->isHidden() && d.untoldLossLine->text() == SendDialog::untoldLossNote();
}

// What `received` holds, for a failure's message: each message it holds
// by its place among `messages` ("3"), or by its length where it is none
// of them ("?120 bytes").
inline std::string heldMessages(const QByteArray& received, const QList<QByteArray>& messages)
{
    std::string held;
    for (const QByteArray& m : receivedMessages(received)) {
        const qsizetype at = messages.indexOf(m);
        held += (at >= 0 ? std::to_string(at) : "?" + std::to_string(m.size()) + " bytes") + ' ';
    }
    return held;
}

// Whether `line` is the end of a send's word that the program's own cycles
// ran late on a server that drops messages untold (SendEnding::
// lateCyclesText, whatever the count).
inline bool isLateCyclesDoubt(const QString& line)
{
    static const QString tail = SendDialog::lateCyclesText(0).mid(1);
    return line.endsWith(tail) && !line.isEmpty() && line[0].isDigit();
}

// What the end of a send showed, the word that the program's own cycles ran
// late on PipeWire left out: a loaded machine runs one late now and then
// (the program writes its message again), and the box comes of its own
// after a send that went whole, or as the last line of a failed send's box;
// on jackd it never shows.
inline QStringList sendBoxes(const QStringList& shown)
{
    QStringList boxes;
    for (const QString& box : shown) {
        if (isLateCyclesDoubt(box))
            continue;
        const qsizetype cut = box.lastIndexOf(QLatin1Char('\n'));
        boxes << (cut >= 0 && isLateCyclesDoubt(box.mid(cut + 1)) ? box.left(cut) : box);
    }
    return boxes;
}

// Whether `midi` lists `m`'s input and output within `ms`. A PipeWire tells
// a client that is open already of a new port in that client's own time,
// and a dialog lists the ports once, as it opens: a send dialog opened
// before the module's input reached the service says "No MIDI destinations
// found" (a few runs in a hundred, under load). A client opening learns of
// every port there is, so the fixture's first module needs no wait.
inline bool listed(MidiService& midi, const JackModule& m, int ms = 5000)
{
    return waitUntil(
        [&] { return midi.destinations().contains(m.inName()) && midi.sources().contains(m.outName()); }, ms);
}

// Picks `m`'s input as where `d` sends, by its full name: a module that
// went a moment ago may still be listed (a PipeWire tells its clients of a
// port's going a little later), and another has the same short names.
inline void sendToModule(SendDialog& d, const JackModule& m)
{
    d.MidiOutSelector->setCurrentIndex(d.MidiOutSelector->findText(m.inName()));
    EXPECT_EQ(d.MidiOutSelector->currentText(), m.inName()) << "the dialog does not list the module";
}

// `d` holding `data`, aimed at `m`'s input and shown: ready for Send.
inline void readyToSend(SendDialog& d, const QByteArray& data, const JackModule& m)
{
    d.setSysexStream(data);
    sendToModule(d, m);
    d.show();
}

// A send dialog on `midi` holding `data`, aimed at `m` and shown, the
// prompts it answers to, the service's real-time half (null where the
// client could not open) and how many messages it had written again before.
struct WatchedSend {
    WatchedSend(JackMidiService& midi, MidiDialogHost& host, const QByteArray& data, const JackModule& m)
        : d(midi, p, host), rt(midi.realtime()), againBefore(rt ? rt->writtenAgain.load() : 0)
    {
        readyToSend(d, data, m);
    }
    WatchingPrompts p;
    SendDialog d;
    const std::shared_ptr<JackRealtime> rt;
    const quint64 againBefore;
};

// Picks `m`'s output in `d` (by its full name, as above) and starts
// receiving from it; false when either fails. Then waits a moment, as a
// user starts the module's dump only after pressing Start (a new JACK
// connection carries events from a later cycle on).
inline bool startFromModule(ReceiveDialog& d, const JackModule& m)
{
    const int row = d.MidiInputSelector->findText(m.outName());
    if (row < 0)
        return false;
    d.MidiInputSelector->setCurrentIndex(row);
    QTest::mouseClick(d.StartButton, Qt::LeftButton);
    if (!d.StopButton->isEnabled())
        return false;
    waitUntil([] { return false; }, 300);
    return true;
}

// Starts `server` (a JackServer) or ends the test, saying why: it fails,
// or skips where it may (JackServer::maySkip).
#define START_JACK_SERVER_OR_END(server)                                                                     \
    do {                                                                                                     \
        QString whyNot;                                                                                      \
        if (!(server).start(&whyNot)) {                                                                      \
            if (JackServer::maySkip())                                                                       \
                GTEST_SKIP() << "No JACK server could start here: " << whyNot.toStdString();                 \
            FAIL() << "No JACK server could start here: " << whyNot.toStdString();                           \
        }                                                                                                    \
    } while (false)

// The server, the service and the module.
struct JackFixture : ::testing::Test {
    JackServer server;
    std::unique_ptr<JackMidiService> midi;
    std::unique_ptr<JackModule> module;

    void SetUp() override
    {
        START_JACK_SERVER_OR_END(server);
        makeWindow();
        midi = std::make_unique<JackMidiService>();
        module = std::make_unique<JackModule>();
        wire();
    }
    // A module of its own for the next send, listed by the service before
    // any dialog opens.
    void freshModule()
    {
        module = std::make_unique<JackModule>();
        ASSERT_TRUE(listed(*midi, *module)) << "the service never listed the module";
    }
    // How many messages the program has written again so far (see
    // wholeMessages).
    quint64 writtenAgain() const
    {
        const std::shared_ptr<JackRealtime> rt = midi ? midi->realtime() : nullptr;
        return rt ? rt->writtenAgain.load() : 0;
    }
    void TearDown() override
    {
        unwire();
        module.reset();
        midi.reset();
        dropWindow();
        server.stop();
    }

protected:
    virtual void makeWindow() {}
    virtual void wire() {}
    virtual void unwire() {}
    virtual void dropWindow() {}
};

// The same with a TD-20 main window whose MIDI commands open the dialogs on
// that service.
struct JackWindowFixture : JackFixture {
    std::unique_ptr<ReadingShell<>> shell;
    std::unique_ptr<WindowMidiHost> host;
    std::unique_ptr<MidiDialogs> dialogs;

protected:
    void makeWindow() override { shell = std::make_unique<ReadingShell<>>(QStringLiteral("TD-20")); }
    void wire() override
    {
        host = std::make_unique<WindowMidiHost>(shell->app, shell->w);
        dialogs = std::make_unique<MidiDialogs>(*midi, shell->prompts, *host);
        shell->w.setDialogs(dialogs.get());
    }
    void unwire() override
    {
        if (shell)
            shell->w.setDialogs(nullptr);
        dialogs.reset();
        host.reset();
    }
    void dropWindow() override { shell.reset(); }
};
