// First-generation pad operations: paste modes, head/rim swap, pad pattern
// erase, ride bow/bell change and which pads have a rim, per module layout.
#include "test_gen1Fixtures.h"

#include "kits/Functions.h"

#include <QSet>
#include <utility>

using namespace gen1test;

namespace {

// Both ends are inclusive and count from 1, like the byte positions taken by at().
struct Range {
    int first;
    int last;  // -1: to the end of the record
};

// An open range ends at the given length: {35, -1} with length 43 covers 35 to 43. An empty list
// contains no position.
bool inRanges(int pos, const QList<Range>& ranges, int length)
{
    for (const Range& r : ranges)
        if (pos >= r.first && pos <= (r.last < 0 ? length : r.last))
            return true;
    return false;
}

// Only the given pad gets a record; the other eleven stay empty. Tests below rely on that when
// they paste into an empty pad or ask an empty pad whether it is a ride.
std::shared_ptr<gen1DrumKit> kitWithPad(int pad, const QByteArray& record)
{
    auto kit = std::make_shared<gen1DrumKit>();
    kit->setCommon(commonBlock("Pads"));
    kit->setInstrument(pad, record);
    return kit;
}

} // namespace

using Gen1Paste = Gen1Test;

// On the TD-6 and TD-8 each half has 19 bytes, and bytes 14, 15, 33 and 34 stay with the
// destination in every mode. They are the gate time and note of head and rim, so a pasted sound
// keeps the pad's own MIDI assignment. The TD-10 layouts have 15-byte halves and keep bytes 11,
// 15, 26 and 30.
TEST_F(Gen1Paste, ModesTakeTheRightBytesPerLayout)
{
    struct Case {
        const char* model;
        qint64 mode;
        QList<Range> fromSource;  // every other byte stays the destination's
    };
    const QList<Case> cases = {
        {"TD-8", 0, {{1, 13}, {16, 32}, {35, -1}}},
        {"TD-8", 1, {{1, 13}, {16, 19}}},
        {"TD-8", 2, {{20, 32}, {35, 38}}},
        {"TD-6", 0, {{1, 13}, {16, 32}, {35, -1}}},
        {"TD-6", 1, {{1, 13}, {16, 19}}},
        {"TD-6", 2, {{20, 32}, {35, 38}}},
        {"TD-10", 0, {{1, 10}, {12, 14}, {16, 25}, {27, 29}, {31, -1}}},
        {"TD-10", 1, {{1, 10}, {12, 14}}},
        {"TD-10", 2, {{16, 25}, {27, 29}}},
        {"TD-10EXP", 0, {{1, 10}, {12, 14}, {16, 25}, {27, 29}, {31, -1}}},
        {"TD-10EXP", 2, {{16, 25}, {27, 29}}},
    };
    for (const Case& c : cases) {
        select(c.model);
        const int n = padDataLength(c.model);
        // Seeds 1 and 2 differ at every position (byte 1 holds 12 in one and 23 in the other), so
        // a byte taken from the wrong record cannot pass unnoticed.
        const QByteArray dest = block(n, 1);
        const QByteArray source = block(n, 2);
        auto kit = kitWithPad(5, dest);
        kit->pasteInstrument(5, source, c.mode);
        const QByteArray result = kit->getInstrument(5);
        ASSERT_EQ(result.size(), dest.size()) << c.model << " mode " << c.mode;
        for (int pos = 1; pos <= n; ++pos) {
            const bool src = inRanges(pos, c.fromSource, n);
            EXPECT_EQ(at(result, pos), at(src ? source : dest, pos))
                << c.model << " mode " << c.mode << " byte " << pos;
        }
        // The loop stops at the last data byte, so the terminator is checked here. A whole paste
        // takes it from the source tail, a half paste leaves the destination's.
        EXPECT_EQ(at(result, n + 1), 0xF7);
    }
}

// A whole paste replaces everything from byte 35 on and does not overwrite in place. The 40-byte
// destination keeps 34 bytes and gains the source's last 10, giving 44; copying within the old
// length would lose the COSM bytes and the closing F7.
TEST_F(Gen1Paste, WholePasteTakesTheSourceTailHoweverLong)
{
    select("TD-8");
    const QByteArray dest = block(39, 1);   // a record with the pan byte only
    const QByteArray source = block(43, 2); // one with the COSM settings
    auto kit = kitWithPad(4, dest);
    kit->pasteInstrument(4, source, 0);
    EXPECT_EQ(kit->getInstrument(4).size(), source.size());
    EXPECT_EQ(kit->getInstrument(4).mid(38), source.mid(38));

    // The first paste lengthened the record, so a new kit is needed. Mode 1 writes nothing beyond
    // byte 19, which is why everything from byte 20 (mid(19)) must be the destination's.
    kit = kitWithPad(4, dest);
    kit->pasteInstrument(4, source, 1);
    EXPECT_EQ(kit->getInstrument(4).size(), dest.size());
    EXPECT_EQ(kit->getInstrument(4).mid(19), dest.mid(19));
}

