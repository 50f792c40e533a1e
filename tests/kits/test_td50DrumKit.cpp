// TD-50 and TD-17 kits: one design in two sizes, tested side by side from the
// documented numbers of each model.
#include "kits/TD17DrumKit.h"
#include "kits/TD50DrumKit.h"
#include "kits/drumUtilities.h"
#include "kits/td15DrumKit.h"
#include "newGenKitFixtures.h"

#include <gtest/gtest.h>

using newgen::bytes;
using newgen::pattern;

namespace {

// Layout numbers of one model, against which the kit classes are checked. An image is the common
// block, then five blocks that each hold one field for all zones, then the pad data. Positions
// count from 1, so the helpers subtract 1 before indexing a byte array.
struct ZoneModel {
    const char* name;
    int zones;
    int pads;
    int ridePad;
    // Equals the sum of the five field lengths.
    int zoneLength;
    int padLength;
    int commonLength;
    int imageLength;
    int blockStart[5];     // 1-based image position of each field's block
    int fieldLength[5];
    int fieldInRecord[5];  // 1-based start of each field in a zone record
    int padDataStart;
    int subSwitch;         // 1-based positions in a zone record
    // Position of the low byte; the high byte follows. In both models the main index opens field 2
    // and the sub index opens field 3.
    int mainIndex;
    // Nonzero makes the index a sample number instead of an entry in the instrument list.
    int mainFlag;
    int subIndex;
    int subFlag;
};

// The numbers close up: 472 + 28 * 136 = 4280, so pad data starts at 4281, and 14 * 16 more bytes
// end the image at 4504. The second block starts at 473 + 28 * 32 = 1369.
const ZoneModel kTD50{"TD-50", 28, 14, 10, 136, 16, 472, 4504,
                      {473, 1369, 2153, 2937, 3609}, {32, 28, 28, 24, 24},
                      {1, 33, 61, 89, 113}, 4281, 6, 33, 37, 61, 65};
// Here 176 + 20 * 116 = 2496 puts the pad data at 2497, and 10 * 12 more bytes give 2616.
const ZoneModel kTD17{"TD-17", 20, 10, 9, 116, 12, 176, 2616,
                      {177, 577, 737, 897, 1697}, {20, 8, 8, 40, 40},
                      {1, 21, 29, 37, 77}, 2497, 2, 21, 25, 29, 33};

// GoogleTest finds this by argument lookup and prints the model name in failures instead of the
// struct's raw bytes.
void PrintTo(const ZoneModel& model, std::ostream* os) { *os << model.name; }

// Test name suffixes may not contain a hyphen, so the model name cannot be used directly. Its
// fourth character, 5 or 1, tells the two apart.
std::string modelName(const ::testing::TestParamInfo<ZoneModel>& info)
{
    return info.param.name[3] == '5' ? "TD50" : "TD17";
}

using KitPtr = std::shared_ptr<zoneLayerDrumKit>;

// Runs each test once per model. The helpers compute expected bytes from the image and the model's
// numbers, without asking the kit, so a wrong offset in the kit cannot cancel itself out.
class ZoneKit : public ::testing::TestWithParam<ZoneModel> {
protected:
    void TearDown() override { drumUtilities::resetState(); }

    const ZoneModel& m() const { return GetParam(); }

    QByteArray image(quint32 seed = 5) const
    {
        // Twelve name bytes and sixteen comment bytes lead the common block, hence the 28. The
        // rest is filled from two different seeds, so images made from distant seeds differ in
        // both parts.
        QByteArray common = QByteArray("Big Room    ") + QByteArray("Arena rock kit  ");
        common += pattern(m().commonLength - 28, seed);
        return common + pattern(m().imageLength - m().commonLength, seed + 1);
    }

