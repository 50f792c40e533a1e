// Copying kits, setup rows, pads, setup items and blank kits into the new
// library; numbering, the library limit and the "First Kit #:" field.

#include "test_listopsFixtures.h"

using namespace listops;

using CopyTest = ListOpsTest;

namespace {

// Gathers column 2 of the kit rows in list order. The isKitRow check passes over the setup row,
// whose column 2 holds text such as TD0, and the pad rows of expanded kits, so the result has one
// entry per kit whatever is expanded.
QStringList kitNumbers(const KitRowModel& m)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.isKitRow(r))
            out << m.cell(r, 2);
    return out;
}

} // namespace

TEST_F(CopyTest, SelectedKitsAreClonedAndNumbered)
{
    // Three kits without a setup row start at rows 0, 1 and 2. Expanding row 0 further down puts
    // 15 pad rows under Src 1, which moves Src 2 to row 16 and Src 3, still selected, to row 17.
    fillSource(3);
    oldList.setSelected(2, true);  // selected out of order: copies follow the list
    oldList.setSelected(0, true);
    oldList.setExpanded(0, true);  // an expanded selected kit is copied whole
    ops.settings.kitNumberText = QStringLiteral("7");
    ops.copyButtonAction(0);

    EXPECT_EQ(column(newList, 0), (QStringList{"Src 1", "Src 3"}));
    EXPECT_EQ(kitNumbers(newList), (QStringList{"7", "8"}));
    for (int r = 0; r < 2; ++r) {
        const DrumKitPtr copy = newList.kitAt(r);
        // The copies are neighbours at rows 0 and 1, but their sources are not: between Src 1 and
        // Src 3 lie 15 pad rows and the unselected Src 2.
        const DrumKitPtr source = oldList.kitAt(r == 0 ? 0 : 17);
        ASSERT_TRUE(copy && source);
        // Compares the pointers, so it fails if both lists share one kit object. The check after
        // it compares the contents, which must agree byte for byte.
        EXPECT_NE(copy, source) << "a copy, not the source kit";
        EXPECT_EQ(copy->toBinary(), source->toBinary());
        EXPECT_FALSE(newList.isExpanded(r));
        EXPECT_FALSE(newList.isSelected(r));
    }
    EXPECT_TRUE(prompts.shown.isEmpty());
    // One caption update for the whole copy, not one per kit.
    EXPECT_EQ(captionUpdates, 1);
    // Src 1, its 15 pads and Src 3 make 17: expanding a selected kit selects its pads as well.
    // Those 16 selected rows still gave a single copy of Src 1.
    EXPECT_EQ(selectedRows(oldList).size(), 17) << "the source selection is left alone";

    // Renaming the copy leaves the source kit alone.
    newList.kitAt(0)->changeName(QStringLiteral("Changed"));
    EXPECT_EQ(oldList.kitAt(0)->getName(), QStringLiteral("Src 1"));
}

TEST_F(CopyTest, EmptySourceCopiesNothingButRenumbers)
{
    // The source list stays empty and nothing is selected, yet the copy action must still apply
    // the first kit number to the kits already in the new library and refresh the caption.
    fillNew({"A", "B"});
    ops.settings.kitNumberText = QStringLiteral("3");
    ops.copyButtonAction(0);
    EXPECT_EQ(kitNumbers(newList), (QStringList{"3", "4"}));
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(captionUpdates, 1);
}

