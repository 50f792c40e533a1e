/*
 * Checks that TD0SetupInfo splits a backup file into numbered items and a block of kit slots, and
 * that toString joins them again. The readers are run over built files of each format, with
 * expected offsets taken from BackupLayouts or written out as numbers. Between reading and writing
 * a test may fill the slots with a blank kit, replace single kits or change the name; toString
 * then writes the name into the header and, where the format has one, computes a new MD5 digest.
 * Kits can also be put into a file image directly, which has to give the same bytes.
 */
#include "support/BackupBuilders.h"
#include "backup/BackupLayouts.h"
#include "backup/TD0SetupInfo.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <functional>
#include <gtest/gtest.h>

using namespace BackupBuilders;
using BackupLayouts::Layout;

namespace {

using Reader = void (TD0SetupInfo::*)(const QByteArray&, const DrumKitPtr&);

// One row per file format, used by the tests that loop over formats(). The builder makes the file
// and the layout says where its parts lie, so a new format needs both to agree with its reader.
struct FormatCase {
    const char* label;
    std::function<QByteArray(const Options&)> builder;
    const Layout& (*layout)();
    Reader reader;
    QByteArray smpl;             // bytes after the digest
    QStringList itemNames;
    // Zero-based index of the item after which the kit block is written, although getItem counts
    // from 1. With 1 the kits follow "Trig", the second item; with 2 they follow "Sets", the
    // third.
    qint64 kitItem;
    qint64 fileLength;           // with the default options and `smpl`
    const char* folderName;
};

const QByteArray& someSmpl()
{
    static const QByteArray s = pattern(555, 1000);
    return s;
}

// Lengths are written as sums where the tail matters: TD-30 is 417748 bytes up to the end of
// "Perc", 300 of pattern and 16 of digest. TD-11 files go through the TD-15 reader and layout, so
// they get the TD-15 folder name. The "Smpl" rows add 1000 bytes after the digest, which become
// one more item.
std::vector<FormatCase> formats()
{
    const QStringList four = {"Info", "Trig", "Perc", "Patt"};
    return {
        {"TD-20 1.", td20, BackupLayouts::td20, &TD0SetupInfo::writeTD20, {},
         four, 1, 133676 + 300, "TD-20 Setup Info"},
        {"TD-20 2.", td20exp, BackupLayouts::td20exp, &TD0SetupInfo::writeTD20, {},
         four, 1, 243236 + 300, "TD-20 Setup Info"},
        {"TD-9", td9, BackupLayouts::td9, &TD0SetupInfo::writeTD9, {},
         {"Info", "Trig"}, 1, 113188, "TD-9 Setup Info"},
        {"TD-30", td30, BackupLayouts::td30, &TD0SetupInfo::writeTD30, {},
         four, 1, 417748 + 300 + 16, "TD-30 Setup Info"},
        {"TD-15", td15, BackupLayouts::td15, &TD0SetupInfo::writeTD15, {},
         {"Info", "Trig"}, 1, 57376, "TD-15 Setup Info"},
        {"TD-11", td11, BackupLayouts::td15, &TD0SetupInfo::writeTD15, {},
         {"Info", "Trig"}, 1, 57376, "TD-15 Setup Info"},
        {"TD-50", td50, BackupLayouts::td50, &TD0SetupInfo::writeTD50, {},
         {"Info", "Trig", "Sets"}, 2, 465544, "TD-50 Setup Info"},
        {"TD-50 Smpl", td50, BackupLayouts::td50, &TD0SetupInfo::writeTD50, someSmpl(),
         {"Info", "Trig", "Sets", "Smpl"}, 2, 465544 + 1000, "TD-50 Setup Info"},
        {"TD-17", td17, BackupLayouts::td17, &TD0SetupInfo::writeTD17, {},
         {"Info", "Trig"}, 1, 262560, "TD-17 Setup Info"},
        {"TD-17 Smpl", td17, BackupLayouts::td17, &TD0SetupInfo::writeTD17, someSmpl(),
         {"Info", "Trig", "Smpl"}, 1, 262560 + 1000, "TD-17 Setup Info"},
    };
}

// With an empty smpl nothing follows the digest.
Options optionsFor(const FormatCase& f)
{
    Options o;
    o.afterDigest = f.smpl;
    return o;
}

QByteArray md5(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

} // namespace

// Reads each format and compares both the parsed fields and the rewritten file. Nothing is changed
// in between, so even a digest that is computed anew has to equal the one in the file.
TEST(TD0SetupInfoRead, WithoutBlankKitWritesTheFileBackByteForByte)
{
    for (const FormatCase& f : formats()) {
        SCOPED_TRACE(f.label);
        const Layout& l = f.layout();
        const QByteArray file = f.builder(optionsFor(f));
        // Stops here if builder and table disagree, as the offsets below would then mean nothing.
        ASSERT_EQ(file.size(), f.fileLength);

        TD0SetupInfo s;
        (s.*f.reader)(file, nullptr);
        EXPECT_EQ(s.itemNames, f.itemNames);
        EXPECT_EQ(s.kitItem, f.kitItem);
        EXPECT_EQ(s.kitCount, l.kitCount);
        EXPECT_EQ(s.kitLength, l.kitLength);
        EXPECT_EQ(s.kitCommon, l.kitCommon);
        EXPECT_EQ(s.hashNeeded, l.hashNeeded);
        EXPECT_EQ(s.postHash, !f.smpl.isEmpty());
        EXPECT_EQ(s.folderName, QString::fromLatin1(f.folderName));
        // An 8-byte name field has room only for "Stage Se"; the longer field holds the whole
        // name, and its padding is trimmed on reading.
        EXPECT_EQ(s.getInternalName(), QString::fromLatin1(l.nameLen == 8 ? "Stage Se" : "Stage Set"));
        EXPECT_EQ(s.getItem(1).size(), l.headerLength());
        // The block holds the slots and any bytes the layout puts directly behind them, such as
        // the 4 checksum bytes of a TD-9 file. Those are part of drumKits but belong to no slot.
        EXPECT_EQ(s.drumKits, file.mid(l.kitStart(), l.slotsLength() + l.extraAfterSlots));
        for (qint64 i = 1; i <= s.itemCount(); ++i)
            EXPECT_TRUE(s.getItemName(i).startsWith(s.getInternalName() + QLatin1Char('\t')));

        EXPECT_EQ(s.toString(), file);
        // toString writes into the header it holds, so a repeated call has to find it in a state
        // that gives the same result.
        EXPECT_EQ(s.toString(), file) << "a second toString gives the same bytes";
    }
}

// Uses plain numbers rather than the layouts, so an error in a layout table is caught too. For
// TD-20 the parts join up: 1092 + 6448 = 7540, then 50 slots of 2188 bytes end at 116940, where
// "Perc" starts, and its 16736 bytes end at 133676.
TEST(TD0SetupInfoRead, ChunksComeFromTheirOffsets)
{
    const QByteArray f20 = td20();
    TD0SetupInfo a;
    a.writeTD20(f20);
    EXPECT_EQ(a.getItem(2), f20.mid(1092, 6448));
    EXPECT_EQ(a.getItem(3), f20.mid(116940, 16736));
    EXPECT_EQ(a.getItem(4), f20.mid(133676));
    EXPECT_EQ(a.getVersion(), QStringLiteral("1.00"));

    const QByteArray f20x = td20exp();
    TD0SetupInfo b;
    b.writeTD20(f20x);
    EXPECT_EQ(b.kitCount, 100);
    EXPECT_EQ(b.getItem(1), f20x.left(1252));
    EXPECT_EQ(b.getItem(3), f20x.mid(226500, 16736));
    EXPECT_EQ(b.getItem(4), f20x.mid(243236));

    const QByteArray f30 = td30();
    TD0SetupInfo c;
    c.writeTD30(f30);
    EXPECT_EQ(c.getItem(3), f30.mid(401012, 16736));
    EXPECT_EQ(c.getItem(4), f30.mid(417748, 300)) << "Patt stops before the digest";

    Options withSmpl;
    withSmpl.afterDigest = someSmpl();
    const QByteArray f50 = td50(withSmpl);
    TD0SetupInfo d;
    d.writeTD50(f50);
    EXPECT_EQ(d.getItem(3), f50.mid(5176, 8576));
    EXPECT_EQ(d.getItem(4), someSmpl());
    EXPECT_EQ(d.getVersion().size(), 20);

    Options o9;
    o9.internalName = "Gig";
    o9.version = "TD-9 V1.00";
    const QByteArray f9 = td9(o9);
    TD0SetupInfo e;
    e.writeTD9(f9);
    EXPECT_EQ(e.getInternalName(), QStringLiteral("Gig"));
    // The version keeps the padding of its 12-byte field, while the name is trimmed.
    EXPECT_EQ(e.getVersion(), QStringLiteral("TD-9 V1.00  "));
    EXPECT_EQ(e.drumKits.right(4), f9.right(4));
}

// "12.0" contains "2." but not at the start, so it has to give 50 slots. The reader needs the
// version before it knows the slot count, and with it where everything after the kits lies.
TEST(TD0SetupInfoRead, TD20LayoutIsDecidedByTheVersion)
{
    // A version starting "2." is the 100-slot layout, anything else 50 slots,
    // as the library reader decides it too.
    const struct {
        QByteArray version;
        qint64 kitSlots;
    } cases[] = {{"1.00", 50}, {"2.00", 100}, {"2.1 ", 100}, {"3.00", 50}, {"    ", 50}, {"12.0", 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version.constData());
        const Layout& l = c.kitSlots == 100 ? BackupLayouts::td20exp() : BackupLayouts::td20();
        Options o;
        o.version = c.version;
        const QByteArray file = build(l, o);
        TD0SetupInfo s;
        s.writeTD20(file);
        EXPECT_EQ(s.kitCount, c.kitSlots);
        EXPECT_EQ(s.toString(), file);
    }
}

TEST(TD0SetupInfoRead, StreamOverloadReadsFromTheStart)
{
    QByteArray file = td17();
    QBuffer buffer(&file);
    buffer.open(QIODevice::ReadOnly);
    // Leaves the device in the middle of the file; the reader has to go back to the start itself.
    buffer.seek(1000);
    TD0SetupInfo s;
    s.writeTD17(buffer);
    EXPECT_EQ(s.toString(), file);
}

// Model names are matched without regard to case. TD-20 and TD-20EXP share a reader, and the
// version inside the file decides between 50 and 100 slots. A model without a reader gives false
// and leaves the record empty, even if the bytes would be a valid TD-20 file.
TEST(TD0SetupInfoRead, ReadBackupDispatchesByModel)
{
    const struct {
        const char* model;
        QByteArray file;
        const char* folder;
        qint64 kitSlots;
    } cases[] = {
        {"TD-20", td20(), "TD-20 Setup Info", 50},
        {"td-20exp", td20exp(), "TD-20 Setup Info", 100},
        {"TD-9v2", td9(), "TD-9 Setup Info", 99},
        {"TD-11", td11(), "TD-15 Setup Info", 100},
        {"TD-30", td30(), "TD-30 Setup Info", 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        TD0SetupInfo s;
        ASSERT_TRUE(s.readBackup(QString::fromLatin1(c.model), c.file));
        EXPECT_EQ(s.folderName, QString::fromLatin1(c.folder));
        EXPECT_EQ(s.kitCount, c.kitSlots);
        EXPECT_EQ(s.toString(), c.file);
    }
    TD0SetupInfo none;
    EXPECT_FALSE(none.readBackup(QStringLiteral("TD-25"), td20()));
    EXPECT_FALSE(none.readBackup(QStringLiteral("TD-12"), td20()));
    EXPECT_EQ(none.itemCount(), 0);
}

// A blank kit replaces the content of each slot but nothing around the slots. The expected block
// and file are put together here independently, then compared with what the reader stored and what
// toString writes.
TEST(TD0SetupInfoBlankKit, FittingBlankKitFillsEverySlotAndKeepsExtraBytes)
{
    for (const FormatCase& f : formats()) {
        SCOPED_TRACE(f.label);
        const Layout& l = f.layout();
        const QByteArray file = f.builder(optionsFor(f));
        const DrumKitPtr blank = fittingBlankKit(l);
        const QByteArray image = blank->toBinary();

        TD0SetupInfo s;
        (s.*f.reader)(file, blank);
        QByteArray kitSlots;
        // A split layout stores the common parts of all kits first and then all their remaining
        // parts. For TD-15 that is 100 * 128 bytes followed by 100 * 400, not 100 runs of 528.
        if (l.split())
            kitSlots = image.left(l.kitCommon).repeated(l.kitCount) + image.mid(l.kitCommon).repeated(l.kitCount);
        else
            kitSlots = image.repeated(l.kitCount);
        EXPECT_EQ(s.drumKits, kitSlots + file.mid(l.kitStart() + l.slotsLength(), l.extraAfterSlots));
        EXPECT_EQ(s.itemNames, f.itemNames);

        // Every other byte of the file is written back where it was, under a
        // fresh digest.
        QByteArray expected = file;
        expected.replace(l.kitStart(), l.slotsLength(), kitSlots);
        if (l.hashNeeded) {
            // The digest lies in the 16 bytes before any "Smpl" data. It covers what precedes it,
            // so the slots have to be replaced before it is computed; as both replacements keep
            // the length, the offsets stay valid.
            const qint64 digestAt = file.size() - f.smpl.size() - 16;
            expected.replace(digestAt, 16, md5(expected.left(digestAt)));
        }
        EXPECT_EQ(s.toString(), expected);
    }
}

// A blank kit is used only if its image has exactly the slot length, 528 for TD-15, and its common
// block the layout's length, 128. Otherwise the file's own kits stay; a kit that nearly fits is
// neither cut nor padded.
TEST(TD0SetupInfoBlankKit, BlankKitThatDoesNotFitKeepsTheFilesKits)
{
    const Layout& l15 = BackupLayouts::td15();
    const QByteArray fitting = pattern(7777, l15.kitLength);
    const struct {
        const char* label;
        QByteArray image;
        QByteArray common;
    } cases[] = {
        {"empty", {}, {}},
        {"short", fitting.left(527), fitting.left(128)},
        {"long", fitting + "x", fitting.left(128)},
        {"common block of the wrong length", fitting, fitting.left(127)},
    };
    const QByteArray file = td15();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        TD0SetupInfo s;
        s.writeTD15(file, std::make_shared<ImageKit>(c.image, c.common));
        EXPECT_EQ(s.drumKits, file.mid(l15.kitStart(), l15.slotsLength()));
        EXPECT_EQ(s.toString(), file);
    }
    TD0SetupInfo t;
    const QByteArray f20 = td20();
    // A layout with undivided slots checks the length as well: 2000 bytes do not fill a slot of
    // 2188.
    t.writeTD20(f20, std::make_shared<ImageKit>(QByteArray(2000, 'x'), QByteArray()));
    EXPECT_EQ(t.toString(), f20);
}

// Slot n starts at (n - 1) * length, counted from 0: 2 * 2188 = 4376 for slot 3, 49 * 2188 =
// 107212 for slot 50. In a split block each part has its own start, for TD-15 99 * 128 = 12672 and
// 12800 + 99 * 400 = 52400.
TEST(TD0SetupInfoSetKit, SlotsAtTheBoundaries)
{
    // TD-20: slot 3 starts at byte 4377; slot 50 ends at the block's last byte.
    TD0SetupInfo s;
    s.writeTD20(td20());
    ASSERT_EQ(s.drumKits.size(), 109400);
    const QByteArray k = pattern(42, 2188);
    s.setKit(k, 3);
    EXPECT_EQ(s.drumKits.mid(4376, 2188), k);
    s.setKit(k, 50);
    EXPECT_EQ(s.drumKits.mid(107212), k);
    EXPECT_EQ(s.drumKits.size(), 109400);

    // A refused write has to leave the whole block alone. One byte too many in slot 50 would end
    // at 109401, past the block, and the image is dropped entirely instead of being cut.
    const QByteArray before = s.drumKits;
    const struct {
        const char* label;
        QByteArray image;
        qint64 n;
    } ignored[] = {
        {"slot 51", k, 51}, {"slot 0", k, 0}, {"slot -1", k, -1}, {"empty image", {}, 1},
        {"image running past the block", k + "x", 50},
    };
    for (const auto& c : ignored) {
        SCOPED_TRACE(c.label);
        s.setKit(c.image, c.n);
        EXPECT_EQ(s.drumKits, before);
    }

    // TD-15, split: slot 100's common part at byte 12673, its rest at 52401
    // ending at byte 52800.
    TD0SetupInfo t;
    t.writeTD15(td15());
    const QByteArray img = pattern(43, 528);
    t.setKit(img, 100);
    EXPECT_EQ(t.drumKits.mid(12672, 128), img.left(128));
    EXPECT_EQ(t.drumKits.mid(52400), img.mid(128));
    EXPECT_EQ(t.drumKits.size(), 52800);

    // TD-9: slot 2's common part at bytes 77-152, its rest from 8485; the 4
    // checksum bytes after the kitSlots are never written.
    TD0SetupInfo u;
    const QByteArray f9 = td9();
    u.writeTD9(f9);
    // With 99 slots the common parts take 99 * 76 = 7524 bytes, so the rest of slot 2 starts at
    // 7524 + 960 = 8484.
    const QByteArray img9 = pattern(44, 1036);
    u.setKit(img9, 2);
    EXPECT_EQ(u.drumKits.mid(76, 76), img9.left(76));
    EXPECT_EQ(u.drumKits.mid(8484, 960), img9.mid(76));
    // The last slot's rest ends at 7524 + 99 * 960 = 102564, directly before the checksum bytes,
    // so a write one byte too long would show here.
    u.setKit(img9, 99);
    EXPECT_EQ(u.drumKits.right(4), f9.right(4));

    // Without a file there are no slots, and setKit does not create any.
    TD0SetupInfo fresh;
    fresh.setKit(k, 1);
    EXPECT_TRUE(fresh.drumKits.isEmpty());
}

// The digest read from the file no longer matches once a kit has changed, so toString has to
// compute it over the new content. Nothing follows it in a TD-30 file, which is why the last 16
// bytes are checked.
TEST(TD0SetupInfoSetKit, KitWrittenIntoATD30BackupGetsAFreshDigest)
{
    TD0SetupInfo s;
    s.writeTD30(td30());
    const QByteArray k = pattern(45, 3948);
    s.setKit(k, 100);
    const QByteArray out = s.toString();
    EXPECT_EQ(out.mid(6212 + 99 * 3948, 3948), k);
    EXPECT_EQ(out.right(16), md5(out.left(out.size() - 16)));
}

// A writer puts its kits straight into the file image; every format's file
// must come out as putting them into the record and writing it gives, for
// kits that fit and for those that are left out, and the record keeps its
// own kit block.
TEST(TD0SetupInfoImage, KitsPutIntoTheImageGiveWhatSetKitGives)
{
    for (const FormatCase& f : formats()) {
        SCOPED_TRACE(f.label);
        TD0SetupInfo record;
        (record.*f.reader)(f.builder(optionsFor(f)), nullptr);
        // Set before either way of writing starts, so both results have to carry the new name and
        // a digest that covers it.
        record.setInternalName(QStringLiteral("Put"));
        const qint64 last = record.kitCount;
        const QByteArray k = pattern(46, record.kitLength);
        const struct {
            QByteArray image;
            qint64 n;
        } kits[] = {
            {k, 1}, {pattern(47, record.kitLength), last}, {k, last / 2}, {k, 0}, {k, last + 1}, {{}, 2},
            {k + "x", last}, {k.left(record.kitLength / 3), 3}, {k, 1},
        };
        const QByteArray block = record.drumKits;
        TD0SetupInfo viaRecord = record;
        for (const auto& c : kits)
            viaRecord.setKit(c.image, c.n);
        // The order is beginImage, any number of putKit calls, then finishImage. The image is
        // moved into the last call and is not used afterwards.
        TD0SetupInfo::Image image = record.beginImage();
        for (const auto& c : kits)
            record.putKit(image, c.image, c.n);
        const QByteArray written = record.finishImage(std::move(image));
        EXPECT_TRUE(written == viaRecord.toString());
        EXPECT_EQ(written.size(), f.fileLength);
        EXPECT_TRUE(record.drumKits == block);
        // Shows that the kits did change the copy's block. Without this, the comparison of the two
        // files could pass because neither way wrote anything.
        EXPECT_FALSE(record.drumKits == viaRecord.drumKits);
    }
}

// A file may end anywhere and the reader still has to finish, giving short or empty items rather
// than fewer of them.
TEST(TD0SetupInfoRead, ShortFilesCompleteWithShortItems)
{
    for (const FormatCase& f : formats()) {
        const QByteArray file = f.builder(optionsFor(f));
        const Layout& l = f.layout();
        // The cuts fall at nothing at all, inside and just before the end of the header, shortly
        // after it, within the slots and just behind them. In a file that ends with its digest,
        // size - 17 also removes the last byte before the digest.
        const qint64 cuts[] = {0, 5, l.headerLength() - 1, l.headerLength() + 10,
                               l.kitStart() + 1000, l.kitStart() + l.slotsLength() + 3,
                               file.size() - 17, file.size() - 1};
        for (qint64 cut : cuts) {
            SCOPED_TRACE(std::string(f.label) + " cut at " + std::to_string(cut));
            const QByteArray shortFile = file.left(cut);
            for (bool blank : {false, true}) {
                TD0SetupInfo s;
                (s.*f.reader)(shortFile, blank ? fittingBlankKit(l) : nullptr);
                // Every item before and after the kits is there, if short.
                EXPECT_GE(s.itemCount(), l.beforeKits.size() + l.afterKits.size());
                EXPECT_LE(s.getItem(1).size(), l.headerLength());
                const QByteArray out = s.toString();
                if (!blank) {
                    EXPECT_LE(s.drumKits.size(), shortFile.size());
                    // Without a digest or blank kit the output has to be a prefix of the cut file:
                    // no filler for missing slots and no padding for a name field that was cut
                    // off. Formats with a digest are left out because their output need not be
                    // such a prefix.
                    if (!l.hashNeeded) {
                        EXPECT_EQ(out, shortFile.left(out.size()));
                    }
                }
            }
        }
    }
}

// The "Patt" item exists even when it has no bytes, so the item numbers do not depend on the
// file's length.
TEST(TD0SetupInfoRead, FileEndingAfterPercGivesAnEmptyPattern)
{
    TD0SetupInfo s;
    s.writeTD20(td20().left(133676));
    ASSERT_EQ(s.itemCount(), 4);
    EXPECT_EQ(s.getItemName(4), QStringLiteral("Stage Set\tPatt"));
    EXPECT_TRUE(s.getItem(4).isEmpty());

    Options noPattern;
    noPattern.toEndLength = 0;
    TD0SetupInfo t;
    t.writeTD30(td30(noPattern));
    ASSERT_EQ(t.itemCount(), 4);
    EXPECT_TRUE(t.getItem(4).isEmpty());

    // Taking the digest's 16 bytes from the 5 that remain would give a pattern length of -11,
    // which has to count as 0.
    TD0SetupInfo u;   // fewer than 16 bytes after "Perc": no negative read
    u.writeTD30(td30().left(417748 + 5));
    ASSERT_EQ(u.itemCount(), 4);
    EXPECT_TRUE(u.getItem(4).isEmpty());

    TD0SetupInfo v;   // a TD-50 file ending inside its digest has no "Smpl"
    v.writeTD50(td50().left(465540));
    EXPECT_EQ(v.itemCount(), 3);
    EXPECT_FALSE(v.postHash);
}

// The TD-30 name field is 12 bytes at offset 8, directly before the version at 20. Names are
// written in Latin-1, so the accented letter takes one byte and 8 spaces follow; in UTF-8 it would
// take two.
TEST(TD0SetupInfoName, WrittenPaddedOrCutToTheField)
{
    const struct {
        QString name;
        QByteArray field;
    } cases[] = {
        {QStringLiteral("Rock"), "Rock        "},
        {QStringLiteral("Fourteen chars"), "Fourteen cha"},
        {QStringLiteral("Twelve chars"), "Twelve chars"},
        {QString(), "            "},
        {QStringLiteral("Caf\u00e9"), "Caf\xe9        "},
    };
    const QByteArray file = td30();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        TD0SetupInfo s;
        s.writeTD30(file);
        s.setInternalName(c.name);
        const QByteArray out = s.toString();
        EXPECT_EQ(out.mid(8, 12), c.field);
        EXPECT_EQ(s.getItem(1).mid(8, 12), c.field) << "the header keeps the written name";
        EXPECT_EQ(out.left(8), file.left(8)) << "the tag is not touched";
        EXPECT_EQ(out.mid(20, 16), file.mid(20, 16)) << "the version is not touched";
        EXPECT_EQ(out.size(), file.size());
    }

