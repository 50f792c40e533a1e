// Where a window goes on a screen: moved in as little as it takes to lie
// inside the screen's available area, its top-left corner kept when it is
// larger than the area.

#include "widgets/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, AFrameIsMovedInAsLittleAsItTakes)
{
    // A 1024 x 768 screen less a 28-pixel panel at the top.
    const QRect area(0, 28, 1024, 740);
    struct Case {
        const char* what;
        QRect frame;
        QPoint expected;
    };
    const Case cases[] = {
        {"inside already", QRect(17, 90, 991, 614), QPoint(17, 90)},
        {"the main window centred at its design width, then widened", QRect(112, 93, 991, 614), QPoint(33, 93)},
        {"past the bottom edge", QRect(100, 600, 800, 300), QPoint(100, 468)},
        {"under the panel", QRect(100, 0, 800, 300), QPoint(100, 28)},
        {"past the left and top edges", QRect(-40, -10, 800, 300), QPoint(0, 28)},
        {"exactly the area", QRect(0, 28, 1024, 740), QPoint(0, 28)},
        {"wider than the area", QRect(300, 100, 1118, 400), QPoint(0, 100)},
        {"taller than the area", QRect(100, 100, 600, 900), QPoint(100, 28)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect placed = WindowPlacement::within(c.frame, area);
        EXPECT_EQ(placed.size(), c.frame.size());
        EXPECT_EQ(placed.topLeft(), c.expected);
        if (c.frame.width() <= area.width() && c.frame.height() <= area.height()) {
            EXPECT_TRUE(area.contains(placed));
        }
    }
}

TEST(WindowPlacement, OnAScreenOfItsOwnLeftOfTheMain)
{
    // A second screen to the left, its coordinates negative.
    const QRect area(-1280, 0, 1280, 1024);
    EXPECT_EQ(WindowPlacement::within(QRect(-300, 50, 800, 600), area).topLeft(), QPoint(-800, 50));
}