TEST_F(CopyTest, CapacityCases)
{
    // One copy into a library that is nearly or completely full. The source has its setup row at
    // row 0, so kit Src n is row n in selectSource.
    struct Case {
        const char* what;
        qint64 maxKits;
        const char* firstKit;
        int newKits;
        QList<int> selectSource;   // source rows (row 0 is the setup row)
        QStringList expectNames;   // column 0 of the new library afterwards
        QStringList expectMessages;
    };
    // The room is maxKits - firstKit + 1 less the kits already there. With 5, "1" and 3 kits that
    // is 5 - 3 = 2 free slots; with 50 and "45" it is 6, so 6 of 8 kits come over. The setup row
    // takes no slot and is not counted in the messages: alone it goes into a full library without
    // a message, but selected together with kits that cannot be copied it stays behind too.
    const Case cases[] = {
        {"4 into 2 free slots", 5, "1", 3, {1, 2, 3, 4},
         {"A", "B", "C", "Src 1", "Src 2"},
         {"Your new kit library is full.  2 of the 4 selected kits were copied; 2 kits were not copied."}},
        {"one left over", 5, "1", 3, {1, 2, 3},
         {"A", "B", "C", "Src 1", "Src 2"},
         {"Your new kit library is full.  2 of the 3 selected kits were copied; 1 kit was not copied."}},
        {"full: setup row and kits", 5, "1", 5, {0, 1, 2},
         {"A", "B", "C", "D", "E"},
         {"Your new kit library is full.  No selected kit was copied; 2 kits were not copied."}},
        {"full: setup row alone", 5, "1", 5, {0},
         {"TD-30 Setup Info", "A", "B", "C", "D", "E"}, {}},
        {"first kit 45 of 50", 50, "45", 0, {1, 2, 3, 4, 5, 6, 7, 8},
         {"Src 1", "Src 2", "Src 3", "Src 4", "Src 5", "Src 6"},
         {"Your new kit library is full.  6 of the 8 selected kits were copied; 2 kits were not copied."}},
    };
    for (const Case& c : cases) {
        // Lists and messages are shared by the cases, so they are emptied here; a kit left from
        // the case before would take up a slot and change the expected counts.
        oldList.clear();
        newList.clear();
        prompts.shown.clear();
        useModel("TD-30", c.maxKits);
        ops.settings.kitNumberText = QString::fromLatin1(c.firstKit);
        fillSource(8, true);
        const QStringList names{"A", "B", "C", "D", "E"};
        // For newKits 0 the name list is empty, which leaves the whole room to the copies.
        fillNew(names.mid(0, c.newKits));
        for (int r : c.selectSource)
            oldList.setSelected(r, true);
        ops.copyButtonAction(0);
        EXPECT_EQ(column(newList, 0), c.expectNames) << c.what;
        EXPECT_EQ(prompts.shown, c.expectMessages) << c.what;
        // Holds even in the case with a setup row and five kits, because folderCount leaves the
        // setup row out of its count.
        EXPECT_LE(Functions::folderCount(newList), ops.libraryCapacity()) << c.what;
    }
}

TEST_F(CopyTest, SetupRowGetsACopyOfTheSourceSetup)
{
    // With the setup row in front the source kits start at row 1, and row 0 is the row to select
    // for copying the setup.
    fillSource(2, true);
    fillNew({"A", "B"});
    ops.settings.kitNumberText = QStringLiteral("4");
    // Numbers the two kits 4 and 5 before the copy, so the check after it shows that a setup row
    // arriving in front of them uses up no kit number.
    ops.renumberNewLibrary();
    oldList.setSelected(0, true);
    ops.copyButtonAction(0);
    ASSERT_TRUE(KitListOps::hasSetupRow(newList));
    // A setup of its own, with every byte of the source's.
    ASSERT_NE(KitListOps::setupAt(newList, 0), KitListOps::setupAt(oldList, 0));
    // The pointers were shown to differ above; items and names are compared by value, so the copy
    // must be complete as well as separate.
    EXPECT_EQ(KitListOps::setupAt(newList, 0)->items, KitListOps::setupAt(oldList, 0)->items);
    EXPECT_EQ(KitListOps::setupAt(newList, 0)->names, KitListOps::setupAt(oldList, 0)->names);
    EXPECT_EQ(newList.cell(0, 0), QStringLiteral("TD-30 Setup Info"));
    EXPECT_EQ(newList.cell(0, 1), QStringLiteral("SRCBACKUP"));
    EXPECT_EQ(newList.cell(0, 2), QStringLiteral("TD0"));
    EXPECT_EQ(kitNumbers(newList), (QStringList{"4", "5"}));

    // An expanded setup row replaced by the setup row alone stays expanded,
    // showing the new setup's items; with kits selected too it comes collapsed.
    auto other = setup(QStringLiteral("OTHER"), 2);
    oldList.clear();
    KitListOps::appendKitRow(oldList, td30Kit(QStringLiteral("K"), 3));
    // The setup row goes in front of the kit already appended, so the setup is row 0 and kit K is
    // row 1.
    KitListOps::insertSetupRow(oldList, other, QStringLiteral("TD0"));
    newList.setExpanded(0, true);
    oldList.setSelected(0, true);
    ops.copyButtonAction(0);
    EXPECT_TRUE(newList.isExpanded(0));
    // The replacement has two items, so exactly two OTHER rows stand between the setup row and kit
    // A. Item rows left from the former setup would push A further down.
    EXPECT_EQ(column(newList, 0).mid(0, 4),
              (QStringList{"TD-30 Setup Info", "OTHER", "OTHER", "A"}));
    EXPECT_NE(KitListOps::setupAt(newList, 0), other);
    EXPECT_EQ(KitListOps::setupAt(newList, 0)->getInternalName(), QStringLiteral("OTHER"));

    // Row 0 is still selected from the copy before, so this one takes the setup row and kit K
    // together.
    oldList.setSelected(1, true);
    ops.copyButtonAction(0);
    EXPECT_FALSE(newList.isExpanded(0));
    // Four rows in all: the item rows are gone with the collapse, the setup row was replaced and
    // not doubled, and K came after the existing kits.
    EXPECT_EQ(column(newList, 0), (QStringList{"TD-30 Setup Info", "A", "B", "K"}));
}

