#pragma once
// The small down-pointing triangle that marks a cell as a pop-up, painted at
// the right end of the cell: with w the cell's width and t a third of its
// height, (w-t, t), (w-3t, t), (w-2t, 2t) in the cell's own coordinates.

#include <QPolygon>

class QPainter;
class QRect;
class QSize;

QPolygon popupMarkerTriangle(const QSize& cell);
void paintPopupMarker(QPainter* painter, const QRect& cell);
