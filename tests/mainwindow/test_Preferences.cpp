// The preferences file: parsing and writing as a table of cases, and the
// round trip through the main window's open and close.

#include "ShellFixture.h"

#include "formats/ModuleSettings.h"
#include "kits/FileBounds.h"
#include "library/KitListOps.h"
#include "mainwindow/Preferences.h"

#include <gtest/gtest.h>

// Checks the preferences text at three levels: parsing into a Preferences, formatting back to
// text, and the file as read and written on disk or by the main window. The table tests need no
// window and compare results field by field or as one string. The window tests build a Shell, put
// a file in place if the case has one, and then call Event_Open, which spreads the values over the
// window and the application object. The path back is Event_Close, after which the file can be
// read again.
TEST(PreferencesParse, Lines)
{
    // The fields after text are the expected results. Where a line is absent or selects nothing,
    // the value from before the parse is expected: module 0, empty strings, delay 50.
    struct Case {
        const char* name;
        const char* text;
        int module;
        const char* in;
        const char* out;
        qint64 delay;
        QVector<qint64> map;
        const char* backup;
    };
    // A preset that differs from an empty map, so a map left alone can be told from one that was
    // cleared.
    const QVector<qint64> keep = {7, 7};
    // A line splits at its first comma only, and the value is not trimmed: " TD-12" matches no
    // model, so the index stays 0, while " In " keeps both blanks. Lines apply in order, so TD-3
    // sets 15 and the unknown TD-99 leaves it there. In "1:-1:x" the last field is no number and
    // becomes 0.
    const Case cases[] = {
        {"empty file", "", 0, "", "", 50, keep, ""},
        {"letter case of key and value", "modulename,td-9V2\n", 12, "", "", 50, keep, ""},
        {"blank before the model selects nothing", "ModuleName, TD-12\n", 0, "", "", 50, keep, ""},
        {"unknown model keeps an earlier match", "ModuleName,TD-3\nModuleName,TD-99\n", 15, "", "", 50, keep, ""},
        {"later match wins", "ModuleName,TD-3\nMODULENAME,td-50\n", 0, "", "", 50, keep, ""},
        {"device name with commas", "MidiOutDevice,USB MIDI, Port 1, A\n", 0, "", "USB MIDI, Port 1, A", 50, keep,
         ""},
        {"devices kept as they stand", "MidiInDevice, In \r\nmidioutdevice,\n", 0, " In ", "", 50, keep, ""},
        {"delay truncated", "MidiIMDelay,12.9", 0, "", "", 12, keep, ""},
        {"negative delay", "MidiIMDelay,-5\n", 0, "", "", -5, keep, ""},
        {"letters give 0", "MidiIMDelay,abc\n", 0, "", "", 0, keep, ""},
        {"empty pasteMap keeps the map", "pasteMap,\n", 0, "", "", 50, keep, ""},
        {"pasteMap fields", "pasteMap,1:-1:x\n", 0, "", "", 50, {1, -1, 0}, ""},
        {"no comma, unknown key", "ModuleName\nColour,red\n", 0, "", "", 50, keep, ""},
        {"backup file carried", "defaultBackupFile,/a/b.td0\n", 0, "", "", 50, keep, "/a/b.td0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Preferences p;
        p.pasteMap = keep;
        // The expected indexes are positions in this menu, so reordering its models changes the
        // table above.
        parsePreferences(QString::fromUtf8(c.text), ModuleSettingsTable::moduleMenu(), p);
        EXPECT_EQ(p.moduleIndex, c.module);
        EXPECT_EQ(p.midiInDevice, QString::fromUtf8(c.in));
        EXPECT_EQ(p.midiOutDevice, QString::fromUtf8(c.out));
        EXPECT_EQ(p.midiIMDelay, c.delay);
        EXPECT_EQ(p.pasteMap, c.map);
        EXPECT_EQ(p.defaultBackupFile, QString::fromUtf8(c.backup));
    }
}

TEST(PreferencesWrite, Lines)
{
    struct Case {
        const char* name;
        Preferences prefs;
        const char* module;
        int pads;
        const char* text;
    };
    // Four map entries go with the two pads of its case, two per pad, so the pasteMap line is
    // written.
    Preferences full;
    full.midiInDevice = QStringLiteral("In, 1");
    full.midiOutDevice = QStringLiteral("Out");
    full.midiIMDelay = 120;
    full.defaultBackupFile = QStringLiteral("b.td0");
    full.pasteMap = {0, -1, 3, 4};
    // Three entries match neither 14 pads (28 entries) nor 0 pads, so both cases using this map
    // expect no pasteMap line.
    Preferences wrongMap;
    wrongMap.pasteMap = {1, 2, 3};
    const Case cases[] = {
        {"defaults", Preferences(), "TD-50", 14, "ModuleName,TD-50\nMidiIMDelay,50\n"},
        {"map of the wrong length", wrongMap, "TD-50", 14, "ModuleName,TD-50\nMidiIMDelay,50\n"},
        {"everything", full, "TD-3", 2,
         "ModuleName,TD-3\nMidiInDevice,In, 1\nMidiOutDevice,Out\nMidiIMDelay,120\ndefaultBackupFile,b.td0\n"
         "pasteMap,0:-1:3:4\n"},
        {"no pads", wrongMap, "TD-25", 0, "ModuleName,TD-25\nMidiIMDelay,50\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The model name is passed beside the preferences, which hold only an index. Empty devices
        // and an empty backup name produce no line, while the delay is written even at its default
        // of 50.
        EXPECT_EQ(formatPreferences(QLatin1String(c.module), c.prefs, c.pads), QString::fromUtf8(c.text));
    }
}

TEST(PreferencesFile, RoundTripThroughOpenAndClose)
{
    // Declared outside the block so that the bytes outlive the Shell, which is destroyed before
    // the comparison.
    QByteArray written;
    {
        Shell s;
        // Thirty map entries are two for each of 15 pads, the length that lets the map survive
        // opening as a TD-20.
        s.writePrefs("ModuleName,TD-20\nMidiInDevice,In A\nMidiIMDelay,75\ndefaultBackupFile,x.td0\n"
                     "pasteMap,1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20:21:22:23:24:25:26:27:28:29:30\n");
        s.w.Event_Open();
        EXPECT_EQ(s.w.ModuleSelection->currentText(), QStringLiteral("TD-20"));
        EXPECT_EQ(s.w.MidiInDevice, QStringLiteral("In A"));
        EXPECT_EQ(s.app.midiInterMessageDelay, 75);
        // Stops the test on a wrong size, since the next check indexes into the map.
        ASSERT_EQ(s.w.pasteMap.size(), 30);
        EXPECT_EQ(s.w.pasteMap[0], 1);   // fits the TD-20: kept
        // Changed only in the window and absent from the file read, so its line in the result
        // shows that closing writes the current values.
        s.w.MidiOutDevice = QStringLiteral("Out, with comma");
        EXPECT_TRUE(s.w.Event_Close());
        written = s.readPrefs();
    }
    EXPECT_EQ(written, QByteArray("ModuleName,TD-20\nMidiInDevice,In A\nMidiOutDevice,Out, with comma\n"
                                  "MidiIMDelay,75\ndefaultBackupFile,x.td0\n"
                                  "pasteMap,1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20:21:22:23:24:25:26:"
                                  "27:28:29:30\n"));
}

TEST(PreferencesFile, MapOfAnotherModelIsReplacedAtOpen)
{
    Shell s;
    // The map has 26 entries where 12 pads need 24, so opening drops it whole instead of cutting
    // it to length.
    s.writePrefs("ModuleName,TD-12\npasteMap,1:2:3:4:5:6:7:8:9:10:11:12:13:14:15:16:17:18:19:20:21:22:23:24:25:26\n");
    s.w.Event_Open();
    ASSERT_EQ(s.w.pasteMap.size(), 24);
    EXPECT_EQ(s.w.pasteMap, KitListOps::defaultPasteMap(QStringLiteral("TD-12"), 12));
}

TEST(PreferencesFile, NoFileGivesTheDefaults)
{
    Shell s;
    s.w.Event_Open();
    EXPECT_EQ(s.w.ModuleSelection->currentText(), QStringLiteral("TD-50"));
    EXPECT_EQ(s.w.maxKitCount, 100);
    EXPECT_TRUE(s.w.MidiInDevice.isEmpty());
    EXPECT_TRUE(s.w.MidiOutDevice.isEmpty());
    EXPECT_EQ(s.app.midiInterMessageDelay, 50);
    EXPECT_EQ(s.w.pasteMap, KitListOps::defaultPasteMap(QStringLiteral("TD-50"), 14));
}

TEST(PreferencesFile, FolderIsCreatedWhenMissing)
{
    QTemporaryDir base;
    const QString folder = base.path() + QStringLiteral("/deep/Pelorian");
    QString text;
    // The read fails for want of a file but still creates the folder, missing parent included. The
    // next check has to come before the write, which could otherwise be what created it.
    EXPECT_FALSE(readPreferencesFile(folder, &text));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(writePreferencesFile(folder, QStringLiteral("ModuleName,TD-3\n")));
    EXPECT_TRUE(readPreferencesFile(folder, &text));
    EXPECT_EQ(text, QStringLiteral("ModuleName,TD-3\n"));
}

TEST(PreferencesFile, FileLargerThanTheBoundIsReadAsMissing)
{
    QTemporaryDir base;
    QFile f(base.filePath(QStringLiteral("pref.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ModuleName,TD-3\n");
    // With the 16 bytes of the line above, the file ends up 16 bytes over the bound. That first
    // line is valid, so a read that ignored the size would change text.
    f.write(QByteArray(FileBounds::kMaxFileBytes, '\n'));
    f.close();
    // A marker value: a refused read must leave the caller's string as it was.
    QString text = QStringLiteral("unchanged");
    EXPECT_FALSE(readPreferencesFile(base.path(), &text));
    EXPECT_EQ(text, QStringLiteral("unchanged"));
}

TEST(PreferencesFile, LineEndsOfEveryKindAndLongPasteMaps)
{
    // CR LF, CR and LF all end a line; a paste map keeps every field.
    QString text = QStringLiteral("ModuleName,TD-10\r\nMidiInDevice,In, 1\rMidiIMDelay,7\npasteMap,");
    // 100000 fields of 3 and the closing -1 make 100001, and the differing last value shows that
    // the end of the line was reached.
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("3:");
    text += QStringLiteral("-1");
    Preferences p;
    // TD-10 stands second in this short list, so index 1 cannot be mistaken for the default 0.
    parsePreferences(text, {QStringLiteral("TD-3"), QStringLiteral("TD-10")}, p);
    EXPECT_EQ(p.moduleIndex, 1);
    EXPECT_EQ(p.midiInDevice, QStringLiteral("In, 1"));
    EXPECT_EQ(p.midiIMDelay, 7);
    ASSERT_EQ(p.pasteMap.size(), 100001);
    EXPECT_EQ(p.pasteMap.first(), 3);
    EXPECT_EQ(p.pasteMap.last(), -1);
}
