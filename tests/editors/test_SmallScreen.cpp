// On a 1024 x 768 screen every editor, opened on kits with the longest
// names they hold, opens wholly on the screen: over the main window where
// that fits, moved in where the main window stands at the screen's edge.

#include "EditorFixtures.h"
#include "EditorWindows.h"
#include "formats/ModuleSettings.h"
#include "support/SmallScreen.h"

#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace editorTest;

namespace {

class SmallScreen : public ::testing::TestWithParam<const char*> {};

TEST_P(SmallScreen, EditorOpensWhollyOnTheScreen)
{
    REQUIRE_SMALL_SCREEN();
    const QString model = QLatin1String(GetParam());
    // Where the main window stands when Edit is pressed.
    enum class Owner { AsOpened, BottomRightCorner, TopLeftCorner };
    for (const Owner owner : {Owner::AsOpened, Owner::BottomRightCorner, Owner::TopLeftCorner}) {
        SCOPED_TRACE(static_cast<int>(owner));
        EditorShell<EditorPrompts> s(model);
        QApplication::processEvents();
        ASSERT_TRUE(s.w.blankKit);
        const DrumKitPtr kit = s.w.blankKit->clone();
        kit->changeName(QString(64, QLatin1Char('W')));
        kit->changeComment(QString(16, QLatin1Char('W')));
        fillList(s.library(), {kit, kit->clone()}, ModuleSettingsTable::forModel(model).maxKitCount - 1);
        const QRect area = s.w.screen()->availableGeometry();
        const QSize frame = s.w.frameGeometry().size();
        if (owner == Owner::BottomRightCorner)
            s.w.move(area.right() + 1 - frame.width(), area.bottom() + 1 - frame.height());
        else if (owner == Owner::TopLeftCorner)
            s.w.move(area.topLeft());
        QApplication::processEvents();
        ASSERT_TRUE(smallScreen::whollyOnScreen(&s.w));
        QDialog* ed = s.open();
        ASSERT_NE(ed, nullptr);
        QApplication::processEvents();
        EXPECT_TRUE(smallScreen::whollyOnScreen(ed));
        ed->reject();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, SmallScreen, ::testing::ValuesIn(kEditorModels), modelTestName);

} // namespace
