// Module backups: every layout read and written back, the internal name, the
// digest, the setup copy, the templates and the refusals.

#include "formats/BackupWriter.h"

#include "backup/Resources.h"
#include "kits/KitText.h"
#include "support/BackupBuilders.h"
#include "test_writer_kits.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <functional>
#include <QFile>
#include <QTemporaryDir>

using namespace LibraryWriter;
using namespace WriterTest;
using BackupLayouts::Layout;

namespace {

// One row of the table the tests run over. A model and its layout are separate because two models
// can share a layout: the TD-11 uses the TD-15's, but its library reaches only 50 of the slots, so
// maxKits can be smaller than the layout's kitCount.
struct Format {
    const char* model;
    const Layout& (*layout)();
    QByteArray (*build)(const BackupBuilders::Options&);
    int maxKits;
    QByteArray afterDigest;   // "Smpl" bytes, when the backup has them
};

// The case tables below pick rows by position (formats[2] is the TD-30, formats[4] the TD-11), so
// a new row belongs at the end. Moving one would silently run cases against another model.
const Format formats[] = {
    {"TD-20", &BackupLayouts::td20, &BackupBuilders::td20, 50, {}},
    {"TD-20EXP", &BackupLayouts::td20exp, &BackupBuilders::td20exp, 100, {}},
    {"TD-30", &BackupLayouts::td30, &BackupBuilders::td30, 100, {}},
    {"TD-15", &BackupLayouts::td15, &BackupBuilders::td15, 100, {}},
    {"TD-11", &BackupLayouts::td15, &BackupBuilders::td11, 50, {}},
    {"TD-50", &BackupLayouts::td50, &BackupBuilders::td50, 100, "SMPL-chunk-bytes"},
    {"TD-17", &BackupLayouts::td17, &BackupBuilders::td17, 100, {}},
};

// A fresh backup with default options except for the bytes behind the digest. Each call builds it
// anew, so a test can keep one copy as its reference and cut another.
QByteArray backupOf(const Format& f)
{
    BackupBuilders::Options o;
    o.afterDigest = f.afterDigest;
    return f.build(o);
}

// Where the digest stands in a backup of this format, or -1.
qint64 digestAt(const Format& f, const QByteArray& file)
{
    // Callers test for a negative result and skip their digest checks for such a layout.
    if (!f.layout().hashNeeded)
        return -1;
    // Counted back from the end, because the optional trailing bytes stand after the digest. For
    // the TD-50 those are 16 bytes, so its digest starts 16 + DigestLength bytes before the end of
    // the file.
    return file.size() - f.afterDigest.size() - BackupLayouts::DigestLength;
}

// With blank set, the record is read with a fitting blank kit, and slots without a kit row are
// then saved blank. Without it, the file's own kits stay in the record and reach the output unless
// a kit row replaces them.
std::shared_ptr<TD0SetupInfo> readSetup(const Format& f, const QByteArray& file, bool blank)
{
    auto setup = std::make_shared<TD0SetupInfo>();
    // EXPECT and not ASSERT, since a fatal assertion can't be used in a function that returns a
    // value. A failed read is reported, but the caller still goes on with the record.
    EXPECT_TRUE(setup->readBackup(QString::fromLatin1(f.model), file,
                                  blank ? BackupBuilders::fittingBlankKit(f.layout()) : nullptr));
    return setup;
}

// The kit carries the same generated image that the tests expect in slot n, so a kit written to
// the wrong slot shows up as a mismatch.
DrumKitPtr imageKit(const Layout& layout, qint64 n)
{
    return kit(QStringLiteral("Kit %1").arg(n), BackupBuilders::kitImage(layout, n));
}

// A slot is described in two pieces, a common part of kitCommon bytes and the rest, each with its
// own offset from kitStart. Joining them gives an image of kitLength bytes that can be compared
// with a kit's data, wherever the layout puts the pieces. Slot numbers start at 1.
QByteArray slotOf(const Layout& layout, const QByteArray& file, qint64 n)
{
    const qint64 start = layout.kitStart();
    return file.mid(start + layout.commonOffset(n), layout.kitCommon)
        + file.mid(start + layout.restOffset(n), layout.kitLength - layout.kitCommon);
}

} // namespace

