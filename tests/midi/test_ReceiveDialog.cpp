// The receive dialog over the loopback service.
#include "support/AllPopups.h"
#include "midi/LoopbackMidi.h"
#include "midi/MIDIPortInput.h"
#include "kits/FileBounds.h"
#include "midi/ReceiveDialog.h"
#include "midi/MidiFakes.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QTest>
#include <QTimer>
#include <QEventLoop>

#include <functional>

using SysexBuilder::bytes;

namespace {

struct ReceiveFixture : ::testing::Test {
    LoopbackMidi midi;
    WatchingPrompts prompts;
    FakeHost host;
    QTemporaryDir dir;

    ReceiveFixture() { midi.sourceNames = {QStringLiteral("Module Out"), QStringLiteral("Other")}; }

    std::unique_ptr<ReceiveDialog> open(bool toFile = true)
    {
        auto d = std::make_unique<ReceiveDialog>(midi, prompts, host);
        d->toFile = toFile;
        d->show();
        return d;
    }
    // The buttons' enabled states and the status line ("" when hidden).
    static std::string state(const ReceiveDialog& d)
    {
        std::string s;
        s += d.StartButton->isEnabled() ? "Start " : "- ";
        s += d.StopButton->isEnabled() ? "Stop " : "- ";
        s += d.SaveButton->isEnabled() ? "Save " : "- ";
        s += d.MidiReceiveLogLabel->isVisible() ? d.MidiReceiveLogLabel->text().toStdString() : "";
        return s;
    }
};

TEST_F(ReceiveFixture, StatusTextsThroughTwoRuns)
{
    host.inDevice = QStringLiteral("Other");
    auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Pelorian: Receive Sysex..."));
    EXPECT_EQ(d->MidiInputSelector->currentIndex(), 0);   // the stored name plays no part
    EXPECT_EQ(state(*d), "Start - - ");

    QTest::mouseClick(d->StartButton, Qt::LeftButton);
    EXPECT_EQ(state(*d), "- Stop - Waiting for data...");
    midi.inject(sysexOfLength(10));
    EXPECT_EQ(state(*d), "- Stop - Receiving data...10 bytes received");
    midi.inject(sysexOfLength(20).left(7));
    midi.inject(sysexOfLength(20).mid(7));
    EXPECT_EQ(state(*d), "- Stop - Receiving data...30 bytes received");
    QTest::mouseClick(d->StopButton, Qt::LeftButton);
    EXPECT_EQ(state(*d), "Start - Save Done!  30 bytes received.");
    EXPECT_FALSE(midi.inputOpen());

    midi.inject(sysexOfLength(9));   // after Stop nothing is gathered
    QTest::mouseClick(d->StartButton, Qt::LeftButton);
    EXPECT_EQ(state(*d), "- Stop - Waiting for data...");
    midi.inject(sysexOfLength(5));
    EXPECT_EQ(state(*d), "- Stop - Receiving data...35 bytes received");
    d->StopButton->click();
    EXPECT_EQ(d->sysexStream, sysexOfLength(10) + sysexOfLength(20) + sysexOfLength(5));

    const QString path = dir.filePath(QStringLiteral("in.syx"));
    prompts.saveAnswers << path;
    QTest::mouseClick(d->SaveButton, Qt::LeftButton);
    EXPECT_TRUE(d->hasClosed());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), sysexOfLength(10) + sysexOfLength(20) + sysexOfLength(5));
    EXPECT_EQ(host.workDirectory, QFileInfo(path).absolutePath());
    EXPECT_EQ(host.inDevice, QStringLiteral("Module Out"));
    EXPECT_EQ(prompts.filtersOffered, QStringList{QStringLiteral("Sysex File (*.syx *.SYX)")});
}

TEST_F(ReceiveFixture, StopBeforeAnyMessageGoesBackToReady)
{
    auto d = open();
    d->StartButton->click();
    midi.inject(bytes({0x90, 0x3C, 0x64, 0xF7, 1}));   // nothing of a message
    d->StopButton->click();
    EXPECT_EQ(state(*d), "Start - - ");
    EXPECT_TRUE(d->sysexStream.isEmpty());
}

TEST_F(ReceiveFixture, NoSourcesOrNoServiceSayWhy)
{
    midi.sourceNames.clear();
    {
        auto d = open();
        EXPECT_EQ(d->MidiInputSelector->count(), 0);
        EXPECT_EQ(state(*d), "Start - - No MIDI sources found");
        d->StartButton->click();
        EXPECT_EQ(state(*d), "Start - - No MIDI sources found");
        d->CancelButton->click();
        EXPECT_EQ(host.inDevice, QStringLiteral("(unset)"));
    }
    midi.clientFails = true;
    {
        auto d = open();
        EXPECT_EQ(state(*d), "Start - - No MIDI: no ALSA sequencer or JACK server found");
        EXPECT_EQ(d->MidiReceiveLogLabel->toolTip(), midi.errorText());
    }
    midi.clientFails = false;
    midi.sourceNames = {QStringLiteral("Back")};
    auto d = open();
    EXPECT_EQ(d->MidiInputSelector->count(), 1);
    EXPECT_EQ(state(*d), "Start - - ");
}

TEST_F(ReceiveFixture, AFailedStartKeepsTheControlsAndSaysWhy)
{
    midi.openFails = true;
    auto d = open();
    d->StartButton->click();
    EXPECT_EQ(state(*d), "Start - - Cannot receive: " + midi.errorText().toStdString());
}

