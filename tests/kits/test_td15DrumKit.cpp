/*
 * Exercises the TD-15 kit image: a 128-byte common block with name and comment, then eleven pads.
 * In memory each pad is a 40-byte record, a 20-byte head followed by a 20-byte rim, but the image
 * holds only the head of pads 1 and 10, so it is 528 bytes long. Kits are filled from a stream,
 * from a resource or pad by pad, then edited, and the bytes are compared through getInstrument,
 * getCommon and toBinary. Pads count from 1.
 */
#include "kits/drumUtilities.h"
#include "kits/td15DrumKit.h"
#include "newGenKitFixtures.h"

#include <gtest/gtest.h>

using newgen::bytes;
using newgen::pattern;

namespace {

class Td15Kit : public ::testing::Test {
protected:
    // Tests here can change state that drumUtilities shares between kits, such as instrMap, so it
    // is reset after each one.
    void TearDown() override { drumUtilities::resetState(); }

    // 128-byte common block with a name and comment, then eleven 40-byte records.
    static QByteArray common()
    {
        // 12 bytes of name, 14 of comment and 102 of filler make 128. Both texts are padded with
        // spaces to their full width.
        return QByteArray("Rock Kit    ") + QByteArray("Loud and wide ") + pattern(102, 1);
    }
    // The seed depends on the pad, and tests call this again to get the bytes they expect.
    static QByteArray record(int pad) { return pattern(40, 100 + pad); }

