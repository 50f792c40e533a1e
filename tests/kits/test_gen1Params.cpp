// TD-6/TD-8 pad, kit-common and COSM parameters of first-generation kits:
// positions, stored forms, wrapping setters and the answers off the TD-6/TD-8.
#include "test_gen1Fixtures.h"

#include "kits/Functions.h"
#include "kits/gen1Fields.h"

#include <functional>

using namespace gen1test;

namespace {

using PadGet = std::function<qint64(gen1DrumKit&, qint64, bool)>;
using PadSet = std::function<void(gen1DrumKit&, qint64, bool, qint64)>;

// One row describes a getter and setter pair together with where and how its value is stored, so
// the tests can run the same checks over every parameter. The kit is passed as the first argument
// because the functions wrap member pointers.
struct PadAccessor {
    const char* name;
    PadGet get;
    PadSet set;
    int headPos;
    // In each row the rim position is the head position plus 19, the length of one half.
    int rimPos;
    int width;    // 1 byte or a 4-byte nibble field
    // The offset lets signed values be stored as unsigned ones. Pitch -123 is stored as -123 + 480
    // = 357, hex 165, so as the nibbles 00 01 06 05.
    int offset;   // stored = value + offset
    qint64 value; // a value within the module's range
};

const QList<PadAccessor>& padAccessors()
{
    static const QList<PadAccessor> list = {
        {"pitch", &gen1DrumKit::getPitch, &gen1DrumKit::setPitch, 5, 24, 4, 480, -123},
        {"decay", &gen1DrumKit::getDecay, &gen1DrumKit::setDecay, 9, 28, 1, 31, -5},
        {"pad pattern", &gen1DrumKit::getPadPatternNumber, &gen1DrumKit::setPadPatternNumber, 10, 29, 4, 0, 200},
        {"gate time", &gen1DrumKit::getMIDIGateTime, &gen1DrumKit::setMIDIGateTime, 14, 33, 1, 0, 45},
        {"note", &gen1DrumKit::getMIDINote, &gen1DrumKit::setMIDINote, 15, 34, 1, 0, 38},
        {"pattern velocity", &gen1DrumKit::getPadPatternVelocity, &gen1DrumKit::setPadPatternVelocity, 16, 35, 1, 0, 1},
        {"level", &gen1DrumKit::getLevel, &gen1DrumKit::setLevel, 17, 36, 1, 0, 100},
        {"ambience send", &gen1DrumKit::getAmbSend, &gen1DrumKit::setAmbSend, 18, 37, 1, 0, 77},
        {"pitch control", &gen1DrumKit::getPitchControl, &gen1DrumKit::setPitchControl, 19, 38, 1, 0, 1},
    };
    return list;
}

// This computes the expected bytes apart from the setters under test. A single byte keeps the low
// 8 bits: decay -5 with offset 31 becomes 26.
QByteArray stored(qint64 value, int offset, int width)
{
    if (width == 4)
        return gen1DrumKit::packNibbles(value + offset);
    return QByteArray(1, static_cast<char>((value + offset) & 0xFF));
}

} // namespace

using Gen1PadParams = Gen1Test;

TEST_F(Gen1PadParams, EachAccessorWritesItsOwnBytes)
{
    for (const char* model : {"TD-6", "TD-8"}) {
        select(model);
        for (const PadAccessor& a : padAccessors()) {
            for (bool head : {true, false}) {
                // Each check gets a new kit, so an earlier setter cannot hide a byte that this one
                // wrongly touches.
                auto kit = fullKit(model);
                const QByteArray before = kit->getInstrument(3);
                a.set(*kit, 3, head, a.value);
                const int pos = head ? a.headPos : a.rimPos;
                // The whole record is compared with a copy in which just this field was replaced,
                // so a write at a wrong offset fails even if the getter repeats the same mistake.
                EXPECT_EQ(kit->getInstrument(3), Functions::replaceString(before, stored(a.value, a.offset, a.width), pos))
                    << model << " " << a.name << (head ? " head" : " rim");
                EXPECT_EQ(a.get(*kit, 3, head), a.value) << model << " " << a.name;
                EXPECT_EQ(kit->getInstrument(2), block(kTD8PadData, 2)) << "other pads untouched";
                EXPECT_EQ(kit->getCommon(), commonBlock("Kit One"));
            }
        }
    }
}

