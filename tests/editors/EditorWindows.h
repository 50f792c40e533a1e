#pragma once
// The main window with a model selected, the kit editor it has open, and
// that editor's parts: shared by the tests that drive an editor opened the
// way Edit opens it.

#include "app/App.h"
#include "editors/COSMEditor.h"
#include "editors/EditingCycle.h"
#include "editors/EditorWindow.h"
#include "editors/KitControls.h"
#include "editors/td3Editor.h"
#include "editors/td6Editor.h"
#include "editors/td9Editor.h"
#include "kits/drumUtilities.h"
#include "mainwindow/Window1.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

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

} // namespace editorTest
