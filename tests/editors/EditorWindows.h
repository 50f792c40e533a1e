#pragma once
// The main window with a model selected, the kit editor it has open, and
// that editor's parts: shared by the tests that drive an editor opened the
// way Edit opens it.

#include "app/App.h"
#include "editors/COSMEditor.h"
#include "editors/EditingCycle.h"
#include "editors/EditorWindow.h"
#include "editors/KitControls.h"
#include "editors/ParameterGridView.h"
#include "editors/td3Editor.h"
#include "editors/td6Editor.h"
#include "editors/td9Editor.h"
#include "kits/drumUtilities.h"
#include "mainwindow/Window1.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QWidget>
#include <cmath>

namespace editorTest {

// The kit editor open over `window`, or null.
inline QDialog* openKitEditor(QWidget& window) { return window.findChild<EditorWindow*>(); }

// The editor's push button whose caption begins with `caption` ("Send To"
// finds "Send To TD-20"), or null.
inline QPushButton* buttonNamed(QDialog* editor, const QString& caption)
{
    for (QPushButton* b : editor->findChildren<QPushButton*>())
        if (b->text().startsWith(caption))
            return b;
    return nullptr;
}

// The kit arrows of the editor: every editor names the StepArrows beside
// its kit selector "nextkit".
inline StepArrows* kitArrows(QDialog* ed) { return ed->findChild<StepArrows*>(QStringLiteral("nextkit")); }

// The editing cycle of the editor, or null.
inline EditingCycle* cycleOf(QDialog* ed)
{
    auto* e = qobject_cast<EditorWindow*>(ed);
    return e ? &e->cycle() : nullptr;
}

// The main window and its application with the model selected; the prompts
// are scripted, or the real message boxes over the window.
template <typename Prompts>
struct EditorShell {
    QTemporaryDir prefsDir;
    Prompts prompts;
    App app{prompts};
    Window1 w{app, prompts, prefsDir.path()};
    QString model;

    explicit EditorShell(const QString& m) : model(m)
    {
        drumUtilities::resetState();
        app.setMainWindow(&w);
        w.show();
        const int at = w.ModuleSelection->findText(model);
        EXPECT_GE(at, 0) << model.toStdString();
        w.selectModuleEntry(at);
    }
    ~EditorShell() { drumUtilities::resetState(); }

    KitRowModel& library() { return w.NewKitList->rows(); }

    // The editor of the model opened on the library's row `row`.
    QDialog* open(int row = 0)
    {
        EXPECT_TRUE(w.openEditor(model, library(), row));
        return openKitEditor(w);
    }
};

// Every column of the grid `view` shows fits every text it can show, not
// only those of the kit on show: "N/A", each text its description names
// (with the pop-up marker's room) and each number of its typed cells'
// ranges, while the grid is at its narrowest. Texts are measured as the grid
// draws them. Callers wrap it in ASSERT_NO_FATAL_FAILURE: a typed text that
// does not fit ends the test.
inline void expectColumnsFitEveryText(ParameterGridView* view)
{
    const ParameterGrid& grid = view->grid();
    view->resize(view->widthToFit(), view->height());
    QApplication::processEvents();
    const QFontMetricsF fm(view->font());
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int markerRoom = 3 * ((view->verticalHeader()->defaultSectionSize() - 1) / 3);
    auto fits = [&](int column, const QString& text, bool marked) {
        const int need = static_cast<int>(std::ceil(fm.horizontalAdvance(text))) + 2 * margin
                         + (marked ? markerRoom : 0);
        return need <= view->columnWidth(column) - 1;
    };
    for (int c = 1; c < grid.columnCount(); ++c) {
        SCOPED_TRACE(grid.columns()[c].heading.toStdString() + " (column " + std::to_string(c) + ")");
        EXPECT_TRUE(fits(c, QStringLiteral("N/A"), false)) << "width " << view->columnWidth(c);
        for (const QString& t : grid.columns()[c].texts)
            EXPECT_TRUE(fits(c, t, true)) << t.toStdString();
        for (int r = 0; r < grid.rowCount(); ++r) {
            const GridCell& cell = grid.cell(r, c);
            if (cell.kind != GridCell::Kind::Typed)
                continue;
            for (const QString& t : grid.typedTexts(cell.editKind))
                ASSERT_TRUE(fits(c, t, false)) << t.toStdString() << " in row " << r;
        }
    }
}

// Every model with a kit editor, for the tests run on each; a test's name
// is its model's without the hyphen ("TD9v2").
inline const char* const kEditorModels[] = {"TD-20", "TD-20EXP", "TD-12", "TD-6", "TD-8", "TD-9", "TD-9v2", "TD-3"};
inline std::string modelTestName(const ::testing::TestParamInfo<const char*>& info)
{
    return QString::fromLatin1(info.param).remove(QLatin1Char('-')).toStdString();
}

} // namespace editorTest
