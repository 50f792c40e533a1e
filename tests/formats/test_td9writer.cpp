// The TD-9 backup writer: the base image, the kit slots, the backup name and
// the trailer sum, each checked on its own.

#include "formats/TD9Writer.h"

#include "backup/Resources.h"
#include "support/BackupBuilders.h"
#include "test_writer_kits.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace LibraryWriter;
using namespace WriterTest;

namespace {

// Checks the TD-9 save end to end and its trailer helper alone, using expected values worked out
// here from fixed file offsets. Tests build a KitRowModel from a setup row and kit rows, call
// saveTD9 with a context, then compare slices of the returned bytes or the refusal text. The setup
// carries a base image whose slots are blank, so bytes from a kit row can be told from bytes of
// the base. The TD9Template tests leave the setup row out and point Resources at a temporary
// folder instead.
const BackupLayouts::Layout& layout() { return BackupLayouts::td9(); }

// The trailer sum worked out from the finished file: offsets 20 to L - 5 of
// the output, plus the byte that stood at L - 4 in the base image.
quint32 expectedTrailer(const QByteArray& out, quint8 baseByteAtTrailer)
{
    // This byte comes from the base because the save overwrites it: the finished file holds the
    // top byte of the sum at that place. Seeding the sum with the output's own byte would give
    // another total.
    quint64 sum = baseByteAtTrailer;
    // Starting at 20 leaves out the name at 12 to 19, but the second copy at 156 to 163 is
    // counted, so renaming a backup changes its trailer.
    for (qint64 i = 20; i < out.size() - 4; ++i)
        sum += quint8(out[i]);
    return quint32(sum);
}

quint32 storedTrailer(const QByteArray& out)
{
    // The trailer is the last four bytes, most significant first. Each goes through quint8 because
    // a plain char of 0x80 or more may be negative and would spread its sign over the higher
    // bytes.
    const qint64 t = out.size() - 4;
    return (quint32(quint8(out[t])) << 24) | (quint32(quint8(out[t + 1])) << 16)
        | (quint32(quint8(out[t + 2])) << 8) | quint32(quint8(out[t + 3]));
}

// A kit image of 1,036 bytes is stored in two parts: 76 common bytes here and 960 pad bytes at
// padsAt. Kits count from 1. The common blocks of 99 kits end at 10620 + 99 * 76 = 18144, exactly
// where the pads of kit 1 begin.
qint64 commonAt(qint64 k) { return 10620 + 76 * (k - 1); }
qint64 padsAt(qint64 k) { return 18144 + 960 * (k - 1); }

// A setup read the way the program reads a TD-9 backup: every slot holds the
// blank kit.
std::shared_ptr<TD0SetupInfo> setupFrom(const QByteArray& file)
{
    auto setup = std::make_shared<TD0SetupInfo>();
    setup->writeTD9(file, BackupBuilders::fittingBlankKit(layout()));
    return setup;
}

WriterContext td9Context(int maxKits = 99)
{
    // Only a limit of exactly 50 gives the plain TD-9 model name; the refusal texts compared below
    // contain that name.
    return context(maxKits == 50 ? QStringLiteral("TD-9") : QStringLiteral("TD-9v2"), maxKits);
}

} // namespace

