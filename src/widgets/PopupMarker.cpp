#include "widgets/PopupMarker.h"

#include <QPainter>
#include <QPolygon>
#include <QRect>

void paintPopupMarker(QPainter* painter, const QRect& cell)
{
    const int w = cell.width();
    const int h = cell.height();
    const int e = h / 3;
    QPolygon triangle;
    triangle << QPoint(w - 3 * e, e) << QPoint(w - e, e) << QPoint(w - 2 * e, 2 * e);
    triangle.translate(cell.topLeft());
    painter->save();
    painter->setPen(Qt::black);
    painter->setBrush(Qt::black);
    painter->drawPolygon(triangle);
    painter->restore();
}
