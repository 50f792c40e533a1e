/*
 * Checks how a kit is converted between the TD-20, TD-20EXP and TD-12, and how its pads are
 * rearranged within one module. A patterned source kit goes through convertKit() or
 * remapInstruments(), and the result is compared with the source pad by pad and byte range by byte
 * range. Both functions take the pad map from the global drumUtilities state, so a test sets
 * instrMap, and erasePadPattern where needed, before it converts. Several tests also compare the
 * source's image before and after, because a conversion must leave its input unchanged.
 */
#include "test_gen2Builders.h"

#include "kits/drumUtilities.h"
#include "kits/gen2DrumKit.h"

#include <gtest/gtest.h>

using namespace gen2Test;

namespace {

// The map and the erase flag are global, so they are reset on both sides of a test; otherwise one
// test's map would steer the next conversion.
class Gen2Convert : public ::testing::Test {
protected:
    void SetUp() override { drumUtilities::resetState(); }
    void TearDown() override { drumUtilities::resetState(); }
};

// The index is the target pad and the value the source pad, both counted from 0. Index 5 holds 6,
// so TD-12 pad 6 takes TD-20 pad 7. TD-20 pads 13 to 15 are not used.
const QVector<qint64> kTD20toTD12 = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 5, 11};
// The first twelve entries undo the map above: index 5 holds 10, so TD-20 pad 6 takes TD-12 pad
// 11. Pads 12 to 15 all take TD-12 pad 12.
const QVector<qint64> kTD12toTD20 = {0, 1, 2, 3, 4, 10, 5, 6, 7, 8, 9, 11, 11, 11, 11};

// Positions count from 1, so byte 50 is index 49. The cast keeps values above 127 from comparing
// as negative where char is signed.
quint8 at(const QByteArray& b, int pos1) { return static_cast<quint8>(b[pos1 - 1]); }

// Builds a kit with a chosen byte 50. The common block is edited as a local copy, so it has to be
// set back on the kit to take effect.
Gen2Ptr withByte50(const QString& module, quint8 value)
{
    auto kit = patternedKit(module, "Convert Me");
    QByteArray c = kit->getCommon();
    c[49] = static_cast<char>(value);
    c[21] = 1;  // pad pattern switch on
    kit->setCommon(c);
    return kit;
}

// Gives null for a null kit and for one of another class, so ASSERT_TRUE on the result covers
// both.
std::shared_ptr<gen2DrumKit> asGen2(const DrumKitPtr& kit) { return std::dynamic_pointer_cast<gen2DrumKit>(kit); }

} // namespace

// Five values of byte 50 have a TD-12 counterpart: 2, 3, 5, 6 and 7 become 0 to 4. Any other value
// tried here becomes 0 and also clears byte 147. The source holds 183 in byte 147 and 186 in byte
// 148, so a cleared byte cannot be mistaken for a kept one.
TEST_F(Gen2Convert, TD20ToTD12MovesPadsByTheMapAndTranslatesTheCommonBlock)
{
    drumUtilities::state().instrMap = kTD20toTD12;
    struct Case {
        quint8 byte50;
        quint8 expected50;
        bool keeps147;
    };
    const Case cases[] = {{2, 0, true}, {3, 1, true}, {5, 2, true}, {6, 3, true}, {7, 4, true},
                          {4, 0, false}, {0, 0, false}, {200, 0, false}};
    for (const Case& c : cases) {
        auto source = withByte50("TD-20", c.byte50);
        const QByteArray sourceImage = source->toBinary();
        auto made = asGen2(drumUtilities::convertKit("TD-20", "TD-12", source));
        ASSERT_TRUE(made);
        EXPECT_NE(made.get(), source.get());
        EXPECT_EQ(made->modType, QStringLiteral("TD-12"));
        EXPECT_TRUE(made->isComplete);
        ASSERT_EQ(made->instrumentCount(), 12);
        const int expectedPads[12] = {1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 6, 12};
        for (int i = 1; i <= 12; ++i)
            EXPECT_EQ(made->getInstrument(i), source->getInstrument(expectedPads[i - 1])) << "pad " << i;
        const QByteArray common = made->getCommon();
        ASSERT_EQ(common.size(), 148);
        EXPECT_EQ(at(common, 50), c.expected50) << int(c.byte50);
        EXPECT_EQ(at(common, 147), c.keeps147 ? at(source->getCommon(), 147) : 0) << int(c.byte50);
        EXPECT_EQ(at(common, 148), 0);
        EXPECT_EQ(at(common, 22), 1);
        // Together with the next check this covers bytes 1 to 49 and 51 to 146, so only bytes 50,
        // 147 and 148 may differ from the source.
        EXPECT_EQ(common.left(49), source->getCommon().left(49));
        EXPECT_EQ(common.mid(50, 96), source->getCommon().mid(50, 96));
        EXPECT_EQ(made->getName(), QStringLiteral("Convert Me"));
        // 148 common bytes plus 12 records of 136 make 1780; the 15 pads of a TD-20 make 2188.
        EXPECT_EQ(made->toBinary().size(), 1780);
        EXPECT_EQ(made->toSysex().size(), 2051);
        EXPECT_EQ(source->toBinary(), sourceImage);
    }
}

