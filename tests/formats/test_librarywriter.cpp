// Choosing the writer, the Save dialog's types and extension, and writing the
// file: a refused or failed save never touches an existing file.

#include "formats/LibraryWriter.h"

#include "backup/Resources.h"
#include "test_writer_kits.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace LibraryWriter;
using namespace WriterTest;

namespace {

// One row of the table: a model and a file name go in, and expected is the writer that must come
// out. The texts are plain Latin-1 literals, turned into QString only at the call.
struct DispatchCase {
    const char* model;
    const char* fileName;
    SaveFormat expected;
};

// Gives each format a word, so a failed comparison prints "backup" against "syx" instead of two
// bare enum values. A new format needs its own case here: two formats that both ended at "?" would
// compare as equal.
const char* formatName(SaveFormat f)
{
    switch (f) {
    case SaveFormat::ModuleBackup: return "backup";
    case SaveFormat::TD9Backup: return "td9";
    case SaveFormat::TextListing: return "txt";
    case SaveFormat::CakeWalkINS: return "ins";
    case SaveFormat::RawKitImages: return "bin";
    case SaveFormat::SysexDump: return "syx";
    }
    return "?";
}

} // namespace

TEST(SaveDispatch, ModelAndFileNameChooseTheWriter)
{
    // An ending that belongs to another model falls back to what the model writes for a bare name.
    // "Kits" gives a backup on a TD-20 and SysEx on a TD-9, so "Kits.td9" on the TD-20 is still a
    // backup and "Kits.td0" on the TD-9 is still SysEx. Case does not matter: "Kits.TD9" on a TD-9
    // is a TD-9 backup, where a missed match would have given SysEx.
    const DispatchCase cases[] = {
        {"TD-20", "Kits", SaveFormat::ModuleBackup},
        {"TD-20", "Kits.td0", SaveFormat::ModuleBackup},
        {"TD-20", "Kits.td9", SaveFormat::ModuleBackup},
        {"TD-20", "Kits.syx", SaveFormat::SysexDump},
        {"TD-20EXP", "Kits.bak", SaveFormat::ModuleBackup},
        {"td-20exp", "Kits.TD0", SaveFormat::ModuleBackup},
        {"TD-50", "Kits.syx", SaveFormat::SysexDump},
        {"TD-50", "Kits.txt", SaveFormat::TextListing},
        {"TD-50", "Kits.ins", SaveFormat::CakeWalkINS},
        {"TD-50", "Kits.bin", SaveFormat::RawKitImages},
        {"TD-17", "Kits.SYX", SaveFormat::SysexDump},
        {"TD-30", "Kits.td0", SaveFormat::ModuleBackup},
        {"TD-15", "Kits.td0", SaveFormat::ModuleBackup},
        {"TD-11", "Kits", SaveFormat::ModuleBackup},
        {"TD-9", "Kits.TD9", SaveFormat::TD9Backup},
        {"TD-9v2", "Kits.td9", SaveFormat::TD9Backup},
        {"TD-9", "Kits", SaveFormat::SysexDump},
        {"TD-9", "Kits.td0", SaveFormat::SysexDump},
        {"TD-9", "Kits.txt", SaveFormat::TextListing},
        {"TD-12", "Kits.td0", SaveFormat::SysexDump},
        {"TD-3", "Kits.td0", SaveFormat::SysexDump},
        {"TD-20", "Kits.td9", SaveFormat::ModuleBackup},
        {"TD-6", "Kits.td9", SaveFormat::SysexDump},
        {"TD-6", "Kits.INS", SaveFormat::CakeWalkINS},
        {"TD-6", "kits.ins", SaveFormat::CakeWalkINS},
        {"TD-10", "Kits.Bin", SaveFormat::RawKitImages},
        // Three characters or fewer are compared whole.
        {"TD-30", "ins", SaveFormat::ModuleBackup},
        {"TD-6", "ins", SaveFormat::SysexDump},
        // Only the file's own name counts, not a folder's extension.
        {"TD-30", "/tmp/old.txt/Kits", SaveFormat::ModuleBackup},
        {"TD-25", "Kits.td0", SaveFormat::SysexDump},
    };
    for (const DispatchCase& c : cases) {
        // EXPECT_STREQ compares the characters, not the pointers. The model and file name streamed
        // after it tell which row failed.
        EXPECT_STREQ(formatName(chooseWriter(QString::fromLatin1(c.model), QString::fromLatin1(c.fileName))),
                     formatName(c.expected))
            << c.model << " " << c.fileName;
    }
}

