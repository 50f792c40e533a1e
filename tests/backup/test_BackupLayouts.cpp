#include "backup/BackupLayouts.h"
#include "support/BackupBuilders.h"

#include <gtest/gtest.h>

using namespace BackupLayouts;

TEST(BackupLayouts, OffsetsOfEveryFormat)
{
    const struct {
        const Layout& layout;
        qint64 header, kitStart, afterSlots, extra;
    } cases[] = {
        {td20(), 1092, 7540, 116940, 0},
        {td20exp(), 1252, 7700, 226500, 0},
        {td9(), 756, 10620, 113184, 4},
        {td30(), 1428, 6212, 401012, 0},
        {td15(), 368, 4560, 57360, 0},
        {td50(), 312, 13752, 464152, 1376},
        {td17(), 152, 336, 261936, 608},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layout.format.toStdString());
        EXPECT_EQ(c.layout.headerLength(), c.header);
        EXPECT_EQ(c.layout.kitStart(), c.kitStart);
        EXPECT_EQ(c.layout.kitStart() + c.layout.slotsLength(), c.afterSlots);
        EXPECT_EQ(c.layout.extraAfterSlots, c.extra);
        // Name and version fields lie inside the header.
        EXPECT_LE(c.layout.nameLocation - 1 + c.layout.nameLen, c.header);
        EXPECT_LE(c.layout.verLocation - 1 + c.layout.verLen, c.header);
    }
}

TEST(BackupLayouts, SlotOffsetsInTheKitBlock)
{
    // TD-15: kit n's common part, then its rest after all common parts.
    EXPECT_EQ(td15().commonOffset(1), 0);
    EXPECT_EQ(td15().restOffset(1), 12800);
    EXPECT_EQ(td15().commonOffset(100), 12672);
    EXPECT_EQ(td15().restOffset(100), 52400);
    EXPECT_EQ(td9().restOffset(2), 8484);
    // Contiguous: the rest follows its own common part.
    EXPECT_EQ(td20().commonOffset(3), 4376);
    EXPECT_EQ(td20().restOffset(3), 4376 + 2188);
}

TEST(BackupLayouts, IdentifyByTag)
{
    auto header = [](const QByteArray& tag) { return tag + QByteArray(40, 'x'); };
    const struct {
        QByteArray file;
        FileKind kind;
        const char* model;
        qint64 kits;
        qint64 firstKit;
    } cases[] = {
        {header(QByteArray("TD-50\0BK", 8)), FileKind::Backup, "TD-50", 100, 13752},
        {header(QByteArray("td-50\0kt", 8)), FileKind::SingleKit, "TD-50", 1, 48},
        {header(QByteArray("TD-17\0BK", 8)), FileKind::Backup, "TD-17", 100, 336},
        {header(QByteArray("TD-17\0KT", 8)), FileKind::SingleKit, "TD-17", 1, 48},
        {header("TD-30 BK"), FileKind::Backup, "TD-30", 100, 6212},
        {header("TD-30 KT"), FileKind::SingleKit, "TD-30", 1, 48},
        {header("TD-25 BK"), FileKind::Unsupported, "TD-25", 0, 0},
        {header(QByteArray("TD-15\0BK", 8)), FileKind::Backup, "TD-15", 100, 4560},
        {header(QByteArray("TD-11\0BK", 8)), FileKind::Backup, "TD-11", 50, 4560},
        {header(QByteArray("TD-11\0KT", 8)), FileKind::SingleKit, "TD-11", 1, 48},
        {BackupBuilders::td20(), FileKind::TD20Family, "TD-20", 50, 7540},
        {BackupBuilders::td20exp(), FileKind::TD20Family, "TD-20EXP", 100, 7700},
        // No tag: a TD-20 backup only with a TD-20 header's shape (a file
        // too short to judge may be one cut short).
        {QByteArray("Stage Set   1.00"), FileKind::TD20Family, "TD-20", 50, 7540},
        {QByteArray("TD-30"), FileKind::TD20Family, "TD-20", 50, 7540},
        {QByteArray(), FileKind::TD20Family, "TD-20", 50, 7540},
        {QByteArray::fromHex("F041100000007A12") + QByteArray(8000, '\x11'), FileKind::NotBackup, "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const Identified id = identify(c.file);
        EXPECT_EQ(id.kind, c.kind);
        EXPECT_EQ(id.model, QString::fromLatin1(c.model));
        EXPECT_EQ(id.kitsToRead, c.kits);
        EXPECT_EQ(id.firstKit, c.firstKit);
    }
    // Trailing blanks of the first 8 bytes do not count.
    EXPECT_EQ(identify("TD-30 BK" + QByteArray(4, ' ')).kind, FileKind::Backup);
}

// An untagged backup is known by its shape: a header of text, a first kit
// that is not text. A SysEx dump, a text file or random bytes have neither.
TEST(BackupLayouts, ShapeOfAnUntaggedBackup)
{
    QByteArray dump = BackupBuilders::pattern(3, 417050);
    dump.replace(0, 6, QByteArray::fromHex("F041100000007A12").left(6));
    const QByteArray text = QByteArray("Stage Set   1.00").repeated(20000);
    QByteArray nulHeader = BackupBuilders::td20();
    nulHeader.replace(0, 16, QByteArray(16, '\0'));
    const struct {
        const char* name;
        QByteArray file;
        bool td20;
        bool td9;
    } cases[] = {
        {"TD-20 backup", BackupBuilders::td20(), true, false},
        {"TD-20EXP backup", BackupBuilders::td20exp(), true, false},
        {"TD-20 header alone", QByteArray("Stage Set   1.00"), true, true},
        // A header of text before bytes that are not: by shape a TD-9
        // backup could be a TD-20 one cut short (readers tell the two
        // apart by the length).
        {"TD-9 backup", BackupBuilders::td9(), true, true},
        {"SysEx dump", dump, false, false},
        {"random bytes", BackupBuilders::pattern(9, 300000), false, false},
        {"text", text, false, false},
        {"a header of NULs", nulHeader, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hasTD20Shape(c.file), c.td20);
        EXPECT_EQ(hasTD9Shape(c.file), c.td9);
    }
}

TEST(BackupLayouts, ForModel)
{
    EXPECT_EQ(forModel(QStringLiteral("td-11")), &td15());
    EXPECT_EQ(forModel(QStringLiteral("TD-9v2")), &td9());
    EXPECT_EQ(forModel(QStringLiteral("TD-20EXP"), BackupBuilders::td20exp()), &td20exp());
    EXPECT_EQ(forModel(QStringLiteral("TD-20EXP"), BackupBuilders::td20()), &td20());
    EXPECT_EQ(forModel(QStringLiteral("TD-12")), nullptr);
    EXPECT_EQ(forModel(QStringLiteral("TD-25")), nullptr);
}
