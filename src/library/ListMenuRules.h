#pragma once
// Which Edit and MIDI items the two kit lists enable, and which entries their
// contextual menus offer, for what is selected in them and what lies on the
// clipboard. Pure functions of a small description of that state, so that
// the rules are tested as tables without any widget.

#include "kits/drumKit.h"

#include <QMap>
#include <QString>
#include <QStringList>

class KitRowModel;
struct ListClipboard;

// The kind of a list's selected row (the lowest one when several are).
enum class RowKind { None, Kit, Pad, Setup, SetupItem };

// What the enabling and the contextual menus look at.
struct ListMenuInputs {
    RowKind kind = RowKind::None;
    int row = -1;                  // the selected row, -1 when none
    int selectedCount = 0;
    int rowCount = 0;
    int kitRows = 0;               // kit rows of the list
    // A pad row: whether its kit row holds a kit, and that kit's answers for
    // the pad.
    bool padKitPresent = false;
    bool padHasRim = false;
    bool padChangeableRide = false;
    // The clipboard.
    bool kitClipSet = false;
    bool kitClipSupportsPasteSpecial = false;
    bool instrClipSet = false;
    qint64 td0Clip = -1;
    // The main window's Edit button (enabled for models with a kit editor).
    bool editButtonEnabled = false;
    // The column of the New Library's latest cell click, -1 before any:
    // Change Instrument offers the head's chooser after a click in column 0
    // and the rim's after one in column 1, and nothing after any other.
    int clickedColumn = -1;
};

// Items set by one run of an enabling rule, by name; an item not in the map
// is left as it was.
using MenuSwitches = QMap<QString, bool>;

// The kind of `row` in `list`: a kit row, a pad row of a kit row above it,
// the setup row (row 0 holding setup information), or a setup item row.
RowKind rowKindOf(const KitRowModel& list, int row);
// The inputs for the selected row of `list` and the clipboard.
ListMenuInputs describeList(const KitRowModel& list, const ListClipboard& clip, bool editButtonEnabled,
                            int clickedColumn = -1);

// The new library's enabling.
MenuSwitches destListMenuRules(const ListMenuInputs& in);
// The source list's enabling; it does not tell the setup row from its items.
MenuSwitches sourceListMenuRules(const ListMenuInputs& in);

// The item names of the contextual menu, in order; empty: no menu.
QStringList destContextMenuItems(const ListMenuInputs& in);
QStringList sourceContextMenuItems(const ListMenuInputs& in);
