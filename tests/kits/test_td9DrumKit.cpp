/*
 * Checks a TD-9 kit object against a synthetic 1036-byte image. Most tests load that image through
 * the common-block setter and the record reader, change one thing, and compare the whole record or
 * image with a hand-patched copy, so a stray write to a neighbouring byte fails as surely as a
 * missing one. Expected bytes come from fixed offsets, not from the kit's own getters. The
 * instrument list and the pattern switch live in global drumUtilities state, which the fixture
 * resets after each test.
 */
#include "kits/drumUtilities.h"
#include "kits/td9DrumKit.h"

#include <gtest/gtest.h>

#include <QBuffer>

namespace {

// A kit image as a .td9 slot holds it: 76 common bytes, then 960 bytes of pad
// data (pads 1 and 10 with their head half only). Every 48-byte half carries
// its own marker so a half read from the wrong place shows.
QByteArray patternedImage()
{
    // The two texts fill their fields exactly, 8 and 16 bytes, so the parameter bytes begin at
    // index 24. Changing a length here shifts every offset the tests spell out.
    QByteArray image("Kit Name", 8);
    image += QByteArray("Subtitle 16 char", 16);
    for (int i = 24; i < td9DrumKit::commonLength; ++i)
        image.append(static_cast<char>(i * 3));
    // Counts stored halves, not pads, so it runs 0 to 19 over the 11 pads: pad 1 is half 0, pad 2
    // is halves 1 and 2, pad 10 is half 17. A byte is half * 16 + i cut to 8 bits; pad 2's head
    // therefore starts at 16.
    int half = 0;
    for (int pad = 1; pad <= 11; ++pad) {
        const int halves = (pad == 1 || pad == 10) ? 1 : 2;
        for (int h = 0; h < halves; ++h, ++half) {
            for (int i = 0; i < td9DrumKit::halfLength; ++i)
                image.append(static_cast<char>(half * 16 + i));
        }
    }
    // The size is 76 + 20 * 48 = 1036. Pad 2 starts at 76 + 48 = 124, pad 3 at 220, pad 10 at 892
    // and pad 11 at 940.
    return image;
}

// The image read back the way the backup reader does it: the common block,
// then the records through the base's record reader.
std::shared_ptr<td9DrumKit> kitFromImage(const QByteArray& image, qint64* consumed = nullptr)
{
    auto kit = std::make_shared<td9DrumKit>();
    kit->setCommon(image.left(td9DrumKit::commonLength));
    // QBuffer needs a pointer to a non-const array, so the image is copied into a local that
    // outlives the stream.
    QByteArray bytes = image;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // The record reader starts wherever the stream stands, so the common block has to be skipped
    // first. The position reported through consumed counts from the start of the image and so
    // includes these 76 bytes.
    stream.seek(td9DrumKit::commonLength);
    kit->loadInstruments(stream, td9DrumKit::halfLength, td9DrumKit::padCount);
    if (consumed)
        *consumed = stream.pos();
    return kit;
}

std::shared_ptr<td9DrumKit> loadedKit() { return kitFromImage(patternedImage()); }

// Positions count from 1, as in the byte columns of the tables below. The cast to unsigned matters
// where char is signed: a stored 0xF1 would otherwise compare as -15.
quint8 at(const QByteArray& bytes, int position) { return static_cast<quint8>(bytes.at(position - 1)); }

class Td9Kit : public ::testing::Test {
protected:
    // Tests put their own instrument list or pattern switch into the shared state. Without the
    // reset those values would leak into whichever test runs next.
    void TearDown() override { drumUtilities::resetState(); }
};

} // namespace

TEST_F(Td9Kit, ImageReadsExactlyAndWritesBackTheSameBytes)
{
    const QByteArray image = patternedImage();
    ASSERT_EQ(image.size(), 1036);
    qint64 consumed = 0;
    auto kit = kitFromImage(image, &consumed);
    // Reading must stop exactly at the end: taking 96 bytes for pad 1 or 10 would shift all later
    // pads and ask for more than the 1036 bytes there are.
    EXPECT_EQ(consumed, 1036);
    EXPECT_EQ(kit->toBinary(), image);
    EXPECT_EQ(kit->getName(), "Kit Name");
    EXPECT_EQ(kit->getComment(), "Subtitle 16 char");

    // Pads 1 and 10 carry their head half twice; pad 2 its two halves.
    EXPECT_EQ(kit->getInstrument(1), image.mid(76, 48) + image.mid(76, 48));
    // In memory a record has 96 bytes for these pads too, so rim offsets work on any pad; on
    // writing, only one 48-byte half goes back into the image.
    EXPECT_EQ(kit->getInstrument(10), image.mid(892, 48) + image.mid(892, 48));
    EXPECT_EQ(kit->getInstrument(2), image.mid(124, 96));
    EXPECT_EQ(kit->getInstrument(11), image.mid(940, 96));
}

