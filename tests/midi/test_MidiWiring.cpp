// The main window's and the application's MIDI commands reach the dialogs
// and come back with their results, over the loopback service.
#include "app/App.h"
#include "app/WindowMidiHost.h"
#include "mainwindow/ReadingFixture.h"
#include "midi/LoopbackMidi.h"
#include "midi/MidiDialogs.h"
#include "midi/MidiFakes.h"
#include "midi/ReceiveDialog.h"
#include "midi/SendDialog.h"
#include "midi/core/SysexPacer.h"
#include "kits/FileBounds.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace SysexBuilder;

namespace {

// Drives MIDI sends and receptions from the command down to the bytes on a loopback port and back.
// A Wired fixture joins a window, an application, a host and the dialogs. A test usually stores a
// script in dialogs.runModal and then issues a command; the script runs inside that command and
// presses the dialog's buttons, so it must be set first. When the command returns, the test checks
// the bytes sent, the kits in the source list, the prompts shown and the settings written back.
// The test with too many kits skips the dialog and calls the host's load directly.
const QByteArray kTD20 = bytes({0x00, 0x7A});
const QByteArray kTD6 = bytes({0x00, 0x3F});

QByteArray td20Dump(const QStringList& names)
{
    QByteArray dump;
    // The index serves as the kit number, so the kits land in the list in the order of the names:
    // {"One", "Two"} gives kit 0 and kit 1.
    for (int k = 0; k < names.size(); ++k)
        dump += gen2Kit(kTD20, k, gen2Image(names[k].toLatin1(), 2188));
    return dump;
}

// Members are built in the order they are declared, and the later ones are given the earlier: host
// takes s.app and s.w, dialogs takes midi, s.prompts and host. Moving dialogs above them would
// hand it objects not yet constructed.
struct Wired {
    ReadingShell<> s{QStringLiteral("TD-20")};
    LoopbackMidi midi;
    WindowMidiHost host{s.app, s.w};
    MidiDialogs dialogs{midi, s.prompts, host};
    // Filled by the runModal scripts with the parent of each dialog they see; null stands for a
    // dialog opened without a window.
    QList<QWidget*> parents;

