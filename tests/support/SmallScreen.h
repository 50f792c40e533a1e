#pragma once
// The tests named SmallScreen* look at windows on a 1024 x 768 screen: ctest
// runs them on such a screen of the offscreen platform (with window frames)
// and sets PELORIAN_SMALL_SCREEN. Run by hand on another screen they are
// skipped; under ctest a screen of another size fails them.

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

namespace smallScreen {

inline bool onSmallScreen()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    return s && s->geometry().size() == QSize(1024, 768);
}

// Whether the window with its frame lies wholly inside its screen's
// available area; the rectangles for the failure otherwise.
inline ::testing::AssertionResult whollyOnScreen(const QWidget* window)
{
    const QRect frame = window->frameGeometry();
    const QRect area = window->screen()->availableGeometry();
    if (area.contains(frame))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << window->objectName().toStdString() << " at " << frame.x() << ","
                                         << frame.y() << " " << frame.width() << " x " << frame.height()
                                         << " leaves the area " << area.x() << "," << area.y() << " "
                                         << area.width() << " x " << area.height();
}

} // namespace smallScreen

// Skips the test off a 1024 x 768 screen, unless ctest promised one.
#define REQUIRE_SMALL_SCREEN()                                                                                   \
    do {                                                                                                         \
        if (!smallScreen::onSmallScreen()) {                                                                     \
            ASSERT_FALSE(qEnvironmentVariableIsSet("PELORIAN_SMALL_SCREEN")) << "the screen is not 1024 x 768"; \
            GTEST_SKIP() << "needs a 1024 x 768 screen (ctest runs it on one)";                                 \
        }                                                                                                        \
    } while (false)