// A kit without loaded data still reports 11 pads, but all three export forms come out empty
// rather than filled with zeros.
TEST_F(Td9Kit, ConstructedKitHasNoImage)
{
    td9DrumKit kit;
    EXPECT_EQ(kit.instrumentCount(), 11);
    EXPECT_TRUE(kit.toBinary().isEmpty());
    EXPECT_TRUE(kit.toSysex().isEmpty());
    EXPECT_TRUE(kit.toSysexExtra().isEmpty());
}

TEST_F(Td9Kit, EmptyPadIsLeftOutOfTheImage)
{
    const QByteArray image = patternedImage();
    auto kit = kitFromImage(image);
    // Pad 3 occupies bytes 220 to 315, so the expected image is the original with these 96 bytes
    // cut out, 940 in all. No filler is written, and the pads behind it move up.
    kit->setInstrument(3, QByteArray());
    EXPECT_EQ(kit->toBinary(), image.left(220) + image.mid(316));
}

// Texts are padded with spaces or cut to their field, and trailing spaces are dropped on reading.
// "A subtitle that is too long" is cut after 16 characters, the last of them a space, so it reads
// back as 15.
TEST_F(Td9Kit, NameAndSubtitleAreWrittenAtTheirWidth)
{
    const struct {
        bool isName;
        QString text;
        QByteArray stored; // bytes 1-8 or 9-24
        QString read;
    } cases[] = {
        {true, "Rock", "Rock    ", "Rock"},
        {true, "", "        ", ""},
        {true, "Rock   ", "Rock    ", "Rock"},
        {true, "Eight ch", "Eight ch", "Eight ch"},
        {true, "Much too long", "Much too", "Much too"},
        {false, "Sixteen chars ok", "Sixteen chars ok", "Sixteen chars ok"},
        {false, "abc  ", "abc             ", "abc"},
        {false, "A subtitle that is too long", "A subtitle that ", "A subtitle that"},
    };
    const QByteArray image = patternedImage();
    for (const auto& c : cases) {
        auto kit = kitFromImage(image);
        if (c.isName)
            kit->changeName(c.text);
        else
            kit->changeComment(c.text);
        const QByteArray common = kit->getCommon();
        // Stops the test before the slices below, since a text written without padding or cutting
        // would change the block's length and move every parameter after it.
        ASSERT_EQ(common.size(), 76) << c.text.toStdString();
        EXPECT_EQ(c.isName ? common.left(8) : common.mid(8, 16), c.stored);
        EXPECT_EQ(c.isName ? kit->getName() : kit->getComment(), c.read);
        // The other text and every parameter byte stay.
        EXPECT_EQ(c.isName ? common.mid(8) : common.left(8) + common.mid(24),
                  c.isName ? image.mid(8, 68) : image.left(8) + image.mid(24, 52));
        // Pad data starts at 76, so this shows that renaming reaches nothing beyond the common
        // block.
        EXPECT_EQ(kit->toBinary().mid(76), image.mid(76));
    }
}

TEST_F(Td9Kit, ShortCommonBlockLeavesNameAndCommentEmpty)
{
    td9DrumKit kit;
    // One byte short of the 24 that hold both texts: neither is taken, although the 8 name bytes
    // are complete. With 24 bytes both are filled in, even though the parameter bytes are still
    // absent.
    kit.setCommon(QByteArray("Kit NameSubtitle 16 cha", 23));
    EXPECT_EQ(kit.getName(), "");
    EXPECT_EQ(kit.getComment(), "");
    kit.setCommon(QByteArray("Kit NameSubtitle 16 char", 24));
    EXPECT_EQ(kit.name, "Kit Name");
    EXPECT_EQ(kit.comment, "Subtitle 16 char");
}

