// A real edit of a TD-9 kit from the main window: a .td9 backup is read and
// copied into the New Library, Edit opens the TD-9 editor on it, the mouse
// and keyboard edit each of the three tabs, OK writes the kits back, and the
// library saved as .td9 holds the edited kit's bytes in its slot.

#include "EditorFixtures.h"
#include "GridInput.h"
#include "TD9Fixtures.h"
#include "app/App.h"
#include "backup/BackupLayouts.h"
#include "editors/KitControls.h"
#include "editors/ParameterGridView.h"
#include "editors/td9Editor.h"
#include "formats/TD9Reader.h"
#include "library/KitListOps.h"
#include "mainwindow/Window1.h"
#include "support/BackupBuilders.h"
#include "widgets/PopupComboBox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace editorTest;

namespace {

struct TD9Shell {
    QTemporaryDir prefsDir;
    QTemporaryDir files;
    editorTest::EditorPrompts prompts;
    App app{prompts};
    Window1 w{app, prompts, prefsDir.path()};

    TD9Shell()
    {
        drumUtilities::resetState();
        app.setMainWindow(&w);
        w.show();
        w.selectModuleEntry(w.ModuleSelection->findText(QStringLiteral("TD-9v2")));
        drumUtilities::initInstruments(QString::fromLatin1(td9Test::kInstrumentList));
    }
    ~TD9Shell() { drumUtilities::resetState(); }

    KitRowModel& library() { return w.NewKitList->rows(); }
    td9Editor* editor() { return w.findChild<td9Editor*>(); }

    void readAndCopy(const QByteArray& file)
    {
        TD9Reader::Settings s;
        s.destType = w.destType;
        s.maxKitCount = w.maxKitCount;
        s.blankKit = w.blankKit;
        s.shownName = QStringLiteral("Source.td9");
        ASSERT_GT(TD9Reader::loadTD9(file, s, w.OldKitList->rows(), prompts).kitsAdded, 0);
        KitListOps ops(w.OldKitList->rows(), library(), prompts);
        ops.settings.destType = w.destType;
        ops.settings.sourceType = w.sourceType;
        ops.settings.maxKitCount = w.maxKitCount;
        ops.settings.kitNameLen = w.kitNameLen;
        ops.settings.padNames = w.padNames;
        ops.settings.pasteMap = w.pasteMap;
        ops.settings.blankKit = w.blankKit;
        ops.selectAllOld();
        ops.copyKits(false);
        w.OldKitList->rows().selectNone();
    }

    void clickListRow(KitListView* list, int row)
    {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
};

void showTab(td9Editor* ed, int index)
{
    QTabBar* bar = ed->TabPanel1->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QApplication::processEvents();
    ASSERT_EQ(ed->TabPanel1->currentIndex(), index);
}

// Picks `index` in a pop-up with the keyboard: Space opens the menu, the
// arrows move in it, Return picks.
void pickWithKeys(PopupComboBox* box, int index)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Space);
    QAbstractItemView* view = box->view();
    ASSERT_TRUE(view->isVisible()) << "the menu opens";
    view->setCurrentIndex(view->model()->index(box->currentIndex() < 0 ? 0 : box->currentIndex(), 0));
    const int steps = index - view->currentIndex().row();
    for (int i = 0; i < std::abs(steps); ++i)
        QTest::keyClick(view, steps > 0 ? Qt::Key_Down : Qt::Key_Up);
    QTest::keyClick(view, Qt::Key_Return);
    QApplication::processEvents();
}

