// Single-kit backups KIT-nnn.TD0: header bytes, lengths, digest, names.

#include "formats/SingleKitWriter.h"

#include "support/BackupBuilders.h"
#include "test_writer_kits.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace LibraryWriter;
using namespace WriterTest;

namespace {

// Renders a kit list with a setup row into one backup file per kit and checks the bytes, the file
// names and the refusals. The models table pairs each model with its layout and backup builder;
// setupFor reads a built backup into the setup object that later supplies part of each file's
// header. Rendering yields names and bytes in memory, and writeIndividualKits puts such a list on
// disk, so the last test can use made-up contents.
struct Model {
    const char* name;
    // Function pointers, so filling the table calls neither the layout nor the builder; the tests
    // call them when they run.
    const BackupLayouts::Layout& (*layout)();
    QByteArray (*build)(const BackupBuilders::Options&);
    // A 48-byte header, the kit image and a 16-byte digest: 48 + 4504 + 16 = 4568 for the TD-50,
    // and 48 + 2616 + 16 = 2680 for the TD-17.
    qint64 fileLength;
};

// The TD-50 must stay first: later tests take models[0] and pair it with a TD-50 context and a
// length of 4504.
const Model models[] = {
    {"TD-50", &BackupLayouts::td50, &BackupBuilders::td50, 4568},
    {"TD-17", &BackupLayouts::td17, &BackupBuilders::td17, 2680},
};

std::shared_ptr<TD0SetupInfo> setupFor(const Model& m)
{
    auto setup = std::make_shared<TD0SetupInfo>();
    setup->readBackup(QString::fromLatin1(m.name), m.build(BackupBuilders::Options()));
    return setup;
}

// Five characters, a zero byte and KT make the eight bytes compared with the file's start. The
// zero is added as a char because a string literal would be read as ending there.
QByteArray tagOf(const char* model)
{
    return QByteArray(model) + '\0' + "KT";
}

} // namespace

TEST(SingleKitWriter, HeaderImageAndDigest)
{
    for (const Model& m : models) {
        SCOPED_TRACE(m.name);
        const BackupLayouts::Layout& layout = m.layout();
        auto setup = setupFor(m);
        const QByteArray info = setup->getItem(1);
        KitRowModel list;
        addSetupRow(list, setup);
        QList<QByteArray> images;
        for (int n = 1; n <= 3; ++n) {
            images << BackupBuilders::kitImage(layout, n);
            // Numbered 11 to 13, yet the files expected below are KIT-001 to KIT-003: names follow
            // the order in the list, not the kit numbers.
            addKitRow(list, kit(QStringLiteral("K"), images.last()), n + 10);
        }

        const IndividualKits kits = renderIndividualKits(list, context(QString::fromLatin1(m.name)));
        ASSERT_TRUE(kits.ok()) << qPrintable(kits.refusal);
        ASSERT_EQ(kits.files.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QByteArray& file = kits.files[i].bytes;
            EXPECT_EQ(kits.files[i].name, QStringLiteral("KIT-00%1.TD0").arg(i + 1));
            ASSERT_EQ(file.size(), m.fileLength);
            EXPECT_EQ(file.left(8), tagOf(m.name));
            // The header is the tag in bytes 0 to 7, the image's first 12 bytes in 8 to 19, and
            // bytes 20 to 47 of the setup item at the same offsets. The whole image follows from
            // 48, so its first 12 bytes are in the file twice.
            EXPECT_EQ(file.mid(8, 12), images[i].left(12));
            EXPECT_EQ(file.mid(20, 28), info.mid(20, 28));
            EXPECT_EQ(file.mid(48, layout.kitLength), images[i]);
            // The MD5 digest covers header and image, that is, the whole file before the digest
            // itself.
            EXPECT_EQ(file.right(16), QCryptographicHash::hash(file.left(48 + layout.kitLength),
                                                              QCryptographicHash::Md5));
        }
    }
}