TEST(BackupWriter, EveryLayoutRoundTripsButItsNameAndDigest)
{
    for (const Format& f : formats) {
        SCOPED_TRACE(f.model);
        const Layout& layout = f.layout();
        const QByteArray original = backupOf(f);
        // Read as the program does: slots hold the blank kit, and the library
        // puts the file's kits back. The TD-11 library reaches only slots 1 to
        // 50, so its setup keeps the file's own kits.
        const bool allSlots = f.maxKits == layout.kitCount;
        KitRowModel list;
        addSetupRow(list, readSetup(f, original, allSlots));
        // Puts the generated kits back into every slot the model's library reaches. For the TD-11
        // that is 1 to 50, and slots 51 to 100 must come through from the setup record.
        for (qint64 n = 1; n <= f.maxKits; ++n)
            addKitRow(list, imageKit(layout, n), n);
        addChildRows(list, 2, 3);   // an expanded kit changes nothing

        const WriteResult r = saveTD0New(list, QStringLiteral("Live.TD0"),
                                         context(QString::fromLatin1(f.model), f.maxKits));
        ASSERT_TRUE(r.ok()) << qPrintable(r.refusal);
        const QByteArray& out = r.bytes;
        // Fatal, because the offsets used below are worked out from the original and hold for the
        // output only if both have the same size.
        ASSERT_EQ(out.size(), original.size());

        // nameLocation counts from 1 and QByteArray from 0. In the TD-30 layout the name takes 12
        // bytes from index 8.
        const qint64 nameAt = layout.nameLocation - 1;
        EXPECT_EQ(out.mid(nameAt, layout.nameLen), KitText::fixedWidth(QStringLiteral("Live"), layout.nameLen));
        const qint64 digest = digestAt(f, original);
        if (digest >= 0) {
            // The digest is the MD5 of everything in front of it, including the new name, so it
            // has to be computed after all other bytes are in place. It does not cover the bytes
            // behind it.
            EXPECT_EQ(out.mid(digest, 16), QCryptographicHash::hash(out.left(digest), QCryptographicHash::Md5));
            EXPECT_EQ(out.mid(digest + 16), f.afterDigest);
        }

        // The name and the digest are the only fields allowed to differ. Putting the original's
        // values back over them lets a single comparison cover every other byte.
        QByteArray masked = out;
        masked.replace(nameAt, layout.nameLen, original.mid(nameAt, layout.nameLen));
        if (digest >= 0)
            masked.replace(digest, 16, original.mid(digest, 16));
        EXPECT_TRUE(masked == original);
    }
}

TEST(BackupWriter, InternalNameComesFromTheFileName)
{
    // A closing .td0 is dropped in either case, as are folders, while another extension stays part
    // of the name. What is left is cut or padded with spaces to the field: "TwentyCharacterName"
    // becomes "TwentyCharac" in 12 bytes and "TwentyCh" in 8, and a bare ".td0" gives only spaces.
    const struct {
        const char* fileName;
        const char* name12;
        const char* name8;
    } cases[] = {
        {"Live.TD0", "Live        ", "Live    "},
        {"Live", "Live        ", "Live    "},
        {"Live.bak", "Live.bak    ", "Live.bak"},
        {"TwentyCharacterName.td0", "TwentyCharac", "TwentyCh"},
        {".td0", "            ", "        "},
        {"Trail  .td0", "Trail       ", "Trail   "},
        {"/a/folder/Gig.td0", "Gig         ", "Gig     "},
    };
    for (const Format& f : {formats[2], formats[3]}) {   // TD-30: 12 bytes, TD-15: 8
        const Layout& layout = f.layout();
        KitRowModel list;
        addSetupRow(list, readSetup(f, backupOf(f), true));
        // All the names are saved from one list, so each result must come from its own file name
        // and not from an earlier save.
        for (const auto& c : cases) {
            const QByteArray out = saveTD0New(list, QString::fromLatin1(c.fileName),
                                              context(QString::fromLatin1(f.model))).bytes;
            EXPECT_EQ(out.mid(layout.nameLocation - 1, layout.nameLen),
                      QByteArray(layout.nameLen == 12 ? c.name12 : c.name8))
                << f.model << " " << c.fileName;
        }
    }
}

