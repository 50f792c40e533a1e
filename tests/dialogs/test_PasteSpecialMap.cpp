// The widget-free half of Paste Special: choices and the rim rule, fitting a
// stored map to them, what a cell shows, the kit label and Quick Select.

#include "library/PasteSpecialMap.h"

#include "PasteSpecialKit.h"
#include "kits/td9DrumKit.h"

#include <gtest/gtest.h>

using namespace PasteSpecialMap;

namespace {

// Keeps the codes in list order, so a rim the pad lacks still takes its slot as -1 and an index
// here is also an index into the choices.
QVector<qint64> codesOf(const QVector<Choice>& list)
{
    QVector<qint64> codes;
    for (const Choice& c : list)
        codes << c.code;
    return codes;
}

// Keeps the names in list order too, with the "NONE" choice at index 0.
QStringList namesOf(const QVector<Choice>& list)
{
    QStringList names;
    for (const Choice& c : list)
        names << c.name;
    return names;
}

// Codes 1..2n with -1 at the given map entries.
QVector<qint64> plain(int pads, std::initializer_list<int> noRim = {})
{
    // A map holds two entries per pad, head then rim: pad p, counted from 1, has its head at entry
    // 2p - 2 and its rim at 2p - 1. Code 0 means NONE, so entry k's own code is k + 1.
    QVector<qint64> map;
    for (int k = 0; k < 2 * pads; ++k)
        map << k + 1;
    // These are map entries, not pad numbers, and must be below 2 * pads. For 11 pads, {1, 19}
    // marks the rims of pads 1 and 10.
    for (int k : noRim)
        map[k] = -1;
    return map;
}

} // namespace

TEST(PasteSpecialMap, ChoicesFollowTheRimRule)
{
    struct Case {
        const char* model;
        QSet<qint64> rimless;  // what the kit's hasRim says
        QVector<qint64> codes;
    };
    // Three pads give seven codes: NONE, then head and rim for each pad. A missing rim becomes -1
    // in place instead of being dropped, so the codes after it do not shift.
    const Case cases[] = {
        // The zone-layer models: pad 1 never has a rim, every other pad has
        // one, whatever the kit answers.
        {"TD-50", {}, {0, 1, -1, 3, 4, 5, 6}},
        {"td-50", {2, 3}, {0, 1, -1, 3, 4, 5, 6}},
        {"Td-17", {3}, {0, 1, -1, 3, 4, 5, 6}},
        // Elsewhere the kit decides pad by pad.
        {"TD-20", {}, {0, 1, 2, 3, 4, 5, 6}},
        {"TD-9", {1, 3}, {0, 1, -1, 3, 4, 5, -1}},
        {"TD-12", {2}, {0, 1, 2, 3, -1, 5, 6}},
    };
    for (const Case& c : cases) {
        PasteSpecialKit kit(c.rimless);
        const QVector<Choice> list = choices(kit, 3, c.model);
        EXPECT_EQ(codesOf(list), c.codes) << c.model;
        // Starts at 1 to skip NONE. Odd choices are heads and even ones rims, with the pad number
        // rounded down by integer division: choice 5 gives H3, and choice 4 gives R2 because (4 +
        // 1) / 2 is 2.
        for (qsizetype i = 1; i < list.size(); ++i) {
            const QString expect = list[i].code == -1 ? QStringLiteral("No Rim")
                : QStringLiteral("%1%2").arg(i % 2 ? 'H' : 'R').arg((i + 1) / 2);
            EXPECT_EQ(list[i].name, expect) << c.model << " choice " << i;
        }
    }
    PasteSpecialKit kit;
    EXPECT_EQ(namesOf(choices(kit, 0, "TD-50")), QStringList{"NONE"}) << "no pads: the single choice";

    // A real TD-9 kit has no rim on pads 1 and 10.
    td9DrumKit td9;
    const QVector<qint64> codes = codesOf(choices(td9, 11, "TD-9"));
    // 23 is the NONE choice plus a head and a rim for each of 11 pads.
    ASSERT_EQ(codes.size(), 23);
    EXPECT_EQ(plainMap(choices(td9, 11, "TD-9")), plain(11, {1, 19}));
}

