// Opening the main window (the remembered model, parked documents) and
// closing it (the save question and its outcomes, Escape).

#include "ShellFixture.h"
#include "support/RealBoxes.h"
#include "backup/TD0SetupInfo.h"
#include "widgets/WidgetPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

TEST(WindowOpen, SelectionRunsOnceWhateverTheEntry)
{
    struct Case { const char* prefs; const char* model; };
    const Case cases[] = {
        {"", "TD-50"},                       // the entry already shown
        {"ModuleName,TD-12\n", "TD-12"},     // another entry
        {"ModuleName,TD-99\n", "TD-50"},     // a name the menu lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Shell s;
        s.writePrefs(c.prefs);
        s.w.show();   // the Open event
        EXPECT_EQ(s.xmlModels.size(), 1);
        EXPECT_EQ(s.w.destType, QLatin1String(c.model));
        EXPECT_TRUE(s.app.mainWindowInitialized);
        EXPECT_TRUE(s.w.acceptDrops());
        s.w.Event_Open();   // runs once only
        EXPECT_EQ(s.xmlModels.size(), 1);
    }
}

TEST(WindowOpen, ParkedDocumentLoadsAfterTheRememberedModel)
{
    Shell s;
    s.writePrefs("ModuleName,TD-8\n");
    s.app.Event_OpenDocument(QStringLiteral("/a.syx"));
    s.app.Event_OpenDocument(QStringLiteral("/b.syx"));
    EXPECT_TRUE(s.w.loaded.isEmpty());
    s.w.Event_Open();
    EXPECT_EQ(s.w.loaded, QStringList{QStringLiteral("/b.syx")});
    EXPECT_EQ(s.w.modelAtLoad, QStringList{QStringLiteral("TD-8")});
    // Once ready a document loads at once; the parked one is not loaded again.
    s.app.Event_OpenDocument(QStringLiteral("/c.td0"));
    EXPECT_EQ(s.w.loaded, (QStringList{QStringLiteral("/b.syx"), QStringLiteral("/c.td0")}));
}

TEST(WindowOpen, WorkingFolderAndDeviceNamesStartEmpty)
{
    Shell s;
    s.w.workDirectory = QStringLiteral("/tmp");
    s.w.MidiOutDevice = QStringLiteral("stale");
    s.w.Event_Open();
    EXPECT_TRUE(s.w.workDirectory.isEmpty());
    EXPECT_TRUE(s.w.MidiOutDevice.isEmpty());
}

TEST(WindowClose, SaveQuestionAndOutcomes)
{
    struct Case {
        const char* name;
        int newKits;
        int sourceKits;
        QVector<int> answers;
        bool saveResult;
        bool closes;
        int saveCalls;
    };
    const Case cases[] = {
        {"empty new library: no question", 0, 2, {}, false, true, 0},
        {"don't save", 1, 0, {1}, false, true, 0},
        {"save done", 3, 0, {0}, true, true, 1},
        {"save cancelled or failed keeps the window", 1, 0, {0}, false, false, 1},
        {"box dismissed keeps the window", 2, 0, {-1}, false, false, 0},
        {"cancel keeps the window", 2, 0, {2}, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s;
        s.w.Event_Open();
        for (int k = 0; k < c.newKits; ++k)
            TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("N"));
        for (int k = 0; k < c.sourceKits; ++k)
            TestWindow::addKitRow(s.w.OldKitList, QStringLiteral("O"));
        for (int a : c.answers)
            s.prompts.answers.enqueue(a);
        s.w.saveResult = c.saveResult;
        EXPECT_EQ(s.w.Event_Close(), c.closes);
        EXPECT_EQ(s.w.saveCalls, c.saveCalls);
        if (c.newKits > 0) {
            ASSERT_EQ(s.prompts.shown.size(), 1);
            EXPECT_EQ(s.prompts.shown[0],
                      QStringLiteral("The New Library list contains %1.  Do you want to save the new library "
                                     "before closing?\n\nIf you don't save, your changes will be lost.")
                          .arg(c.newKits == 1 ? QStringLiteral("1 kit") : QStringLiteral("%1 kits").arg(c.newKits)));
            EXPECT_EQ(s.prompts.askedButtons[0], (QStringList{QStringLiteral("Save"), QStringLiteral("Don't Save"),
                                                              QStringLiteral("Cancel")}));
            EXPECT_EQ(s.prompts.looks[0], PromptLook::caution());
        } else {
            EXPECT_TRUE(s.prompts.shown.isEmpty());
        }
        // The preferences are written only when the window really closes,
        // and the library stays when it does not.
        EXPECT_EQ(!s.readPrefs().isEmpty(), c.closes);
        EXPECT_EQ(s.w.NewKitList->rows().rowCount(), c.newKits);
    }
}

