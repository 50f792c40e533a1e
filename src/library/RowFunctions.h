#pragma once
// Helpers over the kit-list rows: parent kit rows, kit counts, renumbering.

#include <QtGlobal>

class KitRowModel;

namespace Functions {

// The nearest kit row at or above `row` (a row whose column-0 tag holds a
// kit), or -1.
int getParentRow(const KitRowModel& list, int row);
// Number of kit rows.
int folderCount(const KitRowModel& list);
// Number of selected kit rows (pad rows and the setup row do not count).
int SelectedFolderCount(const KitRowModel& list);
// Numbers the kit rows start, start+1, ... in `column`, top to bottom
// (KitRowModel::numberKitsFrom: no row is rewritten).
void renumberColumn(KitRowModel& list, int column, qint64 start);

} // namespace Functions
