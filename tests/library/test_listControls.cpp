// The Edit commands of the two kit lists on the row models: the clipboard,
// delete and selection, the pad operations, Paste Special and the kit
// editor's dispatch.

#include "test_listopsFixtures.h"

#include "backup/Resources.h"
#include "kits/test_gen1Fixtures.h"
#include "library/KitEditorLauncher.h"
#include "library/ListControls.h"
#include "library/PasteSpecialChooser.h"

using namespace listops;
using W = ListControls::Which;

namespace {

// A Paste Special dialog that records what it was shown, writes `edit` into
// the map entries it names and answers `paste`.
class ScriptedChooser : public PasteSpecialChooser {
public:
    bool paste = true;
    QMap<int, qint64> edit;
    int shown = 0;
    DrumKitPtr sourceKit;
    QStringList padNames;
    QString moduleName;
    const QVector<qint64>* mapSeen = nullptr;
    bool showPasteSpecial(const DrumKitPtr& kit, const QStringList& pads, QVector<qint64>& map,
                          const QString& module) override
    {
        ++shown;
        sourceKit = kit;
        padNames = pads;
        moduleName = module;
        mapSeen = &map;
        if (map.size() != 2 * pads.size())
            map = QVector<qint64>(2 * pads.size(), 0);
        for (auto it = edit.constBegin(); it != edit.constEnd(); ++it)
            map[it.key()] = it.value();
        return paste;
    }
};

class RecordingLauncher : public KitEditorLauncher {
public:
    QStringList models;
    QList<int> rows;
    const KitRowModel* list = nullptr;
    bool openEditor(const QString& model, KitRowModel& l, int row) override
    {
        models << model;
        rows << row;
        list = &l;
        return true;
    }
};

} // namespace

class ListControlsTest : public ListOpsTest {
protected:
    DrumKitPtr kitClip;
    QByteArray instrClip;
    qint64 td0Clip = -1;
    QVector<qint64> pasteMap;
    QString model = QStringLiteral("TD-30");
    QString firstKit = QStringLiteral("1");
    ScriptedChooser chooser;
    RecordingLauncher launcher;
    ListControls lc{oldList, newList, ListClipboard{kitClip, instrClip, td0Clip}, pasteMap};

    void SetUp() override
    {
        ListOpsTest::SetUp();
        lc.hooks.moduleName = [this] { return model; };
        lc.hooks.padNames = [this] { return ops.settings.padNames; };
        lc.hooks.firstKitText = [this] { return firstKit; };
        lc.hooks.updateNewGroup = [this] { ++captionUpdates; };
        lc.hooks.clearNewKits = [this] { newList.clear(); };
        lc.pasteSpecialChooser = &chooser;
        lc.kitEditorLauncher = &launcher;
    }

    void select(KitRowModel& list, std::initializer_list<int> rows)
    {
        list.selectNone();
        for (int r : rows)
            list.setSelected(r, true);
    }
};

// --- clipboard ----------------------------------------------------------------------

// A kit pasted while more rows are selected replaces the first selected kit
// only once the user agrees, and the question names both kits; a single
// selected kit is replaced at once, as before. With the setup row leading
// the selection the kit cannot land: nothing changes and the status line
// says why.
TEST_F(ListControlsTest, APasteOverManyRowsAsksAndOneThatCannotLandSaysWhy)
{
    lc.hooks.confirmReplaceKit = [this](int row) {
        return KitListOps::confirmReplaceKit(prompts, newList, row, *kitClip);
    };
    QStringList status;
    lc.hooks.showStatus = [&status](const QString& text) { status << text; };
    kitClip = td30Kit(QStringLiteral("Brass Metal"), 90);
    const QString question =
        QStringLiteral("Replace kit 1 (Maple Rock) with the copied kit Brass Metal?  Edit > Undo takes it back.");
    for (const int answer : {0, -1, 1}) {   // Cancel, dismissed, Replace
        newList.clear();
        fillNew({"Maple Rock", "Jazz"});
        const DrumKitPtr first = newList.kitAt(0);
        lc.selectAll(W::New);
        prompts.shown.clear();
        prompts.answers.clear();
        prompts.answers.enqueue(answer);
        EXPECT_EQ(lc.pasteFromClip(), answer == 1) << answer;
        EXPECT_EQ(prompts.shown, QStringList{question}) << answer;
        EXPECT_EQ(prompts.askedButtons.value(prompts.askedButtons.size() - 1), QStringList({"Cancel", "Replace"}));
        if (answer == 1) {
            EXPECT_EQ(newList.kitAt(0)->toBinary(), kitClip->toBinary());
            EXPECT_EQ(column(newList, 0), QStringList({"Brass Metal", "Jazz"}));
        } else {
            EXPECT_EQ(newList.kitAt(0), first) << answer;
            EXPECT_EQ(column(newList, 0), QStringList({"Maple Rock", "Jazz"})) << answer;
        }
    }
    select(newList, {1});
    prompts.shown.clear();
    EXPECT_TRUE(lc.pasteFromClip());
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(column(newList, 0), QStringList({"Brass Metal", "Brass Metal"}));

    newList.clear();
    fillNew({"Maple Rock"}, true);
    newList.setExpanded(0, true);
    const QString why = QStringLiteral("Nothing pasted: the selection begins with %1, and a kit replaces only a kit. "
                                       "Select the kit to replace.");
    const int kit = rowOf(newList, QStringLiteral("Maple Rock"));
    ASSERT_GT(kit, 1);
    for (const auto& [leading, said] : {std::pair{0, why.arg(QStringLiteral("the setup row"))},
                                        std::pair{1, why.arg(QStringLiteral("a setup item"))}}) {
        select(newList, {leading, kit});
        const QByteArray image = newList.kitAt(kit)->toBinary();
        status.clear();
        prompts.shown.clear();
        EXPECT_FALSE(lc.pasteFromClip());
        EXPECT_EQ(status, QStringList{said});
        EXPECT_TRUE(prompts.shown.isEmpty());
        EXPECT_EQ(newList.kitAt(kit)->toBinary(), image);
    }
}

