/*
 * Turns the state of a kit list and the clipboard into menu decisions: which commands are switched
 * on or off, and which ones a contextual menu offers. Control runs in two steps: describeList
 * reads the list, the selected row's kit and the clipboard once into a ListMenuInputs, and the
 * rule functions then look at nothing but that struct. The inputs are a snapshot, so they have to
 * be taken again after the selection, the rows or the clipboard change. The two lists have
 * separate rules but share the conditions for the pad commands, and both choose by the kind of the
 * selected row.
 */
#include "library/ListMenuRules.h"

#include "library/KitRowModel.h"
#include "library/ListClipboard.h"
#include "library/RowFunctions.h"

// The order of the tests matters. The row is checked first because the later calls need one that
// exists, and -1 stands for no selection. Kit rows are taken out before the parent test, since a
// kit row counts as its own parent there and would pass for a pad.
RowKind rowKindOf(const KitRowModel& list, int row)
{
    if (!list.isValidRow(row))
        return RowKind::None;
    if (list.isKitRow(row))
        return RowKind::Kit;
    if (Functions::getParentRow(list, row) != -1)
        return RowKind::Pad;
    // What is left has no kit row above it, so it belongs to the setup block at the top of the
    // list. A set tag in column 1 marks its head row.
    if (list.cellTag(row, 1).isSet())
        return RowKind::Setup;
    return RowKind::SetupItem;
}

// Neither rule function of the source list reads clickedColumn, so the default of -1 serves there.
ListMenuInputs describeList(const KitRowModel& list, const ListClipboard& clip, bool editButtonEnabled,
                            int clickedColumn)
{
    ListMenuInputs in;
    in.row = list.selectedRow();
    in.kind = rowKindOf(list, in.row);
    in.selectedCount = list.selectedCount();
    in.rowCount = list.rowCount();
    in.kitRows = Functions::folderCount(list);
    // For the other kinds, and for a pad row whose kit row holds no kit, the three pad answers
    // keep their false defaults.
    if (in.kind == RowKind::Pad) {
        const int kitRow = Functions::getParentRow(list, in.row);
        if (const DrumKitPtr kit = list.kitAt(kitRow)) {
            // Pads count from 1, directly below their kit row: with the kit at row 5, a selection
            // at row 8 is pad 3.
            const qint64 pad = in.row - kitRow;
            in.padKitPresent = true;
            in.padHasRim = kit->hasRim(pad);
            in.padChangeableRide = kit->isChangeableRide(pad);
        }
    }
    in.kitClipSet = clip.kitClip != nullptr;
    in.kitClipSupportsPasteSpecial = clip.kitClip && clip.kitClip->supportsPasteSpecial();
    in.instrClipSet = !clip.instrClip.isEmpty();
    in.td0Clip = clip.td0Clip;
    in.editButtonEnabled = editButtonEnabled;
    in.clickedColumn = clickedColumn;
    return in;
}

namespace {

// Swap head and rim and the ride bell change a pad of a kit: on any other
// row, and on a pad row whose kit row holds no kit, they would do nothing.
void setPadCommands(const ListMenuInputs& in, MenuSwitches& s)
{
    // Both switches are written on each call, so a command enabled for an earlier pad row goes off
    // again when the selection moves to another kind of row.
    const bool pad = in.kind == RowKind::Pad && in.padKitPresent;
    s[QStringLiteral("EditSwapHeadandRim")] = pad && in.padHasRim;
    s[QStringLiteral("EditChangeRideBell")] = pad && in.padChangeableRide;
}

// Change Instrument shows a chooser only for a pad of a kit, for the head
// after a click in column 0 and for a rim the pad has after one in column 1.
bool changesInstrument(const ListMenuInputs& in)
{
    // A pad without a rim gives true for column 0 and false for column 1. A clickedColumn of -1,
    // before any click, gives false.
    return in.kind == RowKind::Pad && in.padKitPresent
        && (in.clickedColumn == 0 || (in.clickedColumn == 1 && in.padHasRim));
}

} // namespace

