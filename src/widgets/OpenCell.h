#pragma once
// The cell a view has open for typing, whatever opened it (a click, Tab from
// the cell before, the edit key) and wherever its row has moved since.

#include <QModelIndex>

class QAbstractItemView;

// The index of the cell whose editor is open in `view`; invalid when none.
// Views ask it only while in their editing state.
QModelIndex openCellOf(const QAbstractItemView& view);
