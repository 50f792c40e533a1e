/*
 * Holds the measures and drawing of a pop-up cell in one place, with the test for the keys that
 * open it. The triangle, the room kept for it and the text rectangle all derive from a third of
 * the cell's height, so a change to one must be made in the others.
 */
#include "widgets/PopupMarker.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QWidget>
#include <QRect>
#include <QSize>

QPolygon popupMarkerTriangle(const QSize& cell)
{
    const int w = cell.width();
    // Whole-number division: a cell 100 by 16 gives t = 5 and the points (95, 5), (85, 5) and (90,
    // 10).
    const int t = cell.height() / 3;
    QPolygon triangle;
    triangle << QPoint(w - t, t) << QPoint(w - 3 * t, t) << QPoint(w - 2 * t, 2 * t);
    return triangle;
}

void paintPopupMarker(QPainter* painter, const QRect& cell)
{
    QPolygon triangle = popupMarkerTriangle(cell.size());
    triangle.translate(cell.topLeft());
    painter->save();
    painter->setPen(Qt::black);
    painter->setBrush(Qt::black);
    painter->drawPolygon(triangle);
    painter->restore();
}

// Not simply the height: 16 gives 15, which is exactly how far the triangle's left corner lies
// from the right edge.
int popupMarkerRoom(int cellHeight) { return 3 * (cellHeight / 3); }

int itemTextMargin(const QWidget* view)
{
    const QStyle* style = view ? view->style() : QApplication::style();
    // The same sum Qt's common style uses for item text, so text drawn here lines up with text the
    // style draws.
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

QRect popupMarkerTextRect(const QRect& cell, const QWidget* view)
{
    const int margin = itemTextMargin(view);
    // With a margin of 3, a cell 100 by 16 loses 3 at the left and 18 at the right, leaving 79 for
    // text.
    return cell.adjusted(margin, 0, -(popupMarkerRoom(cell.height()) + margin), 0);
}

void paintCurrentCellFrame(QPainter* painter, const QRect& cell, const QPalette& palette)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(palette.color(QPalette::Active, QPalette::Text));
    pen.setWidth(2);
    // Mitred joins keep the corners square; the default bevel would cut them.
    pen.setJoinStyle(Qt::MiterJoin);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A two-pixel pen straddles its line: one pixel in from the edges
    // keeps the whole frame inside the cell.
    painter->drawRect(cell.adjusted(1, 1, -1, -1));
    painter->restore();
}

bool opensPopupCell(const QKeyEvent& key)
{
    // Keypad Enter, and the arrows on macOS, carry the keypad flag, which would fail the exact
    // comparisons below. Any other extra modifier, such as Shift with Space, does fail them.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
#ifdef Q_OS_MACOS
    const bool editKey = (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && mods == Qt::NoModifier;
#else
    const bool editKey = key.key() == Qt::Key_F2 && mods == Qt::NoModifier;
#endif
    return editKey || ((key.key() == Qt::Key_Space || key.key() == Qt::Key_F4) && mods == Qt::NoModifier)
        || ((key.key() == Qt::Key_Down || key.key() == Qt::Key_Up) && mods == Qt::AltModifier);
}