    Wired()
    {
        // One port in each direction, so the selectors have a single choice and the tests know
        // which name must come back as the stored device.
        midi.destinationNames = {QStringLiteral("TD-20 In")};
        midi.sourceNames = {QStringLiteral("TD-20 Out")};
        // Only the window gets the dialogs here; a test of the application's own commands has to
        // call setDialogs on the application too.
        s.w.setDialogs(&dialogs);
    }
};

TEST(MidiWiring, SendAllKitsSendsTheRenderedListAndKeepsTheSettings)
{
    Wired t;
    t.s.w.loadSysex(td20Dump({"One", "Two"}));
    // Starts at a value other than the 20 set in the dialog, so the check at the end shows that
    // the dialog's setting was written back.
    t.s.app.midiInterMessageDelay = 0;
    QString shownName;
    t.dialogs.runModal = [&](QDialog& dlg) {
        auto& d = static_cast<SendDialog&>(dlg);
        t.parents << d.parentWidget();
        shownName = d.DataSourceName->text();
        EXPECT_EQ(d.windowModality(), Qt::WindowModal);
        d.interMessageDelay->setValue(20);
        d.SendButton->click();
        // The script makes the timer's calls itself instead of waiting for them. The loop has no
        // other bound than the dialog's closing, which a send that meets no error brings about.
        while (!d.hasClosed())
            d.xmitTimer_Action();
    };
    ASSERT_TRUE(t.s.w.chooseMenuItem(QStringLiteral("MIDISendAll")));
    EXPECT_EQ(shownName, QStringLiteral("All 2 Kits of the Source Library"));
    EXPECT_EQ(t.parents, QList<QWidget*>{&t.s.w});
    QByteArray sent;
    // The dialog sends the stream in pieces, so they are joined again before being compared with
    // what a save of the whole list writes.
    for (const auto& m : t.midi.sent)
        sent += m.second;
    EXPECT_EQ(sent, t.s.w.saveSysex(t.s.w.OldKitList, true));
    EXPECT_GT(t.midi.sent.size(), 2);
    EXPECT_EQ(t.s.w.MidiOutDevice, QStringLiteral("TD-20 In"));
    EXPECT_EQ(t.s.app.midiInterMessageDelay, 20);
}

// Selected kits sent from the main window: a send broken off in the middle
// of the second names, by their numbers in the list, the kit that reached
// the module whole and the one that may be half-written there.
TEST(MidiWiring, ABrokenOffKitSendNamesTheKitsByTheirNumbers)
{
    Wired t;
    t.s.w.loadSysex(td20Dump({"One", "Two", "Three"}));
    KitRowModel& rows = t.s.w.OldKitList->rows();
    QList<int> kitRows;
    // Rows without a kit are passed over, so kitRows[n] is the row of kit n + 1 whatever else the
    // model shows.
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.kitAt(r))
            kitRows << r;
    ASSERT_EQ(kitRows.size(), 3);
    // Kits 2 and 3 are chosen and kit 1 is not, so their numbers in the list differ from their
    // places 1 and 2 in the stream; a message that counted places would fail.
    rows.setSelected(kitRows[1], true);
    rows.setSelected(kitRows[2], true);
    StreamKits kits;
    const QByteArray bytes = t.s.w.saveSysex(t.s.w.OldKitList, false, &kits);
    ASSERT_EQ(kits.size(), 2);
    // A pacer run over the first selected kit alone counts the messages one kit takes. The kit's
    // end offset comes from the kits that saveSysex filled in.
    SysexPacer pacer(bytes.left(kits[0].end));
    int perKit = 0;
    while (pacer.tick().action == SysexPacer::Action::Send)
        ++perKit;
    // Refused: the third message of kit 3.
    t.midi.failSendAt = perKit + 2;
    t.dialogs.runModal = [&](QDialog& dlg) {
        auto& d = static_cast<SendDialog&>(dlg);
        d.SendButton->click();
        // Bounded, so a dialog that fails to close after the refusal cannot hang the test.
        for (int i = 0; i < 1000 && !d.hasClosed(); ++i)
            d.xmitTimer_Action();
    };
    t.s.w.sendMIDI(t.s.w.OldKitList, false);
    // failSendAt counts from 0, so perKit + 2 messages get through. If a kit took 10, messages 0
    // to 9 would be kit 2, 10 and 11 would start kit 3, and number 12 would be refused: "12 of
    // 20". The total of 2 * perKit relies on both kits taking equally many messages.
    EXPECT_EQ(t.s.prompts.shown.join('|').toStdString(),
              (SendDialog::errorText() + "\nThe MIDI output refused a message.\n" + QString::number(perKit + 2)
               + " of " + QString::number(2 * perKit)
               + " messages were sent.\nKit 2 reached the module whole; kit 3 \"Three\" may be half-written there.")
                  .toStdString());
}

TEST(MidiWiring, MidiFromModuleLoadsTheSourceList)
{
    Wired t;
    const QByteArray dump = td20Dump({"Studio", "Arena"});
    t.dialogs.runModal = [&](QDialog& dlg) {
        auto& d = static_cast<ReceiveDialog&>(dlg);
        EXPECT_FALSE(d.toFile);
        d.StartButton->click();
        // Pieces of 100 bytes pay no heed to message boundaries, so the input has to join messages
        // across deliveries. The last piece is simply shorter.
        for (qsizetype i = 0; i < dump.size(); i += 100)
            t.midi.inject(dump.mid(i, 100));
        d.StopButton->click();
        d.SaveButton->click();
        EXPECT_TRUE(d.hasClosed());
    };
    ASSERT_TRUE(t.s.w.bvlOpenFileHasMenu());
    t.s.w.bvlOpenFile_Action(1);
    EXPECT_EQ(t.s.column(t.s.w.OldKitList->rows(), 0), QStringList({"Studio", "Arena"}));
    EXPECT_EQ(t.s.w.MidiInDevice, QStringLiteral("TD-20 Out"));
    EXPECT_TRUE(t.s.prompts.shown.isEmpty()) << t.s.prompts.shown.join('|').toStdString();
}

