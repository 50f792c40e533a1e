/*
 * Builds one synthetic TD-9 backup in memory, loads it into a kit list and checks the rows, the
 * kit bytes and the refusals that come out. The backup bytes are made once and shared read-only,
 * while each case gets its own list and prompt recorder, so no rows or messages carry over.
 * Expected kit bytes are cut from that same backup at offsets written out here, which ties the
 * tests to the file layout: 99 common blocks of 76 bytes from 10620, then 99 pad areas of 960
 * bytes from 18144.
 */
#include "support/BackupBuilders.h"
#include "support/ScriptedPrompts.h"
#include "backup/BackupLayouts.h"
#include "backup/TD0SetupInfo.h"
#include "formats/TD9Reader.h"
#include "kits/td9DrumKit.h"
#include "library/KitRowModel.h"

#include <gtest/gtest.h>

using namespace BackupBuilders;

namespace {

// A kit takes 76 + 960 = 1036 bytes, though its two parts lie apart in the file. The area ends at
// 10620 + 102564 = 113184, the same as 18144 + 960 * 99.
constexpr qint64 kitAreaEnd = 10620 + 1036 * 99;

// Pads but does not cut, so t must be no longer than width.
QByteArray text(const QByteArray& t, qsizetype width)
{
    return t + QByteArray(width - t.size(), ' ');
}

// A TD-9 backup named "Rock": every slot's common block carries "Kit <k>"
// and the subtitle "Sub <k>", except slot 3, whose subtitle is all blanks.
QByteArray td9Backup()
{
    Options o;
    o.internalName = "Rock    ";
    QByteArray file = td9(o);
    for (qint64 k = 1; k <= 99; ++k) {
        const QByteArray sub = k == 3 ? QByteArray() : "Sub " + QByteArray::number(k);
        // 8 + 16 bytes replace exactly 24. A longer text would shift all that follows and break
        // the offsets used below.
        file.replace(10620 + 76 * (k - 1), 24, text("Kit " + QByteArray::number(k), 8) + text(sub, 16));
    }
    return file;
}

const QByteArray& fixture()
{
    static const QByteArray f = td9Backup();
    return f;
}

struct Fixture {
    KitRowModel list;
    ScriptedPrompts prompts;

