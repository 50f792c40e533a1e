// The MIDI dialogs with the program's real boxes and keys: a question asked
// while the receive dialog is up comes up window-modal over that dialog, with
// the keyboard on its default button, and gives the keyboard back to the
// dialog's control that had it. The reader's questions, as Save loads the
// reception into the source list, come up over the main window, the dialog
// having closed for the load; when nothing was loaded the dialog comes back
// with the keyboard where it was. Every button of both dialogs is a stop
// of Tab that a click does not focus.

#include "app/App.h"
#include "app/WindowMidiHost.h"
#include "mainwindow/ReadingFixture.h"
#include "midi/LoopbackMidi.h"
#include "midi/MidiFakes.h"
#include "midi/ReceiveDialog.h"
#include "midi/SendDialog.h"
#include "support/RealBoxes.h"
#include "support/SysexBuilder.h"
#include "support/TabStops.h"
#include "widgets/WidgetPrompts.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <functional>

using namespace SysexBuilder;
using namespace realBoxes;

namespace {

const QByteArray kTD20 = bytes({0x00, 0x7A});

// The program as it runs: the main window asking through the real boxes,
// the receive dialog over it as its Open button shows it.
struct RealWindow {
    ResetKitModel reset;
    QTemporaryDir prefsDir;
    WidgetPrompts prompts;
    App app{prompts};
    Window1 w{app, prompts, prefsDir.path()};
    LoopbackMidi midi;
    WindowMidiHost host{app, w};

    RealWindow()
    {
        app.setMainWindow(&w);
        prompts.setParent(&w);
        midi.sourceNames = {QStringLiteral("TD-20 Out")};
        // Shown first: the opening selects the module the preferences name.
        w.show();
        w.selectModuleEntry(w.ModuleSelection->findText(QStringLiteral("TD-20")));
    }
};

// Kit 1 of a TD-20 dump without its packet 10.
QByteArray kitShortOfAPacket()
{
    QByteArray dump;
    for (int p = 0; p < 20; ++p) {
        if (p != 10)
            dump += message(kTD20, 0x72, 0, p, kitPacketData(kTD20, p, "p" + QByteArray::number(p)));
    }
    return dump;
}

} // namespace

TEST(ReceiveDialogQuestions, BelongToTheDialogAndGiveTheKeyboardBack)
{
    struct Case {
        const char* what;
        bool toFile;
        QByteArray received;
        QPushButton* ReceiveDialog::*pressed;   // focused by Tab, pressed by Space
        QList<Reply> replies;
        QStringList texts;   // the boxes' texts, as far as they are given
        bool overMainWindow;   // the boxes belong to the main window, not the dialog
    };
    const Case cases[] = {
        {"a kit short of a packet, loaded into the source list: Skip, then the data are not loaded", false,
         kitShortOfAPacket(), &ReceiveDialog::SaveButton, {{Answer::Enter, {}}, {Answer::Enter, {}}},
         {"Incomplete Kit (kit# 1 ", ReceiveDialog::notLoadedText()}, true},
        {"unsaved data: Cancel keeps them", true, message(kTD20, 0x72, 0, 0, bytes({1, 2, 3})),
         &ReceiveDialog::CancelButton, {{Answer::Enter, {}}}, {ReceiveDialog::discardText(15)}, false},
        {"unsaved data: a click on Cancel keeps them", true, message(kTD20, 0x72, 0, 0, bytes({1, 2, 3})),
         &ReceiveDialog::CancelButton, {{Answer::Click, QStringLiteral("Cancel")}}, {ReceiveDialog::discardText(15)},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RealWindow t;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&t.w));
        const QString sourceTitle = t.w.OldLib->title();
        ReceiveDialog d(t.midi, t.prompts, t.host, &t.w);
        d.setWindowModality(Qt::WindowModal);
        d.toFile = c.toFile;
        d.show();
        activate(&d);
        d.StartButton->click();
        t.midi.inject(c.received);
        d.StopButton->click();
        QPushButton* had = d.*c.pressed;
        had->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), had);

        QList<BoxSeen> seen;
        answerBoxesInTurn(&d, c.replies, seen);
        typeKey(Qt::Key_Space);
        ASSERT_EQ(seen.size(), c.texts.size());
        for (int i = 0; i < seen.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(seen[i].text.startsWith(c.texts[i])) << seen[i].text.toStdString();
            EXPECT_EQ(seen[i].owner, c.overMainWindow ? static_cast<QWidget*>(&t.w) : &d)
                << "the question belongs to the window the work is done in";
            EXPECT_EQ(seen[i].modality, Qt::WindowModal);
            EXPECT_TRUE(seen[i].active) << "the question is the active window";
            EXPECT_FALSE(seen[i].focused.isEmpty()) << "the keyboard is on a button";
            EXPECT_FALSE(seen[i].stayedUp) << "the answer reached the box";
        }
        EXPECT_EQ(seen[0].focused, c.toFile ? QStringLiteral("Cancel") : QStringLiteral("Skip"))
            << "the keyboard starts on the default button";
        QApplication::processEvents();
        ASSERT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &d) << "the dialog has the keyboard again";
        EXPECT_EQ(QApplication::focusWidget(), had) << "at the control that had it";
        EXPECT_EQ(t.w.OldLib->title(), sourceTitle) << "the source list is as it was";
        d.SaveButton->setEnabled(false);
        t.midi.closeInput();
    }
}

// Each MIDI dialog: Tab from its first control round to it meets every
// shown button, none of which a click focuses.
TEST(MidiDialogKeyboard, EveryButtonIsAStopOfTab)
{
    LoopbackMidi midi;
    midi.sourceNames = {QStringLiteral("Module Out")};
    midi.destinationNames = {QStringLiteral("Module In")};
    WatchingPrompts prompts;
    FakeHost host;
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QDialog>()> make;
        QStringList buttons;   // shown and enabled
    };
    const Case cases[] = {
        {"send", [&] { return std::make_unique<SendDialog>(midi, prompts, host); }, {"SendButton", "CancelButton"}},
        {"receive", [&] { return std::make_unique<ReceiveDialog>(midi, prompts, host); },
         {"StartButton", "CancelButton"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<QDialog> d = c.make();
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        QApplication::setActiveWindow(d.get());
        QStringList shown = shownButtons(*d);
        shown.sort();
        QStringList expected = c.buttons;
        expected.sort();
        EXPECT_EQ(shown, expected);
        const QStringList stops = tabRound(d->findChild<QPushButton*>(c.buttons[0]));
        for (const QString& b : c.buttons)
            EXPECT_TRUE(stops.contains(b)) << "Tab never reaches " << b.toStdString() << ": "
                                           << stops.join(' ').toStdString();
        for (QPushButton* b : d->findChildren<QPushButton*>())
            EXPECT_EQ(b->focusPolicy(), Qt::TabFocus) << b->objectName().toStdString();
    }
}