TEST(MidiWiring, ReceivedDataTheListRefusesIsKeptForAFile)
{
    Wired t;
    // A TD-6 kit message cannot go into a TD-20 list.
    const QByteArray dump = message(kTD6, 0x41, 0, 0, QByteArray(20, '\x01'));
    const QString path = QDir(t.s.files.path()).filePath(QStringLiteral("kept.syx"));
    // Queued ahead, but used only by the second Save: the first one goes to the source list and
    // asks for no file name.
    t.s.prompts.saveAnswers << path;
    t.dialogs.runModal = [&](QDialog& dlg) {
        auto& d = static_cast<ReceiveDialog&>(dlg);
        d.StartButton->click();
        t.midi.inject(dump);
        d.StopButton->click();
        d.SaveButton->click();
        // The refusal leaves the dialog open and turns toFile on, which is what makes the same
        // button write a file the next time.
        EXPECT_FALSE(d.hasClosed());
        EXPECT_TRUE(d.toFile);
        d.SaveButton->click();
        EXPECT_TRUE(d.hasClosed());
    };
    t.s.w.bvlOpenFile_Action(1);
    ASSERT_FALSE(t.s.prompts.shown.isEmpty());
    EXPECT_EQ(t.s.prompts.shown.last(), ReceiveDialog::notLoadedText());
    EXPECT_EQ(t.s.w.OldKitList->rows().rowCount(), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), dump);
    // The folder of the file written becomes the window's working folder, although the load itself
    // failed.
    EXPECT_EQ(t.s.w.workDirectory, QDir(t.s.files.path()).absolutePath());
}

TEST(MidiWiring, ApplicationCommandsUseTheSameDialogs)
{
    Wired t;
    t.s.app.setDialogs(&t.dialogs);
    const QString file = t.s.write(QStringLiteral("one.syx"), bytes({0xF0, 1, 0xF7}));
    t.s.prompts.openAnswers << file;
    QStringList opened;
    t.dialogs.runModal = [&](QDialog& dlg) {
        t.parents << dlg.parentWidget();
        // Both commands pass through this one script, so the dialog's type decides what is done.
        // An unexpected type would add nothing to opened and fail the comparison below.
        if (auto* send = qobject_cast<SendDialog*>(&dlg)) {
            opened << QStringLiteral("send ") + send->DataSourceName->text();
            send->SendButton->click();
            while (!send->hasClosed())
                send->xmitTimer_Action();
        } else if (auto* receive = qobject_cast<ReceiveDialog*>(&dlg)) {
            opened << QStringLiteral("receive ") + (receive->toFile ? "file" : "list");
            // Nothing has been received, so Cancel closes without a discard question.
            receive->CancelButton->click();
        }
    };
    t.s.app._MIDISendSysex_Action();
    t.s.app._MIDIGetSysex_Action();
    EXPECT_EQ(opened, QStringList({"send one.syx", "receive file"}));
    EXPECT_EQ(t.parents, (QList<QWidget*>{nullptr, nullptr}));
    ASSERT_EQ(t.midi.sent.size(), 1);
    EXPECT_EQ(t.midi.sent[0].second, bytes({0xF0, 1, 0xF7}));
}

} // namespace

TEST(MidiWiring, ReceivedDataWithTooManyKitsLeavesTheSourceListAsItWas)
{
    Wired t;
    t.s.w.loadSysex(td20Dump({"One", "Two"}));
    const KitRowModel& rows = t.s.w.OldKitList->rows();
    ASSERT_EQ(rows.rowCount(), 2);
    // Kept so that later checks can tell whether row 0 and the clipboard still hold this same kit,
    // not merely one with the same name.
    const DrumKitPtr first = rows.kitAt(0);
    t.s.prompts.shown.clear();
    // Something on every clipboard slot.
    t.s.w.kitClip = first;
    t.s.w.instrClip = first->getInstrument(2);
    t.s.w.td0Clip = 0;

    // Kits of a packet each, far more than whole kits of the data's size
    // could number.
    QByteArray many;
    // The remainder keeps the kit number within a 7-bit data byte: k = 130 gives 2. Numbers
    // therefore repeat while the names stay distinct.
    for (int k = 0; k < 2000; ++k)
        many += message(kTD20, 0x72, k % 128, 0, kitPacketData(kTD20, 0, "p" + QByteArray::number(k)));
    EXPECT_FALSE(t.host.loadIntoSourceList(many, t.s.prompts));
    EXPECT_EQ(t.s.prompts.shown, QStringList{FileBounds::tooManyKitsMessage(QString(), FileBounds::KitSource::NoSoundKit)});
    // The refusal has to come before the list is touched: rows, source type and all three
    // clipboard slots must be as they were.
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.kitAt(0), first);
    EXPECT_EQ(t.s.w.sourceType, QStringLiteral("TD-20"));
    EXPECT_EQ(t.s.w.kitClip, first);
    EXPECT_EQ(t.s.w.instrClip, first->getInstrument(2));
    EXPECT_EQ(t.s.w.td0Clip, 0);

    // Data taken in keeps the kit and pad on the clipboard; the setup slot
    // named a row of the list that is gone.
    EXPECT_TRUE(t.host.loadIntoSourceList(td20Dump({"Three"}), t.s.prompts));
    EXPECT_EQ(t.s.w.kitClip, first);
    EXPECT_EQ(t.s.w.instrClip, first->getInstrument(2));
    EXPECT_EQ(t.s.w.td0Clip, -1);
}

