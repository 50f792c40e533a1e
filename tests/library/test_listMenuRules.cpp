// The Edit and MIDI enabling of the two kit lists and their contextual
// menus, as tables over the kind of the selected row and the clipboard.

#include "test_listopsFixtures.h"

#include "library/ListClipboard.h"
#include "library/ListMenuRules.h"

using namespace listops;

namespace {

// The items the rules may set, in the order of the expectation strings, in
// groups: "ChangeInstrument Rename Cut Copy  Paste PasteSpecial PasteHead
// PasteRim PasteToAllKits  Swap RideBell  DeleteSelection SendKit SendAll
// EditKit SelectNone DeleteAll SelectAll"; '1' on, '0' off, '-' left as it was.
const char* const kItems[] = {
    "EditChangeInstrument", "EditRename", "EditCut", "EditCopy", "EditPaste", "EditPasteSpecial",
    "EditPasteHead", "EditPasteRim", "EditPasteToAllKits", "EditSwapHeadandRim", "EditChangeRideBell",
    "EditDeleteSelection", "MIDISendKit", "MIDISendAll", "EditKit", "EditSelectNone", "EditDeleteAll",
    "EditSelectAll",
};

// Renders a rule result as one digit string so that a whole set of switches compares in a single
// EXPECT_EQ and a mismatch shows its position. It looks up just the names in kItems, so an item
// missing from that table is never compared, whatever the rules set for it.
QString code(const MenuSwitches& s)
{
    QString out;
    int i = 0;
    for (const char* name : kItems) {
        // These are the indices of the first item of each later group. Adding or removing an item
        // in kItems shifts them, and the expectation strings with them.
        if (i == 4 || i == 9 || i == 11 || i == 14)
            out += QLatin1Char(' ');
        ++i;
        const auto it = s.constFind(QLatin1String(name));
        // An absent key is kept apart from a false one: '-' means the rules did not touch the
        // item, '0' that they switched it off.
        out += it == s.constEnd() ? QLatin1Char('-') : (*it ? QLatin1Char('1') : QLatin1Char('0'));
    }
    return out;
}

// Baseline that the cases then modify. The clipboard fields keep their ListMenuInputs defaults,
// which the first cases rely on to mean an empty clipboard.
ListMenuInputs row(RowKind kind, int r, int kits = 3)
{
    ListMenuInputs in;
    in.kind = kind;
    in.row = r;
    in.selectedCount = kind == RowKind::None ? 0 : 1;
    in.rowCount = 8;
    in.kitRows = kits;
    in.editButtonEnabled = true;
    in.clickedColumn = 0;   // the kit name column: Change Instrument takes the head
    return in;
}

// One set of inputs with the four results expected from it. The menus are compared as QStringList,
// so the order of their entries counts as well as their presence.
struct Case {
    const char* what;
    ListMenuInputs in;
    const char* dest;      // expected enabling of the new library
    const char* source;    // expected enabling of the source list
    QStringList destMenu;  // contextual menus
    QStringList sourceMenu;
};

// The inputs are changed step by step between the add calls, and add takes them by value, so a
// case keeps the state at its call while later ones inherit it. Moving a case or an assignment
// therefore changes what the following cases test.
std::vector<Case> cases()
{
    std::vector<Case> c;
    auto add = [&](const char* what, ListMenuInputs in, const char* d, const char* s, QStringList dm,
                   QStringList sm) { c.push_back({what, in, d, s, dm, sm}); };
    const QStringList tail = {"EditSelectNone", "EditDeleteAll"};

    ListMenuInputs none = row(RowKind::None, -1, 0);
    none.rowCount = 0;
    add("empty list", none, "0000 00000 00 000 011-", "0000 00000 00 000 010-", {}, {});
    // With rows present the new library's menu gains its two closing entries, while both enabling
    // strings stay as they were for the empty list.
    none.rowCount = 2;
    add("no row, setup row only", none, "0000 00000 00 000 011-", "0000 00000 00 000 010-", tail, {});
    // Kit rows turn on MIDISendAll in both lists even with nothing selected: the fourth group goes
    // from 000 to 001.
    ListMenuInputs noneKits = row(RowKind::None, -1, 2);
    add("no row, kits", noneKits, "0000 00000 00 001 011-", "0000 00000 00 001 010-", tail, {});

    ListMenuInputs kit = row(RowKind::Kit, 2);
    add("kit row, empty clipboard", kit, "0111 00000 00 111 111-", "0001 00000 00 011 110-",
        {"EditRename", "EditCut", "EditCopy", "EditDeleteSelection", "EditKit", "EditSelectNone", "EditDeleteAll"},
        {"EditCopy"});
    kit.kitClipSet = true;
    add("kit row, clipboard kit without Paste Special", kit, "0111 10000 00 111 111-", "0001 00000 00 011 110-",
        {"EditRename", "EditCut", "EditCopy", "EditPaste", "EditDeleteSelection", "EditKit", "EditSelectNone",
         "EditDeleteAll"},
        {"EditCopy"});
    kit.kitClipSupportsPasteSpecial = true;
    // Two inputs change at once here: Paste Special comes on through the clipboard kit, and
    // EditKit goes off in both lists and leaves the new library's menu.
    kit.editButtonEnabled = false;
    add("kit row, clipboard kit with Paste Special, no editor", kit, "0111 11000 00 111 011-",
        "0001 00000 00 011 010-",
        {"EditRename", "EditCut", "EditCopy", "EditPaste", "EditPasteSpecial", "EditDeleteSelection",
         "EditSelectNone", "EditDeleteAll"},
        {"EditCopy"});

    ListMenuInputs pad = row(RowKind::Pad, 3);
    pad.padKitPresent = true;
    pad.padHasRim = true;
    add("pad with rim, empty instrument clipboard", pad, "1001 00000 10 11- 111-", "0001 00000 10 011 110-",
        {"EditChangeInstrument", "EditCopy", "EditSwapHeadandRim", "EditSelectNone", "EditDeleteAll"},
        {"EditSwapHeadandRim", "EditCopy"});
    // Without a rim the swap gives way to the ride bell, so the third group turns from 10 to 01.
    // The instrument clipboard enables every paste item but Paste Special, hence 10111.
    pad.padHasRim = false;
    pad.padChangeableRide = true;
    pad.instrClipSet = true;
    pad.kitClipSet = true;  // the kit clipboard plays no part on a pad row
    add("ride pad without rim, instrument on clipboard", pad, "1001 10111 01 11- 111-", "0001 00000 01 011 110-",
        {"EditChangeInstrument", "EditCopy", "EditPaste", "EditPasteHead", "EditPasteRim", "EditPasteToAllKits",
         "EditChangeRideBell", "EditSelectNone", "EditDeleteAll"},
        {"EditChangeRideBell", "EditCopy"});
    // The ride flag is still set, yet Change Instrument and the ride bell both go off. The pastes
    // stay on, and MIDISendKit goes off in the source list only.
    pad.padKitPresent = false;
    // No kit: no chooser would open.
    add("pad whose kit row holds no kit", pad, "0001 10111 00 11- 111-", "0001 00000 00 001 110-",
        {"EditCopy", "EditPaste", "EditPasteHead", "EditPasteRim", "EditPasteToAllKits", "EditSelectNone",
         "EditDeleteAll"},
        {"EditCopy"});
    // Change Instrument opens the head's chooser after a click in column 0,
    // the rim's after one in column 1, and nothing after any other click.
    ListMenuInputs clicked = row(RowKind::Pad, 3);
    clicked.padKitPresent = true;
    clicked.padHasRim = true;
    clicked.clickedColumn = 1;
    add("pad with rim, its rim column clicked", clicked, "1001 00000 10 11- 111-", "0001 00000 10 011 110-",
        {"EditChangeInstrument", "EditCopy", "EditSwapHeadandRim", "EditSelectNone", "EditDeleteAll"},
        {"EditSwapHeadandRim", "EditCopy"});
    // The click still points at the rim, but this pad has none, so Change Instrument goes off
    // along with the swap.
    clicked.padHasRim = false;
    add("pad without rim, its rim column clicked", clicked, "0001 00000 00 11- 111-", "0001 00000 00 011 110-",
        {"EditCopy", "EditSelectNone", "EditDeleteAll"}, {"EditCopy"});
    for (const int column : {2, -1}) {
        // Restores the rim cleared for the previous case, so that the clicked column alone
        // accounts for Change Instrument being off.
        clicked.padHasRim = true;
        clicked.clickedColumn = column;
        add(column == -1 ? "pad, no click yet" : "pad, a third column clicked", clicked,
            "0001 00000 10 11- 111-", "0001 00000 10 011 110-",
            {"EditCopy", "EditSwapHeadandRim", "EditSelectNone", "EditDeleteAll"},
            {"EditSwapHeadandRim", "EditCopy"});
    }

    ListMenuInputs setupRow = row(RowKind::Setup, 0);
    // 0 stands for the whole setup and matches row 0, so Paste is on. Delete Selection is enabled
    // too, though the contextual menu does not offer it.
    setupRow.td0Clip = 0;
    add("setup row, setup copied", setupRow, "0100 10000 00 101 111-", "0001 00000 00 0-1 110-",
        {"EditRename", "EditPaste", "EditSelectNone", "EditDeleteAll"}, {"EditCopy"});
    setupRow.td0Clip = -1;
    // Paste stays enabled here but is left out of the contextual menu, so the two results differ
    // on purpose.
    setupRow.kitClipSet = true;
    add("setup row, kit copied: Paste says why it cannot land", setupRow, "0100 10000 00 101 111-",
        "0001 00000 00 0-1 110-", {"EditRename", "EditSelectNone", "EditDeleteAll"}, {"EditCopy"});
    // The menus equal those of the previous case; only the Paste digit tells the two apart.
    setupRow.kitClipSet = false;
    add("setup row, nothing copied", setupRow, "0100 00000 00 101 111-", "0001 00000 00 0-1 110-",
        {"EditRename", "EditSelectNone", "EditDeleteAll"}, {"EditCopy"});

    ListMenuInputs item = row(RowKind::SetupItem, 3);
    // The copied item's number equals the row, 3, so Paste is on; with 0 in the next case it no
    // longer matches and Paste goes off.
    item.td0Clip = 3;
    add("setup item 3, item 3 copied", item, "0000 10000 00 101 111-", "0001 00000 00 0-1 110-",
        {"EditPaste", "EditSelectNone", "EditDeleteAll"}, {"EditCopy"});
    item.td0Clip = 0;
    add("setup item 3, whole setup copied", item, "0000 00000 00 101 111-", "0001 00000 00 0-1 110-",
        {"EditSelectNone", "EditDeleteAll"}, {"EditCopy"});
    return c;
}

} // namespace