TEST_F(Gen1Paste, IncompleteRecordsAndBadArguments)
{
    select("TD-8");
    const QByteArray source = block(43, 2);
    // Nothing of the pad to keep: a whole paste takes the source, a half does nothing.
    auto kit = kitWithPad(1, QByteArray());
    kit->pasteInstrument(2, source, 0);
    EXPECT_EQ(kit->getInstrument(2), source);
    // A half paste takes its remaining bytes from the destination record. Pad 3 has none, so both
    // modes must leave it empty and not build a partial record.
    kit->pasteInstrument(3, source, 1);
    kit->pasteInstrument(3, source, 2);
    EXPECT_TRUE(kit->getInstrument(3).isEmpty());

    const QByteArray dest = block(43, 1);
    kit = kitWithPad(6, dest);
    // This source has 21 bytes with its F7, while two halves need 38. It must be refused as a
    // whole, without copying the bytes it does have.
    kit->pasteInstrument(6, block(20, 3), 0);  // source shorter than two halves
    kit->pasteInstrument(6, source, 3);        // no such mode
    kit->pasteInstrument(13, source, 0);
    kit->pasteInstrument(0, source, 0);
    // One comparison covers all four calls, as none may change pad 6. The count shows that pads 0
    // and 13 add no record either.
    EXPECT_EQ(kit->getInstrument(6), dest);
    EXPECT_EQ(kit->instrumentCount(), 12);
}

using Gen1Swap = Gen1Test;

// Bytes bound to the pad keep their place while the rest of the two halves is exchanged. With
// 19-byte halves, byte 1 trades with byte 20, but 14 and 33 stay where they are. The TD-10EXP also
// exchanges two pairs of bytes in the tail.
TEST_F(Gen1Swap, HalvesChangePlacesPadBytesStay)
{
    struct Case {
        const char* model;
        int half;
        QSet<int> padBound;                    // positions within a half
        QList<std::pair<int, int>> tailSwaps;  // record positions exchanged in the tail
    };
    const QList<Case> cases = {
        {"TD-6", 19, {14, 15}, {}},
        {"TD-8", 19, {14, 15}, {}},
        {"TD-10", 15, {11, 15}, {}},
        {"TD-10EXP", 15, {11, 15}, {{56, 58}, {57, 59}}},
    };
    for (const Case& c : cases) {
        select(c.model);
        const int n = padDataLength(c.model);
        const QByteArray before = block(n, 7);
        auto kit = kitWithPad(7, before);
        kit->swapHeadAndRim(7);
        const QByteArray after = kit->getInstrument(7);
        ASSERT_EQ(after.size(), before.size()) << c.model;
        for (int p = 1; p <= c.half; ++p) {
            const bool stays = c.padBound.contains(p);
            EXPECT_EQ(at(after, p), at(before, stays ? p : p + c.half)) << c.model << " head " << p;
            EXPECT_EQ(at(after, p + c.half), at(before, stays ? p + c.half : p)) << c.model << " rim " << p;
        }
        // Exchanged tail positions are collected so that the next loop can require every other
        // tail byte, including the F7 at n + 1, to be unchanged.
        QSet<int> swapped;
        for (const auto& s : c.tailSwaps) {
            EXPECT_EQ(at(after, s.first), at(before, s.second)) << c.model;
            EXPECT_EQ(at(after, s.second), at(before, s.first)) << c.model;
            swapped << s.first << s.second;
        }
        for (int p = 2 * c.half + 1; p <= n + 1; ++p) {
            if (!swapped.contains(p)) {
                EXPECT_EQ(at(after, p), at(before, p)) << c.model << " tail " << p;
            }
        }

        // The swap is its own inverse, so a second call must restore the record byte for byte.
        kit->swapHeadAndRim(7);
        EXPECT_EQ(kit->getInstrument(7), before) << c.model << ": swapping twice restores the record";
    }
}