    TD0SetupInfo t;
    t.writeTD15(td15());
    // The record keeps the full name, less its trailing spaces, and cuts it only on writing: 13
    // characters stay readable while 8 go into the TD-15 field.
    t.setInternalName(QStringLiteral("A longer name  "));
    EXPECT_EQ(t.getInternalName(), QStringLiteral("A longer name"));
    EXPECT_EQ(t.toString().mid(8, 8), QByteArray("A longer"));

    TD0SetupInfo u;   // TD-9: the name lies at bytes 13-20, after the version
    u.writeTD9(td9());
    u.setInternalName(QStringLiteral("Jazz"));
    EXPECT_EQ(u.toString().mid(12, 8), QByteArray("Jazz    "));
}

// Item numbers run from 1 to itemCount(). Reading outside that range gives empty results, and
// setItem there neither changes an item nor adds one.
TEST(TD0SetupInfoItems, OutOfRangeNumbersReadAndWriteNothing)
{
    TD0SetupInfo fresh;
    EXPECT_EQ(fresh.itemCount(), 0);
    EXPECT_TRUE(fresh.toString().isEmpty());
    EXPECT_TRUE(fresh.getItemName(1).isEmpty());

    TD0SetupInfo s;
    s.writeTD20(td20());
    for (qint64 n : {qint64(0), qint64(-1), qint64(5)}) {
        SCOPED_TRACE(n);
        EXPECT_TRUE(s.getItem(n).isEmpty());
        EXPECT_TRUE(s.getItemName(n).isEmpty());
        s.setItem(n, "xyz", QStringLiteral("Other"));
        EXPECT_EQ(s.itemCount(), 4);
    }
    EXPECT_EQ(s.toString(), td20());

    // The third argument replaces the part of the item name before the tab; the part after it,
    // "Trig", stays.
    s.setItem(2, "new trig", QStringLiteral("Other"));
    EXPECT_EQ(s.getItemName(2), QStringLiteral("Other\tTrig"));
    EXPECT_EQ(s.getItem(2), QByteArray("new trig"));
}

