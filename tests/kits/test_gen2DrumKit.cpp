/*
 * Checks a kit as a byte image: a 148-byte common block followed by one 136-byte record per pad.
 * The image travels as SysEx parts of 112 bytes, packed in groups of seven. addSysex gathers them
 * in kitDataBlock, and once every byte is there, or an operation needs the kit earlier, the buffer
 * is split into common block and records. Later edits go to those pieces, from which toBinary and
 * toSysex build their results. Many tests compare whole records, so that a stray write is noticed
 * as well as a missing one.
 */
#include "test_gen2Builders.h"

#include "kits/drumUtilities.h"
#include "sysex/SysexCodec.h"
#include "kits/gen2DrumKit.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace gen2Test;

namespace {

// Tests here load an instrument table and set the erasePadPattern flag in shared state; the reset
// on both sides keeps them from reaching another test.
class Gen2Kit : public ::testing::Test {
protected:
    void SetUp() override { drumUtilities::resetState(); }
    void TearDown() override { drumUtilities::resetState(); }
};

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

// The name a kit shows for an image: offsets 0..11, trailing blanks removed.
QString trimmedName(const QByteArray& image)
{
    // Latin-1 maps each byte to one character, so 12 bytes give 12 characters whatever a random
    // image holds.
    QString name = QString::fromLatin1(image.left(12));
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    return name;
}

// Takes the 1-based positions used in the tests; the cast keeps bytes from 0x80 up positive.
quint8 byteAt(const QByteArray& b, int pos1) { return static_cast<quint8>(b[pos1 - 1]); }

// Positions (1-based) where two equal-length byte strings differ.
QList<int> differences(const QByteArray& a, const QByteArray& b)
{
    QList<int> d;
    // Stops at the shorter string, so a change of length is not reported and has to be checked
    // separately.
    for (int i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i])
            d << i + 1;
    return d;
}

} // namespace

// --- construction ---------------------------------------------------------------------------

TEST_F(Gen2Kit, ModuleNameDecidesTheLayout)
{
    struct Case {
        const char* module;
        qint64 pads;
        qsizetype image;
        bool td20;
    };
    // The image size is 148 + 136 * pads: 15 pads give 2188 and 12 give 1780. TD-20 and TD-20EXP
    // select 15 pads, the latter in mixed case too; TD-25 and an empty name get the 12-pad layout.
    const Case cases[] = {
        {"TD-20", 15, 2188, true},  {"td-20exp", 15, 2188, true}, {"TD-20Exp", 15, 2188, true},
        {"TD-12", 12, 1780, false}, {"TD-25", 12, 1780, false},   {"", 12, 1780, false},
    };
    for (const Case& c : cases) {
        gen2DrumKit kit(QString::fromLatin1(c.module));
        EXPECT_EQ(kit.instrumentCount(), c.pads) << c.module;
        EXPECT_EQ(kit.imageSize(), c.image) << c.module;
        EXPECT_EQ(kit.isTD20(), c.td20) << c.module;
        EXPECT_FALSE(kit.isComplete);
        EXPECT_EQ(kit.modType, QString::fromLatin1(c.module));
        // Nothing has arrived and nothing was split, so the result is an empty array and not an
        // image of zeros.
        EXPECT_TRUE(kit.toBinary().isEmpty());
    }
}

// --- packing ------------------------------------------------------------------------------------