TEST(TD9EndToEnd, EditEachTabThenOkAndSaveAsTD9)
{
    TD9Shell s;
    s.readAndCopy(BackupBuilders::td9());
    KitRowModel& lib = s.library();
    ASSERT_GT(lib.rowCount(), 3);
    ASSERT_TRUE(lib.cellTag(0, 1).setup) << "the setup row is copied along";
    const QByteArray firstKit = lib.kitAt(1)->toBinary();

    s.clickListRow(s.w.NewKitList, 2);
    QTest::mouseClick(s.w.bvlEditCosm, Qt::LeftButton);
    td9Editor* ed = s.editor();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->windowModality(), Qt::WindowModal);
    EXPECT_EQ(ed->kitSelector->currentIndex(), 1);

    // What the edits below must give: the kit as shown, with the same
    // changes made through the kit's setters.
    auto expected = std::dynamic_pointer_cast<td9DrumKit>(ed->kitToEdit()->clone());
    ASSERT_TRUE(expected);
    expected->changeName(QStringLiteral("Edited"));
    expected->changeComment(QStringLiteral("By Hand"));
    expected->changeInstrument(3, true, td9Test::kTom);
    expected->setInstrTuning(3, true, -100);
    expected->setInstrMuffling(3, true, 2);
    expected->setInstrPanning(2, true, 30);
    expected->setInstrVolume(2, true, 90);
    expected->setRoomSize(4);
    expected->setMasterVolume(88);
    if (expected->getEQLoGain() > -12)
        expected->setEQLoGain(expected->getEQLoGain() - 1);
    expected->setMIDINote(3, true, 128);
    expected->setXStickNote(37);

    // The frame: name and comment typed.
    ed->editKitName->selectAll();
    QTest::keyClicks(ed->editKitName, "Edited");
    ed->editKitSubtitle->selectAll();
    QTest::keyClicks(ed->editKitSubtitle, "By Hand");
    EXPECT_TRUE(ed->kitSelector->currentText().endsWith("EditedBy Hand"));

    // Instruments: a tom from the chooser, its pitch typed, its muffling picked.
    s.prompts.instrumentAnswers << QString::number(td9Test::kTom);
    clickCell(ed->editView, 2, 1);
    EXPECT_EQ(ed->editView->item(2, 1)->text(), "Tom 150");
    typeIntoCell(ed->editView, 2, 2, "-100");
    s.prompts.menuAnswers << 2;
    clickCell(ed->editView, 2, 3);
    EXPECT_EQ(ed->editView->item(2, 3)->text(), "TAPE2");

    // Control Room: pan and volume in the grid, a pop-up, a level field, an arrow.
    showTab(ed, 1);
    s.prompts.menuAnswers << 30;
    clickCell(ed->editVolumes, 1, 3);
    EXPECT_EQ(ed->editVolumes->item(1, 3)->text(), "R15");
    typeIntoCell(ed->editVolumes, 1, 1, "90");
    pickWithKeys(ed->PopupRoomSize, 4);
    EXPECT_EQ(ed->PopupRoomSize->currentText(), "HUGE");
    ed->editMasterVolume->selectAll();
    QTest::keyClicks(ed->editMasterVolume, "88");
    QTest::mouseClick(ed->UpDownEQLoGain->downButton(), Qt::LeftButton);

    // MIDI: a note above the limit, and the X-Stick note.
    showTab(ed, 2);
    typeIntoCell(ed->editMIDINotes, 2, 1, "200");
    EXPECT_EQ(ed->editMIDINotes->item(2, 1)->text(), "128");
    typeIntoCell(ed->editMIDINotes, 1, 6, "37");

    QTest::mouseClick(ed->pbtnOkay, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(s.editor(), nullptr) << "closed and gone";
    EXPECT_EQ(lib.cell(2, 0), "Edited");
    EXPECT_EQ(lib.cell(2, 1), "By Hand");
    EXPECT_EQ(lib.cell(0, 1), "TD9");
    ASSERT_EQ(lib.kitAt(2)->toBinary(), expected->toBinary());
    EXPECT_EQ(lib.kitAt(1)->toBinary(), firstKit);

    // Saved as .td9: slot 2 holds the edited kit, slot 1 the untouched one.
    const QString path = QDir(s.files.path()).filePath(QStringLiteral("Edited.td9"));
    s.prompts.saveAnswers << path;
    ASSERT_TRUE(s.w.SaveToFile()) << qPrintable(s.prompts.shown.join('\n'));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray out = f.readAll();
    const BackupLayouts::Layout& l = BackupLayouts::td9();
    auto slot = [&](qint64 n) {
        const qint64 at = l.kitStart();
        return out.mid(at + l.commonOffset(n), l.kitCommon) + out.mid(at + l.restOffset(n), l.kitLength - l.kitCommon);
    };
    EXPECT_EQ(slot(2), expected->toBinary());
    EXPECT_EQ(slot(1), firstKit);
}

} // namespace