TEST(ListMenuRules, EnablingAndContextualMenusByRowAndClipboard)
{
    // EXPECT rather than ASSERT lets the remaining cases run after a failure, and c.what names the
    // one that failed.
    for (const Case& c : cases()) {
        EXPECT_EQ(code(destListMenuRules(c.in)), QLatin1String(c.dest)) << c.what;
        EXPECT_EQ(code(sourceListMenuRules(c.in)), QLatin1String(c.source)) << c.what;
        EXPECT_EQ(destContextMenuItems(c.in), c.destMenu) << c.what;
        EXPECT_EQ(sourceContextMenuItems(c.in), c.sourceMenu) << c.what;
    }
}

TEST(ListMenuRules, SourceEditKitNeedsASelectedRowAndTheEditButton)
{
    ListMenuInputs in = row(RowKind::Kit, 1);
    EXPECT_TRUE(sourceListMenuRules(in).value(QStringLiteral("EditKit")));
    in.editButtonEnabled = false;
    EXPECT_FALSE(sourceListMenuRules(in).value(QStringLiteral("EditKit")));
    in = row(RowKind::None, -1);
    // row() has set editButtonEnabled back to true, so the missing selection alone must give
    // false. value() also returns false for an absent key; the table above is what pins an
    // explicit '0'.
    EXPECT_FALSE(sourceListMenuRules(in).value(QStringLiteral("EditKit")));
}

