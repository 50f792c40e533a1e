#include "library/RowFunctions.h"

#include "library/KitRowModel.h"

#include <QString>

namespace Functions {

int getParentRow(const KitRowModel& list, int row)
{
    if (row >= list.rowCount())
        row = list.rowCount() - 1;
    for (; row >= 0; --row) {
        if (list.isKitRow(row))
            return row;
    }
    return -1;
}

int folderCount(const KitRowModel& list) { return list.kitRowCount(); }

int SelectedFolderCount(const KitRowModel& list) { return list.selectedKitCount(); }

void renumberColumn(KitRowModel& list, int column, qint64 start)
{
    // The list works each number out from the kit's place: no row changes.
    list.numberKitsFrom(column, start);
}

} // namespace Functions
