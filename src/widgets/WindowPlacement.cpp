/*
 * Computes where a window's frame should go and moves the window there. Both moving functions
 * build a frame rectangle from the window's position, a size and the frame's margins, choose a
 * screen by a point, and pass the rectangle through `within`. The corner that comes back goes to
 * QWidget::move, which for a top-level window positions the frame, not the contents. Nothing is
 * kept between calls, so each works from the geometry reported at that moment.
 */
#include "widgets/WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace WindowPlacement {

namespace {

// The frame a window will have around its contents: its own once the window
// system has framed it, else that of the window it belongs to (framed by
// the same window manager), else none.
QMargins frameMargins(const QWidget* window, const QWidget* over)
{
    for (const QWidget* w : {window, over}) {
        if (!w || !w->isWindow())
            continue;
        const QRect frame = w->frameGeometry();
        const QRect inner = w->geometry();
        // QRect's right and bottom are the last pixel inside, one less than left plus width; both
        // rectangles share that convention, so the differences are true margins.
        const QMargins m(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                         frame.bottom() - inner.bottom());
        if (!m.isNull())
            return m;
    }
    return {};
}

QScreen* screenAt(const QPoint& point, const QWidget* fallback)
{
    if (QScreen* s = QGuiApplication::screenAt(point))
        return s;
    // A point can lie on no screen, in a gap between monitors or beyond them all.
    if (fallback && fallback->screen())
        return fallback->screen();
    return QGuiApplication::primaryScreen();
}

QRect frameOf(const QWidget* window, const QMargins& margins, const QSize& size)
{
    return QRect(window->pos(), (size.isValid() ? size : window->size()).grownBy(margins));
}

} // namespace

QRect within(const QRect& frame, const QRect& available)
{
    QRect r = frame;
    // With an area 1024 wide from 0, a frame at 900 and 300 wide ends at 1199; its right edge
    // moves to 1023, leaving its left at 724.
    if (r.right() > available.right())
        r.moveRight(available.right());
    if (r.bottom() > available.bottom())
        r.moveBottom(available.bottom());
    // Too large for the area: the top-left corner wins.
    if (r.left() < available.left())
        r.moveLeft(available.left());
    if (r.top() < available.top())
        r.moveTop(available.top());
    return r;
}

void place(QWidget* window, const QWidget* over, QSize size)
{
    if (!window)
        return;
    const QWidget* owner = over ? over->window() : nullptr;
    const QMargins margins = frameMargins(window, owner);
    QRect frame = frameOf(window, margins, size);
    QPoint centre;
    if (owner && owner->isVisible()) {
        centre = owner->frameGeometry().center();
    } else {
        QScreen* s = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!s)
            return;
        centre = s->availableGeometry().center();
    }
    frame.moveCenter(centre);
    QScreen* screen = screenAt(centre, owner ? owner : window);
    if (!screen)
        return;
    window->move(within(frame, screen->availableGeometry()).topLeft());
}

void keepOnScreen(QWidget* window, QSize size)
{
    if (!window || !window->isWindow())
        return;
    const QRect frame = frameOf(window, frameMargins(window, nullptr), size);
    QScreen* screen = screenAt(frame.center(), window);
    if (!screen)
        return;
    const QRect placed = within(frame, screen->availableGeometry());
    if (placed != frame)
        window->move(placed.topLeft());
}

} // namespace WindowPlacement