TEST(PasteSpecialMap, FitMapRebuildsOrRepairs)
{
    // Three pads; pad 1 has no rim (choice 2 is "No Rim").
    PasteSpecialKit kit({1});
    // The codes here are 0, 1, -1, 3, 4, 5, 6. Code 2, the rim of pad 1, is therefore not on
    // offer, which several cases below depend on.
    const QVector<Choice> list = choices(kit, 3, "TD-9");
    const QVector<qint64> plainMap3 = plain(3, {1});
    // Stops the test if this fails, because the rebuilt cases expect exactly this map.
    ASSERT_EQ(plainMap(list), plainMap3);

    struct Case {
        const char* what;
        QVector<qint64> map;
        QVector<qint64> expect;
        int changed;
    };
    // The last column is the number of entries fitMap reports as changed. A map of the wrong size
    // counts all 6 new entries, even where an old value happened to agree. A repair resets an
    // entry to its own choice: with code 2 in entries 0 and 3, entry 0 becomes 1, entry 3 becomes
    // 4, and the count is 2.
    const Case cases[] = {
        {"right size, other values kept", {0, -1, 6, 0, 1, 3}, {0, -1, 6, 0, 1, 3}, 0},
        {"heads and rims may swap", {4, -1, 3, 5, 6, 1}, {4, -1, 3, 5, 6, 1}, 0},
        {"empty map rebuilt", {}, plainMap3, 6},
        {"short map rebuilt", {0, -1, 0, 0}, plainMap3, 6},
        {"long map rebuilt", {0, -1, 0, 0, 0, 0, 0, 0}, plainMap3, 6},
        {"head past 2n", {7, -1, 0, 0, 0, 0}, {1, -1, 0, 0, 0, 0}, 1},
        {"head of -1", {0, -1, -1, 0, 0, 0}, {0, -1, 3, 0, 0, 0}, 1},
        {"negative head", {0, -1, 0, 0, -9, 0}, {0, -1, 0, 0, 5, 0}, 1},
        {"rim past 2n", {0, -1, 0, 99, 0, 0}, {0, -1, 0, 4, 0, 0}, 1},
        {"rim below -1", {0, -1, 0, 0, 0, -2}, {0, -1, 0, 0, 0, 6}, 1},
        {"rim -1 where the pad has a rim", {0, -1, 0, -1, 0, -1}, {0, -1, 0, 4, 0, 6}, 2},
        {"code naming No Rim", {2, -1, 0, 2, 0, 0}, {1, -1, 0, 4, 0, 0}, 2},
        {"rim code where the pad has none", {0, 5, 0, 0, 0, 0}, {0, -1, 0, 0, 0, 0}, 1},
        {"rim NONE where the pad has none", {0, 0, 0, 0, 0, 0}, {0, -1, 0, 0, 0, 0}, 1},
    };
    for (const Case& c : cases) {
        // fitMap edits its argument in place, so each case works on a copy.
        QVector<qint64> map = c.map;
        EXPECT_EQ(fitMap(map, list), c.changed) << c.what;
        EXPECT_EQ(map, c.expect) << c.what;
    }

    // No pads: one choice, an empty map.
    PasteSpecialKit none;
    QVector<qint64> map{1, 2};
    // Two entries do not match zero pads, so the map is rebuilt with no entries.
    fitMap(map, choices(none, 0, "TD-20"));
    EXPECT_TRUE(map.isEmpty());
}

TEST(PasteSpecialMap, ShownChoice)
{
    PasteSpecialKit kit({2});
    // The list's codes are 0, 1, 2, 3, -1.
    const QVector<Choice> list = choices(kit, 2, "TD-20");  // choice 4 is "No Rim"
    const QVector<qint64> map{3, 0, 2, -1};
    // The result is an index into the choices, not a code. The two differ for -1: entry 3 is the
    // rim of pad 2, whose own choice is 3 + 1 = 4.
    EXPECT_EQ(shownChoice(map, list, 0), 3);
    EXPECT_EQ(shownChoice(map, list, 1), 0);
    EXPECT_EQ(shownChoice(map, list, 2), 2) << "a rim onto a head";
    EXPECT_EQ(shownChoice(map, list, 3), 4) << "-1 shows the row's own rim choice";
    EXPECT_EQ(list[4].name, "No Rim");
    // Entry 4 lies past the end of a four-entry map, so there is no choice to show.
    EXPECT_EQ(shownChoice(map, list, 4), -1);
    // Code 9 matches none of the choices, which also gives -1.
    EXPECT_EQ(shownChoice({9, 0, 0, 0}, list, 0), -1);
}

TEST(PasteSpecialMap, KitLabel)
{
    EXPECT_EQ(kitLabel(PasteSpecialKit({}, "Rock", "")), "Rock");
    // Blanks at the end of the name are dropped as well, not just a blank comment.
    EXPECT_EQ(kitLabel(PasteSpecialKit({}, "Rock  ", "   ")), "Rock") << "blanks are no comment";
    EXPECT_EQ(kitLabel(PasteSpecialKit({}, "Rock", "Live set")), "Rock : Live set");
}

