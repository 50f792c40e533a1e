// A real edit from the main window: the New Library is clicked, Edit opens
// the COSM editor, the mouse changes an instrument, a COSM choice and the
// tuning and drags a pad, OK writes the kits back, and a saved .syx holds them.

#include "EditorFixtures.h"
#include "GridInput.h"
#include "app/App.h"
#include "editors/COSMEditor.h"
#include "editors/KitEditors.h"
#include "editors/ParameterGridView.h"
#include "formats/BulkDumpReader.h"
#include "formats/ModuleSettings.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace editorTest;

namespace {

class RecordingSends : public ShellDialogs {
public:
    QStringList names;
    void sendSysex(const QString& name, const QByteArray&, QWidget*) override { names << name; }
};

struct EditShell {
    QTemporaryDir prefsDir;
    QTemporaryDir files;
    EditorPrompts prompts;
    App app{prompts};
    Window1 w{app, prompts, prefsDir.path()};
    RecordingSends sends;

    explicit EditShell(const QString& model)
    {
        drumUtilities::resetState();
        app.setMainWindow(&w);
        w.setDialogs(&sends);
        // Shown first: opening the window selects the remembered model.
        w.show();
        w.selectModuleEntry(w.ModuleSelection->findText(model));
        // Known instruments, so that the ids below have their COSM types.
        drumUtilities::initInstruments(QString::fromLatin1(kInstrumentList));
    }
    ~EditShell() { drumUtilities::resetState(); }

    KitRowModel& library() { return w.NewKitList->rows(); }
    COSMEditor* editor() { return w.findChild<COSMEditor*>(); }

    void clickListRow(KitListView* list, int row)
    {
        const QRect r = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    }
};

TEST(EditEndToEnd, EditWithTheMouseThenOkAndSave)
{
    EditShell s(QStringLiteral("TD-20"));
    const QList<DrumKitPtr> kits = {kit("TD-20", "First"), kit("TD-20", "Second")};
    fillList(s.library(), kits, 1);

    // What the edits below must give, made through the kit's own setters.
    const DrumKitPtr expected = kits[1]->clone();
    auto& e = dynamic_cast<gen2DrumKit&>(*expected);
    e.changeInstrument(2, true, kTom);
    e.setCOSMData(2, true, QStringLiteral("Felt2"), QStringLiteral("muffling"));
    e.setHeadTuning(2, true, -100);
    e.moveInstrument(0, 2);
    const QByteArray untouched = kits[0]->toBinary();

    s.clickListRow(s.w.NewKitList, 1);
    ASSERT_EQ(s.w.lastSelectedList, s.w.NewKitList);
    QTest::mouseClick(s.w.bvlEditCosm, Qt::LeftButton);
    COSMEditor* ed = s.editor();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->windowModality(), Qt::WindowModal);
    EXPECT_EQ(ed->kitSelector->currentText(), "2 - Second");
    ParameterGridView* grid = ed->instrList;

    // Instrument of pad 2 from the chooser; then that tom's muffling.
    s.prompts.instrumentAnswers << QString::number(kTom);
    clickCell(grid, 1, 2);
    EXPECT_EQ(s.prompts.instrumentMenus, 1);
    EXPECT_EQ(grid->item(1, 2)->text(), "Tom A");
    EXPECT_EQ(grid->item(1, 1)->text(), "151");
    s.prompts.menuAnswers << 4;
    clickCell(grid, 1, 5);
    EXPECT_EQ(s.prompts.shown.last(), "Off|Tape1|Tape2|Felt1|Felt2");
    EXPECT_EQ(grid->item(1, 5)->text(), "Felt2");