// Where a parameter does not apply, getters answer as if 0 were stored, which gives minus the
// offset: -480 for pitch, -31 for decay, 0 for those without an offset. Setters do nothing.
TEST_F(Gen1PadParams, NeutralOffTheTD6AndTD8AndBeyondPadTwelve)
{
    struct Case {
        const char* model;
        qint64 pad;
    };
    const Case cases[] = {{"TD-10", 3}, {"TD-10EXP", 3}, {"", 3}, {"TD-8", 13}, {"TD-6", 0}};
    for (const Case& c : cases) {
        select(c.model);
        // The kit has complete TD-8 records whichever model is selected, so the neutral answers
        // come from the selection or the pad number, not from absent data.
        auto kit = fullKit("TD-8");
        const QByteArray before = kit->toSysex();
        for (const PadAccessor& a : padAccessors()) {
            EXPECT_EQ(a.get(*kit, c.pad, true), -a.offset) << c.model << " " << a.name;
            EXPECT_EQ(a.get(*kit, c.pad, false), -a.offset) << c.model << " " << a.name;
            a.set(*kit, c.pad, true, a.value);
            a.set(*kit, c.pad, false, a.value);
        }
        EXPECT_EQ(kit->getInstrPanning(c.pad), QString()) << c.model;
        kit->setInstrPanning(c.pad, 15);
        EXPECT_EQ(kit->toSysex(), before) << c.model;
    }
}

TEST_F(Gen1PadParams, StoredFormsAndWrapping)
{
    select("TD-8");
    auto kit = fullKit("TD-8");
    struct DecayCase {
        qint64 value;
        int stored;
    };
    // Values are not clamped. Decay 300 is stored as 300 + 31 = 331, which wraps to 331 - 256 =
    // 75.
    for (const DecayCase& c : {DecayCase{-31, 0}, DecayCase{31, 62}, DecayCase{300, 75}}) {
        kit->setDecay(3, true, c.value);
        kit->setDecay(3, false, c.value);
        EXPECT_EQ(at(kit->getInstrument(3), 9), c.stored) << c.value;
        EXPECT_EQ(at(kit->getInstrument(3), 28), c.stored) << c.value;
    }
    struct PitchCase {
        qint64 value;
        QByteArray field;
    };
    // Pitch 0 is stored as 480, hex 1E0, and pitch 480 as 960, hex 3C0, one hex digit per byte
    // with the highest first. -480 is the value whose stored form is all zeros.
    for (const PitchCase& c : {PitchCase{0, QByteArray("\x00\x01\x0E\x00", 4)},
                               PitchCase{480, QByteArray("\x00\x03\x0C\x00", 4)},
                               PitchCase{-480, QByteArray(4, '\0')}}) {
        kit->setPitch(4, true, c.value);
        EXPECT_EQ(kit->getInstrument(4).mid(4, 4), c.field) << c.value;
        EXPECT_EQ(kit->getPitch(4, true), c.value);
    }
    kit->setInstrument(5, Functions::replaceString(block(kTD8PadData, 5), QByteArray("\x7F\x03\x0C\x00", 4), 5));
    EXPECT_EQ(kit->getPitch(5, true), 480);  // the first byte of a nibble field is ignored

    // 250 is hex FA, so the last two bytes become 0F and 0A. The rim field starts at byte 29,
    // which is mid(28).
    kit->setPadPatternNumber(6, false, 250);
    EXPECT_EQ(kit->getInstrument(6).mid(28, 4), QByteArray("\x00\x00\x0F\x0A", 4));
    kit->setLevel(6, true, 256 + 100);
    EXPECT_EQ(kit->getLevel(6, true), 100);
    // Stored bytes are read back as unsigned, so -1 returns as 255, not as -1.
    kit->setMIDINote(6, false, -1);
    EXPECT_EQ(kit->getMIDINote(6, false), 255);
}

