#pragma once
// The small down-pointing triangle that marks a cell as a pop-up, painted at
// the right end of the cell.

class QPainter;
class QRect;

void paintPopupMarker(QPainter* painter, const QRect& cell);