TEST_F(Gen2Kit, PacksTheWorkedExampleAndKnownSizes)
{
    struct Case {
        const char* module;
        qsizetype total;
        int parts;
        qsizetype lastPart;  // with its F7
    };
    // A full part is 16 groups of 7 bytes with a header each, 128 bytes, plus F7: 129. For TD-20,
    // 2188 = 19 * 112 + 60; the 60 bytes need 9 headers, so the last part is 60 + 9 + 1 = 70 and
    // the total 19 * 129 + 70 = 2521. For TD-12, 1780 = 15 * 112 + 100, which gives 100 + 15 + 1 =
    // 116 and a total of 2051.
    const Case cases[] = {{"TD-20", 2521, 20, 70}, {"TD-20EXP", 2521, 20, 70}, {"TD-12", 2051, 16, 116}};
    for (const Case& c : cases) {
        auto kit = patternedKit(QString::fromLatin1(c.module));
        // Image bytes below 80h pack with zero headers.
        QByteArray image = kit->toBinary();
        // A header collects the top bits of the bytes that follow it, so clearing those bits
        // leaves it nothing to hold.
        for (auto& b : image)
            b = static_cast<char>(b & 0x7F);
        kit = kitFromImage(QString::fromLatin1(c.module), image);
        const QByteArray packed = kit->toSysex();
        EXPECT_EQ(packed.size(), c.total) << c.module;
        const QList<QByteArray> parts = partsOf(packed);
        ASSERT_EQ(parts.size(), c.parts) << c.module;
        for (int j = 0; j + 1 < parts.size(); ++j)
            EXPECT_EQ(parts[j].size(), 129) << c.module << " part " << j;
        EXPECT_EQ(parts.last().size(), c.lastPart) << c.module;
        // Headers stand at every eighth byte from the start of a part; the closing F7 is left out
        // of the scan.
        for (const QByteArray& p : parts)
            for (qsizetype h = 0; h < p.size() - 1; h += 8)
                EXPECT_EQ(p[h], '\0') << c.module;

        // The worked example: 81 02 83 04 05 06 87 -> 45 01 02 03 04 05 06 07.
        QByteArray common = commonBlock();
        // The header's lowest bit belongs to the first byte: bytes 1, 3 and 7 have their top bit
        // set, giving 1 + 4 + 64 = 0x45. Seven bytes replace seven, so the block keeps its length.
        common.replace(0, 7, hex("81028304050687"));
        kit->setCommon(common);
        EXPECT_EQ(kit->toSysex().left(8), hex("4501020304050607")) << c.module;
        common.replace(0, 7, hex("80000000000000"));
        kit->setCommon(common);
        EXPECT_EQ(kit->toSysex().left(8), hex("0100000000000000")) << c.module;
    }
}

TEST_F(Gen2Kit, RandomImagePackedAndFedBackInReverseGivesTheSameImage)
{
    struct Case {
        const char* module;
        qsizetype size;
        unsigned seed;
    };
    const Case cases[] = {{"TD-20", 2188, 20}, {"TD-20EXP", 2188, 21}, {"TD-12", 1780, 12}};
    for (const Case& c : cases) {
        const QString module = QString::fromLatin1(c.module);
        const QByteArray image = randomImage(c.size, c.seed);
        const QList<QByteArray> parts = partsOf(kitFromImage(module, image)->toSysex());
        auto received = std::make_shared<gen2DrumKit>(module);
        // Reverse order brings the short last part first, so a part has to be placed by its index
        // and cannot simply be appended.
        for (qsizetype j = parts.size() - 1; j >= 0; --j) {
            // Completion has to wait for part 0, the last to arrive; an earlier split would take
            // zeros for bytes still to come.
            EXPECT_FALSE(received->isComplete) << c.module << " before part " << j;
            received->addSysex(j, parts[j]);
        }
        EXPECT_TRUE(received->isComplete) << c.module;
        EXPECT_EQ(received->bytesWritten, c.size) << c.module;
        EXPECT_EQ(received->toBinary(), image) << c.module;
        EXPECT_EQ(received->getCommon().size(), 148);
        // The name comes from offsets 0..11 with trailing white space removed.
        EXPECT_EQ(received->getName(), trimmedName(image)) << c.module;
    }
}

// A kit read from SysEx takes its common block and records from one image.
// Each must still change alone: an edit of one pad, the name or a
// pasted record leaves every other record, the image and a clone as they were.
TEST_F(Gen2Kit, PartsOfAReceivedImageChangeAlone)
{
    const QByteArray image = randomImage(2188, 7);
    const QList<QByteArray> parts = partsOf(kitFromImage(QStringLiteral("TD-20"), image)->toSysex());
    auto kit = std::make_shared<gen2DrumKit>(QStringLiteral("TD-20"));
    for (qsizetype j = 0; j < parts.size(); ++j)
        kit->addSysex(j, parts[j]);
    ASSERT_TRUE(kit->isComplete);
    // Taken before the edits, so it must go on showing the received image whatever happens to the
    // first kit.
    const DrumKitPtr copy = kit->clone();
    // Pad numbers start at 1, so pad 3 begins at offset 148 + 136 * 2 = 420.
    const auto record = [&](int pad) { return image.mid(148 + 136 * (pad - 1), 136); };

    kit->changeInstrument(3, true, 300);
    kit->changeName(QStringLiteral("Renamed"));
    QByteArray grown = kit->getInstrument(5);
    grown.append("more");   // a copy grown by its holder
    kit->pasteInstrument(7, record(1), 0);
    kit->swapHeadAndRim(15);

    // The receive buffer keeps the bytes as they came. Edits go to the split pieces, so after a
    // change the buffer no longer tells what the kit holds.
    EXPECT_EQ(kit->kitDataBlock, image);
    EXPECT_EQ(copy->toBinary(), image);
    for (int pad = 1; pad <= 15; ++pad) {
        if (pad != 3 && pad != 7 && pad != 15) {
            EXPECT_EQ(kit->getInstrument(pad), record(pad)) << pad;
        }
        EXPECT_EQ(kit->getInstrument(pad).size(), 136) << pad;
    }
    // An ID takes two bytes, and a random record may already hold one of the new values, so fewer
    // than two differences are correct as well.
    EXPECT_LE(differences(kit->getInstrument(3), record(3)).size(), 2);
    // The name field is the first 12 bytes of the common block; renaming must leave the 136 after
    // it alone.
    EXPECT_EQ(kit->getCommon().mid(12), image.mid(12, 136));
    EXPECT_EQ(grown, record(5) + "more");
    EXPECT_EQ(kit->toBinary().size(), 2188);
}