    // Zone record z as the image holds it, field by field.
    QByteArray zoneOf(const QByteArray& img, int z) const
    {
        // Joins five slices that lie far apart in the image. On the TD-50, field 1 of zone 2 comes
        // from 473 + 32 = 505 and its field 2 from 1369 + 28 = 1397.
        QByteArray r;
        for (int f = 0; f < 5; ++f)
            r += img.mid(m().blockStart[f] - 1 + (z - 1) * m().fieldLength[f], m().fieldLength[f]);
        return r;
    }
    QByteArray padDataOf(const QByteArray& img, int p) const
    {
        // Pad records are contiguous, unlike zones: TD-50 pad 2 starts at 4281 + 16 = 4297.
        return img.mid(m().padDataStart - 1 + (p - 1) * m().padLength, m().padLength);
    }

    KitPtr make() const
    {
        // Goes through the factory, so the model name lookup is tested as well. A kit of another
        // type would make the cast return null.
        return std::dynamic_pointer_cast<zoneLayerDrumKit>(drumUtilities::newDrumKit(m().name));
    }
    KitPtr load(const QByteArray& img) const
    {
        KitPtr kit = make();
        newgen::ByteStream in(img, 0);
        // The common block has to be read first, because loadInstruments carries on from the
        // current stream position.
        kit->setCommon(in.buffer.read(m().commonLength));
        kit->loadInstruments(in.buffer, 0, 0);
        return kit;
    }