// Codes 0 to 14 give L followed by 15 - code, 15 is the centre, and 16 to 30 give R followed by
// code - 15. 31 is RAND, and everything tested above it reads as ALT.
TEST_F(Gen1PadParams, PanTexts)
{
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {{0, "L15"}, {1, "L14"}, {14, "L1"}, {15, "CNTR"}, {16, "R1"},
                          {30, "R15"}, {31, "RAND"}, {32, "ALT"}, {200, "ALT"}};
    for (const char* model : {"TD-6", "TD-8"}) {
        select(model);
        for (const Case& c : cases) {
            auto kit = fullKit(model);
            const QByteArray before = kit->getInstrument(8);
            kit->setInstrPanning(8, c.code);
            // The code is stored as given: 200 stays 200 in byte 39, although its text is the same
            // as that of 32.
            EXPECT_EQ(kit->getInstrument(8), Functions::replaceByte(before, quint8(c.code), 39)) << c.code;
            EXPECT_EQ(kit->getInstrPanning(8), QLatin1String(c.text)) << model << " " << c.code;
        }
    }
}

// A field is accessible only if all its bytes lie within the record. Otherwise the setter leaves
// the record alone and the getter treats the stored value as 0.
TEST_F(Gen1PadParams, ShortRecordsAreNeverLengthenedOrMisread)
{
    select("TD-6");
    gen1DrumKit kit;
    const QByteArray r36 = block(35, 1);  // 36 bytes: byte 36 is its F7
    kit.setInstrument(1, r36);
    kit.setAmbSend(1, false, 9);          // byte 37: beyond the end
    EXPECT_EQ(kit.getInstrument(1), r36);
    EXPECT_EQ(kit.getAmbSend(1, false), 0);
    // The bound is the full length of the record, its last byte included, so position 36 of 36 is
    // still written even though it holds the F7 here.
    kit.setLevel(1, false, 9);            // byte 36: the last byte
    EXPECT_EQ(kit.getInstrument(1), Functions::replaceByte(r36, 9, 36));

    // These two lengths surround the end of the rim pitch field, bytes 24 to 27. With 27 bytes it
    // just fits and is written; with 26 its last nibble is missing, and not even the first three
    // may be written.
    const QByteArray r27 = block(27, 2);
    const QByteArray r26 = block(26, 2).left(26);
    kit.setInstrument(2, r27.left(27));
    kit.setPitch(2, false, 0);
    EXPECT_EQ(kit.getInstrument(2).mid(23, 4), QByteArray("\x00\x01\x0E\x00", 4));
    kit.setInstrument(3, r26);
    kit.setPitch(3, false, 0);
    EXPECT_EQ(kit.getInstrument(3), r26);
    EXPECT_EQ(kit.getPitch(3, false), -480);  // a field the record cannot hold reads as 0

    kit.setInstrument(4, QByteArray());
    // An empty record reads as stored 0, hence -31 after the offset is taken off, and setting a
    // value does not create a record.
    EXPECT_EQ(kit.getDecay(4, true), -31);
    kit.setDecay(4, true, 0);
    EXPECT_TRUE(kit.getInstrument(4).isEmpty());
}

// The accessors do not consult hasRim: the rim bytes exist in every full record, so pad 1 can
// store and return a rim level on the TD-8 although it has no rim.
TEST_F(Gen1PadParams, RimFieldsWorkOnPadsWithoutRim)
{
    select("TD-8");
    auto kit = fullKit("TD-8");
    ASSERT_FALSE(kit->hasRim(1));
    kit->setLevel(1, false, 42);
    EXPECT_EQ(at(kit->getInstrument(1), 36), 42);
    EXPECT_EQ(kit->getLevel(1, false), 42);
}

// --- kit-common parameters ---------------------------------------------------------