TEST_F(CopyTest, SinglePadGoesOntoTheSelectedPad)
{
    fillSource(1);
    fillNew({"A", "B"});
    // Puts pad n of the source kit at row n. In the new library B is at row 1, so its pad n is at
    // row n + 1 and pad 5 is row 6.
    oldList.setExpanded(0, true);
    newList.setExpanded(1, true);  // B's pads at rows 2..16
    const DrumKitPtr source = oldList.kitAt(0);
    const DrumKitPtr dest = newList.kitAt(1);
    // Byte values taken before the copy: pad 5 is the target and pad 4 a neighbour that must not
    // change.
    const QByteArray pad4Before = dest->getInstrument(4);
    const QByteArray pad5Before = dest->getInstrument(5);

    // A kit row selected in the new library: nothing happens.
    oldList.setSelected(3, true);  // source pad 3
    newList.setSelected(0, true);
    // Choice 1 is the entry that brings up the pad map when whole kits are copied. With a pad
    // selected in the source it must not open the dialog.
    ops.copyButtonAction(1);
    EXPECT_EQ(chooser.shown, 0) << "no pad-map dialog for a pad";
    EXPECT_EQ(dest->getInstrument(5), pad5Before);
    // Two kits and B's 15 pad rows, so the refused pad copy has not added a kit either.
    EXPECT_EQ(newList.rowCount(), 17);

    // Pad 3 of the source onto the selected pad 5 (row 6).
    newList.selectNone();
    newList.setSelected(6, true);
    ops.copyButtonAction(0);
    // A changed copy takes the kit's place in the row.
    const DrumKitPtr now = newList.kitAt(1);
    EXPECT_NE(now->getInstrument(5), pad5Before);
    // With true getInstrName gives the head and with false the rim. Both must come from source pad
    // 3, since a pad is copied whole.
    EXPECT_EQ(now->getInstrName(5, true), source->getInstrName(3, true));
    EXPECT_EQ(now->getInstrName(5, false), source->getInstrName(3, false));
    EXPECT_EQ(now->getInstrument(4), pad4Before);
    // dest still points to the kit the row held before, and that object must keep its old pad.
    EXPECT_EQ(dest->getInstrument(5), pad5Before);
    // The shown row is refreshed along with the kit. Pad n of Src 1 has instrument n + 1 on its
    // head, so pad 3 shows Inst 4.
    EXPECT_EQ(newList.cell(6, 0), QStringLiteral("Inst 4"));
    EXPECT_EQ(selectedRows(newList), (QList<int>{6}));
    EXPECT_EQ(Functions::folderCount(newList), 2);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(CopyTest, SingleSetupItemGoesOntoTheSameNumberedItem)
{
    KitListOps::appendKitRow(oldList, td30Kit(QStringLiteral("Src 1"), 1), QStringLiteral("1"));
    auto src = setup(QStringLiteral("SRCBACKUP"));
    // Gives item 2 bytes that differ from those in the other setup, so the result shows which side
    // they came from.
    src->setItem(2, QByteArray("source trig"), QStringLiteral("SRCBACKUP"));
    KitListOps::insertSetupRow(oldList, src, QStringLiteral("TD0"));
    const auto dst = setup(QStringLiteral("NEWBACKUP"));
    KitListOps::insertSetupRow(newList, dst, QStringLiteral("TD0"));
    oldList.setExpanded(0, true);
    newList.setExpanded(0, true);
    // Reads the setup from the row at each call. The copy puts a new object there, so a pointer
    // taken once would go on showing the former setup.
    const auto now = [this] { return KitListOps::setupAt(newList, 0); };

    // Item 2 onto item 3: nothing.
    oldList.setSelected(2, true);
    newList.setSelected(3, true);
    ops.copyButtonAction(0);
    // The same pointer as before: with item numbers that differ the setup is not even replaced by
    // an equal copy.
    EXPECT_EQ(now(), dst);
    EXPECT_EQ(dst->getItem(2), QByteArray(8, 'b'));
    EXPECT_EQ(dst->getItem(3), QByteArray(8, 'c'));

    // Item 2 onto item 2: bytes and label replaced, rows rebuilt, row kept selected.
    newList.selectNone();
    newList.setSelected(2, true);
    ops.copyButtonAction(0);
    EXPECT_EQ(now()->getItem(2), QByteArray("source trig"));
    EXPECT_EQ(now()->getItemName(2), QStringLiteral("SRCBACKUP\tTrig"));
    EXPECT_EQ(now()->getItem(3), QByteArray(8, 'c'));
    // The setup the row held before stays as it was: it is a value others
    // may still hold (the Undo history above all).
    EXPECT_EQ(dst->getItem(2), QByteArray(8, 'b'));
    EXPECT_EQ(dst->getItemName(2), QStringLiteral("NEWBACKUP\tTrig"));
    // Column 0 shows the part of the item's name before the tab. Item 1 keeps its own label, so
    // one setup can show items from two backups.
    EXPECT_EQ(newList.cell(2, 0), QStringLiteral("SRCBACKUP"));
    EXPECT_EQ(newList.cell(1, 0), QStringLiteral("NEWBACKUP"));
    EXPECT_EQ(selectedRows(newList), (QList<int>{2}));
}

TEST_F(CopyTest, CustomPadArrangement)
{
    fillSource(2);
    // Set before the copy, so that the copy of Src 2 made through the pad map has a comment to
    // carry over.
    oldList.kitAt(1)->changeComment(QStringLiteral("kept"));
    oldList.setSelected(0, true);
    oldList.setSelected(1, true);
    // Destination pad 1 takes source pad 2 and pad 2 takes pad 1.
    QVector<qint64> swap(15);
    // Index is the destination pad less one and value the source pad less one, so i to i is the
    // plain arrangement and swapping the first two entries exchanges pads 1 and 2.
    for (int i = 0; i < 15; ++i)
        swap[i] = i;
    std::swap(swap[0], swap[1]);
    chooser.answer = swap;
    ops.copyButtonAction(1);
    EXPECT_EQ(chooser.shown, 1) << "one dialog for the whole copy";
    ASSERT_EQ(Functions::folderCount(newList), 2);
    for (int r = 0; r < 2; ++r) {
        const DrumKitPtr source = oldList.kitAt(r);
        const DrumKitPtr copy = newList.kitAt(r);
        EXPECT_EQ(copy->getInstrName(1, true), source->getInstrName(2, true));
        EXPECT_EQ(copy->getInstrName(2, true), source->getInstrName(1, true));
        // A pad the map leaves in place must match in its whole block, not just in its instrument
        // names.
        EXPECT_EQ(copy->getInstrument(3), source->getInstrument(3));
        EXPECT_EQ(copy->getName(), source->getName());
        EXPECT_EQ(copy->getComment(), source->getComment());
    }
    EXPECT_EQ(newList.cell(1, 1), QStringLiteral("kept"));

    // A cancelled dialog gives plain copies.
    chooser.answer.clear();
    ops.copyButtonAction(1);
    EXPECT_EQ(chooser.shown, 2);
    // The source selection is still in place, so the second copy adds the same two kits again, at
    // rows 2 and 3. The limit of 4 set further down then leaves no room.
    ASSERT_EQ(Functions::folderCount(newList), 4);
    EXPECT_EQ(newList.kitAt(2)->toBinary(), oldList.kitAt(0)->toBinary());

    // While full, the dialog is still shown, then the message follows.
    useModel("TD-30", 4);
    ops.copyButtonAction(1);
    EXPECT_EQ(chooser.shown, 3);
    EXPECT_EQ(prompts.shown,
              (QStringList{"Your new kit library is full.  No selected kit was copied; 2 kits were not copied."}));
}

TEST_F(CopyTest, BlankKits)
{
    useModel("TD-30", 3);
    // No blank kit for the model: said, not silently ignored.
    ops.copyButtonAction(2);
    EXPECT_EQ(prompts.shown, (QStringList{"There is no blank kit for the TD-30 module.  No kits were copied."}));
    // Without a blank kit no empty row may be added in its place.
    EXPECT_EQ(newList.rowCount(), 0);

    ops.settings.blankKit = td30Kit(QStringLiteral("New Kit"), 9);
    ops.settings.blankKit->changeComment(QStringLiteral("blank"));
    prompts.shown.clear();
    // Starting at kit 2 of 3 leaves room for two kits, numbered 2 and 3, so the two calls that
    // follow fill the library exactly.
    ops.settings.kitNumberText = QStringLiteral("2");
    ops.copyButtonAction(2);
    ops.copyButtonAction(2);
    EXPECT_EQ(column(newList, 0), (QStringList{"New Kit", "New Kit"}));
    EXPECT_EQ(column(newList, 1), (QStringList{"blank", "blank"}));
    EXPECT_EQ(kitNumbers(newList), (QStringList{"2", "3"}));
    // The rows share neither a kit with each other nor the one in the settings; otherwise renaming
    // one blank kit would rename the rest and change what later copies start from.
    EXPECT_NE(newList.kitAt(0), newList.kitAt(1));
    EXPECT_NE(newList.kitAt(0), ops.settings.blankKit);
    EXPECT_TRUE(prompts.shown.isEmpty());

    // Full now: the blank-kit message, whether or not a custom arrangement.
    for (int choice : {2, 3}) {
        ops.copyButtonAction(choice);
        EXPECT_EQ(prompts.shown.takeLast(), QStringLiteral("Your new kit library is full.  No kits were copied."));
    }
    // A full library refuses choice 3 before the pad map is shown. Copying selected kits through
    // the map differs: there the dialog comes first and the message after it.
    EXPECT_EQ(chooser.shown, 0);

    // Through the pad map.
    newList.clear();
    QVector<qint64> map(15);
    // Reverses the pads: index 0 holds 14, so pad 1 of the new kit takes pad 15 of the blank kit.
    for (int i = 0; i < 15; ++i)
        map[i] = 14 - i;
    chooser.answer = map;
    ops.copyButtonAction(3);
    ASSERT_EQ(Functions::folderCount(newList), 1);
    EXPECT_EQ(newList.kitAt(0)->getInstrName(1, true), ops.settings.blankKit->getInstrName(15, true));

    // Entries outside the menu do nothing.
    ops.copyButtonAction(4);
    ops.copyButtonAction(-1);
    EXPECT_EQ(Functions::folderCount(newList), 1);
}

TEST_F(CopyTest, PlainCopyClearsThePadPatternSwitch)
{
    // Starts the switch as true, so that finding it false afterwards is the work of the copy.
    drumUtilities::state().erasePadPattern = true;
    fillSource(1);
    oldList.setSelected(0, true);
    ops.copyButtonAction(0);
    EXPECT_FALSE(drumUtilities::state().erasePadPattern);
}

// --- the "First Kit #:" field ---------------------------------------------------------

TEST_F(CopyTest, FirstKitNumberCorrectionsAndDeletion)
{
    const QString deleteTwo = QStringLiteral("The maximum kit number supported by your module is 50.  Starting at "
                                             "kit 50, the last 2 kits of your kit library do not fit.  Delete them?");
    // One entry typed into the field, with the state before it and what must be left afterwards.
    // The number in effect before is 1 in each case.
    struct Case {
        const char* what;
        qint64 maxKits;
        int kits;
        bool expandLast;
        const char* typed;
        int answer;                 // to the question before a deletion (-1: dismissed)
        const char* field;          // the text afterwards
        QStringList numbers;        // column 2 of the kit rows afterwards
        QStringList messages;
    };
    // The typed number is corrected first and the kits are fitted to it next. 75 becomes 50, where
    // 3 kits would need 50 to 52, so 2 must go; 49 needs 49 to 51, so 1 must go. Empty text and 00
    // become 1.
    const Case cases[] = {
        {"75 on a 50-kit model", 50, 3, false, "75", 1, "50", {"50"},
         {deleteTwo,
          "The maximum kit number supported by your module is 50.  2 kits were deleted from the end of your kit library."}},
        {"one kit deleted", 50, 3, true, "49", 1, "49", {"49", "50"},
         {"The maximum kit number supported by your module is 50.  Starting at kit 49, the last kit of your kit "
          "library does not fit.  Delete it?",
          "The maximum kit number supported by your module is 50.  1 kit was deleted from the end of your kit library."}},
        {"cancel restores the number", 50, 3, true, "75", 0, "1", {"1", "2", "3"}, {deleteTwo}},
        {"dismissed restores the number", 50, 3, false, "75", -1, "1", {"1", "2", "3"}, {deleteTwo}},
        {"empty text", 50, 2, false, "", -1, "1", {"1", "2"}, {}},
        {"zero", 50, 2, false, "00", -1, "1", {"1", "2"}, {}},
        {"fits: renumbered only", 50, 4, false, "10", -1, "10", {"10", "11", "12", "13"}, {}},
        {"100-kit model tops at 99", 100, 3, false, "99", 1, "99", {"99", "100"},
         {"The maximum kit number supported by your module is 100.  Starting at kit 99, the last kit of your kit "
          "library does not fit.  Delete it?",
          "The maximum kit number supported by your module is 100.  1 kit was deleted from the end of your kit library."}},
    };
    for (const Case& c : cases) {
        newList.clear();
        prompts.shown.clear();
        prompts.answers.clear();
        prompts.askedButtons.clear();
        fieldTexts.clear();
        useModel("TD-30", c.maxKits);
        ops.settings.kitNumberText = QStringLiteral("1");
        const QStringList names{"A", "B", "C", "D"};
        fillNew(names.mid(0, c.kits), true);
        // Done while the rows are all collapsed, so that the last row is the last kit itself. Its
        // pad rows then have to vanish together with the kit.
        if (c.expandLast)
            newList.setExpanded(newList.rowCount() - 1, true);
        newList.setExpanded(1, true);  // the first kit's pads stay
        const int rowsBefore = newList.rowCount();
        // A -1 queues no answer, which stands for a dismissed question; cases that ask nothing use
        // it too.
        if (c.answer >= 0)
            prompts.answers.enqueue(c.answer);
        const int updates = captionUpdates;
        // The number of messages tells the outcomes apart: a deletion gives the question and a
        // report, a refusal just the question, and a number that fits gives none.
        const bool cancelled = c.messages.size() == 1;
        // The report of a deletion speaks over the list as it now stands:
        // renumbered, its heading counted afresh.
        QStringList numbersBehindReport;
        // No real count is -1, so the check further down fails if the report is not shown.
        int updatesBehindReport = -1;
        prompts.onShown = [&](const QString& text) {
            if (text.contains(QStringLiteral("deleted from the end"))) {
                numbersBehindReport = kitNumbers(newList);
                updatesBehindReport = captionUpdates;
            }
        };
        EXPECT_EQ(ops.kitNumberTextChange(QString::fromLatin1(c.typed)), QString::fromLatin1(c.field)) << c.what;
        // The handler refers to variables of this pass of the loop, so it must be gone before they
        // are.
        prompts.onShown = nullptr;
        EXPECT_EQ(ops.settings.kitNumberText, QString::fromLatin1(c.field)) << c.what;
        if (cancelled) {
            // The corrected text first, then the number in effect before.
            EXPECT_EQ(fieldTexts, (QStringList{QStringLiteral("50"), QStringLiteral("1")})) << c.what;
        } else if (QString::fromLatin1(c.typed) != QString::fromLatin1(c.field)) {
            // The field is written once, and just when the corrected text differs from the typed
            // one; writing back an unchanged text is ruled out by the branch below.
            EXPECT_EQ(fieldTexts, (QStringList{QString::fromLatin1(c.field)})) << c.what;
        } else {
            EXPECT_TRUE(fieldTexts.isEmpty()) << c.what;
        }
        EXPECT_EQ(kitNumbers(newList), c.numbers) << c.what;
        EXPECT_EQ(prompts.shown, c.messages) << c.what;
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(prompts.askedButtons, (QList<QStringList>{{QStringLiteral("Cancel"), QStringLiteral("Delete")}}))
                << c.what;
        }
        if (cancelled) {
            // Nothing deleted, nothing renumbered or recaptioned.
            EXPECT_EQ(newList.rowCount(), rowsBefore) << c.what;
            // A refused deletion leaves list and caption alone, so the checks after it, which
            // expect one update, are skipped.
            EXPECT_EQ(captionUpdates, updates) << c.what;
            continue;
        }
        EXPECT_EQ(captionUpdates, updates + 1) << c.what;
        if (c.messages.size() == 2) {
            EXPECT_EQ(numbersBehindReport, c.numbers) << c.what;
            EXPECT_EQ(updatesBehindReport, updates + 1) << c.what;
        }
        // The setup row and the first kit's pad rows stay; nothing is left
        // of the deleted kits.
        EXPECT_TRUE(KitListOps::hasSetupRow(newList)) << c.what;
        // Setup row, remaining kits and the first kit's 15 pads: with 49 and 50 left that is 1 + 2
        // + 15 = 18. A leftover pad row of a deleted kit would raise the sum.
        EXPECT_EQ(newList.rowCount(), 1 + c.numbers.size() + 15) << c.what;

        // A second run on the same text changes nothing.
        prompts.shown.clear();
        // The settled text is already within range and the kits fit, so no question may come up
        // again.
        ops.kitNumberTextChange(ops.settings.kitNumberText);
        EXPECT_TRUE(prompts.shown.isEmpty()) << c.what;
        EXPECT_EQ(kitNumbers(newList), c.numbers) << c.what;
    }
}

