// Kits of a TD-20 or TD-12 reach a TD-20EXP library in the expanded layout
// whichever file brings them: a bulk dump and a backup of the same kits give
// the same kit bytes.

#include "backup/BackupLayouts.h"
#include "formats/BackupReader.h"
#include "formats/BulkDumpReader.h"
#include "formats/ModuleSettings.h"
#include "kits/KitText.h"
#include "kits/drumUtilities.h"
#include "kits/gen2DrumKit.h"
#include "kits/gen2Layout.h"
#include "library/KitRowModel.h"
#include "support/BackupBuilders.h"
#include "support/ScriptedPrompts.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

namespace {

struct AcceptingChooser : drumUtilities::PadMapChooser {
    bool choosePadMap(const drumUtilities::PadMapRequest&, QVector<qint64>&, bool&) override { return true; }
};

// Two instruments with names, so that the names written into the records
// are the list's; the pattern's other IDs read as unknown.
const char* const kInstruments =
    "<L><InstrumentName ID=\"0\">Maple Kick</InstrumentName>"
    "<InstrumentName ID=\"1\">Steel Snare</InstrumentName></L>";

class TD20EXPRoads : public ::testing::Test {
protected:
    void SetUp() override
    {
        drumUtilities::resetState();
        drumUtilities::setSelectedModel(QStringLiteral("TD-20EXP"));
        drumUtilities::initInstruments(QString::fromLatin1(kInstruments));
        drumUtilities::state().padMapChooser = &chooser;
    }
    void TearDown() override { drumUtilities::resetState(); }

    // A dump read into a TD-20EXP library, after "Convert".
    KitRowModel& readDump(const QByteArray& dump)
    {
        prompts.answers << 0;
        const auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel("TD-20EXP"),
                                                                "TD-20EXP", "TD-20EXP");
        const auto r = BulkDump::loadSysex(dump, settings, dumpList, prompts);
        EXPECT_TRUE(r.converted);
        return dumpList;
    }
    // A backup read into a TD-20EXP library, after "Convert".
    KitRowModel& readBackup(const QByteArray& file)
    {
        prompts.answers << 0;
        const auto r = BackupReader::loadTD0(file, {QStringLiteral("TD-20EXP"), nullptr, QStringLiteral("b.td0")},
                                             backupList, prompts);
        EXPECT_GT(r.kitsAdded, 0);
        return backupList;
    }

    AcceptingChooser chooser;
    ScriptedPrompts prompts;
    KitRowModel dumpList;
    KitRowModel backupList;
};

// A record's instrument IDs set to instruments of the list, so that names
// are written for them.
QByteArray withListedIds(QByteArray image)
{
    for (qint64 pad = 0; pad < 15; ++pad) {
        const qsizetype record = gen2Layout::kCommonLength + pad * gen2Layout::kRecordLength;
        image[record + 12] = char(pad % 2);   // head: ID 0 or 1, low byte first
        image[record + 13] = 0;
        image[record + 68 + 12] = char(1 - pad % 2);
        image[record + 68 + 13] = 0;
    }
    return image;
}

} // namespace

TEST_F(TD20EXPRoads, DumpAndBackupOfTheSameKitsGiveTheSameKits)
{
    const BackupLayouts::Layout& layout = *BackupLayouts::forModel("TD-20", QByteArray(12, ' ') + "1.00");
    ASSERT_FALSE(layout.split());
    ASSERT_EQ(layout.kitLength, gen2Layout::kTD20ImageSize);
    QByteArray backup = BackupBuilders::td20();
    QByteArray dump;
    const QList<qint64> kitSlots = {1, 2, 50};
    for (qint64 n : kitSlots) {
        const QByteArray image = withListedIds(BackupBuilders::kitImage(layout, n));
        backup.replace(layout.kitStart() + layout.commonOffset(n), image.size(), image);
        dump += SysexBuilder::gen2Kit(SysexBuilder::bytes({0x00, 0x7A}), int(n - 1), image);
    }

    const KitRowModel& fromDump = readDump(dump);
    const KitRowModel& fromBackup = readBackup(backup);
    ASSERT_EQ(fromDump.rowCount(), kitSlots.size());
    ASSERT_EQ(fromBackup.rowCount(), 50);
    for (int i = 0; i < kitSlots.size(); ++i) {
        SCOPED_TRACE(kitSlots[i]);
        const DrumKitPtr a = fromDump.kitAt(i);
        const DrumKitPtr b = fromBackup.kitAt(int(kitSlots[i] - 1));
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->toBinary(), b->toBinary());
        // Expanded: the list's names in the records.
        EXPECT_EQ(a->getInstrument(1).left(12), QByteArray("Maple Kick  "));
        EXPECT_EQ(a->getInstrument(2).mid(68, 12), QByteArray("Maple Kick  "));
    }
}

TEST_F(TD20EXPRoads, TD12DumpIsExpandedToo)
{
    // Compressor codes 0-11 of a TD-12 kit become the TD-20EXP's 0-5; the
    // instrument names are the list's.
    const qsizetype size = gen2Layout::kTD12ImageSize;
    QByteArray image = SysexBuilder::gen2Image("Twelve", int(size));
    const int codes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const int expanded[] = {0, 1, 2, 2, 2, 3, 3, 4, 4, 5, 5, 5};
    for (qint64 pad = 0; pad < 12; ++pad) {
        const qsizetype record = gen2Layout::kCommonLength + pad * gen2Layout::kRecordLength;
        image[record + 12] = char(pad % 2);
        image[record + 13] = 0;
        image[record + 38] = char(codes[pad]);
    }
    const KitRowModel& rows = readDump(SysexBuilder::gen2Kit(SysexBuilder::bytes({0x00, 0x00, 0x09}), 0, image));
    ASSERT_EQ(rows.rowCount(), 1);
    auto* kit = dynamic_cast<gen2DrumKit*>(rows.kitAt(0).get());
    ASSERT_NE(kit, nullptr);
    ASSERT_EQ(kit->instrumentCount(), 15);
    for (qint64 pad = 1; pad <= 15; ++pad) {
        SCOPED_TRACE(pad);
        const QByteArray record = kit->getInstrument(pad);
        EXPECT_EQ(record.left(12), KitText::fixedWidth(kit->getInstrName(pad, true), 12));
        EXPECT_EQ(record.mid(68, 12), KitText::fixedWidth(kit->getInstrName(pad, false), 12));
    }
    // The TD-12's pads 1-12 land where the default map puts them; each
    // code of the table appears expanded on some pad's head.
    QList<int> found;
    for (qint64 pad = 1; pad <= 15; ++pad)
        found << int(kit->getPadCompressorType(pad, true));
    for (int i = 0; i < 12; ++i)
        EXPECT_TRUE(found.contains(expanded[i])) << codes[i];
    for (int code : found)
        EXPECT_LE(code, 5);
}
