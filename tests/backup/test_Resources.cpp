/*
 * Checks how Resources finds, reads and keeps the per-model files: instrument lists, blank kits
 * and backup templates. Each test points the folder at its own temporary directory, writes the
 * files it needs and then asks for them by accessor or by model name. Lists and blank kits are
 * tried once and the outcome is kept, even a missing file; a template is kept only once it has
 * been read. So a test has to write a list or blank kit before anything asks for it.
 */
#include "backup/Resources.h"
#include "backup/TD0SetupInfo.h"
#include "kits/gen2DrumKit.h"
#include "support/BackupBuilders.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The folder and the kept contents are shared by the whole process. When several tests run in one
// process, they depend on setFolder discarding what an earlier test read: one test finds no
// XML_TD8.txt, another expects its content.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        previous = Resources::folder();
        Resources::setFolder(dir.path());
    }
    // Runs before the members are destroyed, so Resources no longer points at the directory when
    // QTemporaryDir deletes it.
    void TearDown() override { Resources::setFolder(previous); }

    // Replaces a file of the same name. The QFile closes at the end of the function, so the
    // content is on disk before the caller reads it. A failed ASSERT leaves only this helper; the
    // calling test goes on.
    void write(const QString& name, const QByteArray& content)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void remove(const QString& name) { QFile::remove(dir.filePath(name)); }

    QTemporaryDir dir;
    QString previous;
};

} // namespace

TEST_F(ResourcesTest, ReadOnceAndKept)
{
    // The literal is split because \x03abc would be read as one long hex escape. The length of 7
    // is one length byte and three characters, then one length byte and two characters.
    const QByteArray kit("\x03" "abc" "\x02" "xy", 7);
    write(QStringLiteral("UserKit_TD20.bin"), kit);
    EXPECT_EQ(Resources::UserKit_TD20(), kit);
    // Changing or removing the file later has no effect during the run.
    write(QStringLiteral("UserKit_TD20.bin"), "changed");
    EXPECT_EQ(Resources::UserKit_TD20(), kit);
    remove(QStringLiteral("UserKit_TD20.bin"));
    // TD-20EXP has no blank kit file of its own and gets the kept TD-20 one, so three further
    // requests, one of them through the model name, still leave the read count at 1.
    EXPECT_EQ(Resources::blankKit(QStringLiteral("TD-20EXP")), kit);
    EXPECT_EQ(Resources::readCount(QStringLiteral("UserKit_TD20.bin")), 1);
}

// A failed read counts as the one attempt: the empty result is kept, and a file that appears later
// is not picked up.
TEST_F(ResourcesTest, MissingListOrBlankKitIsEmptyForTheWholeRun)
{
    EXPECT_TRUE(Resources::XML_TD8().isEmpty());
    write(QStringLiteral("XML_TD8.txt"), "<InstrumentList/>");
    EXPECT_TRUE(Resources::XML_TD8().isEmpty()) << "one attempt per run";
    EXPECT_TRUE(Resources::UserKit_TD50().isEmpty());
}

// Unlike the lists and blank kits, a missing template is looked for again at the next request.
// After the first success the bytes are kept, so removing the file no longer matters.
TEST_F(ResourcesTest, TemplateIsKeptOnlyAfterASuccessfulRead)
{
    EXPECT_TRUE(Resources::SetupInfo_TD30().isEmpty());
    const QByteArray backup = BackupBuilders::td30();
    write(QStringLiteral("SetupInfo_TD30.TD0"), backup);
    EXPECT_EQ(Resources::SetupInfo_TD30(), backup);
    remove(QStringLiteral("SetupInfo_TD30.TD0"));
    EXPECT_EQ(Resources::backupTemplate(QStringLiteral("TD-30")), backup);

    // A template read through its model's reader gives the backup back.
    TD0SetupInfo s;
    s.writeTD30(Resources::backupTemplate(QStringLiteral("TD-30")));
    EXPECT_EQ(s.toString(), backup);
}