TEST_F(Gen2Convert, TD12ToTD20AndTD20EXP)
{
    drumUtilities::state().instrMap = kTD12toTD20;
    // These values replace bytes 85 to 102 whatever the source held, so byte 86 is 236 in each
    // converted kit.
    static const quint8 kFixed[18] = {0, 236, 1, 3, 60, 6, 0, 0, 0, 0, 13, 0, 0, 0, 16, 6, 0, 6};
    struct Case {
        const char* dest;
        quint8 byte50;
        quint8 expected50;
        bool keeps147;
    };
    // Byte 50 is translated the opposite way, 0 to 4 becoming 2, 3, 5, 6 and 7. Higher values give
    // 0 and clear byte 147.
    const Case cases[] = {
        {"TD-20", 0, 2, true},    {"TD-20", 1, 3, true},    {"TD-20EXP", 2, 5, true},
        {"TD-20EXP", 3, 6, true}, {"TD-20", 4, 7, true},    {"TD-20EXP", 5, 0, false},
        {"TD-20", 9, 0, false},
    };
    for (const Case& c : cases) {
        const QString dest = QString::fromLatin1(c.dest);
        auto source = withByte50("TD-12", c.byte50);
        auto made = asGen2(drumUtilities::convertKit("TD-12", dest, source));
        ASSERT_TRUE(made) << c.dest;
        EXPECT_EQ(made->modType, dest);
        ASSERT_EQ(made->instrumentCount(), 15);
        const int expectedPads[15] = {1, 2, 3, 4, 5, 11, 6, 7, 8, 9, 10, 12, 12, 12, 12};
        for (int i = 1; i <= 15; ++i)
            EXPECT_EQ(made->getInstrument(i), source->getInstrument(expectedPads[i - 1])) << c.dest << " pad " << i;
        const QByteArray common = made->getCommon();
        ASSERT_EQ(common.size(), 148);
        EXPECT_EQ(at(common, 50), c.expected50) << c.dest << " " << int(c.byte50);
        for (int p = 85; p <= 102; ++p)
            EXPECT_EQ(at(common, p), kFixed[p - 85]) << "byte " << p;
        EXPECT_EQ(at(common, 147), c.keeps147 ? at(source->getCommon(), 147) : 0);
        EXPECT_EQ(at(common, 148), 0);
        EXPECT_EQ(common.left(49), source->getCommon().left(49));
        EXPECT_EQ(common.mid(50, 34), source->getCommon().mid(50, 34));
        EXPECT_EQ(common.mid(102, 44), source->getCommon().mid(102, 44));
        EXPECT_EQ(made->toBinary().size(), 2188);
        EXPECT_EQ(made->toSysex().size(), 2521);
    }
}