TEST_F(Gen1Swap, ShortRecordsAndPadsOutsideTheKitStay)
{
    select("TD-10EXP");
    // The 41 bytes hold both 15-byte halves but not tail bytes 56 to 59. The halves can still be
    // swapped; the tail step has to be skipped without lengthening the record.
    const QByteArray shortTail = block(40, 1);  // no room for the tail fields
    auto kit = kitWithPad(2, shortTail);
    kit->swapHeadAndRim(2);
    EXPECT_EQ(kit->getInstrument(2).mid(30), shortTail.mid(30));
    kit->swapHeadAndRim(2);
    EXPECT_EQ(kit->getInstrument(2), shortTail);

    select("TD-8");
    // With 31 bytes the record cannot hold two 19-byte halves, so the swap is refused completely.
    const QByteArray tooShort = block(30, 1);
    kit = kitWithPad(3, tooShort);
    kit->swapHeadAndRim(3);
    kit->swapHeadAndRim(13);
    EXPECT_EQ(kit->getInstrument(3), tooShort);
}

using Gen1Erase = Gen1Test;

// The pattern number is a four-byte field per half on the TD-6 and TD-8 but a single byte on the
// TD-10 layouts, so the bytes to clear depend on the selected model.
TEST_F(Gen1Erase, ClearsBothPatternFieldsOnly)
{
    struct Case {
        const char* model;
        QList<Range> cleared;
    };
    const QList<Case> cases = {
        {"TD-6", {{10, 13}, {29, 32}}},
        {"TD-8", {{10, 13}, {29, 32}}},
        {"TD-10", {{14, 14}, {29, 29}}},
        {"TD-10EXP", {{14, 14}, {29, 29}}},
    };
    for (const Case& c : cases) {
        select(c.model);
        auto kit = fullKit(c.model);
        const QByteArray before = kit->getInstrument(3);
        kit->erasePattern(3);
        const QByteArray after = kit->getInstrument(3);
        ASSERT_EQ(after.size(), before.size());
        for (int p = 1; p <= before.size(); ++p)
            EXPECT_EQ(at(after, p), inRanges(p, c.cleared, before.size()) ? 0 : at(before, p))
                << c.model << " byte " << p;
        EXPECT_EQ(kit->getInstrument(4), block(padDataLength(c.model), 4)) << "other pads untouched";
    }
}

// A new kit already has twelve pads with empty records. Erasing must neither create bytes in them
// nor add a thirteenth.
TEST_F(Gen1Erase, EmptyRecordAndPadThirteen)
{
    select("TD-8");
    gen1DrumKit kit;
    kit.erasePattern(1);
    kit.erasePattern(13);
    EXPECT_TRUE(kit.getInstrument(1).isEmpty());
    EXPECT_EQ(kit.instrumentCount(), 12);
}

TEST_F(Gen1Erase, CloneClearsPatternsWhenAsked)
{
    select("TD-6");
    auto kit = fullKit("TD-6");
    kit->changeComment(QStringLiteral("keep me"));
    // clone() consults this shared switch when it is called, so it must be set first. Only the
    // copy loses its patterns; TearDown resets the switch for the next test.
    drumUtilities::state().erasePadPattern = true;
    auto copy = std::dynamic_pointer_cast<gen1DrumKit>(kit->clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getComment(), QStringLiteral("keep me"));
    EXPECT_EQ(copy->getCommon(), kit->getCommon());
    for (int pad = 1; pad <= 12; ++pad) {
        EXPECT_EQ(copy->getPadPatternNumber(pad, true), 0) << pad;
        EXPECT_EQ(copy->getPadPatternNumber(pad, false), 0) << pad;
        EXPECT_NE(kit->getPadPatternNumber(pad, true), 0) << "the original keeps its patterns";
    }
}

using Gen1Ride = Gen1Test;

namespace {

// A TD-8 pad record with the given head and rim sounds, counted from 1.
QByteArray rideRecord(qint64 head, qint64 rim)
{
    // Sounds counted from 1 are stored one lower, as four nibbles at byte 1 for the head and byte
    // 20 for the rim. Sound 640 is stored as 639, hex 27F, so as 00 02 07 0F.
    QByteArray r = block(kTD8PadData, 9);
    r = Functions::replaceString(r, gen1DrumKit::packNibbles(head - 1), 1);
    return Functions::replaceString(r, gen1DrumKit::packNibbles(rim - 1), 20);
}

} // namespace