    // Zone number of the ride's head: 18 on the TD-50, 16 on the TD-17.
    int rideHead() const { return 2 * m().ridePad - 2; }
    // Zones of pad p, from the documented pad-zone table.
    QList<int> zonesOf(int p) const
    {
        // The kick has one zone and the ride three, the others two. The kick's single zone shifts
        // the pads before the ride down by one, and the ride's extra zone makes up for it: TD-50
        // pad 9 has zones 16-17, pad 10 has 18-20 and pad 11 has 21-22.
        if (p == 1)
            return {1};
        if (p < m().ridePad)
            return {2 * p - 2, 2 * p - 1};
        if (p == m().ridePad)
            return {2 * p - 2, 2 * p - 1, 2 * p};
        return {2 * p - 1, 2 * p};
    }
    // A zone record with the given sub switch, sample flag and indexes.
    QByteArray zoneRecord(quint32 seed, int subSwitch, int mainFlag, int mainIndex,
                          int subFlag, int subIndex) const
    {
        QByteArray r = pattern(m().zoneLength, seed);
        r[m().subSwitch - 1] = char(subSwitch);
        r[m().mainFlag - 1] = char(mainFlag);
        // Indexes are stored low byte first: 300 becomes 2Ch, 01h.
        r[m().mainIndex - 1] = char(mainIndex & 0xFF);
        r[m().mainIndex] = char(mainIndex >> 8);
        r[m().subFlag - 1] = char(subFlag);
        r[m().subIndex - 1] = char(subIndex & 0xFF);
        r[m().subIndex] = char(subIndex >> 8);
        return r;
    }
    // The identity paste map: entry i holds i + 1, the kick's rim -1.
    QVector<qint64> identityMap() const
    {
        // The map has two entries per pad, head at 2p - 2 and rim at 2p - 1, with source codes
        // counted from 1. These codes name pad halves, not zones, so the kick's missing rim takes
        // up a place.
        QVector<qint64> map(2 * m().pads);
        for (int i = 0; i < map.size(); ++i)
            map[i] = i + 1;
        map[1] = -1;
        return map;
    }
};

TEST_P(ZoneKit, ConstructedKitIsEmpty)
{
    KitPtr kit = make();
    ASSERT_TRUE(kit);
    EXPECT_EQ(kit->instrumentCount(), m().zones);
    // The pad list has its full size from the start, even though no records are loaded.
    EXPECT_EQ(kit->kitPadData.size(), m().pads);
    EXPECT_TRUE(kit->getFieldData(1, 1).isEmpty());
    EXPECT_TRUE(kit->toBinary().isEmpty());
    EXPECT_EQ(kit->getName(), QString());
}

// The reader leaves the stream right after the image, whatever the two
// numbers passed, and the image comes back byte for byte.
TEST_P(ZoneKit, ImageInsideALongerFileRoundTrips)
{
    const QByteArray img = image();
    // Foreign bytes on both sides reveal a reader that starts at the file's beginning or runs past
    // the image.
    const QByteArray file = pattern(64, 11) + img + pattern(200, 12);
    for (qint64 half : {0, 20}) {
        newgen::ByteStream in(file, 64);
        KitPtr kit = make();
        kit->setCommon(in.buffer.read(m().commonLength));
        kit->loadInstruments(in.buffer, half, half);
        // Position 64 is where the image starts, so the reader must have consumed exactly
        // imageLength bytes.
        EXPECT_EQ(in.buffer.pos(), 64 + m().imageLength);
        EXPECT_EQ(kit->toBinary(), img);
        EXPECT_EQ(kit->getName(), QString("Big Room"));
        EXPECT_EQ(kit->getComment(), QString("Arena rock kit"));
    }
}

TEST_P(ZoneKit, BlankKitIsOneWholeImage)
{
    const QByteArray img = image(21);
    KitPtr kit = make();
    kit->initBlankKit(img);
    EXPECT_EQ(kit->toBinary(), img);
    KitPtr empty = make();
    // An empty resource leaves the kit without data, rather than with a zero-filled image.
    empty->initBlankKit(QByteArray());
    EXPECT_TRUE(empty->toBinary().isEmpty());
}

// Zone records are stored field-major in the image.
TEST_P(ZoneKit, FieldsSitAtTheirImageOffsets)
{
    const QByteArray img = image();
    KitPtr kit = load(img);
    for (int z = 1; z <= m().zones; ++z) {
        for (int f = 1; f <= 5; ++f) {
            const int at = m().blockStart[f - 1] + (z - 1) * m().fieldLength[f - 1];
            EXPECT_EQ(kit->getFieldData(z, f), bytes(img, at, at + m().fieldLength[f - 1] - 1))
                << "zone " << z << " field " << f;
        }
        EXPECT_EQ(kit->getInstrument(z).size(), m().zoneLength);
    }
    for (int p = 1; p <= m().pads; ++p)
        EXPECT_EQ(kit->kitPadData[p - 1], padDataOf(img, p)) << p;
    // Zones past the last one and field numbers outside 1-5 give an empty result.
    EXPECT_TRUE(kit->getFieldData(m().zones + 1, 2).isEmpty());
    EXPECT_TRUE(kit->getFieldData(1, 0).isEmpty());
    EXPECT_TRUE(kit->getFieldData(1, 6).isEmpty());
}

TEST_P(ZoneKit, CommonBlockShorterThanTheName)
{
    KitPtr kit = make();
    const QByteArray common = image().left(m().commonLength);
    // One byte short of the 12-byte name field: the block is kept as it came, but no name is taken
    // from it. At 12 bytes the name appears, while the comment would need bytes 13-28.
    kit->setCommon(common.left(11));
    EXPECT_EQ(kit->getCommon(), common.left(11));
    EXPECT_EQ(kit->name, QString());
    EXPECT_EQ(kit->comment, QString());
    kit->setCommon(common.left(12));
    EXPECT_EQ(kit->name, QString("Big Room    "));
    EXPECT_EQ(kit->comment, QString());
    // Nothing may shift in a block too short for the comment.
    kit->changeName("Short");
    EXPECT_EQ(kit->getCommon(), QByteArray("Short       "));
}

TEST_P(ZoneKit, NameAndCommentAreWrittenAtTheirWidth)
{
    struct Case {
        const char* text;
        bool isName;
        QByteArray field;   // bytes 1-12 (name) or 13-28 (comment) afterwards
        QString shown;
    };
    // Text is cut or padded to 12 or 16 bytes. "Name longer than twelve" keeps the blank at
    // position 12 in the field, and getName then trims it.
    const Case cases[] = {
        {"Jazz", true, "Jazz        ", "Jazz"},
        {"Jazz  ", true, "Jazz        ", "Jazz"},
        {"", true, "            ", ""},
        {"Name longer than twelve", true, "Name longer ", "Name longer"},
        {"X", false, "X               ", "X"},
        {"A comment longer than sixteen", false, "A comment longer", "A comment longer"},
    };
    const QByteArray img = image();
    for (const Case& c : cases) {
        KitPtr kit = load(img);
        if (c.isName)
            kit->changeName(c.text);
        else
            kit->changeComment(c.text);
        const QByteArray out = kit->toBinary();
        ASSERT_EQ(out.size(), m().imageLength) << c.text;
        EXPECT_EQ(c.isName ? bytes(out, 1, 12) : bytes(out, 13, 28), c.field) << c.text;
        // Writing one text must leave the other alone, and the next check covers everything from
        // byte 29 on.
        EXPECT_EQ(c.isName ? bytes(out, 13, 28) : bytes(out, 1, 12),
                  c.isName ? bytes(img, 13, 28) : bytes(img, 1, 12)) << c.text;
        EXPECT_EQ(out.mid(28), img.mid(28)) << c.text;
        EXPECT_EQ(c.isName ? kit->getName() : kit->getComment(), c.shown) << c.text;
    }
}

TEST_P(ZoneKit, PadBundleIsPadDataThenThePadsZones)
{
    const QByteArray img = image();
    KitPtr kit = load(img);
    for (int p = 1; p <= m().pads; ++p) {
        QByteArray expected = padDataOf(img, p);
        for (int z : zonesOf(p))
            expected += zoneOf(img, z);
        const QByteArray bundle = kit->getPadInstrument(p);
        // For the TD-50 ride this is 16 + 3 * 136 = 424 bytes, for the TD-17 ride 12 + 3 * 116 =
        // 360.
        EXPECT_EQ(bundle.size(), m().padLength + m().zoneLength * zonesOf(p).size()) << p;
        EXPECT_EQ(bundle, expected) << p;
    }
    EXPECT_TRUE(kit->getPadInstrument(m().pads + 1).isEmpty());
}

TEST_P(ZoneKit, StoringAPadsOwnBundleChangesNothing)
{
    const QByteArray img = image();
    KitPtr kit = load(img);
    for (int p = 1; p <= m().pads; ++p)
        kit->setPadInstrument(p, kit->getPadInstrument(p));
    EXPECT_EQ(kit->toBinary(), img);
    // Neither a bundle without a whole zone record nor a pad outside the kit
    // changes anything.
    kit->setPadInstrument(2, pattern(m().padLength + m().zoneLength - 1, 3));
    kit->setPadInstrument(m().pads + 1, kit->getPadInstrument(2));
    EXPECT_EQ(kit->toBinary(), img);
}

TEST_P(ZoneKit, LayerNames)
{
    // Names are looked up in the shared instrument list, so it has to be loaded before any name is
    // asked for; TearDown clears it again.
    newgen::loadInstrumentList();
    struct Case {
        int subSwitch, mainFlag, mainIndex, subFlag, subIndex;
        const char* mainName;
        const char* subName;
    };
    // The sub switch is tested before the sub layer's flag and index: with 0 the name is "OFF"
    // even for a sample. Otherwise the flag chooses between a sample number and the list, and an
    // index the list lacks, such as 5000, reads "Invalid".
    const Case cases[] = {
        {0, 0, 291, 1, 7, "Tight Snr", "OFF"},
        {1, 0, 291, 0, 300, "Tight Snr", "Maple Tom 12"},
        {1, 1, 7, 1, 1000, "Sample #7", "Sample #1000"},
        {1, 0, 5000, 0, 291, "Invalid", "Tight Snr"},
    };
    for (const Case& c : cases) {
        KitPtr kit = load(image());
        kit->setInstrument(4, zoneRecord(9, c.subSwitch, c.mainFlag, c.mainIndex, c.subFlag,
                                         c.subIndex));
        EXPECT_EQ(kit->getInstrName(4, true), QString(c.mainName)) << c.mainName;
        EXPECT_EQ(kit->getInstrName(4, false), QString(c.subName)) << c.subName;
        EXPECT_EQ(kit->getInstrIndex(4, true), c.mainIndex);
        EXPECT_EQ(kit->getInstrIndex(4, false), c.subIndex);
        EXPECT_EQ(kit->useSubInstrument(4), c.subSwitch != 0);
    }
    KitPtr kit = load(image());
    // A zone outside the kit yields index 0.
    EXPECT_EQ(kit->getInstrIndex(m().zones + 1, true), 0);
    kit->setInstrument(2, zoneRecord(9, 1, 0, 300, 0, 291));
    // The instrument number is not the stored index: 300 has number 51 and 291 has number 42.
    EXPECT_EQ(kit->getInstrNumber(2, true), 51);
    EXPECT_EQ(kit->getInstrNumber(2, false), 42);
}

TEST_P(ZoneKit, ChangeInstrumentWritesOnlyTheIndexBytes)
{
    newgen::loadInstrumentList();
    KitPtr kit = load(image());
    const QByteArray before = kit->getInstrument(3);
    kit->changeInstrument(3, true, 300);
    QByteArray expected = before;
    // 300 = 1 * 256 + 44, so the low byte 44 goes first. Every other byte of the record, the
    // sample flag included, must stay.
    expected[m().mainIndex - 1] = char(44);
    expected[m().mainIndex] = char(1);
    EXPECT_EQ(kit->getInstrument(3), expected);

    // A sub layer not in use takes the index and still reads "OFF".
    kit->setInstrument(5, zoneRecord(4, 0, 0, 1, 0, 1));
    kit->changeInstrument(5, false, 291);
    EXPECT_EQ(kit->getInstrIndex(5, false), 291);
    EXPECT_EQ(kit->getInstrName(5, false), QString("OFF"));

    // The image is taken after the earlier edits, so the comparison isolates the call with a zone
    // past the end.
    const QByteArray img = kit->toBinary();
    kit->changeInstrument(m().zones + 1, true, 300);
    EXPECT_EQ(kit->toBinary(), img);
}

TEST_P(ZoneKit, PasteModesKeepTheDestinationsOtherFields)
{
    const QByteArray src = pattern(m().zoneLength, 77);
    // Which fields come from the pasted record in each mode.
    struct Case {
        int mode;
        bool fromPasted[5];
    };
    // Fields 2 and 4 belong to the main layer, 3 and 5 to the sub layer, and field 1 to the zone
    // as a whole. As field 1 holds the sub switch, pasting a single layer never turns the
    // destination's sub layer on or off.
    const Case cases[] = {
        {0, {true, true, true, true, true}},
        {1, {false, true, false, true, false}},
        {2, {false, false, true, false, true}},
    };
    for (const Case& c : cases) {
        // A fresh kit per mode, so one paste cannot affect the next.
        KitPtr kit = load(image());
        const QByteArray cur = kit->getInstrument(6);
        kit->pasteInstrument(6, src, c.mode);
        QByteArray expected;
        for (int f = 0; f < 5; ++f)
            expected += (c.fromPasted[f] ? src : cur).mid(m().fieldInRecord[f] - 1,
                                                           m().fieldLength[f]);
        EXPECT_EQ(kit->getInstrument(6), expected) << c.mode;
    }
    KitPtr kit = load(image());
    const QByteArray img = kit->toBinary();
    kit->pasteInstrument(m().zones + 1, src, 0);
    kit->swapHeadAndRim(m().zones + 1);
    EXPECT_EQ(kit->toBinary(), img);
}

TEST_P(ZoneKit, SwapExchangesLayersAndKeepsTheZoneField)
{
    newgen::loadInstrumentList();
    KitPtr kit = load(image());
    // Main is 291 and sub is 300, with the sub switch off.
    const QByteArray r = zoneRecord(8, 0, 0, 291, 0, 300);
    kit->setInstrument(7, r);
    kit->swapHeadAndRim(7);
    const QByteArray s = kit->getInstrument(7);
    auto f = [&](const QByteArray& rec, int k) {
        return rec.mid(m().fieldInRecord[k - 1] - 1, m().fieldLength[k - 1]);
    };
    // Fields 2 and 3 trade places, as do 4 and 5. Field 1 stays, so the switch is still off:
    // "Maple Tom 12" moves to the main layer, and the sub layer goes on reading "OFF" although it
    // now holds 291.
    EXPECT_EQ(s, f(r, 1) + f(r, 3) + f(r, 2) + f(r, 5) + f(r, 4));
    EXPECT_EQ(kit->getInstrName(7, true), QString("Maple Tom 12"));
    EXPECT_EQ(kit->getInstrName(7, false), QString("OFF"));
    kit->swapHeadAndRim(7);
    EXPECT_EQ(kit->getInstrument(7), r);
}

TEST_P(ZoneKit, PadNamesComeFromHeadAndRimZones)
{
    newgen::loadInstrumentList();
    KitPtr kit = load(image());
    for (int p = 1; p <= m().pads; ++p) {
        // Zone z gets sample 100 + z as its main layer. The head name must come from the pad's
        // first zone and the rim name from its last, so the TD-50 ride shows samples 118 and 120,
        // and never its middle zone 119.
        const QList<int> zones = zonesOf(p);
        // Tag each zone of the pad with a distinct instrument.
        for (int z : zones)
            kit->setInstrument(z, zoneRecord(z, 1, 1, 100 + z, 0, 0));
        EXPECT_EQ(kit->getPadInstrName(p, true), QString("Sample #%1").arg(100 + zones.first()))
            << p;
        if (p > 1) {
            EXPECT_EQ(kit->getPadInstrName(p, false),
                      QString("Sample #%1").arg(100 + zones.last())) << p;
        }
    }
}

TEST_P(ZoneKit, PasteSpecialWithTheIdentityMapCopiesEveryZone)
{
    const QByteArray srcImg = image(40);
    KitPtr source = load(srcImg);
    KitPtr dest = load(image(50));
    const QByteArray destImg = dest->toBinary();
    dest->pasteSpecial(source, identityMap());
    // This includes the ride's middle zone, although the map has entries only for heads and rims.
    for (int z = 1; z <= m().zones; ++z)
        EXPECT_EQ(dest->getInstrument(z), zoneOf(srcImg, z)) << z;
    // The 14-pad TD-50 takes the source's pad data along; the TD-17 keeps the destination's.
    const bool copiesPadData = m().pads == 14;
    for (int p = 1; p <= m().pads; ++p)
        EXPECT_EQ(dest->kitPadData[p - 1], padDataOf(copiesPadData ? srcImg : destImg, p)) << p;
    EXPECT_EQ(dest->getCommon(), destImg.left(m().commonLength));
}

// The ride's middle zone follows its head; a map entry naming the last zone
// has no zone after it, and the middle zone stays as it was.
TEST_P(ZoneKit, PasteSpecialOntoTheRideHead)
{
    const QByteArray srcImg = image(40);
    const QByteArray destImg = image(50);
    // An index into the map, counted from 0, whereas h below is a zone number counted from 1. Both
    // work out to 2 * ridePad - 2, but they mean different things.
    const int entry = 2 * m().ridePad - 2;   // the ride's head entry
    const int h = rideHead();
    struct Case {
        int code;
        int headFrom, middleFrom;   // source zones; 0 keeps the destination's
        int padDataFrom;            // source pad (TD-50 only)
    };
    // Code 3 is the head of pad 2, which is zone 2, so the middle zone receives zone 3. The kick
    // has no second zone, yet the zone after it is still taken, which is zone 2. Code 28 on the
    // TD-50 is zone 28, with nothing behind it.
    const Case cases[] = {
        {3, 2, 3, 2},                          // the snare's head
        {1, 1, 2, 1},                          // the kick
        {2 * m().pads, m().zones, 0, m().pads},   // the last pad's rim
    };
    for (const Case& c : cases) {
        KitPtr source = load(srcImg);
        KitPtr dest = load(destImg);
        // Entries of 0 leave their destination zones alone, so only the ride's head entry acts.
        QVector<qint64> map(2 * m().pads, 0);
        map[entry] = c.code;
        dest->pasteSpecial(source, map);
        EXPECT_EQ(dest->getInstrument(h), zoneOf(srcImg, c.headFrom)) << c.code;
        EXPECT_EQ(dest->getInstrument(h + 1),
                  c.middleFrom ? zoneOf(srcImg, c.middleFrom) : zoneOf(destImg, h + 1))
            << c.code;
        for (int z = 1; z <= m().zones; ++z) {
            // The ride's rim, zone h + 2, is among the zones that must not change.
            if (z != h && z != h + 1) {
                EXPECT_EQ(dest->getInstrument(z), zoneOf(destImg, z)) << c.code << " " << z;
            }
        }
        const bool copiesPadData = m().pads == 14;
        for (int p = 1; p <= m().pads; ++p) {
            // On the TD-50 the head entry also brings the pad data of the source pad, and does so
            // for the ride only.
            const QByteArray want = (copiesPadData && p == m().ridePad)
                ? padDataOf(srcImg, c.padDataFrom) : padDataOf(destImg, p);
            EXPECT_EQ(dest->kitPadData[p - 1], want) << c.code << " pad " << p;
        }
        EXPECT_EQ(dest->toBinary().size(), m().imageLength) << c.code;
    }
}

// With the kit as its own source, later entries read what earlier ones wrote.
TEST_P(ZoneKit, PasteSpecialFromItself)
{
    KitPtr kit = load(image());
    const QByteArray zone4 = kit->getInstrument(4);
    QVector<qint64> map(2 * m().pads, 0);
    // Entry 2 is pad 2's head and code 5 is pad 3's head, so zone 4 is copied to zone 2. Entry 4
    // then copies zone 2 back to zone 4, where it finds zone 4's own bytes. The result is two
    // equal zones, not a swap.
    map[2] = 5;
    map[4] = 3;
    kit->pasteSpecial(kit, map);
    EXPECT_EQ(kit->getInstrument(2), zone4);
    EXPECT_EQ(kit->getInstrument(4), zone4);
}

TEST_P(ZoneKit, PasteSpecialIgnoresAKitOfAnotherLayout)
{
    KitPtr kit = load(image());
    const QByteArray img = kit->toBinary();
    auto other = std::make_shared<td15DrumKit>();
    // The other kit is filled, so there is something that could be copied by mistake.
    for (int p = 1; p <= 11; ++p)
        other->setInstrument(p, pattern(40, p));
    kit->pasteSpecial(other, identityMap());
    EXPECT_EQ(kit->toBinary(), img);
}

TEST_P(ZoneKit, CloneIsAnIndependentCopy)
{
    const QByteArray img = image();
    KitPtr kit = load(img);
    auto copy = std::dynamic_pointer_cast<zoneLayerDrumKit>(kit->clone());
    ASSERT_TRUE(copy);
    const drumKit &copied = *copy, &original = *kit;   // typeid of plain references: no call inside it
    EXPECT_EQ(typeid(copied), typeid(original));
    EXPECT_EQ(copy->toBinary(), img);
    EXPECT_EQ(copy->kitPadData.size(), m().pads);
    EXPECT_EQ(copy->getName(), kit->getName());
    EXPECT_EQ(copy->getComment(), kit->getComment());
    // The three edits touch the common block, a zone record and the pad data, so a clone sharing
    // any of these with its original would alter the original's image.
    copy->changeName("Other");
    copy->changeInstrument(1, true, 3);
    copy->kitPadData[0] = pattern(m().padLength, 1);
    EXPECT_EQ(kit->toBinary(), img);
}

TEST_P(ZoneKit, RearrangementThroughPadBundles)
{
    const QByteArray img = image();
    auto kit = load(img);
    QVector<qint64> identity;
    for (int p = 0; p < m().pads; ++p)
        identity.append(p);
    // instrMap has one entry per pad, counted from 0, unlike the paste map with two entries per
    // pad counted from 1. remapInstruments reads it from the shared state, so it must be set
    // before the call.
    drumUtilities::state().instrMap = identity;
    EXPECT_EQ(drumUtilities::remapInstruments(kit)->toBinary(), img);

    // Pad 2 from the ride: the ride's first two zones and its pad data.
    QVector<qint64> map = identity;
    // Entry 1 is pad 2, and ridePad - 1 is the ride counted from 0. Pad 2 has room for two zones,
    // so the ride's third is left out, and zone 4 shows that pad 3 has not shifted.
    map[1] = m().ridePad - 1;
    drumUtilities::state().instrMap = map;
    auto made = std::dynamic_pointer_cast<zoneLayerDrumKit>(drumUtilities::remapInstruments(kit));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->getInstrument(2), zoneOf(img, rideHead()));
    EXPECT_EQ(made->getInstrument(3), zoneOf(img, rideHead() + 1));
    EXPECT_EQ(made->kitPadData[1], padDataOf(img, m().ridePad));
    EXPECT_EQ(made->getInstrument(4), zoneOf(img, 4));
}

