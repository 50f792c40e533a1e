// The kit factory, the instrument list and chooser, pad maps and the byte
// rules of the kit conversions.

#include "kits/TD17DrumKit.h"
#include "kits/TD30DrumKit.h"
#include "kits/TD50DrumKit.h"
#include "kits/drumUtilities.h"
#include "kits/gen1DrumKit.h"
#include "kits/gen2DrumKit.h"
#include "kits/td15DrumKit.h"
#include "kits/td3DrumKit.h"
#include "kits/td9DrumKit.h"

#include <gtest/gtest.h>
#include <typeinfo>

using namespace drumUtilities;

namespace {

// The utilities keep the loaded list, the pad map, the erase flag and the chooser pointer in one
// shared state(), so each test starts and ends with a reset; without it a map or list left by one
// test would decide the result of the next.
class Fresh : public ::testing::Test {
protected:
    void SetUp() override { resetState(); }
    void TearDown() override { resetState(); }
};

} // namespace

// --- factory -------------------------------------------------------------------

TEST_F(Fresh, FactoryNameTable)
{
    // A null `cls` marks a name the factory must refuse; `records` is then not looked at.
    struct Case { const char* name; const std::type_info* cls; qint64 records; };
    // Upper and lower case are treated alike, but blanks count: "td-50" makes a kit, while "TD-20
    // " and " TD-3" make none.
    const Case cases[] = {
        {"TD-50", &typeid(TD50DrumKit), 28}, {"td-50", &typeid(TD50DrumKit), 28},
        {"TD-17", &typeid(TD17DrumKit), 20}, {"TD-30", &typeid(TD30DrumKit), 15},
        {"TD-20", &typeid(gen2DrumKit), 15}, {"td-20exp", &typeid(gen2DrumKit), 15},
        {"TD-12", &typeid(gen2DrumKit), 12}, {"TD-15", &typeid(td15DrumKit), 11},
        {"TD-11", &typeid(td15DrumKit), 11}, {"TD-10", &typeid(gen1DrumKit), 12},
        {"TD-10EXP", &typeid(gen1DrumKit), 12}, {"TD-8", &typeid(gen1DrumKit), 12},
        {"TD-6", &typeid(gen1DrumKit), 12}, {"TD-9", &typeid(td9DrumKit), 11},
        {"td-9v2", &typeid(td9DrumKit), 11}, {"TD-3", &typeid(td3DrumKit), 9},
        {"TD-25", nullptr, 0}, {"", nullptr, 0}, {"TD-20 ", nullptr, 0},
        {"TD 20", nullptr, 0}, {"Unknown", nullptr, 0}, {" TD-3", nullptr, 0},
    };
    for (const Case& c : cases) {
        DrumKitPtr kit = newDrumKit(c.name);
        // A refused name comes back as a null pointer and not as an exception, so the case has to
        // end here, before the kit is dereferenced.
        if (!c.cls) {
            EXPECT_EQ(kit, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(kit, nullptr) << c.name;
        const drumKit& made = *kit;   // typeid of a plain reference: no call inside it
        EXPECT_EQ(typeid(made), *c.cls) << c.name;
        EXPECT_EQ(kit->instrumentCount(), c.records) << c.name;
        EXPECT_TRUE(kit->getCommon().isEmpty()) << c.name;
    }
}

TEST_F(Fresh, FactoryKeepsSecondGenerationNameAsPassed)
{
    // The cast gives null for any other class, so the assertion below covers both a refused name
    // and a wrong class.
    auto kit = std::dynamic_pointer_cast<gen2DrumKit>(newDrumKit("td-20exp"));
    ASSERT_NE(kit, nullptr);
    // The name is matched without regard to case but stored as it was passed, so a comparison
    // against modType has to allow for lower case.
    EXPECT_EQ(kit->modType, "td-20exp");
    // Both kits are alive during the comparison, so unequal pointers prove that a call makes a new
    // kit and does not hand out a shared one.
    EXPECT_NE(newDrumKit("TD-6"), newDrumKit("TD-6"));
}

TEST_F(Fresh, StartValues)
{
    // An unset optional means that no list is loaded. Lookups still answer in that state, with
    // "Invalid" and -1, so callers need no check beforehand.
    EXPECT_FALSE(state().instruments.has_value());
    EXPECT_EQ(state().instrXML, nullptr);
    EXPECT_TRUE(state().instrMap.isEmpty());
    EXPECT_FALSE(state().erasePadPattern);
    EXPECT_EQ(getInstrName(1), "Invalid");
    EXPECT_EQ(getInstrNumber(1), -1);
    EXPECT_FALSE(instrumentPopup().has_value());
}

// --- instrument list -------------------------------------------------------------

namespace {

// Each entry stands for one rule: ID 13 occurs twice, 14.9 has a fraction and no NUM, 40 sits in a
// hidden menu, 50 uses lower-case element names, 60 has an empty HIDE and blanks around its text,
// and the last few lack an ID value or a text.
const char* kList = R"(<?xml version="1.0"?>
<Instruments>
  <MenuItem>
    <InstrumentName>Kicks</InstrumentName>
    <MenuItem><InstrumentName ID="12" NUM="7">Kick</InstrumentName></MenuItem>
    <MenuItem><InstrumentName ID="13" NUM="007">Kick 2</InstrumentName></MenuItem>
    <MenuItem><InstrumentName ID="14.9">No Num</InstrumentName></MenuItem>
  </MenuItem>
  <MenuItem HIDE="yes">
    <InstrumentName>Hidden</InstrumentName>
    <MenuItem><InstrumentName ID="40" NUM="41">Secret</InstrumentName></MenuItem>
  </MenuItem>
  <menuitem><instrumentname ID="50">lower</instrumentname></menuitem>
  <MenuItem HIDE=""><InstrumentName ID="60" NUM="61"> Spaced </InstrumentName></MenuItem>
  <MenuItem><InstrumentName ID="">Caption only</InstrumentName></MenuItem>
  <MenuItem><InstrumentName ID="70"/></MenuItem>
  <MenuItem><InstrumentName ID="13" NUM="99">Kick Again</InstrumentName></MenuItem>
</Instruments>)";

} // namespace

TEST_F(Fresh, InstrumentLookups)
{
    initInstruments(QString::fromLatin1(kList));
    // The two fallback numbers differ: 0 is a known instrument without NUM, as for ID 14, and -1
    // is an ID that has no entry at all.
    struct Case { qint64 id; const char* name; qint64 number; };
    const Case cases[] = {
        {12, "Kick", 7},
        {13, "Kick Again", 99},   // a later duplicate wins
        {14, "No Num", 0},        // fraction cut; NUM missing gives 0
        {40, "Secret", 41},       // hidden entries are still named
        {50, "Invalid", -1},      // the path query is exact about element names
        {60, " Spaced ", 61},     // text exactly as written
        {70, "Invalid", -1},      // no text: no entry
        {0, "Invalid", -1},
        {999, "Invalid", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(getInstrName(c.id), c.name) << c.id;
        EXPECT_EQ(getInstrNumber(c.id), c.number) << c.id;
    }
}

// The chooser reads the same list by looser rules than the lookups: it takes lower-case element
// names, keeps both entries with ID 13 and shows an item without text, but leaves out the hidden
// menu whose instrument the lookups still name.
TEST_F(Fresh, InstrumentChooser)
{
    initInstruments(QString::fromLatin1(kList));
    const auto root = instrumentPopup();
    ASSERT_TRUE(root.has_value());
    EXPECT_TRUE(root->caption.isEmpty());
    // Kicks, lower, Spaced, Caption only, (no text), Kick Again; hidden one left out.
    QStringList captions;
    for (const auto& item : root->children)
        captions << item.caption;
    // A caption is NUM as written, one blank, then the text as written: "61" and " Spaced " give
    // "61  Spaced " with two blanks. Without NUM the text stands alone. An empty HIDE does not
    // hide the item.
    EXPECT_EQ(captions, QStringList({"Kicks", "lower", "61  Spaced ", "Caption only", "", "99 Kick Again"}));
    const auto& kicks = root->children[0];
    // The caption of this submenu has no ID, so the item carries no tag and can be told from an
    // instrument that can be chosen.
    EXPECT_FALSE(kicks.tag.has_value());
    ASSERT_EQ(kicks.children.size(), 3);
    EXPECT_EQ(kicks.children[0].caption, "7 Kick");
    EXPECT_EQ(kicks.children[0].tag, QString("12"));
    EXPECT_EQ(kicks.children[1].caption, "007 Kick 2");
    EXPECT_EQ(kicks.children[2].caption, "No Num");
    // The tag is the ID text itself, so the fraction stays here, while the lookup table files the
    // same entry under 14.
    EXPECT_EQ(kicks.children[2].tag, QString("14.9"));
    EXPECT_FALSE(root->children[3].tag.has_value()); // empty ID: caption only
}

// Text that can't be parsed is not reported by an exception: it empties the lookups and the
// chooser together. The cases are no text, plain text, crossed end tags and two document elements.
TEST_F(Fresh, UnreadableListClearsBoth)
{
    for (const char* bad : {"", "not xml at all", "<a><b></a>", "<a/><b/>"}) {
        // A good list goes in first each time, so that "Invalid" below shows the clearing and not
        // merely a list that was never loaded.
        initInstruments(QString::fromLatin1(kList));
        initInstruments(QString::fromLatin1(bad));
        EXPECT_EQ(getInstrName(12), "Invalid") << bad;
        EXPECT_EQ(getInstrNumber(12), -1) << bad;
        EXPECT_FALSE(instrumentPopup().has_value()) << bad;
    }
}

TEST_F(Fresh, ListWithoutInstrumentsGivesAnEmptyTable)
{
    initInstruments(QString::fromLatin1(kList));
    initInstruments("<Instruments><MenuItem><InstrumentName>Only captions</InstrumentName></MenuItem></Instruments>");
    // Never the previous model's names.
    EXPECT_EQ(getInstrName(12), "Invalid");
    // The chooser still has a value here, unlike after an unreadable list: the text parsed, and
    // only the lookup table came out empty.
    const auto root = instrumentPopup();
    ASSERT_TRUE(root.has_value());
    ASSERT_EQ(root->children.size(), 1);
    EXPECT_EQ(root->children[0].caption, "Only captions");
}

TEST_F(Fresh, ListWhoseEntriesAllLackTextOrIdIsEmpty)
{
    initInstruments(QString::fromLatin1(kList));
    initInstruments(R"(<r><InstrumentName ID="">x</InstrumentName><InstrumentName ID="3"/></r>)");
    EXPECT_EQ(getInstrName(12), "Invalid");
    EXPECT_EQ(getInstrName(3), "Invalid");
}

// --- pad maps ------------------------------------------------------------------------

namespace {

// Plays the user at the pad map dialog: `edit` changes the rows, `tick` sets the erase box, and
// `answer` false is Cancel. Tests put its address into state(), so it must outlive every getMap
// call made with it.
struct ScriptedChooser : PadMapChooser {
    bool answer = true;
    bool tick = false;
    std::function<void(QVector<qint64>&)> edit;
    QList<PadMapRequest> requests;
    QList<QVector<qint64>> shownMaps;
    bool choosePadMap(const PadMapRequest& r, QVector<qint64>& map, bool& erase) override
    {
        requests << r;
        // The copy is taken before `edit` runs, so shownMaps holds the map getMap offered, not the
        // one the user left behind.
        shownMaps << map;
        if (edit)
            edit(map);
        // Without a tick the flag is left as getMap passed it in; it is not set to false here.
        if (tick)
            erase = true;
        return answer;
    }
};

} // namespace

TEST_F(Fresh, GetMapTables)
{
    struct Case {
        const char* from;
        const char* to;
        // Rows offered for the destination, which need not equal the kit's record count: TD-50
        // shows 14 rows while its kit holds 28 records.
        int rows;
        const char* firstSource;
        // Indexed by destination row, holding the source row, both from 0. In TD-12 to TD-20 entry
        // 5 is 10, so the sixth destination pad starts on the eleventh source pad; the way back
        // has 5 in entry 10. The last four TD-20 rows all start on source row 11, the last one a
        // TD-12 has.
        QVector<qint64> map;
    };
    const QVector<qint64> id15 = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14};
    const Case cases[] = {
        {"TD-12", "TD-20", 15, "1-Kick", {0, 1, 2, 3, 4, 10, 5, 6, 7, 8, 9, 11, 11, 11, 11}},
        {"TD-12", "TD-20EXP", 15, "1-Kick", {0, 1, 2, 3, 4, 10, 5, 6, 7, 8, 9, 11, 11, 11, 11}},
        {"TD-20", "TD-20EXP", 15, "1-Kick", id15},
        {"TD-20", "TD-12", 12, "1-Kick", {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 5, 11}},
        {"TD-6", "TD-8", 12, "1-Kick", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10}},
        {"td-8", "TD-6", 12, "1-Kick 1", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 10}},
        {"TD-9v2", "td-9V2", 11, "1-Kick", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {"TD-3", "TD-3", 9, "1-Kick", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"TD-50", "TD-50", 14, "1-Kick", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}},
        {"TD-17", "TD-17", 10, "1-Kick", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"TD-30", "TD-30", 15, "1-Kick", id15},
    };
    for (const Case& c : cases) {
        // A new chooser for each case keeps requests[0] and shownMaps[0] about this pair; the
        // pointer in state() is replaced before the next call.
        ScriptedChooser chooser;
        state().padMapChooser = &chooser;
        getMap(c.from, c.to);
        ASSERT_EQ(chooser.requests.size(), 1) << c.from << c.to;
        const auto& r = chooser.requests[0];
        EXPECT_EQ(r.toModuleInstruments.size(), c.rows) << c.from << c.to;
        EXPECT_EQ(r.fromModuleInstruments.value(0), c.firstSource);
        EXPECT_EQ(chooser.shownMaps[0], c.map) << c.from << c.to;
        EXPECT_EQ(state().instrMap, c.map) << "Convert keeps the default";
        // Each entry is used as an index into the source names, so a value equal to their count
        // would already be past the end.
        for (qint64 v : c.map)
            EXPECT_LT(v, r.fromModuleInstruments.size());
    }
}

