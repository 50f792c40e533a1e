// The editing cycle on the row model: clones, the kit shown first, the
// selector and its arrows, live renaming, OK and Cancel, the window height.

#include "EditorFixtures.h"
#include "editors/EditingCycle.h"
#include "library/KitRowModel.h"

#include <functional>
#include <gtest/gtest.h>

using namespace editorTest;

namespace {

class Cycle : public ::testing::Test {
protected:
    void SetUp() override { drumUtilities::resetState(); }
    void TearDown() override { drumUtilities::resetState(); }

    KitRowModel list;
    QList<DrumKitPtr> kits{kit("TD-20", "Rock"), kit("TD-20", "Jazz"), kit("TD-20", "Funk")};
};

// The selector's entries and their tags, in order.
QStringList selectorEntries(const EditingCycle& c)
{
    QStringList out;
    for (int i = 0; i < c.kitCount(); ++i)
        out << c.selectorText(i);
    return out;
}

QVector<qint64> selectorTags(const EditingCycle& c)
{
    QVector<qint64> out;
    for (int i = 0; i < c.kitCount(); ++i)
        out << c.selectorTag(i);
    return out;
}

EditingCycleOptions cosmOptions()
{
    EditingCycleOptions o;
    o.setupKind = QStringLiteral("TD0");
    return o;
}

TEST_F(Cycle, OpensOnClonesAndFillsTheSelector)
{
    fillList(list, kits, 5);
    EditingCycle c(cosmOptions());
    ASSERT_TRUE(c.open(list, 1));
    EXPECT_EQ(selectorEntries(c), QStringList({"5 - Rock", "6 - Jazz", "7 - Funk"}));
    EXPECT_EQ(selectorTags(c), QVector<qint64>({5, 6, 7}));
    EXPECT_EQ(c.current(), 1);
    EXPECT_EQ(c.kitNumber(), 6);
    ASSERT_EQ(c.kitCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(c.listKit(i), kits[i].get());
        EXPECT_NE(c.kit(i), kits[i]) << "a clone, not the list's kit";
        EXPECT_EQ(c.kit(i), c.kit(i)) << "one clone per kit";
        EXPECT_EQ(c.kit(i)->toBinary(), kits[i]->toBinary());
    }
    EXPECT_EQ(c.kit(3), nullptr);
    EXPECT_EQ(c.kit(-1), nullptr);
}

TEST_F(Cycle, KitShownFirst)
{
    // Setup row, kit Rock expanded into three pad rows, then Jazz and Funk.
    fillList(list, kits, 1, std::make_shared<TD0SetupInfo>());
    for (int p = 0; p < 3; ++p)
        list.insertRow(2 + p, {QStringLiteral("pad"), QString(), QString()}, false, 1);
    struct Case { int row; int shown; };
    const Case cases[] = {
        {0, 0},   // the setup row: the first kit
        {1, 0},   // a kit row
        {3, 0},   // a pad row: its kit
        {5, 1},   // Jazz
        {6, 2},   // the last kit
        {-1, 0},  // no row
        {99, 0},  // past the end
    };
    for (const Case& k : cases) {
        EditingCycle c(cosmOptions());
        ASSERT_TRUE(c.open(list, k.row));
        EXPECT_EQ(c.current(), k.shown) << k.row;
    }
}

TEST_F(Cycle, ListWithoutKitsOpensNothing)
{
    list.addRow({QStringLiteral("TD-20 Setup"), QString(), QStringLiteral("TD0")}, true);
    CellTag tag;
    tag.setup = std::make_shared<TD0SetupInfo>();
    list.setCellTag(0, 1, tag);
    EditingCycle c(cosmOptions());
    EXPECT_FALSE(c.open(list, 0));
    EXPECT_FALSE(c.isOpen());
    EXPECT_EQ(list.rowCount(), 1);
}

TEST_F(Cycle, ArrowsStopAtBothEnds)
{
    fillList(list, kits);
    EditingCycle c;
    ASSERT_TRUE(c.open(list, 2));
    EXPECT_FALSE(c.up());
    EXPECT_EQ(c.current(), 2);
    EXPECT_TRUE(c.down());
    EXPECT_TRUE(c.down());
    EXPECT_EQ(c.kitToEdit(), c.kit(0));
    EXPECT_FALSE(c.down());
    EXPECT_EQ(c.current(), 0);
    EXPECT_TRUE(c.up());
    EXPECT_EQ(c.current(), 1);
    EXPECT_FALSE(c.select(3));
    EXPECT_FALSE(c.select(-1));
    EXPECT_EQ(c.current(), 1);
}

TEST_F(Cycle, RenameIsLiveInTheSelectorOnly)
{
    list.addRow({QStringLiteral("Rock"), QString(), QStringLiteral("007")}, true);
    CellTag tag;
    tag.kit = kits[0];
    list.setCellTag(0, 0, tag);
    EditingCycle c;
    ASSERT_TRUE(c.open(list, 0));
    EXPECT_EQ(c.selectorText(0), "007 - Rock");
    const QStringList typed = {"J", "Ja", "Jaz", "Jazz ", "Jazz\xe9\x01" "Brushes!!!"};
    const QStringList entries = {"7 - J", "7 - Ja", "7 - Jaz", "7 - Jazz", "7 - JazzBrushes!"};
    for (int i = 0; i < typed.size(); ++i) {
        c.rename(typed[i]);
        EXPECT_EQ(c.selectorText(0), entries[i]) << qPrintable(typed[i]);
    }
    // Only printable ASCII, cut to the name width, padded in the block.
    EXPECT_EQ(c.kitToEdit()->getCommon().left(12), QByteArray("JazzBrushes!"));
    EXPECT_EQ(list.cell(0, 0), "Rock");
    EXPECT_EQ(kits[0]->getName(), "Rock");
}

TEST_F(Cycle, CancelLeavesEveryByte)
{
    fillList(list, kits, 3, std::make_shared<TD0SetupInfo>());
    const QList<QByteArray> before = kitBytes(list);
    const DrumKitPtr first = list.kitAt(1);
    EditingCycle c(cosmOptions());
    ASSERT_TRUE(c.open(list, 1));
    c.rename(QStringLiteral("Changed"));
    c.kitToEdit()->swapHeadAndRim(1);
    c.cancel();
    EXPECT_EQ(kitBytes(list), before);
    EXPECT_EQ(list.kitAt(1), first);
    EXPECT_EQ(list.cell(1, 0), "Rock");
    EXPECT_EQ(list.cell(1, 2), "3");
}

// The count behind the discard question: a kit counts once whatever it had
// changed (its name, its comment, a byte of a pad), and not at all once it
// holds again what it held as the cycle opened.
TEST_F(Cycle, CountsTheKitsThatDifferFromWhenItOpened)
{
    struct Case {
        const char* what;
        std::function<void(EditingCycle&)> edit;
        int changed;
    };
    const Case cases[] = {
        {"nothing, kits only shown", [](EditingCycle& c) { c.up(); c.up(); c.down(); }, 0},
        {"a rename", [](EditingCycle& c) { c.rename(QStringLiteral("Other")); }, 1},
        {"a comment", [](EditingCycle& c) { c.changeComment(QStringLiteral("Brushes")); }, 1},
        {"a pad byte",
         [](EditingCycle& c) {
             QByteArray r = c.kitToEdit()->getInstrument(2);
             r[20] = static_cast<char>(r[20] ^ 1);
             c.kitToEdit()->setInstrument(2, r);
         },
         1},
        {"two edits in one kit, one in another",
         [](EditingCycle& c) {
             c.rename(QStringLiteral("Other"));
             c.kitToEdit()->swapHeadAndRim(1);
             c.up();
             c.kitToEdit()->swapHeadAndRim(3);
         },
         2},
        {"a rename taken back", [](EditingCycle& c) {
             c.rename(QStringLiteral("Other"));
             c.rename(QStringLiteral("Rock"));
         },
         0},
    };
    for (const Case& c : cases) {
        list.clear();
        fillList(list, kits, 1);
        EditingCycleOptions options;
        options.commentWidth = 16;
        EditingCycle cycle(options);
        ASSERT_TRUE(cycle.open(list, 0));
        c.edit(cycle);
        EXPECT_EQ(cycle.changedKitCount(), c.changed) << c.what;
        cycle.cancel();
        EXPECT_EQ(cycle.changedKitCount(), 0) << c.what;
    }
}

TEST_F(Cycle, OkWithoutEditLeavesEveryByteAndRenumbers)
{
    fillList(list, kits, 5);
    list.setExpanded(0, false);
    list.setSelected(1, true);
    const QList<QByteArray> before = kitBytes(list);
    EditingCycle c(cosmOptions());
    ASSERT_TRUE(c.open(list, 0));
    c.commit(QStringLiteral("01"));
    EXPECT_EQ(kitBytes(list), before);
    ASSERT_EQ(list.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(list.cell(r, 2), QString::number(r + 1));
        EXPECT_EQ(list.kitAt(r), kits[r]) << "a kit not changed stays the list's own";
        EXPECT_FALSE(list.isExpanded(r));
        EXPECT_TRUE(list.isFolder(r));
    }
    EXPECT_EQ(list.selectedCount(), 0);
    EXPECT_FALSE(c.isOpen());
}

// What OK puts in each kit's place, and which kits it notes as edited in
// an editor: a kit copied only once shown, and put back only once changed.
TEST_F(Cycle, OkPutsBackTheCopiesOfChangedKitsOnly)
{
    fillList(list, kits, 1);
    // Jazz had been changed in an editor before.
    list.noteEditedKit(kits[1]);
    EditingCycle c(cosmOptions());
    ASSERT_TRUE(c.open(list, 0));
    EXPECT_EQ(c.copyCount(), 1) << "the kit shown";
    EXPECT_TRUE(c.up());
    EXPECT_TRUE(c.down());
    EXPECT_EQ(c.copyCount(), 2) << "a kit shown again is not copied again";
    c.rename(QStringLiteral("Renamed"));
    EXPECT_EQ(c.selectorText(0), "1 - Renamed");
    EXPECT_EQ(c.selectorText(2), "3 - Funk");
    EXPECT_EQ(c.changedKits(), QVector<int>{0});
    EXPECT_FALSE(list.allRows().isDetached()) << "the cycle reads the list's rows, copying none";
    const DrumKitPtr copy = c.kitToEdit();
    c.commit(QStringLiteral("1"));

    struct Case { const char* what; DrumKitPtr kit; bool edited; };
    const Case cases[] = {
        {"Rock, changed: its copy, noted", copy, true},
        {"Jazz, shown, unchanged: its own, its note kept", kits[1], true},
        {"Funk, never shown: its own, not noted", kits[2], false},
    };
    ASSERT_EQ(list.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(list.kitAt(r), cases[r].kit) << cases[r].what;
        EXPECT_EQ(list.isEditedKit(list.kitAt(r)), cases[r].edited) << cases[r].what;
    }
    EXPECT_EQ(list.cell(0, 0), "Renamed");
    EXPECT_EQ(kits[0]->getName(), "Rock") << "the list's own kit is never changed";
}

// While pad patterns are being erased as the editor opens, every kit comes
// back from OK as a copy without them, those never shown too; a kit shown
// after the switch went off is still copied as it was when the editor
// opened. Only what was noted before stays noted.
TEST_F(Cycle, OkWhileErasingPadPatternsCopiesEveryKitWithoutThem)
{
    for (const DrumKitPtr& k : kits)
        k->setPadMasterSwitch(1);
    fillList(list, kits, 1);
    list.noteEditedKit(kits[2]);
    drumUtilities::state().erasePadPattern = true;
    QList<QByteArray> erased;
    for (const DrumKitPtr& k : kits)
        erased << k->clone()->toBinary();
    ASSERT_NE(erased[0], kits[0]->toBinary()) << "nothing to erase";
    EditingCycle c(cosmOptions());
    ASSERT_TRUE(c.open(list, 0));
    drumUtilities::state().erasePadPattern = false;
    EXPECT_TRUE(c.up());
    EXPECT_EQ(c.kitToEdit()->toBinary(), erased[1]);
    EXPECT_EQ(c.changedKitCount(), 0) << "the erasing is no change of the user's";
    c.commit(QStringLiteral("1"));
    ASSERT_EQ(list.rowCount(), 3);
    for (int r = 0; r < 3; ++r) {
        EXPECT_NE(list.kitAt(r), kits[r]) << r;
        EXPECT_EQ(list.kitAt(r)->toBinary(), erased[r]) << r;
        EXPECT_EQ(list.isEditedKit(list.kitAt(r)), r == 2) << r;
    }
}

TEST_F(Cycle, OkKeepsOrDropsTheSetupRow)
{
    const auto setup = std::make_shared<TD0SetupInfo>();
    setup->folderName = QStringLiteral("TD-20 Setup Info");
    struct Case { QString kind; bool kept; };
    for (const Case& k : {Case{QStringLiteral("TD0"), true}, Case{QStringLiteral("TD9"), true}, Case{QString(), false}}) {
        KitRowModel l;
        fillList(l, kits, 1, setup);
        // Expanded kits and a pad row come back collapsed and gone.
        l.insertRow(2, {QStringLiteral("pad"), QString(), QString()}, false, 1);
        EditingCycleOptions o;
        o.setupKind = k.kind;
        EditingCycle c(o);
        ASSERT_TRUE(c.open(l, 2));
        c.rename(QStringLiteral("Renamed "));
        c.commit(QStringLiteral("5"));
        const int first = k.kept ? 1 : 0;
        ASSERT_EQ(l.rowCount(), first + 3) << qPrintable(k.kind);
        if (k.kept) {
            EXPECT_EQ(l.row(0).cells, QStringList({"TD-20 Setup Info", k.kind, ""}));
            EXPECT_EQ(l.cellTag(0, 1).setup, setup) << "the same object";
        }
        EXPECT_EQ(l.cell(first, 0), "Renamed");
        EXPECT_EQ(l.cell(first + 1, 0), "Jazz");
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(l.cell(first + i, 2), QString::number(5 + i));
    }
}

TEST_F(Cycle, OkFromAnEmptyFirstKitField)
{
    fillList(list, kits, 10);
    EditingCycle c;
    ASSERT_TRUE(c.open(list, 0));
    c.commit(QString());
    EXPECT_EQ(list.cell(0, 2), "0");
    EXPECT_EQ(list.cell(2, 2), "2");
}

TEST_F(Cycle, TheTD9SelectorRunsTheCommentOn)
{
    KitRowModel l;
    l.addRow({QStringLiteral("Rock"), QStringLiteral("Big Room"), QStringLiteral("3")}, true);
    CellTag tag;
    tag.kit = kits[0];
    l.setCellTag(0, 0, tag);
    EditingCycleOptions o;
    o.selectorShowsComment = true;
    EditingCycle c(o);
    ASSERT_TRUE(c.open(l, 0));
    EXPECT_EQ(c.selectorText(0), "3 - RockBig Room");
}

TEST(WindowHeight, FollowsTheRows)
{
    struct Case { double base; int rows; double h; double span; int height; };
    const Case cases[] = {
        {100, 15, 15, 0, 370},     // TD-20 kits
        {100, 12, 15, 0, 325},     // TD-12 kits
        {100, 9, 15, 0, 280},      // TD-3
        {100, 15, 15.9, 0, 386},   // truncated, not rounded
        {125, 11, 16, 209, 349},   // TD-9: rows taller than the span
        {125, 11, 14, 209, 334},   // TD-9: the span wins
    };
    for (const Case& k : cases)
        EXPECT_EQ(EditingCycle::windowHeight(k.base, k.rows, k.h, k.span), k.height) << k.rows << " " << k.h;
}

} // namespace
