#include "widgets/PopupMarker.h"

#include <QPainter>

namespace PopupMarker {

QPolygon triangle(int width, int height)
{
    const int t = height / 3;
    QPolygon p;
    p << QPoint(width - t, t) << QPoint(width - 3 * t, t) << QPoint(width - 2 * t, 2 * t);
    return p;
}

void paint(QPainter& painter, const QRect& cell)
{
    QPolygon p = triangle(cell.width(), cell.height());
    p.translate(cell.topLeft());
    painter.save();
    painter.setPen(Qt::black);
    painter.setBrush(Qt::black);
    painter.drawPolygon(p);
    painter.restore();
}

} // namespace PopupMarker