    static td15DrumKit filled()
    {
        td15DrumKit kit;
        kit.setCommon(common());
        for (int p = 1; p <= 11; ++p)
            kit.setInstrument(p, record(p));
        return kit;
    }
};

TEST_F(Td15Kit, ConstructedKitIsEmpty)
{
    td15DrumKit kit;
    EXPECT_EQ(kit.instrumentCount(), 11);
    EXPECT_TRUE(kit.toBinary().isEmpty());
    EXPECT_EQ(kit.getName(), QString());
    EXPECT_EQ(kit.getComment(), QString());
}

// The pad data of a backup hold only the head half of pads 1 and 10; the
// reader must consume exactly 400 bytes and give the same image back.
TEST_F(Td15Kit, ImageReadFromStreamRoundTrips)
{
    // The 400 pad bytes are nine full records of 40 and two heads of 20.
    const QByteArray image = common() + pattern(400, 7);
    const QByteArray file = pattern(33, 2) + image + pattern(50, 3);
    // Reading starts behind 33 foreign bytes, and 50 more follow the image, so a reader that takes
    // too few or too many bytes ends at the wrong position.
    newgen::ByteStream in(file, 33);

    auto kit = drumUtilities::newDrumKit("TD-15");
    ASSERT_TRUE(kit);
    kit->setCommon(in.buffer.read(128));
    // Continues where the common block ended. The 20 is the size of one half, not of a whole pad.
    kit->loadInstruments(in.buffer, 20, 11);

    EXPECT_EQ(in.buffer.pos(), 33 + 528);
    EXPECT_EQ(kit->toBinary(), image);
    EXPECT_EQ(kit->getName(), QString("Rock Kit"));
    EXPECT_EQ(kit->getComment(), QString("Loud and wide"));
    // Kick: image bytes 129-148, bell: 469-488, each stored twice.
    EXPECT_EQ(kit->getInstrument(1), bytes(image, 129, 148) + bytes(image, 129, 148));
    // Pad 1 takes only 20 image bytes, so pad 2 starts at 149. Eight full records up to pad 9 then
    // end at 468, which puts pad 10 at 469.
    EXPECT_EQ(kit->getInstrument(10), bytes(image, 469, 488) + bytes(image, 469, 488));
    EXPECT_EQ(kit->getInstrument(2), bytes(image, 149, 188));
    EXPECT_EQ(kit->getInstrument(11), bytes(image, 489, 528));
}

TEST_F(Td15Kit, BlankKitResourceGivesImageWithoutKickAndBellRims)
{
    QByteArray resource;
    // In a resource each block is preceded by one byte holding its length, and the pads all have
    // both halves.
    resource += char(128) + common();
    for (int p = 1; p <= 11; ++p)
        resource += char(40) + record(p);
    // 1 + 128 for the common block and 11 * (1 + 40) for the pads.
    ASSERT_EQ(resource.size(), 580);

    td15DrumKit kit;
    kit.initBlankKit(resource);
    // The image has neither the length bytes nor the rims of pads 1 and 10.
    QByteArray expected = common();
    for (int p = 1; p <= 11; ++p)
        expected += (p == 1 || p == 10) ? record(p).left(20) : record(p);
    EXPECT_EQ(kit.toBinary(), expected);
    EXPECT_EQ(kit.toBinary().size(), 528);
}

TEST_F(Td15Kit, RimsAreMissingOnKickAndBellOnly)
{
    td15DrumKit kit;
    for (int pad : {1, 10})
        EXPECT_FALSE(kit.hasRim(pad)) << pad;
    // Pad 12 lies outside the eleven pads and still reports a rim, so hasRim() cannot serve as a
    // range check.
    for (int pad : {2, 9, 11, 12})
        EXPECT_TRUE(kit.hasRim(pad)) << pad;
    EXPECT_FALSE(kit.isChangeableRide(9));
    EXPECT_FALSE(kit.isChangeableRide(10));
}

TEST_F(Td15Kit, ShortCommonBlockHasNoNameOrComment)
{
    td15DrumKit kit;
    // Name and comment are taken together and need 26 bytes. With 25 even the name stays empty,
    // although its 12 bytes are there.
    kit.setCommon(common().left(25));
    EXPECT_EQ(kit.name, QString());
    EXPECT_EQ(kit.comment, QString());
    kit.setCommon(common().left(26));
    // The members keep the padding; getName() and getComment() return the text without it.
    EXPECT_EQ(kit.name, QString("Rock Kit    "));
    EXPECT_EQ(kit.comment, QString("Loud and wide "));
}

TEST_F(Td15Kit, NameAndCommentAreWrittenAtTheirWidth)
{
    struct Case {
        const char* text;
        bool isName;
        QByteArray field;    // bytes 1-12 (name) or 13-26 (comment) afterwards
        QString shown;
    };
    // Short texts are filled with spaces and long ones cut, at 12 characters for a name and 14 for
    // a comment. Trailing spaces typed by the user cannot be told from padding and are gone when
    // read.
    const Case cases[] = {
        {"Jazz", true, "Jazz        ", "Jazz"},
        {"Jazz   ", true, "Jazz        ", "Jazz"},
        {"", true, "            ", ""},
        {"A Much Longer Name", true, "A Much Longe", "A Much Longe"},
        {"X", false, "X             ", "X"},
        {"Comment that runs on", false, "Comment that r", "Comment that r"},
    };
    for (const Case& c : cases) {
        // A fresh kit for each case, so that no earlier edit hides a wrong write.
        td15DrumKit kit = filled();
        const QByteArray before = kit.getCommon();
        if (c.isName)
            kit.changeName(c.text);
        else
            kit.changeComment(c.text);
        const QByteArray after = kit.getCommon();
        ASSERT_EQ(after.size(), 128) << c.text;
        EXPECT_EQ(c.isName ? bytes(after, 1, 12) : bytes(after, 13, 26), c.field) << c.text;
        // The other field and the rest of the block stay.
        EXPECT_EQ(c.isName ? bytes(after, 13, 26) : bytes(after, 1, 12),
                  c.isName ? bytes(before, 13, 26) : bytes(before, 1, 12)) << c.text;
        EXPECT_EQ(after.mid(26), before.mid(26)) << c.text;
        EXPECT_EQ(c.isName ? kit.getName() : kit.getComment(), c.shown) << c.text;
        EXPECT_EQ(kit.toBinary().left(128), after);
    }
}

TEST_F(Td15Kit, ChangeInstrumentWritesTheIdHighByteFirst)
{
    // Needed before names and list numbers can be looked up by instrument ID.
    newgen::loadInstrumentList();
    td15DrumKit kit = filled();
    // 291 is 0x0123. The ID sits in bytes 3-4 of a half, and false selects the rim, so it lands in
    // bytes 23-24 of the record.
    kit.changeInstrument(2, false, 291);
    const QByteArray r = kit.getInstrument(2);
    EXPECT_EQ(bytes(r, 23, 24), QByteArray("\x01\x23", 2));
    QByteArray expected = record(2);
    expected[22] = 0x01;
    expected[23] = 0x23;
    EXPECT_EQ(r, expected);
    EXPECT_EQ(kit.getInstrName(2, false), QString("Tight Snr"));
    EXPECT_EQ(kit.getInstrNumber(2, false), 42);

    kit.changeInstrument(2, true, 300);
    EXPECT_EQ(bytes(kit.getInstrument(2), 3, 4), QByteArray("\x01\x2c", 2));
    EXPECT_EQ(kit.getInstrName(2, true), QString("Maple Tom 12"));

    const QByteArray image = kit.toBinary();
    // There is no pad 12, so the edit is ignored and the image stays as it was.
    kit.changeInstrument(12, true, 291);
    EXPECT_EQ(kit.toBinary(), image);
    // Out of range reads instrument ID 0.
    EXPECT_EQ(kit.getInstrName(12, true), QString("Silence"));
}

TEST_F(Td15Kit, PasteKeepsThePadBoundBytes)
{
    const QByteArray cur = record(3);
    const QByteArray src = pattern(40, 999);
    struct Case {
        int mode;
        QByteArray expected;
    };
    // Of each 20-byte half the first 16 bytes are pasted and the last 4 stay with the pad. Mode 0
    // pastes both halves, 1 the head, 2 the rim, and 3 changes nothing.
    const Case cases[] = {
        {0, src.left(16) + cur.mid(16, 4) + src.mid(20, 16) + cur.mid(36, 4)},
        {1, src.left(16) + cur.mid(16, 24)},
        {2, cur.left(20) + src.mid(20, 16) + cur.mid(36, 4)},
        {3, cur},
    };
    for (const Case& c : cases) {
        td15DrumKit kit = filled();
        kit.pasteInstrument(3, src, c.mode);
        EXPECT_EQ(kit.getInstrument(3), c.expected) << c.mode;
    }
    td15DrumKit kit = filled();
    const QByteArray image = kit.toBinary();
    kit.pasteInstrument(12, src, 0);
    EXPECT_EQ(kit.toBinary(), image);
}

TEST_F(Td15Kit, SwapExchangesWholeHalves)
{
    td15DrumKit kit = filled();
    // Unlike a paste, the swap also moves the last 4 bytes of each half.
    kit.swapHeadAndRim(4);
    EXPECT_EQ(kit.getInstrument(4), record(4).mid(20) + record(4).left(20));
    kit.swapHeadAndRim(4);
    EXPECT_EQ(kit.getInstrument(4), record(4));
}

// Through the base paste map: a rim pasted onto a head lands in bytes 1-16.
TEST_F(Td15Kit, PasteSpecialPastesSingleHalves)
{
    td15DrumKit dest = filled();
    auto source = std::make_shared<td15DrumKit>();
    source->setCommon(common());
    for (int p = 1; p <= 11; ++p)
        source->setInstrument(p, pattern(40, 500 + p));
    // Two entries per pad, head then rim, where 0 leaves that half alone. A source half is coded
    // as 2 * pad - 1 for the head and 2 * pad for the rim, so 6 is the rim of pad 3.
    QVector<qint64> codes(22, 0);
    codes[2] = 6;   // pad 2 head <- source pad 3 rim
    codes[3] = 1;   // pad 2 rim  <- source pad 1 head
    dest.pasteSpecial(source, codes);
    const QByteArray cur = record(2);
    const QByteArray s3 = source->getInstrument(3);
    const QByteArray s1 = source->getInstrument(1);
    EXPECT_EQ(dest.getInstrument(2),
              s3.mid(20, 16) + cur.mid(16, 4) + s1.left(16) + cur.mid(36, 4));
    // Pads whose codes are 0 must keep their records.
    for (int p : {1, 3, 4, 11})
        EXPECT_EQ(dest.getInstrument(p), record(p)) << p;
}

TEST_F(Td15Kit, CloneIsAnIndependentCopy)
{
    td15DrumKit kit = filled();
    auto copy = kit.clone();
    ASSERT_TRUE(std::dynamic_pointer_cast<td15DrumKit>(copy));
    EXPECT_EQ(copy->toBinary(), kit.toBinary());
    EXPECT_EQ(copy->getComment(), kit.getComment());
    // Both edits go to the copy; the original must not share its common block or its pad records.
    copy->changeName("Other");
    copy->changeInstrument(5, true, 7);
    EXPECT_EQ(kit.getName(), QString("Rock Kit"));
    EXPECT_EQ(kit.getInstrument(5), record(5));
}

TEST_F(Td15Kit, IdentityRearrangementKeepsTheImage)
{
    auto kit = std::make_shared<td15DrumKit>(filled());
    // remapInstruments() takes its order from this shared map, which must be set first. The
    // entries are pad indexes counted from 0.
    drumUtilities::state().instrMap = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    auto made = drumUtilities::remapInstruments(kit);
    EXPECT_EQ(made->toBinary(), kit->toBinary());
}

} // namespace
