// The kit editor opened by Edit on the first kit of a big Source Library,
// through the shown window on the offscreen platform: 1,000 and 6,000 whole
// TD-20 kits, and the 215,092 TD-3 kits a 16 MB file holds. Each size runs
// in a process of its own, so that the peak memory beside each step is that
// size's (the load included). Steps: the load, Edit until the editor is
// shown, the next kit by the arrows, the kit pop-up's menu opened and
// closed, a kit picked from it, a change (rename or ambience), OK (the list
// rebuilt as one step), Undo and Redo.
//
// Each step is timed from its input until the event loop has nothing left
// to do, and its result is checked before its time is given: the editor
// shows the kit it must, the change is in the editor's kit, and the kit's
// bytes in the list are the changed ones after OK and Redo, and the ones it
// had after Undo. A failed check prints FAILED in place of the time, and
// the program ends with status 1.
//
//   build/bin/pelorian_edit_bench                  (every size)
//   build/bin/pelorian_edit_bench --sizes=0        (the 1,000 TD-20 kits alone)
//   build/bin/pelorian_edit_bench --write DIR      (only writes the files)

#include "BenchWindow.h"
#include "EventLoopIdle.h"
#include "LeftOut.h"
#include "WholeKitFiles.h"
#include "editors/EditingCycle.h"
#include "editors/EditorWindow.h"
#include "editors/KitControls.h"
#include "kits/FileBounds.h"
#include "mainwindow/UndoHistory.h"
#include "mainwindow/Window1.h"
#include "support/SysexBuilder.h"
#include "widgets/KitListView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const BenchSize kSizes[] = {
    {"TD20_1000", "TD-20", 1000},
    {"TD20_6000", "TD-20", 6000},
    {"TD3_16MB", "TD-3", 0},
};

void writeFiles(const QString& dir)
{
    for (const BenchSize& s : kSizes) {
        QFile f(dir + QLatin1Char('/') + QString::fromLatin1(s.name) + QStringLiteral(".syx"));
        if (f.open(QIODevice::WriteOnly))
            f.write(modelKitsDump(s.model, s.kits));
    }
}

int g_failed = 0;

// A check's answer: empty when the result is the one the step must give.
std::string unless(bool ok, const std::string& what) { return ok ? std::string() : what; }

std::string counts(const char* what, long long got, long long wanted)
{
    return got == wanted ? std::string()
                         : std::string(what) + " " + std::to_string(got) + ", not " + std::to_string(wanted);
}

// Runs `step` (nothing where it is the one left out), waits for the event
// loop to have nothing left to do, then checks the result: the time, or
// FAILED and why.
template <typename Step, typename Check>
void timed(const char* name, Step&& step, Check&& check)
{
    QElapsedTimer clock;
    clock.start();
    if (!bench::leftOut(name))
        step();
    const double ms = bench::msUntilIdle(clock);
    const std::string failed = check();
    if (!failed.empty()) {
        ++g_failed;
        std::printf("  %-28s FAILED: %s\n", name, failed.c_str());
        std::fflush(stdout);
        return;
    }
    std::printf("  %-28s %9.1f ms   RSS %4ld MB   peak %4ld MB\n", name, ms, statusKb("VmRSS:") / 1024,
                statusKb("VmHWM:") / 1024);
    std::fflush(stdout);
}

EditorWindow* shownEditor(Window1& w)
{
    EditorWindow* editor = w.findChild<EditorWindow*>();
    return editor && editor->isVisible() ? editor : nullptr;
}

// What the list holds: its row count and kit 2's bytes (the kit changed).
struct ListState {
    int rows = 0;
    QByteArray kit1;
    QByteArray kit2;
};

ListState listState(KitRowModel& rows)
{
    ListState s;
    s.rows = rows.rowCount();
    if (rows.rowCount() > 1) {
        s.kit1 = EditingCycle::kitState(*rows.kitAt(0));
        s.kit2 = EditingCycle::kitState(*rows.kitAt(1));
    }
    return s;
}

// The list as `want`: its rows, kit 1 untouched and kit 2's bytes.
std::string listAs(KitRowModel& rows, const ListState& want, const char* kit2As)
{
    const ListState now = listState(rows);
    std::string e = counts("rows", now.rows, want.rows);
    if (e.empty() && now.kit1 != want.kit1)
        e = "kit 1's bytes changed";
    if (e.empty() && now.kit2 != want.kit2)
        e = std::string("kit 2's bytes are not ") + kit2As;
    return e;
}

// The change the editor makes to the kit it shows: a new name where the
// model's kits have one, else the next ambience.
void change(EditorWindow* editor)
{
    auto* name = editor->findChild<QLineEdit*>(QStringLiteral("editKitName"));
    auto* ambience = editor->findChild<QComboBox*>(QStringLiteral("ambience"));
    if (name)
        name->setText(QStringLiteral("Edited"));
    else if (ambience)
        ambience->setCurrentIndex((ambience->currentIndex() + 1) % ambience->count());
}

void clickOk(EditorWindow* editor)
{
    for (QPushButton* b : editor->findChildren<QPushButton*>()) {
        if (b->text() == QStringLiteral("OK")) {
            b->click();
            return;
        }
    }
}

