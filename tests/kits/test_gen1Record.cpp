// First-generation kits: nibble fields, names, SysEx blocks, binary image and
// the instrument of a pad's head and rim.
#include "test_gen1Fixtures.h"

#include "kits/Functions.h"
#include "kits/KitText.h"
#include "support/SysexBuilder.h"

using namespace gen1test;

namespace {

using SysexBuilder::bytes;


} // namespace

// Each field is four bytes, with the value's low twelve bits in the last three, one nibble per
// byte and the highest first. 1000 is 0x3E8, so it packs as 00 03 0E 08. 4101 is 0x1005, and its
// top 1 has no byte to go to, which leaves 00 00 00 05.
TEST(Gen1Nibbles, PackTable)
{
    struct Case {
        qint64 value;
        QByteArray field;
    };
    const Case cases[] = {
        {0, bytes({0, 0, 0, 0})},
        {1000, bytes({0x00, 0x03, 0x0E, 0x08})},
        {960, bytes({0x00, 0x03, 0x0C, 0x00})},
        {4095, bytes({0x00, 0x0F, 0x0F, 0x0F})},
        {4101, bytes({0x00, 0x00, 0x00, 0x05})},  // beyond 12 bits: the low nibbles only
        {-1, bytes({0x00, 0x00, 0x00, 0x0F})},    // divisions truncate toward zero
    };
    for (const Case& c : cases)
        EXPECT_EQ(gen1DrumKit::packNibbles(c.value), c.field) << c.value;
}

// Only the low nibbles of bytes two to four count: 0x13, 0x2E and 0x38 give 3, 14 and 8, and 3 *
// 256 + 14 * 16 + 8 = 1000. The 0x7F in front would change the result if it were read.
TEST(Gen1Nibbles, UnpackIgnoresFirstByteAndHighBits)
{
    EXPECT_EQ(gen1DrumKit::unpackNibbles(bytes({0x7F, 0x13, 0x2E, 0x38})), 1000);
    EXPECT_EQ(gen1DrumKit::unpackNibbles(bytes({0x00, 0x03})), 0);  // too short to hold a field
}

TEST(Gen1Nibbles, RoundTripOverTwelveBits)
{
    for (qint64 v = 0; v <= 4095; ++v) {
        const QByteArray f = gen1DrumKit::packNibbles(v);
        // The size has to be asserted first because the next line indexes into the field.
        ASSERT_EQ(f.size(), 4);
        ASSERT_EQ(f[0], 0);
        ASSERT_EQ(gen1DrumKit::unpackNibbles(f), v);
    }
}

using Gen1Name = Gen1Test;

TEST_F(Gen1Name, DecodedFromCommonBlock)
{
    gen1DrumKit kit;
    // Seven bytes cannot hold the eight-byte name field, so the name reads as empty rather than as
    // partial text.
    kit.setCommon(QByteArray("ABCDEFG"));
    EXPECT_EQ(kit.getName(), QString());
    kit.setCommon(commonBlock("ROCK"));
    EXPECT_EQ(kit.getName(), QStringLiteral("ROCK"));
    // The name fills its eight bytes with five characters and three blanks, and the data after it
    // must not leak into the result. E9 is Latin-1 here; on its own it would not be valid UTF-8.
    kit.setCommon(QByteArray("Jazz\xE9   ") + block(17, 3));
    EXPECT_EQ(kit.getName(), QStringLiteral("Jazz\u00E9"));  // one byte per character
}

// A name is padded with blanks or cut to eight bytes so that the rest of the common block never
// shifts. A null name gives eight blanks.
TEST_F(Gen1Name, ChangeNameWritesExactlyEightBytes)
{
    struct Case {
        QString name;
        QByteArray field;
    };
    const Case cases[] = {
        {QStringLiteral("Funk  "), QByteArray("Funk    ")},
        {QStringLiteral("EightChr"), QByteArray("EightChr")},
        {QStringLiteral("MuchTooLongName"), QByteArray("MuchTooL")},
        {QString(), QByteArray("        ")},
    };
    for (const Case& c : cases) {
        gen1DrumKit kit;
        const QByteArray common = commonBlock("Old Name");
        kit.setCommon(common);
        kit.changeName(c.name);
        EXPECT_EQ(kit.getCommon().size(), common.size()) << qPrintable(c.name);
        EXPECT_EQ(kit.getCommon().left(8), c.field) << qPrintable(c.name);
        EXPECT_EQ(kit.getCommon().mid(8), common.mid(8)) << qPrintable(c.name);
        // The name member keeps the padded field while getName() trims it, so the two differ for
        // "Funk" but agree for "EightChr".
        EXPECT_EQ(kit.name, QString::fromLatin1(c.field));
        EXPECT_EQ(kit.getName(), KitText::trimTrailing(QString::fromLatin1(c.field)));
    }
}