// Instantiates every ZoneKit test for both models, with modelName supplying the suffix.
INSTANTIATE_TEST_SUITE_P(Models, ZoneKit, ::testing::Values(kTD50, kTD17), modelName);

// --- TD-50 only ----------------------------------------------------------------

class Td50Kit : public ::testing::Test {
protected:
    void TearDown() override { drumUtilities::resetState(); }
};

TEST_F(Td50Kit, PadOfInstrument)
{
    TD50DrumKit kit;
    // Zones count from 1 and the returned pads from 0. The ride's zones 18, 19 and 20 all give 9,
    // and from 21 on the pairs continue with 10.
    const std::pair<int, int> cases[] = {{1, 0},  {2, 1},  {3, 1},  {17, 8},  {18, 9},
                                         {19, 9}, {20, 9}, {21, 10}, {22, 10}, {28, 13}};
    for (auto [zone, pad] : cases)
        EXPECT_EQ(kit.padOfInstrument(zone), pad) << zone;
}

TEST_F(Td50Kit, PadBundleLengths)
{
    TD50DrumKit kit;
    // 12 + 460 bytes form the common block of 472; the other 4032 are zones and pad data, 4504 in
    // all.
    kit.initBlankKit(QByteArray("Kit         ") + pattern(460, 1) + pattern(4032, 2));
    // 16 bytes of pad data plus 136 per zone: 152 for the kick, 288 for two zones and 424 for the
    // ride.
    const int expected[] = {152, 288, 288, 288, 288, 288, 288, 288, 288, 424, 288, 288, 288, 288};
    for (int p = 1; p <= 14; ++p)
        EXPECT_EQ(kit.getPadInstrument(p).size(), expected[p - 1]) << p;
    EXPECT_EQ(kit.getPadInstrument(10), kit.kitPadData[9] + kit.getInstrument(18)
                                            + kit.getInstrument(19) + kit.getInstrument(20));
}