TEST(SingleKitWriter, FileNamesFollowTheCollapsedRowsWhateverIsExpanded)
{
    const Model& m = models[0];
    KitRowModel list;
    addSetupRow(list, setupFor(m));
    const QByteArray image = BackupBuilders::kitImage(m.layout(), 1);
    for (int n = 1; n <= 3; ++n)
        addKitRow(list, kit(QStringLiteral("K"), image), n);
    const WriterContext c = context(QStringLiteral("TD-50"));
    const QStringList collapsed = {"KIT-001.TD0", "KIT-002.TD0", "KIT-003.TD0"};

    // Renders afresh on each call, so the second comparison sees the expanded rows.
    const auto names = [&]() {
        QStringList out;
        for (const NamedFile& f : renderIndividualKits(list, c).files)
            out << f.name;
        return out;
    };
    EXPECT_EQ(names(), collapsed);
    // Row 1 is the first kit only until the setup row is expanded, so the kit has to come first.
    addChildRows(list, 1, 28);   // the first kit expanded
    addChildRows(list, 0, 4);    // and the setup row
    EXPECT_EQ(names(), collapsed);
}

TEST(SingleKitWriter, NothingToDoWithoutSetupRowOrKits)
{
    const Model& m = models[0];
    const WriterContext c = context(QStringLiteral("TD-50"));
    KitRowModel kitsOnly;
    addKitRow(kitsOnly, kit(QStringLiteral("K"), BackupBuilders::kitImage(m.layout(), 1)), 1);
    KitRowModel setupOnly;
    addSetupRow(setupOnly, setupFor(m));
    // Lacking either a setup row or kits is not a refusal: the result is ok with no files, and
    // canSaveIndividualKits is what tells the caller beforehand.
    for (const KitRowModel* list : {&kitsOnly, &setupOnly}) {
        EXPECT_FALSE(canSaveIndividualKits(*list));
        const IndividualKits r = renderIndividualKits(*list, c);
        EXPECT_TRUE(r.ok());
        EXPECT_TRUE(r.files.isEmpty());
    }
}

TEST(SingleKitWriter, RefusesWhatWouldGiveABrokenFile)
{
    const Model& m = models[0];
    auto shortInfo = std::make_shared<TD0SetupInfo>();
    // The header takes bytes 20 to 47 from this item, so 40 bytes are 8 too few.
    shortInfo->addItem(QStringLiteral("Info"), QByteArray(40, 'i'), QString());

    const struct {
        const char* what;
        const char* model;
        std::shared_ptr<TD0SetupInfo> setup;
        qint64 imageLength;
        QString message;
    } cases[] = {
        {"TD-17 image in a TD-50 library", "TD-50", setupFor(m), 2616,
         kitImageDoesNotFit(1, QStringLiteral("K"), 2616, 4504)},
        {"short Info", "TD-50", shortInfo, 4504, damagedSetup(QStringLiteral("TD-50"))},
        {"another model", "TD-30", setupFor(m), 3948,
         QStringLiteral("Individual kit files can be saved for the TD-50 and TD-17 only.")},
    };
    for (const auto& c : cases) {
        KitRowModel list;
        addSetupRow(list, c.setup);
        addKitRow(list, kit(QStringLiteral("K"), BackupBuilders::kitImage(m.layout(), 2)), 2);
        // The kit under test is second in the list but numbered 1, and the kit before it has a
        // full TD-50 image. One kit that does not fit therefore leaves no files at all, not even
        // for the kit that does.
        addKitRow(list, kit(QStringLiteral("K"), QByteArray(c.imageLength, 'x')), 1);
        const IndividualKits r = renderIndividualKits(list, context(QString::fromLatin1(c.model)));
        EXPECT_EQ(r.refusal, c.message) << c.what;
        EXPECT_TRUE(r.files.isEmpty()) << c.what;
    }
}

TEST(SingleKitWriter, WritesEveryFileAndReplacesOldOnes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    {
        // The inner scope closes the old file, which flushes it to disk before the writer replaces
        // it.
        QFile old(dir.filePath(QStringLiteral("KIT-002.TD0")));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    const QList<NamedFile> files = {{"KIT-001.TD0", "one"}, {"KIT-002.TD0", "two"}};
    EXPECT_TRUE(writeIndividualKits(dir.path(), files).isEmpty());
    for (const NamedFile& f : files) {
        QFile in(dir.filePath(f.name));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        EXPECT_EQ(in.readAll(), f.bytes);
    }
    // The writer does not create a missing directory; it returns a message naming the first file.
    // An empty string means success.
    EXPECT_EQ(writeIndividualKits(dir.filePath(QStringLiteral("missing")), files),
              QStringLiteral("Cannot Save File: KIT-001.TD0"));
}