MenuSwitches destListMenuRules(const ListMenuInputs& in)
{
    MenuSwitches s;
    // When nothing is selected and td0Clip is -1 as well, this comparison holds. It is therefore
    // read only in the setup case, where a row is selected.
    const bool setupPaste = in.td0Clip == in.row;
    // A new RowKind needs its own case here and in the other switches: without one the items set
    // only by the switch stay out of the map and keep their earlier state.
    switch (in.kind) {
    case RowKind::None:
        for (const char* name : {"EditChangeInstrument", "EditRename", "EditCut", "EditCopy", "EditPaste",
                                 "EditPasteSpecial", "EditPasteHead", "EditPasteRim", "EditPasteToAllKits",
                                 "EditDeleteSelection", "MIDISendKit"})
            s[QLatin1String(name)] = false;
        // Sending all kits needs no selection, only one kit row in the list.
        s[QStringLiteral("MIDISendAll")] = in.kitRows > 0;
        break;
    case RowKind::Kit:
        s[QStringLiteral("EditChangeInstrument")] = false;
        s[QStringLiteral("EditRename")] = true;
        s[QStringLiteral("EditCut")] = true;
        s[QStringLiteral("EditCopy")] = true;
        // A kit row takes only a copied kit and a pad row only a copied instrument: what the
        // clipboard holds of the other sort does not enable Paste.
        s[QStringLiteral("EditPaste")] = in.kitClipSet;
        s[QStringLiteral("EditPasteSpecial")] = in.kitClipSet && in.kitClipSupportsPasteSpecial;
        s[QStringLiteral("EditPasteHead")] = false;
        s[QStringLiteral("EditPasteRim")] = false;
        s[QStringLiteral("EditPasteToAllKits")] = false;
        s[QStringLiteral("EditDeleteSelection")] = true;
        s[QStringLiteral("MIDISendKit")] = true;
        s[QStringLiteral("MIDISendAll")] = true;
        break;
    case RowKind::Pad:
        s[QStringLiteral("EditChangeInstrument")] = changesInstrument(in);
        s[QStringLiteral("EditRename")] = false;
        s[QStringLiteral("EditCut")] = false;
        s[QStringLiteral("EditCopy")] = true;
        s[QStringLiteral("EditPaste")] = in.instrClipSet;
        s[QStringLiteral("EditPasteSpecial")] = false;
        s[QStringLiteral("EditPasteHead")] = in.instrClipSet;
        s[QStringLiteral("EditPasteRim")] = in.instrClipSet;
        s[QStringLiteral("EditPasteToAllKits")] = in.instrClipSet;
        s[QStringLiteral("EditDeleteSelection")] = true;
        s[QStringLiteral("MIDISendKit")] = true;
        break;
    case RowKind::Setup:
    case RowKind::SetupItem:
        s[QStringLiteral("EditChangeInstrument")] = false;
        // Setup and its items share this case and differ only here: the head row can be renamed,
        // an item cannot.
        s[QStringLiteral("EditRename")] = in.kind == RowKind::Setup;
        s[QStringLiteral("EditCut")] = false;
        s[QStringLiteral("EditCopy")] = false;
        // A kit on the clipboard cannot land here, but Paste runs and says
        // why (Select All puts the setup row first) instead of doing nothing.
        s[QStringLiteral("EditPaste")] = setupPaste || in.kitClipSet;
        for (const char* name : {"EditPasteSpecial", "EditPasteHead", "EditPasteRim", "EditPasteToAllKits",
                                 "MIDISendKit"})
            s[QLatin1String(name)] = false;
        s[QStringLiteral("EditDeleteSelection")] = true;
        s[QStringLiteral("MIDISendAll")] = true;
        break;
    }
    // The pad commands act on a pad row of a kit, and only there.
    setPadCommands(in, s);
    // Whatever the kind of row.
    if (in.selectedCount > 0) {
        s[QStringLiteral("EditKit")] = in.editButtonEnabled;
    } else {
        // This has to follow the switch, because it overrides the EditPaste value that a case may
        // have set.
        s[QStringLiteral("EditKit")] = false;
        s[QStringLiteral("EditPaste")] = false;
    }
    s[QStringLiteral("EditSelectNone")] = true;
    s[QStringLiteral("EditDeleteAll")] = true;
    return s;
}