TEST_F(Fresh, GetMapNamesKeepTheirQuirks)
{
    ScriptedChooser chooser;
    state().padMapChooser = &chooser;
    getMap("TD-50", "TD-50");
    // The trailing blank is part of the name, so code that compares or trims these names has to
    // reckon with it.
    EXPECT_EQ(chooser.requests[0].toModuleInstruments[6], "7-Hi-Hat ");
    getMap("TD-6", "TD-8");
    EXPECT_EQ(chooser.requests[1].fromModuleInstruments[1], "dummy");
    EXPECT_EQ(chooser.requests[1].toModuleInstruments[1], "2-Kick 2");
    EXPECT_EQ(state().instrMap[1], 1); // "2-Kick 2" starts on "dummy"
}

TEST_F(Fresh, GetMapCancelAndEdits)
{
    ScriptedChooser chooser;
    state().padMapChooser = &chooser;
    // The edit is made and then cancelled, so a map that still carried the 5 would show up in the
    // checks that follow.
    chooser.edit = [](QVector<qint64>& m) { m[0] = 5; };
    chooser.answer = false;
    getMap("TD-20", "TD-12");
    // A map of one entry is the sign for Cancel; the real maps above have nine or more.
    EXPECT_EQ(state().instrMap.size(), 1);
    EXPECT_FALSE(state().erasePadPattern);

    // The next call starts again from the default map, not the edits.
    chooser.answer = true;
    chooser.edit = nullptr;
    chooser.tick = true;
    getMap("TD-20", "TD-12");
    EXPECT_EQ(chooser.shownMaps.last()[0], 0);
    EXPECT_EQ(state().instrMap.size(), 12);
    EXPECT_TRUE(state().erasePadPattern);
}