TEST(TD9Writer, RoundTripGivesTheBackupBackButItsNameAndTrailer)
{
    const QByteArray original = BackupBuilders::td9();
    ASSERT_EQ(original.size(), td9FileLength);
    KitRowModel list;
    addSetupRow(list, setupFrom(original));
    // All 99 slots must be filled from rows, since the setup holds blanks: a slot left out would
    // show up as a difference from the original.
    for (qint64 k = 1; k <= 99; ++k)
        addKitRow(list, kit(QStringLiteral("K"), BackupBuilders::kitImage(layout(), k)), k);
    // Expanded rows write nothing of their own.
    addChildRows(list, 1, 11);

    const WriteResult result = saveTD9(list, QStringLiteral("Rock.td9"), td9Context());
    ASSERT_TRUE(result.ok()) << qPrintable(result.refusal);
    const QByteArray& out = result.bytes;
    ASSERT_EQ(out.size(), original.size());

    EXPECT_EQ(out.mid(12, 8), QByteArray("Rock    "));
    EXPECT_EQ(out.mid(156, 8), QByteArray("Rock    "));
    EXPECT_EQ(storedTrailer(out), expectedTrailer(out, quint8(original[original.size() - 4])));

    // The names and the trailer are the only parts allowed to differ. Putting the original bytes
    // back over them lets one comparison cover the whole rest of the file.
    QByteArray masked = out;
    masked.replace(12, 8, original.mid(12, 8));
    masked.replace(156, 8, original.mid(156, 8));
    masked.replace(masked.size() - 4, 4, original.right(4));
    EXPECT_TRUE(masked == original);
}

TEST(TD9Writer, KitsGoToTheSlotOfTheirNumberAndOtherSlotsKeepTheBase)
{
    const QByteArray original = BackupBuilders::td9();
    auto setup = setupFrom(original);
    const QByteArray blank = BackupBuilders::fittingBlankKit(layout())->toBinary();
    KitRowModel list;
    addSetupRow(list, setup);
    const QByteArray a = BackupBuilders::pattern(1, 1036), b = BackupBuilders::pattern(2, 1036);
    addKitRow(list, kit(QStringLiteral("A"), a), 10);
    addKitRow(list, kit(QStringLiteral("B"), b), 11);
    // This kit has an empty image, so it is no error, unlike an image of the wrong length; slot 12
    // is expected to keep the base's blank kit.
    addKitRow(list, kit(QStringLiteral("NoImage")), 12);

    const QByteArray out = saveTD9(list, QStringLiteral("Rock.td9"), td9Context(50)).bytes;
    ASSERT_EQ(out.size(), td9FileLength);
    EXPECT_EQ(out.mid(commonAt(10), 76), a.left(76));
    EXPECT_EQ(out.mid(padsAt(10), 960), a.mid(76));
    EXPECT_EQ(out.mid(commonAt(11), 76), b.left(76));
    EXPECT_EQ(out.mid(padsAt(11), 960), b.mid(76));
    // The slots cover the neighbours of the written ones, the kit without an image, and 51 and 99,
    // which lie beyond the 50-kit limit but still exist in the file.
    for (qint64 k : {1, 9, 12, 50, 51, 99}) {
        EXPECT_EQ(out.mid(commonAt(k), 76), blank.left(76)) << k;
        EXPECT_EQ(out.mid(padsAt(k), 960), blank.mid(76)) << k;
    }
}

TEST(TD9Writer, BackupNameComesFromTheFileName)
{
    // Names are cut or padded with blanks to 8 bytes, after the folder and the extension in any
    // case are dropped: "MyFavoriteKits.TD9" gives "MyFavori", and ".td9" gives eight blanks.
    const struct {
        const char* fileName;
        QByteArray name;
    } cases[] = {
        {"Rock.td9", "Rock    "},
        {"MyFavoriteKits.TD9", "MyFavori"},
        {".td9", "        "},
        {"Exactly8.td9", "Exactly8"},
        {"/some/folder/Jazz.Td9", "Jazz    "},
        {"NoExt", "NoExt   "},
    };
    KitRowModel list;
    addSetupRow(list, setupFrom(BackupBuilders::td9()));
    for (const auto& c : cases) {
        const QByteArray out = saveTD9(list, QString::fromLatin1(c.fileName), td9Context()).bytes;
        EXPECT_EQ(out.mid(12, 8), c.name) << c.fileName;
        EXPECT_EQ(out.mid(156, 8), c.name) << c.fileName;
        // The 136 bytes from 20 to 155 lie between the two copies of the name, so a name written
        // too long at 12 would show here.
        EXPECT_EQ(out.mid(20, 136), BackupBuilders::td9().mid(20, 136)) << c.fileName;
    }
}

