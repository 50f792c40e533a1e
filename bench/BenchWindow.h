#pragma once
// The program's main window as a benchmark drives it: silent prompts,
// preferences of its own, shown offscreen with `model` selected.

#include "SilentPrompts.h"
#include "app/App.h"
#include "mainwindow/Window1.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QTemporaryDir>

struct BenchWindow {
    QTemporaryDir prefs;
    SilentPrompts prompts;
    App app{prompts};
    Window1 w{app, prompts, prefs.path()};

    explicit BenchWindow(const QString& model)
    {
        app.setMainWindow(&w);
        w.show();
        w.selectModuleEntry(w.ModuleSelection->findText(model));
        QCoreApplication::processEvents();
    }
};