// A New Library holding a setup row only (pasted from a backup) has
// something to lose too: closing asks as changing the module does.
TEST(WindowClose, ASetupRowAloneIsOfferedForSaving)
{
    Shell s;
    s.w.show();
    KitRowModel& rows = s.w.NewKitList->rows();
    const int r = rows.addRow({QStringLiteral("TD0"), QStringLiteral("Setup"), QString()}, true);
    CellTag tag;
    tag.setup = std::make_shared<TD0SetupInfo>();
    rows.setCellTag(r, 1, tag);
    s.prompts.answers.enqueue(2);   // Cancel
    s.w.close();
    ASSERT_EQ(s.prompts.shown.size(), 1);
    EXPECT_TRUE(s.prompts.shown[0].startsWith(QStringLiteral("The New Library list contains 0 kits.")));
    EXPECT_TRUE(s.w.isVisible());
}

TEST(WindowClose, EscapeClosesTheWindow)
{
    for (int kits : {0, 1}) {
        SCOPED_TRACE(kits);
        Shell s;
        s.w.show();
        if (kits)
            TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("N"));
        s.prompts.answers.enqueue(1);   // Don't Save
        QTest::keyClick(&s.w, Qt::Key_Escape);
        EXPECT_FALSE(s.w.isVisible());
        EXPECT_EQ(s.prompts.shown.size(), kits);
    }
}

TEST(WindowClose, EscapeAtTheSaveQuestionKeepsEverything)
{
    // The window with its real message boxes: Escape goes back, from the
    // close and from a change of model alike.
    RealBoxWindow window(QStringLiteral("TD-12"));
    TestWindow& w = window.w;
    TestWindow::addKitRow(w.OldKitList, QStringLiteral("Source"));
    TestWindow::addKitRow(w.NewKitList, QStringLiteral("New 1"));
    TestWindow::addKitRow(w.NewKitList, QStringLiteral("New 2"));
    const int td12 = w.ModuleSelection->currentIndex();

    QStringList buttonsSeen;
    // Presses Escape in the next message box that comes up.
    const auto escapeTheBox = [&] {
        auto* timer = new QTimer;
        auto tries = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [&, timer, tries] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box && ++*tries < 500)
                return;
            timer->stop();
            timer->deleteLater();
            if (!box)
                return;
            for (QAbstractButton* b : box->buttons())
                buttonsSeen << b->text();
            buttonsSeen.sort();   // the platform orders them
            QTest::keyClick(box, Qt::Key_Escape);
            // A box Escape cannot dismiss is answered so that the test ends.
            if (box->isVisible())
                box->buttons().value(1)->click();
        });
        timer->start(10);
    };
    const auto expectAllKept = [&] {
        EXPECT_EQ(w.ModuleSelection->currentIndex(), td12);
        EXPECT_EQ(w.destType, QStringLiteral("TD-12"));
        EXPECT_EQ(w.previousModuleSelection, td12);
        EXPECT_EQ(w.NewKitList->rows().rowCount(), 2);
        EXPECT_EQ(w.OldKitList->rows().rowCount(), 1);
        EXPECT_TRUE(w.isVisible());
    };

    escapeTheBox();
    pickFromPopup(w.ModuleSelection, w.ModuleSelection->findText(QStringLiteral("TD-20")));
    EXPECT_EQ(buttonsSeen, (QStringList{"Cancel", "Don't Save", "Save"}));
    expectAllKept();

    buttonsSeen.clear();
    escapeTheBox();
    EXPECT_FALSE(w.close());
    EXPECT_EQ(buttonsSeen, (QStringList{"Cancel", "Don't Save", "Save"}));
    expectAllKept();
    EXPECT_EQ(w.saveCalls, 0);

    w.clearNewKits();
    w.close();
}