TEST(BackupWriter, EachSaveFillsACopyOfTheSetup)
{
    const Format& f = formats[2];   // TD-30
    const Layout& layout = f.layout();
    auto setup = readSetup(f, backupOf(f), true);
    // Copies the record itself. A second shared pointer would follow any change made by the save,
    // and the comparisons below would prove nothing.
    const TD0SetupInfo before = *setup;
    const QByteArray blank = BackupBuilders::fittingBlankKit(layout)->toBinary();

    KitRowModel list;
    addSetupRow(list, setup);
    for (qint64 n = 1; n <= 5; ++n)
        addKitRow(list, imageKit(layout, n), n);
    const WriteResult first = saveTD0New(list, QStringLiteral("First.td0"), context(QStringLiteral("TD-30")));
    ASSERT_TRUE(first.ok());
    EXPECT_EQ(slotOf(layout, first.bytes, 5), BackupBuilders::kitImage(layout, 5));

    // The source list's record is untouched.
    EXPECT_EQ(setup->internalName, before.internalName);
    EXPECT_EQ(setup->items, before.items);
    EXPECT_EQ(setup->drumKits, before.drumKits);

    // The fifth kit deleted: it does not come back from the first save.
    list.removeRow(list.rowCount() - 1);
    // Kit 5 was the last row, after the setup row and kits 1 to 4. Had the first save written its
    // kits into the shared record, slot 5 would still hold that kit here instead of the blank one.
    const WriteResult second = saveTD0New(list, QStringLiteral("Second.td0"), context(QStringLiteral("TD-30")));
    ASSERT_TRUE(second.ok());
    EXPECT_EQ(slotOf(layout, second.bytes, 4), BackupBuilders::kitImage(layout, 4));
    EXPECT_EQ(slotOf(layout, second.bytes, 5), blank);
}

TEST(BackupWriter, RefusesKitsThatDoNotFitTheirSlot)
{
    // Covers a kit image of the wrong length and numbers on both sides of the range. The limit in
    // the message is the smaller of what the model allows and what the setup holds: with 100 kits
    // allowed but a 50-slot setup, kit 51 is refused with a limit of 50.
    const struct {
        int format;
        qint64 imageLength;   // 0: the layout's own
        qint64 number;
        int maxKits;
        QString message;
    } cases[] = {
        // A TD-12 kit image in a TD-20 backup.
        {0, 1780, 1, 50,
         QStringLiteral("Kit 1 (Kit 1) cannot be saved in this file: its data are 1,780 bytes long "
                        "instead of 2,188. Nothing was saved.")},
        {0, 0, 51, 50, kitNumberOutOfRange(51, QStringLiteral("Kit 51"), QStringLiteral("TD-20"), 50)},
        {2, 0, 101, 100, kitNumberOutOfRange(101, QStringLiteral("Kit 101"), QStringLiteral("TD-30"), 100)},
        {2, 0, 0, 100, kitNumberOutOfRange(0, QStringLiteral("Kit 0"), QStringLiteral("TD-30"), 100)},
        {4, 0, 51, 50, kitNumberOutOfRange(51, QStringLiteral("Kit 51"), QStringLiteral("TD-11"), 50)},
        // The TD-20EXP selected with a 50-slot TD-20 setup.
        {0, 0, 51, 100, kitNumberOutOfRange(51, QStringLiteral("Kit 51"), QStringLiteral("TD-20EXP"), 50)},
    };
    for (const auto& c : cases) {
        const Format& f = formats[c.format];
        KitRowModel list;
        addSetupRow(list, readSetup(f, backupOf(f), true));
        const qint64 length = c.imageLength ? c.imageLength : f.layout().kitLength;
        addKitRow(list, kit(QStringLiteral("Kit %1").arg(c.number), BackupBuilders::pattern(4, length)), c.number);
        // Only the last case combines the TD-20 setup with 100 kits, and that stands for the
        // TD-20EXP being selected. Every other case uses the name of its own format.
        const QString model = c.maxKits == 100 && c.format == 0 ? QStringLiteral("TD-20EXP")
                                                                 : QString::fromLatin1(f.model);
        const WriteResult r = saveTD0New(list, QStringLiteral("X.td0"), context(model, c.maxKits));
        EXPECT_FALSE(r.ok()) << f.model << " " << c.number;
        // A refusal hands back no bytes at all, so a caller can't end up with part of a backup.
        EXPECT_TRUE(r.bytes.isEmpty());
        EXPECT_EQ(r.refusal, c.message);
    }
}