TEST_F(Gen2Kit, RepeatedPartDoesNotSplitEarly)
{
    const QByteArray image = randomImage(2188, 7);
    const QList<QByteArray> parts = partsOf(kitFromImage("TD-20", image)->toSysex());
    auto kit = std::make_shared<gen2DrumKit>("TD-20");
    // Every part but index 18, the first one twice: as many bytes as a whole image.
    for (int j = 0; j < 20; ++j)
        if (j != 18)
            kit->addSysex(j, parts[j]);
    kit->addSysex(0, parts[0]);
    EXPECT_FALSE(kit->isComplete);
    // The count is of distinct image bytes. Adding up the lengths received would give 2188 here
    // and split the kit with 112 bytes still missing.
    EXPECT_EQ(kit->bytesWritten, 2188 - 112);
    kit->addSysex(18, parts[18]);
    EXPECT_TRUE(kit->isComplete);
    EXPECT_EQ(kit->toBinary(), image);
}

TEST_F(Gen2Kit, PartialKitIsSplitOnDemandWithZerosForMissingBytes)
{
    const QByteArray image = randomImage(1780, 3);
    const QList<QByteArray> parts = partsOf(kitFromImage("TD-12", image)->toSysex());
    // Five parts are 560 bytes; the other 1220 of the 1780 are expected as zeros.
    QByteArray expected = image.left(112 * 5);
    expected.append(QByteArray(1780 - expected.size(), '\0'));

    // Each operation that needs the kit splits it.
    struct Case {
        const char* label;
        std::function<void(gen2DrumKit&)> demand;
    };
    const Case cases[] = {
        {"toSysex", [](gen2DrumKit& k) { k.toSysex(); }},
        {"getInstrName", [](gen2DrumKit& k) { k.getInstrName(1, true); }},
        {"clone", [](gen2DrumKit& k) { k.clone(); }},
    };
    for (const Case& c : cases) {
        gen2DrumKit kit("TD-12");
        for (int j = 0; j < 5; ++j)
            kit.addSysex(j, parts[j]);
        EXPECT_FALSE(kit.isComplete) << c.label;
        EXPECT_TRUE(kit.toBinary().isEmpty()) << c.label;
        // The name is known before the split because its 12 bytes lie within part 0.
        EXPECT_EQ(kit.getName(), trimmedName(image)) << c.label;
        c.demand(kit);
        // A split on demand marks the kit complete although parts are missing, so isComplete does
        // not prove that the whole image was received.
        EXPECT_TRUE(kit.isComplete) << c.label;
        EXPECT_EQ(kit.toBinary(), expected) << c.label;
    }
    // The clone of an incomplete kit holds the same image.
    gen2DrumKit kit("TD-12");
    kit.addSysex(0, parts[0]);
    // clone splits its source too, which is why toBinary on the original gives an image two lines
    // below.
    const QByteArray copied = kit.clone()->toBinary();
    EXPECT_EQ(copied.size(), 1780);
    EXPECT_EQ(copied, kit.toBinary());
}

TEST_F(Gen2Kit, AddSysexEdges)
{
    gen2DrumKit kit("TD-20");
    // The last part (index 19) holds offsets 2128..2187; anything after its 60th byte is dropped.
    const QByteArray tail = Sysex::packGroups(QByteArray(70, '\x11'));
    kit.addSysex(19, tail);
    EXPECT_EQ(kit.bytesWritten, 60);
    EXPECT_EQ(kit.kitDataBlock.mid(2128), QByteArray(60, '\x11'));
    // The byte just before the part is still zero, so the write did not begin below its offset.
    EXPECT_EQ(kit.kitDataBlock.at(2127), '\0');
    // Indexes 20 and beyond, and negative ones, write nothing.
    kit.addSysex(20, tail);
    kit.addSysex(-1, tail);
    // 112 * 2^60 is 7 * 2^64, so a 64-bit product that wrapped round would be 0, the start of the
    // image. The index has to be bounded before it is multiplied.
    kit.addSysex(1LL << 60, tail);
    EXPECT_EQ(kit.bytesWritten, 60);
    // F7 inside a part is skipped without moving the group position; index 0
    // sets the name at once, keeping leading blanks.
    kit.addSysex(0, hex("00F7202041F742434445") + hex("F70046202020202020F7"));
    EXPECT_EQ(kit.kitDataBlock.left(8), QByteArray("  ABCDEF"));
    EXPECT_EQ(kit.getName(), QStringLiteral("  ABCDEF"));
    EXPECT_FALSE(kit.isComplete);
}

