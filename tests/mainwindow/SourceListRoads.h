#pragma once
// A main window whose source list was opened from a file, and every road
// that empties or replaces that list as a user takes it: the tests of the
// question asked before changed source kits, in no file, would be dropped.

#include "ReadingFixture.h"

#include "app/WindowMidiHost.h"
#include "editors/EditingCycle.h"
#include "midi/LoopbackMidi.h"
#include "midi/MidiDialogs.h"
#include "midi/ReceiveDialog.h"
#include "support/BackupBuilders.h"
#include "support/SysexBuilder.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>
#include <functional>
#include <ostream>

inline QByteArray td20Dump(const QList<QByteArray>& names)
{
    QByteArray dump;
    for (int k = 0; k < names.size(); ++k)
        dump += SysexBuilder::gen2Kit(SysexBuilder::bytes({0x00, 0x7A}), k, SysexBuilder::gen2Image(names[k], 2188));
    return dump;
}

// What Cancel must leave as it was.
struct SourcePicture {
    QList<QStringList> cells;
    QList<QByteArray> kits;   // each row's kit, everything it holds
    QList<int> selected;      // the selected rows
    QList<int> expanded;      // the expanded rows
    QString caption;
    QString module;
    qint64 moduleEntry = -1;
    QString sourceType;
    int editedKits = 0;
    bool operator==(const SourcePicture&) const = default;
};

inline void PrintTo(const SourcePicture& p, std::ostream* os)
{
    *os << p.caption.toStdString() << " / " << p.module.toStdString() << " / ";
    for (const QStringList& c : p.cells)
        *os << c.join(QLatin1Char('|')).toStdString() << "; ";
    *os << "selected:";
    for (int r : p.selected)
        *os << ' ' << r;
}

struct SourceListShell : ReadingShell<> {
    LoopbackMidi midi;
    WindowMidiHost host{app, w};
    MidiDialogs dialogs{midi, prompts, host};
    // What the receive dialog showed after the Save pressed in it.
    bool receiveClosed = false;
    bool receiveSaveEnabled = false;
    QByteArray receiveKept;
    bool closed = false;
    bool sendOffered = false;   // the send dialog was opened
    QString sourcePath;         // the file the source list was opened from
    QByteArray otherDump;       // a dump of one kit, "Other", of the model
    QByteArray firstKitAsRead;  // the first kit that file gave the list
    DrumKitPtr kitBeforeRoad;   // the list's first kit as a road was taken

    SourceListShell(const QString& model, const QString& sourceName, const QByteArray& sourceBytes,
                    const QByteArray& other)
        : ReadingShell<>(model), otherDump(other)
    {
        midi.sourceNames = {model + QStringLiteral(" Out")};
        w.setDialogs(&dialogs);
        // Opened as the program opens it (drops taken, documents loaded at
        // once); its open selects the remembered model: this one again.
        w.Event_Open();
        select(model);
        sourcePath = write(sourceName, sourceBytes);
        w.loadFile(sourcePath);
        if (const DrumKitPtr first = firstKit())
            firstKitAsRead = EditingCycle::kitState(*first);
    }

    KitRowModel& source() { return w.OldKitList->rows(); }

    DrumKitPtr firstKit()
    {
        for (int r = 0; r < source().rowCount(); ++r)
            if (source().kitAt(r))
                return source().kitAt(r);
        return nullptr;
    }

    SourcePicture picture()
    {
        SourcePicture p;
        for (int r = 0; r < source().rowCount(); ++r) {
            p.cells << QStringList{source().cell(r, 0), source().cell(r, 1), source().cell(r, 2)};
            p.kits << (source().kitAt(r) ? EditingCycle::kitState(*source().kitAt(r)) : QByteArray());
            if (source().isSelected(r))
                p.selected << r;
            if (source().isExpanded(r))
                p.expanded << r;
        }
        p.caption = w.OldLib->title();
        p.module = w.ModuleSelection->currentText();
        p.moduleEntry = w.previousModuleSelection;
        p.sourceType = w.sourceType;
        p.editedKits = source().editedKitCount();
        return p;
    }

