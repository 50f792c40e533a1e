#pragma once
// A main window built for tests: scripted answers, a temporary preferences
// folder, resource reads that are counted instead of read, and the entry
// points of later work replaced by recorders.

#include "app/App.h"
#include "backup/Resources.h"
#include "kits/drumUtilities.h"
#include "mainwindow/Window1.h"
#include "support/ScriptedPrompts.h"
#include "widgets/WidgetPrompts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

class TestWindow : public Window1 {
public:
    using Window1::Window1;

    QStringList loaded;          // files handed to loadFile
    QStringList modelAtLoad;     // the selected model at each load
    int saveCalls = 0;
    bool saveResult = false;     // what SaveToFile reports
    QByteArray td0Data;          // bytes handed to loadTD0
    int td0Kits = 0;             // kit rows loadTD0 puts into the source list
    QString td0Name;

    void loadFile(const QString& file) override
    {
        loaded << file;
        modelAtLoad << destType;
    }
    std::function<void()> onSave;   // runs at each save, before it is counted
    bool SaveToFile() override
    {
        if (onSave)
            onSave();
        ++saveCalls;
        // A save that happened leaves the library saved, as a real one does.
        if (saveResult)
            newLibrarySaved(QString());
        return saveResult;
    }
    QString loadTD0(const QByteArray& data) override
    {
        td0Data = data;
        for (int i = 0; i < td0Kits; ++i)
            addKitRow(OldKitList, QStringLiteral("Kit"));
        return td0Name;
    }
    QByteArray saveSysex(KitListView* list, bool all, StreamKits*) override
    {
        return QByteArray("SYSEX:") + list->objectName().toLatin1() + (all ? ":all" : ":selected");
    }

    static int addKitRow(KitListView* list, const QString& name)
    {
        KitRowModel& rows = list->rows();
        const int r = rows.addRow({name, QString(), QString::number(rows.rowCount() + 1)}, true);
        CellTag tag;
        tag.kit = drumUtilities::newDrumKit(QStringLiteral("TD-12"));
        rows.setCellTag(r, 0, tag);
        return r;
    }
};

class RecordingDialogs : public ShellDialogs {
public:
    struct Send { QString name; QByteArray bytes; QWidget* within; StreamKits kits = {}; };
    QList<Send> sends;
    QList<QPair<bool, QWidget*>> receives;
    QStringList splits;
    void sendSysex(const QString& name, const QByteArray& bytes, QWidget* within) override
    {
        sends.append({name, bytes, within});
    }
    void sendKits(const QString& name, const QByteArray& bytes, const StreamKits& kits, QWidget* within) override
    {
        sends.append({name, bytes, within, kits});
    }
    void receiveSysex(bool toFile, QWidget* within) override { receives.append({toFile, within}); }
    void splitBulkDump(const QString& file) override { splits << file; }
};

struct Shell {
    QTemporaryDir prefsDir;
    ScriptedPrompts prompts;
    App app{prompts};
    TestWindow w{app, prompts, prefsDir.path()};
    RecordingDialogs dialogs;
    QStringList xmlModels;      // the instrument-list files read
    QStringList blankModels;    // the blank-kit files read

    Shell()
    {
        drumUtilities::resetState();
        app.setMainWindow(&w);
        w.setDialogs(&dialogs);
        w.instrumentListSource = [this](const QString& m) {
            xmlModels << Resources::instrumentListFileName(m);
            return QString();
        };
        w.blankKitSource = [this](const QString& m) {
            blankModels << Resources::blankKitFileName(m);
            return Resources::blankKit(m);
        };
    }

    QString prefsPath() const { return QDir(prefsDir.path()).filePath(QStringLiteral("pref.txt")); }
    void writePrefs(const QByteArray& text)
    {
        QFile f(prefsPath());
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
    QByteArray readPrefs() const
    {
        QFile f(prefsPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void select(const QString& model) { w.selectModuleEntry(w.ModuleSelection->findText(model)); }
};

// The window with the program's real message boxes, which run their own
// event loop as a user meets them, shown; with a model picked unless
// `model` is empty.
struct RealBoxWindow {
    QTemporaryDir prefsDir;
    WidgetPrompts prompts;
    App app{prompts};
    TestWindow w{app, prompts, prefsDir.path()};
    RecordingDialogs dialogs;

    explicit RealBoxWindow(const QString& model = QString())
    {
        drumUtilities::resetState();
        app.setMainWindow(&w);
        w.setDialogs(&dialogs);
        w.instrumentListSource = [](const QString&) { return QString(); };
        w.blankKitSource = [](const QString& m) { return Resources::blankKit(m); };
        prompts.setParent(&w);
        w.show();
        if (!model.isEmpty())
            w.selectModuleEntry(w.ModuleSelection->findText(model));
    }
};

// Picks entry `index` of a pop-up as the user does: opens its menu and
// clicks the entry. (A release that comes within a double-click time of the
// opening is taken as the end of the opening click, so the click waits.)
inline void pickFromPopup(QComboBox* box, int index)
{
    box->showPopup();
    QAbstractItemView* menu = box->view();
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QPoint at = menu->visualRect(menu->model()->index(index, 0)).center();
    QTest::mouseMove(menu->viewport(), at);
    QTest::mouseClick(menu->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}