// Save to a file: cancelled or failed saves keep the data and the dialog and
// leave the working folder; only a written file moves it.
TEST_F(ReceiveFixture, SaveToFileOutcomes)
{
    auto d = open();
    d->StartButton->click();
    midi.inject(sysexOfLength(6));
    d->StopButton->click();

    d->SaveButton->click();   // the save dialog is cancelled
    EXPECT_FALSE(d->hasClosed());
    EXPECT_EQ(state(*d), "Start - Save Done!  6 bytes received.");

    prompts.saveAnswers << dir.filePath(QStringLiteral("missing/folder/x.syx"));
    d->SaveButton->click();
    EXPECT_FALSE(d->hasClosed());
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("Cannot Save File: x.syx")});
    EXPECT_EQ(host.workDirectory, QStringLiteral("(unset)"));
    EXPECT_EQ(d->sysexStream, sysexOfLength(6));

    // A name typed without its extension gets .syx; an old file is replaced.
    const QString target = dir.filePath(QStringLiteral("dump.syx"));
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents that are longer");
    old.close();
    prompts.saveAnswers << dir.filePath(QStringLiteral("dump"));
    d->SaveButton->click();
    EXPECT_TRUE(d->hasClosed());
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), sysexOfLength(6));
    EXPECT_EQ(host.workDirectory, QDir(dir.path()).absolutePath());
}

TEST_F(ReceiveFixture, SaveIntoTheSourceList)
{
    auto d = open(false);
    d->StartButton->click();
    midi.inject(sysexOfLength(6) + sysexOfLength(7));
    d->StopButton->click();
    d->SaveButton->click();
    EXPECT_EQ(host.loads, QList<QByteArray>{sysexOfLength(6) + sysexOfLength(7)});
    EXPECT_TRUE(d->hasClosed());
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(host.workDirectory, QStringLiteral("(unset)"));
}

TEST_F(ReceiveFixture, DataTheSourceListRefusesIsKeptForAFile)
{
    host.loadResult = false;
    auto d = open(false);
    d->StartButton->click();
    midi.inject(sysexOfLength(6));
    d->StopButton->click();
    d->SaveButton->click();
    EXPECT_FALSE(d->hasClosed());
    EXPECT_EQ(prompts.shown, QStringList{ReceiveDialog::notLoadedText()});
    EXPECT_TRUE(d->toFile);
    EXPECT_EQ(state(*d), "Start - Save Done!  6 bytes received.");

    const QString path = dir.filePath(QStringLiteral("kept.syx"));
    prompts.saveAnswers << path;
    d->SaveButton->click();
    EXPECT_TRUE(d->hasClosed());
    EXPECT_EQ(host.loads.size(), 1);
    EXPECT_TRUE(QFile::exists(path));
}

// Cancel and the close box while receiving, the discard agreed to:
// disconnected, data discarded, the source's name stored, closing work once.
TEST_F(ReceiveFixture, ClosingWhileReceiving)
{
    const QList<std::pair<const char*, std::function<void(ReceiveDialog&)>>> closes = {
        {"Cancel", [](ReceiveDialog& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }},
        {"close box", [](ReceiveDialog& d) { d.close(); }},
    };
    for (const auto& [what, doClose] : closes) {
        FakeHost h;
        ReceiveDialog d(midi, prompts, h);
        d.show();
        d.MidiInputSelector->setCurrentIndex(1);
        d.StartButton->click();
        midi.inject(sysexOfLength(4));
        prompts.answers << 1;
        doClose(d);
        d.close();
        EXPECT_TRUE(d.hasClosed()) << what;
        EXPECT_FALSE(midi.inputOpen()) << what;
        EXPECT_EQ(h.inDevice, QStringLiteral("Other")) << what;
        EXPECT_EQ(h.inDeviceStores, 1) << what;
        EXPECT_TRUE(h.loads.isEmpty()) << what;
    }
}

// Escape is no button's key: it neither ends a reception nor throws away
// what came, in any state.
TEST_F(ReceiveFixture, EscapeDoesNothing)
{
    auto d = open();
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->hasClosed());
    d->StartButton->click();
    midi.inject(sysexOfLength(4));
    QTest::keyClick(d.get(), Qt::Key_Escape);
    QTest::keyClick(d->MidiInputSelector, Qt::Key_Escape);
    EXPECT_FALSE(d->hasClosed());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(midi.inputOpen());
    midi.inject(sysexOfLength(5));
    d->StopButton->click();
    QTest::keyClick(d.get(), Qt::Key_Escape);
    EXPECT_FALSE(d->hasClosed());
    EXPECT_EQ(state(*d), "Start - Save Done!  9 bytes received.");
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// A close of a dialog that holds unsaved data asks first, Cancel the
// default; only Discard closes. While receiving, a refused close leaves the
// reception running.
TEST_F(ReceiveFixture, ClosingWithUnsavedDataAsksFirst)
{
    struct Case {
        const char* what;
        bool stopFirst;
        int answer;   // -1: the box dismissed
        bool closes;
    };
    const Case cases[] = {
        {"receiving, Cancel", false, 0, false},   {"receiving, dismissed", false, -1, false},
        {"receiving, Discard", false, 1, true},   {"stopped, Cancel", true, 0, false},
        {"stopped, Discard", true, 1, true},
    };
    const QList<std::pair<const char*, std::function<void(ReceiveDialog&)>>> closes = {
        {"Cancel button", [](ReceiveDialog& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }},
        {"close box", [](ReceiveDialog& d) { d.close(); }},
    };
    for (const auto& [how, doClose] : closes) {
        for (const Case& c : cases) {
            const std::string what = std::string(how) + ", " + c.what;
            ScriptedPrompts p;
            FakeHost h;
            ReceiveDialog d(midi, p, h);
            d.show();
            d.StartButton->click();
            midi.inject(sysexOfLength(6) + sysexOfLength(7));
            if (c.stopFirst)
                d.StopButton->click();
            if (c.answer >= 0)
                p.answers << c.answer;
            doClose(d);
            // Stopped, the count is final; while the reception runs, more may
            // come under the question, and Discard throws that away too.
            EXPECT_EQ(p.shown, QStringList{c.stopFirst ? QStringLiteral("Discard the 13 bytes received?")
                                                       : QStringLiteral("Discard the 13 bytes received so far and "
                                                                        "any still arriving?")})
                << what;
            EXPECT_EQ(p.askedButtons, (QList<QStringList>{{QStringLiteral("Cancel"), QStringLiteral("Discard")}}))
                << what;
            EXPECT_EQ(d.hasClosed(), c.closes) << what;
            EXPECT_EQ(d.isVisible(), !c.closes) << what;
            EXPECT_EQ(midi.inputOpen(), !c.closes && !c.stopFirst) << what;
            EXPECT_EQ(d.sysexStream.size(), 13) << what;
            if (!c.closes && !c.stopFirst) {
                midi.inject(sysexOfLength(5));
                EXPECT_EQ(state(d), "- Stop - Receiving data...18 bytes received") << what;
            }
            midi.closeInput();
        }
    }
}