// Three kits are in the source list (received, so held nowhere else, or
// opened from a file). A second reception that loads no kit, saved into the
// source list, leaves them and the caption as they were, and the box says so.
TEST(MidiWiring, AReceptionThatLoadsNoKitLeavesTheSourceListAsItWas)
{
    const QByteArray three = td20Dump({"One", "Two", "Three"});
    // The first kit of a dump with its first checksum broken: Skip leaves no kit.
    QByteArray badChecksum = td20Dump({"Broken"});
    // The checksum is the byte just before the first F7. Adding 1 and masking with 0x7F always
    // changes it yet keeps it a data byte: 0x7F becomes 0x00, never a status byte that would cut
    // the message.
    const qsizetype end = badChecksum.indexOf('\xF7');
    badChecksum[end - 1] = static_cast<char>((badChecksum[end - 1] + 1) & 0x7F);
    struct Case {
        const char* what;
        QByteArray received;
        QList<int> answers;   // to the questions the reception asks
    };
    // Answers are button indexes, given in the order of the questions. The first two cases ask
    // nothing and are refused outright.
    const Case cases[] = {
        {"setup data only", message(kTD20, 0x40, 0, 0, QByteArray(20, '\x01')), {}},
        {"another module's kit", message(kTD6, 0x41, 0, 0, QByteArray(20, '\x01')), {}},
        {"a conversion declined", gen2Kit(bytes({0, 0, 0x09}), 0, gen2Image("Twelve", 2188)), {1}},
        {"its one kit skipped", badChecksum, {0}},
    };
    for (const bool fromFile : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (fromFile ? ", list from a file" : ", list received"));
            Wired t;
            // The stored script refers to this lambda's own parameter, so it is valid only during
            // the menu action below; the next call replaces it.
            const auto receive = [&](const QByteArray& dump) {
                t.dialogs.runModal = [&](QDialog& dlg) {
                    auto& d = static_cast<ReceiveDialog&>(dlg);
                    d.StartButton->click();
                    for (qsizetype i = 0; i < dump.size(); i += 100)
                        t.midi.inject(dump.mid(i, 100));
                    d.StopButton->click();
                    d.SaveButton->click();
                };
                t.s.w.bvlOpenFile_Action(1);
            };
            if (fromFile)
                t.s.w.loadFile(t.s.write(QStringLiteral("three.syx"), three));
            else
                receive(three);
            const KitRowModel& rows = t.s.w.OldKitList->rows();
            ASSERT_EQ(t.s.column(rows, 0), QStringList({"One", "Two", "Three"}));
            // Held to compare by pointer afterwards, since a list emptied and refilled with equal
            // names would pass the check on names alone.
            const QList<DrumKitPtr> kits{rows.kitAt(0), rows.kitAt(1), rows.kitAt(2)};
            const QString caption = t.s.w.OldLib->title();
            EXPECT_EQ(caption, fromFile ? QStringLiteral("3 Kits: three.syx")
                                        : QStringLiteral("3 Kits: received, not saved"));

            t.s.prompts.shown.clear();
            // Received kits in no file are asked about first: Don't Save.
            if (!fromFile)
                t.s.prompts.answers.enqueue(1);
            // These must follow the Don't Save answer, because answers are taken first in, first
            // out. For the skipped kit the queue is 1, 0 over a received list and just 0 over one
            // from a file.
            for (const int a : c.answers)
                t.s.prompts.answers.enqueue(a);
            receive(c.received);
            // Stops the case here when nothing was shown, as last() needs a list that is not
            // empty.
            ASSERT_FALSE(t.s.prompts.shown.isEmpty());
            EXPECT_EQ(t.s.prompts.shown.last(),
                      QStringLiteral("The received data could not be loaded into the source list, which is left "
                                     "as it was. The data are kept: press Save to write them to a Sysex file."));
            EXPECT_EQ(t.s.column(rows, 0), QStringList({"One", "Two", "Three"}));
            ASSERT_EQ(rows.rowCount(), 3);
            for (int r = 0; r < 3; ++r)
                EXPECT_EQ(rows.kitAt(r), kits[r]) << r;
            EXPECT_EQ(t.s.w.OldLib->title(), caption);
            EXPECT_EQ(t.s.w.sourceType, QStringLiteral("TD-20"));
        }
    }
}
