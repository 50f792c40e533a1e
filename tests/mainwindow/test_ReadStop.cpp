// A long read can be stopped: its Cancel (or Escape) ends it with both lists,
// their captions and the history as they were, and Quit during it ends the
// program once the read has stopped, asking what a close asks. Everything
// else the user does to the window during the read is refused.

#include "SourceListRoads.h"

#include "mainwindow/UndoHistory.h"
#include "widgets/ReadStopPanel.h"

#include <QAction>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <QtTest/qtestspontaneevent.h>

namespace {

// A TD-20 dump of `count` whole kits ("Many 0", "Many 1", ...), long enough
// that its read lets the window's events run many times.
QByteArray manyKits(int count)
{
    QByteArray dump;
    for (int k = 0; k < count; ++k)
        dump += SysexBuilder::gen2Kit(SysexBuilder::bytes({0x00, 0x7A}), k % 128,
                                      SysexBuilder::gen2Image("Many " + QByteArray::number(k), 2188));
    return dump;
}
constexpr int kMany = 1000;

// Runs `act` once, from inside the next read, as soon as its panel shows:
// as the user's input arrives while the window's events run.
class DuringRead {
public:
    DuringRead(Window1& w, std::function<void(ReadStopPanel&)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, &w] {
            ReadStopPanel* panel = w.readStopPanel();
            if (m_done || !panel || !panel->running())
                return;
            m_done = true;
            m_timer.stop();
            m_act(*panel);
        });
        m_timer.start(0);
    }
    bool done() const { return m_done; }

private:
    std::function<void(ReadStopPanel&)> m_act;
    QTimer m_timer;
    bool m_done = false;
};

// A key pressed and released as a posted event: it waits in the queue until
// the read lets the window's events run.
void postKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(to, nullptr);
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, key, modifiers));
    QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyRelease, key, modifiers));
}

// Both lists and everything the user sees of them, and the history.
struct WindowPicture {
    SourcePicture source;
    QList<QStringList> newCells;
    QList<int> newSelected;
    QString newCaption;
    QString firstKit;
    QString undoName, redoName;
    int steps = 0, done = 0;
    bool modified = false;
    QString title;
    bool operator==(const WindowPicture&) const = default;
};

void PrintTo(const WindowPicture& p, std::ostream* os)
{
    *os << p.source.caption.toStdString() << ", " << p.source.cells.size() << " rows";
    *os << " / new:";
    for (const QStringList& c : p.newCells)
        *os << ' ' << c.join(QLatin1Char('|')).toStdString();
    *os << " / " << p.newCaption.toStdString() << " / first " << p.firstKit.toStdString() << " / undo "
        << p.undoName.toStdString() << " redo " << p.redoName.toStdString() << " steps " << p.steps << '/' << p.done
        << (p.modified ? " modified" : "");
}

// A window with a source list opened, a kit copied into the New Library, a
// kit of the source list renamed as a step, both lists selected and the
// first kit number changed: every part of it a stopped read must keep.
struct WorkedShell : SourceListShell {
    WorkedShell()
        : SourceListShell(QStringLiteral("TD-20"), QStringLiteral("kits.syx"), td20Dump({"Alpha", "Beta", "Gamma"}),
                          manyKits(kMany))
    {
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.kitNumber->setText(QStringLiteral("5"));
        w.kitNumber_TextChange();
        source().setSelected(1, true);
        w.CopyButton_Action();
        w.asStep(QStringLiteral("Rename"), [this] {
            source().setCell(2, 0, QStringLiteral("Renamed"));
            return true;
        });
        w.NewKitList->rows().setSelected(0, true);
        source().setSelected(0, true);
        w.OldKitList->setFocus();
    }

    WindowPicture whole()
    {
        QApplication::processEvents();   // the captions follow once the window is idle
        WindowPicture p;
        p.source = picture();
        const KitRowModel& rows = w.NewKitList->rows();
        for (int r = 0; r < rows.rowCount(); ++r) {
            p.newCells << QStringList{rows.cell(r, 0), rows.cell(r, 1), rows.cell(r, 2)};
            if (rows.isSelected(r))
                p.newSelected << r;
        }
        p.newCaption = w.NewLib->title();
        p.firstKit = w.firstKitText();
        p.undoName = w.history().undoName();
        p.redoName = w.history().redoName();
        p.steps = w.history().stepCount();
        p.done = w.history().doneCount();
        p.modified = w.isWindowModified();
        p.title = w.windowTitle();
        return p;
    }
};

