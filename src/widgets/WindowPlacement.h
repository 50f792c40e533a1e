#pragma once
// Where a window opens: wholly on the screen it appears on, inside the
// screen's available area (the screen less its panels and docks), frame and
// title bar included. A window is centred over the window it belongs to (or
// on its screen), then moved in as little as it takes to lie inside; one
// larger than the area keeps the area's top-left corner, so its title bar
// and its first controls stay within reach.

#include <QRect>
#include <QSize>

class QWidget;

namespace WindowPlacement {

// The least size every window of the program asks for at most: a 1024 x 768
// screen less a title bar and a panel.
constexpr int kLeastScreenWidth = 1024;
constexpr int kLeastScreenHeight = 720;

// `frame` (a window with its frame) moved in as little as it takes to lie
// inside `available`.
QRect within(const QRect& frame, const QRect& available);

// Places the top-level `window` centred over `over` (on its screen when
// null) and wholly inside the available area of the screen that centre lies
// on. `size` is the size the window is about to have where a resize asked
// for is still on its way (a shown window takes it when the window system
// answers); its present size when invalid.
void place(QWidget* window, const QWidget* over = nullptr, QSize size = QSize());

// Moves the top-level `window` in as little as it takes to lie wholly inside
// its screen's available area (after it grew, say); nothing when it does.
void keepOnScreen(QWidget* window, QSize size = QSize());

} // namespace WindowPlacement
