// On a 1024 x 768 screen the main window opens wholly on the screen at the
// width its remembered model gives it, and stays on it when another model
// widens it.

#include "ShellFixture.h"
#include "formats/ModuleSettings.h"
#include "support/SmallScreen.h"

#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

TEST(SmallScreen, MainWindowOpensWhollyOnTheScreen)
{
    REQUIRE_SMALL_SCREEN();
    const QStringList models = ModuleSettingsTable::moduleMenu();
    for (const QString& model : models) {
        SCOPED_TRACE(model.toStdString());
        Shell s;
        s.writePrefs("ModuleName," + model.toLatin1() + "\n");
        s.w.show();
        QApplication::processEvents();
        ASSERT_EQ(s.w.destType, model);
        EXPECT_TRUE(smallScreen::whollyOnScreen(&s.w));
    }
}

TEST(SmallScreen, MainWindowWidenedByAModelStaysOnTheScreen)
{
    REQUIRE_SMALL_SCREEN();
    // From the narrowest window at the screen's right edge to each model.
    Shell s;
    s.writePrefs("ModuleName,TD-3\n");
    s.w.show();
    QApplication::processEvents();
    const QRect area = s.w.screen()->availableGeometry();
    for (const QString& model : ModuleSettingsTable::moduleMenu()) {
        SCOPED_TRACE(model.toStdString());
        s.select(QStringLiteral("TD-3"));
        s.w.resize(s.w.minimumSize());
        s.w.move(area.right() + 1 - s.w.frameGeometry().width(), area.top());
        QApplication::processEvents();
        ASSERT_TRUE(smallScreen::whollyOnScreen(&s.w));
        s.select(model);
        QApplication::processEvents();
        EXPECT_TRUE(smallScreen::whollyOnScreen(&s.w));
    }
}
