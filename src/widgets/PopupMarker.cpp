#include "widgets/PopupMarker.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QWidget>
#include <QRect>
#include <QSize>

QPolygon popupMarkerTriangle(const QSize& cell)
{
    const int w = cell.width();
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

int popupMarkerRoom(int cellHeight) { return 3 * (cellHeight / 3); }

int itemTextMargin(const QWidget* view)
{
    const QStyle* style = view ? view->style() : QApplication::style();
    return style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
}

QRect popupMarkerTextRect(const QRect& cell, const QWidget* view)
{
    const int margin = itemTextMargin(view);
    return cell.adjusted(margin, 0, -(popupMarkerRoom(cell.height()) + margin), 0);
}