// The close question belongs to the main window: Escape in the window
// brings it up as the active window-modal box over it, the keyboard on
// "Save"; Cancel by Escape or a click gives the keyboard back to the
// window's control that had it, and the next Escape reaches the window.
TEST(WindowClose, TheQuestionHasTheKeyboardAndGivesItBack)
{
    using namespace realBoxes;
    for (Answer how : {Answer::Escape, Answer::Click}) {
        SCOPED_TRACE(nameOf(how));
        RealBoxWindow window;
        TestWindow& w = window.w;
        TestWindow::addKitRow(w.NewKitList, QStringLiteral("New 1"));
        activate(&w);
        w.kitNumber->setFocus(Qt::OtherFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), w.kitNumber);

        BoxSeen seen;
        answerNextBox(how, QStringLiteral("Cancel"), seen);
        typeKey(Qt::Key_Escape);
        ASSERT_TRUE(seen.up) << "Escape in the window asks";
        EXPECT_EQ(seen.owner, &w);
        EXPECT_EQ(seen.modality, Qt::WindowModal);
        EXPECT_TRUE(seen.active) << "the question is the active window";
        EXPECT_EQ(seen.focused, QStringLiteral("Save")) << "the keyboard is on the default button";
        EXPECT_FALSE(seen.stayedUp);
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &w) << "the window has the keyboard again";
        EXPECT_EQ(QApplication::focusWidget(), w.kitNumber) << "at the control that had it";

        BoxSeen again;
        answerNextBox(Answer::Escape, QString(), again);
        typeKey(Qt::Key_Escape);
        EXPECT_TRUE(again.up) << "the next Escape reaches the window";
        w.clearNewKits();
        w.close();
    }
}

TEST(WindowDrop, FirstFileIsLoaded)
{
    Shell s;
    s.w.Event_DropObject(QStringLiteral("/x/lib.td0"));
    s.w.Event_DropObject(QString());
    EXPECT_EQ(s.w.loaded, QStringList{QStringLiteral("/x/lib.td0")});
}

TEST(WindowDrop, OnlyDocumentTypesAreTaken)
{
    struct Case { const char* file; bool taken; };
    const Case cases[] = {{"/x/lib.syx", true}, {"/x/LIB.TD0", true}, {"/x/dump.tdm", true},
                          {"/x/notes.pdf", false}, {"/x/noext", false}};
    Shell s;
    s.w.Event_Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(QLatin1String(c.file))});
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&s.w, &enter);
        EXPECT_EQ(enter.isAccepted(), c.taken);
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        const qsizetype before = s.w.loaded.size();
        QApplication::sendEvent(&s.w, &drop);
        // Read after the drop, not inside it: its questions run their own
        // event loop while the window system waits for the drop to end.
        EXPECT_EQ(s.w.loaded.size(), before) << "nothing is read inside the drop";
        QApplication::processEvents();
    }
    EXPECT_EQ(s.w.loaded, (QStringList{QStringLiteral("/x/lib.syx"), QStringLiteral("/x/LIB.TD0"),
                                       QStringLiteral("/x/dump.tdm")}));
}

TEST(WindowClose, OtherWindowsCloseToo)
{
    Shell s;
    s.w.show();
    QWidget editor;
    editor.show();
    EXPECT_TRUE(s.w.close());
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(s.w.isVisible());
    EXPECT_FALSE(s.readPrefs().isEmpty());
}