// How a read is begun, as the user begins it.
struct ReadRoad {
    const char* name;
    std::function<void(WorkedShell&, const QString& file)> take;
};

const ReadRoad kReadRoads[] = {
    {"File > Open",
     [](WorkedShell& s, const QString& file) {
         s.prompts.openAnswers.enqueue(file);
         s.w.chooseMenuItem(QStringLiteral("FileOpen"));
     }},
    {"a file dropped on the window",
     [](WorkedShell& s, const QString& file) {
         QMimeData mime;
         mime.setUrls({QUrl::fromLocalFile(file)});
         QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&s.w, &enter);
         QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(&s.w, &drop);
         QApplication::processEvents();   // the file is read once the drop is over
     }},
    {"a file named on the command line", [](WorkedShell& s, const QString& file) { s.app.Event_OpenDocument(file); }},
};

// How the user stops a read.
struct StopWay {
    const char* name;
    std::function<void(ReadStopPanel&)> stop;
};

const StopWay kStopWays[] = {
    {"its Cancel clicked", [](ReadStopPanel& panel) { QTest::mouseClick(panel.cancelButton(), Qt::LeftButton); }},
    {"Escape", [](ReadStopPanel&) { postKey(Qt::Key_Escape); }},
};

TEST(ReadStop, CancelLeavesBothListsAndTheHistoryAsTheyWere)
{
    for (const ReadRoad& road : kReadRoads) {
        for (const StopWay& way : kStopWays) {
            SCOPED_TRACE(std::string(road.name) + ", stopped by " + way.name);
            WorkedShell s;
            const QString file = s.write(QStringLiteral("many.syx"), s.otherDump);
            const WindowPicture before = s.whole();
            ASSERT_EQ(before.undoName, QStringLiteral("Rename"));
            s.prompts.shown.clear();

            bool showedCancel = false;
            DuringRead during(s.w, [&](ReadStopPanel& panel) {
                showedCancel = panel.isVisible() && panel.cancelButton()->isVisible()
                    && panel.cancelButton()->text() == QLatin1String("Cancel");
                way.stop(panel);
            });
            road.take(s, file);
            ASSERT_TRUE(during.done());
            EXPECT_TRUE(showedCancel);
            EXPECT_FALSE(s.w.isBusy());
            EXPECT_TRUE(s.w.readStopped());
            EXPECT_EQ(s.whole(), before);
            EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
            EXPECT_EQ(s.w.statusBar()->currentMessage(),
                      QStringLiteral("Reading many.syx was cancelled: the lists are as they were."));
            EXPECT_FALSE(s.w.readStopPanel()->isVisible());
            EXPECT_TRUE(s.w.isVisible());

            // The history goes on where it was: Undo takes back the rename,
            // then the kit copied.
            EXPECT_TRUE(s.w.undoStep());
            EXPECT_EQ(s.source().cell(2, 0).trimmed(), QStringLiteral("Gamma"));
            EXPECT_TRUE(s.w.undoStep());
            EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 0);

            // Not stopped, the same file reads whole.
            road.take(s, file);
            EXPECT_EQ(s.source().rowCount(), kMany);
            EXPECT_FALSE(s.w.readStopped());
        }
    }
}