// The rim sound alone decides whether the pad can change: rim 674 with head 636 stays as it is
// although 636 has a partner. Once the rim qualifies, the head changes too if it has a partner, so
// 650/100 becomes 647/100.
TEST_F(Gen1Ride, BowAndBellTable)
{
    struct Case {
        qint64 rim, head;            // before
        bool changeable;
        qint64 newRim, newHead;      // after changeRideBell
    };
    const Case cases[] = {
        {636, 640, true, 637, 641},
        {650, 100, true, 647, 100},
        {635, 635, true, 638, 638},
        {658, 661, true, 661, 658},
        {670, 671, true, 673, 672},
        {675, 676, true, 676, 675},
        {676, 674, true, 675, 674},  // 674 has no partner: the head keeps it
        {674, 636, false, 674, 636},
        {700, 636, false, 700, 636},
        {634, 636, false, 634, 636},
        {651, 636, false, 651, 636},
        {657, 636, false, 657, 636},
        {677, 636, false, 677, 636},
    };
    for (const char* model : {"TD-8", "TD-6"}) {
        select(model);
        for (const Case& c : cases) {
            const QByteArray before = rideRecord(c.head, c.rim);
            auto kit = kitWithPad(10, before);
            EXPECT_EQ(kit->isChangeableRide(10), c.changeable) << model << " rim " << c.rim;
            // This is called for the unchangeable rows too, which shows that changeRideBell makes
            // the same check itself and callers need not ask first.
            kit->changeRideBell(10);
            const QByteArray after = kit->getInstrument(10);
            const QByteArray expected = Functions::replaceString(
                Functions::replaceString(before, gen1DrumKit::packNibbles(c.newHead - 1), 1),
                gen1DrumKit::packNibbles(c.newRim - 1), 20);
            EXPECT_EQ(after, expected) << model << " rim " << c.rim << " head " << c.head;
        }
    }
}

// Partners mirror each other within groups of four, as in 635 with 638 and 636 with 637; 675 and
// 676 form a pair of their own.
TEST_F(Gen1Ride, PartnersPairUpWithinTheirRanges)
{
    const QList<std::pair<qint64, qint64>> pairs = {
        {635, 638}, {636, 637}, {639, 642}, {640, 641}, {643, 646}, {644, 645}, {647, 650}, {648, 649},
        {658, 661}, {659, 660}, {662, 665}, {663, 664}, {666, 669}, {667, 668}, {670, 673}, {671, 672},
        {675, 676}};
    QSet<qint64> paired;
    for (const auto& p : pairs) {
        EXPECT_EQ(gen1DrumKit::rideBellPartner(p.first), p.second);
        EXPECT_EQ(gen1DrumKit::rideBellPartner(p.second), p.first);
        paired << p.first << p.second;
    }
    // Every other number must answer 0, including the gaps at 651 to 657 and 674. Since sounds
    // count from 1, 0 can mean "no partner".
    for (qint64 n = 0; n <= 4096; ++n) {
        if (!paired.contains(n)) {
            EXPECT_EQ(gen1DrumKit::rideBellPartner(n), 0) << n;
        }
    }
}

// The record is the same for each model, so the answer comes from the selected model and not from
// the bytes.
TEST_F(Gen1Ride, OnlyOnTheTD6AndTD8)
{
    for (const char* model : {"TD-10", "TD-10EXP", ""}) {
        select(model);
        const QByteArray before = rideRecord(640, 636);
        auto kit = kitWithPad(10, before);
        EXPECT_FALSE(kit->isChangeableRide(10)) << model;
        kit->changeRideBell(10);
        EXPECT_EQ(kit->getInstrument(10), before) << model;
    }
    select("TD-8");
    auto kit = kitWithPad(10, rideRecord(640, 636));
    EXPECT_FALSE(kit->isChangeableRide(13));
    EXPECT_FALSE(kit->isChangeableRide(9));  // empty record
    // A record too short for the rim field is no ride.
    kit->setInstrument(9, rideRecord(640, 636).left(22));
    // The rim field occupies bytes 20 to 23, and 22 bytes cut off its last nibble.
    EXPECT_FALSE(kit->isChangeableRide(9));
}

TEST_F(Gen1Test, HasRimAndPasteSpecial)
{
    const QSet<int> noRim = {1, 2, 11, 12};
    for (const char* model : {"TD-6", "TD-8", "TD-10", "TD-10EXP"}) {
        select(model);
        const bool sixOrEight = QByteArray(model) == "TD-6" || QByteArray(model) == "TD-8";
        gen1DrumKit kit;
        // The kit is empty, so hasRim works from the model and pad number alone. It does not limit
        // the pad: 13 also counts as having a rim.
        for (int pad = 1; pad <= 13; ++pad)
            EXPECT_EQ(kit.hasRim(pad), !(sixOrEight && noRim.contains(pad))) << model << " pad " << pad;

        auto dest = fullKit(model);
        auto source = fullKit(model, "Other");
        // Both kits are built with the same seeds, so a pasted pad 1 would look unchanged. Seed 40
        // makes it differ at every byte.
        source->setInstrument(1, block(padDataLength(model), 40));
        const QByteArray before = dest->toSysex();
        EXPECT_FALSE(dest->supportsPasteSpecial());
        dest->pasteSpecial(source, {1, 2, 1, 2});
        EXPECT_EQ(dest->toSysex(), before);
    }
}