// Sets the fields by hand to show the order in which toString writes: items up to kitItem, the
// kits, the digest over those bytes, then the item held back by postHash. The digest does not
// cover that last item.
TEST(TD0SetupInfoHash, DigestCoversEverythingBeforeItAndHeldItemFollows)
{
    TD0SetupInfo s;
    s.addItem(QStringLiteral("Info"), "HEADER", QString());
    s.addItem(QStringLiteral("Smpl"), "SAMPLES", QString());
    s.drumKits = "KITS";
    // Index 0 puts the kits after the first item. A name length of 0 keeps toString from writing a
    // name over the bytes of "HEADER".
    s.kitItem = 0;
    s.nameLen = 0;
    s.hashNeeded = true;
    s.postHash = true;
    EXPECT_EQ(s.toString(), QByteArray("HEADERKITS") + md5("HEADERKITS") + "SAMPLES");
    // With the held item empty the digest is still written and simply ends the file.
    s.setItem(2, QByteArray(), QString());
    EXPECT_EQ(s.toString(), QByteArray("HEADERKITS") + md5("HEADERKITS"));

    // Known MD5 results, which tie fileHash to the standard and not just to the helper above.
    EXPECT_EQ(TD0SetupInfo::fileHash("").toHex(), QByteArray("d41d8cd98f00b204e9800998ecf8427e"));
    EXPECT_EQ(TD0SetupInfo::fileHash("abc").toHex(), QByteArray("900150983cd24fb0d6963f7d28e17f72"));
}