// Bundles between pads of different zone counts: a missing zone repeats the
// last record, extra zones are left out.
TEST_F(Td50Kit, BundlesBetweenPadsOfDifferentSize)
{
    TD50DrumKit kit;
    QByteArray img = QByteArray("Kit         ") + pattern(460, 1) + pattern(4032, 2);
    kit.initBlankKit(img);
    auto zone = [&](int z) { return kit.getInstrument(z); };
    // The expected records come from the untouched kit; each case below writes to a kit of its
    // own.
    const QByteArray z1 = zone(1), z2 = zone(2), z3 = zone(3), z18 = zone(18), z19 = zone(19);
    const QByteArray pad1 = kit.kitPadData[0], pad2 = kit.kitPadData[1], pad10 = kit.kitPadData[9];

    struct Case {
        int from, to;
        QList<QByteArray> zones;   // the destination pad's zones afterwards
        QByteArray padData;
    };
    // Kick to pad 2 uses zone 1 twice. Pad 2 to the ride repeats zone 3 for the third zone, and
    // the ride to pad 2 drops zone 20. The pad data moves in each case.
    const Case cases[] = {
        {1, 2, {z1, z1}, pad1},
        {2, 10, {z2, z3, z3}, pad2},
        {10, 2, {z18, z19}, pad10},
    };
    for (const Case& c : cases) {
        TD50DrumKit k;
        k.initBlankKit(img);
        k.setPadInstrument(c.to, kit.getPadInstrument(c.from));
        // First zone of the destination: pad 2 starts at zone 2, the ride at zone 18.
        const int first = c.to == 2 ? 2 : 18;
        for (int i = 0; i < c.zones.size(); ++i)
            EXPECT_EQ(k.getInstrument(first + i), c.zones[i]) << c.from << "->" << c.to << " " << i;
        EXPECT_EQ(k.kitPadData[c.to - 1], c.padData);
        EXPECT_EQ(k.toBinary().size(), 4504);
    }
}

} // namespace