// A part may carry more than its 112 bytes: it runs on into the next part's
// place. Every image byte is counted once however the parts overlap, and the
// kit is split only once every byte came.
TEST_F(Gen2Kit, OverlappingPartsCountEachImageByteOnce)
{
    struct Part {
        qint64 index;
        // Length before packing; the part starts at index * 112 in the image.
        int bytes;
    };
    struct Case {
        const char* label;
        QList<Part> parts;
        qint64 counted;
        bool complete;
    };
    // Part 1 with 200 bytes covers offsets 112 to 311 and part 2 covers 224 to 335; together that
    // is 112 to 335, or 224 bytes, in either order. The three parts of 300 cover 448 to 971, or
    // 524 bytes. In the last row the two parts meet at offset 1120 without a gap, which completes
    // the image.
    const Case cases[] = {
        {"a long part, then the part it ran into", {{1, 200}, {2, 112}}, 224, false},
        {"the same the other way round", {{2, 112}, {1, 200}}, 224, false},
        {"a part ending inside the next, which came first", {{3, 112}, {2, 150}, {2, 30}}, 224, false},
        {"a short part, then the same part whole", {{0, 50}, {0, 112}}, 112, false},
        {"a whole part, then the same part short", {{0, 112}, {0, 50}}, 112, false},
        {"three parts, each running past the next", {{4, 300}, {5, 300}, {6, 300}}, 524, false},
        {"the whole image in the first part", {{0, 2188 + 40}}, 2188, true},
        {"the image from part 10 on, then part 0 long enough", {{10, 1068}, {0, 1120}}, 2188, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        gen2DrumKit kit("TD-20");
        for (const Part& p : c.parts)
            kit.addSysex(p.index, Sysex::packGroups(QByteArray(p.bytes, '\x11')));
        EXPECT_EQ(kit.bytesWritten, c.counted);
        EXPECT_EQ(kit.isComplete, c.complete);
    }
}

// --- common block ----------------------------------------------------------------------------

TEST_F(Gen2Kit, ChangeNameWritesExactlyTwelveBytes)
{
    struct Case {
        const char* given;
        const char* field;
        const char* shown;
    };
    // The field is cut or filled with blanks to 12 bytes, and the shown name drops blanks at its
    // end, so the long name is stored as "A Very Long " and shown without the last blank. Text is
    // stored as Latin-1, so \xe9 takes one byte.
    const Case cases[] = {
        {"Rock", "Rock        ", "Rock"},
        {"Rock   ", "Rock        ", "Rock"},
        {"A Very Long Kit Name", "A Very Long ", "A Very Long"},
        {"", "            ", ""},
        {"Caf\xe9", "Caf\xe9        ", "Caf\xe9"},
    };
    for (const Case& c : cases) {
        auto kit = patternedKit("TD-20");
        const QByteArray before = kit->getCommon();
        kit->changeName(QString::fromLatin1(c.given));
        const QByteArray after = kit->getCommon();
        ASSERT_EQ(after.size(), 148) << c.given;
        EXPECT_EQ(after.left(12), QByteArray(c.field)) << c.given;
        EXPECT_EQ(after.mid(12), before.mid(12)) << c.given;
        EXPECT_EQ(kit->getName(), QString::fromLatin1(c.shown)) << c.given;
        EXPECT_EQ(kit->toBinary().size(), 2188);
    }
}

TEST_F(Gen2Kit, RenamingAPartlyReceivedKitSurvivesTheSplit)
{
    const QList<QByteArray> parts = partsOf(patternedKit("TD-20", "Old")->toSysex());
    gen2DrumKit kit("TD-20");
    kit.addSysex(0, parts[0]);
    // The kit is not split yet, and the received bytes still say "Old" when the rename comes. The
    // split triggered by toSysex must not bring that name back.
    kit.changeName("New");
    EXPECT_EQ(kit.getName(), QStringLiteral("New"));
    // The 19 parts that never came are filled with zeros, and the F7 bytes between parts drop out
    // on unpacking, so the full 2188 bytes result.
    const QByteArray image = Sysex::unpackGroups(kit.toSysex());
    EXPECT_EQ(image.size(), 2188);
    EXPECT_EQ(image.left(12), QByteArray("New         "));
}

TEST_F(Gen2Kit, SetCommonCompletesWithoutTouchingTheBuffer)
{
    gen2DrumKit kit("TD-12");
    kit.addSysex(0, Sysex::packGroups(QByteArray(112, '\x22')));
    const QByteArray buffer = kit.kitDataBlock;
    kit.setCommon(commonBlock("Fresh"));
    // Setting the common block marks the kit complete, so toSysex no longer splits the buffer and
    // the 112 received bytes stay out of its result.
    EXPECT_TRUE(kit.isComplete);
    EXPECT_EQ(kit.kitDataBlock, buffer);
    EXPECT_EQ(kit.getName(), QStringLiteral("Fresh"));
    // toSysex packs the common block (records are empty), not the buffer.
    EXPECT_EQ(Sysex::unpackGroups(kit.toSysex()), commonBlock("Fresh"));
    // A block shorter than the name field gives an empty name.
    kit.setCommon(QByteArray("Short"));
    EXPECT_EQ(kit.getName(), QString());
}

TEST_F(Gen2Kit, PadMasterSwitch)
{
    for (const quint8 on : {quint8(1), quint8(0), quint8(7)}) {
        auto kit = patternedKit("TD-12");
        const QByteArray before = kit->getCommon();
        // A non-zero argument is stored as 1, so 7 does not reach the block as it is.
        kit->setPadMasterSwitch(on);
        const QByteArray after = kit->getCommon();
        ASSERT_EQ(after.size(), 148);
        EXPECT_EQ(byteAt(after, 22), on ? 1 : 0);
        // The list may be empty, since the byte can already hold the value asked for.
        for (int p : differences(before, after))
            EXPECT_EQ(p, 22);
    }
}

// --- pads ------------------------------------------------------------------------------------

TEST_F(Gen2Kit, InstrumentNamesAndNumbers)
{
    // Fills the shared table with these three IDs; the kit looks names up there by the ID in its
    // record.
    loadInstruments({0, 5, 300});
    auto kit = patternedKit("TD-20");
    kit->setInstrument(2, recordWithIds(300, 5, 2));
    EXPECT_EQ(kit->getInstrName(2, true), QStringLiteral("Inst 300"));
    EXPECT_EQ(kit->getInstrName(2, false), QStringLiteral("Inst 5"));
    // The number is the ID plus 1, and -1 stands for an ID that the table does not have.
    EXPECT_EQ(kit->getInstrNumber(2, true), 301);
    // A pad beyond the kit reads as instrument 0; an unknown ID is "Invalid".
    EXPECT_EQ(kit->getInstrName(16, true), QStringLiteral("Inst 0"));
    EXPECT_EQ(kit->getInstrNumber(16, false), 1);
    kit->setInstrument(3, recordWithIds(77, 77, 3));
    EXPECT_EQ(kit->getInstrName(3, true), QStringLiteral("Invalid"));
    EXPECT_EQ(kit->getInstrNumber(3, true), -1);
    // Drops the table while the record still holds ID 300. The name is lost with it, so it was
    // looked up in the table and not kept in the kit.
    drumUtilities::resetState();
    EXPECT_EQ(kit->getInstrName(2, true), QStringLiteral("Invalid"));
}

TEST_F(Gen2Kit, ChangeInstrumentWritesTheIdLowByteFirst)
{
    struct Case {
        bool head;
        qint64 id;
        int low, high;  // 1-based positions
        quint8 lowValue, highValue;
    };
    // 300 is 0x012C and is stored as 2C 01. Only the low 16 bits fit, so 65538 becomes 2. Rim
    // positions are the head's plus 68.
    const Case cases[] = {
        {true, 300, 13, 14, 0x2C, 0x01},
        {false, 300, 81, 82, 0x2C, 0x01},
        {true, 65535, 13, 14, 0xFF, 0xFF},
        {false, 65536 + 2, 81, 82, 0x02, 0x00},
    };
    for (const Case& c : cases) {
        auto kit = patternedKit("TD-20");
        const QByteArray before = kit->getInstrument(3);
        kit->changeInstrument(3, c.head, c.id);
        const QByteArray after = kit->getInstrument(3);
        EXPECT_EQ(byteAt(after, c.low), c.lowValue) << c.id;
        EXPECT_EQ(byteAt(after, c.high), c.highValue) << c.id;
        // A byte may already hold the new value, so the check is that no other position moved and
        // not that both of these did.
        for (int p : differences(before, after))
            EXPECT_TRUE(p == c.low || p == c.high) << p;
    }
}

TEST_F(Gen2Kit, PadsBeyondTheKitReadZeroAndChangeNothing)
{
    auto kit = patternedKit("TD-20");
    const QByteArray image = kit->toBinary();
    EXPECT_EQ(kit->getPadPattern(16, true), 0);
    EXPECT_EQ(kit->getPadCompressorType(16, false), 0);
    // Pads are numbered from 1, so 0 and negative numbers are as far outside the kit as 16.
    EXPECT_EQ(kit->getPadPattern(0, true), 0);
    kit->changeInstrument(16, true, 5);
    kit->erasePattern(16);
    kit->pasteInstrument(16, padRecord(9), 0);
    kit->swapHeadAndRim(16);
    kit->patternRemap(16);
    kit->setPadCompressorType(16, true, 3);
    kit->setHeadTuning(16, true, 3);
    kit->changeInstrument(0, true, 5);
    kit->swapHeadAndRim(-3);
    EXPECT_EQ(kit->toBinary(), image);
    // The calls for pad 16 must not have added a record either.
    EXPECT_EQ(kit->instrumentCount(), 15);
}

TEST_F(Gen2Kit, ErasePatternClearsExactlyBytes29And97)
{
    auto kit = patternedKit("TD-12");
    const QByteArray before = kit->getInstrument(5);
    kit->erasePattern(5);
    const QByteArray after = kit->getInstrument(5);
    // The exact list relies on pad 5 starting with non-zero patterns in both layers; a pattern
    // that was already 0 would not appear as a difference.
    EXPECT_EQ(differences(before, after), (QList<int>{29, 97}));
    EXPECT_EQ(kit->getPadPattern(5, true), 0);
    EXPECT_EQ(kit->getPadPattern(5, false), 0);
    EXPECT_EQ(after.size(), 136);
}

TEST_F(Gen2Kit, PatternRemapTable)
{
    // Codes with a counterpart move to 101 to 112, for example 10 to 101; codes without one, such
    // as 9 or 99, become 0. The rows 113 and 149 keep their value, and 150 becomes 0 again. The
    // remap must not run twice on the same pad: 98 becomes 112, and 112 would then become 0.
    const QList<QPair<int, int>> cases = {
        {0, 0},     {9, 0},     {10, 101},  {11, 0},    {17, 102},  {19, 103},  {38, 104},
        {48, 105},  {49, 106},  {60, 107},  {68, 108},  {78, 109},  {84, 110},  {95, 111},
        {98, 112},  {99, 0},    {112, 0},   {113, 113}, {149, 149}, {150, 0},   {255, 0},
    };
    for (const auto& c : cases) {
        auto kit = patternedKit("TD-20");
        QByteArray r = kit->getInstrument(5);
        // The pattern is byte 29 of the record for the head and 97 for the rim, hence indexes 28
        // and 96.
        r[28] = static_cast<char>(c.first);
        r[96] = static_cast<char>(c.first);
        kit->setInstrument(5, r);
        kit->patternRemap(5);
        EXPECT_EQ(kit->getPadPattern(5, true), c.second) << c.first;
        EXPECT_EQ(kit->getPadPattern(5, false), c.second) << c.first;
        EXPECT_TRUE(differences(r, kit->getInstrument(5)).size() <= 2);
    }
}

TEST_F(Gen2Kit, PasteKeepsTheDestinationsBytes25To28And93To96)
{
    const QByteArray src = padRecord(9);
    const QByteArray dst = padRecord(2);
    // Builds an expected record by laying the given source spans, both ends included, over the
    // destination.
    auto mix = [&](std::initializer_list<std::pair<int, int>> fromSource) {
        QByteArray r = dst;
        for (auto [first, last] : fromSource)
            for (int p = first; p <= last; ++p)
                r[p - 1] = src[p - 1];
        return r;
    };
    struct Case {
        qint64 mode;
        QByteArray expected;
    };
    // Mode 0 takes both layers, 1 the head and 2 the rim, while 3 and -1 do nothing. The spans
    // leave a gap of four bytes in each layer, where the destination keeps its own.
    const Case cases[] = {
        {0, mix({{1, 24}, {29, 68}, {69, 92}, {97, 136}})},
        {1, mix({{1, 24}, {29, 68}})},
        {2, mix({{69, 92}, {97, 136}})},
        {3, dst},
        {-1, dst},
    };
    for (const Case& c : cases) {
        auto kit = patternedKit("TD-20");
        kit->pasteInstrument(2, src, c.mode);
        EXPECT_EQ(kit->getInstrument(2), c.expected) << c.mode;
    }
}

TEST_F(Gen2Kit, PasteOfASourceTooShortForItsLayersChangesNothing)
{
    // A head paste takes bytes 1-68 of the source, the others all 136; a
    // shorter source would shrink the pad's record.
    struct Case {
        qint64 mode;
        int sourceLength;
        bool pasted;
    };
    // The length needed reaches to the last byte that is pasted: 68 for the head, 136 for the rim
    // or both. A rim paste from 68 bytes is refused although that is a full layer, because the rim
    // is read from positions 69 on.
    const Case cases[] = {
        {0, 0, false}, {0, 68, false}, {0, 135, false}, {0, 136, true},
        {1, 0, false}, {1, 67, false}, {1, 68, true},
        {2, 68, false}, {2, 135, false}, {2, 136, true},
    };
    for (const Case& c : cases) {
        auto kit = patternedKit("TD-20");
        const QByteArray before = kit->getInstrument(4);
        kit->pasteInstrument(4, padRecord(9).left(c.sourceLength), c.mode);
        const QByteArray after = kit->getInstrument(4);
        EXPECT_EQ(after.size(), 136) << c.mode << " " << c.sourceLength;
        // This detects a paste because the records of pads 9 and 4 differ.
        EXPECT_EQ(after != before, c.pasted) << c.mode << " " << c.sourceLength;
        EXPECT_EQ(kit->toBinary().size(), 2188) << c.mode << " " << c.sourceLength;
    }
}

TEST_F(Gen2Kit, PasteSpecialGoesThroughTheHalves)
{
    // In the list passed to pasteSpecial the first entry is for pad 1's head and the second for
    // its rim. The value 4 picks the source's pad 2 rim, and 0 leaves that half alone.
    auto source = patternedKit("TD-20");
    auto kit = patternedKit("TD-20");
    // Pad 1's head gets source pad 2's rim; its rim is untouched.
    kit->pasteSpecial(source, {4, 0});
    const QByteArray r = kit->getInstrument(1);
    const QByteArray s = padRecord(2);
    // Rim offsets 68 to 91 and 96 to 135 land at 0 to 23 and 28 to 67. The four bytes between keep
    // the target's values, as in a plain paste.
    EXPECT_EQ(r.mid(0, 24), s.mid(68, 24));
    EXPECT_EQ(r.mid(24, 4), padRecord(1).mid(24, 4));
    EXPECT_EQ(r.mid(28, 40), s.mid(96, 40));
    EXPECT_EQ(r.mid(68), padRecord(1).mid(68));
}

TEST_F(Gen2Kit, SwapHeadAndRim)
{
    auto kit = patternedKit("TD-20");
    const QByteArray r = kit->getInstrument(6);
    kit->swapHeadAndRim(6);
    const QByteArray s = kit->getInstrument(6);
    ASSERT_EQ(s.size(), 136);
    // Offsets 24 to 27 and 92 to 95 stay in place, so 24 + 40 = 64 bytes of each layer change
    // sides.
    EXPECT_EQ(s.mid(0, 24), r.mid(68, 24));
    EXPECT_EQ(s.mid(24, 4), r.mid(24, 4));
    EXPECT_EQ(s.mid(28, 40), r.mid(96, 40));
    EXPECT_EQ(s.mid(68, 24), r.mid(0, 24));
    EXPECT_EQ(s.mid(92, 4), r.mid(92, 4));
    EXPECT_EQ(s.mid(96, 40), r.mid(28, 40));
    // The swap is its own inverse, because the bytes that stay behind are the same both times.
    kit->swapHeadAndRim(6);
    EXPECT_EQ(kit->getInstrument(6), r);
    for (qint64 p = 1; p <= 16; ++p)
        EXPECT_FALSE(kit->isChangeableRide(p));
}

TEST_F(Gen2Kit, CloneCopiesOrErasesPatterns)
{
    auto kit = patternedKit("TD-20EXP");
    kit->changeComment("A comment   ");
    {
        // clone hands back a DrumKitPtr; the cast reaches the members of this kit type and gives
        // null if the copy were of another type.
        auto copy = std::dynamic_pointer_cast<gen2DrumKit>(kit->clone());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->modType, QStringLiteral("TD-20EXP"));
        EXPECT_TRUE(copy->isComplete);
        EXPECT_EQ(copy->toBinary(), kit->toBinary());
        // The blanks at the end of the comment are gone in the copy.
        EXPECT_EQ(copy->comment, QStringLiteral("A comment"));
        // Edits the copy alone; if the two kits shared a record, the comparison below would find
        // them equal.
        copy->changeInstrument(1, true, 9);
        EXPECT_NE(copy->getInstrument(1), kit->getInstrument(1));
    }
    // From here on clone erases patterns: byte 22 of the common block and both pattern bytes of
    // each pad become 0 in the copy, while the source must stay as it was.
    drumUtilities::state().erasePadPattern = true;
    const QByteArray original = kit->toBinary();
    auto copy = std::dynamic_pointer_cast<gen2DrumKit>(kit->clone());
    EXPECT_EQ(byteAt(copy->getCommon(), 22), 0);
    for (qint64 p = 1; p <= 15; ++p) {
        EXPECT_EQ(copy->getPadPattern(p, true), 0) << p;
        EXPECT_EQ(copy->getPadPattern(p, false), 0) << p;
        // A pattern that was already 0 cannot show up as a difference, so each such layer lowers
        // the expected count from 2 by one.
        EXPECT_EQ(differences(kit->getInstrument(p), copy->getInstrument(p)).size(),
                  2 - (kit->getPadPattern(p, true) == 0) - (kit->getPadPattern(p, false) == 0));
    }
    EXPECT_EQ(kit->toBinary(), original);
}

