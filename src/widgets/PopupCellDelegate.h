#pragma once
// The painter shared by the lists whose cells open a pop-up menu: column 0
// (the destination pad) in white on black, even when its row is selected;
// a cell that offers a pop-up gets a small filled black triangle pointing
// down near its right end, drawn before the cell's text.

#include <QPolygon>
#include <QStyledItemDelegate>
#include <functional>

class PopupCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The height of every row (the list's text line height).
    int rowHeight = 16;

    // Which cells outside column 0 carry the marker; every one when unset.
    std::function<bool(const QModelIndex&)> showsMarker;

    // The marker in a cell of `size`, in the cell's own coordinates: with
    // w its width and t a third of its height, (w-t, t), (w-3t, t), (w-2t, 2t).
    static QPolygon markerTriangle(const QSize& size);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