    // Tuning typed into the cell that opens in place.
    clickCell(grid, 1, 3);
    auto* line = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr) << "the tuning cell opens for typing";
    line->selectAll();
    QTest::keyClicks(line, "-100");
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();  // the view commits a confirmed edit queued
    EXPECT_EQ(grid->item(1, 3)->text(), "-100");

    // A read-only cell opens nothing.
    const int menus = s.prompts.shown.size();
    clickCell(grid, 4, 1);
    EXPECT_EQ(s.prompts.shown.size(), menus);

    // Drag pad 1's row onto row 2: records A, B, C become B, C, A.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, 0, 0));
    QTest::mouseMove(grid->viewport(), cellCenter(grid, 1, 0));
    QTest::mouseMove(grid->viewport(), cellCenter(grid, 2, 0));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, 2, 0));
    EXPECT_EQ(grid->currentRow(), 2);
    EXPECT_EQ(grid->item(0, 0)->text(), "1-Kick") << "the pad names stay";
    EXPECT_EQ(grid->item(0, 2)->text(), "Tom A") << "pad 2's record is pad 1's now";

    QTest::mouseClick(ed->closeEditor, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(s.editor(), nullptr) << "closed and gone";

    ASSERT_EQ(s.library().rowCount(), 2);
    EXPECT_EQ(s.w.NewKitList->model()->rowCount(), 2) << "the view follows";
    EXPECT_EQ(s.library().kitAt(0)->toBinary(), untouched);
    EXPECT_EQ(s.library().kitAt(1)->toBinary(), expected->toBinary());
    EXPECT_EQ(kits[1]->toBinary(), kits[1]->toBinary());
    EXPECT_NE(s.library().kitAt(1), kits[1]);

    // Saved as SysEx and read back: the edited bytes.
    const QString path = QDir(s.files.path()).filePath(QStringLiteral("edited.syx"));
    s.prompts.saveAnswers << path;
    ASSERT_TRUE(s.w.SaveToFile()) << qPrintable(s.prompts.shown.join('\n'));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    KitRowModel back;
    const auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel("TD-20"),
                                                            QStringLiteral("TD-20"), QStringLiteral("TD-20"));
    ASSERT_EQ(BulkDump::loadSysex(f.readAll(), settings, back, s.prompts).kitsAdded, 2);
    EXPECT_EQ(back.kitAt(0)->toBinary(), untouched);
    EXPECT_EQ(back.kitAt(1)->toBinary(), expected->toBinary());
}

TEST(EditEndToEnd, CancelAndEscapeLeaveTheSourceList)
{
    EditShell s(QStringLiteral("TD-12"));
    fillList(s.w.OldKitList->rows(), {kit("TD-12", "One"), kit("TD-12", "Two")}, 7);
    const QList<QByteArray> before = kitBytes(s.w.OldKitList->rows());
    for (const bool escape : {false, true}) {
        s.clickListRow(s.w.OldKitList, 0);
        // The Edit menu's item reaches the same editor.
        s.w.updateMenuEnabling();
        ASSERT_TRUE(s.w.chooseMenuItem(QStringLiteral("EditKit")));
        COSMEditor* ed = s.editor();
        ASSERT_NE(ed, nullptr);
        EXPECT_EQ(ed->grid().rowCount(), 12);
        EXPECT_EQ(ed->midiBtn->text(), "Send To TD-12");
        ed->editKitName->setText(QStringLiteral("Gone"));
        ed->SwapHead_Rim(0);
        ed->midiBtn->click();
        // The edits are discarded only once the user says so.
        s.prompts.shown.clear();
        s.prompts.answers.enqueue(1);
        if (escape)
            QTest::keyClick(ed, Qt::Key_Escape);
        else
            QTest::mouseClick(ed->cancelEditor, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(s.prompts.shown, QStringList{"Discard the changes to 1 kit?"});
        EXPECT_EQ(s.editor(), nullptr);
        EXPECT_EQ(kitBytes(s.w.OldKitList->rows()), before);
        EXPECT_EQ(s.w.OldKitList->rows().cell(0, 0), "One");
        EXPECT_EQ(s.w.OldKitList->rows().cell(0, 2), "7");
    }
    EXPECT_EQ(s.sends.names, QStringList({"7 - Gone", "7 - Gone"}));
}

TEST(EditEndToEnd, ModelsWithoutAnEditorOpenNothing)
{
    EditorContext c;
    KitRowModel rows;
    fillList(rows, {kit("TD-20", "One")});
    for (const char* model : {"TD-10", "TD-3", "TD-50"}) {
        c.modelName = QLatin1String(model);
        EXPECT_FALSE(KitEditors::openKitEditor(c, rows, 0, nullptr)) << model;
    }
    c.modelName = QStringLiteral("TD-20");
    KitRowModel empty;
    EXPECT_FALSE(KitEditors::openKitEditor(c, empty, 0, nullptr));
}

} // namespace