TEST_F(Gen2Kit, ConvertToExpandedTD20WritesNamesAndCompressorCodes)
{
    loadInstruments({10, 11});
    // Replaces the loaded entry with a known name. The second value is the ID plus 1, the same
    // form that getInstrNumber returns.
    drumUtilities::state().instruments->insert(10, {QStringLiteral("Snare7"), 11});
    drumUtilities::state().instruments->insert(11, {QStringLiteral("A Name Longer Than 12"), 12});
    // (old code, new code) per pad; 12 and above stay.
    const QList<QPair<int, int>> codes = {{0, 0}, {1, 1}, {2, 2},  {3, 2},   {4, 2},   {5, 3},  {6, 3},
                                          {7, 4}, {8, 4}, {9, 5},  {10, 5},  {11, 5},  {12, 12}, {200, 200}};
    auto kit = patternedKit("TD-20");
    // The fourteen codes go to pads 1 to 14; pad 15 keeps its patterned record and is not
    // compared.
    for (int p = 1; p <= codes.size(); ++p) {
        // ID 99 is not in the table, so these rims are expected to be named "Invalid"; pad 2's rim
        // gets the long name instead.
        QByteArray r = recordWithIds(10, p == 2 ? 11 : 99, p);
        r[38] = static_cast<char>(codes[p - 1].first);
        // Rims take the codes from the end of the list, so pad 1 has 0 on the head and 200 on the
        // rim, and a mix-up of the layers would show.
        r[106] = static_cast<char>(codes[codes.size() - p].first);
        kit->setInstrument(p, r);
    }
    const QByteArray before = kit->toBinary();
    kit->convertToExpandedTD20();
    // The conversion rewrites bytes in the records but leaves the module name, so the kit still
    // counts as a TD-20 afterwards.
    EXPECT_EQ(kit->modType, QStringLiteral("TD-20"));
    for (int p = 1; p <= codes.size(); ++p) {
        const QByteArray r = kit->getInstrument(p);
        ASSERT_EQ(r.size(), 136);
        EXPECT_EQ(r.left(12), QByteArray("Snare7      "));
        // Instrument names are cut to 12 bytes or filled up with blanks, as the kit name is.
        EXPECT_EQ(r.mid(68, 12), p == 2 ? QByteArray("A Name Longe") : QByteArray("Invalid     "));
        // Codes 3 to 11 are squeezed into 2 to 5, for example 4 into 2 and 7 into 4. A second run
        // would go wrong, since it would turn that 4 into 2.
        EXPECT_EQ(kit->getPadCompressorType(p, true), codes[p - 1].second) << p;
        EXPECT_EQ(kit->getPadCompressorType(p, false), codes[codes.size() - p].second) << p;
        // Nothing else moves.
        const QByteArray old = before.mid(148 + 136 * (p - 1), 136);
        // The permitted changes are the name in bytes 1 to 12 and the compressor code in 39 for
        // the head, and 69 to 80 and 107 for the rim.
        for (int pos : differences(old, r))
            EXPECT_TRUE(pos <= 12 || (pos >= 69 && pos <= 80) || pos == 39 || pos == 107) << pos;
    }
    EXPECT_EQ(kit->toBinary().size(), 2188);
}
