/*
 * Checks how a kit reads and writes the COSM settings kept inside a pad's 136-byte record. The
 * tests give pad 1 chosen head and rim instruments, because the instrument ID decides the COSM
 * type and the type decides what a settings byte means. Values go in through setCOSMData or
 * setHeadTuning, or are planted as raw bytes, and are then compared as text and as bytes.
 * Positions are 1-based, and a rim byte sits 68 above its head byte. Some bytes serve two or three
 * settings, so the type has to be known before such a byte can be read.
 */
#include "test_gen2Builders.h"

#include "kits/gen2DrumKit.h"

#include <gtest/gtest.h>

#include <functional>

using namespace gen2Test;

namespace {

// drumUtilities keeps state outside the kit objects, so it is reset on both sides of a test; a
// table or flag left behind would otherwise change the next test's results.
class Gen2Cosm : public ::testing::Test {
protected:
    void SetUp() override { drumUtilities::resetState(); }
    void TearDown() override { drumUtilities::resetState(); }

    // A kit whose pad 1 has the given head and rim instrument IDs.
    static Gen2Ptr kitWith(const QString& module, int headId, int rimId = 42)
    {
        // The default rim ID 42 is n=43, which has type 0 on the modules tested here, so a test
        // about the head gets a rim without COSM settings.
        auto kit = patternedKit(module);
        kit->setInstrument(1, recordWithIds(headId, rimId));
        return kit;
    }

    static quint8 recordByte(const Gen2Ptr& kit, int pos1, qint64 pad = 1)
    {
        // char may be signed, so the cast keeps a byte such as 0xFE at 254 instead of -2.
        return static_cast<quint8>(kit->getInstrument(pad)[pos1 - 1]);
    }

