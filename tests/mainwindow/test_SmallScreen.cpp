// On a 1024 x 768 screen the main window opens centred on the screen at the
// width its remembered model gives it, and so wholly on it.

#include "ShellFixture.h"
#include "formats/ModuleSettings.h"
#include "library/KitRows.h"
#include "support/SmallScreen.h"
#include "support/TextFits.h"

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

// A TD-3 window whose lists come to show six-digit kit numbers (a whole
// 16 MB file read, or numbered from a high First Kit #) stays wholly on the
// small screen, and both lists show those numbers whole.
TEST(SmallScreen, SixDigitKitNumbersKeepTheWindowOnTheScreen)
{
    REQUIRE_SMALL_SCREEN();
    for (const qint64 highest : {qint64(215092), qint64(99 + 216092 - 1)}) {
        SCOPED_TRACE(highest);
        Shell s;
        s.writePrefs("ModuleName,TD-3\n");
        s.w.show();
        QApplication::processEvents();
        ASSERT_EQ(s.w.destType, "TD-3");
        ASSERT_TRUE(s.w.blankKit);
        for (KitListView* list : {static_cast<KitListView*>(s.w.OldKitList), static_cast<KitListView*>(s.w.NewKitList)})
            for (int k = 0; k < 40; ++k)
                KitRows::appendKitRow(list->rows(), s.w.blankKit->clone(), highest - k);
        QApplication::processEvents();
        EXPECT_TRUE(smallScreen::whollyOnScreen(&s.w)) << s.w.frameGeometry().width();
        QStringList cut;
        textFits::checkKitList(s.w.OldKitList, cut);
        textFits::checkKitList(s.w.NewKitList, cut);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
}
