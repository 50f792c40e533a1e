#pragma once
// The mark of a cell that opens a pop-up menu: a filled black triangle
// pointing down near the cell's right end. With t = the cell's height / 3
// (cut toward zero) and w = its width, the corners are (w - t, t),
// (w - 3t, t) and (w - 2t, 2t) from the cell's top left corner. Every list
// and grid whose cells pop up a menu draws it through here.

#include <QPolygon>
#include <QRect>

class QPainter;

namespace PopupMarker {

// The triangle of a cell of the given size, in cell coordinates.
QPolygon triangle(int width, int height);

// Fills the triangle in black inside `cell` (painter coordinates); the
// painter's pen and brush are put back afterwards.
void paint(QPainter& painter, const QRect& cell);

} // namespace PopupMarker