// During the read every other way in is refused: keys, clicks and the
// wheel on the lists and buttons, the Edit and File menus' commands, a
// second drop; nothing of it runs afterwards either.
TEST(ReadStop, OtherInputDuringTheReadIsRefusedAndNotRunLater)
{
    WorkedShell s;
    const QString file = s.write(QStringLiteral("many.syx"), s.otherDump);
    const QString second = s.write(QStringLiteral("second.syx"), td20Dump({"Second"}));
    QStringList enabledDuring;
    QString note;
    DuringRead during(s.w, [&](ReadStopPanel& panel) {
        QTest::mouseClick(s.w.DeleteButton, Qt::LeftButton);
        QTest::mouseClick(s.w.CopyButton, Qt::LeftButton);
        QTest::mouseClick(s.w.bvlEditCosm, Qt::LeftButton);
        QTest::mouseClick(s.w.ModuleSelection, Qt::LeftButton);
        QTest::keyClick(s.w.ModuleSelection, Qt::Key_Down);
        QTest::mouseDClick(s.w.NewKitList->viewport(), Qt::LeftButton, {}, QPoint(20, 8));
        QTest::keyClick(s.w.OldKitList, Qt::Key_Delete);
        QTest::keyClick(s.w.OldKitList, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(s.w.OldKitList, Qt::Key_O, Qt::ControlModifier);
        postKey(Qt::Key_Delete);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(second)});
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(s.w.OldKitList->viewport(), &drop);
        s.w.updateMenuEnabling();
        for (QAction* a : s.w.menu->findChildren<QAction*>()) {
            if (a->isEnabled() && !a->menu() && !a->isSeparator() && !a->objectName().isEmpty())
                enabledDuring << a->objectName();
        }
        s.w.chooseMenuItem(QStringLiteral("EditDeleteAll"));
        s.w.chooseMenuItem(QStringLiteral("FileOpen"));
        QApplication::processEvents();
        note = panel.note()->text();
    });
    s.prompts.openAnswers.enqueue(file);
    s.w.chooseMenuItem(QStringLiteral("FileOpen"));
    ASSERT_TRUE(during.done());
    QApplication::processEvents();
    EXPECT_EQ(enabledDuring, QStringList({"FileQuit"}));
    EXPECT_EQ(note, QStringLiteral("Reading many.syx: press Cancel or Escape to stop it"));
    // The read went on to its end, and nothing else happened.
    EXPECT_EQ(s.source().rowCount(), kMany);
    EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("1,000 Kits: many.syx"));
    EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 1);
    EXPECT_EQ(s.w.ModuleSelection->currentText(), QStringLiteral("TD-20"));
    EXPECT_EQ(s.w.destType, QStringLiteral("TD-20"));
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(s.prompts.openAnswers.isEmpty());
    EXPECT_EQ(s.prompts.dialogCaptions.size(), 1);
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
    s.w.updateMenuEnabling();
    EXPECT_TRUE(s.w.menu->item(QStringLiteral("FileOpen"))->isEnabled());
}

// Prompts whose questions run an event loop for a while before they answer,
// as a real box does.
struct LoopingPrompts : ReadingPrompts {
    int askWithLook(const QString& text, const QStringList& buttons, const PromptLook& look) override
    {
        QEventLoop loop;
        QTimer::singleShot(30, &loop, &QEventLoop::quit);
        loop.exec();
        return ReadingPrompts::askWithLook(text, buttons, look);
    }
};

// How the user quits during a read.
struct QuitWay {
    const char* name;
    std::function<void(Window1&)> quit;
};

const QuitWay kQuitWays[] = {
    {"Ctrl+Q", [](Window1&) { postKey(Qt::Key_Q, Qt::ControlModifier); }},
    {"File > Quit", [](Window1& w) { w.menu->item(QStringLiteral("FileQuit"))->trigger(); }},
    {"the close box",
     [](Window1& w) {
         // As the window system delivers it.
         QCloseEvent close;
         QSpontaneKeyEvent::setSpontaneous(&close);
         QApplication::instance()->notify(&w, &close);
     }},
};

TEST(ReadStop, QuitDuringAReadEndsTheProgramOnceTheReadHasStopped)
{
    struct Case {
        bool newLibrary;   // kits in the New Library, never saved
        int answer;        // to the save question: Don't Save (1) or Cancel (2)
        bool ends;
    };
    const Case cases[] = {{false, -1, true}, {true, 1, true}, {true, 2, false}};
    for (const QuitWay& way : kQuitWays) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way.name) + (c.newLibrary ? ", a New Library, answered " : ", nothing to save")
                         + std::to_string(c.answer));
            ReadingShell<Window1, LoopingPrompts> s(QStringLiteral("TD-20"));
            s.w.show();
            s.w.activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
            s.select(QStringLiteral("TD-20"));
            s.w.loadFile(s.write(QStringLiteral("kits.syx"), td20Dump({"Alpha", "Beta"})));
            if (c.newLibrary) {
                s.w.OldKitList->rows().setSelected(0, true);
                s.w.CopyButton_Action();
            }
            s.w.OldKitList->setFocus();
            if (c.answer >= 0)
                s.prompts.answers.enqueue(c.answer);
            const QString file = s.write(QStringLiteral("many.syx"), manyKits(kMany));

            QElapsedTimer clock;
            DuringRead during(s.w, [&](ReadStopPanel&) {
                clock.start();
                way.quit(s.w);
            });
            s.w.loadFile(file);
            ASSERT_TRUE(during.done());
            // Stopped, the read kept nothing.
            EXPECT_TRUE(s.w.readStopped());
            EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 2);
            EXPECT_EQ(QTest::qWaitFor([&] { return !s.w.isVisible(); }, 1000), c.ends);
            if (c.ends) {
                EXPECT_LT(clock.elapsed(), 1000);
            }
            EXPECT_EQ(s.prompts.shown.size(), c.newLibrary ? 1 : 0) << s.prompts.shown.join('|').toStdString();
            if (c.newLibrary) {
                EXPECT_TRUE(s.prompts.shown.value(0).startsWith(
                    QStringLiteral("The New Library list contains 1 kit.  Do you want to save the new library before "
                                   "closing?")));
            }
            EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("2 Kits: kits.syx"));
            EXPECT_EQ(s.w.NewKitList->rows().rowCount(), c.newLibrary ? 1 : 0);
        }
    }
}