using ListDescribeTest = ListOpsTest;

// The rules' inputs as read from real rows and the clipboard.
TEST_F(ListDescribeTest, RowsAreToldApartAndPadsAskTheirKit)
{
    fillNew({"A", "B"}, true);
    // The setup has to be expanded first: its three items push kit "B" from row 2 to row 5, the
    // row the next call uses.
    newList.setExpanded(0, true);   // setup row 0, items 1..3
    newList.setExpanded(5, true);   // kit "B" at row 5, pads from row 6
    DrumKitPtr kitClip;
    QByteArray instrClip;
    qint64 td0Clip = 2;
    // Built while kitClip is still null, yet kitClipSet is expected to be true after the later
    // assignment. The clipboard thus has to refer to these locals, which must outlive it.
    const ListClipboard clip{kitClip, instrClip, td0Clip};
    struct Expect { int row; RowKind kind; };
    for (const Expect& e : {Expect{0, RowKind::Setup}, Expect{2, RowKind::SetupItem}, Expect{4, RowKind::Kit},
                            Expect{5, RowKind::Kit}, Expect{7, RowKind::Pad}, Expect{-1, RowKind::None}}) {
        EXPECT_EQ(rowKindOf(newList, e.row), e.kind) << e.row;
    }
    newList.setSelected(7, true);   // pad 2 of "B"
    kitClip = td30Kit(QStringLiteral("Clip"));
    ListMenuInputs in = describeList(newList, clip, true);
    EXPECT_EQ(in.kind, RowKind::Pad);
    EXPECT_EQ(in.row, 7);
    EXPECT_TRUE(in.padKitPresent);
    // Pad 2 is row 7 minus its kit's row 5. The expected value is read from the kit itself, so the
    // test does not depend on which pads of the fixture have a rim.
    EXPECT_EQ(in.padHasRim, newList.kitAt(5)->hasRim(2));
    EXPECT_TRUE(in.kitClipSet);
    EXPECT_TRUE(in.kitClipSupportsPasteSpecial);
    EXPECT_FALSE(in.instrClipSet);
    EXPECT_EQ(in.td0Clip, 2);
    // Counts the two kits only, not the setup rows or the pad rows that are expanded.
    EXPECT_EQ(in.kitRows, 2);
    EXPECT_TRUE(in.editButtonEnabled);
}