// Without a whole name field to overwrite, the edit is dropped, since writing it would change the
// block's length.
TEST_F(Gen1Name, ChangeNameNeverLengthensAShortBlock)
{
    gen1DrumKit kit;
    kit.setCommon(QByteArray("ABC"));
    kit.changeName(QStringLiteral("New Kit"));
    EXPECT_EQ(kit.getCommon(), QByteArray("ABC"));
}

using Gen1Sysex = Gen1Test;

TEST_F(Gen1Sysex, ThirteenBlocksRoundTrip)
{
    for (const QString model : {"TD-6", "TD-8", "TD-10", "TD-10EXP"}) {
        select(model);
        QByteArray expected = commonBlock("Kit One");
        // The binary image is the same data without the F7 that closes each block, hence one byte
        // is chopped off block by block.
        QByteArray image = expected.chopped(1);
        for (int pad = 1; pad <= 12; ++pad) {
            expected += block(padDataLength(model), pad);
            image += block(padDataLength(model), pad).chopped(1);
        }
        auto kit = fullKit(model);
        EXPECT_EQ(kit->toSysex(), expected) << qPrintable(model);
        EXPECT_EQ(kit->toSysex().count(char(0xF7)), 13);
        EXPECT_EQ(kit->toBinary(), image) << qPrintable(model);
        EXPECT_FALSE(kit->toBinary().contains(char(0xF7)));

        // What the writer sends comes back as the same kit.
        gen1DrumKit copy;
        const auto blocks = kit->toSysexBlocks();
        ASSERT_EQ(blocks.size(), 13);
        for (int k = 0; k < blocks.size(); ++k) {
            // Part 0 is the common block and parts 1 to 12 are the pads, so in a full kit the list
            // index equals the part number.
            EXPECT_EQ(blocks[k].part, k);
            copy.addSysex(blocks[k].part, blocks[k].data);
        }
        EXPECT_EQ(copy.toSysex(), kit->toSysex());
        EXPECT_EQ(copy.getName(), QStringLiteral("Kit One"));
    }
}

// A part number comes from the pad, not from the place in the list. With pad 5 absent, pad 6 sits
// at index 5 yet keeps part 6; numbering by index would give it the address of pad 5.
TEST_F(Gen1Sysex, MissingPadKeepsTheOthersAtTheirAddresses)
{
    select("TD-8");
    gen1DrumKit kit;
    kit.addSysex(0, commonBlock("Gap"));
    for (int pad = 1; pad <= 12; ++pad)
        if (pad != 5)
            kit.addSysex(pad, block(kTD8PadData, pad));

    const auto blocks = kit.toSysexBlocks();
    ASSERT_EQ(blocks.size(), 12);
    for (const SysexBlock& b : blocks) {
        EXPECT_NE(b.part, 5);
        if (b.part > 0) {
            EXPECT_EQ(b.data, block(kTD8PadData, int(b.part))) << b.part;
        }
    }
    QByteArray joined;
    for (const SysexBlock& b : blocks)
        joined += b.data;
    EXPECT_EQ(kit.toSysex(), joined);
    // The sizes count data without the closing F7, and the absent pad leaves no filler behind.
    EXPECT_EQ(kit.toBinary().size(), kTD8CommonData + 11 * kTD8PadData);
}

TEST_F(Gen1Sysex, EmptyKitAndStrayParts)
{
    gen1DrumKit kit;
    EXPECT_TRUE(kit.toSysex().isEmpty());
    EXPECT_TRUE(kit.toBinary().isEmpty());
    EXPECT_TRUE(kit.toSysexBlocks().isEmpty());

    // Parts run from 0 to 12; the numbers just outside that range are dropped and leave the pad
    // count alone.
    kit.addSysex(13, block(10, 1));
    kit.addSysex(-1, block(10, 2));
    EXPECT_TRUE(kit.toSysex().isEmpty());
    EXPECT_EQ(kit.instrumentCount(), 12);

    // Pad 3 arrives before the common block, yet the output is ordered by part. The block at index
    // 1 still reports part 3.
    kit.addSysex(3, block(10, 3));
    kit.addSysex(0, commonBlock("Later"));
    EXPECT_EQ(kit.toSysex(), commonBlock("Later") + block(10, 3));
    EXPECT_EQ(kit.toSysexBlocks().at(1).part, 3);
}

