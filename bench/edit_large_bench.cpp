// The kit editor opened by Edit on the first kit of a big Source Library,
// through the shown window on the offscreen platform: 1,000 and 6,000 whole
// TD-20 kits, and the 215,092 TD-3 kits a 16 MB file holds. Each size runs
// in a process of its own, so that the peak memory beside each step is that
// size's (the load included). Steps: the load, Edit until the editor is
// shown, the next kit by the arrows, a kit picked from the pop-up, a rename,
// OK (the list rebuilt as one step), Undo.
//
//   build/bin/pelorian_edit_bench                  (every size)
//   build/bin/pelorian_edit_bench --write DIR      (only writes the files)

#include "WholeKitFiles.h"
#include "BenchWindow.h"
#include "editors/EditorWindow.h"
#include "kits/FileBounds.h"
#include "mainwindow/Window1.h"
#include "widgets/KitListView.h"
#include "editors/KitControls.h"
#include "support/SysexBuilder.h"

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

double msSince(const QElapsedTimer& clock) { return double(clock.nsecsElapsed()) / 1e6; }

void line(const char* step, double ms)
{
    std::printf("  %-28s %9.1f ms   RSS %4ld MB   peak %4ld MB\n", step, ms, statusKb("VmRSS:") / 1024,
                statusKb("VmHWM:") / 1024);
    std::fflush(stdout);
}

template <typename F>
void timed(const char* step, F&& run)
{
    QElapsedTimer clock;
    clock.start();
    run();
    QCoreApplication::processEvents();
    line(step, msSince(clock));
}

int runOne(int argc, char** argv, const BenchSize& size, const QString& file)
{
    QApplication app(argc, argv);
    BenchWindow window(QString::fromLatin1(size.model));
    Window1& w = window.w;
    std::printf("%s\n", size.name);
    timed("load", [&] { w.loadFile(file); });
    KitRowModel& rows = w.OldKitList->rows();
    rows.selectNone();
    rows.setSelected(0, true);
    QCoreApplication::processEvents();
    const int last = rows.rowCount() - 1;
    std::printf("  (%d rows; the last numbered %s)\n", rows.rowCount(), qPrintable(rows.cell(last, 2)));
    EditorWindow* editor = nullptr;
    timed("Edit (editor shown)", [&] {
        w.editKits(w.OldKitList);
        QCoreApplication::processEvents();
        editor = w.findChild<EditorWindow*>();
    });
    if (!editor || !editor->isVisible()) {
        std::printf("  no editor shown\n");
        return 1;
    }
    auto* arrows = editor->findChild<StepArrows*>(QStringLiteral("nextkit"));
    auto* selector = editor->findChild<QComboBox*>(QStringLiteral("kitSelector"));
    timed("next kit (arrow)", [&] { emit arrows->up(); });
    timed("pop-up menu opened", [&] { selector->showPopup(); });
    timed("pop-up menu closed", [&] { selector->hidePopup(); });
    timed("pop-up: last kit", [&] { selector->setCurrentIndex(selector->count() - 1); });
    timed("pop-up: kit 2", [&] { selector->setCurrentIndex(1); });
    auto* name = editor->findChild<QLineEdit*>(QStringLiteral("editKitName"));
    auto* ambience = editor->findChild<QComboBox*>(QStringLiteral("ambience"));
    timed("a change (name or ambience)", [&] {
        if (name)
            name->setText(QStringLiteral("Edited"));
        else if (ambience)
            ambience->setCurrentIndex((ambience->currentIndex() + 1) % ambience->count());
    });
    timed("OK (list rebuilt)", [&] {
        for (QPushButton* b : editor->findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("OK")) {
                b->click();
                break;
            }
        }
    });
    std::printf("  row 1 now: %s, %d rows, the last numbered %s\n", qPrintable(rows.cell(1, 0)), rows.rowCount(),
                qPrintable(rows.cell(rows.rowCount() - 1, 2)));
    timed("Undo", [&] { w.undoStep(); });
    std::printf("  row 1 after Undo: %s, %d rows\n", qPrintable(rows.cell(1, 0)), rows.rowCount());
    w.hide();
    return 0;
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
    QCoreApplication app(argc, argv);
    const std::string self = QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath().toStdString();
    QTemporaryDir dir;
    writeFiles(dir.path());
    int rc = 0;
    for (int at = 0; at < int(std::size(kSizes)); ++at) {
        const std::string file = dir.filePath(QString::fromLatin1(kSizes[at].name) + QStringLiteral(".syx")).toStdString();
        const std::string command = "'" + self + "' --size " + std::to_string(at) + " '" + file + "'";
        std::fflush(stdout);
        rc |= std::system(command.c_str());
    }
    return rc == 0 ? 0 : 1;
}