    TD9Reader::Result load(const QByteArray& file, const QString& dest, qint64 maxKits,
                           const DrumKitPtr& blank = nullptr)
    {
        return TD9Reader::loadTD9(file, {dest, maxKits, blank, QStringLiteral("Song.td9")}, list, prompts);
    }
};

void addSentinel(KitRowModel& list)
{
    // A row that is there before loading shows whether a refused file leaves the list alone, and
    // where new rows go.
    list.addRow({QStringLiteral("already here"), QString(), QStringLiteral("1")});
}

TEST(TD9Reader, BackupGivesSetupRowAndKitRowsUpToTheKitCount)
{
    struct Case {
        const char* selected;
        qint64 maxKits;
    };
    // The last case differs only in letter case and must be accepted as well.
    for (const Case& c : {Case{"TD-9", 50}, Case{"TD-9v2", 99}, Case{"td-9V2", 99}}) {
        SCOPED_TRACE(c.selected);
        Fixture f;
        const auto result = f.load(fixture(), QString::fromLatin1(c.selected), c.maxKits);
        EXPECT_TRUE(f.prompts.shown.isEmpty());
        EXPECT_EQ(result.backupName, "Rock");
        ASSERT_EQ(f.list.rowCount(), 1 + c.maxKits);
        EXPECT_EQ(result.kitsAdded, c.maxKits);

        const auto setup = f.list.cellTag(0, 1).setup;
        ASSERT_TRUE(setup);
        EXPECT_FALSE(f.list.isKitRow(0));
        EXPECT_TRUE(f.list.isFolder(0));
        EXPECT_EQ(f.list.cell(0, 0), "TD-9 Setup Info");
        EXPECT_EQ(f.list.cell(0, 1), "Rock");
        EXPECT_EQ(f.list.cell(0, 2), "TD9");
        EXPECT_EQ(setup->itemCount(), 2);

        for (qint64 k : {qint64(1), qint64(2), qint64(3), c.maxKits}) {
            SCOPED_TRACE(k);
            // The setup row takes row 0 of a list that was empty, so kit k sits at row k.
            const int row = int(k);
            ASSERT_TRUE(std::dynamic_pointer_cast<td9DrumKit>(f.list.kitAt(row)));
            EXPECT_TRUE(f.list.isFolder(row));
            EXPECT_EQ(f.list.cell(row, 0), QStringLiteral("Kit %1").arg(k));
            // The padding blanks are trimmed: slot 1 gives "Sub 1", and the all-blank subtitle of
            // slot 3 gives an empty cell.
            EXPECT_EQ(f.list.cell(row, 1), k == 3 ? QString() : QStringLiteral("Sub %1").arg(k));
            EXPECT_EQ(f.list.cell(row, 2), QString::number(k));
        }
    }
}

// Pads 1 and 10 are stored as a head half alone; every other pad as head and rim.
TEST(TD9Reader, PadRecordsComeFromTheSlotsPadArea)
{
    Fixture f;
    f.load(fixture(), QStringLiteral("TD-9v2"), 99);
    const QByteArray& file = fixture();
    for (qint64 k : {1, 2, 99}) {
        SCOPED_TRACE(k);
        const DrumKitPtr kit = f.list.kitAt(int(k));
        ASSERT_TRUE(kit);
        const qint64 area = 18144 + 960 * (k - 1);
        EXPECT_EQ(kit->getCommon(), file.mid(10620 + 76 * (k - 1), 76));
        struct Pad {
            qint64 pad;
            qint64 at;        // offset in the pad area
            bool rimStored;
        };
        // Pad 1 takes 48 bytes, pads 2 to 9 take 96 each, and pad 10 starts at 48 + 8 * 96 = 816
        // with 48 bytes. Pad 11 therefore starts at 864 and ends at 960, the end of the area.
        for (const Pad& p : {Pad{1, 0, false}, Pad{2, 48, true}, Pad{9, 48 + 7 * 96, true},
                             Pad{10, 48 + 8 * 96, false}, Pad{11, 96 + 8 * 96, true}}) {
            SCOPED_TRACE(p.pad);
            const QByteArray head = file.mid(area + p.at, 48);
            // With no stored rim the kit repeats the head, so a pad's record is 96 bytes either
            // way.
            const QByteArray rim = p.rimStored ? file.mid(area + p.at + 48, 48) : head;
            EXPECT_EQ(kit->getInstrument(p.pad), head + rim);
        }
        // The kit renders back to the slot's 1036-byte image.
        QByteArray image = file.mid(10620 + 76 * (k - 1), 76) + file.mid(area, 960);
        // The repeated rims of pads 1 and 10 must be dropped again here, or the image would be 96
        // bytes too long.
        EXPECT_EQ(kit->toBinary(), image);
    }
}

TEST(TD9Reader, OtherSelectedModuleIsRefused)
{
    for (const char* selected : {"TD-20", "TD-30", "TD-9v3", ""}) {
        SCOPED_TRACE(selected);
        Fixture f;
        addSentinel(f.list);
        const auto result = f.load(fixture(), QString::fromLatin1(selected), 50);
        EXPECT_EQ(f.prompts.shown, QStringList{QStringLiteral("Sorry, kits from a TD-9 module cannot be "
                                                              "loaded into a %1 module.")
                                                   .arg(QLatin1String(selected))});
        EXPECT_EQ(f.list.rowCount(), 1);
        EXPECT_EQ(f.list.cell(0, 0), "already here");
        EXPECT_TRUE(result.backupName.isEmpty());
    }
}

TEST(TD9Reader, KitCountBeyondTheFileOrBelowOneIsBounded)
{
    struct Case {
        qint64 maxKits;
        int kitRows;
    };
    // A count of zero or below still gives the setup row, and 150 is capped at the file's 99
    // slots.
    for (const Case& c : {Case{0, 0}, Case{-5, 0}, Case{1, 1}, Case{150, 99}}) {
        SCOPED_TRACE(c.maxKits);
        Fixture f;
        const auto result = f.load(fixture(), QStringLiteral("TD-9"), c.maxKits);
        EXPECT_EQ(f.list.rowCount(), 1 + c.kitRows);
        EXPECT_EQ(result.kitsAdded, c.kitRows);
        EXPECT_TRUE(f.list.cellTag(0, 1).setup);
        EXPECT_EQ(result.backupName, "Rock");
    }
}

TEST(TD9Reader, FileEndingBeforeItsLastKitIsRefusedAndNothingLoaded)
{
    // The first length lacks just the last byte of kit 99. It is refused although only 50 kits are
    // asked for, so the whole kit area must be present whatever the count.
    for (qint64 length : {kitAreaEnd - 1, qint64(18144), qint64(20), qint64(0)}) {
        SCOPED_TRACE(length);
        Fixture f;
        addSentinel(f.list);
        const auto result = f.load(fixture().left(length), QStringLiteral("TD-9"), 50);
        EXPECT_EQ(f.prompts.shown, QStringList{"Cannot Open File: Song.td9"});
        EXPECT_EQ(f.list.rowCount(), 1);
        EXPECT_EQ(f.list.cell(0, 0), "already here");
        EXPECT_TRUE(result.backupName.isEmpty());
        EXPECT_FALSE(result.setupRowAdded);
    }
    // The trailing sum is not needed, and never checked.
    Fixture f;
    QByteArray noSum = fixture().left(kitAreaEnd);
    const auto result = f.load(noSum, QStringLiteral("TD-9"), 50);
    EXPECT_TRUE(f.prompts.shown.isEmpty());
    EXPECT_EQ(result.kitsAdded, 50);
}

TEST(TD9Reader, BlankKitFillsTheSetupRowsSlotsButNotTheKitRows)
{
    const DrumKitPtr blank = fittingBlankKit(BackupLayouts::td9());
    Fixture f;
    f.load(fixture(), QStringLiteral("TD-9"), 50, blank);
    const auto setup = f.list.cellTag(0, 1).setup;
    ASSERT_TRUE(setup);
    // Offset 76 is the common block of slot 2. The blank kit stands there in the setup data, while
    // the row of kit 2 still shows the file's own name.
    EXPECT_EQ(setup->drumKits.mid(76, 76), blank->getCommon());
    EXPECT_EQ(f.list.cell(2, 0), "Kit 2");
}

TEST(TD9Reader, SetupRowGoesToRowZero)
{
    Fixture f;
    addSentinel(f.list);
    f.load(fixture(), QStringLiteral("TD-9"), 50);
    // One setup row, the row already there and 50 kits. The setup row pushes the old row down to
    // 1, and the kits follow it from row 2.
    ASSERT_EQ(f.list.rowCount(), 52);
    EXPECT_TRUE(f.list.cellTag(0, 1).setup);
    EXPECT_EQ(f.list.cell(1, 0), "already here");
    EXPECT_EQ(f.list.cell(2, 2), "1");
}

} // namespace