TEST_F(ListControlsTest, NothingSelectedCopiesCutsAndPastesNothing)
{
    fillSource(2, true);
    fillNew({"A", "B"}, true);
    kitClip = td30Kit(QStringLiteral("Clip"));
    const DrumKitPtr before = kitClip;
    EXPECT_FALSE(lc.copyToClip(W::Source));
    EXPECT_FALSE(lc.copyToClip(W::New));
    EXPECT_FALSE(lc.cutToClip());
    EXPECT_FALSE(lc.pasteFromClip());
    EXPECT_EQ(kitClip, before);
    EXPECT_TRUE(instrClip.isEmpty());
    EXPECT_EQ(td0Clip, -1);
    EXPECT_EQ(column(newList, 0), QStringList({"TD-30 Setup Info", "A", "B"}));
}

TEST_F(ListControlsTest, AKitIsPastedAsItIsAtThePasteAndEachPasteIsItsOwnCopy)
{
    fillSource(2);
    fillNew({"A", "B", "C"});
    select(oldList, {1});
    ASSERT_TRUE(lc.copyToClip(W::Source));
    EXPECT_EQ(kitClip, oldList.kitAt(1));  // the row's own kit
    // Renamed in its list after the copy: the new name is pasted.
    kitClip->changeName(QStringLiteral("Renamed"));
    select(newList, {0});
    ASSERT_TRUE(lc.pasteFromClip());
    select(newList, {2});
    ASSERT_TRUE(lc.pasteFromClip());
    EXPECT_EQ(column(newList, 0), QStringList({"Renamed", "B", "Renamed"}));
    EXPECT_EQ(column(newList, 2), QStringList({"1", "2", "3"}));  // numbers stay
    const DrumKitPtr first = newList.kitAt(0);
    const DrumKitPtr second = newList.kitAt(2);
    EXPECT_NE(first, second);
    EXPECT_NE(first, kitClip);
    EXPECT_EQ(first->toBinary(), kitClip->toBinary());
    first->changeInstrument(3, true, 59);
    first->changeName(QStringLiteral("Changed"));
    EXPECT_EQ(second->getName(), QStringLiteral("Renamed"));
    EXPECT_EQ(second->toBinary(), kitClip->toBinary());
    EXPECT_EQ(kitClip->getName(), QStringLiteral("Renamed"));
    // A collapsed row stays collapsed.
    EXPECT_FALSE(newList.isExpanded(2));
    EXPECT_EQ(newList.selectedRow(), 2);
}

TEST_F(ListControlsTest, KitAndPadSlotsAreIndependent)
{
    fillSource(2);
    fillNew({"A", "B"});
    oldList.setExpanded(0, true);   // pads of "Src 1" at rows 1..
    select(oldList, {0});
    ASSERT_TRUE(lc.copyToClip(W::Source));
    select(oldList, {4});           // pad 4 of "Src 1"
    ASSERT_TRUE(lc.copyToClip(W::Source));
    EXPECT_EQ(instrClip, oldList.kitAt(0)->getInstrument(4));
    EXPECT_EQ(kitClip, oldList.kitAt(0));
    // A pad paste takes the pad slot, a kit paste the kit slot.
    newList.setExpanded(1, true);   // "B" at row 1, pads from row 2
    select(newList, {3});           // pad 2 of "B"
    ASSERT_TRUE(lc.pasteFromClip());
    EXPECT_EQ(newList.kitAt(1)->getInstrName(2, true), oldList.kitAt(0)->getInstrName(4, true));
    EXPECT_EQ(newList.kitAt(1)->getInstrName(2, false), oldList.kitAt(0)->getInstrName(4, false));
    EXPECT_EQ(newList.cell(3, 0), oldList.kitAt(0)->getInstrName(4, true));
    EXPECT_EQ(newList.selectedRow(), 3);
    select(newList, {0});
    ASSERT_TRUE(lc.pasteFromClip());
    EXPECT_EQ(newList.cell(0, 0), QStringLiteral("Src 1"));
    // Empty slots paste nothing.
    instrClip.clear();
    select(newList, {3});
    const QByteArray padBefore = newList.kitAt(1)->getInstrument(2);
    EXPECT_FALSE(lc.pasteFromClip());
    EXPECT_EQ(newList.kitAt(1)->getInstrument(2), padBefore);
    kitClip.reset();
    select(newList, {0});
    EXPECT_FALSE(lc.pasteFromClip());
}

