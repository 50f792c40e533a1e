#pragma once
// A main window with its real readers and resources, scripted answers, and
// files written into a temporary folder for it to open.

#include "app/App.h"
#include "kits/drumUtilities.h"
#include "mainwindow/Window1.h"
#include "support/ScriptedPrompts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// Answers the pad-map dialog: Convert (true) or Cancel, map left as given.
struct ScriptedPadMapChooser : drumUtilities::PadMapChooser {
    bool answer = true;
    QList<drumUtilities::PadMapRequest> requests;
    bool choosePadMap(const drumUtilities::PadMapRequest& request, QVector<qint64>&, bool&) override
    {
        requests << request;
        return answer;
    }
};

// ScriptedPrompts that also answers the instrument chooser.
struct ReadingPrompts : ScriptedPrompts {
    QStringList instrumentAnswers;
    int instrumentMenus = 0;
    QString chooseInstrument(const drumUtilities::InstrumentMenuItem&) override
    {
        ++instrumentMenus;
        return instrumentAnswers.isEmpty() ? QString() : instrumentAnswers.takeFirst();
    }
};

// Resets the kit-model state before the window puts its own chooser in.
struct ResetKitModel {
    ResetKitModel() { drumUtilities::resetState(); }
};

template <class WindowClass = Window1, class Prompts = ReadingPrompts>
struct ReadingShell {
    ResetKitModel reset;
    QTemporaryDir prefsDir;
    QTemporaryDir files;
    Prompts prompts;
    App app{prompts};
    WindowClass w{app, prompts, prefsDir.path()};
    ScriptedPadMapChooser chooser;

    explicit ReadingShell(const QString& model)
    {
        app.setMainWindow(&w);
        select(model);
        drumUtilities::state().padMapChooser = &chooser;
    }
    ~ReadingShell() { drumUtilities::state().padMapChooser = nullptr; }

    void select(const QString& model) { w.selectModuleEntry(w.ModuleSelection->findText(model)); }

    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = QDir(files.path()).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }

    static QStringList column(const KitRowModel& rows, int c)
    {
        QStringList out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.cell(r, c);
        return out;
    }
};

// The rows of a list that are selected, top to bottom.
inline QList<int> selectedRows(const KitRowModel& rows)
{
    QList<int> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (rows.isSelected(r))
            out << r;
    return out;
}
