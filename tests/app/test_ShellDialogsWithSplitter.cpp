// The shell's dialogs as the program installs them: sending and receiving go
// on to the MIDI dialogs, Split Bulk Dump opens the splitter window.

#include "mainwindow/ShellFixture.h"

#include "app/ShellDialogsWithSplitter.h"
#include "dialogs/SplitBulkDump.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// The recorder stands in for the MIDI dialogs and keeps each call's arguments, so forwarding is
// checked without opening a dialog.
TEST(ShellDialogsWithSplitter, SendAndReceiveGoToTheMidiDialogs)
{
    RecordingDialogs midi;
    ScriptedPrompts prompts;
    QWidget window;
    ShellDialogsWithSplitter dialogs(midi, prompts, &window);
    dialogs.sendSysex(QStringLiteral("Kits"), QByteArray("\xF0\xF7", 2), &window);
    dialogs.receiveSysex(true, nullptr);
    // Asserted rather than expected, since indexing an empty list below would be out of range.
    ASSERT_EQ(midi.sends.size(), 1);
    EXPECT_EQ(midi.sends[0].name, "Kits");
    EXPECT_EQ(midi.sends[0].bytes, QByteArray("\xF0\xF7", 2));
    EXPECT_EQ(midi.sends[0].within, &window);
    ASSERT_EQ(midi.receives.size(), 1);
    EXPECT_TRUE(midi.receives[0].first);
    // Kits go on with where each lies in the bytes.
    dialogs.sendKits(QStringLiteral("1 Kit"), QByteArray("\xF0\xF7", 2), {{4, "Rock", 0, 2}}, nullptr);
    ASSERT_EQ(midi.sends.size(), 2);
    EXPECT_EQ(midi.sends[1].name, "1 Kit");
    ASSERT_EQ(midi.sends[1].kits.size(), 1);
    EXPECT_EQ(midi.sends[1].kits[0].number, 4);
    EXPECT_EQ(midi.sends[1].kits[0].name, "Rock");
    // The end is exclusive: 0 to 2 covers both bytes, F0 and F7.
    EXPECT_EQ(midi.sends[1].kits[0].end, 2);

    // No file (the open dialog cancelled): nothing opens, nothing is asked.
    dialogs.splitBulkDump(QString());
    EXPECT_TRUE(midi.splits.isEmpty());
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST(ShellDialogsWithSplitter, SplitOpensTheSplitterOnTheFile)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("Dump.syx"));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening for writing has created the file, so the splitter is given an existing path of zero
    // length.
    f.close();

    RecordingDialogs midi;
    ScriptedPrompts prompts;
    QWidget window;
    ShellDialogsWithSplitter dialogs(midi, prompts, &window);
    QString shownFile;
    // Queued before the split call, which blocks in the modal window's event loop; that loop is
    // what fires the timer.
    QTimer::singleShot(0, [&] {
        auto* splitter = qobject_cast<SplitBulkDump*>(QApplication::activeModalWidget());
        if (!splitter) {
            ADD_FAILURE() << "no splitter window";
            // Any other modal window must be closed too, or the split call would not return and
            // the test would hang.
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
            return;
        }
        shownFile = splitter->stxFileName->text();
        QTest::mouseClick(splitter->pbtnCancel, Qt::LeftButton);
    });
    dialogs.splitBulkDump(file);
    // The label shows the name without its directory.
    EXPECT_EQ(shownFile, "Dump.syx");
    // The splitter was opened here, not passed on to the MIDI dialogs.
    EXPECT_TRUE(midi.splits.isEmpty());
}