TEST_F(ListControlsTest, CutTakesTheKitAndRenumbersTheRest)
{
    fillNew({"K1", "K2", "K3", "K4", "K5"});
    const DrumKitPtr k2 = newList.kitAt(1);
    select(newList, {1, 3});        // several: the topmost is cut
    ASSERT_TRUE(lc.cutToClip());
    EXPECT_EQ(kitClip, k2);
    EXPECT_EQ(column(newList, 0), QStringList({"K1", "K3", "K4", "K5"}));
    EXPECT_EQ(column(newList, 2), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(captionUpdates, 1);
    select(newList, {3});
    ASSERT_TRUE(lc.pasteFromClip());
    EXPECT_EQ(newList.cell(3, 0), QStringLiteral("K2"));
    EXPECT_NE(newList.kitAt(3), k2);
    // Only kit rows are cut.
    newList.setExpanded(0, true);
    select(newList, {2});
    EXPECT_FALSE(lc.cutToClip());
    EXPECT_EQ(Functions::folderCount(newList), 4);
}

TEST_F(ListControlsTest, SetupPastes)
{
    fillSource(1, true);            // setup row 0 with items 1..3
    fillNew({"A"}, true);
    const auto source = oldList.cellTag(0, 1).setup;
    const auto own = newList.cellTag(0, 1).setup;
    oldList.setExpanded(0, true);
    newList.setExpanded(0, true);

    // An item copied from source row 3 goes onto row 3 only.
    select(oldList, {3});
    ASSERT_TRUE(lc.copyToClip(W::Source));
    EXPECT_EQ(td0Clip, 3);
    select(newList, {2});
    EXPECT_FALSE(lc.pasteFromClip());
    select(newList, {3});
    // The source row has changed since the copy: the item's own name counts.
    oldList.setExpanded(0, false);
    const QByteArray ownItem3 = own->getItem(3);
    const QString ownName3 = own->getItemName(3);
    ASSERT_NE(ownName3, source->getItemName(3));
    ASSERT_TRUE(lc.pasteFromClip());
    const auto pasted = newList.cellTag(0, 1).setup;
    EXPECT_EQ(pasted->getItem(3), source->getItem(3));
    EXPECT_EQ(pasted->getItemName(3), source->getItemName(3));
    EXPECT_EQ(newList.cell(3, 0), QStringLiteral("SRCBACKUP"));
    EXPECT_NE(pasted, source);
    // A changed copy went in: the setup the row held is as it was.
    EXPECT_NE(pasted, own);
    EXPECT_EQ(own->getItem(3), ownItem3);
    EXPECT_EQ(own->getItemName(3), ownName3);

    // The whole setup: a copy of the source's (a later paste onto it leaves
    // the source alone), and the row shows the setup it now holds.
    oldList.setCell(0, 0, QStringLiteral("TD-30 Setup Info (source)"));
    select(oldList, {0});
    ASSERT_TRUE(lc.copyToClip(W::Source));
    EXPECT_EQ(td0Clip, 0);
    select(newList, {2});
    ASSERT_TRUE(lc.pasteFromClip());
    EXPECT_NE(newList.cellTag(0, 1).setup, source);
    EXPECT_EQ(newList.cellTag(0, 1).setup->items, source->items);
    EXPECT_EQ(newList.cellTag(0, 1).setup->names, source->names);
    EXPECT_EQ(newList.cell(0, 0), QStringLiteral("TD-30 Setup Info (source)"));
    EXPECT_EQ(newList.cell(0, 1), QStringLiteral("SRCBACKUP"));
    EXPECT_EQ(newList.cell(0, 2), QStringLiteral("TD0"));
}

TEST_F(ListControlsTest, TheNewLibrarysOwnSetupIsNeverCopied)
{
    // Its setup row holds another backup's setup than the source list's:
    // a copy of it must not let a paste put the source's setup there.
    fillSource(1, true);
    fillNew({"A"}, true);
    const auto own = newList.cellTag(0, 1).setup;
    newList.setExpanded(0, true);
    for (int row : {0, 1, 3}) {     // the setup row, two of its items
        td0Clip = -1;
        select(newList, {row});
        EXPECT_FALSE(lc.copyToClip(W::New)) << row;
        EXPECT_EQ(td0Clip, -1) << row;
    }
    // A source item already on the clipboard stays there.
    td0Clip = 2;
    select(newList, {0});
    EXPECT_FALSE(lc.copyToClip(W::New));
    EXPECT_EQ(td0Clip, 2);
    td0Clip = -1;
    EXPECT_FALSE(lc.pasteFromClip());
    EXPECT_EQ(newList.cellTag(0, 1).setup, own);
    EXPECT_EQ(newList.cell(0, 1), QStringLiteral("NEWBACKUP"));
}

TEST_F(ListControlsTest, SetupPastesThatWouldLoseOrMixSetupsDoNothing)
{
    fillSource(1, true);
    // An item goes only onto an item of the same kind.
    auto mixed = std::make_shared<TD0SetupInfo>();
    for (const char* n : {"Info", "Perc", "Trig"})
        mixed->addItem(QLatin1String(n), QByteArray(8, 'z'), QStringLiteral("MIXED"));
    KitListOps::appendKitRow(newList, td30Kit(QStringLiteral("A")));
    KitListOps::insertSetupRow(newList, mixed, QStringLiteral("TD0"));
    newList.setExpanded(0, true);
    td0Clip = 2;
    select(newList, {2});
    EXPECT_FALSE(lc.pasteFromClip());
    EXPECT_EQ(mixed->getItem(2), QByteArray(8, 'z'));

    // The source list no longer holds setup information: the new library
    // keeps its own.
    td0Clip = 0;
    oldList.clear();
    KitListOps::appendKitRow(oldList, td30Kit(QStringLiteral("S")));
    select(newList, {0});
    EXPECT_FALSE(lc.pasteFromClip());
    EXPECT_EQ(newList.cellTag(0, 1).setup, mixed);

}

// --- delete and selection ---------------------------------------------------------------

TEST_F(ListControlsTest, DeleteSelectionRemovesWholeKitsRenumbersAndSelectsTheFollower)
{
    struct Case {
        const char* what;
        QStringList kits;
        bool setup;
        std::function<void()> prepare;
        QStringList names;       // column 0 afterwards
        QStringList numbers;     // column 2 afterwards
        int selected;
    };
    const QStringList six = {"K1", "K2", "K3", "K4", "K5", "K6"};
    const Case cases[] = {
        {"kits 3 and 5 of 6", six, false, [this] { select(newList, {2, 4}); },
         {"K1", "K2", "K4", "K6"}, {"1", "2", "3", "4"}, 2},
        {"a pad row takes its whole kit", six, false,
         [this] {
             newList.setExpanded(1, true);
             select(newList, {3});  // pad 2 of K2
         },
         {"K1", "K3", "K4", "K5", "K6"}, {"1", "2", "3", "4", "5"}, 1},
        {"the last kits", six, false, [this] { select(newList, {4, 5}); },
         {"K1", "K2", "K3", "K4"}, {"1", "2", "3", "4"}, 3},
        {"the setup row with kits", {"K1", "K2"}, true,
         [this] {
             newList.setExpanded(0, true);
             select(newList, {0, 5});
         },
         {"K1"}, {"1"}, 0},
        {"a setup item alone stays", {"K1"}, true,
         [this] {
             newList.setExpanded(0, true);
             select(newList, {2});
         },
         {"TD-30 Setup Info", "NEWBACKUP", "NEWBACKUP", "NEWBACKUP", "K1"}, {"TD0", "Info", "Trig", "Perc", "1"},
         2},
    };
    for (const Case& c : cases) {
        newList.clear();
        fillNew(c.kits, c.setup);
        c.prepare();
        captionUpdates = 0;
        lc.deleteSelection();
        EXPECT_EQ(column(newList, 0), c.names) << c.what;
        EXPECT_EQ(column(newList, 2), c.numbers) << c.what;
        EXPECT_EQ(selectedRows(newList), QList<int>({c.selected})) << c.what;
        EXPECT_EQ(captionUpdates, 1) << c.what;
    }
}

TEST_F(ListControlsTest, DeleteEdgesAndSelectAll)
{
    fillNew({"K1", "K2"});
    lc.deleteSelection();            // nothing selected: nothing at all
    EXPECT_EQ(Functions::folderCount(newList), 2);
    EXPECT_EQ(captionUpdates, 0);
    select(newList, {0, 1});
    lc.deleteSelection();
    EXPECT_EQ(newList.rowCount(), 0);
    EXPECT_EQ(newList.selectedRow(), -1);
    EXPECT_EQ(captionUpdates, 1);

    fillNew({"K1", "K2"}, true);
    newList.setExpanded(0, true);
    newList.setExpanded(4, true);
    lc.selectAll(W::New);
    EXPECT_EQ(column(newList, 0), QStringList({"TD-30 Setup Info", "K1", "K2"}));
    EXPECT_EQ(newList.selectedCount(), 3);
    lc.selectNone(W::New);
    EXPECT_EQ(newList.selectedRow(), -1);

    // Delete All goes ahead only when the user agrees.
    bool agree = false;
    int asked = 0;
    lc.hooks.confirmDeleteAll = [&] { ++asked; return agree; };
    lc.deleteAll();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(column(newList, 0), QStringList({"TD-30 Setup Info", "K1", "K2"}));
    EXPECT_EQ(captionUpdates, 1);
    agree = true;
    lc.deleteAll();
    EXPECT_EQ(newList.rowCount(), 0);
    EXPECT_EQ(captionUpdates, 2);   // Delete All recaptions the New Library
}

// A delete that empties the library asks as Delete All does; one that takes
// kits for selected pad rows names them. Nothing goes without a yes.
// A delete of many kits names the first five and counts the rest, so that
// its box fits on the screen.
TEST_F(ListControlsTest, TheDeleteQuestionNamesAFewKitsAndCountsTheRest)
{
    fillNew({"K1", "K2", "K3", "K4", "K5", "K6", "K7", "K8"}, false);
    prompts.answers.enqueue(0);
    EXPECT_FALSE(KitListOps::confirmDelete(prompts, newList, false, {0, 1, 2, 3, 4, 5, 6}, true));
    EXPECT_EQ(prompts.shown,
              QStringList{"Delete kits 1 (K1), 2 (K2), 3 (K3), 4 (K4), 5 (K5) and 2 more with all their pads?  "
                          "Edit > Undo takes it back."});
}

TEST_F(ListControlsTest, DeleteSelectionAsksBeforeItEmptiesTheLibraryOrTakesKitsForPads)
{
    lc.hooks.confirmDelete = [this](bool setupRow, const QList<int>& kitRows, bool forPads) {
        return KitListOps::confirmDelete(prompts, newList, setupRow, kitRows, forPads);
    };
    const QString all3 = QStringLiteral("Delete all 3 kits of the New Library?  Edit > Undo takes it back.");
    struct Case {
        const char* what;
        bool setup;
        std::function<void()> prepare;
        QString question;        // empty: none asked
        QStringList afterYes;    // column 0 once the user agrees
    };
    const Case cases[] = {
        {"select all, setup row included", true, [this] { lc.selectAll(W::New); },
         QStringLiteral("Delete all 3 kits and the setup row (TD-30 Setup Info) of the New Library?  "
                        "Edit > Undo takes it back."),
         {}},
        {"the setup row alone", true, [this] { select(newList, {0}); },
         QStringLiteral("Delete the setup row (TD-30 Setup Info)?  Edit > Undo takes it back."), {"Jazz", "Rock", "Funk"}},
        {"the setup row and a kit row", true, [this] { select(newList, {0, 2}); },
         QStringLiteral("Delete the setup row (TD-30 Setup Info) and kit 2 (Rock)?  Edit > Undo takes it back."),
         {"Jazz", "Funk"}},
        {"the setup row and a pad row", true,
         [this] {
             newList.setExpanded(3, true);
             select(newList, {0, 5});   // pad 2 of Funk
         },
         QStringLiteral("Delete the setup row (TD-30 Setup Info) and kit 3 (Funk) with all its pads?  "
                        "Edit > Undo takes it back."),
         {"Jazz", "Rock"}},
        {"every kit, no setup row", false, [this] { select(newList, {0, 1, 2}); }, all3, {}},
        {"every kit, the setup row stays", true, [this] { select(newList, {1, 2, 3}); }, all3,
         {"TD-30 Setup Info"}},
        {"one pad row", false,
         [this] {
             newList.setExpanded(1, true);
             select(newList, {3});   // pad 2 of Rock
         },
         QStringLiteral("Delete kit 2 (Rock) with all its pads?  Edit > Undo takes it back."), {"Jazz", "Funk"}},
        {"a pad row and a kit row", false,
         [this] {
             newList.setExpanded(0, true);
             select(newList, {2, newList.rowCount() - 1});   // pad 2 of Jazz, Funk
         },
         QStringLiteral("Delete kits 1 (Jazz) and 3 (Funk) with all their pads?  Edit > Undo takes it back."),
         {"Rock"}},
        {"every kit through pads asks once, as Delete All", false,
         [this] {
             select(newList, {0, 1});
             newList.setExpanded(2, true);
             newList.setSelected(3, true);   // pad 1 of Funk
         },
         all3, {}},
        {"kit rows alone", false, [this] { select(newList, {0, 2}); }, QString(), {"Rock"}},
    };
    for (const Case& c : cases) {
        for (const int answer : {0, 1}) {   // Cancel, then Delete
            newList.clear();
            fillNew({"Jazz", "Rock", "Funk"}, c.setup);
            c.prepare();
            const QStringList before = column(newList, 0);
            prompts.shown.clear();
            prompts.answers.clear();
            prompts.answers.enqueue(answer);
            lc.deleteSelection();
            if (c.question.isEmpty()) {
                EXPECT_TRUE(prompts.shown.isEmpty()) << c.what;
                EXPECT_EQ(column(newList, 0), c.afterYes) << c.what;
                break;
            }
            EXPECT_EQ(prompts.shown, QStringList{c.question}) << c.what;
            EXPECT_EQ(prompts.askedButtons.value(prompts.askedButtons.size() - 1),
                      QStringList({"Cancel", "Delete"})) << c.what;
            EXPECT_EQ(column(newList, 0), answer == 1 ? c.afterYes : before) << c.what << " answer " << answer;
        }
    }
}

TEST(DeleteAllQuestion, AsksOnlyWhenKitsOrTheSetupRowWouldGo)
{
    struct Case { int kits; bool setup; int answer; bool goesAhead; const char* text; };
    const Case cases[] = {
        {0, false, -1, true, ""},
        {1, false, 1, true, "Delete the kit of the New Library?  Edit > Undo takes it back."},
        {3, false, 0, false, "Delete all 3 kits of the New Library?  Edit > Undo takes it back."},
        {3, false, -1, false, "Delete all 3 kits of the New Library?  Edit > Undo takes it back."},
        {0, true, 0, false, "Delete the setup row (TD-30 Setup Info) of the New Library?  Edit > Undo takes it back."},
        {0, true, 1, true, "Delete the setup row (TD-30 Setup Info) of the New Library?  Edit > Undo takes it back."},
        {2, true, 0, false,
         "Delete all 2 kits and the setup row (TD-30 Setup Info) of the New Library?  Edit > Undo takes it back."},
    };
    for (const Case& c : cases) {
        KitRowModel rows;
        for (int k = 0; k < c.kits; ++k)
            KitListOps::appendKitRow(rows, td30Kit(QStringLiteral("K"), k));
        if (c.setup)
            KitListOps::insertSetupRow(rows, listops::setup(QStringLiteral("NEWBACKUP")), QStringLiteral("TD0"));
        ScriptedPrompts prompts;
        prompts.answers.enqueue(c.answer);
        EXPECT_EQ(KitListOps::confirmDeleteAll(prompts, rows), c.goesAhead) << c.kits;
        EXPECT_EQ(prompts.shown.join(QString()), QLatin1String(c.text)) << c.kits;
    }
}

// --- pad operations ---------------------------------------------------------------------

TEST_F(ListControlsTest, PadOperationsNeedAPadRow)
{
    fillSource(1, true);
    fillNew({"A"}, true);
    instrClip = td30Kit(QStringLiteral("X"), 7)->getInstrument(1);
    const QByteArray image = newList.kitAt(1)->toBinary();
    for (std::initializer_list<int> rows : {std::initializer_list<int>{}, {0}, {1}}) {
        select(newList, rows);
        select(oldList, rows);
        EXPECT_FALSE(lc.swapHeadRim(W::New));
        EXPECT_FALSE(lc.swapHeadRim(W::Source));
        EXPECT_FALSE(lc.pasteInstrument(1));
        EXPECT_FALSE(lc.pasteInstrument(2));
        EXPECT_FALSE(lc.pasteToAllKits());
        lc.changeRideBell(W::New);
    }
    EXPECT_EQ(newList.kitAt(1)->toBinary(), image);
}

TEST_F(ListControlsTest, SwapAndLayerPastesChangeOnePadOfACopyPutInTheRow)
{
    fillNew({"A", "B"});
    const DrumKitPtr a = newList.kitAt(0);
    const QByteArray copied = a->toBinary();
    kitClip = a;
    newList.setExpanded(0, true);
    select(newList, {3});           // pad 3 of "A"
    const QString head = a->getInstrName(3, true);
    const QString rim = a->getInstrName(3, false);
    ASSERT_TRUE(lc.swapHeadRim(W::New));
    const DrumKitPtr swapped = newList.kitAt(0);
    EXPECT_EQ(swapped->getInstrName(3, true), rim);
    EXPECT_EQ(swapped->getInstrName(3, false), head);
    EXPECT_EQ(newList.cell(3, 0), rim);
    EXPECT_EQ(newList.cell(3, 1), head);
    // The row holds a changed copy: the clipboard keeps the kit as copied.
    EXPECT_NE(swapped, a);
    EXPECT_EQ(kitClip, a);
    EXPECT_EQ(kitClip->toBinary(), copied);
    EXPECT_EQ(selectedRows(newList), QList<int>({3}));

    // Head only and rim only.
    const DrumKitPtr x = td30Kit(QStringLiteral("X"), 7);
    instrClip = x->getInstrument(5);
    ASSERT_TRUE(lc.pasteInstrument(1));
    EXPECT_EQ(newList.kitAt(0)->getInstrName(3, true), x->getInstrName(5, true));
    EXPECT_EQ(newList.kitAt(0)->getInstrName(3, false), head);
    EXPECT_EQ(swapped->getInstrName(3, true), rim);   // the kit the swap made stays as it was
    ASSERT_TRUE(lc.pasteInstrument(2));
    EXPECT_EQ(newList.kitAt(0)->getInstrName(3, false), x->getInstrName(5, false));
    EXPECT_EQ(newList.cell(3, 1), x->getInstrName(5, false));
    EXPECT_EQ(selectedRows(newList), QList<int>({3}));
    EXPECT_EQ(a->toBinary(), copied);
}

TEST_F(ListControlsTest, PasteToAllKitsFillsThatPadOfEveryKit)
{
    fillNew({"A", "B", "C"});
    newList.setExpanded(1, true);   // "B" at 1, pads 2.., "C" after them
    newList.setExpanded(0, true);   // "A" at 0, "B" now at row 1 + pads
    const int b = rowOf(newList, QStringLiteral("B"));
    select(newList, {b + 3});       // pad 3 of "B"
    instrClip.clear();
    EXPECT_FALSE(lc.pasteToAllKits());
    const DrumKitPtr x = td30Kit(QStringLiteral("X"), 7);
    instrClip = x->getInstrument(9);
    ASSERT_TRUE(lc.pasteToAllKits());
    for (const char* name : {"A", "B", "C"}) {
        const DrumKitPtr kit = newList.kitAt(rowOf(newList, QLatin1String(name)));
        EXPECT_EQ(kit->getInstrName(3, true), x->getInstrName(9, true)) << name;
        EXPECT_EQ(kit->getInstrName(3, false), x->getInstrName(9, false)) << name;
        EXPECT_NE(kit->getInstrName(2, true), x->getInstrName(9, true)) << name;
    }
    EXPECT_EQ(newList.cell(3, 0), x->getInstrName(9, true));           // "A" rebuilt
    EXPECT_EQ(newList.cell(b + 3, 0), x->getInstrName(9, true));       // "B" rebuilt
    EXPECT_FALSE(newList.isExpanded(rowOf(newList, QStringLiteral("C"))));
    EXPECT_EQ(selectedRows(newList), QList<int>({b + 3}));
}

TEST_F(ListControlsTest, RideBellChangesTheTD8RidePadAndNothingElse)
{
    drumUtilities::setSelectedModel(QStringLiteral("TD-8"));
    auto kit = gen1test::fullKit(QStringLiteral("TD-8"));
    // Pad 10 as a ride with bow 636 (head) and bell 640 (rim), counted from 1.
    QByteArray ride = kit->getInstrument(10);
    ride = Functions::replaceString(ride, gen1DrumKit::packNibbles(640 - 1), 1);
    ride = Functions::replaceString(ride, gen1DrumKit::packNibbles(636 - 1), 20);
    kit->setInstrument(10, ride);
    ASSERT_TRUE(kit->isChangeableRide(10));
    KitListOps::appendKitRow(oldList, kit, QStringLiteral("1"));
    const QByteArray before = kit->toBinary();
    select(oldList, {0});
    lc.changeRideBell(W::Source);   // a kit row: nothing, not even a refresh
    EXPECT_EQ(kit->toBinary(), before);
    EXPECT_FALSE(oldList.isExpanded(0));
    EXPECT_EQ(oldList.rowCount(), 1);
    oldList.setExpanded(0, true);
    select(oldList, {9});           // no ride: nothing changes, and the kit is in its file still
    lc.changeRideBell(W::Source);
    EXPECT_EQ(kit->toBinary(), before);
    EXPECT_EQ(oldList.editedKitCount(), 0);
    select(oldList, {10});
    lc.changeRideBell(W::Source);
    const DrumKitPtr changed = oldList.kitAt(0);
    EXPECT_NE(changed->getInstrument(10), ride);
    EXPECT_EQ(changed->getInstrument(9), gen1test::fullKit(QStringLiteral("TD-8"))->getInstrument(9));
    EXPECT_EQ(selectedRows(oldList), QList<int>({10}));
    // A changed copy took the kit's place, which stays as it was read.
    EXPECT_EQ(kit->toBinary(), before);
    // The kit now in the row is in no file: it counts as edited.
    EXPECT_EQ(oldList.editedKitCount(), 1);
    EXPECT_TRUE(oldList.isEditedKit(changed));
}

// Every kit class: the operations reach the selected pad (or trigger zone)
// of the right kit, do to it what the kit class does, and show it.
TEST_F(ListControlsTest, PadOperationsAddressTheSelectedPadOfEveryKitFamily)
{
    Resources::setFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
    for (const char* m : {"TD-30", "TD-20", "TD-12", "TD-15", "TD-9", "TD-50", "TD-17", "TD-8", "TD-6", "TD-3"}) {
        SCOPED_TRACE(m);
        const QString model = QLatin1String(m);
        drumUtilities::resetState();
        drumUtilities::setSelectedModel(model);
        drumUtilities::initInstruments(Resources::instrumentListXml(model));
        // A blank kit whose records all differ.
        auto build = [&](int seed) {
            DrumKitPtr kit = Resources::newBlankKit(model);
            for (qint64 p = 1; p <= kit->instrumentCount(); ++p)
                kit->setInstrument(p, newgen::pattern(kit->getInstrument(p).size(), 10 * seed + p));
            return kit;
        };
        newList.clear();
        const DrumKitPtr a = build(1);
        ASSERT_NE(a, nullptr);
        KitListOps::appendKitRow(newList, a);
        KitListOps::appendKitRow(newList, build(2));
        const qint64 pad = a->instrumentCount() - 1;
        newList.setExpanded(0, true);
        select(newList, {static_cast<int>(pad)});

        const DrumKitPtr wantA = build(1);
        const DrumKitPtr wantB = build(2);
        ASSERT_TRUE(lc.swapHeadRim(W::New));
        wantA->swapHeadAndRim(pad);
        instrClip = build(3)->getInstrument(2);
        ASSERT_TRUE(lc.pasteInstrument(1));
        wantA->pasteInstrument(pad, instrClip, 1);
        instrClip = build(4)->getInstrument(3);
        ASSERT_TRUE(lc.pasteToAllKits());
        wantA->pasteInstrument(pad, instrClip, 0);
        wantB->pasteInstrument(pad, instrClip, 0);

        EXPECT_EQ(newList.kitAt(0)->toBinary(), wantA->toBinary());
        EXPECT_EQ(newList.kitAt(newList.rowCount() - 1)->toBinary(), wantB->toBinary());
        EXPECT_EQ(newList.cell(static_cast<int>(pad), 0), newList.kitAt(0)->getInstrName(pad, true));
        EXPECT_EQ(a->toBinary(), build(1)->toBinary());   // copies took its place
        EXPECT_EQ(selectedRows(newList), QList<int>({static_cast<int>(pad)}));
    }
}

// --- Paste Special ------------------------------------------------------------------------

TEST_F(ListControlsTest, PasteSpecialAsksFirstAndKeepsTheMapEditsAlsoOnCancel)
{
    fillNew({"A", "B"});
    select(newList, {0});
    lc.pasteSpecial();              // nothing on the clipboard: no dialog
    EXPECT_EQ(chooser.shown, 0);

    kitClip = td30Kit(QStringLiteral("Clip"), 9);
    const QByteArray image = newList.kitAt(0)->toBinary();
    chooser.paste = false;
    chooser.edit = {{0, 3}};
    EXPECT_FALSE(lc.pasteSpecial());
    EXPECT_EQ(chooser.shown, 1);
    EXPECT_EQ(chooser.mapSeen, &pasteMap);  // the window's own map
    EXPECT_EQ(chooser.sourceKit, kitClip);
    EXPECT_EQ(chooser.padNames, ops.settings.padNames);
    EXPECT_EQ(chooser.moduleName, QStringLiteral("TD-30"));
    EXPECT_EQ(pasteMap.size(), 2 * ops.settings.padNames.size());
    EXPECT_EQ(pasteMap[0], 3);
    EXPECT_EQ(newList.kitAt(0)->toBinary(), image);
}

TEST_F(ListControlsTest, PasteSpecialIntoEverySelectedKitFromTheClipboardAsItWas)
{
    // Exchange pads 1 and 2 ([3, 4, 1, 2], the rest untouched) with the
    // clipboard kit itself among the targets, whatever the pattern switch.
    for (bool erase : {false, true}) {
        SCOPED_TRACE(erase ? "pattern switch on" : "pattern switch off");
        newList.clear();
        fillNew({"A", "B", "C", "D"});
        const DrumKitPtr a = newList.kitAt(0);
        const DrumKitPtr c = newList.kitAt(2);
        const DrumKitPtr original = a->clone();
        const QByteArray cPad1 = c->getInstrument(1);
        // What each target must hold: the exchange made from the untouched kit.
        QList<QByteArray> want;
        for (int r : {0, 1, 3}) {
            const DrumKitPtr t = newList.kitAt(r)->clone();
            t->pasteSpecial(original, {3, 4, 1, 2});
            want << t->toBinary();
        }
        kitClip = a;
        chooser.edit = {{0, 3}, {1, 4}, {2, 1}, {3, 2}};
        pasteMap.clear();
        select(newList, {0, 1, 3});
        drumUtilities::state().erasePadPattern = erase;
        ASSERT_TRUE(lc.pasteSpecial());
        drumUtilities::state().erasePadPattern = false;
        // Each target holds a changed copy; the clipboard keeps the kit as copied.
        EXPECT_EQ(kitClip, a);
        EXPECT_EQ(a->toBinary(), original->toBinary());
        for (const DrumKitPtr& kit : {newList.kitAt(0), newList.kitAt(1), newList.kitAt(3)}) {
            EXPECT_EQ(kit->getInstrName(1, true), original->getInstrName(2, true)) << kit->getName().toStdString();
            EXPECT_EQ(kit->getInstrName(1, false), original->getInstrName(2, false));
            EXPECT_EQ(kit->getInstrName(2, true), original->getInstrName(1, true));
            EXPECT_EQ(kit->getInstrName(2, false), original->getInstrName(1, false));
        }
        EXPECT_EQ((QList<QByteArray>{newList.kitAt(0)->toBinary(), newList.kitAt(1)->toBinary(),
                                     newList.kitAt(3)->toBinary()}),
                  want);
        EXPECT_EQ(newList.kitAt(0)->getInstrument(3), original->getInstrument(3));
        EXPECT_EQ(c->getInstrument(1), cPad1);  // not selected
        EXPECT_EQ(selectedRows(newList), QList<int>({0, 1, 3}));
    }
}

TEST_F(ListControlsTest, PasteSpecialUsesTheKitItShowedWhenTheClipboardEmptiesMeanwhile)
{
    fillNew({"A", "B"});
    const DrumKitPtr clip = td30Kit(QStringLiteral("Clip"), 9);
    kitClip = clip;
    // The source list cleared while the dialog is open empties the clipboard.
    struct Emptying : ScriptedChooser {
        DrumKitPtr* slot = nullptr;
        bool showPasteSpecial(const DrumKitPtr& kit, const QStringList& pads, QVector<qint64>& map,
                              const QString& module) override
        {
            slot->reset();
            return ScriptedChooser::showPasteSpecial(kit, pads, map, module);
        }
    } emptying;
    emptying.slot = &kitClip;
    emptying.edit = {{2, 1}};       // pad 2 head from the clipboard's pad 1 head
    lc.pasteSpecialChooser = &emptying;
    select(newList, {1});
    ASSERT_TRUE(lc.pasteSpecial());
    EXPECT_EQ(emptying.sourceKit, clip);
    EXPECT_EQ(newList.kitAt(1)->getInstrName(2, true), clip->getInstrName(1, true));
    EXPECT_EQ(kitClip, nullptr);
}

// --- kit editor ---------------------------------------------------------------------------

TEST_F(ListControlsTest, EditOpensTheModelsEditorOnTheSelectedRowOrTheFirst)
{
    struct Case { const char* model; bool opens; };
    const Case cases[] = {
        {"TD-20", true}, {"td-12", true}, {"TD-20EXP", true}, {"TD-3", true}, {"TD-6", true}, {"TD-8", true},
        {"TD-9", true}, {"TD-9v2", true}, {"TD-50", false}, {"TD-30", false}, {"TD-10", false}, {"TD-11", false},
        {"TD-17", false}, {"TD-20X", false},
    };
    EXPECT_FALSE(lc.editKits(W::New));  // empty list
    fillNew({"A", "B"});
    fillSource(2);
    for (const Case& c : cases) {
        launcher.models.clear();
        model = QString::fromLatin1(c.model);
        EXPECT_EQ(lc.editKits(W::New), c.opens) << c.model;
        EXPECT_EQ(launcher.models.size(), c.opens ? 1 : 0) << c.model;
    }
    model = QStringLiteral("TD-20");
    launcher.rows.clear();
    select(newList, {});
    lc.editKits(W::New);
    select(oldList, {1});
    lc.editKits(W::Source);
    EXPECT_EQ(launcher.rows, QList<int>({0, 1}));
    EXPECT_EQ(launcher.list, &oldList);
}
