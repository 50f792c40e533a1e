// Saving and sending through the main window: libraries read by the core
// readers, copied into the new library and saved through the Save command;
// cancelled, refused and failed saves; the close question; Save Individual
// Kits; what counts as a change since the last save; the MIDI send commands
// and the Send Via MIDI drop-down.

#include "ShellFixture.h"

#include "backup/BackupLayouts.h"
#include "editors/COSMEditor.h"
#include "editors/EditingCycle.h"
#include "formats/BackupReader.h"
#include "formats/BulkDumpReader.h"
#include "formats/LibraryWriter.h"
#include "formats/ModuleSettings.h"
#include "formats/SysexWriter.h"
#include "formats/TD9Reader.h"
#include "formats/TdmReader.h"
#include "kits/KitText.h"
#include "kits/Functions.h"
#include "library/RowFunctions.h"
#include "library/KitListOps.h"
#include "support/BackupBuilders.h"
#include "support/SysexBuilder.h"

#include <QAction>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

using BackupLayouts::Layout;

// An unreadable or missing file and an empty one both come back as an empty array, so a test that
// compares two contents has to make sure first that one of them is not empty, or uses
// QFile::exists where the difference matters.
QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates a file that is already there, and the bytes are on disk when the function
// returns, because the QFile closes as it goes out of scope. The ASSERT needs a void function and
// leaves only this one: the calling test runs on after a failure.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A real main window (the real writers), with scripted answers and a
// recording send dialog.
struct WriteShell {
    // The order of these members matters, since C++ builds them from top to bottom: the window
    // takes the app, the prompts and the preferences path in its constructor. Destruction runs the
    // other way, so the window is gone before the app, the prompts and both folders.
    QTemporaryDir prefsDir;
    QTemporaryDir files;
    ScriptedPrompts prompts;
    App app{prompts};
    Window1 w{app, prompts, prefsDir.path()};
    RecordingDialogs dialogs;

    // The body runs when the window is already built. It makes the window known to the app, puts
    // the recording dialogs in place and then picks the model, after which destType, maxKitCount,
    // blankKit and the like can be read from the window by the methods below. A mismatch is only
    // an EXPECT, because googletest's fatal assertions cannot be used in a constructor.
    explicit WriteShell(const QString& model)
    {
        drumUtilities::resetState();
        app.setMainWindow(&w);
        w.setDialogs(&dialogs);
        // findText gives -1 for a model that the pop-up does not list; the check that follows
        // reports a model that did not take effect.
        w.selectModuleEntry(w.ModuleSelection->findText(model));
        EXPECT_EQ(w.destType, model);
    }

    // Only joins the names. Neither the file nor the folders in between need to exist, which the
    // failing saves rely on with names such as "no/such/folder/Old.td0".
    QString path(const QString& name) const { return QDir(files.path()).filePath(name); }
    KitRowModel& source() { return w.OldKitList->rows(); }
    KitRowModel& library() { return w.NewKitList->rows(); }

    // Fills the source list through the reader itself, without the window's Open command, using
    // the model and blank kit the window holds now. After a backup, row 0 of the source list is
    // the setup row and the kits start at row 1. A failed ASSERT ends this method but not the
    // test.
    void readBackup(const QByteArray& file)
    {
        BackupReader::Settings s;
        s.destType = w.destType;
        s.blankKit = w.blankKit;
        s.shownName = QStringLiteral("Source.td0");
        const auto r = BackupReader::loadTD0(file, s, source(), prompts);
        ASSERT_TRUE(r.loaded()) << qPrintable(prompts.shown.join(QLatin1Char('\n')));
    }
    // The TD-9 has its own reader, which also takes the highest kit count. Success is judged by
    // the number of kits added, so a file that yields no kit fails here and not later at a
    // puzzling comparison.
    void readTD9(const QByteArray& file)
    {
        TD9Reader::Settings s;
        s.destType = w.destType;
        s.maxKitCount = w.maxKitCount;
        s.blankKit = w.blankKit;
        s.shownName = QStringLiteral("Source.td9");
        ASSERT_GT(TD9Reader::loadTD9(file, s, source(), prompts).kitsAdded, 0);
    }
    // The settings come from the table entry for the window's current model. A dump brings no
    // setup row, so source row 0 is the first kit here, whereas it is the setup row after
    // readBackup. Row numbers given to copy() depend on which of the two ran.
    void readDump(const QByteArray& file)
    {
        const auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel(w.destType),
                                                                w.destType, w.sourceType);
        ASSERT_GT(BulkDump::loadSysex(file, settings, source(), prompts).kitsAdded, 0);
    }

    // "Add >>" with the given source rows selected (every kit and the setup
    // row when none are named).
    void copy(const QList<int>& rows = {})
    {
        // A new KitListOps is set up at each call from what the window holds at that moment, so a
        // copy follows the model selected last. A setting left out here would keep its default and
        // could make the copied kits differ from those the window's own command makes.
        KitListOps ops(source(), library(), prompts);
        ops.settings.destType = w.destType;
        ops.settings.sourceType = w.sourceType;
        ops.settings.maxKitCount = w.maxKitCount;
        ops.settings.kitNameLen = w.kitNameLen;
        ops.settings.padNames = w.padNames;
        ops.settings.pasteMap = w.pasteMap;
        ops.settings.blankKit = w.blankKit;
        if (rows.isEmpty()) {
            ops.selectAllOld();
        } else {
            // Clears what is still selected first, or those rows would be copied along with the
            // named ones.
            source().selectNone();
            for (int r : rows)
                source().setSelected(r, true);
        }
        ops.copyKits(false);
        // Leaves the source without a selection, so that tests that go on to send or select kits
        // start from a known state.
        source().selectNone();
    }

    // Saves through the Save command under `name`, typed with the filter
    // left at `filter`.
    bool save(const QString& name, const QString& filter = QString())
    {
        // The name has to be queued before SaveToFile runs, because the scripted dialog answers
        // while the command is under way.
        prompts.saveAnswers.enqueue(path(name));
        if (!filter.isEmpty())
            prompts.saveFilterAnswers.enqueue(filter);
        // True means that a file was written, not that the library counts as saved: a kit listing
        // such as "Kits.txt" returns true here and the close question still comes.
        return w.SaveToFile();
    }
};

// Ties a model to the layout and the builder of its backup file. Both are function pointers, so
// nothing is built while static objects are initialised, when the order between source files is
// not fixed.
struct BackupFormat {
    const char* model;
    const Layout& (*layout)();
    QByteArray (*build)(const BackupBuilders::Options&);
};

// Layout and builder in a row must belong to the same model, since the round trip uses offsets
// from the one to cut up bytes from the other. The TD-9 is not listed: it has another reader, two
// names and a summed trailer, and gets a test of its own.
const BackupFormat backupFormats[] = {
    {"TD-20", &BackupLayouts::td20, &BackupBuilders::td20},
    {"TD-20EXP", &BackupLayouts::td20exp, &BackupBuilders::td20exp},
    {"TD-30", &BackupLayouts::td30, &BackupBuilders::td30},
    {"TD-15", &BackupLayouts::td15, &BackupBuilders::td15},
    {"TD-50", &BackupLayouts::td50, &BackupBuilders::td50},
    {"TD-17", &BackupLayouts::td17, &BackupBuilders::td17},
};