namespace {

// This is the kit-wide counterpart of the pad rows: one byte per parameter, with no head or rim
// and no nibble fields.
struct CommonAccessor {
    const char* name;
    std::function<qint64(gen1DrumKit&)> get;
    std::function<void(gen1DrumKit&, qint64)> set;
    int pos;
    int offset;
    qint64 value;
    // On the TD-6 such a parameter reads 0 and its setter writes nothing, even though the common
    // block has a byte at that position.
    bool td8Only;
};

// Bytes 9 and 17 have no row because the studio number is formed from both together; it has tests
// of its own below.
const QList<CommonAccessor>& commonAccessors()
{
    static const QList<CommonAccessor> list = {
        {"studio level", &gen1DrumKit::getAmbLevel, &gen1DrumKit::setStudioLevel, 10, 0, 90, false},
        {"wall type", &gen1DrumKit::getWallType, &gen1DrumKit::setWallType, 11, 0, 2, false},
        {"room size", &gen1DrumKit::getRoomSize, &gen1DrumKit::setRoomSize, 12, 0, 3, false},
        {"EQ low frequency", &gen1DrumKit::getEQLoFreq, &gen1DrumKit::setEQLoFreq, 13, 0, 1, true},
        {"EQ low gain", &gen1DrumKit::getEQLoGain, &gen1DrumKit::setEQLoGain, 14, 12, -7, false},
        {"EQ high frequency", &gen1DrumKit::getEQHiFreq, &gen1DrumKit::setEQHiFreq, 15, 0, 1, true},
        {"EQ high gain", &gen1DrumKit::getEQHiGain, &gen1DrumKit::setEQHiGain, 16, 12, 5, false},
        {"EQ switch", &gen1DrumKit::getEQSwitch, &gen1DrumKit::setEQSwitch, 18, 0, 1, false},
        {"brush switch", &gen1DrumKit::getBrushSwitch, &gen1DrumKit::setBrushSwitch, 19, 0, 1, true},
        {"hi-hat pedal volume", &gen1DrumKit::getHHPedalVolume, &gen1DrumKit::setHHPedalVolume, 20, 0, 11, false},
        {"pedal pitch", &gen1DrumKit::getPedalPitch, &gen1DrumKit::setPedalPitch, 21, 24, -20, false},
        {"master volume", &gen1DrumKit::getMasterVolume, &gen1DrumKit::setMasterVolume, 22, 0, 120, false},
        {"group send kit", &gen1DrumKit::getGroupSendKit, &gen1DrumKit::setGroupSendKit, 23, 0, 101, false},
        {"group send perc", &gen1DrumKit::getGroupSendPerc, &gen1DrumKit::setGroupSendPerc, 24, 0, 102, false},
        {"group send other", &gen1DrumKit::getGroupSendOther, &gen1DrumKit::setGroupSendOther, 25, 0, 103, false},
    };
    return list;
}

} // namespace

using Gen1CommonParams = Gen1Test;

TEST_F(Gen1CommonParams, EachAccessorWritesItsOwnByte)
{
    for (const char* model : {"TD-6", "TD-8"}) {
        select(model);
        const bool td8 = QByteArray(model) == "TD-8";
        for (const CommonAccessor& a : commonAccessors()) {
            auto kit = fullKit(model);
            const QByteArray before = kit->getCommon();
            a.set(*kit, a.value);
            // The bytes must be unchanged as well as the answer being 0, since a getter that hides
            // the value would otherwise cover up a write.
            if (a.td8Only && !td8) {
                EXPECT_EQ(kit->getCommon(), before) << model << " " << a.name;
                EXPECT_EQ(a.get(*kit), 0) << model << " " << a.name;
                continue;
            }
            // The offset is added before the byte is stored: EQ low gain -7 becomes 5 in byte 14,
            // and pedal pitch -20 becomes 4 in byte 21.
            EXPECT_EQ(kit->getCommon(), Functions::replaceByte(before, quint8(a.value + a.offset), a.pos))
                << model << " " << a.name;
            EXPECT_EQ(a.get(*kit), a.value) << model << " " << a.name;
            EXPECT_EQ(kit->getName(), QStringLiteral("Kit One"));
        }
    }
}

// With another model selected, even complete TD-8 data reads as neutral: -12 for the EQ gains, -24
// for the pedal pitch and 0 for the others.
TEST_F(Gen1CommonParams, NeutralOffTheTD6AndTD8)
{
    for (const char* model : {"TD-10", "TD-10EXP", "td-9"}) {
        select(model);
        auto kit = fullKit("TD-8");
        const QByteArray before = kit->getCommon();
        for (const CommonAccessor& a : commonAccessors()) {
            EXPECT_EQ(a.get(*kit), -a.offset) << model << " " << a.name;
            a.set(*kit, a.value);
        }
        EXPECT_EQ(kit->getStudio(), 0);
        kit->setStudio(3);
        EXPECT_EQ(kit->getCommon(), before) << model;
        EXPECT_FALSE(kit->isTD8());
        EXPECT_FALSE(kit->isTD6());
    }
    select("td-8");  // letter case does not matter
    gen1DrumKit kit;
    EXPECT_TRUE(kit.isTD8());
    EXPECT_FALSE(kit.isTD6());
    // The kit made while the TD-8 was selected now answers as a TD-6. The model is looked up at
    // each call and not kept in the kit, so changing the selection affects existing kits.
    select("TD-6");
    EXPECT_TRUE(kit.isTD6());
}