// Starts with the commands that would change the list, off for each kind of row, so the switch
// below decides only about copying and sending.
MenuSwitches sourceListMenuRules(const ListMenuInputs& in)
{
    MenuSwitches s;
    for (const char* name : {"EditPaste", "EditPasteHead", "EditPasteRim", "EditCut", "EditChangeInstrument",
                             "EditRename"})
        s[QLatin1String(name)] = false;
    s[QStringLiteral("EditSelectNone")] = true;
    switch (in.kind) {
    case RowKind::None:
        s[QStringLiteral("EditCopy")] = false;
        s[QStringLiteral("MIDISendKit")] = false;
        s[QStringLiteral("MIDISendAll")] = in.kitRows > 0;
        break;
    case RowKind::Kit:
        s[QStringLiteral("EditCopy")] = true;
        s[QStringLiteral("MIDISendKit")] = true;
        s[QStringLiteral("MIDISendAll")] = true;
        break;
    case RowKind::Pad:
        s[QStringLiteral("EditCopy")] = true;
        // Copy stays on for a pad row whose kit row holds no kit, while sending the kit needs that
        // kit to be there.
        s[QStringLiteral("MIDISendKit")] = in.padKitPresent;
        s[QStringLiteral("MIDISendAll")] = true;
        break;
    case RowKind::Setup:
    case RowKind::SetupItem:
        s[QStringLiteral("EditCopy")] = true;
        s[QStringLiteral("MIDISendAll")] = true;
        break;
    }
    setPadCommands(in, s);
    // The source list is only copied from: these would do nothing here.
    for (const char* name : {"EditPasteSpecial", "EditPasteToAllKits", "EditDeleteAll", "EditDeleteSelection"})
        s[QLatin1String(name)] = false;
    // Goes by the selected row instead of selectedCount, which the new library's rule uses.
    s[QStringLiteral("EditKit")] = in.editButtonEnabled && in.rowCount > 0 && in.row != -1;
    return s;
}

// The items are appended in the order the menu shows them. With rows but no selection the switch
// adds nothing, and the menu still offers Select None and Delete All.
QStringList destContextMenuItems(const ListMenuInputs& in)
{
    if (in.rowCount == 0)
        return {};
    QStringList items;
    switch (in.kind) {
    case RowKind::None:
        break;
    case RowKind::Kit:
        items << QStringLiteral("EditRename") << QStringLiteral("EditCut") << QStringLiteral("EditCopy");
        if (in.kitClipSet) {
            items << QStringLiteral("EditPaste");
            if (in.kitClipSupportsPasteSpecial)
                items << QStringLiteral("EditPasteSpecial");
        }
        items << QStringLiteral("EditDeleteSelection");
        // The same condition as in destListMenuRules, so the menu does not list an Edit entry that
        // is switched off there.
        if (in.selectedCount > 0 && in.editButtonEnabled)
            items << QStringLiteral("EditKit");
        break;
    case RowKind::Pad:
        // Uses the same test as the enabling rule, so the entry appears only after a click in a
        // column that has a chooser for this pad.
        if (changesInstrument(in))
            items << QStringLiteral("EditChangeInstrument");
        items << QStringLiteral("EditCopy");
        if (in.instrClipSet)
            items << QStringLiteral("EditPaste") << QStringLiteral("EditPasteHead") << QStringLiteral("EditPasteRim")
                  << QStringLiteral("EditPasteToAllKits");
        if (in.padKitPresent && in.padChangeableRide)
            items << QStringLiteral("EditChangeRideBell");
        if (in.padKitPresent && in.padHasRim)
            items << QStringLiteral("EditSwapHeadandRim");
        break;
    case RowKind::Setup:
        items << QStringLiteral("EditRename");
        // Narrower than the enabling rule, where a kit on the clipboard also turns Paste on for a
        // setup row.
        if (in.td0Clip == in.row)
            items << QStringLiteral("EditPaste");
        break;
    case RowKind::SetupItem:
        if (in.td0Clip == in.row)
            items << QStringLiteral("EditPaste");
        break;
    }
    items << QStringLiteral("EditSelectNone") << QStringLiteral("EditDeleteAll");
    return items;
}

// Unlike the new library's menu, this one needs a selected row: without one there would be nothing
// to copy.
QStringList sourceContextMenuItems(const ListMenuInputs& in)
{
    if (in.rowCount == 0 || in.kind == RowKind::None)
        return {};
    QStringList items;
    // The pad commands come before Copy, and each appears only if the pad's kit supports it.
    if (in.kind == RowKind::Pad && in.padKitPresent) {
        if (in.padChangeableRide)
            items << QStringLiteral("EditChangeRideBell");
        if (in.padHasRim)
            items << QStringLiteral("EditSwapHeadandRim");
    }
    items << QStringLiteral("EditCopy");
    return items;
}