    static void setRecordByte(const Gen2Ptr& kit, int pos1, quint8 value, qint64 pad = 1)
    {
        // The edit is made on a local copy and reaches the kit only through setInstrument. The
        // value is not checked here, so tests can plant codes that lie beyond a choice list, such
        // as 200 for a head type.
        QByteArray r = kit->getInstrument(pad);
        r[pos1 - 1] = static_cast<char>(value);
        kit->setInstrument(pad, r);
    }
};

// An instrument ID of each COSM type on a "TD-20" kit (index = type).
const int kIdOfType[12] = {42, 0, 70, 150, 292, 310, 561, 620, 690, 760, 780, 581};

using Getter = QString (gen2DrumKit::*)(qint64, bool);

// Ties a key accepted by setCOSMData to the getter that should read it back, so one loop can cover
// them. Byte numbers repeat between entries: 61 serves sizzle, Tamb and muffling, 64 serves beater
// and strainer, and the layer's type tells which one applies.
struct KeyInfo {
    const char* key;
    Getter getter;
    // 1-based position in the head layer; head byte 59 pairs with rim byte 59 + 68 = 127.
    int headByte;
    // Types for which the getter answers with a name from the choice list. Depth leaves out the
    // snare types 2 and 7, because their depth reads as a number such as 1.5 and cannot make the
    // round trip by name.
    QList<int> typesRead;
};

const QList<KeyInfo>& keys()
{
    // Built on the first call and kept, so the returned reference stays valid between calls.
    static const QList<KeyInfo> k = {
        {"beater", &gen2DrumKit::getCOSMBeaterType, 64, {1, 6}},
        {"sizzle", &gen2DrumKit::getCOSMCymbalSizzle, 61, {5, 10}},
        {"micPosition", &gen2DrumKit::getCOSMMicPosition, 60, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
        {"Tamb", &gen2DrumKit::getCOSMHHTamb, 61, {4, 9}},
        {"snareBuzz", &gen2DrumKit::getCOSMSnareBuzz, 63, {1, 3, 6, 8}},
        {"strainer", &gen2DrumKit::getCOSMSnareStrainer, 64, {2, 7}},
        {"head", &gen2DrumKit::getCOSMHead, 59, {1, 2, 3, 6, 7, 8}},
        {"muffling", &gen2DrumKit::getCOSMMuffling, 61, {1, 2, 3, 6, 7, 8}},
        {"depth", &gen2DrumKit::getCOSMDepth, 62, {1, 3, 6, 8}},
    };
    return k;
}

} // namespace

TEST_F(Gen2Cosm, TypeAtEveryRangeEdgeForEachModule)
{
    struct Case {
        qint64 n;  // instrument ID + 1
        int td20, td12, td20exp;
    };
    // Rows stand in pairs at the first and last n of a range, so a bound that moves by one fails a
    // row: 42 is still type 1 and 43 is type 0. TD-20EXP differs from the others up to n=383,
    // where types 1 to 5 become 6 to 10; from 562 on the three modules agree. 65536 is the highest
    // 16-bit ID plus 1.
    const Case cases[] = {
        {1, 1, 1, 6},       {42, 1, 1, 6},      {43, 0, 0, 0},      {70, 0, 0, 0},
        {71, 2, 2, 7},      {108, 2, 2, 7},     {109, 0, 0, 0},     {150, 0, 0, 0},
        {151, 3, 3, 8},     {268, 3, 3, 8},     {269, 0, 0, 0},     {292, 0, 0, 0},
        {293, 4, 4, 9},     {310, 4, 4, 9},     {311, 5, 5, 10},    {383, 5, 5, 10},
        {384, 0, 0, 0},     {561, 0, 0, 0},     {562, 6, 6, 6},     {581, 6, 6, 6},
        {582, 11, 11, 11},  {620, 11, 11, 11},  {621, 7, 7, 7},     {650, 7, 7, 7},
        {651, 11, 11, 11},  {690, 11, 11, 11},  {691, 8, 8, 8},     {740, 8, 8, 8},
        {741, 11, 11, 11},  {760, 11, 11, 11},  {761, 9, 9, 9},     {780, 9, 9, 9},
        {781, 10, 10, 10},  {831, 10, 10, 10},  {832, 0, 0, 0},     {65536, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The table counts from 1 but a record stores the ID from 0, so n=71 is stored as 70.
        const int id = static_cast<int>(c.n - 1);
        // The lower-case entry expects the same types as TD-20EXP, so the module name must be
        // matched without regard to case.
        const struct {
            const char* module;
            int expected;
        } modules[] = {{"TD-20", c.td20}, {"TD-12", c.td12}, {"TD-20EXP", c.td20exp}, {"td-20exp", c.td20exp}};
        for (const auto& m : modules) {
            // The head and the rim are each classified by their own instrument.
            auto kit = kitWith(QString::fromLatin1(m.module), id, 42);
            EXPECT_EQ(kit->getCOSMType(1, true), m.expected) << m.module << " n=" << c.n;
            EXPECT_EQ(kit->getCOSMType(1, false), 0) << m.module << " n=" << c.n;
            kit = kitWith(QString::fromLatin1(m.module), 42, id);
            EXPECT_EQ(kit->getCOSMType(1, false), m.expected) << m.module << " rim n=" << c.n;
            EXPECT_EQ(kit->getCOSMType(1, true), 0) << m.module << " rim n=" << c.n;
        }
    }
    // Pads beyond the kit have no COSM type.
    EXPECT_EQ(kitWith("TD-12", 0)->getCOSMType(13, true), 0);
    // Instrument 0 is type 1 on this module, so a pad past the end that merely read as instrument
    // 0 would answer 1 instead of 0.
    EXPECT_EQ(kitWith("TD-20", 0)->getCOSMType(16, true), 0);
    auto full = kitWith("TD-20", 0);
    // Pad 15 is the last of this layout and must still be classified, which makes the upper bound
    // inclusive.
    full->setInstrument(15, recordWithIds(0, 0, 15));
    EXPECT_EQ(full->getCOSMType(15, true), 1);
}

TEST_F(Gen2Cosm, EveryKeyWrittenByNameReadsBackTheSameName)
{
    for (const KeyInfo& info : keys()) {
        const QString key = QString::fromLatin1(info.key);
        for (int type : info.typesRead) {
            for (const bool head : {true, false}) {
                // The other layer gets ID 42 and so type 0; a call that mixed up head and rim
                // would find no settings there.
                auto kit = head ? kitWith("TD-20", kIdOfType[type]) : kitWith("TD-20", 42, kIdOfType[type]);
                // Stops the test if kIdOfType and the kit disagree, since the checks below depend
                // on the type.
                ASSERT_EQ(kit->getCOSMType(1, head), type);
                const QStringList choices = kit->getCOSMChoices(1, head, key).split(QLatin1Char(','));
                // A single entry would be the list "N/A", which the setter refuses and a getter
                // can also return, so the loop below could pass without a write.
                ASSERT_GE(choices.size(), 2) << info.key << " type " << type;
                for (const QString& choice : choices) {
                    // One kit takes the choices in turn, so a write that did not happen shows up
                    // as the previous choice being read again.
                    kit->setCOSMData(1, head, choice, key);
                    EXPECT_EQ((kit.get()->*info.getter)(1, head), choice)
                        << info.key << " type " << type << (head ? " head" : " rim");
                }
                // Only the parameter's byte of that layer was written.
                const QByteArray before = recordWithIds(head ? kIdOfType[type] : 42, head ? 42 : kIdOfType[type]);
                const QByteArray after = kit->getInstrument(1);
                // Muffling on the rim, for example, is at 61 + 68 = 129.
                const int pos = info.headByte + (head ? 0 : 68);
                for (int i = 1; i <= 136; ++i) {
                    if (i != pos) {
                        EXPECT_EQ(after[i - 1], before[i - 1]) << info.key << " byte " << i;
                    }
                }
            }
        }
    }
}

TEST_F(Gen2Cosm, MicPositionCodesFollowTheCodeOrder)
{
    struct Case {
        int type;
        const char* value;
        int code;  // -1: not in the list, nothing written
    };
    // With nine positions the code is not the place in the choice list: Outside3 is second in that
    // list but has code 5. The five-position types number theirs in list order, so Outside2 is 0
    // on type 1 and 1 on type 6.
    const Case cases[] = {
        {6, "Outside4", 0}, {6, "Outside2", 1}, {6, "Standard", 2}, {6, "Inside2", 3},  {6, "Inside4", 4},
        {7, "Outside3", 5}, {7, "Outside1", 6}, {8, "Inside1", 7},  {8, "Inside3", 8},  {8, "inside3", 8},
        {1, "Outside2", 0}, {2, "Outside1", 1}, {3, "Standard", 2}, {11, "Inside2", 4}, {2, "Outside3", -1},
        {5, "Outside4", -1},
    };
    for (const Case& c : cases) {
        auto kit = kitWith("TD-20", kIdOfType[c.type]);
        // 0x55 is 85, beyond both lists, so a refused write can be told apart from a written code,
        // 0 included.
        setRecordByte(kit, 60, 0x55);
        // The key is in capitals here and one row gives "inside3", so neither key nor value may
        // depend on case.
        kit->setCOSMData(1, true, QString::fromLatin1(c.value), "MICPOSITION");
        EXPECT_EQ(recordByte(kit, 60), c.code < 0 ? 0x55 : c.code) << c.type << " " << c.value;
    }
    // The same byte reads by the layer's list.
    auto kit = kitWith("TD-20", kIdOfType[6]);
    setRecordByte(kit, 60, 1);
    EXPECT_EQ(kit->getCOSMMicPosition(1, true), QStringLiteral("Outside2"));
    kit = kitWith("TD-20", kIdOfType[1]);
    setRecordByte(kit, 60, 1);
    EXPECT_EQ(kit->getCOSMMicPosition(1, true), QStringLiteral("Outside1"));
    // A TD-20EXP kit gives its kicks the nine positions.
    kit = kitWith("TD-20EXP", 0);
    // ID 0 is type 6 on this module, which is why Outside3 is accepted; the five-position list has
    // no such entry.
    kit->setCOSMData(1, true, "Outside3", "micPosition");
    EXPECT_EQ(recordByte(kit, 60), 5);
    EXPECT_EQ(kit->getCOSMMicPosition(1, true), QStringLiteral("Outside3"));
    // The nine codes are 0 to 8, so 9 is the first one past the list.
    setRecordByte(kit, 60, 9);
    EXPECT_EQ(kit->getCOSMMicPosition(1, true), QStringLiteral("N/A"));
}

TEST_F(Gen2Cosm, ChoiceListsByKeyAndType)
{
    struct Case {
        int type;
        const char* key;
        const char* expected;
    };
    // A list can be given where the getter answers N/A, as for beater on type 2 or micPosition on
    // type 0. Snare depth is the opposite case: no list here, although its getter shows a number.
    // A list is therefore no proof that the layer has the setting.
    const Case cases[] = {
        {8, "micPosition", "Outside4,Outside3,Outside2,Outside1,Standard,Inside1,Inside2,Inside3,Inside4"},
        {3, "micPosition", "Outside2,Outside1,Standard,Inside1,Inside2"},
        {0, "micPosition", "Outside2,Outside1,Standard,Inside1,Inside2"},
        {2, "depth", "N/A"},
        {7, "depth", "N/A"},
        {3, "depth", "Normal,Deep1,Deep2"},
        {2, "beater", "Felt,Wood,Plastic"},
        {5, "beater", "Felt,Wood,Plastic"},
        {0, "head", "Clear,Coated,Pinstripe"},
        {6, "muffling", "Off,Tape1,Tape2,Blanket,Weight"},
        {7, "muffling", "Off,Tape1,Tape2,Donuts1,Donuts2"},
        {3, "muffling", "Off,Tape1,Tape2,Felt1,Felt2"},
        {4, "muffling", "N/A"},
        {9, "tamb", "Off,Tamb,Cabasa,Cowbell"},
        {4, "Tamb", "Off,Tamb"},
        {10, "sizzle", "Off,Rivets,Chain,Beads"},
        {5, "sizzle", "Off,Rivets,Chain"},
        {1, "snareBuzz", "Off,1,2,3,4,5,6,7,8"},
        {1, "strainer", "Off,Loose,Medium,Tight"},
        {1, "volume", "N/A"},
        {1, "", "N/A"},
    };
    for (const Case& c : cases) {
        auto kit = kitWith("TD-20", kIdOfType[c.type]);
        EXPECT_EQ(kit->getCOSMChoices(1, true, QString::fromLatin1(c.key)), QString::fromLatin1(c.expected))
            << c.type << " " << c.key;
    }
}

TEST_F(Gen2Cosm, GettersShowCodesOrNotApplicable)
{
    struct Case {
        const char* label;
        int type;
        int byte;    // 1-based head byte set before reading
        quint8 value;
        // A callable instead of a member pointer, so that a row can choose its own pad, as the
        // last one does with pad 16.
        std::function<QString(gen2DrumKit&)> get;
        const char* expected;
    };
    // Snare depth is 1.0 plus half the byte, with no upper limit: 3 gives 2.5, 18 gives 10.0 and
    // 255 gives 128.5. Named settings look the byte up in the list for the type, so code 3 is
    // Beads on type 10 but past the end on type 5, whose list stops at 2. A type without the
    // setting answers N/A even when the byte would be a valid code.
    const Case cases[] = {
        {"beater on a snare", 2, 64, 1, [](gen2DrumKit& k) { return k.getCOSMBeaterType(1, true); }, "N/A"},
        {"beater on a kick", 1, 64, 1, [](gen2DrumKit& k) { return k.getCOSMBeaterType(1, true); }, "Wood"},
        {"strainer", 7, 64, 3, [](gen2DrumKit& k) { return k.getCOSMSnareStrainer(1, true); }, "Tight"},
        {"strainer beyond list", 2, 64, 4, [](gen2DrumKit& k) { return k.getCOSMSnareStrainer(1, true); }, "N/A"},
        {"tamb on type 4", 4, 61, 2, [](gen2DrumKit& k) { return k.getCOSMHHTamb(1, true); }, "N/A"},
        {"tamb on type 9", 9, 61, 2, [](gen2DrumKit& k) { return k.getCOSMHHTamb(1, true); }, "Cabasa"},
        {"sizzle on type 10", 10, 61, 3, [](gen2DrumKit& k) { return k.getCOSMCymbalSizzle(1, true); }, "Beads"},
        {"sizzle on type 5", 5, 61, 3, [](gen2DrumKit& k) { return k.getCOSMCymbalSizzle(1, true); }, "N/A"},
        {"snare buzz on a snare", 2, 63, 1, [](gen2DrumKit& k) { return k.getCOSMSnareBuzz(1, true); }, "N/A"},
        {"snare buzz on a tom", 8, 63, 8, [](gen2DrumKit& k) { return k.getCOSMSnareBuzz(1, true); }, "8"},
        {"muffling on a hi-hat", 4, 61, 1, [](gen2DrumKit& k) { return k.getCOSMMuffling(1, true); }, "N/A"},
        {"muffling on a snare", 2, 61, 4, [](gen2DrumKit& k) { return k.getCOSMMuffling(1, true); }, "Donuts2"},
        {"snare depth 0", 2, 62, 0, [](gen2DrumKit& k) { return k.getCOSMDepth(1, true); }, "1.0"},
        {"snare depth 1", 7, 62, 1, [](gen2DrumKit& k) { return k.getCOSMDepth(1, true); }, "1.5"},
        {"snare depth 3", 2, 62, 3, [](gen2DrumKit& k) { return k.getCOSMDepth(1, true); }, "2.5"},
        {"snare depth 18", 2, 62, 18, [](gen2DrumKit& k) { return k.getCOSMDepth(1, true); }, "10.0"},
        {"snare depth 255", 2, 62, 255, [](gen2DrumKit& k) { return k.getCOSMDepth(1, true); }, "128.5"},
        {"kick depth 3", 1, 62, 3, [](gen2DrumKit& k) { return k.getCOSMDepth(1, true); }, "N/A"},
        {"kick depth 2", 1, 62, 2, [](gen2DrumKit& k) { return k.getCOSMDepth(1, true); }, "Deep2"},
        {"cymbal depth", 5, 62, 0, [](gen2DrumKit& k) { return k.getCOSMDepth(1, true); }, "N/A"},
        {"mic on type 0", 0, 60, 0, [](gen2DrumKit& k) { return k.getCOSMMicPosition(1, true); }, "N/A"},
        {"mic on type 11", 11, 60, 4, [](gen2DrumKit& k) { return k.getCOSMMicPosition(1, true); }, "Inside2"},
        {"pad beyond", 1, 60, 0, [](gen2DrumKit& k) { return k.getCOSMMicPosition(16, true); }, "N/A"},
    };
    for (const Case& c : cases) {
        auto kit = kitWith("TD-20", kIdOfType[c.type]);
        setRecordByte(kit, c.byte, c.value);
        EXPECT_EQ(c.get(*kit), QString::fromLatin1(c.expected)) << c.label;
    }
}

TEST_F(Gen2Cosm, HeadTypeBeyondTheListIsRepairedOnDrumsOnly)
{
    auto tom = kitWith("TD-20", kIdOfType[3]);
    // The list is Clear, Coated, Pinstripe with codes 0 to 2, so 3 is the first one past it.
    setRecordByte(tom, 59, 3);
    // This read also writes: the getter stores 0 in the record when the code is past the list. The
    // byte check has to come after it, and a caller must expect the kit's image to change.
    EXPECT_EQ(tom->getCOSMHead(1, true), QStringLiteral("Clear"));
    EXPECT_EQ(recordByte(tom, 59), 0);

    auto hiHat = kitWith("TD-20", kIdOfType[4]);
    setRecordByte(hiHat, 59, 3);
    EXPECT_EQ(hiHat->getCOSMHead(1, true), QStringLiteral("N/A"));
    EXPECT_EQ(recordByte(hiHat, 59), 3);

    // The rim layer is repaired in its own byte.
    auto rim = kitWith("TD-20", 42, kIdOfType[8]);
    setRecordByte(rim, 127, 200);
    EXPECT_EQ(rim->getCOSMHead(1, false), QStringLiteral("Clear"));
    EXPECT_EQ(recordByte(rim, 127), 0);
    // A freshly built record supplies the expected head byte, which shows that the rim's repair
    // did not reach the head layer.
    EXPECT_EQ(recordByte(rim, 59), static_cast<quint8>(recordWithIds(42, 0)[58]));
}

TEST_F(Gen2Cosm, HeadTuningIsSigned16BitsLowByteFirst)
{
    struct Case {
        bool head;
        qint64 value;
        quint8 low, high;
        const char* shown;
    };
    // Negative values are stored in two's complement: -480 becomes 65536 - 480 = 65056 = 0xFE20,
    // so the low byte is 0x20 and the high byte 0xFE. 32768 is 0x8000 and therefore reads back as
    // -32768.
    const Case cases[] = {
        {true, -480, 0x20, 0xFE, "-480"},
        {false, -480, 0x20, 0xFE, "-480"},
        {true, 480, 0xE0, 0x01, "480"},
        {true, 0, 0x00, 0x00, "0"},
        {true, -1, 0xFF, 0xFF, "-1"},
        {true, 32767, 0xFF, 0x7F, "32767"},
        {true, 32768, 0x00, 0x80, "-32768"},  // no range check: the low 16 bits are stored
    };
    for (const Case& c : cases) {
        auto kit = c.head ? kitWith("TD-20", kIdOfType[2]) : kitWith("TD-20", 42, kIdOfType[2]);
        const QByteArray before = kit->getInstrument(1);
        kit->setHeadTuning(1, c.head, c.value);
        const int pos = c.head ? 57 : 125;
        EXPECT_EQ(recordByte(kit, pos), c.low) << c.value;
        EXPECT_EQ(recordByte(kit, pos + 1), c.high) << c.value;
        EXPECT_EQ(kit->getHeadTuning(1, c.head), QString::fromLatin1(c.shown)) << c.value;
        EXPECT_EQ(kit->getInstrument(1).size(), 136);
        QByteArray after = kit->getInstrument(1);
        // Puts the two tuning bytes back so that the whole record can be compared at once; a
        // difference that remains means another byte was written.
        after[pos - 1] = before[pos - 1];
        after[pos] = before[pos];
        EXPECT_EQ(after, before) << c.value;
    }
    // Bytes 20 FE read as -480; a cymbal has no tuning; a pad beyond is left alone.
    auto kit = kitWith("TD-20", kIdOfType[1]);
    setRecordByte(kit, 57, 0x20);
    setRecordByte(kit, 58, 0xFE);
    EXPECT_EQ(kit->getHeadTuning(1, true), QStringLiteral("-480"));
    EXPECT_EQ(kitWith("TD-20", kIdOfType[5])->getHeadTuning(1, true), QStringLiteral("N/A"));
    const QByteArray image = kit->toBinary();
    kit->setHeadTuning(16, true, 5);
    EXPECT_EQ(kit->toBinary(), image);
}

TEST_F(Gen2Cosm, SetterRefusals)
{
    struct Case {
        const char* label;
        int type;
        qint64 pad;
        const char* value;
        const char* key;
    };
    // A refusal gives no signal, so the unchanged image is the evidence. Snare depth takes the
    // names of the depth list and not the number its getter displays: "2.5" is refused, while
    // "Deep2" below is stored as 2.
    const Case cases[] = {
        {"N/A is no choice", 1, 1, "N/A", "head"},
        {"pad beyond the kit", 1, 16, "Wood", "beater"},
        {"type 0", 0, 1, "Clear", "head"},
        {"unknown key", 1, 1, "Clear", "skin"},
        {"not in the list", 1, 1, "Glass", "head"},
        {"snare depth as a number", 2, 1, "2.5", "depth"},
    };
    for (const Case& c : cases) {
        auto kit = kitWith("TD-20", kIdOfType[c.type]);
        const QByteArray image = kit->toBinary();
        kit->setCOSMData(c.pad, true, QString::fromLatin1(c.value), QString::fromLatin1(c.key));
        EXPECT_EQ(kit->toBinary(), image) << c.label;
    }
    // No type check: a beater written on a snare lands in the strainer byte,
    // muffling on a hi-hat in the tambourine byte, and "Normal" on a snare depth.
    auto snare = kitWith("TD-20", kIdOfType[2]);
    // The value decides the code and the key decides the byte. Plastic is third in the beater
    // list, code 2, and the strainer list Off, Loose, Medium, Tight reads 2 as Medium. Matching
    // the key to the layer's type is left to the caller.
    snare->setCOSMData(1, true, "plastic", "BEATER");
    EXPECT_EQ(recordByte(snare, 64), 2);
    EXPECT_EQ(snare->getCOSMSnareStrainer(1, true), QStringLiteral("Medium"));
    snare->setCOSMData(1, true, "Deep2", "depth");
    EXPECT_EQ(recordByte(snare, 62), 2);
    auto hiHat = kitWith("TD-20", kIdOfType[4]);
    // Felt1 has code 3, which lies past the end of type 4's own list Off, Tamb.
    hiHat->setCOSMData(1, true, "Felt1", "muffling");
    EXPECT_EQ(recordByte(hiHat, 61), 3);
}

TEST_F(Gen2Cosm, WeightOnAnExpandedKick)
{
    auto kit = kitWith("TD-20", kIdOfType[6]);
    // Code 4 is Weight on type 6, Donuts2 on type 7 and Felt2 on type 3, so the name read back
    // depends on the layer's type.
    kit->setCOSMData(1, true, "Weight", "muffling");
    EXPECT_EQ(recordByte(kit, 61), 4);
    EXPECT_EQ(kit->getCOSMMuffling(1, true), QStringLiteral("Weight"));
}