    bool preferencesWritten() const
    {
        return !QDir(prefsDir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty();
    }
};

// A road that may empty or replace the source list: how the user takes it,
// the end of its question, its confirming button, whether it went on.
struct SourceRoad {
    const char* name;
    QString toDo;
    QString confirm;
    std::function<void(SourceListShell&)> take;
    std::function<bool(SourceListShell&)> wentOn;
};

inline QList<SourceRoad> sourceRoads()
{
    const auto otherFile = [](SourceListShell& s) { return s.write(QStringLiteral("other.syx"), s.otherDump); };
    const auto loadedOther = [](SourceListShell& s) { return s.w.OldLib->title() == QLatin1String("1 Kit: other.syx"); };
    return {
        {"File > Open", QStringLiteral("open other.syx"), QStringLiteral("Open Anyway"),
         [otherFile](SourceListShell& s) {
             s.prompts.openAnswers.enqueue(otherFile(s));
             s.w.chooseMenuItem(QStringLiteral("FileOpen"));
         },
         loadedOther},
        {"File > Open of the file the list came from", QString(), QStringLiteral("Open Anyway"),
         [](SourceListShell& s) {
             s.kitBeforeRoad = s.firstKit();
             s.prompts.openAnswers.enqueue(s.sourcePath);
             s.w.chooseMenuItem(QStringLiteral("FileOpen"));
         },
         // Read again: the list holds new kits, as the file has them.
         [](SourceListShell& s) {
             const DrumKitPtr first = s.firstKit();
             return first && first != s.kitBeforeRoad && EditingCycle::kitState(*first) == s.firstKitAsRead;
         }},
        {"the toolbar's Open, File From Computer", QStringLiteral("open other.syx"), QStringLiteral("Open Anyway"),
         [otherFile](SourceListShell& s) {
             s.prompts.openAnswers.enqueue(otherFile(s));
             s.w.bvlOpenFile_Action(0);
         },
         loadedOther},
        {"a file opened from the desktop", QStringLiteral("open other.syx"), QStringLiteral("Open Anyway"),
         [otherFile](SourceListShell& s) { s.app.Event_OpenDocument(otherFile(s)); }, loadedOther},
        {"a file dropped on the window", QStringLiteral("open other.syx"), QStringLiteral("Open Anyway"),
         [otherFile](SourceListShell& s) {
             QMimeData mime;
             mime.setUrls({QUrl::fromLocalFile(otherFile(s))});
             QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&s.w, &enter);
             QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
             QApplication::sendEvent(&s.w, &drop);
             QApplication::processEvents();   // the file is read once the drop is over
         },
         loadedOther},
        {"the module pop-up", QStringLiteral("change the module to TD-12"), QStringLiteral("Change Anyway"),
         [](SourceListShell& s) {
             const int entry = s.w.ModuleSelection->findText(QStringLiteral("TD-12"));
             s.w.ModuleSelection->setCurrentIndex(entry);
             emit s.w.ModuleSelection->activated(entry);
         },
         [](SourceListShell& s) {
             return s.source().rowCount() == 0 && s.w.sourceType == QLatin1String("TD-12")
                 && s.w.ModuleSelection->currentText() == QLatin1String("TD-12");
         }},
        {"Open > MIDI From Module, Save", QStringLiteral("replace them with the received kits"),
         QStringLiteral("Replace Anyway"),
         [](SourceListShell& s) {
             s.dialogs.runModal = [&s](QDialog& dlg) {
                 auto& r = static_cast<ReceiveDialog&>(dlg);
                 r.StartButton->click();
                 s.midi.inject(s.otherDump);
                 r.StopButton->click();
                 r.SaveButton->click();
                 s.receiveClosed = r.hasClosed();
                 s.receiveSaveEnabled = r.SaveButton->isEnabled();
                 s.receiveKept = r.sysexStream;
             };
             s.w.bvlOpenFile_Action(1);
         },
         [](SourceListShell& s) {
             return s.receiveClosed && s.source().rowCount() == 1
                 && s.source().cell(0, 0).trimmed() == QLatin1String("Other");
         }},
        {"MIDI > Send Sysex File of a backup", QStringLiteral("send stage.td0"), QStringLiteral("Send Anyway"),
         [](SourceListShell& s) {
             s.prompts.openAnswers.enqueue(s.write(QStringLiteral("stage.td0"), BackupBuilders::td20()));
             s.dialogs.runModal = [&s](QDialog&) { s.sendOffered = true; };
             s.app._MIDISendSysex_Action();
         },
         [](SourceListShell& s) {
             return s.sendOffered && s.w.OldLib->title().endsWith(QLatin1String(" Kits: Stage Set"));
         }},
        {"closing the window", QStringLiteral("close"), QStringLiteral("Close Anyway"),
         [](SourceListShell& s) { s.closed = s.w.Event_Close(); }, [](SourceListShell& s) { return s.closed; }},
    };
}

// The end of a road's question: "open <the file the list came from>" for
// the road that opens it again.
inline QString roadToDo(const SourceRoad& road, const SourceListShell& s)
{
    return road.toDo.isNull() ? QStringLiteral("open ") + QFileInfo(s.sourcePath).fileName() : road.toDo;
}

// The advice that ends the question.
inline const QString kKeepAdvice =
    QStringLiteral("\n\nTo keep the changes, copy the kits to the New Library and save it.");

// Takes `road` and answers its question Cancel (0) or dismisses it (-1):
// the question names `kits` ("kit# 2 \"Arena\"") as changed, and the window
// stays as it was (a reception's data in its dialog for another Save).
inline void expectRoadCancelled(SourceListShell& s, const SourceRoad& road, int answer, const QString& kits)
{
    const SourcePicture before = s.picture();
    s.prompts.shown.clear();
    s.prompts.answers.enqueue(answer);
    road.take(s);
    EXPECT_EQ(s.prompts.shown.value(0), QStringLiteral("In the source list, ") + kits
                                            + QStringLiteral(" was changed and is not in any file.  Do you want to ")
                                            + roadToDo(road, s) + QStringLiteral(" anyway?") + kKeepAdvice);
    EXPECT_EQ(s.prompts.askedButtons.value(0), (QStringList{QStringLiteral("Cancel"), road.confirm}));
    EXPECT_EQ(s.prompts.looks.value(0), PromptLook::caution());
    EXPECT_EQ(s.prompts.shown.size(), 1) << qPrintable(s.prompts.shown.join(QLatin1Char('|')));
    EXPECT_EQ(s.picture(), before);
    EXPECT_FALSE(road.wentOn(s));
    EXPECT_FALSE(s.preferencesWritten());
    if (road.confirm == QLatin1String("Replace Anyway")) {
        EXPECT_FALSE(s.receiveClosed);
        EXPECT_TRUE(s.receiveSaveEnabled);
        EXPECT_EQ(s.receiveKept, s.otherDump);
    }
}