TEST_F(Fresh, GetMapUnknownPairIsCancelledWithoutDialog)
{
    ScriptedChooser chooser;
    state().padMapChooser = &chooser;
    for (auto pair : {std::pair{"TD-10", "TD-9"}, std::pair{"TD-3", "TD-50"}, std::pair{"TD-25", "TD-25"}}) {
        // Three entries are put in beforehand, so the check shows that getMap itself cuts the map
        // down for an unknown pair.
        state().instrMap = {0, 1, 2};
        getMap(pair.first, pair.second);
        // An empty map and a map of one entry both count as cancelled; the size is signed, so an
        // empty one gives -1 here.
        EXPECT_LE(state().instrMap.size() - 1, 0) << pair.first << pair.second;
    }
    EXPECT_TRUE(chooser.requests.isEmpty());
}

// --- conversion byte rules -------------------------------------------------------------

namespace {

// Values stay below 0x80, so an appended 0xF7 can't be mistaken for data. Steps of 7 repeat only
// after 128 bytes: seed 3 gives 3, 10, 17 and so on, which makes a shifted byte visible.
QByteArray pattern(int n, int seed)
{
    QByteArray b(n, 0);
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed) & 0x7F);
    return b;
}

// Takes positions from 1, as the byte rules are stated, and reads them unsigned: 0xF7 compares as
// 247 and not as a negative char. The position isn't checked, so sizes are asserted before it is
// used on a result.
quint8 at(const QByteArray& b, int pos1) { return quint8(b[pos1 - 1]); }

} // namespace

