/*
 * Exercises the TD-30 kit image: a 228-byte common block that starts with the name, then fifteen
 * pads of 248 bytes, each a 124-byte head and a 124-byte rim. All pads are stored whole, so the
 * image has 3948 bytes and equals the common block plus the records. Kits are loaded or filled,
 * edited through one method, and compared byte by byte with a record patched by hand. Each half
 * holds the instrument's name and two copies of its ID, which have to be kept in step.
 */
#include "kits/TD30DrumKit.h"
#include "kits/drumUtilities.h"
#include "newGenKitFixtures.h"

#include <gtest/gtest.h>

using newgen::bytes;
using newgen::pattern;

namespace {

class Td30Kit : public ::testing::Test {
protected:
    // The pattern switch lives in shared state and would otherwise carry over into the next test.
    void TearDown() override { drumUtilities::resetState(); }

    static QByteArray common() { return QByteArray("Studio      ") + pattern(216, 1); }
    static QByteArray record(int pad) { return pattern(248, 300 + pad); }

    static TD30DrumKit filled()
    {
        TD30DrumKit kit;
        kit.setCommon(common());
        for (int p = 1; p <= 15; ++p)
            kit.setInstrument(p, record(p));
        return kit;
    }
};

TEST_F(Td30Kit, ConstructedKitIsEmpty)
{
    TD30DrumKit kit;
    EXPECT_EQ(kit.instrumentCount(), 15);
    EXPECT_TRUE(kit.toBinary().isEmpty());
    EXPECT_EQ(kit.getName(), QString());
    EXPECT_EQ(kit.getComment(), QString());
}

TEST_F(Td30Kit, ImageReadFromStreamRoundTrips)
{
    // 15 * 248 = 3720 bytes of pad data.
    const QByteArray image = common() + pattern(3720, 9);
    const QByteArray file = pattern(48, 2) + image + pattern(100, 3);
    newgen::ByteStream in(file, 48);

    auto kit = drumUtilities::newDrumKit("TD-30");
    ASSERT_TRUE(kit);
    kit->setCommon(in.buffer.read(228));
    // Must follow the read of the common block, as both use the same stream position. 124 is the
    // size of one half.
    kit->loadInstruments(in.buffer, 124, 15);

    EXPECT_EQ(in.buffer.pos(), 48 + 3948);
    EXPECT_EQ(kit->toBinary(), image);
    EXPECT_EQ(kit->getName(), QString("Studio"));
    EXPECT_EQ(kit->getInstrument(1), bytes(image, 229, 476));
    // Pad 15 starts after 228 + 14 * 248 = 3700 bytes.
    EXPECT_EQ(kit->getInstrument(15), bytes(image, 3701, 3948));
}

TEST_F(Td30Kit, BlankKitResourceDropsTheLengthBytes)
{
    // One length byte stands before the common block and before each pad record; the image built
    // alongside leaves them out.
    QByteArray resource = char(228) + common();
    QByteArray expected = common();
    for (int p = 1; p <= 15; ++p) {
        resource += char(248) + record(p);
        expected += record(p);
    }
    // 1 + 228 + 15 * (1 + 248).
    ASSERT_EQ(resource.size(), 3964);
    TD30DrumKit kit;
    kit.initBlankKit(resource);
    EXPECT_EQ(kit.toBinary(), expected);
}

TEST_F(Td30Kit, NameNeedsTwelveBytesOfCommonBlock)
{
    TD30DrumKit kit;
    // One byte short of the name field gives an empty name, not a cut one.
    kit.setCommon(common().left(11));
    EXPECT_EQ(kit.name, QString());
    kit.setCommon(common().left(12));
    // The member keeps its padding, which getName() strips.
    EXPECT_EQ(kit.name, QString("Studio      "));
}

TEST_F(Td30Kit, ChangeNameWritesTwelveBytes)
{
    struct Case {
        const char* text;
        QByteArray field;
        QString shown;
    };
    // The field is always filled to 12 bytes, so a shorter name leaves nothing of the old one
    // behind, and a thirteenth character is dropped.
    const Case cases[] = {
        {"Funk", "Funk        ", "Funk"},
        {"Funk    ", "Funk        ", "Funk"},
        {"", "            ", ""},
        {"Twelve Chars", "Twelve Chars", "Twelve Chars"},
        {"Thirteen Char", "Thirteen Cha", "Thirteen Cha"},
    };
    for (const Case& c : cases) {
        TD30DrumKit kit = filled();
        kit.changeName(c.text);
        const QByteArray after = kit.getCommon();
        ASSERT_EQ(after.size(), 228) << c.text;
        EXPECT_EQ(bytes(after, 1, 12), c.field) << c.text;
        EXPECT_EQ(after.mid(12), common().mid(12)) << c.text;
        EXPECT_EQ(kit.getName(), c.shown) << c.text;
    }
}

TEST_F(Td30Kit, ChangeInstrumentWritesNameAndBothIdCopies)
{
    newgen::loadInstrumentList();
    struct Case {
        bool head;
        qint64 id;
        QByteArray nameField;
        QByteArray idBytes;
    };
    // IDs are stored high byte first: 291 is 0x0123 and 700 is 0x02BC. The name is padded or cut
    // to 12 characters.
    const Case cases[] = {
        {true, 291, "Tight Snr   ", QByteArray("\x01\x23", 2)},
        {false, 291, "Tight Snr   ", QByteArray("\x01\x23", 2)},
        {true, 700, "Very Long In", QByteArray("\x02\xbc", 2)},
    };
    for (const Case& c : cases) {
        TD30DrumKit kit = filled();
        kit.changeInstrument(3, c.head, c.id);
        const QByteArray r = kit.getInstrument(3);
        // Start of the half, counted from 0. The name goes to its bytes 1-12 and the ID to bytes
        // 13-14 and 17-18; bytes 15-16 between the copies must stay.
        const qsizetype at = c.head ? 0 : 124;
        QByteArray expected = record(3);
        expected.replace(at, 12, c.nameField);
        expected.replace(at + 12, 2, c.idBytes);
        expected.replace(at + 16, 2, c.idBytes);
        EXPECT_EQ(r, expected) << c.id << c.head;
        // The name shown is looked up by ID, not taken from the 12 stored characters.
        EXPECT_EQ(kit.getInstrName(3, c.head),
                  drumUtilities::getInstrName(c.id)) << c.id;
    }
    TD30DrumKit kit = filled();
    const QByteArray image = kit.toBinary();
    // Pad 16 does not exist: the write is ignored, and the read below falls back to ID 0.
    kit.changeInstrument(16, true, 291);
    EXPECT_EQ(kit.toBinary(), image);
    EXPECT_EQ(kit.getInstrName(16, true), QString("Silence"));
}

// The names are read from the second copy of the ID (bytes 17-18, 141-142).
TEST_F(Td30Kit, InstrumentNameReadsTheSecondIdCopy)
{
    newgen::loadInstrumentList();
    TD30DrumKit kit = filled();
    QByteArray r = record(1);
    // The first copies are set to 0, which would read as Silence, so a lookup that used them would
    // show. The length 2 is passed because a plain string would end at the zero byte.
    r.replace(12, 2, QByteArray("\x00\x00", 2));
    r.replace(16, 2, QByteArray("\x01\x2c", 2));
    r.replace(136, 2, QByteArray("\x00\x00", 2));
    r.replace(140, 2, QByteArray("\x01\x23", 2));
    kit.setInstrument(1, r);
    EXPECT_EQ(kit.getInstrName(1, true), QString("Maple Tom 12"));
    // The number is the instrument's place in the loaded list, not its ID, which is 300 here.
    EXPECT_EQ(kit.getInstrNumber(1, true), 51);
    EXPECT_EQ(kit.getInstrName(1, false), QString("Tight Snr"));
}

TEST_F(Td30Kit, PasteKeepsThePadBoundBytes)
{
    const QByteArray cur = record(5);
    const QByteArray src = pattern(248, 777);
    // In each half bytes 49-52 belong to the pad and keep their old content: 48 pasted, 4 kept, 72
    // pasted. For the rim these are bytes 173-176 of the record.
    const QByteArray pastedHead = src.left(48) + cur.mid(48, 4) + src.mid(52, 72);
    const QByteArray pastedRim = src.mid(124, 48) + cur.mid(172, 4) + src.mid(176);
    struct Case {
        int mode;
        QByteArray expected;
    };
    // Mode 0 pastes both halves, 1 the head, 2 the rim, and 3 leaves the record alone.
    const Case cases[] = {
        {0, pastedHead + pastedRim},
        {1, pastedHead + cur.mid(124)},
        {2, cur.left(124) + pastedRim},
        {3, cur},
    };
    for (const Case& c : cases) {
        TD30DrumKit kit = filled();
        kit.pasteInstrument(5, src, c.mode);
        EXPECT_EQ(kit.getInstrument(5), c.expected) << c.mode;
    }
}

TEST_F(Td30Kit, SwapLeavesThePadBoundBytesInPlace)
{
    TD30DrumKit kit = filled();
    const QByteArray r = record(7);
    // The parts before and after the pad-bound bytes trade places in two runs, 48 and 72 bytes
    // long. A second swap must therefore restore the record exactly.
    kit.swapHeadAndRim(7);
    const QByteArray s = kit.getInstrument(7);
    EXPECT_EQ(bytes(s, 1, 48), bytes(r, 125, 172));
    EXPECT_EQ(bytes(s, 125, 172), bytes(r, 1, 48));
    EXPECT_EQ(bytes(s, 53, 124), bytes(r, 177, 248));
    EXPECT_EQ(bytes(s, 177, 248), bytes(r, 53, 124));
    EXPECT_EQ(bytes(s, 49, 52), bytes(r, 49, 52));
    EXPECT_EQ(bytes(s, 173, 176), bytes(r, 173, 176));
    kit.swapHeadAndRim(7);
    EXPECT_EQ(kit.getInstrument(7), r);
}

TEST_F(Td30Kit, CloneCopiesBytesWhateverThePatternSwitch)
{
    for (bool erase : {false, true}) {
        // clone() has to give the same bytes with the switch on or off, so the value is set before
        // the kit is filled and copied.
        drumUtilities::state().erasePadPattern = erase;
        TD30DrumKit kit = filled();
        auto copy = kit.clone();
        ASSERT_TRUE(std::dynamic_pointer_cast<TD30DrumKit>(copy));
        EXPECT_EQ(copy->toBinary(), kit.toBinary()) << erase;
        // Renaming the copy must not reach the original's common block.
        copy->changeName("Changed");
        EXPECT_EQ(kit.getName(), QString("Studio"));
    }
    TD30DrumKit kit;
    EXPECT_FALSE(kit.isChangeableRide(10));
    EXPECT_FALSE(kit.isChangeableRide(11));
    EXPECT_TRUE(kit.hasRim(1));
}

} // namespace
