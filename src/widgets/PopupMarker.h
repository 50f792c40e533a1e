#pragma once
// The small down-pointing triangle that marks a cell as a pop-up, painted at
// the right end of the cell: with w the cell's width and t a third of its
// height, (w-t, t), (w-3t, t), (w-2t, 2t) in the cell's own coordinates.
// A marked cell's text stays left of the triangle: it has the cell less the
// marker's room (3t at the right) and the item text margin on both sides.

#include <QPolygon>

class QKeyEvent;
class QPainter;
class QPalette;
class QRect;
class QSize;
class QWidget;

QPolygon popupMarkerTriangle(const QSize& cell);
void paintPopupMarker(QPainter* painter, const QRect& cell);

// The room the marker takes at the right end of a cell `cellHeight` high.
int popupMarkerRoom(int cellHeight);
// The margin an item view leaves on each side of a cell's text.
int itemTextMargin(const QWidget* view);
// Where the text of a marked cell is drawn.
QRect popupMarkerTextRect(const QRect& cell, const QWidget* view);

// The frame that marks the current cell of a list or grid that has the
// keyboard (the cell the edit key opens), drawn inside the cell over its
// row's highlight: its text colour, two pixels wide, whatever the style.
void paintCurrentCellFrame(QPainter* painter, const QRect& cell, const QPalette& palette);

// The keys that open the current pop-up cell of a list or grid, as a pop-up
// menu button opens from the keyboard: the platform's edit key (F2; Return
// on macOS), Space, F4, Alt+Down or Alt+Up.
bool opensPopupCell(const QKeyEvent& key);
