// Kits received from the module and loaded into the source list are in no
// file: every road that would drop them asks first and offers to save the
// received data, and an Escape typed for a read that has just ended closes
// nothing.

#include "SourceListRoads.h"

#include <QEventLoop>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QtTest/qtestspontaneevent.h>

namespace {

const QList<QByteArray> kReceivedNames{"One", "Two", "Three"};

// Open > MIDI From Module: Start, the module sends `dump`, Stop, Save.
void receive(SourceListShell& s, const QByteArray& dump)
{
    s.dialogs.runModal = [&s, dump](QDialog& dlg) {
        auto& r = static_cast<ReceiveDialog&>(dlg);
        r.StartButton->click();
        s.midi.inject(dump);
        r.StopButton->click();
        r.SaveButton->click();
        s.receiveClosed = r.hasClosed();
    };
    s.w.bvlOpenFile_Action(1);
}

// The window shown and active, its source list received from the module.
struct ReceivedShell : SourceListShell {
    ReceivedShell()
        : SourceListShell(QStringLiteral("TD-20"), QStringLiteral("kits.syx"), td20Dump({"Alpha", "Beta"}),
                          td20Dump({"Other"}))
    {
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        receive(*this, td20Dump(kReceivedNames));
        EXPECT_EQ(column(source(), 0), QStringList({"One", "Two", "Three"}));
        w.OldKitList->setFocus();
    }
};

QString questionText(const QString& beforeWhat)
{
    return QStringLiteral("The Source Library holds 3 kits received from the module, which are in no file.  "
                          "Do you want to save them before ")
        + beforeWhat + QStringLiteral("?\n\nSave writes the received data to a Sysex file. If you don't save, "
                                      "they will be lost.");
}

// A road that drops the source list: how the user takes it, the end of its
// question, and whether it went on.
struct DropRoad {
    const char* name;
    QString beforeWhat;
    std::function<void(ReceivedShell&)> take;
    std::function<bool(ReceivedShell&)> wentOn;
};

bool closed(ReceivedShell& s) { return !s.w.isVisible(); }

void escapeAfterTheRead(ReceivedShell&)
{
    // Past the second in which an Escape still belongs to the read.
    QTest::qWait(1100);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

QList<DropRoad> dropRoads()
{
    const auto loadedOther = [](ReceivedShell& s) {
        return s.source().rowCount() == 1 && s.source().cell(0, 0).trimmed() == QLatin1String("Other");
    };
    return {
        {"File > Quit", QStringLiteral("closing"), [](ReceivedShell& s) { s.w.chooseMenuItem(QStringLiteral("FileQuit")); },
         closed},
        {"the close box", QStringLiteral("closing"),
         [](ReceivedShell& s) {
             QCloseEvent close;
             QSpontaneKeyEvent::setSpontaneous(&close);
             QApplication::instance()->notify(&s.w, &close);
             s.closed = close.isAccepted();
         },
         [](ReceivedShell& s) { return s.closed; }},
        {"Escape", QStringLiteral("closing"), escapeAfterTheRead, closed},
        {"File > Open", QStringLiteral("opening other.syx"),
         [](ReceivedShell& s) {
             s.prompts.openAnswers.enqueue(s.write(QStringLiteral("other.syx"), s.otherDump));
             s.w.chooseMenuItem(QStringLiteral("FileOpen"));
         },
         loadedOther},
        {"the module pop-up", QStringLiteral("changing the module"),
         [](ReceivedShell& s) {
             const int entry = s.w.ModuleSelection->findText(QStringLiteral("TD-12"));
             s.w.ModuleSelection->setCurrentIndex(entry);
             emit s.w.ModuleSelection->activated(entry);
         },
         [](ReceivedShell& s) { return s.source().rowCount() == 0 && s.w.sourceType == QLatin1String("TD-12"); }},
        {"the next reception's Save", QStringLiteral("loading the new ones"),
         [](ReceivedShell& s) { receive(s, s.otherDump); }, loadedOther},
    };
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each road asks; Cancel keeps the kits and the window as they were, Don't
// Save goes on, and Save writes the received data to the file chosen, then
// goes on. Asked again with a question that runs its own event loop (a real
// box does), the answer still counts.
TEST(ReceivedKits, EveryRoadThatDropsThemAsksAndOffersToSave)
{
    enum Answer { Save = 0, DontSave = 1, Cancel = 2, SaveCancelled = 3 };
    for (const bool looping : {false, true}) {
        for (const DropRoad& road : dropRoads()) {
            for (const Answer answer : {Cancel, SaveCancelled, DontSave, Save}) {
                SCOPED_TRACE(std::string(road.name) + ", answer " + std::to_string(answer)
                             + (looping ? ", a question with its own event loop" : ""));
                ReceivedShell s;
                const SourcePicture before = s.picture();
                EXPECT_EQ(before.caption, QStringLiteral("3 Kits: received, not saved"));
                ASSERT_TRUE(s.w.sourceListUnsaved());
                if (looping) {
                    s.prompts.onShown = [](const QString&) {
                        QEventLoop loop;
                        QTimer::singleShot(30, &loop, &QEventLoop::quit);
                        loop.exec();
                    };
                }
                s.prompts.shown.clear();
                s.prompts.answers.enqueue(answer == SaveCancelled ? Save : answer);
                const QString file = QDir(s.files.path()).filePath(QStringLiteral("received.syx"));
                if (answer == Save)
                    s.prompts.saveAnswers.enqueue(file);
                road.take(s);
                ASSERT_FALSE(s.prompts.shown.isEmpty());
                EXPECT_EQ(s.prompts.shown.value(0), questionText(road.beforeWhat));
                EXPECT_EQ(s.prompts.askedButtons.value(0),
                          (QStringList{QStringLiteral("Save"), QStringLiteral("Don't Save"), QStringLiteral("Cancel")}));
                EXPECT_EQ(s.prompts.shown.size(), 1) << qPrintable(s.prompts.shown.join(QLatin1Char('|')));
                const bool goesOn = answer == Save || answer == DontSave;
                EXPECT_EQ(road.wentOn(s), goesOn);
                if (!goesOn) {
                    EXPECT_EQ(s.picture(), before);
                    EXPECT_TRUE(s.w.sourceListUnsaved());
                    EXPECT_TRUE(s.w.isVisible());
                }
                EXPECT_EQ(contentOf(file), answer == Save ? td20Dump(kReceivedNames) : QByteArray());
                s.prompts.onShown = nullptr;
            }
        }
    }
}

// Saved once, the kits are in a file: the caption names it and nothing asks.
TEST(ReceivedKits, SavedTheyAreNoLongerAskedAbout)
{
    ReceivedShell s;
    const QString file = QDir(s.files.path()).filePath(QStringLiteral("kept"));
    s.prompts.answers.enqueue(0);   // Save
    s.prompts.saveAnswers.enqueue(file);
    ASSERT_TRUE(s.w.askToSaveReceivedKits(QStringLiteral("closing")));
    // The extension of the type chosen is added.
    EXPECT_EQ(contentOf(file + QStringLiteral(".syx")), td20Dump(kReceivedNames));
    EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("3 Kits: kept.syx"));
    EXPECT_FALSE(s.w.sourceListUnsaved());
    s.prompts.shown.clear();
    EXPECT_TRUE(s.w.Event_Close());
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << qPrintable(s.prompts.shown.join(QLatin1Char('|')));
}

// An Escape typed to stop a read that ended less than a second ago belongs
// to that read: the window stays open and nothing is asked. Later, Escape
// closes the window (asking first about received kits).
TEST(ReceivedKits, EscapeJustAfterAReadClosesNothing)
{
    struct Road {
        const char* name;
        std::function<void(SourceListShell&)> read;
        int asked;   // questions when Escape closes later
    };
    const Road roads[] = {
        {"a file opened", [](SourceListShell& s) { s.w.loadFile(s.write(QStringLiteral("b.syx"), s.otherDump)); }, 0},
        {"a reception loaded", [](SourceListShell& s) { receive(s, s.otherDump); }, 1},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        SourceListShell s(QStringLiteral("TD-20"), QStringLiteral("kits.syx"), td20Dump({"Alpha", "Beta"}),
                          td20Dump({"Other"}));
        s.w.show();
        s.w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
        s.w.OldKitList->setFocus();
        road.read(s);
        ASSERT_EQ(s.source().rowCount(), 1);
        s.prompts.shown.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(s.w.isVisible());
        EXPECT_TRUE(s.prompts.shown.isEmpty()) << qPrintable(s.prompts.shown.join(QLatin1Char('|')));
        QTest::qWait(1100);
        s.prompts.answers.enqueue(1);   // Don't Save, if asked
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(s.w.isVisible());
        EXPECT_EQ(s.prompts.shown.size(), road.asked);
    }
}