// The read after one that was stopped shows its Cancel on again, and a
// click on it stops that read too.
TEST(ReadStop, CancelIsOnAgainAtTheNextRead)
{
    WorkedShell s;
    const QString file = s.write(QStringLiteral("many.syx"), manyKits(kMany));
    for (int read = 0; read < 2; ++read) {
        SCOPED_TRACE(read);
        bool enabled = false;
        DuringRead during(s.w, [&](ReadStopPanel& panel) {
            enabled = panel.cancelButton()->isEnabled();
            panel.cancelButton()->click();
        });
        s.w.loadFile(file);
        ASSERT_TRUE(during.done());
        EXPECT_TRUE(enabled);
        EXPECT_TRUE(s.w.readStopped());
    }
}

// A reception loaded into the source list: the receive dialog closes, the
// load shows its progress and Cancel in the main window, and Escape, typed
// where the keyboard then is, stops it. Both lists stay as they were, the
// window stays open, and the dialog comes back with the data for another
// Save.
TEST(ReadStop, AReceptionsLoadStopsByEscapeInTheMainWindow)
{
    WorkedShell s;
    const WindowPicture before = s.whole();
    bool panelInWindow = false;
    bool dialogClosed = false;
    int runs = 0;
    s.dialogs.runModal = [&](QDialog& dlg) {
        auto& r = static_cast<ReceiveDialog&>(dlg);
        if (runs++ > 0) {
            // Back with its data.
            s.receiveClosed = r.hasClosed();
            s.receiveSaveEnabled = r.SaveButton->isEnabled();
            s.receiveKept = r.sysexStream;
            r.hide();
            return;
        }
        r.setWindowModality(Qt::ApplicationModal);
        r.show();
        r.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&r));
        r.StartButton->click();
        s.midi.inject(s.otherDump);
        EXPECT_TRUE(QTest::qWaitFor([&] { return r.sysexStream.size() == s.otherDump.size(); }, 5000));
        r.StopButton->click();
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Once the keyboard is in the main window.
            ReadStopPanel* panel = s.w.readStopPanel();
            if (!panel || !panel->running() || QApplication::activeWindow() != &s.w)
                return;
            watch.stop();
            panelInWindow = panel->isVisible() && panel->cancelButton()->isEnabled();
            dialogClosed = !r.isVisible();
            postKey(Qt::Key_Escape);
        });
        watch.start(0);
        r.SaveButton->click();
    };
    s.w.bvlOpenFile_Action(1);
    EXPECT_TRUE(panelInWindow);
    EXPECT_TRUE(dialogClosed);
    EXPECT_TRUE(s.w.readStopped());
    EXPECT_EQ(s.whole(), before);
    EXPECT_TRUE(s.w.isVisible());
    EXPECT_FALSE(s.w.sourceListUnsaved());
    EXPECT_EQ(s.prompts.shown.value(s.prompts.shown.size() - 1), WindowMidiHost::loadCancelledText());
    EXPECT_EQ(runs, 2);
    EXPECT_FALSE(s.receiveClosed);
    EXPECT_TRUE(s.receiveSaveEnabled);
    EXPECT_EQ(s.receiveKept, s.otherDump);
}

} // namespace