// The offset is added first, then the low 8 bits are kept. Volume 300 becomes 300 - 256 = 44, and
// EQ high gain -13 becomes -13 + 12 = -1, stored as 255.
TEST_F(Gen1CommonParams, SettersWrapToEightBits)
{
    select("TD-8");
    auto kit = fullKit("TD-8");
    struct Case {
        std::function<void(gen1DrumKit&)> set;
        int pos;
        int stored;
    };
    const Case cases[] = {
        {[](gen1DrumKit& k) { k.setMasterVolume(300); }, 22, 44},
        {[](gen1DrumKit& k) { k.setStudioLevel(-1); }, 10, 255},
        {[](gen1DrumKit& k) { k.setEQLoGain(-12); }, 14, 0},
        {[](gen1DrumKit& k) { k.setEQLoGain(12); }, 14, 24},
        {[](gen1DrumKit& k) { k.setEQHiGain(-13); }, 16, 255},
        {[](gen1DrumKit& k) { k.setPedalPitch(24); }, 21, 48},
        {[](gen1DrumKit& k) { k.setPedalPitch(-25); }, 21, 255},
        {[](gen1DrumKit& k) { k.setGroupSendOther(256 + 7); }, 25, 7},
    };
    for (const Case& c : cases) {
        c.set(*kit);
        EXPECT_EQ(at(kit->getCommon(), c.pos), c.stored) << "byte " << c.pos;
    }
    // Byte 10 still holds the 255 left by setStudioLevel(-1), since all cases share one kit and no
    // later one writes there.
    EXPECT_EQ(kit->getAmbLevel(), 255);
    EXPECT_EQ(kit->getCommon().size(), kTD8CommonData + 1);
}

TEST_F(Gen1CommonParams, SwitchesReadBitZeroAndTakeOnlyZeroOrOne)
{
    select("TD-8");
    struct Switch {
        const char* name;
        std::function<qint64(gen1DrumKit&)> get;
        std::function<void(gen1DrumKit&, qint64)> set;
        int pos;
    };
    const Switch switches[] = {
        {"EQ", &gen1DrumKit::getEQSwitch, &gen1DrumKit::setEQSwitch, 18},
        {"brush", &gen1DrumKit::getBrushSwitch, &gen1DrumKit::setBrushSwitch, 19},
        {"low freq", &gen1DrumKit::getEQLoFreq, &gen1DrumKit::setEQLoFreq, 13},
        {"high freq", &gen1DrumKit::getEQHiFreq, &gen1DrumKit::setEQHiFreq, 15},
    };
    for (const Switch& s : switches) {
        gen1DrumKit kit;
        // 3 has bit 0 set and 2 does not, so they read as 1 and 0. A getter that merely tested for
        // non-zero would answer 1 for both.
        kit.setCommon(Functions::replaceByte(commonBlock("Sw"), 3, s.pos));
        EXPECT_EQ(s.get(kit), 1) << s.name;
        kit.setCommon(Functions::replaceByte(commonBlock("Sw"), 2, s.pos));
        EXPECT_EQ(s.get(kit), 0) << s.name;
        const QByteArray before = kit.getCommon();
        // Switch setters ignore anything but 0 and 1, unlike the other common setters, which wrap.
        s.set(kit, 2);
        s.set(kit, -1);
        EXPECT_EQ(kit.getCommon(), before) << s.name;
        s.set(kit, 1);
        EXPECT_EQ(at(kit.getCommon(), s.pos), 1) << s.name;  // the whole byte is written
    }
}

