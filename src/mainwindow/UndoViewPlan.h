#pragma once
// How Undo and Redo keep the user's view of a list they put back: which
// kits stay open and which rows are selected, from what the list shows now
// and the picture it goes back to.

#include "library/KitRowModel.h"

#include <QPair>
#include <QStringList>
#include <QVector>

// A top-level row with the rows under it, as the view-keeping sees it: the
// kit it holds (by its frozen contents: `kit` only tells kits apart), its
// texts, whether it is open, and which of its rows are selected (0: the row
// itself, 1 the first row under it...).
struct ViewBlock {
    int first = 0;
    int end = 0;
    const void* kit = nullptr;
    QStringList cells;
    bool open = false;
    QVector<int> selected;
};

// The blocks of `rows` (anything with `depth`, `cells`, `expanded` and
// `selected`); `kitOf(r)` names the contents of row r's kit, or null.
template <class Rows, class KitOf>
QVector<ViewBlock> viewBlocksOf(const Rows& rows, KitOf kitOf)
{
    QVector<ViewBlock> out;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r].depth == 0 || out.isEmpty()) {
            ViewBlock b;
            b.first = r;
            b.kit = kitOf(r);
            b.cells = rows[r].cells;
            b.open = rows[r].expanded;
            out.append(b);
        }
        ViewBlock& b = out.last();
        b.end = r + 1;
        if (rows[r].selected)
            b.selected << r - b.first;
    }
    return out;
}

// Which kits stay open and which rows are selected when a list is put back
// to a picture (`to`) from what it shows now (`now`). Kits are followed by
// their frozen contents; rows that are not there on both sides but stand
// between the same neighbours are taken as one row the step changed.
struct ViewPlan {
    QVector<bool> open;                    // per block of `to`
    QVector<QPair<int, int>> selected;     // (block of `to`, row in it)
};

ViewPlan planView(const QVector<ViewBlock>& now, const QVector<ViewBlock>& to);