TEST(SaveDispatch, DocumentTypesOfferedPerModel)
{
    // What the dialog offers is narrower than what chooseWriter accepts: a TD-50 is offered the
    // backup alone, yet "Kits.txt" typed for it still chooses the text listing in the table above.
    const struct {
        const char* model;
        QStringList labels;
    } cases[] = {
        {"TD-20", {"TD0 Backup File", "Sysex File", "Text File", "CakeWalk Instrument Definition"}},
        {"TD-20EXP", {"TD0 Backup File", "Sysex File", "Text File", "CakeWalk Instrument Definition"}},
        {"TD-9", {"TD-9 Backup", "Text File", "CakeWalk Instrument Definition"}},
        {"TD-9v2", {"TD-9 Backup", "Text File", "CakeWalk Instrument Definition"}},
        {"TD-30", {"TD0 Backup File", "Text File", "CakeWalk Instrument Definition"}},
        {"TD-11", {"TD0 Backup File", "Text File", "CakeWalk Instrument Definition"}},
        {"TD-50", {"TD0 Backup File"}},
        {"TD-17", {"TD0 Backup File"}},
        {"TD-3", {"Sysex File", "Text File", "CakeWalk Instrument Definition"}},
        {"TD-12", {"Sysex File", "Text File", "CakeWalk Instrument Definition"}},
        {"TD-25", {"Sysex File", "Text File", "CakeWalk Instrument Definition"}},
    };
    for (const auto& c : cases) {
        QStringList labels;
        // The labels are gathered in the order returned, and the list comparison below checks
        // order and count as well as the names.
        for (const FileType* t : saveFileTypes(QString::fromLatin1(c.model)))
            labels << t->name;
        EXPECT_EQ(labels, c.labels) << c.model;
    }
    // The filter carries the extension in both cases, as some file dialogs match patterns by case.
    EXPECT_EQ(saveFilter(QStringLiteral("TD-50")), QStringLiteral("TD0 Backup File (*.td0 *.TD0)"));
}

