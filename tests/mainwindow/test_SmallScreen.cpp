// On a 1024 x 768 screen the main window opens centred on the screen at the
// width its remembered model gives it, and so wholly on it.

#include "ShellFixture.h"
#include "formats/ModuleSettings.h"
#include "support/SmallScreen.h"

#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

TEST(SmallScreen, MainWindowOpensCentredWhollyOnTheScreen)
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
        const QPoint off = s.w.frameGeometry().center() - s.w.screen()->availableGeometry().center();
        EXPECT_LE(qAbs(off.x()), 1) << off.x();
        EXPECT_LE(qAbs(off.y()), 1) << off.y();
    }
}