// Kits are numbered from 0 in the message and from 1 in the name: k = 0 gives "Kit 1". The 2188
// serves both TD-20 model ids used below; the TD-12 test passes 1780 and therefore builds its dump
// itself.
QByteArray gen2Dump(const QByteArray& modelId, int kits)
{
    QByteArray dump;
    for (int k = 0; k < kits; ++k)
        dump += SysexBuilder::gen2Kit(modelId, k, SysexBuilder::gen2Image("Kit " + QByteArray::number(k + 1), 2188));
    return dump;
}

// The length must be given. The id starts with zero bytes, and a QByteArray made from the bare
// literal would stop at the first of them and be empty.
const QByteArray kTD20EXP("\x00\x00\x35", 3);

} // namespace

// --- round trips -------------------------------------------------------------------

TEST(WindowSave, BackupsComeBackButTheirNameAndDigest)
{
    // Reads a built backup, copies all of it across, saves it and compares bytes. The two places
    // that may differ, name and digest, are checked on their own and then overwritten with the
    // original bytes, so the last comparison covers whatever remains.
    for (const BackupFormat& f : backupFormats) {
        SCOPED_TRACE(f.model);
        WriteShell s(QString::fromLatin1(f.model));
        const Layout& layout = f.layout();
        const QByteArray original = f.build(BackupBuilders::Options());
        s.readBackup(original);
        s.copy();
        // The library has to be full: with fewer kits the comparison below would not show that the
        // kit slots are all written back from the library.
        ASSERT_EQ(Functions::folderCount(s.library()), s.w.maxKitCount);
        const int rowsBefore = s.library().rowCount();

        ASSERT_TRUE(s.save(QStringLiteral("Live.td0"))) << qPrintable(s.prompts.shown.join(QLatin1Char('\n')));
        EXPECT_TRUE(s.prompts.shown.isEmpty());
        const QByteArray out = contentOf(s.path(QStringLiteral("Live.td0")));
        ASSERT_EQ(out.size(), original.size());

        // The internal name comes from the file name.
        const qint64 nameAt = layout.nameLocation - 1;
        // nameLocation counts from 1 and QByteArray from 0, hence the offset one lower. The
        // extension is dropped, so "Live.td0" becomes "Live", brought to the width of the name
        // field.
        EXPECT_EQ(out.mid(nameAt, layout.nameLen), KitText::fixedWidth(QStringLiteral("Live"), layout.nameLen));
        // The digest covers what is written before it.
        qint64 digestAt = -1;
        // A layout without a digest leaves digestAt at -1, which later skips the masking of the
        // digest as well.
        if (layout.hashNeeded) {
            digestAt = original.size() - BackupLayouts::DigestLength;
            // The hash is taken over the saved bytes, new name included. A writer that computed
            // the digest before putting in the name would fail here.
            EXPECT_EQ(out.mid(digestAt, 16), QCryptographicHash::hash(out.left(digestAt), QCryptographicHash::Md5));
        }
        // Everything else is the file that was read.
        QByteArray masked = out;
        // Both replacements put in as many bytes as they take out. That keeps later offsets valid,
        // so digestAt still points to the digest after the name has been restored.
        masked.replace(nameAt, layout.nameLen, original.mid(nameAt, layout.nameLen));
        if (digestAt >= 0)
            masked.replace(digestAt, 16, original.mid(digestAt, 16));
        // Comparing inside EXPECT_TRUE keeps a failure from printing two whole backup files.
        EXPECT_TRUE(masked == original);

        // The library stays as it was, and so does the working folder.
        EXPECT_EQ(s.library().rowCount(), rowsBefore);
        EXPECT_TRUE(s.w.workDirectory.isEmpty());
    }
}

// The TD-9 file carries its name twice, at offsets 12 and 156, eight characters wide and filled up
// with spaces, and ends in a four-byte sum. These three places are checked and masked; the rest
// must match the file that was read.
TEST(WindowSave, TD9BackupComesBackButItsNameAndTrailer)
{
    // The TD-9v2 reaches every slot of the file.
    WriteShell s(QStringLiteral("TD-9v2"));
    const QByteArray original = BackupBuilders::td9();
    s.readTD9(original);
    s.copy();
    ASSERT_TRUE(s.save(QStringLiteral("Live.TD9"))) << qPrintable(s.prompts.shown.join(QLatin1Char('\n')));
    const QByteArray out = contentOf(s.path(QStringLiteral("Live.TD9")));
    ASSERT_EQ(out.size(), original.size());
    EXPECT_EQ(out.mid(12, 8), QByteArray("Live    "));
    EXPECT_EQ(out.mid(156, 8), QByteArray("Live    "));
    // The trailer: bytes 20 to L - 5 and the first trailer byte of the file
    // read, summed, most significant byte first.
    quint32 sum = quint8(original[original.size() - 4]);
    // The cast to quint8 is needed because char may be signed, and a byte of 80h or more would
    // then be subtracted. Starting at 20, the loop takes in the second name at 156 but not the
    // first at 12, so the sum changes with the name.
    for (qint64 i = 20; i < out.size() - 4; ++i)
        sum += quint8(out[i]);
    // The sum is written as eight hex digits to get exactly four bytes: 1A2Bh becomes "00001a2b"
    // and then 00 00 1A 2B. Without the leading zeros fromHex would return fewer bytes.
    EXPECT_EQ(out.right(4), QByteArray::fromHex(QByteArray::number(sum, 16).rightJustified(8, '0')));
    QByteArray masked = out;
    for (qint64 at : {qint64(12), qint64(156)})
        masked.replace(at, 8, original.mid(at, 8));
    masked.replace(out.size() - 4, 4, original.right(4));
    EXPECT_TRUE(masked == original);
}