TEST_F(Fresh, ConvertToTD6Common)
{
    const QByteArray src = pattern(25, 3) + QByteArray(1, char(0xF7));
    // The first argument is the record number: 0 is the common block, and pads count from 1.
    const QByteArray r = convertToTD6(0, src);
    ASSERT_EQ(r.size(), 26);
    for (int p : {1, 2, 8, 12, 14, 16, 17, 18, 20, 21, 22})
        EXPECT_EQ(at(r, p), at(src, p)) << p;
    // The source holds 87, 101 and 1 at these positions, so the zeros come from the conversion.
    for (int p : {13, 15, 19})
        EXPECT_EQ(at(r, p), 0) << p;
    for (int p : {23, 24, 25})
        EXPECT_EQ(at(r, p), 127) << p;
    EXPECT_EQ(at(r, 26), 0xF7);
    // The opposite direction has no rule of its own: the block comes back byte for byte.
    EXPECT_EQ(convertToTD8(0, src), src);
}

TEST_F(Fresh, ConvertToTD6PadRecord)
{
    const QByteArray src = pattern(43, 9) + QByteArray(1, char(0xF7));
    const QByteArray r = convertToTD6(3, src);
    ASSERT_EQ(r.size(), 44);
    EXPECT_EQ(r.left(39), src.left(39));
    // Bytes 40 to 43 are overwritten with fixed values and the closing 0xF7 stays. The length 5 is
    // given because the literal contains zero bytes, at which it would otherwise end.
    EXPECT_EQ(r.mid(39), QByteArray("\x00\x01\x00\x02\xF7", 5));
    EXPECT_EQ(convertToTD8(3, r), r);
}