TEST(SaveDispatch, NameWithoutExtensionGetsTheChosenFiltersExtension)
{
    // Taken from the file types themselves, so the test passes the same filter text they produce.
    // One row below passes the bare label "Text File" instead, which must be enough to find the
    // type.
    const QString td0 = FileTypes::Td0().filter();
    const QString syx = FileTypes::syx().filter();
    // A lone trailing dot counts as no extension and is not doubled: "Kits." becomes "Kits.ins",
    // not "Kits..ins". A dot in a folder name such as "/music.d" does not count either, and an
    // empty filter leaves the path as it is.
    const struct {
        QString path, filter, expected;
    } cases[] = {
        {"/music/Kits", td0, "/music/Kits.td0"},
        {"/music/Kits", syx, "/music/Kits.syx"},
        {"/music/Kits", "Text File", "/music/Kits.txt"},
        {"/music/Kits.", FileTypes::CakeWalkINS().filter(), "/music/Kits.ins"},
        {"/music/Kits.syx", td0, "/music/Kits.syx"},
        // An ending no kind of file has is no extension ("Kits v1.2").
        {"/music/Kits.bak", td0, "/music/Kits.bak.td0"},
        {"/music/Kits v1.2", syx, "/music/Kits v1.2.syx"},
        // Raw kit images are written, never read: theirs stays too.
        {"/music/Kits.bin", td0, "/music/Kits.bin"},
        {"/music/Kits.TXT", syx, "/music/Kits.TXT"},
        {"/music.d/Kits", FileTypes::TD9().filter(), "/music.d/Kits.td9"},
        {"/music/Kits", QString(), "/music/Kits"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withChosenExtension(c.path, c.filter), c.expected) << qPrintable(c.path);
    // With the extension added, a TD-20 library named Kits in the SysEx
    // filter is saved as SysEx, not as a backup.
    EXPECT_EQ(chooseWriter(QStringLiteral("TD-20"), withChosenExtension(QStringLiteral("Kits"), syx)),
              SaveFormat::SysexDump);
}

// Gives each test a fresh folder to save into and points the resource lookup at an empty one. The
// resource folder is set through static calls and so outlives a test, which is why TearDown has to
// put it back.
class SaveLibraryFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp keeps the test body from running, so no test saves into a
        // folder that was never made. TearDown runs all the same.
        ASSERT_TRUE(dir.isValid());
        // An empty Resources folder: no backup template anywhere.
        ASSERT_TRUE(resources.isValid());
        // The folder is switched first and the cache dropped after it, so nothing read from the
        // former folder can serve this test.
        Resources::setFolder(resources.path());
        Resources::resetCache();
    }
    void TearDown() override
    {
        // Restored for the tests that run later in the same process, and before the temporary
        // folder is deleted along with the fixture.
        Resources::setFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
        Resources::resetCache();
    }
    // Puts a file with the given content into the test's folder and returns its path. The QFile
    // closes when it goes out of scope, so the bytes are written out before the caller starts a
    // save. The check is an EXPECT because an ASSERT cannot be used in a function that returns a
    // value.
    QString existing(const QString& name, const QByteArray& content)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    // A file that cannot be opened reads as empty, so a comparison with "precious" fails for a
    // deleted file as well as for a changed one.
    static QByteArray contentOf(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    QTemporaryDir resources;
};

TEST_F(SaveLibraryFile, WritesTheRenderedBytesReplacingAnOldFile)
{
    KitRowModel list;
    addKitRow(list, kit(QStringLiteral("A"), "AAAA"), 1);
    addKitRow(list, kit(QStringLiteral("B"), "BB"), 2);
    // The old content is 26 bytes and the new one 6, so a write that did not shorten the file
    // would leave a tail behind "AAAABB". The .bin ending chooses the raw images, which are the
    // kits' own bytes joined in row order.
    const QString path = existing(QStringLiteral("Kits.bin"), "old content that is longer");
    const SaveOutcome outcome = saveLibrary(list, context(QStringLiteral("TD-30")), path);
    EXPECT_TRUE(outcome.written);
    EXPECT_TRUE(outcome.message.isEmpty());
    EXPECT_EQ(contentOf(path), QByteArray("AAAABB"));
}

TEST_F(SaveLibraryFile, RefusedSavesLeaveTheOldFileAndSayWhy)
{
    KitRowModel td50Kits;
    // The library holds a kit, so the refusals below do not come from its being empty.
    addKitRow(td50Kits, kit(QStringLiteral("Rock"), QByteArray(4504, 'k')), 1);

    const struct {
        const char* model;
        const char* fileName;
        QString message;
    } cases[] = {
        // TD-50 kits have no SysEx form.
        {"TD-50", "Kits.syx", nothingToSaveAsSysex(QStringLiteral("TD-50"), true)},
        // No setup row and no template.
        {"TD-50", "Kits.td0", noBackupSetup(QStringLiteral("TD-50"))},
        {"TD-50", "Kits", noBackupSetup(QStringLiteral("TD-50"))},
    };
    for (const auto& c : cases) {
        // The file is written anew for each row, so one row's result cannot hide another's.
        const QString path = existing(QString::fromLatin1(c.fileName), "precious");
        const SaveOutcome outcome = saveLibrary(td50Kits, context(QString::fromLatin1(c.model)), path);
        EXPECT_FALSE(outcome.written) << c.fileName;
        EXPECT_EQ(outcome.message, c.message) << c.fileName;
        EXPECT_EQ(contentOf(path), QByteArray("precious")) << c.fileName;
    }

    // A name that did not exist is not created.
    const QString fresh = dir.filePath(QStringLiteral("New.syx"));
    EXPECT_FALSE(saveLibrary(td50Kits, context(QStringLiteral("TD-50")), fresh).written);
    EXPECT_FALSE(QFile::exists(fresh));
}