// Uses only the values that have a counterpart, such as 5, which becomes 2 and then 5 again; a 4
// would be lost on the way out.
TEST_F(Gen2Convert, ByteFiftyRoundTripsThroughTheTD12)
{
    for (const quint8 b : {quint8(2), quint8(3), quint8(5), quint8(6), quint8(7)}) {
        drumUtilities::state().instrMap = kTD20toTD12;
        auto source = withByte50("TD-20", b);
        auto td12 = drumUtilities::convertKit("TD-20", "TD-12", source);
        // The map has to be swapped between the two calls, since each direction needs its own.
        drumUtilities::state().instrMap = kTD12toTD20;
        auto back = drumUtilities::convertKit("TD-12", "TD-20", td12);
        const QByteArray a = source->getCommon();
        const QByteArray r = back->getCommon();
        EXPECT_EQ(r.left(84), a.left(84)) << int(b);
        // Bytes 85 to 102 are left out because the way back fills them with fixed values, and byte
        // 148 because it is cleared.
        EXPECT_EQ(r.mid(102, 45), a.mid(102, 45)) << int(b);
    }
}

// withByte50() turns the pattern switch in byte 22 on, so the 0 found afterwards comes from the
// erase flag. The patterns of all 15 pads must be cleared too.
TEST_F(Gen2Convert, ErasingPadPatternsOnConversion)
{
    drumUtilities::state().instrMap = kTD12toTD20;
    drumUtilities::state().erasePadPattern = true;
    auto source = withByte50("TD-12", 1);
    const QByteArray sourceImage = source->toBinary();
    auto made = asGen2(drumUtilities::convertKit("TD-12", "TD-20EXP", source));
    ASSERT_TRUE(made);
    EXPECT_EQ(at(made->getCommon(), 22), 0);
    for (int p = 1; p <= 15; ++p) {
        EXPECT_EQ(made->getPadPattern(p, true), 0);
        EXPECT_EQ(made->getPadPattern(p, false), 0);
    }
    EXPECT_EQ(source->toBinary(), sourceImage);
}

// The result is the same with an empty map and with an identity map. It keeps the TD-20 module
// type, which is why its kick still reads as type 1.
TEST_F(Gen2Convert, TD20ToTD20EXPIsACopyThatStaysTD20)
{
    const QVector<qint64> identity = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    for (const bool mapSet : {false, true}) {
        drumUtilities::state().instrMap = mapSet ? identity : QVector<qint64>{};
        auto source = withByte50("TD-20", 3);
        source->changeComment("Keep me");
        // Pad 1 holds a kick: type 1 on a TD-20 kit, 6 on a TD-20EXP kit.
        source->setInstrument(1, recordWithIds(0, 0));
        auto made = asGen2(drumUtilities::convertKit("TD-20", "TD-20EXP", source));
        ASSERT_TRUE(made);
        EXPECT_NE(made.get(), source.get());
        EXPECT_EQ(made->modType, QStringLiteral("TD-20"));
        EXPECT_EQ(made->instrumentCount(), 15);
        EXPECT_EQ(made->toBinary(), source->toBinary());
        EXPECT_EQ(made->getComment(), QStringLiteral("Keep me"));
        EXPECT_EQ(made->getCOSMType(1, true), 1);
        // Pad 2 starts with another head ID, so the edit shows, and it must not reach the source's
        // record.
        made->changeInstrument(2, true, 7);
        EXPECT_NE(made->getInstrument(2), source->getInstrument(2));
    }
}

// Pads 1 and 2 both take source pad 3, and pad 3 takes source pad 1, so one source may be used
// twice. The map ends after three entries, which leaves pad 4 empty instead of keeping its old
// record.
TEST_F(Gen2Convert, RemapThroughAMapKeepsTheClassAndModule)
{
    drumUtilities::state().instrMap = {2, 2, 0};
    auto source = patternedKit("TD-20EXP");
    auto made = asGen2(drumUtilities::remapInstruments(source));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->modType, QStringLiteral("TD-20EXP"));
    EXPECT_EQ(made->getInstrument(1), source->getInstrument(3));
    EXPECT_EQ(made->getInstrument(2), source->getInstrument(3));
    EXPECT_EQ(made->getInstrument(3), source->getInstrument(1));
    EXPECT_TRUE(made->getInstrument(4).isEmpty());
}