TEST_F(Fresh, SecondGenerationCommonByte50Table)
{
    // Byte 50 is a code that the two modules number differently. A TD-20 value with no TD-12
    // counterpart (0, 1 or 4) becomes 0, and byte 147 is then cleared as well, since it is kept
    // only along with a translated code.
    struct Case { int td20, td12; bool keeps147; };
    const Case cases[] = {{2, 0, true}, {3, 1, true}, {5, 2, true}, {6, 3, true}, {7, 4, true},
                          {4, 0, false}, {0, 0, false}, {1, 0, false}};
    for (const Case& c : cases) {
        QByteArray td20 = pattern(148, 1);
        td20[49] = char(c.td20);
        td20[146] = char(0x55);
        const QByteArray td12 = convertToTD12(0, td20);
        ASSERT_EQ(td12.size(), 148);
        EXPECT_EQ(at(td12, 50), c.td12) << c.td20;
        EXPECT_EQ(at(td12, 147), c.keeps147 ? 0x55 : 0) << c.td20;
        // Byte 148 is cleared whatever the code; the source has 6 there.
        EXPECT_EQ(at(td12, 148), 0);
        EXPECT_EQ(td12.left(49), td20.left(49));
        EXPECT_EQ(td12.mid(50, 96), td20.mid(50, 96));
    }
    // TD-12 to TD-20: the inverse, plus the fixed bytes 85-102.
    const QByteArray fixed("\x00\xEC\x01\x03\x3C\x06\x00\x00\x00\x00\x0D\x00\x00\x00\x10\x06\x00\x06", 18);
    // 5 and 6 have no TD-20 counterpart and fall to 0, with byte 147 cleared as in the other
    // direction. A value that does translate survives the round trip: 2 becomes 5, and 5 becomes 2
    // again.
    for (int v = 0; v <= 6; ++v) {
        QByteArray td12 = pattern(148, 2);
        td12[49] = char(v);
        const QByteArray td20 = convertToTD20(0, td12);
        ASSERT_EQ(td20.size(), 148);
        const int expect[] = {2, 3, 5, 6, 7, 0, 0};
        EXPECT_EQ(at(td20, 50), expect[v]);
        EXPECT_EQ(td20.mid(84, 18), fixed);
        // Together with the fixed block these two ranges cover bytes 51 to 146: 51 to 84 and 103
        // to 146 are copied, and only 85 to 102 are replaced.
        EXPECT_EQ(td20.mid(50, 34), td12.mid(50, 34));
        EXPECT_EQ(td20.mid(102, 44), td12.mid(102, 44));
        EXPECT_EQ(at(td20, 147), v <= 4 ? at(td12, 147) : 0);
    }
}