TEST(TD9Writer, TrailerSumTakesTheFirstTrailerByteOfTheBase)
{
    // In a 40-byte image the trailer starts at 36, so the plain sum covers 20 to 35. The values
    // there are 220 to 235, all above 127, which also catches bytes added as signed.
    QByteArray image(40, '\0');
    for (int i = 0; i < 40; ++i)
        image[i] = char(200 + i % 50);
    const auto sumOf = [](const QByteArray& s) {
        quint64 sum = 0;
        for (int i = 20; i <= 35; ++i)
            sum += quint8(s[i]);
        return sum;
    };
    image[36] = 0;
    quint64 s = sumOf(image);
    QByteArray out = withTD9TrailerSum(image);
    EXPECT_EQ(out.left(36), image.left(36));
    EXPECT_EQ(storedTrailer(out), quint32(s));
    // Raising only the base's byte at 36 by one must raise the sum by one; bytes 37 to 39 hold
    // non-zero values that must not count.
    image[36] = 1;
    out = withTD9TrailerSum(image);
    EXPECT_EQ(storedTrailer(out), quint32(s + 1));
    // The most significant byte first.
    QByteArray big(20, '\0');
    // The array is 70,023 bytes long, so its trailer starts at 70,019, on the last 0xFF. The range
    // before it gives 69,999 of these bytes and the trailer's first byte the 70,000th.
    big += QByteArray(70000, char(0xFF));
    big += QByteArray(3, '\0');
    out = withTD9TrailerSum(big);
    EXPECT_EQ(out.right(4), QByteArray::fromHex("01105E90"));   // 70000 * 255
    // Too short to hold a trailer: unchanged.
    EXPECT_EQ(withTD9TrailerSum(QByteArray(24, 'x')), QByteArray(24, 'x'));
}

TEST(TD9Writer, SavingLeavesTheListsRecordAsItWas)
{
    auto setup = setupFrom(BackupBuilders::td9());
    // A copy taken before the save, because the list shares the setup object and a save that
    // renamed or filled it in place would alter the user's open backup.
    const TD0SetupInfo before = *setup;
    KitRowModel list;
    addSetupRow(list, setup);
    addKitRow(list, kit(QStringLiteral("A"), BackupBuilders::pattern(5, 1036)), 1);
    ASSERT_TRUE(saveTD9(list, QStringLiteral("Other.td9"), td9Context()).ok());
    EXPECT_EQ(setup->internalName, before.internalName);
    EXPECT_EQ(setup->items, before.items);
    EXPECT_EQ(setup->drumKits, before.drumKits);
}

TEST(TD9Writer, RefusesWhatCannotMakeACorrectFile)
{
    const QString model = QStringLiteral("TD-9");
    auto goodSetup = setupFrom(BackupBuilders::td9());
    // The pads of kit 99 run to 18144 + 99 * 960 = 113184, so a cut at 113,000 falls inside the
    // last kit.
    auto shortSetup = setupFrom(BackupBuilders::td9().left(113000));
    const QByteArray kitImage = BackupBuilders::pattern(3, 1036);

    const struct {
        const char* what;
        std::shared_ptr<TD0SetupInfo> setup;
        QByteArray image;
        QString number;
        QString message;
    } cases[] = {
        {"short base", shortSetup, kitImage, "1", damagedSetup(model)},
        {"short kit", goodSetup, kitImage.left(1000), "3",
         QStringLiteral("Kit 3 (A) cannot be saved in this file: its data are 1,000 bytes long "
                        "instead of 1,036. Nothing was saved.")},
        {"kit 0", goodSetup, kitImage, "0", kitNumberOutOfRange(0, QStringLiteral("A"), model, 50)},
        {"kit 51 of 50", goodSetup, kitImage, "51",
         QStringLiteral("Kit 51 (A) cannot be saved in a TD-9 backup, which holds kits 1 to 50. "
                        "Nothing was saved.")},
    };
    for (const auto& c : cases) {
        KitRowModel list;
        addSetupRow(list, c.setup);
        // The number goes in as text, through the overload that takes a QString, just as the row's
        // cell holds it.
        addKitRow(list, kit(QStringLiteral("A"), c.image), c.number);
        const WriteResult r = saveTD9(list, QStringLiteral("Rock.td9"), td9Context(50));
        EXPECT_FALSE(r.ok()) << c.what;
        // A refusal must come with no bytes at all, so that a caller cannot write a partial file.
        EXPECT_TRUE(r.bytes.isEmpty()) << c.what;
        EXPECT_EQ(r.refusal, c.message) << c.what;
    }
    // Kit 99 fits a TD-9v2 library.
    KitRowModel list;
    addSetupRow(list, goodSetup);
    addKitRow(list, kit(QStringLiteral("A"), kitImage), 99);
    EXPECT_TRUE(saveTD9(list, QStringLiteral("Rock.td9"), td9Context(99)).ok());
}