// Model names are matched without regard to case, and several models share files: TD-20 uses the
// TD-12 list, and td-9v2 has its own list but the TD-9 blank kit and template. An empty name means
// there is no such file. TD-25 falls back to the TD-12 list only, so newBlankKit has nothing to
// load and returns null.
TEST_F(ResourcesTest, FilesOfEachModel)
{
    const struct {
        const char* model;
        const char* instruments;
        const char* blank;
        const char* backupTemplate;
    } cases[] = {
        {"TD-20", "XML_TD12.txt", "UserKit_TD20.bin", "SetupInfo_TD20.td0"},
        {"TD-20EXP", "XML_TD20EXP.txt", "UserKit_TD20.bin", "SetupInfo_TD20EXP.td0"},
        {"td-9v2", "XML_TD9v2.txt", "UserKit_TD9.bin", "SetupInfo_TD9.td9"},
        {"TD-10EXP", "XML_TD10EXP.txt", "UserKit_TD10exp.bin", ""},
        {"TD-11", "XML_TD11.txt", "UserKit_TD11.bin", "SetupInfo_TD11.TD0"},
        {"TD-12", "XML_TD12.txt", "UserKit_TD12.bin", ""},
        {"TD-50", "XML_TD50.txt", "UserKit_TD50.bin", "SetupInfo_TD50.TD0"},
        {"TD-25", "XML_TD12.txt", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const QString model = QString::fromLatin1(c.model);
        EXPECT_EQ(Resources::instrumentListFileName(model), QString::fromLatin1(c.instruments));
        EXPECT_EQ(Resources::blankKitFileName(model), QString::fromLatin1(c.blank));
        EXPECT_EQ(Resources::backupTemplateFileName(model), QString::fromLatin1(c.backupTemplate));
    }
    EXPECT_EQ(Resources::newBlankKit(QStringLiteral("TD-25")), nullptr);
}

// In ISO-8859-1 the accented letter is the single byte E9; the list without a declaration is read
// as UTF-8, where it is C3 A9. The "<" in the expected text shows that exactly one character came
// out, as a wrong decoding would put something else before the tag.
TEST_F(ResourcesTest, InstrumentListIsDecodedAsItsDeclarationSays)
{
    write(QStringLiteral("XML_TD12.txt"),
          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><L><InstrumentName ID=\"1\">Caf\xe9</InstrumentName></L>");
    write(QStringLiteral("XML_TD30.txt"), "<L><InstrumentName ID=\"1\">Caf\xc3\xa9</InstrumentName></L>");
    EXPECT_TRUE(Resources::instrumentListXml(QStringLiteral("TD-25")).contains(QStringLiteral("Caf\u00e9<")));
    EXPECT_TRUE(Resources::instrumentListXml(QStringLiteral("TD-30")).contains(QStringLiteral("Caf\u00e9<")));
    EXPECT_EQ(Resources::readCount(QStringLiteral("XML_TD12.txt")), 1);
    Resources::instrumentListXml(QStringLiteral("TD-20"));
    EXPECT_EQ(Resources::readCount(QStringLiteral("XML_TD12.txt")), 1) << "TD-20 shares the kept TD-12 list";
}

// The resource is a run of records, each a length byte and that many bytes: first the common
// block, then the pads from 1 up. Both 148 and 255 are negative in a signed char (255 becomes -1),
// so the reader has to take the length as unsigned.
TEST_F(ResourcesTest, NewBlankKitLoadsLengthByteRecords)
{
    // A length byte of 255 is a 255-byte record, never negative.
    const QByteArray common = BackupBuilders::pattern(1, 148);
    const QByteArray pad1 = BackupBuilders::pattern(2, 255);
    QByteArray resource;
    resource.append(char(common.size())).append(common);
    resource.append(char(0xFF)).append(pad1);
    resource.append(char(0));   // pad 2: an empty record
    write(QStringLiteral("UserKit_TD20.bin"), resource);

    const DrumKitPtr kit = Resources::newBlankKit(QStringLiteral("TD-20EXP"));
    ASSERT_NE(kit, nullptr);
    auto* gen2 = dynamic_cast<gen2DrumKit*>(kit.get());
    ASSERT_NE(gen2, nullptr);
    // The kit carries the model that was asked for, not the one in the file name.
    EXPECT_EQ(gen2->modType, QStringLiteral("TD-20EXP"));
    EXPECT_EQ(kit->getCommon(), common);
    EXPECT_EQ(kit->getInstrument(1), pad1);
    EXPECT_TRUE(kit->getInstrument(2).isEmpty());
}

// Each file holds its own name, so an accessor tied to the wrong file shows up in the comparison.
// All files are written before the first read, which makes such a mix-up return the other file's
// name instead of an empty result.
TEST_F(ResourcesTest, EveryAccessorReadsItsOwnFile)
{
    const struct {
        QByteArray (*accessor)();
        const char* file;
    } cases[] = {
        {Resources::XML_TD3, "XML_TD3.txt"}, {Resources::XML_TD6, "XML_TD6.txt"},
        {Resources::XML_TD8, "XML_TD8.txt"}, {Resources::XML_TD9, "XML_TD9.txt"},
        {Resources::XML_TD9v2, "XML_TD9v2.txt"}, {Resources::XML_TD10, "XML_TD10.txt"},
        {Resources::XML_TD10EXP, "XML_TD10EXP.txt"}, {Resources::XML_TD11, "XML_TD11.txt"},
        {Resources::XML_TD12, "XML_TD12.txt"}, {Resources::XML_TD15, "XML_TD15.txt"},
        {Resources::XML_TD17, "XML_TD17.txt"}, {Resources::XML_TD20EXP, "XML_TD20EXP.txt"},
        {Resources::XML_TD30, "XML_TD30.txt"}, {Resources::XML_TD50, "XML_TD50.txt"},
        {Resources::UserKit_TD3, "UserKit_TD3.bin"}, {Resources::UserKit_TD6, "UserKit_TD6.bin"},
        {Resources::UserKit_TD8, "UserKit_TD8.bin"}, {Resources::UserKit_TD9, "UserKit_TD9.bin"},
        {Resources::UserKit_TD10, "UserKit_TD10.bin"}, {Resources::UserKit_TD10exp, "UserKit_TD10exp.bin"},
        {Resources::UserKit_TD11, "UserKit_TD11.bin"}, {Resources::UserKit_TD12, "UserKit_TD12.bin"},
        {Resources::UserKit_TD15, "UserKit_TD15.bin"}, {Resources::UserKit_TD17, "UserKit_TD17.bin"},
        {Resources::UserKit_TD20, "UserKit_TD20.bin"}, {Resources::UserKit_TD30, "UserKit_TD30.bin"},
        {Resources::UserKit_TD50, "UserKit_TD50.bin"},
        {Resources::SetupInfo_TD9, "SetupInfo_TD9.td9"}, {Resources::SetupInfo_TD11, "SetupInfo_TD11.TD0"},
        {Resources::SetupInfo_TD15, "SetupInfo_TD15.TD0"}, {Resources::SetupInfo_TD17, "SetupInfo_TD17.TD0"},
        {Resources::SetupInfo_TD20, "SetupInfo_TD20.td0"}, {Resources::SetupInfo_TD20EXP, "SetupInfo_TD20EXP.td0"},
        {Resources::SetupInfo_TD30, "SetupInfo_TD30.TD0"}, {Resources::SetupInfo_TD50, "SetupInfo_TD50.TD0"},
    };
    for (const auto& c : cases)
        write(QString::fromLatin1(c.file), QByteArray("content of ") + c.file);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.accessor(), QByteArray("content of ") + c.file);
    }
}