// Code 0 is a studio only on the TD-8, so its numbers run one ahead of the codes: code 9 is number
// 10 on the TD-8 but 9 on the TD-6. setStudio also turns on byte 17, without which getStudio
// answers 0.
TEST_F(Gen1CommonParams, StudioNumbersTD6AgainstTD8)
{
    struct Case {
        const char* model;
        qint64 number;
        int ambience;  // byte 17
        int code;      // byte 9
    };
    const Case cases[] = {
        {"TD-8", 1, 1, 0},  // BEACH, the TD-8's extra studio
        {"TD-8", 3, 1, 2},
        {"TD-8", 10, 1, 9},
        {"TD-6", 1, 1, 1},
        {"TD-6", 3, 1, 3},
        {"TD-6", 9, 1, 9},
    };
    for (const Case& c : cases) {
        select(c.model);
        auto kit = fullKit(c.model);
        kit->setStudio(c.number);
        EXPECT_EQ(at(kit->getCommon(), 17), c.ambience) << c.model << " " << c.number;
        EXPECT_EQ(at(kit->getCommon(), 9), c.code) << c.model << " " << c.number;
        EXPECT_EQ(kit->getStudio(), c.number) << c.model;

        // Off: only the ambience switch changes; the code stays for later.
        kit->setStudio(0);
        EXPECT_EQ(at(kit->getCommon(), 17), 0);
        EXPECT_EQ(at(kit->getCommon(), 9), c.code);
        EXPECT_EQ(kit->getStudio(), 0);
    }
}

// The switch is tested first, and only then is the code turned into a number. With the switch at 2
// and code 4, the TD-8 reads 5 and the TD-6 reads 4; with the switch at 0 the code has no effect.
TEST_F(Gen1CommonParams, StudioReadsAnyNonZeroSwitchAsOn)
{
    struct Case {
        const char* model;
        int ambience;
        int code;
        qint64 number;
    };
    const Case cases[] = {
        {"TD-8", 2, 4, 5},
        {"TD-6", 2, 4, 4},
        {"TD-6", 1, 0, 0},  // the TD-6 has no studio at code 0
        {"TD-8", 0, 4, 0},
    };
    for (const Case& c : cases) {
        select(c.model);
        gen1DrumKit kit;
        QByteArray common = Functions::replaceByte(commonBlock("St"), quint8(c.ambience), 17);
        kit.setCommon(Functions::replaceByte(common, quint8(c.code), 9));
        EXPECT_EQ(kit.getStudio(), c.number) << c.model << " " << c.ambience << "/" << c.code;
    }
}

// The block has 12 data bytes and F7. Master volume at byte 22 and pedal pitch at byte 21 lie
// outside it, so they read as stored 0 and cannot be written.
TEST_F(Gen1CommonParams, ShortCommonBlockReadsZeroAndStaysShort)
{
    select("TD-8");
    gen1DrumKit kit;
    kit.setCommon(commonBlock("Short", 12));
    EXPECT_EQ(kit.getMasterVolume(), 0);
    EXPECT_EQ(kit.getPedalPitch(), -24);
    kit.setMasterVolume(100);
    kit.setStudio(3);  // byte 17 is beyond the end; byte 9 is inside
    EXPECT_EQ(kit.getCommon().size(), 13);
    // The studio reads as off because the missing byte 17 counts as 0, whatever code byte 9 holds.
    EXPECT_EQ(kit.getStudio(), 0);
}

// --- TD-8 COSM -----------------------------------------------------------------------

using Gen1COSM = Gen1Test;

namespace {

std::shared_ptr<gen1DrumKit> kitWithHead(qint64 instrument)
{
    auto kit = fullKit("TD-8");
    kit->changeInstrument(4, true, instrument);
    return kit;
}

} // namespace