TEST_F(Fresh, SecondGenerationMasterSwitchFollowsErase)
{
    QByteArray td20 = pattern(148, 4);
    td20[21] = 1;
    EXPECT_EQ(at(convertToTD12(0, td20), 22), 1);
    // The converters read this flag from the shared state when they run; it is not an argument. A
    // value left by an earlier getMap therefore decides byte 22 of the next common block.
    state().erasePadPattern = true;
    EXPECT_EQ(at(convertToTD12(0, td20), 22), 0);
    EXPECT_EQ(at(convertToTD20(0, td20), 22), 0);
    // Pad records pass unchanged.
    const QByteArray pad = pattern(136, 5);
    // The erase flag is still set here, so this also shows that it touches the common block alone.
    EXPECT_EQ(convertToTD12(4, pad), pad);
    EXPECT_EQ(convertToTD20(4, pad), pad);
}

TEST_F(Fresh, UnrelatedPairsReturnTheSameKit)
{
    for (auto pair : {std::pair{"TD-10", "TD-10EXP"}, std::pair{"TD-3", "TD-3"}, std::pair{"TD-20EXP", "TD-12"}}) {
        DrumKitPtr kit = newDrumKit(pair.first);
        // Pointer equality: the caller gets its own kit back and no copy, so a change to the
        // result is a change to the source.
        EXPECT_EQ(convertKit(pair.first, pair.second, kit), kit) << pair.first;
    }
}

TEST_F(Fresh, RemapMovesWholePadsOrCopies)
{
    auto kit = newDrumKit("TD-30");
    kit->setCommon(pattern(40, 1));
    for (int i = 1; i <= 15; ++i)
        kit->setInstrument(i, QByteArray(8, char(i)));
    kit->changeComment("kept");

    // Cancelled dialog: a plain copy that keeps the comment.
    state().instrMap = {0};
    // Unlike convertKit for an unrelated pair, this returns a separate kit even when there is
    // nothing to remap.
    DrumKitPtr copy = remapInstruments(kit);
    EXPECT_NE(copy, kit);
    EXPECT_EQ(copy->getInstrument(2), QByteArray(8, char(2)));

    // Every destination pad from source pad 1.
    state().instrMap = QVector<qint64>(15, 0);
    // Map entries count from 0 and records from 1, so fifteen zeros fill each pad from record 1.
    DrumKitPtr all = remapInstruments(kit);
    for (int i = 1; i <= 15; ++i)
        EXPECT_EQ(all->getInstrument(i), QByteArray(8, char(1))) << i;
    EXPECT_EQ(all->getCommon(), kit->getCommon());
    EXPECT_EQ(kit->getInstrument(2), QByteArray(8, char(2))) << "source untouched";
}