// Nothing is masked here, as a dump has neither an internal file name nor a digest over the file.
// The row with 3 kits shows that only kits present are written: blank kits added to fill the
// library up would break the equality.
TEST(WindowSave, BulkDumpsComeBackByteForByte)
{
    const struct {
        const char* model;
        QByteArray modelId;
        int kits;
    } cases[] = {
        {"TD-20EXP", kTD20EXP, 100},
        {"TD-20", QByteArray("\x00\x7A", 2), 50},
        {"TD-20EXP", kTD20EXP, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        WriteShell s(QString::fromLatin1(c.model));
        const QByteArray dump = gen2Dump(c.modelId, c.kits);
        s.readDump(dump);
        s.copy();
        ASSERT_TRUE(s.save(QStringLiteral("Live.syx")));
        EXPECT_TRUE(contentOf(s.path(QStringLiteral("Live.syx"))) == dump);
    }
}

// --- the dialog -----------------------------------------------------------------------

TEST(WindowSave, DialogOffersTheModelsTypesAndStartsInTheWorkingFolder)
{
    // One shell serves the three cases, because each save is cancelled and leaves library and
    // folder alone.
    WriteShell s(QStringLiteral("TD-20EXP"));
    s.readDump(gen2Dump(kTD20EXP, 2));
    s.copy();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const struct {
        QString workDirectory;
        QString start;
    } cases[] = {
        {QString(), QString()},                            // the platform's default
        {s.files.path(), s.files.path()},
        {s.path(QStringLiteral("gone/away")), documents},  // cannot be opened as a folder
    };
    for (const auto& c : cases) {
        s.w.workDirectory = c.workDirectory;
        // No file name has been queued, and the scripted dialog takes that as a cancel.
        EXPECT_FALSE(s.w.SaveToFile());   // cancelled
        // The lists of recorded folders and filters grow with each round, so last() picks the
        // entry of the dialog just shown.
        EXPECT_EQ(s.prompts.startFolders.last(), c.start);
        EXPECT_EQ(s.prompts.filtersOffered.last(), LibraryWriter::saveFilter(QStringLiteral("TD-20EXP")));
        EXPECT_EQ(s.w.workDirectory, c.workDirectory);   // only read
    }
    EXPECT_TRUE(s.prompts.shown.isEmpty());
    EXPECT_TRUE(QDir(s.files.path()).entryList(QDir::Files).isEmpty());
}

// The typed name keeps an extension that belongs to a known type, whatever the filter says;
// otherwise the filter's extension is appended. With "Kits v1.2" the part after the dot is "2",
// which is no type, so the SysEx filter gives "Kits v1.2.syx".
TEST(WindowSave, NameWithoutExtensionTakesTheChosenTypes)
{
    const QString sysex = FileTypes::syx().filter();
    const QString backup = FileTypes::Td0().filter();
    const struct {
        const char* typed;
        QString filter;
        const char* written;
        bool isSysex;
    } cases[] = {
        {"Kits", sysex, "Kits.syx", true},
        {"Kits", backup, "Kits.td0", false},
        {"Kits.syx", backup, "Kits.syx", true},    // a typed extension stays
        {"Other.td0", sysex, "Other.td0", false},
        // A dot in the name is no extension of any type.
        {"Kits v1.2", sysex, "Kits v1.2.syx", true},
        {"Kits v1.2", backup, "Kits v1.2.td0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new shell for each row brings an empty folder, which lets the listing below prove that
        // exactly one file was written and that none is left under the bare typed name.
        WriteShell s(QStringLiteral("TD-20EXP"));
        s.readBackup(BackupBuilders::td20exp());
        s.copy();
        ASSERT_TRUE(s.save(QString::fromLatin1(c.typed), c.filter));
        const QStringList written = QDir(s.files.path()).entryList(QDir::Files);
        EXPECT_EQ(written, QStringList{QString::fromLatin1(c.written)});
        const QByteArray out = contentOf(s.path(QString::fromLatin1(c.written)));
        ASSERT_FALSE(out.isEmpty());
        // F0h opens a SysEx message, so the first byte tells whether the content follows the
        // extension, and not merely the file name.
        EXPECT_EQ(out.startsWith('\xF0'), c.isSysex);
        if (c.isSysex) {
            // The flag true asks for the kits of the whole library, not only the selected ones,
            // which is what the Save command writes.
            EXPECT_TRUE(out == LibraryWriter::renderSysex(s.library(), true, s.w.writerContext()));
        }
    }
}

TEST(WindowSave, ExtensionAddedAfterTheDialogAsksBeforeReplacing)
{
    // The dialog confirmed the name it returned; a file of the name the
    // chosen type's extension makes is not replaced without a question.
    const QString backup = FileTypes::Td0().filter();
    // The question names the file with the extension added, since that is the name the file dialog
    // never got to see.
    const QString question = QStringLiteral("\"Kits.td0\" already exists.  Do you want to replace it?");
    const struct {
        const char* name;
        const char* typed;
        bool existing;       // "Kits.td0" is there before the save
        // The number is the position of the button in the list checked below: 0 is Cancel, 1 is
        // Replace. For -1 no answer is queued, and the question then counts as dismissed, which
        // must keep the old file just as Cancel does.
        int answer;          // -1: dismissed
        bool asked;
        bool written;
    } cases[] = {
        {"cancel keeps the old file", "Kits", true, 0, true, false},
        {"dismissed keeps the old file", "Kits", true, -1, true, false},
        {"replace writes it", "Kits", true, 1, true, true},
        {"no such file: no question", "Kits", false, -1, false, true},
        {"the dialog saw the full name", "Kits.td0", true, -1, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteShell s(QStringLiteral("TD-20EXP"));
        s.readBackup(BackupBuilders::td20exp());
        s.copy();
        const QString target = s.path(QStringLiteral("Kits.td0"));
        // "precious" is 8 bytes long. A replaced file must therefore be longer than 8 bytes and
        // different, while a kept one must still hold exactly this text.
        if (c.existing)
            writeFile(target, "precious");
        if (c.answer >= 0)
            s.prompts.answers.enqueue(c.answer);

        EXPECT_EQ(s.save(QString::fromLatin1(c.typed), backup), c.written);
        EXPECT_EQ(s.prompts.shown, c.asked ? QStringList{question} : QStringList());
        if (c.asked) {
            EXPECT_EQ(s.prompts.askedButtons.value(0), (QStringList{QStringLiteral("Cancel"), QStringLiteral("Replace")}));
        }
        const QByteArray out = contentOf(target);
        if (c.written)
            EXPECT_TRUE(out.size() > 8 && out != QByteArray("precious"));
        else
            EXPECT_EQ(out, QByteArray("precious"));
        // The full listing also catches leftovers: neither a file called "Kits" nor a temporary
        // one may remain, whether the save went ahead or not.
        EXPECT_EQ(QDir(s.files.path()).entryList(QDir::Files), QStringList{QStringLiteral("Kits.td0")});
    }
}

// --- saves that do not happen ---------------------------------------------------------

TEST(WindowSave, NoSaveKeepsTheLibraryAndTheOldFile)
{
    // Four ways for a save to come to nothing: cancelled in the dialog, refused for want of a
    // setup row, refused because no kit has a SysEx form, and failed on writing. In each, the
    // library keeps its rows, SaveToFile returns false, and only the cancelled one is silent.
    const struct {
        const char* name;
        const char* model;
        bool setupRow;          // the library holds the setup row
        const char* answer;     // relative to the temp folder; empty: cancelled
        QString message;
    } cases[] = {
        {"cancelled", "TD-50", true, "", QString()},
        {"no setup row for a backup", "TD-50", false, "Old.td0",
         LibraryWriter::noBackupSetup(QStringLiteral("TD-50"))},
        {"nothing with a SysEx form", "TD-50", true, "Old.syx",
         LibraryWriter::nothingToSaveAsSysex(QStringLiteral("TD-50"), true)},
        {"folder missing", "TD-50", true, "no/such/folder/Old.td0", QStringLiteral("Cannot Save File: Old.td0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteShell s(QString::fromLatin1(c.model));
        s.readBackup(BackupBuilders::td50());
        // Row 0 of the source is the setup row, so {0, 1, 2} takes it with two kits and {1, 2}
        // takes the two kits alone, which a backup cannot be made from.
        s.copy(c.setupRow ? QList<int>{0, 1, 2} : QList<int>{1, 2});
        const int rows = s.library().rowCount();
        const QString path = s.path(QString::fromLatin1(c.answer));
        // Both old files exist before the save, so a writer that opened its target before finding
        // out that it has nothing to write would empty one of them and be caught.
        writeFile(s.path(QStringLiteral("Old.td0")), "precious");
        writeFile(s.path(QStringLiteral("Old.syx")), "precious");
        // An empty answer queues nothing, and the dialog is then cancelled.
        if (*c.answer)
            s.prompts.saveAnswers.enqueue(path);

        EXPECT_FALSE(s.w.SaveToFile());
        EXPECT_EQ(s.prompts.shown, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(s.library().rowCount(), rows);
        EXPECT_EQ(contentOf(s.path(QStringLiteral("Old.td0"))), QByteArray("precious"));
        EXPECT_EQ(contentOf(s.path(QStringLiteral("Old.syx"))), QByteArray("precious"));
        // Still two files: a save that did not succeed must leave no partial or temporary file
        // beside the old ones.
        EXPECT_EQ(QDir(s.files.path()).entryList(QDir::Files).size(), 2);
    }
}

TEST(WindowSave, AFileThatCannotBeReplacedStaysAsItWas)
{
    // Not even a process with every right can replace a file here.
    const QString system = QStringLiteral("/proc/version");
    // /proc exists on Linux and not on each platform the tests may run on; elsewhere the test is
    // skipped, not failed.
    if (!QFile::exists(system))
        GTEST_SKIP() << "no /proc";
    WriteShell s(QStringLiteral("TD-12"));
    QByteArray dump;
    for (int k = 0; k < 2; ++k)
        dump += SysexBuilder::gen2Kit(QByteArray("\x00\x00\x09", 3), k, SysexBuilder::gen2Image("Kit", 1780));
    s.readDump(dump);
    s.copy();
    const QByteArray before = contentOf(system);
    // Without this check the comparison at the end could pass on two empty arrays, since contentOf
    // returns one when it cannot read.
    ASSERT_FALSE(before.isEmpty());
    s.prompts.saveAnswers.enqueue(system);   // no extension: a SysEx dump for the TD-12
    EXPECT_FALSE(s.w.SaveToFile());
    // No filter was chosen, so the name stays as typed and the message says "version", not
    // "version.syx". Only the file name is shown, without its folder.
    EXPECT_EQ(s.prompts.shown, QStringList{QStringLiteral("Cannot Save File: version")});
    EXPECT_EQ(contentOf(system), before);
    EXPECT_EQ(Functions::folderCount(s.library()), 2);
}

TEST(WindowSave, EmptyLibraryOpensNoDialog)
{
    WriteShell s(QStringLiteral("TD-20EXP"));
    // A name is waiting on purpose: if the dialog did open, the save would go through and the file
    // would be there. That no filter was offered shows that the command stopped before the dialog.
    s.prompts.saveAnswers.enqueue(s.path(QStringLiteral("Kits.syx")));
    EXPECT_FALSE(s.w.SaveToFile());
    EXPECT_TRUE(s.prompts.filtersOffered.isEmpty());
    EXPECT_FALSE(QFile::exists(s.path(QStringLiteral("Kits.syx"))));
}

// --- the close question ---------------------------------------------------------------

TEST(WindowSave, CloseQuestionSaveMustHappenForTheWindowToClose)
{
    // "Save" in the close question is not enough to close: the save has to succeed and has to hold
    // the library. Each other outcome keeps the window open. The library comes from a dump and has
    // no setup row, which is why "Kits.td0" is refused.
    const struct {
        const char* name;
        const char* answer;   // empty: the Save dialog is cancelled
        bool closes;
        // Most rows rely on the default of one question. The two exports write their file without
        // settling the matter, so the question is put a second time.
        int questions = 1;
    } cases[] = {
        {"saved", "Kits.syx", true},
        {"save dialog cancelled", "", false},
        {"save failed", "no/such/folder/Kits.syx", false},
        {"save refused", "Kits.td0", false},   // a backup needs a setup row
        // A listing is written, but the kits are in no file yet: the
        // question comes again (and is dismissed here).
        {"listing saved", "Kits.txt", false, 2},
        {"kits exported for another program", "Kits.ins", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteShell s(QStringLiteral("TD-20EXP"));
        s.readDump(gen2Dump(kTD20EXP, 2));
        s.copy();
        // Just one answer is queued. Where the question comes again, the second one finds none and
        // is dismissed, which counts as not closing.
        s.prompts.answers.enqueue(0);   // "Save"
        if (*c.answer)
            s.prompts.saveAnswers.enqueue(s.path(QString::fromLatin1(c.answer)));
        EXPECT_EQ(s.w.Event_Close(), c.closes);
        EXPECT_EQ(s.prompts.askedButtons.value(0), (QStringList{QStringLiteral("Save"), QStringLiteral("Don't Save"),
                                                                QStringLiteral("Cancel")}));
        EXPECT_EQ(Functions::folderCount(s.library()), 2);
        // Of the names in the table only "Kits.syx" in the test folder is a save that lets the
        // window close, so this file exists exactly when the window may close.
        EXPECT_EQ(QFile::exists(s.path(QStringLiteral("Kits.syx"))), c.closes);
        EXPECT_EQ(s.prompts.askedButtons.size(), c.questions);
    }
}

TEST(WindowSave, CloseAsksOnlyWhenTheLibraryChangedSinceItWasSaved)
{
    // Each change starts from a library that has just been saved. The rows that must not ask are
    // as important as the others: opening, selecting or an editor closed without an edit alter no
    // kit, and a question there would be a false alarm.
    const struct {
        const char* name;
        std::function<void(WriteShell&)> change;
        bool asks;
    } cases[] = {
        {"nothing", [](WriteShell&) {}, false},
        {"expanded, selected, collapsed",
         [](WriteShell& s) {
             // The object is not called; it has to exist before the row is expanded so that pad
             // rows appear. Collapsed, the library has only rows 0 and 1, so row 2 can be selected
             // only while kit 0 is open.
             KitListOps ops(s.source(), s.library(), s.prompts);
             s.library().setExpanded(0, true);
             s.library().setSelected(2, true);
             s.library().setExpanded(0, false);
         },
         false},
        {"renamed", [](WriteShell& s) { s.w.listOps().newKitListCellAction(0, 0, QStringLiteral("Renamed")); }, true},
        {"head and rim swapped",
         [](WriteShell& s) {
             // The menu command works on the selection, so anything selected earlier is cleared
             // and one pad row of the opened kit is picked. Row 2 does not exist until kit 0 has
             // been expanded.
             s.library().selectNone();
             KitListOps ops(s.source(), s.library(), s.prompts);   // shows the pad rows
             s.library().setExpanded(0, true);
             s.library().setSelected(2, true);
             ASSERT_TRUE(s.w.NewKitList->menuHandlers().run(QStringLiteral("EditSwapHeadandRim")));
         },
         true},
        {"a collapsed kit changed in place by a command",
         [](WriteShell& s) {
             // The swap is made on the kit object itself while its pad rows are hidden. No cell is
             // edited, so the change must be noticed from the kit or from the step, not from the
             // visible rows.
             s.w.asStep(QStringLiteral("Swap"), [&s] {
                 s.library().kitAt(1)->swapHeadAndRim(2);
                 return true;
             });
         },
         true},
        {"a kit deleted",
         [](WriteShell& s) {
             // deleteSelection takes what is selected, so the selection is first reduced to the
             // one kit to be deleted.
             s.library().selectNone();
             s.library().setSelected(0, true);
             s.w.listControls().deleteSelection();
         },
         true},
        {"kits reordered", [](WriteShell& s) { s.library().insertRow(0, s.library().takeRow(1)); }, true},
        {"renumbered", [](WriteShell& s) { Functions::renumberColumn(s.library(), 2, 5); }, true},
        {"a kit copied in", [](WriteShell& s) { s.copy({0}); }, true},
        {"an editor's OK without an edit",
         [](WriteShell& s) {
             // The editor is looked up among the window's children because editKits is not asked
             // for it here. The ASSERT leaves only this lambda; it is there to keep the click from
             // going through a null pointer.
             s.w.editKits(s.w.NewKitList);
             auto* editor = s.w.findChild<COSMEditor*>();
             ASSERT_NE(editor, nullptr);
             editor->closeEditor->click();
         },
         false},
        {"an editor's OK after a rename",
         [](WriteShell& s) {
             s.w.editKits(s.w.NewKitList);
             auto* editor = s.w.findChild<COSMEditor*>();
             ASSERT_NE(editor, nullptr);
             // The rename goes through the editor's cycle, and the click on its button then closes
             // it as in the row before. The two rows differ in this one call, so it alone decides
             // whether the close question comes.
             editor->cycle().rename(QStringLiteral("Edited"));
             editor->closeEditor->click();
         },
         true},
        {"all kits deleted, then one copied in",
         [](WriteShell& s) {
             // The kit copied back is one of the two already in the saved file, yet the library is
             // no longer what was saved. Emptying the list must not leave it marked as saved once
             // something is in it again.
             s.w.clearNewKits();
             s.copy({0});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteShell s(QStringLiteral("TD-20EXP"));
        s.readDump(gen2Dump(kTD20EXP, 2));
        s.copy();
        ASSERT_TRUE(s.save(QStringLiteral("Kits.syx")));
        c.change(s);
        // The answer is queued for rows that ask nothing as well; there it stays unused and goes
        // away with the shell. With Cancel, Event_Close returns false exactly when the question
        // was put.
        s.prompts.answers.enqueue(2);   // "Cancel"
        EXPECT_EQ(s.w.Event_Close(), !c.asks);
        EXPECT_EQ(s.prompts.shown.size(), c.asks ? 1 : 0);
    }
}

TEST(WindowSave, OnlyASaveThatKeepsTheLibraryCountsAsSaved)
{
    // Whether a save counts depends on what the file can give back: the listing and the .ins
    // export are written but do not count, and neither does a save into a missing folder.
    const struct {
        const char* file;
        bool asks;
    } cases[] = {
        {"Kits.syx", false},
        {"Kits.txt", true},   // a listing opens as no library
        {"Kits.ins", true},
        {"no/such/folder/Kits.syx", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteShell s(QStringLiteral("TD-20EXP"));
        s.readDump(gen2Dump(kTD20EXP, 2));
        s.copy();
        // The result is left unchecked on purpose, since the row with the missing folder is meant
        // to fail.
        s.save(QString::fromLatin1(c.file));
        // The failed save has shown its own message; clearing it leaves only the question about
        // the module to be counted.
        s.prompts.shown.clear();
        // Changing the model asks first, as closing does; Cancel keeps both.
        s.prompts.answers.enqueue(2);
        s.w.selectModuleEntry(s.w.ModuleSelection->findText(QStringLiteral("TD-20")));
        EXPECT_EQ(s.prompts.shown.size(), c.asks ? 1 : 0);
        EXPECT_EQ(s.w.destType, c.asks ? QStringLiteral("TD-20EXP") : QStringLiteral("TD-20"));
        // A change of module that goes ahead empties the library, hence 0 kits. After Cancel both
        // kits and the old model are still there.
        EXPECT_EQ(Functions::folderCount(s.library()), c.asks ? 2 : 0);
    }
}

// A file with no place for the setup row leaves part of the library out: the
// save says what, and the library is still offered for saving at closing and
// at a change of module. A backup holds the setup and counts as the save.
TEST(WindowSave, AFileWithoutTheSetupRowSaysSoAndLeavesTheLibraryUnsaved)
{
    // Starts with a space because it is appended to the sentence that names the file.
    const QString advice = QStringLiteral(" The New Library still counts as unsaved. To keep the setup, save the "
                                          "library as a TD-20EXP backup (.td0).");
    const struct {
        const char* file;
        bool setupAlone;   // the library holds the setup row and no kit
        QString told;      // empty: nothing said, and the save counts
    } cases[] = {
        {"Kits.syx", false,
         QStringLiteral("The setup row \"TD-20 Setup Info\" is not in \"Kits.syx\": a SysEx dump has no place "
                        "for a module's setup.")
             + advice},
        {"Kits.txt", false,
         QStringLiteral("The setup row \"TD-20 Setup Info\" is not in \"Kits.txt\": a kit listing has no place "
                        "for a module's setup.")
             + advice},
        {"Kits.ins", false,
         QStringLiteral("The setup row \"TD-20 Setup Info\" is not in \"Kits.ins\": an instrument definition "
                        "file has no place for a module's setup.")
             + advice},
        {"Kits.bin", false,
         QStringLiteral("The setup row \"TD-20 Setup Info\" is not in \"Kits.bin\": a file of kit images has no "
                        "place for a module's setup.")
             + advice},
        {"Setup.syx", true,
         QStringLiteral("Only the patterns of the setup row \"TD-20 Setup Info\" are in \"Setup.syx\": a SysEx "
                        "dump has no place for the rest of a module's setup.")
             + advice},
        {"Kits.td0", false, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        WriteShell s(QStringLiteral("TD-20EXP"));
        s.readBackup(BackupBuilders::td20exp());
        // An empty list makes copy() take everything, setup row included; {0} takes the setup row
        // alone.
        s.copy(c.setupAlone ? QList<int>{0} : QList<int>{});
        // The test depends on the setup row being row 0 of the new library: without it a SysEx
        // save would count as complete and nothing would be said.
        ASSERT_TRUE(s.w.NewKitList->rows().cellTag(0, 1).setup);
        const int kits = Functions::folderCount(s.library());
        // folderCount leaves the setup row out, so a library with nothing but a setup row has 0
        // kits although it has a row.
        ASSERT_EQ(kits, c.setupAlone ? 0 : s.w.maxKitCount);

        // The save succeeds in all these rows, including those after which the library still
        // counts as unsaved. Success of the save and the saved state must therefore be kept apart.
        ASSERT_TRUE(s.save(QString::fromLatin1(c.file)));
        EXPECT_TRUE(QFile::exists(s.path(QString::fromLatin1(c.file))));
        EXPECT_EQ(s.prompts.shown, c.told.isEmpty() ? QStringList() : QStringList{c.told});
        const bool unsaved = !c.told.isEmpty();

        // Closing asks (Cancel keeps the window) ...
        s.prompts.shown.clear();
        s.prompts.answers.enqueue(2);
        EXPECT_EQ(s.w.Event_Close(), !unsaved);
        ASSERT_EQ(s.prompts.shown.size(), unsaved ? 1 : 0);
        if (unsaved) {
            // The number in the question is that of the kits without the setup row. For the setup
            // row alone the text says 0 kits, and the question must still come, because that row
            // would be lost.
            EXPECT_TRUE(s.prompts.shown[0].startsWith(QStringLiteral("The New Library list contains ")
                                                      + QString::number(kits) + QStringLiteral(" kits.")))
                << qPrintable(s.prompts.shown[0]);
        }
        // ... and so does a change of module (Cancel keeps the model and the library).
        s.prompts.shown.clear();
        // The first answer was used up by the close question, so another Cancel is needed. In the
        // backup row neither is used, and the module change goes through and empties the library.
        s.prompts.answers.enqueue(2);
        s.w.selectModuleEntry(s.w.ModuleSelection->findText(QStringLiteral("TD-20")));
        EXPECT_EQ(s.prompts.shown.size(), unsaved ? 1 : 0);
        EXPECT_EQ(s.w.destType, unsaved ? QStringLiteral("TD-20EXP") : QStringLiteral("TD-20"));
        EXPECT_EQ(s.library().rowCount() > 0, unsaved);
    }
}

// --- Save Individual Kits ---------------------------------------------------------------

TEST(WindowSaveIndividualKits, WritesOneFilePerKitIntoTheChosenFolder)
{
    WriteShell s(QStringLiteral("TD-50"));
    const Layout& layout = BackupLayouts::td50();
    const QByteArray backup = BackupBuilders::td50();
    s.readBackup(backup);
    s.copy({0, 1, 2, 3});
    // KIT-002 is replaced without a question and KIT-007, which is beyond the three kits saved,
    // must survive. Old files of both sorts are put in place before the command runs.
    writeFile(s.path(QStringLiteral("KIT-002.TD0")), "old");
    writeFile(s.path(QStringLiteral("KIT-007.TD0")), "from an earlier save");
    s.prompts.folderAnswers.enqueue(s.files.path());

    s.w.SaveIndividualKits();
    // The setup row the command needs goes into none of the files.
    EXPECT_EQ(s.prompts.shown,
              QStringList{QStringLiteral(
                  "The setup row \"TD-50 Setup Info\" is not in the 3 kit files \"KIT-001.TD0\" to \"KIT-003.TD0\": "
                  "a single-kit file has no place for a module's setup. The New Library still counts as unsaved. "
                  "To keep the setup, save the library as a TD-50 backup (.td0).")});
    EXPECT_EQ(s.prompts.dialogCaptions, QStringList{QStringLiteral("Save Kits To Individual Backup Files")});
    // With no working folder set, this dialog starts in the program's own folder, unlike the Save
    // dialog, which is then given an empty start folder.
    EXPECT_EQ(s.prompts.startFolders, QStringList{QCoreApplication::applicationDirPath()});
    EXPECT_EQ(QDir(s.files.path()).entryList(QDir::Files),
              (QStringList{QStringLiteral("KIT-001.TD0"), QStringLiteral("KIT-002.TD0"),
                           QStringLiteral("KIT-003.TD0"), QStringLiteral("KIT-007.TD0")}));
    QByteArray sharedHeader;
    // The parts of a file add up: 8 bytes of signature, 12 repeated from the start of the image
    // and 28 shared ones make 48; the image of 4504 ends at 4552, and 16 bytes of MD5 over all
    // before them give 4568.
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const QByteArray file = contentOf(s.path(QStringLiteral("KIT-00%1.TD0").arg(n)));
        ASSERT_EQ(file.size(), 4568);
        const QByteArray image = BackupBuilders::kitImage(layout, n);
        // The length is stated because the signature has a zero byte in the middle, where a plain
        // literal would end.
        EXPECT_EQ(file.left(8), QByteArray("TD-50\0KT", 8));
        EXPECT_EQ(file.mid(8, 12), image.left(12));
        EXPECT_TRUE(file.mid(48, 4504) == image);
        EXPECT_EQ(file.right(16), QCryptographicHash::hash(file.left(4552), QCryptographicHash::Md5));
        // The first file supplies the 28 bytes the other two are compared with. This checks only
        // that the files agree on them, not what they contain.
        if (n == 1)
            sharedHeader = file.mid(20, 28);
        EXPECT_EQ(file.mid(20, 28), sharedHeader);
    }
    EXPECT_EQ(contentOf(s.path(QStringLiteral("KIT-007.TD0"))), QByteArray("from an earlier save"));
}

TEST(WindowSaveIndividualKits, NothingWithoutASetupRowOrAFolder)
{
    const struct {
        const char* name;
        QList<int> copied;     // source rows copied (0 is the setup row)
        // Separate from asksFolder on purpose: in the first two rows a folder is waiting, so if
        // the dialog were opened files would be written. Without a setup row, or with nothing but
        // that row, the command ends silently before asking.
        bool folderChosen;
        bool asksFolder;
        QStringList shown;
    } cases[] = {
        {"no setup row", {1, 2}, true, false, {}},
        {"setup row alone", {0}, true, false, {}},
        {"folder dialog cancelled", {0, 1}, false, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteShell s(QStringLiteral("TD-50"));
        s.readBackup(BackupBuilders::td50());
        s.copy(c.copied);
        if (c.folderChosen)
            s.prompts.folderAnswers.enqueue(s.files.path());
        s.w.SaveIndividualKits();
        EXPECT_EQ(s.prompts.dialogCaptions.size(), c.asksFolder ? 1 : 0);
        EXPECT_EQ(s.prompts.shown, c.shown);
        EXPECT_TRUE(QDir(s.files.path()).entryList(QDir::Files).isEmpty());
    }
}

// Two late failures, both after the folder has been chosen. A collapsed setup row alone ends the
// command silently; opened, the same library has two rows, gets as far as the dialog and is then
// told that there are no kits.
TEST(WindowSaveIndividualKits, ExpandedSetupWithoutKitsOrAMissingFolderSaysWhy)
{
    WriteShell s(QStringLiteral("TD-50"));
    s.readBackup(BackupBuilders::td50());
    s.copy({0});
    // The setup row opened into its item rows: rows, but no kit.
    s.library().setExpandHandler([](KitRowModel& list, int row) {
        list.insertRow(row + 1, {QStringLiteral("Info"), QString(), QString()}, false, 1);
    });
    s.library().setExpanded(0, true);
    // If the handler did not add its row, the library would be back at the silent case and the
    // test would check the wrong path.
    ASSERT_EQ(s.library().rowCount(), 2);
    s.prompts.folderAnswers.enqueue(s.files.path());
    s.w.SaveIndividualKits();
    EXPECT_EQ(s.prompts.shown, QStringList{LibraryWriter::noKitsToSave()});

    WriteShell t(QStringLiteral("TD-50"));
    t.readBackup(BackupBuilders::td50());
    t.copy({0, 1});
    t.w.workDirectory = t.files.path();
    // The folder is not there and is not created. The failure is reported once, for the first kit
    // file, and the notice about the left-out setup row does not appear, as nothing was saved.
    t.prompts.folderAnswers.enqueue(t.path(QStringLiteral("gone")));
    t.w.SaveIndividualKits();
    EXPECT_EQ(t.prompts.startFolders, QStringList{t.files.path()});
    EXPECT_EQ(t.prompts.shown, QStringList{QStringLiteral("Cannot Save File: KIT-001.TD0")});
}

// --- sending -------------------------------------------------------------------------------

TEST(WindowSend, SendMidiHandsTheRenderedKitsAndTheirCaption)
{
    WriteShell s(QStringLiteral("TD-20EXP"));
    s.readDump(gen2Dump(kTD20EXP, 4));
    // The list comes from a dump without a setup row, so rows 1 and 3 are the kits named "Kit 2"
    // and "Kit 4".
    s.source().setSelected(1, true);
    s.source().setSelected(3, true);
    // The expected messages carry the kit numbers 1 and 3, counted from 0: selected kits are sent
    // to their own places and not moved up to the first ones.
    const QByteArray kit2 = SysexBuilder::gen2Kit(kTD20EXP, 1, SysexBuilder::gen2Image("Kit 2", 2188));
    const QByteArray kit4 = SysexBuilder::gen2Kit(kTD20EXP, 3, SysexBuilder::gen2Image("Kit 4", 2188));

    // The flag chooses between the whole list (true) and the selected kits (false). The first call
    // is made with two kits selected and must still send four.
    s.w.sendMIDI(s.w.OldKitList, true);
    s.w.sendMIDI(s.w.OldKitList, false);
    ASSERT_EQ(s.dialogs.sends.size(), 2);
    EXPECT_EQ(s.dialogs.sends[0].name, QStringLiteral("All 4 Kits of the Source Library"));
    EXPECT_TRUE(s.dialogs.sends[0].bytes == gen2Dump(kTD20EXP, 4));
    EXPECT_EQ(s.dialogs.sends[0].within, &s.w);
    EXPECT_EQ(s.dialogs.sends[1].name, QStringLiteral("2 Selected Kits of the Source Library"));
    EXPECT_TRUE(s.dialogs.sends[1].bytes == kit2 + kit4);

    // One kit is named in the singular.
    s.source().setSelected(1, false);
    s.w.sendMIDI(s.w.OldKitList, false);
    // value() returns an empty record if the third send is missing, so the check fails without
    // reading past the end of the list.
    EXPECT_EQ(s.dialogs.sends.value(2).name, QStringLiteral("1 Selected Kit of the Source Library"));

    // Nothing rendered: no dialog, no message.
    s.source().selectNone();
    s.w.sendMIDI(s.w.OldKitList, false);
    // The new library is empty here, so asking for all its kits renders nothing, just as asking
    // for selected kits without a selection does.
    s.w.sendMIDI(s.w.NewKitList, true);
    EXPECT_EQ(s.dialogs.sends.size(), 3);
    EXPECT_TRUE(s.prompts.shown.isEmpty());
}

TEST(WindowSend, KitsWithoutSysexFormOpenNoDialog)
{
    // The list is full of kits, but none of a TD-50 can be rendered as SysEx. An empty rendering
    // must not open the send dialog, whatever its reason.
    WriteShell s(QStringLiteral("TD-50"));
    s.readBackup(BackupBuilders::td50());
    s.w.sendMIDI(s.w.OldKitList, true);
    EXPECT_TRUE(s.dialogs.sends.isEmpty());
    EXPECT_TRUE(s.prompts.shown.isEmpty());
}

TEST(WindowSend, DropDownRowsAndChoices)
{
    const QString sendKit = QStringLiteral("Send &Selected Kits");
    const QString sendAll = QStringLiteral("Send &All Kits");
    enum Last { None, Source, New };
    // The rows follow one rule: the list clicked last is used, or, if none was, the source unless
    // it is empty. "Send Selected Kits" is offered only with a selection. A row with selected
    // entries must name a last list, because the selection is made through that pointer.
    const struct {
        const char* name;
        int sourceKits, newKits;
        Last last;
        QList<int> selected;     // selected rows of the last list
        QStringList rows;        // the drop-down
        int chosen;              // row chosen (-1: none)
        const char* sent;        // "" nothing; else caption
        bool fromSource;
    } cases[] = {
        {"nothing anywhere", 0, 0, None, {}, {}, -1, "", false},
        {"no list clicked: the source", 3, 2, None, {}, {sendAll}, 0, "All 3 Kits", true},
        {"no list clicked: the new library", 0, 2, None, {}, {sendAll}, 0, "All 2 Kits", false},
        {"clicked, nothing selected", 3, 2, New, {}, {sendAll}, 0, "All 2 Kits", false},
        {"selection in the new library", 3, 2, New, {1}, {sendKit, sendAll}, 0, "1 Selected Kit", false},
        {"all despite a selection", 3, 2, Source, {0, 2}, {sendKit, sendAll}, 1, "All 3 Kits", true},
        {"nothing chosen sends all", 3, 2, Source, {0}, {sendKit, sendAll}, -1, "All 3 Kits", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteShell s(QStringLiteral("TD-20EXP"));
        if (c.sourceKits + c.newKits > 0)
            s.readDump(gen2Dump(kTD20EXP, c.sourceKits + c.newKits));
        // The last kits go to the new library, the others stay.
        if (c.newKits > 0) {
            // For 3 source and 2 new kits the dump has 5: rows 3 and 4 are copied, then row 3 is
            // removed twice, since the next row moves up after each removal.
            QList<int> rows;
            for (int r = c.sourceKits; r < c.sourceKits + c.newKits; ++r)
                rows << r;
            s.copy(rows);
            for (int i = 0; i < c.newKits; ++i)
                s.source().removeRow(c.sourceKits);
        }
        KitListView* last = c.last == Source ? s.w.OldKitList : c.last == New ? s.w.NewKitList : nullptr;
        s.w.lastSelectedList = last;
        for (int r : c.selected)
            last->rows().setSelected(r, true);

        // Pressing the mouse button fills the menu for the current selection. It must come before
        // the choice, because the number chosen is a position in that menu.
        s.w.bvlSendMidi_MouseDown();
        QStringList shown;
        for (QAction* a : s.w.bvlSendMidi->menu()->actions())
            shown << a->text();
        EXPECT_EQ(shown, c.rows);

        // Row 0 means the selected kits when there is a selection, and all kits when there is
        // none. With -1, a click on the button without a choice from the menu, all kits are sent.
        s.w.bvlSendMidi_Action(c.chosen);
        if (!*c.sent) {
            EXPECT_TRUE(s.dialogs.sends.isEmpty());
            continue;
        }
        ASSERT_EQ(s.dialogs.sends.size(), 1);
        // The list is named after what is sent.
        EXPECT_EQ(s.dialogs.sends[0].name, QLatin1String(c.sent)
                      + (c.fromSource ? QLatin1String(" of the Source Library") : QLatin1String(" of the New Library")));
        KitListView* list = c.fromSource ? s.w.OldKitList : s.w.NewKitList;
        // The caption in the table also decides whether the expected bytes are rendered from the
        // whole list or from the selection, so its first word must be kept in line with the case.
        const bool all = QString::fromLatin1(c.sent).startsWith(QLatin1String("All"));
        EXPECT_TRUE(s.dialogs.sends[0].bytes == LibraryWriter::renderSysex(list->rows(), all, s.w.writerContext()));
    }
}

TEST(WindowSend, LoneSetupRowSendsItsPatterns)
{
    WriteShell s(QStringLiteral("TD-20EXP"));
    s.readBackup(BackupBuilders::td20exp());
    s.copy({0});
    // Makes sure that the setup row came across alone. The menu still offers "Send All Kits" for
    // it, and the caption says 0 kits because it counts kits only.
    ASSERT_EQ(s.library().rowCount(), 1);
    s.w.lastSelectedList = s.w.NewKitList;
    s.w.bvlSendMidi_MouseDown();
    ASSERT_EQ(s.w.bvlSendMidi->menu()->actions().size(), 1);
    s.w.bvlSendMidi_Action(0);
    ASSERT_EQ(s.dialogs.sends.size(), 1);
    EXPECT_EQ(s.dialogs.sends[0].name, QStringLiteral("All 0 Kits of the New Library"));
    // F0 41 10 00 00 35 12, then the pattern information address 74h.
    EXPECT_EQ(s.dialogs.sends[0].bytes.left(8), QByteArray("\xF0\x41\x10\x00\x00\x35\x12\x74", 8));
}

// With no list holding the keyboard, the MIDI menu's items fall back to the
// list clicked last.
TEST(WindowSend, WithNoListFocusedMenuCommandsSendTheListClickedLast)
{
    WriteShell s(QStringLiteral("TD-20EXP"));
    s.readDump(gen2Dump(kTD20EXP, 5));
    s.copy({3, 4});
    // The higher row goes first, so that row 3 is still the right one for the second removal.
    // Source and new library then hold 3 and 2 kits.
    s.source().removeRow(4);
    s.source().removeRow(3);
    s.w.lastSelectedList = s.w.OldKitList;
    s.source().setSelected(0, true);

    s.w._MIDISendAll_Action();   // every kit of that list, not only the selected one
    s.w._MIDISendKit_Action();
    s.w.lastSelectedList = s.w.NewKitList;
    s.w._MIDISendKit_Action();   // no selection there: nothing
    QStringList names;
    for (const auto& send : s.dialogs.sends)
        names << send.name;
    // Three commands but two sends: the last one finds no selection in the new library and sends
    // nothing, without falling back to the source.
    EXPECT_EQ(names, (QStringList{QStringLiteral("All 3 Kits of the Source Library"),
                              QStringLiteral("1 Selected Kit of the Source Library")}));
}

// The toolbar's drop-down follows the rule of the MIDI menu: the list the
// keyboard is in, not the one clicked last.
TEST(WindowSend, ToolbarSendActsOnTheListTheKeyboardIsIn)
{
    WriteShell s(QStringLiteral("TD-20EXP"));
    s.readDump(gen2Dump(kTD20EXP, 5));
    s.copy({3, 4});
    s.source().removeRow(4);
    s.source().removeRow(3);
    // Keyboard focus needs a window that is shown and active; the other send tests leave it hidden
    // and depend on the list clicked last.
    s.w.show();
    s.w.activateWindow();
    s.source().setSelected(0, true);
    s.source().setSelected(1, true);
    s.w.lastSelectedList = s.w.NewKitList;   // clicked last, nothing selected there
    s.w.OldKitList->setFocus(Qt::BacktabFocusReason);
    QApplication::processEvents();
    // A precondition for the rest: if the focus had not reached the source list, the test would
    // say nothing about which of the two lists wins.
    ASSERT_EQ(s.w.focusedList(), s.w.OldKitList);

    s.w.bvlSendMidi_MouseDown();
    QStringList shown;
    for (QAction* a : s.w.bvlSendMidi->menu()->actions())
        shown << a->text();
    ASSERT_EQ(shown.size(), 2);   // Send Selected Kits is offered: the source has a selection
    // With the list clicked last as the rule, the menu would have one row, as the new library has
    // no selection. Two rows, and two selected kits sent from the first of them, show that the
    // focus decided.
    s.w.bvlSendMidi_Action(0);
    ASSERT_EQ(s.dialogs.sends.size(), 1);
    EXPECT_EQ(s.dialogs.sends[0].name, QStringLiteral("2 Selected Kits of the Source Library"));
}

// --- first-generation dumps and the TD-8 text dump ------------------------------------

namespace {

// The data of block `part` of kit `k` (0-based): a common block that starts
// with the kit's name, or a pad record; every byte below 80h.
QByteArray gen1Block(int k, int part, int padLength)
{
    const int length = part == 0 ? 25 : padLength;
    QByteArray b;
    // k * 13 + part numbers the blocks without gaps, and 11 steps between them make each block of
    // these small dumps start with another value, so swapped blocks show up. The remainder stays
    // below 112 (70h), under the limit for SysEx data. For k = 1, part = 0, n = 1 it is 144 % 112
    // = 32.
    for (int n = 1; n <= length; ++n)
        b.append(static_cast<char>(((k * 13 + part) * 11 + n) % 112));
    // The name takes the place of the first 8 bytes, so the block keeps its length of 25. The
    // number is set to the right in four places: kit 0 becomes "Kit" and four spaces before the 1.
    if (part == 0)
        b.replace(0, 8, QByteArray("Kit ") + QByteArray::number(k + 1).rightJustified(4, ' '));
    return b;
}

QByteArray gen1Dump(const QByteArray& modelId, int base, int kits, int padLength)
{
    // A kit is 13 messages, part 0 for the common block and 1 to 12 for the pads, in kit order.
    // The tests compare whole files, so the order counts as much as the content.
    QByteArray dump;
    for (int k = 0; k < kits; ++k)
        for (int part = 0; part <= 12; ++part)
            dump += SysexBuilder::message(modelId, base, k, part, gen1Block(k, part, padLength));
    return dump;
}

} // namespace

TEST(WindowSave, FirstGenerationDumpsComeBackByteForByte)
{
    // The pad record length belongs to the model: 43 bytes for the TD-8 and TD-6, 60 for the
    // TD-10. The model ids are given with their length because they start with a zero byte.
    const struct {
        const char* model;
        QByteArray modelId;
        int base;
        int padLength;
    } cases[] = {
        {"TD-8", QByteArray("\x00\x20", 2), 0x41, 43},
        {"TD-6", QByteArray("\x00\x3F", 2), 0x41, 43},
        {"TD-10", QByteArray("\x00\x0A", 2), 0x41, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        WriteShell s(QString::fromLatin1(c.model));
        const QByteArray dump = gen1Dump(c.modelId, c.base, 4, c.padLength);
        s.readDump(dump);
        s.copy();
        ASSERT_TRUE(s.save(QStringLiteral("Live.syx")));
        EXPECT_TRUE(contentOf(s.path(QStringLiteral("Live.syx"))) == dump);
    }
}

TEST(WindowSave, TD8TextDumpSavesAsTheSameKitsInSysex)
{
    WriteShell s(QStringLiteral("TD-8"));
    QByteArray tdm;
    // One text record for each block: its number, the data in hex and a closing field. The number
    // steps by kPacketsPerKit from kit to kit. The data come from gen1Block, as in gen1Dump, which
    // is why a dump of the same three kits is the expected result.
    for (int k = 0; k < 3; ++k)
        for (int part = 0; part <= 12; ++part)
            tdm += QByteArray::number(Tdm::kFirstRecord + k * Tdm::kPacketsPerKit + part) + ','
                + gen1Block(k, part, 43).toHex().toUpper() + ",x\r\n";
    // Stops the test if the text is not accepted; otherwise an empty library would be saved and
    // the failure would look like one of the writer.
    ASSERT_TRUE(Tdm::loadTDM8(tdm, s.w.destType, s.source(), s.prompts));
    s.copy();
    ASSERT_TRUE(s.save(QStringLiteral("Live.syx")));
    EXPECT_TRUE(contentOf(s.path(QStringLiteral("Live.syx"))) == gen1Dump(QByteArray("\x00\x20", 2), 0x41, 3, 43));
}