namespace {

// Prompts whose question runs an event loop while it is up, as a real box
// does: what `whileUp` does (a read the input held, finishing) happens
// inside that loop, and the dialog's state is taken before the answer.
struct LoopingPrompts : WatchingPrompts {
    ReceiveDialog* dialog = nullptr;
    std::function<void()> whileUp;
    std::string statusWhileUp;
    int ask(const QString& text, const QStringList& buttons) override
    {
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [this, &loop] {
            if (auto f = std::exchange(whileUp, nullptr))
                f();
            statusWhileUp = dialog ? dialog->MidiReceiveLogLabel->text().toStdString() : std::string();
            loop.quit();
        });
        loop.exec();
        return WatchingPrompts::ask(text, buttons);
    }
};

// A dialog whose reception runs, `first` received, asked with those prompts.
struct Receiving {
    LoopingPrompts p;
    FakeHost h;
    ReceiveDialog d;
    Receiving(LoopbackMidi& midi, const QByteArray& first) : d(midi, p, h)
    {
        p.dialog = &d;
        d.show();
        d.StartButton->click();
        midi.inject(first);
    }
};

} // namespace

// The close box asks before it throws away a reception still under way,
// and a read the input held finishes while the question is up: the status
// line goes on saying that the reception runs, with what came, although the
// question greys the whole window, Stop with it. Cancel leaves it running;
// Stop then ends it "Done!".
TEST_F(ReceiveFixture, WhatComesWhileTheCloseAsksIsCountedAsReceiving)
{
    const QByteArray dump = sysexOfLength(8503);
    struct Case {
        const char* what;
        std::function<void(LoopbackMidi&)> arrives;
        QString note;
    };
    const Case cases[] = {
        {"a damaged message", [](LoopbackMidi& m) { m.inject(sysexOfLength(141).left(140) + QByteArray("\x90\x24\x40", 3)); },
         QStringLiteral(" (1 damaged message)")},
        {"a message over 1 MiB",
         [](LoopbackMidi& m) { m.inject(sysexOfLength(int(SysexAssembler::kMaxMessageBytes) + 10)); },
         QStringLiteral(" (1 over 1 MiB dropped)")},
        {"bytes lost", [](LoopbackMidi& m) { m.injectLoss(300); }, QStringLiteral(" (300 bytes lost)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Receiving r(midi, dump);
        auto& [p, h, d] = r;
        const qsizetype kept = c.note.contains(QStringLiteral("damaged")) ? 8643 : 8503;
        p.whileUp = [&] { c.arrives(midi); };
        p.answers << 0;   // Cancel: the reception goes on
        d.close();
        ASSERT_EQ(p.shown, QStringList{QStringLiteral("Discard the 8,503 bytes received so far and any still arriving?")});
        const QString receiving = ReceiveDialog::receivingText(kept) + c.note;
        EXPECT_EQ(p.statusWhileUp, receiving.toStdString());
        EXPECT_FALSE(d.hasClosed());
        EXPECT_TRUE(midi.inputOpen());
        EXPECT_EQ(state(d), "- Stop - " + receiving.toStdString());
        d.StopButton->click();
        EXPECT_EQ(state(d), "Start - Save " + (ReceiveDialog::doneText(kept).chopped(1) + c.note + '.').toStdString());
        EXPECT_FALSE(midi.inputOpen());
    }
}

// Discard answered to that question throws away what came while it was up
// as well, which the question said it would: the dialog closes with its
// input, and nothing reaches the source list.
TEST_F(ReceiveFixture, DiscardWhileReceivingThrowsAwayWhatCameUnderTheQuestionAsItSaid)
{
    Receiving r(midi, sysexOfLength(1000));
    auto& [p, h, d] = r;
    p.whileUp = [&] { midi.inject(sysexOfLength(500)); };
    p.answers << 1;
    d.close();
    EXPECT_EQ(p.shown, QStringList{QStringLiteral("Discard the 1,000 bytes received so far and any still arriving?")});
    EXPECT_EQ(p.statusWhileUp, ReceiveDialog::receivingText(1500).toStdString());
    EXPECT_TRUE(d.hasClosed());
    EXPECT_FALSE(midi.inputOpen());
    EXPECT_TRUE(h.loads.isEmpty());
}

// The source or the server going away while the Discard question is up
// says nothing over it: Discard then throws away what came, as the question
// said, and nothing told the user it was kept; Cancel keeps it, and the box
// that says why the reception stopped comes once the question is answered.
TEST_F(ReceiveFixture, AReceptionLostUnderTheDiscardQuestionIsToldOnlyWhereTheDataAreKept)
{
    const QString question = QStringLiteral("Discard the 1,000 bytes received so far and any still arriving?");
    const struct {
        const char* what;
        bool server;   // else the source goes away
        int answer;    // 0 Cancel, 1 Discard
        QStringList shown;
    } cases[] = {
        {"the source lost, Discard", false, 1, {question}},
        {"the source lost, Cancel", false, 0, {question, ReceiveDialog::sourceLostText()}},
        {"the server lost, Discard", true, 1, {question}},
        {"the server lost, Cancel", true, 0, {question, ReceiveDialog::serverLostText(true)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Receiving r(midi, sysexOfLength(1000));
        auto& [p, h, d] = r;
        p.whileUp = [&] {
            midi.inject(sysexOfLength(500));
            if (c.server)
                emit midi.serverLost();
            else
                emit midi.inputLost();
        };
        p.answers << c.answer;
        d.close();
        EXPECT_EQ(p.shown, c.shown);
        EXPECT_EQ(d.hasClosed(), c.answer == 1);
        EXPECT_FALSE(midi.inputOpen());
        EXPECT_TRUE(h.loads.isEmpty());
        if (c.answer == 0) {
            EXPECT_EQ(d.sysexStream.size(), 1500);
            EXPECT_EQ(state(d), "Start - Save Done!  1,500 bytes received.");
        }
        midi.closeInput();
    }
}

// Nothing to lose, or the data saved: no question.
TEST_F(ReceiveFixture, ClosingWithNothingUnsavedAsksNothing)
{
    {
        auto d = open();
        d->StartButton->click();
        d->CancelButton->click();
        EXPECT_TRUE(d->hasClosed());
    }
    {
        auto d = open(false);
        d->StartButton->click();
        midi.inject(sysexOfLength(6));
        d->StopButton->click();
        d->SaveButton->click();
        EXPECT_TRUE(d->hasClosed());
    }
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(ReceiveFixture, AnotherSourceChosenWhileReceivingCountsFromTheNextStart)
{
    auto d = open();
    d->StartButton->click();
    EXPECT_EQ(midi.inputRow(), 0);
    d->MidiInputSelector->setCurrentIndex(1);
    EXPECT_EQ(midi.inputRow(), 0);
    d->StopButton->click();
    d->StartButton->click();
    EXPECT_EQ(midi.inputRow(), 1);
}

TEST_F(ReceiveFixture, OverlongMessagesAreDroppedWithANote)
{
    auto d = open();
    d->StartButton->click();
    midi.inject(sysexOfLength(int(SysexAssembler::kMaxMessageBytes) + 10));
    EXPECT_EQ(d->droppedMessages, 1);
    EXPECT_EQ(d->MidiReceiveLogLabel->text(),
              QStringLiteral("Receiving data...0 bytes received (1 over 1 MiB dropped)"));
    midi.inject(sysexOfLength(5));
    d->StopButton->click();
    EXPECT_EQ(d->MidiReceiveLogLabel->text(), QStringLiteral("Done!  5 bytes received (1 over 1 MiB dropped)."));
    EXPECT_EQ(d->sysexStream, sysexOfLength(5));
}

TEST_F(ReceiveFixture, MessagesBrokenOffByAStatusByteAreCountedOnTheStatusLine)
{
    // A message cut by a note-on, one cut by the next message's F0, and a
    // whole one: the broken ones are kept as they came, for the reader to
    // ask about as it does in a file, and the status line counts them.
    auto d = open();
    d->StartButton->click();
    midi.inject(sysexOfLength(6).left(4) + QByteArray("\x90\x24\x40", 3));
    EXPECT_EQ(d->MidiReceiveLogLabel->text(),
              QStringLiteral("Receiving data...4 bytes received (1 damaged message)"));
    midi.inject(sysexOfLength(6).left(3) + sysexOfLength(5));
    d->StopButton->click();
    EXPECT_EQ(d->brokenMessages, 2);
    EXPECT_EQ(d->sysexStream, sysexOfLength(6).left(4) + sysexOfLength(6).left(3) + sysexOfLength(5));
    EXPECT_EQ(d->MidiReceiveLogLabel->text(),
              QStringLiteral("Done!  12 bytes received (2 damaged messages)."));
}

TEST_F(ReceiveFixture, TheMessageInProgressWhenAReceptionEndsIsKeptCutOff)
{
    // Stop, a source that goes away, or the MIDI server going away, ends the
    // reception inside a message: what came of it is kept, as the end of a
    // file leaves a message, for the reader to ask about, and the status
    // line counts it as damaged. A loss says so in a box.
    struct Case {
        const char* what;
        std::function<void(ReceiveDialog&)> end;
        QStringList box;
    };
    const Case cases[] = {
        {"Stop", [](ReceiveDialog& d) { d.StopButton->click(); }, {}},
        {"source lost", [this](ReceiveDialog&) { emit midi.inputLost(); }, {ReceiveDialog::sourceLostText()}},
        {"server lost", [this](ReceiveDialog&) { emit midi.serverLost(); }, {ReceiveDialog::serverLostText(true)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.shown.clear();
        auto d = open();
        d->StartButton->click();
        const QByteArray received = sysexOfLength(6) + sysexOfLength(8).left(5);
        midi.inject(received);
        c.end(*d);
        EXPECT_FALSE(midi.inputOpen());
        EXPECT_EQ(d->sysexStream, received);
        EXPECT_EQ(d->brokenMessages, 1);
        EXPECT_EQ(state(*d), "Start - Save Done!  11 bytes received (1 damaged message).");
        EXPECT_EQ(prompts.shown, c.box);
        // The next reception starts afresh: the rest of the cut message
        // begins nothing.
        d->StartButton->click();
        midi.inject(bytes({0x05, 0xF7}) + sysexOfLength(4));
        d->StopButton->click();
        EXPECT_EQ(d->sysexStream, received + sysexOfLength(4));
        EXPECT_EQ(d->brokenMessages, 1);
    }
}

// The server going away before anything came, or while no reception runs:
// the box does not speak of data kept for Save, and nothing is said at all
// when nothing was receiving.
TEST_F(ReceiveFixture, AServerLostBeforeAnyDataOrWithNoReceptionSaysNoMoreThanItShould)
{
    auto d = open();
    emit midi.serverLost();
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(state(*d), "Start - - ");
    d->StartButton->click();
    emit midi.serverLost();
    EXPECT_EQ(prompts.shown, QStringList{ReceiveDialog::serverLostText(false)});
    EXPECT_FALSE(midi.inputOpen());
    EXPECT_EQ(state(*d), "Start - - ");
}

// Bytes the input could not hold are counted on the status line, and a
// reception that lost any is not loaded into the source list as if whole:
// it is kept for a file instead.
TEST_F(ReceiveFixture, LostBytesAreCountedAndKeepTheReceptionOutOfTheSourceList)
{
    auto d = open(false);
    d->StartButton->click();
    midi.inject(sysexOfLength(6));
    midi.injectLoss(300);
    EXPECT_EQ(d->MidiReceiveLogLabel->text(), QStringLiteral("Receiving data...6 bytes received (300 bytes lost)"));
    midi.inject(sysexOfLength(7));
    midi.injectLoss(12);
    d->StopButton->click();
    EXPECT_EQ(d->lostBytes, 312);
    EXPECT_EQ(d->MidiReceiveLogLabel->text(), QStringLiteral("Done!  13 bytes received (312 bytes lost)."));
    d->SaveButton->click();
    EXPECT_TRUE(host.loads.isEmpty());
    EXPECT_EQ(prompts.shown, QStringList{ReceiveDialog::lostText(312)});
    EXPECT_FALSE(d->hasClosed());
    EXPECT_TRUE(d->toFile);

    const QString path = dir.filePath(QStringLiteral("partial.syx"));
    prompts.saveAnswers << path;
    d->SaveButton->click();
    EXPECT_TRUE(d->hasClosed());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), sysexOfLength(6) + sysexOfLength(7));
}

// The byte counts of every text of a reception have their digits grouped as
// the program's other counts ("276,100"), in its English whatever the
// system's language: on the status line while it receives and at its end,
// in the box of a reception that lost bytes, in the question before its
// bytes are discarded, and on standard error when the program ends by a
// signal.
TEST_F(ReceiveFixture, ByteCountsHaveTheirDigitsGrouped)
{
    const struct GermanDefault {
        QLocale was;
        GermanDefault() { QLocale::setDefault(QLocale(QLocale::German)); }
        ~GermanDefault() { QLocale::setDefault(was); }
    } german;
    auto d = open(false);
    d->StartButton->click();
    midi.inject(sysexOfLength(1234));
    midi.injectLoss(2500);
    EXPECT_EQ(d->MidiReceiveLogLabel->text(),
              QStringLiteral("Receiving data...1,234 bytes received (2,500 bytes lost)"));
    midi.inject(sysexOfLength(274866));
    d->StopButton->click();
    EXPECT_EQ(d->MidiReceiveLogLabel->text(), QStringLiteral("Done!  276,100 bytes received (2,500 bytes lost)."));
    d->SaveButton->click();
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown[0].startsWith(QStringLiteral("2,500 bytes of the reception were lost: ")))
        << prompts.shown[0].toStdString();
    prompts.answers << 0;
    d->close();
    ASSERT_EQ(prompts.shown.size(), 2);
    EXPECT_EQ(prompts.shown[1], QStringLiteral("Discard the 276,100 bytes received?"));
    EXPECT_TRUE(d->endNow().startsWith(QStringLiteral("276,100 bytes of Sysex data were received (2,500 bytes lost); "
                                                      "they were not saved.")))
        << d->endNow().toStdString();
}

// What the service saw during a reception that may have cost messages (its
// own late cycles, xruns of a server that moves on without a late client),
// and whether its server tells of a loss at all (PipeWire does not), on
// both Save roads. Where something was seen the end says how much, that
// messages may be missing and what to do, as fits the server (jackd is
// started again with --sync; PipeWire has no such switch), and Save asks
// first: Cancel keeps the data and the dialog, the second button goes on.
// Where nothing was seen the end and Save are as ever; on PipeWire the
// status line says from Start on that nothing would tell, and Save asks
// nothing.
TEST_F(ReceiveFixture, AReceptionThatMayMissMessagesSaysSoAndAsksBeforeItIsSaved)
{
    const struct {
        const char* what;
        MidiService::InputGaps gaps;
        bool untold;
        bool toFile;
        QStringList words;   // in the end's status line, after the count
    } cases[] = {
        {"nothing seen, to a file", {0, 0}, false, true, {}},
        {"nothing seen, into the list", {0, 0}, false, false, {}},
        {"late cycles", {14, 0}, false, true, {"fell behind in 14 of the JACK server's cycles during"}},
        {"one xrun", {0, 1}, false, true, {"The JACK server reported 1 xrun during"}},
        {"both, into the list", {2, 1190}, false, false, {"fell behind in 2 of", "and the server reported 1,190 xruns,"}},
        {"PipeWire, nothing seen", {0, 0}, true, true, {"PipeWire does not tell"}},
        {"PipeWire, late cycles", {5, 0}, true, false, {"fell behind in 5 of", "PipeWire tells no program"}},
        {"PipeWire, many late cycles", {2345, 0}, true, true, {"fell behind in 2,345 of"}},
    };
    const QString sync = ReceiveDialog::option("--sync");
    const QString jackdAdvice = QStringLiteral("some messages may be missing. Receive the data again, or start jackd "
                                               "with %1, which waits for clients that run late.")
                                    .arg(sync);
    const QString pipeWireAdvice =
        QStringLiteral("some messages may be missing. Receive the data again, with the computer otherwise idle, or "
                       "receive through jackd started with %1, which waits for clients that run late.")
            .arg(sync);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackMidi midi;
        midi.sourceNames = {QStringLiteral("Module Out")};
        midi.untold = c.untold;
        WatchingPrompts prompts;
        FakeHost host;
        ReceiveDialog d(midi, prompts, host);
        d.toFile = c.toFile;
        d.show();
        d.StartButton->click();
        const QString waiting = d.MidiReceiveLogLabel->text();
        EXPECT_EQ(waiting, c.untold ? ReceiveDialog::waitingText() + ' ' + ReceiveDialog::untoldLossNote()
                                    : ReceiveDialog::waitingText());
        midi.inject(sysexOfLength(30));
        midi.gaps = c.gaps;
        d.StopButton->click();
        const QString end = d.MidiReceiveLogLabel->text();
        const QString done = QStringLiteral("Done!  30 bytes received.");
        ASSERT_TRUE(end.startsWith(done)) << end.toStdString();
        const bool missed = c.gaps.any();
        if (c.words.isEmpty()) {
            EXPECT_EQ(end, done);
        }
        for (const QString& w : c.words)
            EXPECT_TRUE(end.contains(w)) << end.toStdString();
        EXPECT_EQ(end.endsWith(jackdAdvice), missed && !c.untold) << end.toStdString();
        EXPECT_EQ(end.endsWith(pipeWireAdvice), missed && c.untold) << end.toStdString();
        EXPECT_EQ(end.contains(QStringLiteral("PipeWire")), c.untold) << end.toStdString();

        const QString path = dir.filePath(QString::fromLatin1(c.what) + QStringLiteral(".syx"));
        if (missed) {
            // Cancel (or a dismissed box) keeps the data and the dialog.
            prompts.saveAnswers << path;
            d.SaveButton->click();
            ASSERT_EQ(prompts.shown.size(), 1);
            EXPECT_TRUE(prompts.shown[0].startsWith(end.mid(done.size() + 1))) << prompts.shown[0].toStdString();
            EXPECT_EQ(prompts.askedButtons.last()[0], QStringLiteral("Cancel"));
            EXPECT_EQ(prompts.looks.last().icon, PromptIcon::Caution);
            EXPECT_TRUE(prompts.dialogCaptions.isEmpty()) << "the save dialog came before the question";
            EXPECT_TRUE(host.loads.isEmpty());
            EXPECT_FALSE(d.hasClosed());
            EXPECT_EQ(d.MidiReceiveLogLabel->text(), end);
            prompts.answers << 1;
        } else {
            prompts.saveAnswers << path;
        }
        d.SaveButton->click();
        EXPECT_TRUE(d.hasClosed());
        EXPECT_EQ(prompts.shown.size(), missed ? 2 : 0) << prompts.shown.join('|').toStdString();
        EXPECT_EQ(QFile::exists(path), c.toFile);
        EXPECT_EQ(host.loads, c.toFile ? QList<QByteArray>() : QList<QByteArray>{sysexOfLength(30)});
    }
}

// A reception stopped and started again gathers into one stream: what the
// service saw in any of its runs stands at the end of the last, each run
// counted once, the reopening's close of the port included.
TEST_F(ReceiveFixture, WhatARunMayHaveMissedCountsOnceForTheWholeReception)
{
    auto d = open();
    d->StartButton->click();
    midi.inject(sysexOfLength(10));
    midi.gaps = {3, 2};
    d->StopButton->click();
    // The service still says what the input last closed saw.
    d->StartButton->click();
    midi.inject(sysexOfLength(5));
    EXPECT_EQ(d->MidiReceiveLogLabel->text(),
              QStringLiteral("Receiving data...15 bytes received. ") + ReceiveDialog::missedText(3, 2, false));
    midi.gaps = {1, 0};
    d->StopButton->click();
    EXPECT_EQ(d->MidiReceiveLogLabel->text(), QStringLiteral("Done!  15 bytes received. ") + ReceiveDialog::missedText(4, 2, false));
}

// The status line is sentences: the count, with what it leaves out in
// brackets, ends in a full stop where a warning follows it or the reception
// is done; a running count alone goes on without one.
TEST_F(ReceiveFixture, TheCountAndAWarningAfterItAreSentencesOfTheirOwn)
{
    const QString untold = ReceiveDialog::untoldLossNote();
    const struct {
        const char* what;
        bool lossesUntold;
        bool damaged;
        QString receiving, done;
    } cases[] = {
        {"the count alone", false, false, QStringLiteral("Receiving data...10 bytes received"),
         QStringLiteral("Done!  10 bytes received.")},
        {"a warning after the count", true, false, QStringLiteral("Receiving data...10 bytes received. ") + untold,
         QStringLiteral("Done!  10 bytes received. ") + untold},
        {"a note in the count", false, true, QStringLiteral("Receiving data...150 bytes received (1 damaged message)"),
         QStringLiteral("Done!  150 bytes received (1 damaged message).")},
        {"a note in the count and a warning after it", true, true,
         QStringLiteral("Receiving data...150 bytes received (1 damaged message). ") + untold,
         QStringLiteral("Done!  150 bytes received (1 damaged message). ") + untold},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        midi.untold = c.lossesUntold;
        auto d = open();
        d->StartButton->click();
        midi.inject(sysexOfLength(10));
        if (c.damaged)
            midi.inject(sysexOfLength(141).left(140) + QByteArray("\x90\x24\x40", 3));
        EXPECT_EQ(d->MidiReceiveLogLabel->text().toStdString(), c.receiving.toStdString());
        d->StopButton->click();
        EXPECT_EQ(d->MidiReceiveLogLabel->text().toStdString(), c.done.toStdString());
    }
}

// A reception that ended inside a cycle the program had not read, and
// nothing else seen: the end says a message may be missing, with no advice
// about the server (a server that waits for its clients showed no late
// cycle), on PipeWire as well, and Save asks first.
TEST_F(ReceiveFixture, AReceptionEndedInsideAnUnreadCycleSaysAMessageMayBeMissing)
{
    for (const bool untold : {false, true}) {
        SCOPED_TRACE(untold ? "PipeWire" : "jackd");
        midi.untold = untold;
        WatchingPrompts p;
        ReceiveDialog d(midi, p, host);
        d.show();
        d.StartButton->click();
        midi.inject(sysexOfLength(30));
        midi.gaps = {0, 0, true};
        d.StopButton->click();
        EXPECT_EQ(d.MidiReceiveLogLabel->text(),
                  QStringLiteral("Done!  30 bytes received. The reception ended before the program had read all that "
                                 "came in one of the JACK server's cycles: a message may be missing. Receive the data "
                                 "again."));
        p.saveAnswers << dir.filePath(QStringLiteral("cut.syx"));
        d.SaveButton->click();
        ASSERT_EQ(p.shown.size(), 1);
        EXPECT_EQ(p.shown[0], ReceiveDialog::cutShortText() + QStringLiteral("\n\nSave the data received as they are?"));
        EXPECT_TRUE(p.dialogCaptions.isEmpty()) << "the save dialog came before the question";
        midi.gaps = {};
    }
}

// The lines `label` shows its text in, as its own layout breaks them at
// its width and in its font.
QStringList shownLines(const QLabel* label)
{
    QTextLayout layout(label->text(), label->font());
    QTextOption option(label->alignment());
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    const int width = label->contentsRect().width();
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << label->text().mid(line.textStart(), line.textLength());
    }
    layout.endLayout();
    return lines;
}

// The advice on the status line names jackd's option whole on one line,
// whatever the width the window took for its sources: never "--" at a
// line's end and "sync" at the next one's start. Every text that names it
// is shown at widths a pixel apart, through those a long source name gives.
TEST_F(ReceiveFixture, TheStatusLineNeverBreaksAnOptionAcrossLines)
{
    int widths = 0;
    int lastWidth = -1;
    for (int extra = 0; extra < 160; ++extra) {
        midi.sourceNames = {QStringLiteral("Module ") + QString(extra, QLatin1Char('i'))};
        for (const bool untold : {false, true}) {
            midi.untold = untold;
            WatchingPrompts p;
            ReceiveDialog d(midi, p, host);
            d.show();
            d.StartButton->click();
            QStringList shown;
            if (untold)
                shown << d.MidiReceiveLogLabel->text();
            midi.inject(sysexOfLength(30));
            midi.gaps = {1234, 5};
            d.StopButton->click();
            shown << d.MidiReceiveLogLabel->text();
            midi.gaps = {};
            if (d.MidiReceiveLogLabel->width() != lastWidth) {
                lastWidth = d.MidiReceiveLogLabel->width();
                ++widths;
            }
            for (const QString& text : shown) {
                ASSERT_TRUE(ReceiveDialog::plain(text).contains(QStringLiteral("--sync")));
                d.showStatus(text);
                const QStringList lines = shownLines(d.MidiReceiveLogLabel);
                int whole = 0;
                for (const QString& line : lines)
                    whole += int(ReceiveDialog::plain(line).count(QStringLiteral("--sync")));
                EXPECT_EQ(whole, 1) << "at " << d.MidiReceiveLogLabel->width() << " px: "
                                    << ReceiveDialog::plain(lines.join(QStringLiteral("|"))).toStdString();
            }
        }
    }
    EXPECT_GE(widths, 40) << "the source names gave too few widths";
}

TEST_F(ReceiveFixture, TheWholeReceptionIsCapped)
{
    auto d = open();
    d->StartButton->click();
    const QByteArray big = sysexOfLength(int(SysexAssembler::kMaxMessageBytes) - 1);
    const qsizetype fit = ReceiveDialog::kMaxReceivedBytes / big.size();
    for (qsizetype i = 0; i < fit; ++i)
        midi.inject(big);
    EXPECT_TRUE(prompts.shown.isEmpty());
    // A message begun after the refused one is past the cap too.
    midi.inject(big + sysexOfLength(10).left(4));
    EXPECT_EQ(prompts.shown, QStringList{ReceiveDialog::tooMuchText()});
    EXPECT_EQ(d->brokenMessages, 0);
    EXPECT_FALSE(midi.inputOpen());
    EXPECT_EQ(d->sysexStream.size(), fit * big.size());
    EXPECT_EQ(state(*d), "Start - Save " + ReceiveDialog::doneText(fit * big.size()).toStdString());
    EXPECT_TRUE(d->MidiReceiveLogLabel->text().contains(QRegularExpression(QStringLiteral("^Done!  1[56],\\d{3},\\d{3} bytes received\\.$"))))
        << d->MidiReceiveLogLabel->text().toStdString();
    // A reception may bring no more than a file may.
    EXPECT_LE(d->sysexStream.size(), FileBounds::kMaxFileBytes);
    EXPECT_GT(d->sysexStream.size() + big.size(), FileBounds::kMaxFileBytes);
}

TEST(MIDIPortInput, OpensClosesAndDeliversOnlyWhileOpen)
{
    LoopbackMidi midi;
    midi.sourceNames = {QStringLiteral("S")};
    struct Receiver : MIDIReceiverWindow {
        QList<QByteArray> got;
        void appendSysexStream(const QByteArray& m) override { got << m; }
    } window;
    MIDIPortInput port(midi);
    EXPECT_FALSE(port.inDeviceClose());                    // never opened
    EXPECT_FALSE(port.inDeviceOpen(QString(), 0, &window));  // no source
    EXPECT_TRUE(port.inDeviceOpen(QStringLiteral("S"), 0, &window));
    midi.inject(bytes({0xF0, 0x41, 0x10}));
    midi.inject(bytes({0x00, 0xF7, 0xF0, 0x01}));
    EXPECT_TRUE(port.inDeviceClose());
    port.Event_Read(bytes({0xF7}));   // after the close nothing is delivered
    EXPECT_EQ(window.got, QList<QByteArray>{bytes({0xF0, 0x41, 0x10, 0x00, 0xF7})});
    EXPECT_TRUE(port.parser().readingSysExData());

    MIDIReceiverWindow base;   // the base takes messages and does nothing
    MIDIPortInput other(midi);
    EXPECT_TRUE(other.inDeviceOpen(QStringLiteral("S"), 0, &base));
    midi.inject(bytes({0xF0, 0xF7}));
}

} // namespace

TEST_F(ReceiveFixture, EveryPopUpIgnoresStrayWheelAndKeys)
{
    auto d = open();
    EXPECT_EQ(plainPopups(*d), QStringList());
}

namespace {

// Prompts that let the user act while a question or a save dialog is up, as
// the event loop runs under every real one and the main window's boxes do
// not block the receive dialog.
struct ActingPrompts : WatchingPrompts {
    std::function<void()> whileUp;
    int saveDialogs = 0;
    void act()
    {
        if (auto f = std::exchange(whileUp, nullptr))
            f();
    }
    int ask(const QString& text, const QStringList& buttons) override
    {
        act();
        return WatchingPrompts::ask(text, buttons);
    }
    QString saveFileName(const QString& caption, const QString& start, const QString& suggestedName,
                         const QString& filter, QString* selectedFilter) override
    {
        ++saveDialogs;
        act();
        return WatchingPrompts::saveFileName(caption, start, suggestedName, filter, selectedFilter);
    }
};

// A source list whose load asks a question (a checksum, a conversion).
struct AskingHost : FakeHost {
    UserPrompts* prompts = nullptr;
    int depth = 0;
    int deepest = 0;
    bool loadIntoSourceList(const QByteArray& bytes, UserPrompts& asking) override
    {
        deepest = std::max(deepest, ++depth);
        prompts->ask(QStringLiteral("Checksum Error"), {QStringLiteral("Skip"), QStringLiteral("Ignore")});
        --depth;
        return FakeHost::loadIntoSourceList(bytes, asking);
    }
};

} // namespace

// While Save waits on the load's question or on the save dialog, and while
// the discard question is up, a second Save, Cancel or the close box does
// nothing: one load or one file, then one close, and no question under the
// question.
TEST(ReceiveDialogBusy, NothingRunsTwiceOrClosesWhileSaveOrTheQuestionWaits)
{
    const QList<std::pair<const char*, std::function<void(ReceiveDialog&)>>> strays = {
        {"Save", [](ReceiveDialog& d) { QTest::mouseClick(d.SaveButton, Qt::LeftButton); }},
        {"Cancel", [](ReceiveDialog& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); }},
        {"close box", [](ReceiveDialog& d) { d.close(); }},
        {"Start", [](ReceiveDialog& d) { QTest::mouseClick(d.StartButton, Qt::LeftButton); }},
    };
    enum Road { ToList, ToFile, Discarding };
    for (const Road road : {ToList, ToFile, Discarding}) {
        for (const auto& [what, stray] : strays) {
            SCOPED_TRACE(std::string(what) + " on road " + std::to_string(road));
            QTemporaryDir dir;
            LoopbackMidi midi;
            midi.sourceNames = {QStringLiteral("Module Out")};
            ActingPrompts prompts;
            AskingHost host;
            host.prompts = &prompts;
            ReceiveDialog d(midi, prompts, host);
            d.toFile = road != ToList;
            d.show();
            d.StartButton->click();
            midi.inject(sysexOfLength(6));
            d.StopButton->click();
            prompts.whileUp = [&, stray = stray] {
                prompts.saveAnswers << dir.filePath(QStringLiteral("second.syx"));
                stray(d);
            };
            if (road == Discarding) {
                prompts.answers << 0;   // Cancel: the data stay
                d.close();
                EXPECT_FALSE(d.hasClosed());
                EXPECT_EQ(prompts.askedButtons.size(), 1);
                EXPECT_EQ(prompts.saveDialogs, 0);
                EXPECT_FALSE(midi.inputOpen());
                continue;
            }
            prompts.saveAnswers << dir.filePath(QStringLiteral("first.syx"));
            prompts.answers << 0;
            QTest::mouseClick(d.SaveButton, Qt::LeftButton);
            EXPECT_TRUE(d.hasClosed());
            EXPECT_EQ(host.deepest, road == ToList ? 1 : 0);
            EXPECT_EQ(host.loads.size(), road == ToList ? 1 : 0);
            EXPECT_EQ(prompts.saveDialogs, road == ToFile ? 1 : 0);
            EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("second.syx"))));
            EXPECT_EQ(QFile::exists(dir.filePath(QStringLiteral("first.syx"))), road == ToFile);
            EXPECT_FALSE(midi.inputOpen());
            // No discard question came up under the load.
            EXPECT_EQ(prompts.askedButtons.size(), road == ToList ? 1 : 0);
        }
    }
}