namespace {

// A kit class whose SysEx form is fixed bytes, to check how the base cuts it.
class FixedSysexKit : public drumKit {
public:
    explicit FixedSysexKit(QByteArray s) : bytes(std::move(s)) {}
    QByteArray toSysex() override { return bytes; }
    DrumKitPtr emptyKit() const override { return nullptr; }
    QByteArray bytes;
};

} // namespace

TEST(DrumKitSysexBlocks, BaseCutsAfterEachF7)
{
    // The literal is split because a hex escape takes in every hex digit after it, so \xF7
    // directly followed by c or d would be read as one longer escape. The 7 counts the joined
    // bytes.
    FixedSysexKit kit(QByteArray("ab\xF7" "c\xF7" "de", 7));
    const auto blocks = kit.toSysexBlocks();
    ASSERT_EQ(blocks.size(), 3);
    EXPECT_EQ(blocks[0].part, 0);
    EXPECT_EQ(blocks[0].data, QByteArray("ab\xF7"));
    EXPECT_EQ(blocks[1].part, 1);
    EXPECT_EQ(blocks[1].data, QByteArray("c\xF7"));
    // The bytes after the last F7 still form a block, so an unterminated tail is not lost.
    EXPECT_EQ(blocks[2].part, 2);
    EXPECT_EQ(blocks[2].data, QByteArray("de"));
    EXPECT_TRUE(FixedSysexKit(QByteArray()).toSysexBlocks().isEmpty());
}

using Gen1Instrument = Gen1Test;

// The head number fills the first four bytes on each model, while the place of the rim field
// varies. Comparing whole records shows that editing one side leaves all other bytes alone.
TEST_F(Gen1Instrument, HeadAndRimFieldsPerModel)
{
    struct Case {
        const char* model;
        int rimPos;
    };
    const Case cases[] = {{"TD-6", 20}, {"TD-8", 20}, {"TD-10", 16}, {"TD-10EXP", 16}};
    for (const Case& c : cases) {
        // The state is global, so it is cleared before the model is selected and the list loaded;
        // a later reset would drop that list.
        drumUtilities::resetState();
        select(c.model);
        // The keys are the numbers stored in the records. Entry 0 is there for the pad 13 lookup
        // below.
        drumUtilities::state().instruments = drumUtilities::InstrumentTable{
            {0, {QStringLiteral("Kick A"), 1}},
            {700, {QStringLiteral("Ride B"), 701}},
            {33, {QStringLiteral("Snare C"), 34}},
        };
        auto kit = fullKit(c.model);
        const QByteArray before = kit->getInstrument(3);

        kit->changeInstrument(3, false, 700);
        QByteArray after = kit->getInstrument(3);
        EXPECT_EQ(after, Functions::replaceString(before, gen1DrumKit::packNibbles(700), c.rimPos)) << c.model;
        EXPECT_EQ(kit->getInstrName(3, false), QStringLiteral("Ride B")) << c.model;

        kit->changeInstrument(3, true, 33);
        after = kit->getInstrument(3);
        EXPECT_EQ(after.left(4), gen1DrumKit::packNibbles(33));
        // The expected tail already holds the rim edit, so writing the head must not undo it.
        EXPECT_EQ(after.mid(4), Functions::replaceString(before, gen1DrumKit::packNibbles(700), c.rimPos).mid(4));
        EXPECT_EQ(kit->getInstrName(3, true), QStringLiteral("Snare C"));
        EXPECT_EQ(kit->getInstrName(3, false), QStringLiteral("Ride B"));

        // Pad 13 reads as instrument 0 and cannot be changed.
        EXPECT_EQ(kit->getInstrName(13, true), QStringLiteral("Kick A"));
        const QByteArray all = kit->toSysex();
        kit->changeInstrument(13, true, 33);
        EXPECT_EQ(kit->toSysex(), all);
    }
}

TEST_F(Gen1Instrument, UnknownNumberAndEmptyRecord)
{
    select("TD-8");
    gen1DrumKit kit;
    EXPECT_EQ(kit.getInstrName(1, true), QStringLiteral("Invalid"));  // no list loaded
    // There is no record to patch, so the change is dropped instead of creating one that holds
    // nothing but a number field.
    kit.changeInstrument(1, true, 5);
    EXPECT_TRUE(kit.getInstrument(1).isEmpty());
}
