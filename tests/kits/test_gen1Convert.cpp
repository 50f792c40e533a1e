// TD-8 <-> TD-6 conversion of whole kits through drumUtilities::convertKit
// with the default pad map, as the library readers run it.
#include "test_gen1Fixtures.h"

#include "kits/Functions.h"

using namespace gen1test;

namespace {

// Destination pad d takes source pad kDefaultMap[d - 1] + 1: the last two
// pads change places between the TD-6 and TD-8 layouts.
const QVector<qint64> kDefaultMap = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10};

qint64 sourcePad(qint64 destPad) { return kDefaultMap[destPad - 1] + 1; }

// A TD-8 kit whose COSM bytes are not the TD-6 defaults, so the rewrite shows.
std::shared_ptr<gen1DrumKit> td8Kit()
{
    auto kit = fullKit("TD-8", "Conv Kit");
    for (int pad = 1; pad <= 12; ++pad) {
        QByteArray r = kit->getInstrument(pad);
        r = Functions::replaceString(r, QByteArray("\x03\x02\x04\x03", 4), 40);
        kit->setInstrument(pad, r);
    }
    return kit;
}

class Gen1Convert : public Gen1Test {
protected:
    void SetUp() override
    {
        Gen1Test::SetUp();
        drumUtilities::state().instrMap = kDefaultMap;
    }
};

} // namespace

TEST_F(Gen1Convert, TD8ToTD6RewritesCommonAndPads)
{
    select("TD-6");
    auto source = td8Kit();
    const QByteArray sourceSysex = source->toSysex();
    auto made = std::dynamic_pointer_cast<gen1DrumKit>(drumUtilities::convertKit("TD-8", "TD-6", source));
    ASSERT_TRUE(made);
    ASSERT_NE(made, source);
    EXPECT_EQ(source->toSysex(), sourceSysex) << "the source kit is left as it was";

    const QByteArray from = source->getCommon();
    const QByteArray common = made->getCommon();
    ASSERT_EQ(common.size(), 26);
    for (int pos = 1; pos <= 25; ++pos) {
        int expected = at(from, pos);
        if (pos == 13 || pos == 15 || pos == 19)
            expected = 0;  // EQ frequencies and brush: TD-8 only
        if (pos >= 23)
            expected = 127;  // group sends
        EXPECT_EQ(at(common, pos), expected) << "common byte " << pos;
    }
    EXPECT_EQ(at(common, 26), 0xF7);
    EXPECT_EQ(made->getName(), QStringLiteral("Conv Kit"));

    for (int pad = 1; pad <= 12; ++pad) {
        const QByteArray r = made->getInstrument(pad);
        const QByteArray src = source->getInstrument(sourcePad(pad));
        ASSERT_EQ(r.size(), 44) << pad;
        EXPECT_EQ(r.left(39), src.left(39)) << "pad " << pad << " from source pad " << sourcePad(pad);
        EXPECT_EQ(r.mid(39), QByteArray("\x00\x01\x00\x02\xF7", 5)) << pad;
    }
    // Pads 11 and 12 changed places.
    EXPECT_EQ(made->getInstrument(11).left(39), source->getInstrument(12).left(39));
    EXPECT_EQ(made->getInstrument(12).left(39), source->getInstrument(11).left(39));

    // Read through the TD-6 accessors.
    EXPECT_EQ(made->getGroupSendKit(), 127);
    EXPECT_EQ(made->getEQLoFreq(), 0);
    EXPECT_EQ(made->getPitch(3, true), source->getPitch(3, true));
}

TEST_F(Gen1Convert, TD6ToTD8KeepsBytesAndSwapsLastPads)
{
    select("TD-8");
    auto source = fullKit("TD-6", "Six Kit");
    auto made = drumUtilities::convertKit("TD-6", "TD-8", source);
    ASSERT_TRUE(made);
    ASSERT_NE(made, source);
    EXPECT_EQ(made->getCommon(), source->getCommon());
    EXPECT_EQ(made->getName(), QStringLiteral("Six Kit"));
    for (int pad = 1; pad <= 12; ++pad)
        EXPECT_EQ(made->getInstrument(pad), source->getInstrument(sourcePad(pad))) << pad;
    EXPECT_EQ(made->getInstrument(11), block(kTD8PadData, 12));
    EXPECT_EQ(made->getInstrument(12), block(kTD8PadData, 11));
}