// The table takes the numbers on both sides of each limit: type 1 covers 0 to 89, type 2 covers
// 129 to 234 and type 3 covers 324 to 483. Numbers between and above these ranges have no COSM
// type and give 0.
TEST_F(Gen1COSM, TypeBoundaries)
{
    select("TD-8");
    struct Case {
        qint64 head;
        qint64 type;
    };
    const Case cases[] = {{0, 1},   {89, 1},  {90, 0},  {128, 0}, {129, 2}, {234, 2}, {235, 0},
                          {323, 0}, {324, 3}, {483, 3}, {484, 0}, {559, 0}, {560, 0}, {4095, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(kitWithHead(c.head)->getCOSMType(4), c.type) << c.head;

    auto kit = kitWithHead(200);
    // Judged by the rim, 0 would give type 1 and 400 would give type 3. The pad stays at type 2
    // because only head sound 200 counts.
    kit->changeInstrument(4, false, 0);  // the rim plays no part
    EXPECT_EQ(kit->getCOSMType(4), 2);
    kit->changeInstrument(4, false, 400);
    EXPECT_EQ(kit->getCOSMType(4), 2);
    EXPECT_EQ(kit->getCOSMType(13), 0);
}

TEST_F(Gen1COSM, SettingsSitAfterThePan)
{
    select("TD-8");
    struct Case {
        const char* name;
        std::function<qint64(gen1DrumKit&, qint64)> get;
        std::function<void(gen1DrumKit&, qint64, qint64)> set;
        int pos;
    };
    const Case cases[] = {
        {"shell depth", &gen1DrumKit::getShellDepth, &gen1DrumKit::setShellDepth, 40},
        {"head type", &gen1DrumKit::getHeadType, &gen1DrumKit::setHeadType, 41},
        {"muffling", &gen1DrumKit::getMuffling, &gen1DrumKit::setMuffling, 42},
        {"strainer", &gen1DrumKit::getStrainer, &gen1DrumKit::setStrainer, 43},
    };
    for (const Case& c : cases) {
        auto kit = fullKit("TD-8");
        const QByteArray before = kit->getInstrument(2);
        EXPECT_EQ(c.get(*kit, 2), at(before, c.pos)) << c.name;
        // 258 keeps its low 8 bits and is stored as 2.
        c.set(*kit, 2, 258);  // the low 8 bits, no check against the choices
        EXPECT_EQ(kit->getInstrument(2), Functions::replaceByte(before, 2, c.pos)) << c.name;
        EXPECT_EQ(c.get(*kit, 2), 2) << c.name;

        // Taken after the valid write, this snapshot is what the out-of-range pad and the other
        // models must leave intact.
        const QByteArray all = kit->toSysex();
        c.set(*kit, 13, 1);
        EXPECT_EQ(c.get(*kit, 13), 0);
        EXPECT_EQ(kit->toSysex(), all);

        // Only the TD-8 has them; the TD-6 reads 0 and writes nothing.
        for (const char* other : {"TD-6", "TD-10"}) {
            select(other);
            EXPECT_EQ(c.get(*kit, 2), 0) << other << " " << c.name;
            c.set(*kit, 2, 1);
            EXPECT_EQ(kit->toSysex(), all) << other << " " << c.name;
            EXPECT_EQ(kit->getCOSMType(2), 0) << other;
        }
        // The selection is shared state, and the next row starts by reading its setting, which
        // would be 0 if the TD-10 were still selected.
        select("TD-8");
    }
}

// The table is looked up by id, so each entry must stand at the index equal to its id. An entry
// added or moved without the same change in the enum would make field() return another parameter's
// layout.
TEST(Gen1FieldTable, EntriesInIdOrderWithinTheBlocks)
{
    using namespace gen1Fields;
    int index = 0;
    for (const Field* f = gen1Fields::begin(); f != gen1Fields::end(); ++f, ++index) {
        EXPECT_EQ(static_cast<int>(f->id), index) << f->name;
        EXPECT_EQ(&field(f->id), f);
        EXPECT_LE(f->minValue, f->maxValue) << f->name;
        // The last byte used is in the rim copy if the field exists per half. A four-byte field
        // whose rim copy starts at 29 ends at 29 + 4 - 1 = 32.
        const int last = (f->perHalf() ? f->rimPos : f->headPos) + f->width() - 1;
        // Pad fields end before the TD-8 record's F7, common fields after the name.
        if (f->block == Block::Pad) {
            EXPECT_LE(last, kTD8PadData) << f->name;
        } else {
            EXPECT_GT(f->headPos, 8) << f->name;
            EXPECT_LE(last, kTD8CommonData) << f->name;
        }
    }
    // The loop alone would also pass on a table that ends too early; the count shows that every id
    // has an entry.
    EXPECT_EQ(index, static_cast<int>(Id::Count));
}
