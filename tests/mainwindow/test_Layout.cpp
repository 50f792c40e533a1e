// The main window's geometry: the design at 800 x 540, the anchors and the
// rule that shares the width between the two groups, the minimum size.

#include "ShellFixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

void resizeContent(Window1& w, int width, int height)
{
    const int extra = w.height() - w.contentSize().height();
    w.resize(width, height + extra);
    QApplication::processEvents();
}

} // namespace

TEST(WindowLayout, SettingsOfTheWindow)
{
    Shell s;
    EXPECT_EQ(s.w.windowTitle(), QStringLiteral("Pelorian"));
    EXPECT_EQ(s.w.contentSize(), QSize(800, 540));
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("01"));
    EXPECT_EQ(s.w.ModuleSelection->currentText(), QStringLiteral("TD-50"));
    EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("Source Library"));
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library"));
    // Building the window applies no model.
    EXPECT_EQ(s.w.maxKitCount, 0);
    EXPECT_TRUE(s.w.padNames.isEmpty());
    EXPECT_EQ(s.w.previousModuleSelection, -1);
    EXPECT_TRUE(s.xmlModels.isEmpty());
}

TEST(WindowLayout, WidthIsSharedBetweenTheGroups)
{
    struct Case { int W, H; int b; };
    const Case cases[] = {{800, 540, 385}, {801, 540, 385}, {802, 540, 386}, {1000, 700, 485}, {800, 540, 385}};
    Shell s;
    s.w.show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.W);
        resizeContent(s.w, c.W, c.H);
        ASSERT_EQ(s.w.contentSize(), QSize(c.W, c.H));
        EXPECT_EQ(s.w.OldLib->geometry(), QRect(10, 47, c.b, c.H - 57));
        EXPECT_EQ(s.w.OldKitList->geometry(), QRect(20, 100, c.b - 20, c.H - 120));
        EXPECT_EQ(s.w.NewLib->geometry(), QRect(c.b + 20, 47, c.b, c.H - 57));
        EXPECT_EQ(s.w.NewKitList->geometry(), QRect(c.b + 30, 100, c.b - 20, c.H - 120));
        EXPECT_EQ(s.w.bvlSelectAllNewKits->geometry(), QRect(c.W - 385, 71, 80, 22));
        EXPECT_EQ(s.w.bvlSelectNoneNewKits->x(), c.W - 300);
        EXPECT_EQ(s.w.DeleteButton->x(), c.W - 215);
        EXPECT_EQ(s.w.lblKitNumber->x(), c.W - 130);
        EXPECT_EQ(s.w.kitNumber->geometry(), QRect(c.W - 65, 71, 45, 22));
        EXPECT_EQ(s.w.Separator5->geometry(), QRect(0, 40, c.W, 4));
        // The source group's buttons and the toolbar stay in place.
        EXPECT_EQ(s.w.CopyButton->geometry(), QRect(105, 71, 80, 22));
        EXPECT_EQ(s.w.bvlSendMidi->geometry(), QRect(665, 5, 125, 32));
        EXPECT_EQ(s.w.ModuleSelection->geometry(), QRect(196, 10, 125, 22));
    }
}

TEST(WindowLayout, NeverSmallerThanTheDesign)
{
    Shell s;
    s.w.show();
    resizeContent(s.w, 600, 300);
    EXPECT_GE(s.w.contentSize().width(), 800);
    EXPECT_GE(s.w.contentSize().height(), 540);
    EXPECT_GE(s.w.OldKitList->width(), 365);
    EXPECT_GE(s.w.NewKitList->height(), 420);
}

TEST(WindowLayout, FirstKitFieldTakesTwoDigits)
{
    Shell s;
    s.w.show();
    // Typed over the selected text: an empty field would be put back to "1"
    // at once by the field's own correction.
    s.w.kitNumber->selectAll();
    QTest::keyClicks(s.w.kitNumber, QStringLiteral("1a23"));
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("12"));
}
