#include "widgets/OpenCell.h"

#include <QAbstractItemView>

QModelIndex openCellOf(const QAbstractItemView& view)
{
    if (!view.model())
        return {};
    // The open cell is the one with an editor; a list or grid holds a few
    // thousand cells at most.
    const QAbstractItemModel& model = *view.model();
    for (int r = 0; r < model.rowCount(); ++r) {
        for (int c = 0; c < model.columnCount(); ++c) {
            const QModelIndex at = model.index(r, c);
            if (view.indexWidget(at))
                return at;
        }
    }
    return {};
}