// Menus nested `depth` levels deep (the document element counts as one), with
// an instrument in the innermost.
QString nestedList(int depth)
{
    QString xml = QStringLiteral("<L>");
    // Makes depth - 2 menus, because the document element and the instrument take one level each:
    // for 64 levels, 62 menus.
    for (int i = 1; i < depth - 1; ++i)
        xml += QStringLiteral("<MenuItem>");
    // Uses ID 12 like the ordinary list but another name, so one lookup tells which of the two
    // lists is loaded.
    xml += QStringLiteral("<InstrumentName ID=\"12\">Deep Kick</InstrumentName>");
    for (int i = 1; i < depth - 1; ++i)
        xml += QStringLiteral("</MenuItem>");
    return xml + QStringLiteral("</L>");
}

TEST_F(Fresh, NestingIsBoundedAndAListPastTheBoundChangesNothing)
{
    // Exactly at the bound the list must still load; the first case below is one level more.
    initInstruments(nestedList(int(kMaxInstrumentListDepth)));
    EXPECT_EQ(getInstrName(12), "Deep Kick");
    ASSERT_TRUE(instrumentPopup().has_value());

    initInstruments(QString::fromLatin1(kList));
    const auto before = state().instrXML;
    const QString name12 = getInstrName(12);
    ASSERT_NE(name12, "Deep Kick");
    // Far deeper than any stack would take if the tree were walked or
    // released by recursion.
    const QString tooDeep[] = {nestedList(int(kMaxInstrumentListDepth) + 1),
                               QStringLiteral("<L>") + QStringLiteral("<a>").repeated(200000)};
    // The second text never closes its elements. It must still be refused for its depth, so the
    // bound has to act while the text is being read: treated as unreadable it would clear the list
    // instead of throwing.
    for (const QString& xml : tooDeep) {
        SCOPED_TRACE(xml.size());
        try {
            initInstruments(xml);
            ADD_FAILURE() << "not refused";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), "the instrument list nests deeper than 64 levels");
        }
        // A refused list leaves the earlier one in force, whereas an unreadable one empties it.
        // Depth therefore has to be checked before the state is touched.
        EXPECT_EQ(state().instrXML, before);
        EXPECT_EQ(getInstrName(12), name12);
    }
}

TEST_F(Fresh, ADeepTreeIsReleasedWithoutRecursion)
{
    // Built by hand, deeper than the parser allows: only the release is tried.
    auto root = std::make_shared<XmlNode>();
    XmlNode* at = root.get();
    for (int i = 0; i < 200000; ++i) {
        auto child = std::make_shared<XmlNode>();
        // The address is taken before the move, which leaves `child` null; the parent's list then
        // owns the node and the raw pointer only walks down.
        XmlNode* next = child.get();
        at->children.append(std::move(child));
        at = next;
    }
    // Drops the last owner of the whole chain. If each node released its children by recursion,
    // this would need 200000 nested calls and run out of stack.
    root.reset();
    // Getting this far is the result; there is no value left to compare.
    SUCCEED();
}

TEST_F(Fresh, ListLongerThanTheBoundIsRefusedAndChangesNothing)
{
    // The instrument, then blanks up to the length.
    auto listOf = [](qsizetype length) {
        QString xml = QStringLiteral("<L><InstrumentName ID=\"12\">Long Kick</InstrumentName>");
        const QString end = QStringLiteral("</L>");
        // The blanks fill what the instrument and the end tag leave over, so the text has exactly
        // `length` characters and stays well formed, and length alone decides whether it is
        // refused.
        return xml + QString(length - xml.size() - end.size(), QLatin1Char(' ')) + end;
    };
    initInstruments(listOf(kMaxInstrumentListChars));
    EXPECT_EQ(getInstrName(12), "Long Kick");

    initInstruments(QString::fromLatin1(kList));
    const QString name12 = getInstrName(12);
    try {
        // One character past the bound is enough. The ordinary list loaded just before must still
        // answer afterwards.
        initInstruments(listOf(kMaxInstrumentListChars + 1));
        ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), "the instrument list is larger than 2 MB");
    }
    EXPECT_EQ(getInstrName(12), name12);
}
