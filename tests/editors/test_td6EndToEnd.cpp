// A TD-8 kit edited from the main window with the mouse and keyboard: a pad
// value, a MIDI value and a kit-wide value, then OK; the list's kit holds
// exactly those edits.

#include "EditorFixtures.h"
#include "GridInput.h"
#include "app/App.h"
#include "editors/ParameterGridView.h"
#include "editors/td6Editor.h"
#include "kits/test_gen1Fixtures.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace editorTest;

namespace {

struct TD8Shell {
    QTemporaryDir prefsDir;
    EditorPrompts prompts;
    App app{prompts};
    Window1 w{app, prompts, prefsDir.path()};

    TD8Shell()
    {
        drumUtilities::resetState();
        app.setMainWindow(&w);
        w.show();
        w.selectModuleEntry(w.ModuleSelection->findText(QStringLiteral("TD-8")));
    }
    ~TD8Shell() { drumUtilities::resetState(); }

    td6Editor* editor() { return w.findChild<td6Editor*>(); }
};

TEST(TD6EditEndToEnd, EditATD8KitThenOk)
{
    TD8Shell s;
    const auto first = gen1test::fullKit("TD-8", "First");
    const auto second = gen1test::fullKit("TD-8", "Second");
    fillList(s.w.NewKitList->rows(), {first, second}, 1);

    const DrumKitPtr expectedPtr = second->clone();
    auto& expected = dynamic_cast<gen1DrumKit&>(*expectedPtr);
    expected.setLevel(4, true, 99);
    expected.setMIDINote(4, false, 40);
    expected.setMasterVolume(100);
    const QByteArray untouched = first->toBinary();

    const QRect r = s.w.NewKitList->visualRect(s.w.NewKitList->model()->index(1, 0));
    QTest::mouseClick(s.w.NewKitList->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseClick(s.w.bvlEditCosm, Qt::LeftButton);
    td6Editor* ed = s.editor();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->windowTitle(), "TD-8 Pad Editor");
    EXPECT_EQ(ed->kitSelector->currentText(), "2 - Second");

    // Pad 4's head level ("Lvl", column 7) on the first tab.
    typeIntoCell(ed->editView, 3, 7, "99");
    EXPECT_EQ(ed->editView->item(3, 7)->text(), "99");

    // Pad 4's rim note on the MIDI tab.
    QTabBar* tabs = ed->TabPanel1->tabBar();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    ASSERT_EQ(ed->TabPanel1->currentIndex(), 1);
    typeIntoCell(ed->editMIDI, 3, 6, "40");
    EXPECT_EQ(ed->editMIDI->item(3, 6)->text(), "40");

    // The kit volume, retyped digit by digit.
    QTest::mouseClick(ed->editMasterVolume, Qt::LeftButton);
    ed->editMasterVolume->selectAll();
    QTest::keyClicks(ed->editMasterVolume, "100");
    EXPECT_EQ(ed->editMasterVolume->text(), "100");

    QTest::mouseClick(ed->pbtnOkay, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(s.editor(), nullptr) << "closed and gone";
    KitRowModel& rows = s.w.NewKitList->rows();
    ASSERT_EQ(rows.rowCount(), 2);
    EXPECT_EQ(rows.kitAt(0)->toBinary(), untouched);
    EXPECT_EQ(rows.kitAt(1)->toBinary(), expected.toBinary());
    EXPECT_EQ(rows.cell(1, 2), "2");
}

} // namespace