TEST_F(SaveLibraryFile, BackupMessageSaysToOpenABackupFirst)
{
    // Spelled out in full here. The refusal test compares with this function's own return value,
    // so a change of wording would not show there.
    EXPECT_EQ(noBackupSetup(QStringLiteral("TD-30")),
              QStringLiteral("A TD-30 backup needs the setup of a backup from your module. Open a "
                             "backup saved by the module first, copy its setup row into the New "
                             "Library, then save again."));
}

TEST_F(SaveLibraryFile, AFailedWriteNamesTheFileAndKeepsTheOldOne)
{
    KitRowModel list;
    addKitRow(list, kit(QStringLiteral("A"), "AAAA"), 1);

    // A folder that does not exist: nothing can be created there.
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/Kits.bin"));
    // Missing folders are not created on the way, and the message names the file without its path.
    SaveOutcome outcome = saveLibrary(list, context(QStringLiteral("TD-30")), missing);
    EXPECT_FALSE(outcome.written);
    EXPECT_EQ(outcome.message, QStringLiteral("Cannot Save File: Kits.bin"));

    // A file in a folder nobody can write to, not even with every right.
    const QString system = QStringLiteral("/proc/version");
    // Present on Linux; elsewhere this part is skipped. writeWholeFile is called directly because
    // "version" has no extension, which for a TD-30 would choose the backup writer.
    if (QFile::exists(system)) {
        const QByteArray before = contentOf(system);
        EXPECT_EQ(writeWholeFile(system, "new"), QStringLiteral("Cannot Save File: version"));
        EXPECT_EQ(contentOf(system), before);
    }

    // A read-only folder: the file there stays as it was.
    const QString path = existing(QStringLiteral("Locked.bin"), "precious");
    // The right to write is taken from the folder, not from the file: the owner can still enter
    // and read, but no entry can be added, renamed or removed there.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    outcome = saveLibrary(list, context(QStringLiteral("TD-30")), path);
    // Given back at once, since the temporary folder could not be emptied and deleted without it.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // With every right (root) the folder's permissions do not stop the save.
    if (!outcome.written) {
        EXPECT_EQ(outcome.message, QStringLiteral("Cannot Save File: Locked.bin"));
        EXPECT_EQ(contentOf(path), QByteArray("precious"));
    }
}

TEST_F(SaveLibraryFile, EmptyWritersSayWhy)
{
    // A library with a setup row but no kit: it has a row, yet nothing these three writers can put
    // out.
    KitRowModel setupOnly;
    auto setup = std::make_shared<TD0SetupInfo>();
    addSetupRow(setupOnly, setup);
    const struct {
        const char* fileName;
        QString message;
    } cases[] = {
        {"Kits.txt", noKitsToSave()},
        {"Kits.bin", noKitsToSave()},
        {"Kits.syx", nothingToSaveAsSysex(QStringLiteral("TD-6"), false)},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.fileName));
        const SaveOutcome outcome = saveLibrary(setupOnly, context(QStringLiteral("TD-6")), path);
        EXPECT_FALSE(outcome.written) << c.fileName;
        EXPECT_EQ(outcome.message, c.message) << c.fileName;
        // No file stood here before, so this shows that a refused save does not leave an empty one
        // behind.
        EXPECT_FALSE(QFile::exists(path)) << c.fileName;
    }
}