TEST_F(Gen1Convert, RoundTripKeepsTheTD6CosmDefaults)
{
    auto source = td8Kit();
    select("TD-6");
    auto six = drumUtilities::convertKit("TD-8", "TD-6", source);
    select("TD-8");
    auto eight = std::dynamic_pointer_cast<gen1DrumKit>(drumUtilities::convertKit("TD-6", "TD-8", six));
    ASSERT_TRUE(eight);
    for (int pad = 1; pad <= 12; ++pad) {
        EXPECT_EQ(eight->getInstrument(pad).left(39), source->getInstrument(pad).left(39)) << pad;
        EXPECT_EQ(eight->getShellDepth(pad), 0);
        EXPECT_EQ(eight->getHeadType(pad), 1);
        EXPECT_EQ(eight->getMuffling(pad), 0);
        EXPECT_EQ(eight->getStrainer(pad), 2);
    }
}

TEST_F(Gen1Convert, ErasePadPatternClearsEveryPadsPatterns)
{
    struct Case {
        const char* from;
        const char* to;
    };
    for (const Case& c : {Case{"TD-8", "TD-6"}, Case{"TD-6", "TD-8"}}) {
        drumUtilities::state().erasePadPattern = true;
        select(c.to);
        auto source = fullKit(c.from);
        const QByteArray sourceSysex = source->toSysex();
        auto made = std::dynamic_pointer_cast<gen1DrumKit>(drumUtilities::convertKit(c.from, c.to, source));
        ASSERT_TRUE(made);
        for (int pad = 1; pad <= 12; ++pad) {
            const QByteArray r = made->getInstrument(pad);
            EXPECT_EQ(r.mid(9, 4), QByteArray(4, '\0')) << c.to << " pad " << pad << " head pattern";
            EXPECT_EQ(r.mid(28, 4), QByteArray(4, '\0')) << c.to << " pad " << pad << " rim pattern";
            // Everything else still comes from the mapped source pad.
            const QByteArray src = source->getInstrument(sourcePad(pad));
            EXPECT_EQ(r.left(9), src.left(9));
            EXPECT_EQ(r.mid(13, 15), src.mid(13, 15));
            EXPECT_EQ(r.mid(32, 7), src.mid(32, 7));
        }
        EXPECT_EQ(source->toSysex(), sourceSysex) << "the source keeps its patterns";

        // Without the switch the patterns travel.
        drumUtilities::state().erasePadPattern = false;
        auto kept = std::dynamic_pointer_cast<gen1DrumKit>(drumUtilities::convertKit(c.from, c.to, source));
        EXPECT_EQ(kept->getPadPatternNumber(3, true), source->getPadPatternNumber(3, true));
        EXPECT_NE(kept->getPadPatternNumber(3, true), 0);
    }
}

TEST_F(Gen1Convert, ShortBlocksKeepTheirOnlyF7AtTheEnd)
{
    // Blocks shorter than the positions the TD-6 layout takes: the missing
    // bytes become 0 and the closing F7 stays the last byte, so the block
    // still travels as one SysEx message.
    struct Case {
        qint64 part;
        int dataLength;
        int resultLength;
    };
    const Case cases[] = {{0, 9, 26}, {0, 21, 26}, {0, 0, 26}, {4, 30, 44}, {4, 38, 44}, {4, 0, 44}};
    for (const Case& c : cases) {
        const QByteArray src = block(c.dataLength, 5);
        const QByteArray r = drumUtilities::convertToTD6(c.part, src);
        ASSERT_EQ(r.size(), c.resultLength) << c.part << " " << c.dataLength;
        EXPECT_EQ(r.indexOf(char(0xF7)), r.size() - 1) << c.part << " " << c.dataLength;
        // Data bytes the block has are kept where the layout keeps them.
        for (int pos = 1; pos <= std::min(c.dataLength, 12); ++pos)
            EXPECT_EQ(at(r, pos), at(src, pos)) << c.part << " " << pos;
    }
}