// The steps inside the editor, from Edit to the change: the editor, or
// null when there is none to go on with.
EditorWindow* editorSteps(Window1& w, KitRowModel& rows, const ListState& opened, QByteArray& edited)
{
    EditorWindow* editor = nullptr;
    timed("Edit (editor shown)", [&] { w.editKits(w.OldKitList); },
          [&] {
              editor = shownEditor(w);
              if (!editor)
                  return std::string("no editor shown");
              const std::string e = counts("kits in the editor", editor->cycle().kitCount(), opened.rows);
              return e.empty() ? counts("kit shown", editor->cycle().current(), 0) : e;
          });
    if (!editor)
        return nullptr;
    EditingCycle& cycle = editor->cycle();
    auto* arrows = editor->findChild<StepArrows*>(QStringLiteral("nextkit"));
    auto* selector = editor->findChild<QComboBox*>(QStringLiteral("kitSelector"));
    if (!arrows || !selector) {
        ++g_failed;
        std::printf("  FAILED: the editor has no arrows or no kit pop-up\n");
        return nullptr;
    }
    const auto shows = [&](int index) { return [&cycle, index] { return counts("kit shown", cycle.current(), index); }; };
    timed("next kit (arrow)", [&] { emit arrows->up(); }, shows(1));
    timed("pop-up menu opened", [&] { selector->showPopup(); },
          [&] { return unless(selector->view()->isVisible(), "the menu is not open"); });
    timed("pop-up menu closed", [&] { selector->hidePopup(); },
          [&] { return unless(!selector->view()->isVisible(), "the menu is still open"); });
    timed("pop-up: last kit", [&] { selector->setCurrentIndex(selector->count() - 1); }, shows(opened.rows - 1));
    timed("pop-up: kit 2", [&] { selector->setCurrentIndex(1); }, shows(1));
    timed("a change (name or ambience)", [&] { change(editor); },
          [&] {
              const DrumKitPtr kit = cycle.kit(1);
              edited = kit ? EditingCycle::kitState(*kit) : QByteArray();
              std::string e = unless(!edited.isEmpty() && edited != opened.kit2, "the editor's kit 2 did not change");
              if (e.empty())
                  e = listAs(rows, opened, "the ones it had (the list changed before OK)");
              return e;
          });
    return editor;
}

int runOne(int argc, char** argv, const BenchSize& size, const QString& file)
{
    QApplication app(argc, argv);
    BenchWindow window(QString::fromLatin1(size.model));
    Window1& w = window.w;
    KitRowModel& rows = w.OldKitList->rows();
    // The machine's load beside the times: other work on it slows them.
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    const QByteArray load = loadavg.open(QIODevice::ReadOnly) ? loadavg.readLine().trimmed() : QByteArray("?");
    std::printf("%s (load average %s)\n", size.name, load.constData());
    timed("load", [&] { w.loadFile(file); },
          [&] { return size.kits > 0 ? counts("rows", rows.rowCount(), size.kits) : unless(rows.rowCount() > 1, "no kits"); });
    if (rows.rowCount() < 2)
        return 1;
    rows.selectNone();
    rows.setSelected(0, true);
    bench::settle();
    const int last = rows.rowCount() - 1;
    std::printf("  (%d rows; the last numbered %s)\n", rows.rowCount(), qPrintable(rows.cell(last, 2)));
    const ListState opened = listState(rows);
    QByteArray edited;
    const quint64 stepsBefore = w.history().stepsMade();
    EditorWindow* editor = editorSteps(w, rows, opened, edited);
    if (!editor)
        return 1;
    ListState changed = opened;
    changed.kit2 = edited;
    // The editor gone, kit 2 the changed kit, and one step.
    timed("OK (list rebuilt)", [&] { clickOk(editor); },
          [&] {
              std::string e = unless(!shownEditor(w), "the editor is still shown");
              if (e.empty())
                  e = listAs(rows, changed, "the ones the editor made");
              return e.empty() ? counts("steps made by OK", qint64(w.history().stepsMade() - stepsBefore), 1) : e;
          });
    std::printf("  row 1 now: %s, %d rows, the last numbered %s\n", qPrintable(rows.cell(1, 0)), rows.rowCount(),
                qPrintable(rows.cell(rows.rowCount() - 1, 2)));
    timed("Undo", [&] { w.undoStep(); }, [&] { return listAs(rows, opened, "the ones it had"); });
    std::printf("  row 1 after Undo: %s, %d rows\n", qPrintable(rows.cell(1, 0)), rows.rowCount());
    timed("Redo", [&] { w.redoStep(); }, [&] { return listAs(rows, changed, "the ones the editor made"); });
    std::printf("  peak (VmHWM) %ld MB%s\n", statusKb("VmHWM:") / 1024, g_failed ? ", a check FAILED" : "");
    w.hide();
    return g_failed == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    FileBounds::keepFreedMemoryForFiles();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::string(argv[1]) == "--write") {
        QCoreApplication app(argc, argv);
        writeFiles(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    if (argc == 4 && std::string(argv[1]) == "--size")
        return runOne(1, argv, kSizes[std::atoi(argv[2])], QString::fromLocal8Bit(argv[3]));
    QString sizes = QStringLiteral("0,1,2");
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], "--sizes=", 8) == 0)
            sizes = QString::fromLocal8Bit(argv[i] + 8);
    QCoreApplication app(argc, argv);
    const std::string self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    QTemporaryDir dir;
    int rc = 0;
    for (const QString& part : sizes.split(QLatin1Char(','))) {
        const int at = part.toInt();
        if (at < 0 || at >= int(std::size(kSizes)))
            continue;
        const BenchSize& size = kSizes[at];
        const QString file = dir.filePath(QString::fromLatin1(size.name) + QStringLiteral(".syx"));
        {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(modelKitsDump(size.model, size.kits));
        }
        const std::string command = "'" + self + "' --size " + std::to_string(at) + " '" + file.toStdString() + "'";
        std::fflush(stdout);
        rc |= std::system(command.c_str());
        QFile::remove(file);
    }
    return rc == 0 ? 0 : 1;
}
