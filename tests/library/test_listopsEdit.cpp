// Renaming, changing instruments, the paste map's defaults, the toolbar
// buttons' choice of list, and one road through the new library end to end.

#include "test_listopsFixtures.h"

#include "kits/KitText.h"
#include "kits/td9DrumKit.h"

using namespace listops;

using EditTest = ListOpsTest;

namespace {

// The ending shared by the messages for each model in SetupRowShowsTheBackupNameMessage. The
// adjacent literals are joined without a separator, so the space at the end of the first one is
// part of the expected text.
const QString kBackupNote = QStringLiteral(
    "NOTE: Remember to rename the copy on your Flash drive to conform to Roland's file naming format when you "
    "copy the backup file to your flash drive for transfer to your TD module.");

} // namespace

TEST_F(EditTest, RenameEditsNameOrCommentByModelAndColumn)
{
    // A double-click on the number column (or none before it) edits nothing;
    // Edit > Rename then edits the name.
    struct Case { const char* model; qint64 nameLen; int column; int editColumn; int maxLength; bool byDoubleClick; };
    // Column 1 is edited just for models whose comment can be changed there, with 14 or 16
    // characters depending on the model. For the TD-17 and the TD-3 it falls back to the name in
    // column 0, with kitNameLen as the limit. Column 2 and -1 give no edit on a double-click,
    // while the menu still offers the name.
    const Case cases[] = {
        {"TD-30", 12, 0, 0, 12, true},  {"TD-9", 8, 1, 1, 16, true},   {"TD-9v2", 8, 1, 1, 16, true},
        {"TD-50", 12, 1, 1, 16, true},  {"TD-11", 12, 1, 1, 14, true}, {"TD-15", 12, 1, 1, 14, true},
        {"TD-17", 12, 1, 0, 12, true},  {"TD-3", 16, 1, 0, 16, true},  {"TD-30", 12, 2, 0, 12, false},
        {"TD-30", 12, -1, 0, 12, false}, {"TD-9", 8, 2, 0, 8, false},
    };
    // Kits and selection are set up once, since asking for an edit changes neither of them.
    fillNew({"A", "B", "C"});
    newList.setSelected(2, true);
    newList.setSelected(1, true);  // several selected: the topmost is edited
    for (const Case& c : cases) {
        useModel(QString::fromLatin1(c.model), 50);
        ops.settings.kitNameLen = c.nameLen;
        // The double-click takes no arguments; its column comes from this recorded click, so the
        // click has to come first.
        ops.newKitListCellClick(1, c.column, true);
        const auto edit = ops.newKitListDoubleClick();
        ASSERT_EQ(edit.has_value(), c.byDoubleClick) << c.model << c.column;
        const auto menuEdit = ops.editRenameAction();
        // The menu must offer an edit in each of these cases, even where the double-click gives
        // none.
        ASSERT_TRUE(menuEdit.has_value()) << c.model << c.column;
        // Where both calls give an edit they must agree in row, column and length. An empty
        // double-click result was already checked against byDoubleClick and is passed over.
        for (const auto& e : {edit, menuEdit}) {
            if (!e)
                continue;
            EXPECT_EQ(e->row, 1);
            EXPECT_EQ(e->column, c.editColumn) << c.model << c.column;
            EXPECT_EQ(e->maxLength, c.maxLength) << c.model << c.column;
        }
    }
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(EditTest, CommittedNamesAreCleanedAndStoredInTheKit)
{
    fillNew({"A", "B"});
    // Keeps hold of the first kit object, so its name can be checked once the row holds renamed
    // copies.
    const DrumKitPtr kit = newList.kitAt(1);
    // What is typed, what the cell then shows and what the kit stores. The last two differ just
    // for trailing spaces, which the cell keeps and the kit's name drops.
    struct Case { QString typed; QString cell; QString name; };
    // Accents are removed, the sharp s becomes two letters, the euro sign is dropped and a tab
    // turns into a space. The last text is cut to the 12 characters of the name field, ending in
    // "far t".
    const Case cases[] = {
        {QStringLiteral("Funk  "), QStringLiteral("Funk  "), QStringLiteral("Funk")},
        {QStringLiteral("Caf") + QChar(0xE9) + QStringLiteral(" Jazz"), QStringLiteral("Cafe Jazz"),
         QStringLiteral("Cafe Jazz")},
        {QString::fromUtf8("Stra\u00dfe \u20ac5"), QStringLiteral("Strasse 5"), QStringLiteral("Strasse 5")},
        {QStringLiteral("Tab\there"), QStringLiteral("Tab here"), QStringLiteral("Tab here")},
        {QStringLiteral("A name far too long"), QStringLiteral("A name far t"), QStringLiteral("A name far t")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ops.newKitListCellAction(1, 0, c.typed), c.cell) << c.typed.toStdString();
        EXPECT_EQ(newList.cell(1, 0), c.cell);
        // Fetched again for each case, because a rename puts another kit object into the row.
        const DrumKitPtr renamed = newList.kitAt(1);
        EXPECT_EQ(renamed->getName(), c.name);
        // The name sits in the kit's bytes, padded to the field's width.
        EXPECT_EQ(renamed->getCommon().left(12), KitText::fixedWidth(c.name, 12));
        // The name is padded or cut inside its field, so the common block must keep its fixed
        // size; a different length would shift the data after it.
        EXPECT_EQ(renamed->getCommon().size(), TD30DrumKit::commonLength);
    }
    // A renamed copy took the kit's place: the kit itself keeps its name.
    EXPECT_EQ(kit->getName(), QStringLiteral("B"));
    // Column 2, or a row without a kit: nothing stored.
    ops.newKitListCellAction(1, 2, QStringLiteral("9"));
    // Still the name from the last case above: the text typed into the number column has not
    // reached the kit.
    EXPECT_EQ(newList.kitAt(1)->getName(), QStringLiteral("A name far t"));
    // Opens A's pads, so row 2 is now a pad row and not a kit; text committed there must not end
    // up as the name of A.
    newList.setExpanded(0, true);
    ops.newKitListCellAction(2, 0, QStringLiteral("pad"));
    EXPECT_EQ(newList.kitAt(0)->getName(), QStringLiteral("A"));

    // The comment of a model with a comment field, cut to its width.
    useModel("TD-11", 50);
    // The kit was put in the list before the model changed, so the limit comes from the model now
    // selected: 14 characters, which ends the text after "that".
    ops.newKitListCellAction(0, 1, QStringLiteral("a comment that is long"));
    EXPECT_EQ(newList.kitAt(0)->getComment(), QStringLiteral("a comment that"));
}

TEST_F(EditTest, SetupRowShowsTheBackupNameMessage)
{
    struct Case { const char* model; const char* first; };
    // The models differ in the number of characters, 8 or 12, and in the module's name: the TD-9
    // is named in full, the other two as TD.
    const Case cases[] = {
        {"TD-9", "When you save your backup, the first 8 characters of the file name will also be used as the "
                 "backup name that appears on your TD-9 LCD screen when you load it from the flash drive."},
        {"TD-15", "When you save your backup, the first 8 characters of the file name will also be used as the "
                  "backup name that appears on your TD LCD screen when you load it from the flash drive."},
        {"TD-50", "When you save your backup, the first 12 characters of the file name will also be used as the "
                  "backup name that appears on your TD LCD screen when you load it from the flash drive."},
    };
    fillNew({"A"}, true);
    newList.setSelected(0, true);
    for (const Case& c : cases) {
        useModel(QString::fromLatin1(c.model), 50);
        prompts.shown.clear();
        // Records a click on the setup row, so the double-click and the menu both act on row 0.
        ops.newKitListCellClick(0, 0, false);
        EXPECT_FALSE(ops.newKitListDoubleClick().has_value());
        EXPECT_FALSE(ops.editRenameAction().has_value());
        const QString expect = QString::fromLatin1(c.first) + QStringLiteral("\n\n") + kBackupNote;
        // The same message twice, once from the double-click and once from Edit > Rename; neither
        // returns a cell to edit.
        EXPECT_EQ(prompts.shown, (QStringList{expect, expect})) << c.model;
    }
    // The backup name in column 1 is as before, since the message is all that happens on this row.
    EXPECT_EQ(newList.cell(0, 1), QStringLiteral("NEWBACKUP"));

    // A setup item row: nothing at all.
    prompts.shown.clear();
    // Takes the selection off the setup row, so that item row 2 is the one selected row when the
    // double-click comes.
    newList.selectNone();
    newList.setExpanded(0, true);
    newList.setSelected(2, true);
    EXPECT_FALSE(ops.newKitListDoubleClick().has_value());
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(prompts.choosersShown, 0);
}

TEST_F(EditTest, ChangingAnInstrument)
{
    fillNew({"A", "B"});
    newList.setExpanded(1, true);  // B's pads at rows 2..16
    const DrumKitPtr kit = newList.kitAt(1);
    // Pad 3 is the one to be changed. Pad 2 is kept for comparison, to show that the change stays
    // within its own block.
    const QByteArray pad2 = kit->getInstrument(2);
    const QByteArray pad3 = kit->getInstrument(3);

    // Pad 3's rim becomes instrument 7.
    newList.setSelected(4, true);
    // Column 1 stands for the rim and column 0 for the head. With B at row 1 its pad n is at row n
    // + 1, so row 4 is pad 3.
    ops.newKitListCellClick(4, 1, false);
    prompts.instrumentAnswers.enqueue(QStringLiteral("7"));
    ops.newKitListDoubleClick();
    EXPECT_EQ(prompts.choosersShown, 1);
    // A changed copy takes the kit's place; the kit stays as it was.
    const DrumKitPtr changed = newList.kitAt(1);
    EXPECT_EQ(kit->getInstrument(3), pad3);
    EXPECT_EQ(changed->getInstrName(3, false), QStringLiteral("Inst 7"));
    EXPECT_EQ(changed->getInstrName(3, true), QStringLiteral("Inst 34"));
    // The head fills the first half of the pad's block, so a new rim instrument must leave those
    // bytes as they were.
    EXPECT_EQ(changed->getInstrument(3).mid(0, TD30DrumKit::halfLength), pad3.mid(0, TD30DrumKit::halfLength));
    EXPECT_EQ(changed->getInstrument(2), pad2);
    EXPECT_EQ(newList.cell(4, 1), QStringLiteral("Inst 7"));
    EXPECT_TRUE(newList.isExpanded(1));
    // The row now holds another kit, and the pad's selection is not carried over to it. That is
    // why the next step selects row 4 again.
    EXPECT_TRUE(selectedRows(newList).isEmpty());

    // Dismissed: nothing changes, the kit stays expanded.
    newList.setSelected(4, true);
    ops.newKitListCellClick(4, 0, false);
    const QByteArray before = changed->getInstrument(3);
    // No answer is queued this time, which the chooser reports as dismissed.
    ops.editChangeInstrumentAction();
    EXPECT_EQ(prompts.choosersShown, 2);
    // The same pointer, so a dismissed chooser does not even put an equal copy into the row.
    EXPECT_EQ(newList.kitAt(1), changed);
    EXPECT_EQ(changed->getInstrument(3), before);
    EXPECT_TRUE(newList.isExpanded(1));

    // Column 2, or a kit row: no chooser.
    ops.newKitListCellClick(4, 2, false);
    ops.editChangeInstrumentAction();
    newList.selectNone();
    newList.setSelected(1, true);
    ops.newKitListCellClick(1, 0, false);
    ops.editChangeInstrumentAction();
    // The count is still 2 from the two choosers above; neither the number column nor a kit row
    // has opened another.
    EXPECT_EQ(prompts.choosersShown, 2);
}

TEST_F(EditTest, NoRimOffersNoChooser)
{
    useModel("TD-9", 50);
    // A default-made TD-9 kit, whose pad 1 has no rim instrument to replace.
    KitListOps::appendKitRow(newList, std::make_shared<td9DrumKit>(), QStringLiteral("1"));
    newList.setExpanded(0, true);
    newList.setSelected(1, true);  // pad 1: "No Rim"
    ops.newKitListCellClick(1, 1, false);
    // Queued so that a chooser, if one opened, would have an instrument to hand back; the count of
    // 0 shows that none did.
    prompts.instrumentAnswers.enqueue(QStringLiteral("3"));
    ops.newKitListDoubleClick();
    EXPECT_EQ(prompts.choosersShown, 0);

    // Without an instrument list there is nothing to choose from.
    drumUtilities::initInstruments(QString());
    // Column 0 this time, the head of the pad, so the missing rim cannot be what keeps the chooser
    // away.
    ops.newKitListCellClick(1, 0, false);
    ops.newKitListDoubleClick();
    EXPECT_EQ(prompts.choosersShown, 0);
}

// --- the paste map ---------------------------------------------------------------------

TEST_F(EditTest, PasteMapDefaults)
{
    // Hands over the pad count along with the model's name, because a default map has two entries
    // per pad: 15 pads give 30 entries.
    auto defaultOf = [](const char* model) {
        return KitListOps::defaultPasteMap(QString::fromLatin1(model),
                                           static_cast<int>(drumUtilities::padNameList(model).size()));
    };
    // Entries go in pairs, head at the even index and rim at the odd one. Code 0 means none, -1 no
    // rim, and n the nth head or rim, so an entry pointing to its own place holds i + 1. For the
    // TD-20 entries 12 to 21, pads 7 to 11, do so.
    QVector<qint64> td20(30, 0);
    for (int i = 12; i <= 21; ++i)
        td20[i] = i + 1;
    QVector<qint64> td12(24, 0);
    for (int i = 10; i <= 19; ++i)
        td12[i] = i + 1;
    QVector<qint64> td9(22, 0);
    // Stops at 18, the head of pad 10; the rim of that pad at 19 and the rim of pad 1 at index 1
    // get -1 instead.
    for (int i = 10; i <= 18; ++i)
        td9[i] = i + 1;
    td9[1] = td9[19] = -1;
    const QVector<qint64> td17{0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0};
    QVector<qint64> td50(28, 0);
    td50[1] = -1;
    for (int i = 12; i <= 19; ++i)
        td50[i] = i + 1;

    struct Case { const char* model; QVector<qint64> expect; };
    // The lower-case td-30 shows that the letter case of the model's name does not matter. Models
    // with an empty list have no default map.
    const Case cases[] = {{"TD-20", td20}, {"TD-20EXP", td20}, {"td-30", td20}, {"TD-12", td12},
                          {"TD-9", td9}, {"TD-9v2", td9}, {"TD-11", td9}, {"TD-15", td9},
                          {"TD-17", td17}, {"TD-50", td50}, {"TD-3", {}}, {"TD-6", {}},
                          {"TD-8", {}}, {"TD-10", {}}, {"TD-10EXP", {}}, {"TD-25", {}}};
    for (const Case& c : cases) {
        EXPECT_EQ(defaultOf(c.model), c.expect) << c.model;
        // An empty default is no arrangement, so there is nothing to hold against the pad count.
        if (!c.expect.isEmpty()) {
            EXPECT_TRUE(KitListOps::pasteMapFits(c.expect,
                                                 static_cast<int>(drumUtilities::padNameList(c.model).size())))
                << c.model;
        }
    }
}

TEST_F(EditTest, PasteMapAcrossModelChanges)
{
    // Does what a change of model does to the map: the pad names are set first, then the map is
    // kept or replaced. It returns a copy, so later calls do not alter a result already taken.
    auto select = [this](const char* model) {
        ops.settings.padNames = drumUtilities::padNameList(QString::fromLatin1(model));
        ops.initPasteMap(QString::fromLatin1(model));
        return ops.settings.pasteMap;
    };
    // A user's TD-20 arrangement survives a change to the TD-30.
    QVector<qint64> mine(30, 0);
    // Codes within 1 to 30, 4 for the second pad's rim and 29 for the head of the fifteenth. No
    // default has these, so they show whether the user's own map was kept.
    mine[0] = 4;
    mine[5] = 29;
    ops.settings.pasteMap = mine;
    EXPECT_EQ(select("TD-20"), mine);
    EXPECT_EQ(select("TD-30"), mine);
    // TD-20 to TD-6 empties it; back to the TD-20 default.
    EXPECT_TRUE(select("TD-6").isEmpty());
    // The map emptied for the TD-6 does not fit 15 pads, so the TD-20 default comes in; choosing
    // the same model once more leaves it there.
    EXPECT_EQ(select("TD-20").size(), 30);
    EXPECT_EQ(select("TD-20")[12], 13);
    // TD-9 to TD-12 sets the TD-12 default; on to the TD-6 (also 12 pads) it stays.
    select("TD-9");
    const QVector<qint64> td12 = select("TD-12");
    // The 22 entries of the TD-9 do not fit 12 pads, so the default with 24 takes their place.
    EXPECT_EQ(td12.size(), 24);
    EXPECT_EQ(td12[10], 11);
    // The TD-6 has no default of its own, but 24 entries with valid codes fit its 12 pads, so the
    // map stays. The TD-20 map above was emptied because it had 30.
    EXPECT_EQ(select("TD-6"), td12);
    // TD-9 to TD-11 keeps the map.
    QVector<qint64> td9 = select("TD-9");
    // The default has 0 here, so the 5 tells a map that was kept from one that was set afresh.
    td9[0] = 5;
    ops.settings.pasteMap = td9;
    EXPECT_EQ(select("TD-11"), td9);

    // Maps from the preferences: the right size but codes the model cannot
    // have are replaced by the model's default.
    const QVector<qint64> td20Default = KitListOps::defaultPasteMap(QStringLiteral("TD-20"), 15);
    struct Case { const char* what; int index; qint64 code; bool kept; };
    // With 15 pads the codes run from -1 to 30. Code 30 is the last one and 31 is past it; -1 is
    // right at the odd index 5, a rim, but wrong at the even index 4, a head.
    const Case cases[] = {
        {"rim of the last pad", 3, 30, true}, {"none", 4, 0, true}, {"no rim on a rim", 5, -1, true},
        {"past the last pad", 3, 31, false}, {"below -1", 3, -2, false}, {"no rim on a head", 4, -1, false},
    };
    for (const Case& c : cases) {
        QVector<qint64> map(30, 0);
        map[c.index] = c.code;
        ops.settings.pasteMap = map;
        // One wrong code replaces the whole map by the default; the other entries are not kept.
        EXPECT_EQ(select("TD-20"), c.kept ? map : td20Default) << c.what;
    }
}

// --- toolbar ------------------------------------------------------------------------------

TEST_F(EditTest, ToolbarButtonsPickTheirList)
{
    // The hooks below do no editing: they write down their name and, for Copy and Edit, which list
    // was passed, so the order of calls can be compared at the end.
    QStringList calls;
    ops.hooks.cutToClip = [&] { calls << "cut"; return true; };
    ops.hooks.copyToClip = [&](bool n) { calls << (n ? "copy new" : "copy source"); return true; };
    ops.hooks.pasteFromClip = [&] { calls << "paste"; return true; };
    ops.hooks.deleteSelection = [&] { calls << "delete"; };
    ops.hooks.clearNewKits = [&] { calls << "clear"; };
    ops.hooks.swapHeadRim = [&] { calls << "swap"; return true; };
    ops.hooks.editKits = [&](bool n) { calls << (n ? "edit new" : "edit source"); };

    // Before any click, Copy and Edit do nothing.
    ops.bvlCopyAction();
    ops.bvlEditAction();
    EXPECT_TRUE(calls.isEmpty());

    fillSource(2);
    fillNew({"A"});
    // Makes the source list the one that Copy and Edit act on. Cut, Paste, Swap and Delete go to
    // hooks that take no list.
    ops.oldKitListCellClick(0);
    ops.bvlEditAction();  // nothing selected in the source list yet
    oldList.setSelected(0, true);
    ops.bvlCopyAction();
    ops.bvlEditAction();
    ops.bvlCutAction();
    ops.bvlPasteAction();
    ops.bvlSwapRimAction();
    ops.deleteButtonAction();
    // Moves Copy and Edit over to the new library, although a kit is still selected in the source
    // list.
    ops.newKitListCellClick(0, 0, false);
    newList.setSelected(0, true);
    ops.bvlCopyAction();
    ops.bvlEditAction();
    // Eight entries: the Edit pressed while nothing was selected in the source list has left none.
    EXPECT_EQ(calls, (QStringList{"copy source", "edit source", "cut", "paste", "swap", "delete", "copy new",
                                  "edit new"}));
    // Once the clicked list is reported as cleared, Copy and Edit wait for a new click, as they
    // did at the start; they do not turn to the source list instead.
    ops.listCleared(KitListOps::ListId::New);
    calls.clear();
    ops.bvlCopyAction();
    ops.bvlEditAction();
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(EditTest, DeleteButtonMenu)
{
    const QString sel = QStringLiteral("De&lete Selection");
    const QString all = QStringLiteral("&Delete All");
    QStringList calls;
    ops.hooks.deleteSelection = [&] { calls << "delete"; };
    ops.hooks.clearNewKits = [&] { calls << "clear"; };

    // The rows follow the state of the new library: none while it is empty, Delete All once it has
    // kits, and Delete Selection in front of it as soon as something is selected.
    EXPECT_TRUE(ops.bvlDeleteMenuRows(sel, all).isEmpty());
    fillNew({"A", "B"});
    EXPECT_EQ(ops.bvlDeleteMenuRows(sel, all), (QStringList{all}));
    newList.setSelected(1, true);
    EXPECT_EQ(ops.bvlDeleteMenuRows(sel, all), (QStringList{sel, all}));

    // The row is matched without regard to letter case. No answer is queued, so deleting the
    // selection goes ahead without a confirmation.
    ops.bvlDeleteAction(QStringLiteral("de&lete selection"), sel, all);
    prompts.answers.enqueue(0);   // Cancel: the kits stay
    ops.bvlDeleteAction(all, sel, all);
    prompts.answers.enqueue(1);   // Delete
    ops.bvlDeleteAction(all, sel, all);
    ops.bvlDeleteAction(QString(), sel, all);
    ops.bvlDeleteAction(QStringLiteral("Other"), sel, all);
    // Delete All was chosen twice but cleared once, after the confirmed question. The empty and
    // the unknown row text have called no hook.
    EXPECT_EQ(calls, (QStringList{"delete", "clear"}));
}

// --- end to end ---------------------------------------------------------------------------

TEST_F(EditTest, NewLibraryRoad)
{
    // Copy three kits, expand one, drag a kit and a pad, rename a kit.
    fillSource(3, true);
    // Takes in the source's setup row as well as the three kits, which is why it appears in front
    // of them in the new library.
    ops.selectAllOld();
    ops.copyButtonAction(0);
    EXPECT_EQ(column(newList, 0), (QStringList{"TD-30 Setup Info", "Src 1", "Src 2", "Src 3"}));
    EXPECT_EQ(column(newList, 2), (QStringList{"TD0", "1", "2", "3"}));

    // Expand Src 1 and move Src 3 above it.
    newList.setExpanded(1, true);  // pads 2..16, Src 2 at 17, Src 3 at 18
    ops.newKitListCellClick(18, 0, false);
    newList.setSelected(18, true);
    ASSERT_TRUE(ops.newKitListDragRow(18));
    // Drops the dragged row at row 1. The second argument is -1 for a kit on the top level; the
    // pad move further down passes 2, the row of the kit it belongs to.
    ops.newKitListDragReorderRows(1, -1);
    EXPECT_EQ(newList.cell(1, 0), QStringLiteral("Src 3"));
    EXPECT_EQ(newList.cell(2, 0), QStringLiteral("Src 1"));
    // Src 1 takes its expanded state and its 15 pad rows along to rows 3 to 17, which leaves Src 2
    // at row 18.
    EXPECT_TRUE(newList.isExpanded(2));
    EXPECT_EQ(newList.cell(18, 0), QStringLiteral("Src 2"));
    // Numbers follow the new order and not the kit: Src 3, number 3 before, is now 1.
    EXPECT_EQ(newList.cell(1, 2), QStringLiteral("1"));
    EXPECT_EQ(newList.cell(2, 2), QStringLiteral("2"));
    EXPECT_EQ(newList.cell(18, 2), QStringLiteral("3"));

    // Move Src 1's first pad to the last place.
    const DrumKitPtr src1 = newList.kitAt(2);
    // Both pads are noted before the move: pad 1 goes from row 3 to row 17 and becomes pad 15, and
    // the pads between move up by one, so pad 2 becomes pad 1.
    const QByteArray first = src1->getInstrument(1);
    const QByteArray second = src1->getInstrument(2);
    ops.newKitListCellClick(3, 0, false);
    newList.selectNone();
    newList.setSelected(3, true);
    ASSERT_TRUE(ops.newKitListDragRow(3));
    ops.newKitListDragReorderRows(17, 2);
    EXPECT_EQ(newList.kitAt(2)->getInstrument(15), first);
    EXPECT_EQ(newList.kitAt(2)->getInstrument(1), second);
    EXPECT_EQ(src1->getInstrument(1), first);   // a moved copy took its place
    EXPECT_EQ(newList.cell(17, 0), QStringLiteral("Inst 2"));
    EXPECT_EQ(newList.cell(3, 0), QStringLiteral("Inst 3"));
    // The selection goes along with the moved pad to its new row.
    EXPECT_EQ(selectedRows(newList), (QList<int>{17}));

    // Rename Src 2.
    newList.selectNone();
    // The pad move changed no row counts, so Src 2 is still at row 18.
    ops.newKitListCellClick(18, 0, false);
    newList.setSelected(18, true);
    const auto edit = ops.newKitListDoubleClick();
    ASSERT_TRUE(edit.has_value());
    EXPECT_EQ(edit->row, 18);
    // Row and column are passed on as the double-click returned them, so both halves of the rename
    // must agree on the cell.
    ops.newKitListCellAction(edit->row, edit->column, QStringLiteral("Renamed"));
    EXPECT_EQ(newList.kitAt(18)->getName(), QStringLiteral("Renamed"));
    // The name opens the kit's bytes, filled up with 5 spaces to the 12 characters of its field.
    EXPECT_EQ(newList.kitAt(18)->toBinary().left(12), QByteArray("Renamed     "));
    // Row 2 is Src 2 in the source list, where the setup row comes first and the kits are
    // collapsed.
    EXPECT_EQ(oldList.kitAt(2 + 0)->getName(), QStringLiteral("Src 2")) << "the source kit is a different object";
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(EditTest, CopiedKitKeepsItsComment)
{
    const DrumKitPtr kit = td30Kit(QStringLiteral("With Note"), 4);
    // The comment is set before the kit goes into the list, because column 1 is checked right
    // after the row is added. It must then arrive in both places: the new row's cell and the
    // copied kit itself.
    kit->changeComment(QStringLiteral("my note"));
    KitListOps::appendKitRow(oldList, kit, QStringLiteral("1"));
    EXPECT_EQ(oldList.cell(0, 1), QStringLiteral("my note"));
    oldList.setSelected(0, true);
    ops.copyButtonAction(0);
    EXPECT_EQ(newList.cell(0, 1), QStringLiteral("my note"));
    EXPECT_EQ(newList.kitAt(0)->getComment(), QStringLiteral("my note"));
}