// A setup row whose record lacks part of its layout (read from a cut-off
// backup, or given an item of another layout) would be written as a file of
// the wrong shape; the save is refused before anything is written.
TEST(BackupWriter, RefusesASetupThatDoesNotHoldItsWholeLayout)
{
    // A complete record of the other TD-20 layout, from which one case borrows an item. It is
    // declared before the table because that case's lambda holds it by reference.
    const auto exp = readSetup(formats[1], backupOf(formats[1]), false);
    // An empty function means the step is skipped. The TD-20 cut is derived from the layout: 50
    // slots of 2,188 bytes from 7540 end at 116940, so keeping 1,000 bytes more leaves all the
    // kits whole and damages only what follows them.
    const struct {
        const char* what;
        int format;
        std::function<QByteArray(const QByteArray&)> cut;       // applied to the backup before reading
        std::function<void(TD0SetupInfo&)> change;               // applied to the record after reading
        const char* model;                                       // selected model; empty: the format's
    } cases[] = {
        {"TD-20 cut inside Perc", 0, [](const QByteArray& b) { return b.left(116940 + 1000); }, {}, ""},
        {"TD-30 cut inside Perc", 2, [](const QByteArray& b) { return b.left(401012 + 10); }, {}, ""},
        {"TD-50 cut inside the block after the slots", 5,
         [](const QByteArray& b) { return b.left(464152 + 100); }, {}, ""},
        {"TD-17 cut right after the slots", 6, [](const QByteArray& b) { return b.left(261936); }, {}, ""},
        {"TD-20 with the TD-20EXP header", 0, {},
         [&](TD0SetupInfo& s) { s.setItem(1, exp->getItem(1), QStringLiteral("Other")); }, ""},
        {"TD-30 with a short Trig", 2, {},
         [](TD0SetupInfo& s) { s.setItem(2, s.getItem(2).left(100), QStringLiteral("Other")); }, ""},
        {"TD-17 setup with the TD-50 selected", 6, {}, {}, "TD-50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Format& f = formats[c.format];
        QByteArray file = backupOf(f);
        if (c.cut)
            file = c.cut(file);
        // The read is expected to succeed even for a cut-off file. The missing part is noticed
        // when saving, which is why the refusal is checked on the writers.
        auto setup = readSetup(f, file, false);
        if (c.change)
            c.change(*setup);
        KitRowModel list;
        addSetupRow(list, setup);
        const QString model = QString::fromLatin1(*c.model ? c.model : f.model);
        for (auto writer : {&saveTD0New, &saveTD0}) {
            // The older writer is tried only with the cases built on the TD-20 backup.
            if (writer == &saveTD0 && c.format != 0)
                continue;
            const WriteResult r = writer(list, QStringLiteral("X.td0"), context(model));
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(r.bytes.isEmpty());
            // The message names the selected model, not the one the setup was read from: the TD-17
            // setup saved as a TD-50 is reported under TD-50.
            EXPECT_EQ(r.refusal, damagedSetup(model));
        }
    }
    // The whole record of every format, with and without "Smpl", saves.
    for (const Format& f : formats) {
        KitRowModel list;
        addSetupRow(list, readSetup(f, backupOf(f), false));
        EXPECT_TRUE(saveTD0New(list, QStringLiteral("X.td0"), context(QString::fromLatin1(f.model))).ok())
            << f.model;
    }
}

// Runs each test against its own empty template folder. The folder and the cache belong to
// Resources and are shared by the whole program, so both are switched before a test and put back
// after it.
class BackupTemplates : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        Resources::setFolder(dir.path());
        Resources::resetCache();
    }
    void TearDown() override
    {
        // Without this, later tests would look for their resources in a temporary folder that is
        // deleted along with the fixture.
        Resources::setFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
        Resources::resetCache();
    }
    // Can be called again for the same model: opening with WriteOnly truncates the earlier file.
    // The cache is reset last, so that the next save reads the new bytes and not a template loaded
    // before.
    void putTemplate(const QString& model, const QByteArray& bytes)
    {
        QFile file(dir.filePath(Resources::backupTemplateFileName(model)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        Resources::resetCache();
    }
    QTemporaryDir dir;
};

TEST_F(BackupTemplates, WithoutSetupRowTheTemplateGivesTheSetupAndBlankKits)
{
    const Format& f = formats[2];   // TD-30
    const Layout& layout = f.layout();
    const QByteArray tmpl = backupOf(f);
    putTemplate(QStringLiteral("TD-30"), tmpl);
    WriterContext c = context(QStringLiteral("TD-30"));
    // There is no setup row to bring blank slots along, so the blank kit has to come from the
    // context.
    c.blankKit = BackupBuilders::fittingBlankKit(layout);
    const QByteArray blank = c.blankKit->toBinary();

    KitRowModel list;
    const QByteArray first = BackupBuilders::pattern(11, layout.kitLength);
    // A single kit at number 11 leaves a gap in front of it, which shows that kits go by their
    // number and not by their row.
    addKitRow(list, kit(QStringLiteral("Eleven"), first), 11);
    const WriteResult r = saveTD0New(list, QStringLiteral("Gig.TD0"), c);
    ASSERT_TRUE(r.ok()) << qPrintable(r.refusal);
    ASSERT_EQ(r.bytes.size(), tmpl.size());
    // The name ends at byte 8 + 12 = 20. From there to the first slot the template must come
    // through unchanged.
    EXPECT_EQ(r.bytes.left(layout.kitStart()).mid(20), tmpl.left(layout.kitStart()).mid(20));
    EXPECT_EQ(r.bytes.mid(8, 12), QByteArray("Gig         "));
    for (qint64 n = 1; n <= 10; ++n)
        EXPECT_EQ(slotOf(layout, r.bytes, n), blank) << n;
    EXPECT_EQ(slotOf(layout, r.bytes, 11), first);
}

TEST_F(BackupTemplates, TD11TemplateFillsFiftySlots)
{
    const Format& f = formats[4];
    const Layout& layout = f.layout();
    putTemplate(QStringLiteral("TD-11"), backupOf(f));
    WriterContext c = context(QStringLiteral("TD-11"), 50);
    c.blankKit = BackupBuilders::fittingBlankKit(layout);
    KitRowModel list;
    for (qint64 n = 1; n <= 50; ++n)
        addKitRow(list, imageKit(layout, n), n);
    const WriteResult r = saveTD0New(list, QStringLiteral("Eleven.td0"), c);
    ASSERT_TRUE(r.ok()) << qPrintable(r.refusal);
    EXPECT_EQ(slotOf(layout, r.bytes, 1), BackupBuilders::kitImage(layout, 1));
    EXPECT_EQ(slotOf(layout, r.bytes, 50), BackupBuilders::kitImage(layout, 50));
    // The TD-11 reaches 50 slots but the file has 100. Those beyond its reach get the blank kit,
    // not the kits the template came with.
    EXPECT_EQ(slotOf(layout, r.bytes, 51), c.blankKit->toBinary());
    EXPECT_EQ(slotOf(layout, r.bytes, 100), c.blankKit->toBinary());
}

TEST_F(BackupTemplates, MissingOrUnfitTemplatesRefuseTheSave)
{
    KitRowModel list;
    addKitRow(list, imageKit(BackupLayouts::td20(), 1), 1);
    const QString td20 = QStringLiteral("TD-20");

    // Nothing has been put in the folder yet, so every model is refused for want of a setup. A
    // template that exists but doesn't fit gives the damaged-setup message instead.
    for (const char* model : {"TD-11", "TD-15", "TD-17", "TD-20", "TD-20EXP", "TD-30", "TD-50"}) {
        const WriteResult r = saveTD0New(list, QStringLiteral("X.td0"), context(QString::fromLatin1(model)));
        EXPECT_EQ(r.refusal, noBackupSetup(QString::fromLatin1(model))) << model;
    }
    // Short.
    putTemplate(td20, BackupBuilders::td20().left(100000));
    // 100,000 bytes end inside slot 43, which runs from 99436 to 101624 (7540 + 42 × 2,188
    // onwards).
    EXPECT_EQ(saveTD0New(list, QStringLiteral("X.td0"), context(td20, 50)).refusal, damagedSetup(td20));
    // The 100-slot layout for a TD-20.
    putTemplate(td20, BackupBuilders::td20exp());
    EXPECT_EQ(saveTD0New(list, QStringLiteral("X.td0"), context(td20, 50)).refusal, damagedSetup(td20));
    // A proper one.
    putTemplate(td20, BackupBuilders::td20());
    // The same list and context now save, so the refusals above were due to the template alone.
    EXPECT_TRUE(saveTD0New(list, QStringLiteral("X.td0"), context(td20, 50)).ok());
}

TEST_F(BackupTemplates, OlderTD20WriterPatchesNameAndKitsIntoTheBase)
{
    putTemplate(QStringLiteral("TD-20"), BackupBuilders::td20());
    putTemplate(QStringLiteral("TD-20EXP"), BackupBuilders::td20exp());
    const QByteArray k1 = BackupBuilders::pattern(21, 2188), k2 = BackupBuilders::pattern(22, 2188);
    KitRowModel list;
    addKitRow(list, kit(QStringLiteral("A"), k1), 1);
    addKitRow(list, kit(QStringLiteral("B"), k2), 2);

    const struct {
        const char* model;
        QByteArray base;
        qint64 kitStart;
    } cases[] = {
        {"TD-20", BackupBuilders::td20(), 7540},
        {"TD-20EXP", BackupBuilders::td20exp(), 7700},
    };
    for (const auto& c : cases) {
        const WriteResult r = saveTD0(list, QStringLiteral("Live.TD0"), context(QString::fromLatin1(c.model)));
        ASSERT_TRUE(r.ok()) << qPrintable(r.refusal);
        // The expected file is the template with two name fields and two slots replaced. Comparing
        // all of it also shows that slots 3 onwards keep the template's kits, where saveTD0New
        // would fill them with the blank kit.
        QByteArray expected = c.base;
        expected.replace(0, 12, "Live        ");
        expected.replace(1080, 12, "Live        ");
        expected.replace(c.kitStart, 2188, k1);
        // Slots follow one another without a gap, so in the TD-20 file kit 2 starts at 7540 + 2188
        // = 9728.
        expected.replace(c.kitStart + 2188, 2188, k2);
        EXPECT_TRUE(r.bytes == expected) << c.model;
    }

    // With a setup row its version decides the kit block.
    for (const char* version : {"2.00", "1.00", "3.00"}) {
        BackupBuilders::Options o;
        o.version = version;
        auto setup = std::make_shared<TD0SetupInfo>();
        setup->writeTD20(BackupBuilders::build(
            QByteArray(version).startsWith("2.") ? BackupLayouts::td20exp() : BackupLayouts::td20(), o));
        KitRowModel withSetup;
        addSetupRow(withSetup, setup);
        addKitRow(withSetup, kit(QStringLiteral("A"), k1), 1);
        // The TD-20EXP stays selected for all three versions, so only the setup's version can move
        // the kits: to 7700 for "2.00", and to 7540 for "1.00" and "3.00".
        const QByteArray out = saveTD0(withSetup, QStringLiteral("Live"), context(QStringLiteral("TD-20EXP"))).bytes;
        const qint64 start = QByteArray(version).startsWith("2.") ? 7700 : 7540;
        EXPECT_EQ(out.mid(start, 2188), k1) << version;
    }
}