// Gives each test an empty resource folder of its own, which is removed with the fixture.
class TD9Template : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Resources::setFolder(dir.path());
        // The cache is dropped after each change of folder so that nothing loaded from the former
        // one is used.
        Resources::resetCache();
    }
    void TearDown() override
    {
        // Folder and cache are global to the process, so they must be restored or later tests
        // would look in the deleted folder.
        Resources::setFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
        Resources::resetCache();
    }
    void putTemplate(const QByteArray& bytes)
    {
        // The file is flushed and closed when f goes out of scope, so a save made after this call
        // reads it whole.
        QFile f(dir.filePath(QStringLiteral("SetupInfo_TD9.td9")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(TD9Template, WithoutSetupRowTheTemplateIsTheBase)
{
    BackupBuilders::Options options;
    options.internalName = "Template";
    const QByteArray tmpl = BackupBuilders::td9(options);
    putTemplate(tmpl);
    KitRowModel list;
    const QByteArray a = BackupBuilders::pattern(9, 1036);
    addKitRow(list, kit(QStringLiteral("A"), a), 10);
    const WriteResult r = saveTD9(list, QStringLiteral("New.td9"), td9Context(50));
    ASSERT_TRUE(r.ok()) << qPrintable(r.refusal);
    EXPECT_EQ(r.bytes.mid(12, 8), QByteArray("New     "));
    EXPECT_EQ(r.bytes.mid(commonAt(10), 76), a.left(76));
    // Slots 1 to 9 keep the template's own kits.
    EXPECT_EQ(r.bytes.mid(commonAt(1), 9 * 76), tmpl.mid(commonAt(1), 9 * 76));
    EXPECT_EQ(r.bytes.mid(padsAt(1), 9 * 960), tmpl.mid(padsAt(1), 9 * 960));
    EXPECT_EQ(storedTrailer(r.bytes), expectedTrailer(r.bytes, quint8(tmpl[tmpl.size() - 4])));
}

TEST_F(TD9Template, WithoutSetupRowOrTemplateTheSaveIsRefused)
{
    KitRowModel list;
    addKitRow(list, kit(QStringLiteral("A"), BackupBuilders::pattern(9, 1036)), 1);
    const WriteResult r = saveTD9(list, QStringLiteral("New.td9"), td9Context(50));
    EXPECT_EQ(r.refusal, noBackupSetup(QStringLiteral("TD-9")));

    putTemplate(QByteArray(1000, 'x'));
    // The save above already looked for a template and found none; the reset makes the next one
    // look in the folder again. The 1,000-byte file is then refused as damaged, not as absent.
    Resources::resetCache();
    EXPECT_EQ(saveTD9(list, QStringLiteral("New.td9"), td9Context(50)).refusal,
              damagedSetup(QStringLiteral("TD-9")));
}