TEST_F(Td9Kit, ChangeInstrumentWritesSixteenBitId)
{
    // The list holds ID 300 alone, so the head of pad 2, whose pattern bytes 0x12 0x13 make ID
    // 4627, has no entry and reads "Invalid".
    drumUtilities::state().instruments = drumUtilities::InstrumentTable{{300, {"Snare 300", 90}}};
    auto kit = loadedKit();
    const QByteArray before = kit->getInstrument(2);
    kit->changeInstrument(2, false, 300);
    QByteArray expected = before;
    // The ID is stored high byte first at indexes 2 and 3 of a half. The rim half begins at 48,
    // hence 50 and 51, and 300 is 0x012C.
    expected[50] = 0x01;
    expected[51] = 0x2C;
    EXPECT_EQ(kit->getInstrument(2), expected);
    EXPECT_EQ(kit->getInstrName(2, false), "Snare 300");
    EXPECT_EQ(kit->getInstrNumber(2, false), 90);
    EXPECT_EQ(kit->getInstrName(2, true), "Invalid");

    // 0x0102 has two different bytes, so swapping high and low would show. No list entry is needed
    // to write or read back an ID.
    kit->changeInstrument(5, true, 0x0102);
    EXPECT_EQ(kit->getInstrId(5, true), 0x0102);
    EXPECT_EQ(at(kit->getInstrument(5), 3), 0x01);
    EXPECT_EQ(at(kit->getInstrument(5), 4), 0x02);
}

TEST_F(Td9Kit, PasteKeepsTheDestinationNoteBytes)
{
    // Source bytes run from 0xA0 to 0xCF, while pad 4 holds 0x50 to 0x8F, so every byte that is
    // copied, or wrongly kept, differs from what was there.
    QByteArray source;
    for (int i = 0; i < 96; ++i)
        source.append(static_cast<char>(0xA0 + (i % 48)));
    const struct {
        // Mode 0 pastes both halves, 1 the head, 2 the rim; 3 changes nothing.
        int mode;
        bool head, rim;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const auto& c : cases) {
        auto kit = loadedKit();
        const QByteArray dest = kit->getInstrument(4);
        kit->pasteInstrument(4, source, c.mode);
        QByteArray expected = dest;
        for (int half = 0; half < 2; ++half) {
            if ((half == 0 && !c.head) || (half == 1 && !c.rim))
                continue;
            const int o = half * 48;
            // Indexes 14 and 15 of each half stay with the destination, so a half is copied in two
            // pieces, 14 bytes and then 32 from index 16. The MIDI note is at index 15.
            expected.replace(o, 14, source.mid(o, 14));
            expected.replace(o + 16, 32, source.mid(o + 16, 32));
        }
        EXPECT_EQ(kit->getInstrument(4), expected) << "mode " << c.mode;
    }
}

// The map has one entry per half in the order pad 1 head, pad 1 rim, pad 2 head, pad 2 rim. A
// value names the source half counted from 1, so 5 is 2 * (3 - 1) + 1, the head of pad 3; 0 leaves
// the target as it is.
TEST_F(Td9Kit, PasteSpecialMovesAHeadOntoARim)
{
    auto source = loadedKit();
    auto kit = loadedKit();
    const QByteArray dest = kit->getInstrument(2);
    // Pad 1's head untouched, pad 1 has no rim, pad 2 head untouched, pad 2 rim
    // gets source pad 3's head.
    kit->pasteSpecial(source, {0, -1, 0, 5});
    QByteArray expected = dest;
    const QByteArray head3 = source->getInstrument(3).left(48);
    // The head lands at offset 48, and bytes 62 and 63 keep the rim's own values, the same rule as
    // for an ordinary paste.
    expected.replace(48, 14, head3.left(14));
    expected.replace(64, 32, head3.mid(16));
    EXPECT_EQ(kit->getInstrument(2), expected);
}

// Unlike a paste, a swap moves all 48 bytes, the note included, which is why a second swap
// restores the record.
TEST_F(Td9Kit, SwapExchangesWholeHalves)
{
    auto kit = loadedKit();
    const QByteArray record = kit->getInstrument(7);
    kit->swapHeadAndRim(7);
    EXPECT_EQ(kit->getInstrument(7), record.mid(48) + record.left(48));
    kit->swapHeadAndRim(7);
    EXPECT_EQ(kit->getInstrument(7), record);
}