TEST(PasteSpecialMap, QuickSelectRangesPerModel)
{
    using Q = QuickSelect;
    struct Case {
        Q button;
        const char* model;
        int first;
        int last;
    };
    // First and last are map entries and both are included. Each range covers whole pads, from an
    // even head entry to an odd rim entry: 4 to 9 is pads 3 to 5. The model's letter case makes no
    // difference.
    const Case cases[] = {
        {Q::KickAndSnare, "TD-20", 0, 3},   {Q::KickAndSnare, "TD-9", 0, 3},
        {Q::Toms, "TD-9", 4, 9},            {Q::Toms, "td-9v2", 4, 9},
        {Q::Toms, "TD-11", 4, 9},           {Q::Toms, "TD-15", 4, 9},
        {Q::Toms, "TD-12", 4, 9},           {Q::Toms, "TD-17", 4, 9},
        {Q::Toms, "TD-50", 4, 11},          {Q::Toms, "TD-20", 4, 11},
        {Q::Cymbals, "TD-9", 10, 19},       {Q::Cymbals, "TD-9V2", 10, 19},
        {Q::Cymbals, "TD-11", 10, 19},      {Q::Cymbals, "TD-15", 10, 19},
        {Q::Cymbals, "TD-12", 10, 19},      {Q::Cymbals, "td-17", 10, 17},
        {Q::Cymbals, "TD-50", 12, 19},      {Q::Cymbals, "TD-30", 12, 21},
        {Q::Cymbals, "TD-20EXP", 12, 21},   {Q::Aux, "TD-9", 20, 21},
        {Q::Aux, "TD-9v2", 20, 21},         {Q::Aux, "TD-11", 20, 21},
        {Q::Aux, "TD-15", 20, 21},          {Q::Aux, "TD-12", 20, 23},
        {Q::Aux, "TD-17", 18, 19},          {Q::Aux, "td-50", 20, 27},
        {Q::Aux, "TD-20", 22, 29},          {Q::Aux, "TD-20EXP", 22, 29},
        {Q::Aux, "TD-30", 22, 29},          {Q::Aux, "TD-10", 22, 29},
    };
    for (const Case& c : cases) {
        const EntryRange r = quickSelectRange(c.button, c.model);
        EXPECT_EQ(r.first, c.first) << c.model << " button " << int(c.button);
        EXPECT_EQ(r.last, c.last) << c.model << " button " << int(c.button);

        // Applied to a map of zeros that reaches the range: exactly the
        // range becomes k + 1.
        QVector<qint64> map(c.last + 3, 0);
        // The map runs two entries past the range, so a write beyond its end would show up as a
        // non-zero value.
        ASSERT_TRUE(quickSelect(map, c.button, c.model)) << c.model;
        for (int k = 0; k < map.size(); ++k)
            EXPECT_EQ(map[k], k >= c.first && k <= c.last ? k + 1 : 0) << c.model << " entry " << k;

        // One entry short of the range: nothing at all.
        QVector<qint64> shortMap(c.last, 7);
        // With c.last entries the highest index is c.last - 1. The button must then refuse the
        // whole range rather than fill the part that fits.
        EXPECT_FALSE(quickSelect(shortMap, c.button, c.model)) << c.model;
        EXPECT_EQ(shortMap, QVector<qint64>(c.last, 7)) << c.model;
    }
}

TEST(PasteSpecialMap, QuickSelectKeepsMissingRims)
{
    // The 9s in entries 4 and 5 sit just after the kick and snare range, to show that the button
    // leaves them alone. The -1 entries are the missing rims.
    const QVector<qint64> start{5, -1, 0, 0, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0};
    QVector<qint64> map = start;
    ASSERT_TRUE(quickSelect(map, QuickSelect::None, "TD-9"));
    EXPECT_EQ(map, QVector<qint64>({0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}));
    // Works on the map None has just cleared: every 0 becomes k + 1, while the two -1 entries
    // survive both buttons.
    ASSERT_TRUE(quickSelect(map, QuickSelect::All, "TD-9"));
    EXPECT_EQ(map, plain(11, {1, 19}));

    map = start;
    ASSERT_TRUE(quickSelect(map, QuickSelect::KickAndSnare, "TD-9"));
    EXPECT_EQ(map.mid(0, 6), QVector<qint64>({1, -1, 3, 4, 9, 9})) << "only entries 0-3, -1 kept";
    ASSERT_TRUE(quickSelect(map, QuickSelect::Cymbals, "TD-9"));
    EXPECT_EQ(map[18], 19);
    // Entry 19 is inside the TD-9 cymbal range of 10 to 19, yet it keeps its -1.
    EXPECT_EQ(map[19], -1);

    // "None" and "All" act on an empty map too (and the list is redrawn).
    QVector<qint64> empty;
    EXPECT_TRUE(quickSelect(empty, QuickSelect::None, "TD-20"));
    EXPECT_TRUE(quickSelect(empty, QuickSelect::All, "TD-20"));
    EXPECT_TRUE(empty.isEmpty());

    // TD-20 with 12 pads (last index 23): "Cym" reaches, "Aux" does not.
    QVector<qint64> twelve(24, 0);
    EXPECT_TRUE(quickSelect(twelve, QuickSelect::Cymbals, "TD-20"));
    EXPECT_FALSE(quickSelect(twelve, QuickSelect::Aux, "TD-20"));
    // Entry 22 exists in this map and starts the Aux range of 22 to 29, so its 0 shows that
    // nothing was partly written.
    EXPECT_EQ(twelve[22], 0);
}
