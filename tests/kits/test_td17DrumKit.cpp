// The documented TD-17 pad numbers, spelled out (the shared tests with the
// TD-50 compute them from the pad-zone table).
#include "kits/TD17DrumKit.h"
#include "kits/drumUtilities.h"
#include "newGenKitFixtures.h"

#include <gtest/gtest.h>

using newgen::pattern;

namespace {

// 176 bytes of common block, then 2440 bytes for ten pads and twenty zones: 10 * 12 + 20 * 116.
TD17DrumKit filledTd17()
{
    TD17DrumKit kit;
    kit.initBlankKit(QByteArray("Kit         ") + pattern(164, 1) + pattern(2440, 2));
    return kit;
}

TEST(Td17Kit, PadBundleLengths)
{
    TD17DrumKit kit = filledTd17();
    // A bundle is 12 bytes of pad data plus 116 for each zone: 128 with one zone, 244 with two,
    // 360 with three.
    const int expected[] = {128, 244, 244, 244, 244, 244, 244, 244, 360, 244};
    for (int p = 1; p <= 10; ++p)
        EXPECT_EQ(kit.getPadInstrument(p).size(), expected[p - 1]) << p;
    // kitPadData counts from 0 while getInstrument() counts zones from 1.
    EXPECT_EQ(kit.getPadInstrument(10), kit.kitPadData[9] + kit.getInstrument(19)
                                            + kit.getInstrument(20));
}

TEST(Td17Kit, PadNamesOfTheRideAndTheAux)
{
    TD17DrumKit kit = filledTd17();
    // Each zone gets its own number as sample index, so the name shows which zone was read.
    for (int z = 1; z <= 20; ++z) {
        QByteArray r = kit.getInstrument(z);
        r[24] = 1;          // main sample flag
        r[20] = char(z);    // main index, low byte
        r[21] = 0;
        kit.setInstrument(z, r);
    }
    EXPECT_EQ(kit.getPadInstrName(9, true), QString("Sample #16"));
    // Pad 9 owns zones 16 to 18, and its rim name comes from the last one, not from 17.
    EXPECT_EQ(kit.getPadInstrName(9, false), QString("Sample #18"));
    EXPECT_EQ(kit.getPadInstrName(10, true), QString("Sample #19"));
    EXPECT_EQ(kit.getPadInstrName(10, false), QString("Sample #20"));
    EXPECT_EQ(kit.getPadInstrName(1, true), QString("Sample #1"));
}

TEST(Td17Kit, ChangeInstrumentWritesBytes21And22)
{
    TD17DrumKit kit = filledTd17();
    QByteArray expected = kit.getInstrument(3);
    // 300 = 1 * 256 + 44, stored low byte first.
    kit.changeInstrument(3, true, 300);
    expected[20] = char(44);
    expected[21] = char(1);
    EXPECT_EQ(kit.getInstrument(3), expected);
}

} // namespace