TEST_F(CopyTest, FirstKitNumberWithoutAModelDoesNotLoop)
{
    useModel("TD-30", 0);
    fillNew({"A", "B"});
    // With a maximum of 0 no number can be brought into range. Both 5 and 0 come back as typed,
    // the field is not rewritten and the kits are not offered for deletion.
    EXPECT_EQ(ops.kitNumberTextChange(QStringLiteral("5")), QStringLiteral("5"));
    EXPECT_EQ(ops.kitNumberTextChange(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_TRUE(fieldTexts.isEmpty());
    EXPECT_EQ(Functions::folderCount(newList), 2);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

// What Add >> says when the library could not take every selected kit,
// counts grouped and each noun agreeing with its count.
TEST(LibraryFullText, CountsWhatCameAndWhatDidNot)
{
    struct Case {
        qint64 copied, selected;
        const char* text;
    };
    // The verb follows the number copied and the noun beside it the number selected, hence "1 of
    // the 2 selected kits was copied". The rest is the difference: 1,001 - 50 = 951.
    const Case cases[] = {
        {0, 1, "No selected kit was copied; 1 kit was not copied."},
        {0, 2, "No selected kit was copied; 2 kits were not copied."},
        {1, 2, "1 of the 2 selected kits was copied; 1 kit was not copied."},
        {50, 1001, "50 of the 1,001 selected kits were copied; 951 kits were not copied."},
        {50, 31011, "50 of the 31,011 selected kits were copied; 30,961 kits were not copied."},
        {32, 215092, "32 of the 215,092 selected kits were copied; 215,060 kits were not copied."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KitListOps::libraryFullText(c.copied, c.selected),
                  QStringLiteral("Your new kit library is full.  ") + QLatin1String(c.text))
            << c.copied << " of " << c.selected;
}