TEST_F(Td9Kit, RimsAndRideBell)
{
    // No image is loaded, so the answers can depend on the pad number only. Just 1 and 10 lack a
    // rim; the out-of-range numbers 0 and 12 report one.
    td9DrumKit kit;
    const struct {
        int pad;
        bool rim;
    } cases[] = {{0, true}, {1, false}, {2, true}, {9, true}, {10, false}, {11, true}, {12, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(kit.hasRim(c.pad), c.rim) << c.pad;
        EXPECT_FALSE(kit.isChangeableRide(c.pad));
    }
}

TEST_F(Td9Kit, CloneIsAnExactIndependentCopyWhateverThePatternSwitch)
{
    auto kit = loadedKit();
    kit->changeComment("Kept");
    for (bool erase : {false, true}) {
        // The clone has to carry the full pad data whether this switch is on or off.
        drumUtilities::state().erasePadPattern = erase;
        DrumKitPtr copy = kit->clone();
        // The copy comes back as a base pointer, so the cast checks that it kept its concrete
        // class.
        ASSERT_NE(dynamic_cast<td9DrumKit*>(copy.get()), nullptr);
        EXPECT_EQ(copy->toBinary(), kit->toBinary()) << erase;
        EXPECT_EQ(copy->getName(), "Kit Name");
        EXPECT_EQ(copy->getComment(), "Kept");
        // Edits to the copy must not reach the source, which would happen if the two shared their
        // common block or records.
        copy->changeName("Other");
        copy->setInstrument(2, QByteArray(96, 'x'));
        EXPECT_EQ(kit->getName(), "Kit Name");
        EXPECT_EQ(kit->getInstrument(2), patternedImage().mid(124, 96));
    }
}

// Most setters refuse a value outside their range and leave the byte alone, while the note setters
// clamp to 0 to 128: 200 is stored as 128 and -5 as 0. Gains are signed bytes, so -12 is stored as
// 0xF4.
TEST_F(Td9Kit, CommonSettersAcceptTheirRangeAndRefuseTheRest)
{
    using Set = void (td9DrumKit::*)(qint64);
    using Get = qint64 (td9DrumKit::*)() const;
    const struct {
        const char* what;
        Set set;
        Get get;
        int byte;
        qint64 value;
        // When this is false, the two columns after it are not looked at.
        bool written;
        quint8 stored;
        qint64 readBack;
    } cases[] = {
        {"kit volume 100", &td9DrumKit::setMasterVolume, &td9DrumKit::getMasterVolume, 25, 100, true, 100, 100},
        {"kit volume 101", &td9DrumKit::setMasterVolume, &td9DrumKit::getMasterVolume, 25, 101, false, 0, 0},
        {"pedal volume 0", &td9DrumKit::setHHPedalVolume, &td9DrumKit::getHHPedalVolume, 26, 0, true, 0, 0},
        {"pedal volume -1", &td9DrumKit::setHHPedalVolume, &td9DrumKit::getHHPedalVolume, 26, -1, false, 0, 0},
        {"x-stick volume 101", &td9DrumKit::setXStickVol, &td9DrumKit::getXStickVol, 27, 101, false, 0, 0},
        {"x-stick volume 55", &td9DrumKit::setXStickVol, &td9DrumKit::getXStickVol, 27, 55, true, 55, 55},
        {"threshold 127", &td9DrumKit::setXStickThresh, &td9DrumKit::getXStickThresh, 28, 127, true, 127, 127},
        {"threshold 128", &td9DrumKit::setXStickThresh, &td9DrumKit::getXStickThresh, 28, 128, false, 0, 0},
        {"x-stick switch 1", &td9DrumKit::setXStickSwitch, &td9DrumKit::getXStickSwitch, 29, 1, true, 1, 1},
        {"x-stick switch -1", &td9DrumKit::setXStickSwitch, &td9DrumKit::getXStickSwitch, 29, -1, false, 0, 0},
        {"room type 9", &td9DrumKit::setRoomType, &td9DrumKit::getRoomType, 30, 9, true, 9, 9},
        {"room type 10", &td9DrumKit::setRoomType, &td9DrumKit::getRoomType, 30, 10, false, 0, 0},
        {"room type -1", &td9DrumKit::setRoomType, &td9DrumKit::getRoomType, 30, -1, false, 0, 0},
        {"room size 4", &td9DrumKit::setRoomSize, &td9DrumKit::getRoomSize, 31, 4, true, 4, 4},
        {"room size 5", &td9DrumKit::setRoomSize, &td9DrumKit::getRoomSize, 31, 5, false, 0, 0},
        {"wall type 2", &td9DrumKit::setWallType, &td9DrumKit::getWallType, 32, 2, true, 2, 2},
        {"wall type 3", &td9DrumKit::setWallType, &td9DrumKit::getWallType, 32, 3, false, 0, 0},
        {"mic position 1", &td9DrumKit::setMicPosition, &td9DrumKit::getMicPosition, 33, 1, true, 1, 1},
        {"mic position 2", &td9DrumKit::setMicPosition, &td9DrumKit::getMicPosition, 33, 2, false, 0, 0},
        {"room shape 100", &td9DrumKit::setRoomShape, &td9DrumKit::getRoomShape, 34, 100, true, 100, 100},
        {"room shape 101", &td9DrumKit::setRoomShape, &td9DrumKit::getRoomShape, 34, 101, false, 0, 0},
        {"studio level 42", &td9DrumKit::setStudioLevel, &td9DrumKit::getStudioLevel, 35, 42, true, 42, 42},
        {"studio level 101", &td9DrumKit::setStudioLevel, &td9DrumKit::getStudioLevel, 35, 101, false, 0, 0},
        {"EQ switch 0", &td9DrumKit::setEQSwitch, &td9DrumKit::getEQSwitch, 36, 0, true, 0, 0},
        {"EQ switch 1", &td9DrumKit::setEQSwitch, &td9DrumKit::getEQSwitch, 36, 1, true, 1, 1},
        {"EQ switch 2", &td9DrumKit::setEQSwitch, &td9DrumKit::getEQSwitch, 36, 2, false, 0, 0},
        {"EQ low freq 17", &td9DrumKit::setEQLoFreq, &td9DrumKit::getEQLoFreq, 37, 17, true, 17, 17},
        {"EQ low freq 18", &td9DrumKit::setEQLoFreq, &td9DrumKit::getEQLoFreq, 37, 18, false, 0, 0},
        {"EQ low gain -12", &td9DrumKit::setEQLoGain, &td9DrumKit::getEQLoGain, 38, -12, true, 0xF4, -12},
        {"EQ low gain -1", &td9DrumKit::setEQLoGain, &td9DrumKit::getEQLoGain, 38, -1, true, 0xFF, -1},
        {"EQ low gain 13", &td9DrumKit::setEQLoGain, &td9DrumKit::getEQLoGain, 38, 13, false, 0, 0},
        {"EQ high freq 9", &td9DrumKit::setEQHiFreq, &td9DrumKit::getEQHiFreq, 39, 9, true, 9, 9},
        {"EQ high freq 10", &td9DrumKit::setEQHiFreq, &td9DrumKit::getEQHiFreq, 39, 10, false, 0, 0},
        {"EQ high gain 12", &td9DrumKit::setEQHiGain, &td9DrumKit::getEQHiGain, 40, 12, true, 0x0C, 12},
        {"EQ high gain -13", &td9DrumKit::setEQHiGain, &td9DrumKit::getEQHiGain, 40, -13, false, 0, 0},
        {"bow note 128", &td9DrumKit::setHHClosedBowNote, &td9DrumKit::getHHClosedBowNote, 42, 128, true, 128, 128},
        {"edge note 37", &td9DrumKit::setHHClosedEdgeNote, &td9DrumKit::getHHClosedEdgeNote, 44, 37, true, 37, 37},
        {"pedal note 200", &td9DrumKit::setHHPedalNote, &td9DrumKit::getHHPedalNote, 46, 200, true, 128, 128},
        {"pedal note -5", &td9DrumKit::setHHPedalNote, &td9DrumKit::getHHPedalNote, 46, -5, true, 0, 0},
        {"x-stick note 129", &td9DrumKit::setXStickNote, &td9DrumKit::getXStickNote, 48, 129, true, 128, 128},
    };
    const QByteArray image = patternedImage();
    for (const auto& c : cases) {
        auto kit = kitFromImage(image);
        (kit.get()->*c.set)(c.value);
        QByteArray expected = image.left(76);
        if (c.written)
            expected[c.byte - 1] = static_cast<char>(c.stored);
        EXPECT_EQ(kit->getCommon(), expected) << c.what;
        // After a refusal the getter must still return the image's byte, even one beyond the
        // setter's range: byte 33 holds 32 * 3 = 96, although mic position 2 is refused.
        if (c.written)
            EXPECT_EQ((kit.get()->*c.get)(), c.readBack) << c.what;
        else
            EXPECT_EQ((kit.get()->*c.get)(), at(image, c.byte)) << c.what;
    }
}

// Each setter runs once on the head and once on the rim of pad 3. Volume keeps the low byte only,
// 300 - 256 = 44, whereas notes are clamped. Tuning takes two bytes, high byte first in two's
// complement, so -240 becomes 0xFF10.
TEST_F(Td9Kit, PadSettersWriteTheirBytesInEachHalf)
{
    using Set = void (td9DrumKit::*)(qint64, bool, qint64);
    using Get = qint64 (td9DrumKit::*)(qint64, bool) const;
    const struct {
        const char* what;
        Set set;
        Get get;
        int headByte;
        qint64 value;
        // Its length decides how many bytes are patched. Values containing a zero byte are built
        // with an explicit length, because a plain literal would end at the zero.
        QByteArray stored;
        qint64 readBack;
    } cases[] = {
        {"volume 300", &td9DrumKit::setInstrVolume, &td9DrumKit::getInstrVolume, 1, 300, "\x2C", 44},
        {"ambience send 77", &td9DrumKit::setInstrAmbSend, &td9DrumKit::getInstrAmbSend, 2, 77, "\x4D", 77},
        {"tuning -240", &td9DrumKit::setInstrTuning, &td9DrumKit::getInstrTuning, 7, -240, "\xFF\x10", -240},
        {"tuning 240", &td9DrumKit::setInstrTuning, &td9DrumKit::getInstrTuning, 7, 240, QByteArray("\x00\xF0", 2), 240},
        {"tuning -1", &td9DrumKit::setInstrTuning, &td9DrumKit::getInstrTuning, 7, -1, "\xFF\xFF", -1},
        {"cymbal size 40", &td9DrumKit::setCymbalSize, &td9DrumKit::getCymbalSize, 9, 40, "\x28", 40},
        {"decay 100", &td9DrumKit::setDecay_Sustain, &td9DrumKit::getDecay_Sustain, 10, 100, "\x64", 100},
        {"muffling 4", &td9DrumKit::setInstrMuffling, &td9DrumKit::getInstrMuffling, 11, 4, "\x04", 4},
        {"fixed hi-hat 3", &td9DrumKit::setFixedHiHat, &td9DrumKit::getFixedHiHat, 13, 3, "\x03", 3},
        {"note 130", &td9DrumKit::setMIDINote, &td9DrumKit::getMidiNote, 16, 130, "\x80", 128},
        {"note -3", &td9DrumKit::setMIDINote, &td9DrumKit::getMidiNote, 16, -3, QByteArray(1, '\0'), 0},
        {"note 38", &td9DrumKit::setMIDINote, &td9DrumKit::getMidiNote, 16, 38, "\x26", 38},
    };
    const QByteArray image = patternedImage();
    for (const auto& c : cases) {
        for (bool head : {true, false}) {
            auto kit = kitFromImage(image);
            const QByteArray before = kit->getInstrument(3);
            (kit.get()->*c.set)(3, head, c.value);
            QByteArray expected = before;
            // Converts the 1-based head byte to an index and adds 48 for the rim, so tuning sits
            // at 6 and 7 or at 54 and 55.
            expected.replace(c.headByte - 1 + (head ? 0 : 48), c.stored.size(), c.stored);
            EXPECT_EQ(kit->getInstrument(3), expected) << c.what << (head ? " head" : " rim");
            EXPECT_EQ((kit.get()->*c.get)(3, head), c.readBack) << c.what;
        }
    }
}

// The setter takes a list position from 0 to 30 and stores position - 15 as a signed byte: 0 gives
// -15, or 0xF1, and 15 gives the centre. padValue converts back to the position.
TEST_F(Td9Kit, PanTakesListPositionAndReadsSigned)
{
    const struct {
        qint64 position;
        quint8 stored;
        const char* text;
    } cases[] = {{0, 0xF1, "L15"}, {14, 0xFF, "L1"}, {15, 0x00, "Center"}, {16, 0x01, "R1"}, {30, 0x0F, "R15"}};
    for (const auto& c : cases) {
        for (bool head : {true, false}) {
            auto kit = loadedKit();
            kit->setInstrPanning(1, head, c.position);
            EXPECT_EQ(at(kit->getInstrument(1), head ? 12 : 60), c.stored) << c.position;
            EXPECT_EQ(kit->getInstrPanning(1, head), c.text);
            EXPECT_EQ(kit->padValue(1, head, td9DrumKit::PadParam::Pan), c.position);
        }
    }
    // A stored 20 is shown as it is.
    auto kit = loadedKit();
    // Index 11 is the head's pan byte. Setting it directly bypasses the list positions, and the
    // text then shows R20 without limiting it to 15.
    QByteArray record = kit->getInstrument(5);
    record[11] = 20;
    kit->setInstrument(5, record);
    EXPECT_EQ(kit->getInstrPanning(5, true), "R20");
}

TEST_F(Td9Kit, PadsOutsideTheKitReadNeutralAndWriteNothing)
{
    // An absent pad reads as instrument ID 0, so an entry for 0 is what makes its name "Kick 0".
    drumUtilities::state().instruments = drumUtilities::InstrumentTable{{0, {"Kick 0", 1}}};
    auto kit = loadedKit();
    const QByteArray image = kit->toBinary();
    EXPECT_EQ(kit->getInstrVolume(12, true), 0);
    EXPECT_EQ(kit->getInstrTuning(12, false), 0);
    EXPECT_EQ(kit->getMidiNote(12, false), 0);
    EXPECT_EQ(kit->getInstrPanning(12, false), "Center");
    EXPECT_EQ(kit->getCOSMType(12, true), 0);
    EXPECT_EQ(kit->getInstrName(12, true), "Kick 0");
    kit->setInstrVolume(12, true, 50);
    kit->setMIDINote(12, false, 50);
    kit->setInstrPanning(12, true, 3);
    kit->changeInstrument(12, true, 5);
    kit->swapHeadAndRim(12);
    kit->pasteInstrument(12, kit->getInstrument(2), 0);
    // One comparison after all the writes shows that none of them touched an existing pad or added
    // a twelfth.
    EXPECT_EQ(kit->toBinary(), image);
    EXPECT_TRUE(kit->getInstrument(12).isEmpty());
}

TEST_F(Td9Kit, InstrumentClassFollowsTheDisplayNumber)
{
    // Instrument ID 1000 + n has display number n; ID 5 is not in the list.
    const qint64 numbers[] = {-1, 23, 24, 57, 58, 106, 107, 133, 134, 225, 226, 261, 262, 288, 289, 353, 354, 2000};
    const qint64 classes[] = {1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 0, 0, 4, 4, 5, 5, 0, 0};
    drumUtilities::InstrumentTable table;
    for (qint64 n : numbers)
        table.insert(1000 + n, {QStringLiteral("I%1").arg(n), n});
    drumUtilities::state().instruments = table;

    auto kit = loadedKit();
    for (size_t i = 0; i < std::size(numbers); ++i) {
        kit->changeInstrument(6, false, 1000 + numbers[i]);
        EXPECT_EQ(kit->getCOSMType(6, false), classes[i]) << "display number " << numbers[i];
        EXPECT_EQ(td9DrumKit::cosmTypeForNumber(numbers[i]), classes[i]);
    }
    // The list covers IDs from 999 upwards, so 5 is not found and falls to class 1, as display
    // number -1 does.
    kit->changeInstrument(6, true, 5);
    EXPECT_EQ(kit->getCOSMType(6, true), 1); // unknown instrument

    // Emptying the list in mid-test shows that the class is looked up at each call and not kept in
    // the kit.
    drumUtilities::resetState();
    kit->changeInstrument(6, true, 1000 + 300);
    EXPECT_EQ(kit->getCOSMType(6, true), 1); // no list loaded
}

TEST_F(Td9Kit, BlankKitResourceFillsTheKit)
{
    const QByteArray image = patternedImage();
    auto source = kitFromImage(image);
    QByteArray resource;
    // Every block in the resource follows a byte giving its length, 76 and then 96 for each pad.
    // Pads 1 and 10 are given in full here, yet the kit's image still comes out at 1036 bytes.
    resource.append(char(76)).append(source->getCommon());
    for (int pad = 1; pad <= 11; ++pad)
        resource.append(char(96)).append(source->getInstrument(pad));
    td9DrumKit kit;
    kit.initBlankKit(resource);
    EXPECT_EQ(kit.toBinary(), image);
    EXPECT_EQ(kit.getName(), "Kit Name");
}
