#include "widgets/PopupMarker.h"

#include <QPainter>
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
