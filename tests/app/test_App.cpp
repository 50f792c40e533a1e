// The application object: sending a SysEx file or a backup, the help page,
// the about box.

#include "mainwindow/ShellFixture.h"

#include "dialogs/AboutDialog.h"
#include "backup/Resources.h"
#include "kits/FileBounds.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Returns the full path of the file written. QFile creates no folders, so a name with a folder in
// it needs that folder made first.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = QDir(dir.path()).filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

// With no answer queued the file dialog counts as cancelled, so each model shows only which filter
// it offers. The three TD-20 and TD-12 entries share one filter that takes backups and SysEx; the
// other two take SysEx alone.
TEST(SendSysexFile, FilterFollowsTheModel)
{
    struct Case { const char* model; const char* filter; };
    const Case cases[] = {
        {"TD-20", "TD-20 Files (*.td0 *.TD0 *.syx *.SYX)"},
        {"TD-20EXP", "TD-20 Files (*.td0 *.TD0 *.syx *.SYX)"},
        {"TD-12", "TD-20 Files (*.td0 *.TD0 *.syx *.SYX)"},
        {"TD-10", "Sysex File (*.syx *.SYX)"},
        {"TD-3", "Sysex File (*.syx *.SYX)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Shell s;
        s.select(QLatin1String(c.model));
        // A recognisable folder, so that a cancelled dialog overwriting the work directory would
        // show below.
        s.w.workDirectory = QStringLiteral("/no/such/folder");
        EXPECT_FALSE(s.app._MIDISendSysex_Action());   // cancelled
        ASSERT_EQ(s.prompts.filtersOffered.size(), 1);
        EXPECT_EQ(s.prompts.filtersOffered[0], QLatin1String(c.filter));
        EXPECT_EQ(s.w.workDirectory, QStringLiteral("/no/such/folder"));
        EXPECT_TRUE(s.dialogs.sends.isEmpty());
    }
}

// A .syx file is passed on byte for byte and never becomes the source library: the list keeps its
// row and the backup data stays empty, while the work directory moves to the file's folder.
TEST(SendSysexFile, SyxBytesGoUnchanged)
{
    QTemporaryDir dir;
    // The length is given because the data holds a zero byte, at which a plain C string would end:
    // five bytes up to F7, the SysEx end byte, and seven of "garbage" make 12. The tail shows that
    // nothing is trimmed after the end of the message.
    const QByteArray bytes("\xF0\x41\x10\x00\xF7garbage", 12);
    const QString file = writeFile(dir, QStringLiteral("kits.syx"), bytes);
    Shell s;
    s.select(QStringLiteral("TD-10"));
    TestWindow::addKitRow(s.w.OldKitList, QStringLiteral("Stay"));
    s.prompts.openAnswers.enqueue(file);
    s.app._MIDISendSysex_Action();
    ASSERT_EQ(s.dialogs.sends.size(), 1);
    EXPECT_EQ(s.dialogs.sends[0].name, QStringLiteral("kits.syx"));
    EXPECT_EQ(s.dialogs.sends[0].bytes, bytes);
    EXPECT_EQ(s.dialogs.sends[0].within, nullptr);
    EXPECT_EQ(s.w.workDirectory, QFileInfo(file).absolutePath());
    EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 1);
    EXPECT_TRUE(s.w.td0Data.isEmpty());
}

// A backup takes the other path: it replaces the source library first, and what is sent is SysEx
// made from that list, not the file's own bytes. Both spellings of the extension must lead there.
TEST(SendSysexFile, BackupIsLoadedAndSentAsSysex)
{
    for (const char* name : {"b.td0", "B.TD0"}) {
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        const QString file = writeFile(dir, QLatin1String(name), "BACKUP");
        Shell s;
        s.select(QStringLiteral("TD-20"));
        // This row must go: three rows are expected afterwards, not four. The row in the other
        // list must survive the load.
        TestWindow::addKitRow(s.w.OldKitList, QStringLiteral("Gone"));
        TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("Kept"));
        // The six bytes of the file hold neither a kit count nor a name, so both are set by hand;
        // the row count and the title expected below come from them.
        s.w.td0Kits = 3;
        s.w.td0Name = QStringLiteral("MY BACKUP");
        s.prompts.openAnswers.enqueue(file);
        s.app._MIDISendSysex_Action();
        EXPECT_EQ(s.w.td0Data, QByteArray("BACKUP"));
        EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 3);
        EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 1);
        EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("3 Kits: MY BACKUP"));
        ASSERT_EQ(s.dialogs.sends.size(), 1);
        EXPECT_EQ(s.dialogs.sends[0].name, QLatin1String(name));
        EXPECT_EQ(s.dialogs.sends[0].bytes, QByteArray("SYSEX:OldKitList:all"));
    }
}

// The message gives the bare file name, not its path, and a failed open leaves the work directory
// alone, unlike a successful send.
TEST(SendSysexFile, UnreadableFileIsReported)
{
    Shell s;
    s.select(QStringLiteral("TD-10"));
    s.w.workDirectory = QStringLiteral("/kept");
    s.prompts.openAnswers.enqueue(QStringLiteral("/no/such/dir/lost.syx"));
    s.app._MIDISendSysex_Action();
    EXPECT_EQ(s.prompts.shown, QStringList{QStringLiteral("Cannot Open File: lost.syx")});
    EXPECT_TRUE(s.dialogs.sends.isEmpty());
    EXPECT_EQ(s.w.workDirectory, QStringLiteral("/kept"));
}

TEST(SendSysexFile, FileLargerThanTheBoundIsRefusedUnread)
{
    QTemporaryDir dir;
    // One byte past the bound, the smallest size that has to be refused.
    const QString file = writeFile(dir, QStringLiteral("huge.syx"), QByteArray(FileBounds::kMaxFileBytes + 1, '\0'));
    Shell s;
    s.select(QStringLiteral("TD-10"));
    s.prompts.openAnswers.enqueue(file);
    s.app._MIDISendSysex_Action();
    EXPECT_EQ(s.prompts.shown, QStringList{QStringLiteral("Sorry, huge.syx is larger than 16 MB, more than any library "
                                                          "file holds. Nothing was sent.")});
    EXPECT_TRUE(s.dialogs.sends.isEmpty());
}

TEST(SendSysexFile, RefusedBackupNamesTheChosenFile)
{
    // The real backup reader: a backup that ends before its kits is refused
    // with a message that names the file the user chose, and sends nothing:
    // the source list stays as it was.
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("short.td0"), "TOO SHORT");
    // The window is put together by hand here instead of through Shell, with a temporary folder of
    // its own for preferences.
    QTemporaryDir prefs;
    ScriptedPrompts prompts;
    App app(prompts);
    Window1 w(app, prompts, prefs.path());
    RecordingDialogs dialogs;
    drumUtilities::resetState();
    app.setMainWindow(&w);
    w.setDialogs(&dialogs);
    // Both sources return nothing, so choosing the module below depends on no instrument list or
    // blank kit from outside the test.
    w.instrumentListSource = [](const QString&) { return QString(); };
    w.blankKitSource = [](const QString&) { return QByteArray(); };
    w.selectModuleEntry(w.ModuleSelection->findText(QStringLiteral("TD-20")));
    prompts.openAnswers.enqueue(file);
    // Taken after the module is chosen and before the send, so the comparison below covers the
    // refused load alone.
    const QString caption = w.OldLib->title();
    app._MIDISendSysex_Action();
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("Cannot Open File: short.td0")});
    EXPECT_EQ(w.OldKitList->rows().rowCount(), 0);
    EXPECT_EQ(w.OldLib->title(), caption);
    EXPECT_TRUE(dialogs.sends.isEmpty());
}

// The four cases cross having a local page with having a working browser. The page decides which
// address is tried, the browser decides whether a box follows.
TEST(Help, LocalPageElseOnlineAndWithoutABrowserTheBoxNamesWhereTheGuideIs)
{
    const QString online = QStringLiteral("Online help is available at:\n") + App::onlineHelpAddress();
    const struct {
        const char* what;
        bool page, browser;
        bool opensPage;   // else the online address, where a browser opens anything
        bool namesFile;   // the box names the page's file
    } cases[] = {
        {"the page, a browser: the page opens", true, true, true, false},
        {"no page, a browser: the online page opens", false, true, false, false},
        {"the page, no browser: the box names the page's file", true, false, true, true},
        {"no page, no browser: the box gives the address", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir res;
        // The resource folder is global to the program, so it is put back straight after the
        // action, before any expectation is checked and before the temporary folder goes.
        const QString saved = Resources::folder();
        Resources::setFolder(res.path());
        QString page;
        if (c.page) {
            QDir(res.path()).mkpath(QStringLiteral("help"));
            page = writeFile(res, QStringLiteral("help/help.html"), "<html></html>");
        }
        Shell s;
        QList<QUrl> tried;
        // Stands in for the browser: it records each address and answers whether one opened it, so
        // no real browser starts.
        s.app.openUrl = [&](const QUrl& u) { tried << u; return c.browser; };
        s.app._HelpInstructions_Action();
        Resources::setFolder(saved);
        // The list must hold exactly one address: when the local page fails to open, the online
        // one is named in the box but not tried.
        EXPECT_EQ(tried, QList<QUrl>{c.opensPage ? QUrl::fromLocalFile(page) : QUrl(App::onlineHelpAddress())});
        QString said;
        if (!c.browser)
            said = c.namesFile ? QStringLiteral("No web browser opened the Users Guide. It is the file:\n")
                                     + QDir::toNativeSeparators(QFileInfo(page).absoluteFilePath())
                                     + QStringLiteral("\n\n") + online
                               : online;
        // Joined into one string, a second box would show up after a "|". With a browser the
        // expected text is empty, as no box should appear.
        EXPECT_EQ(s.prompts.shown.join(QLatin1Char('|')).toStdString(), said.toStdString());
    }
}

TEST(AboutBox, VersionLineAndClosing)
{
    Shell s;
    // Away from the middle of the screen, so a box centred on the main window instead of the
    // screen would be noticed.
    s.w.move(300, 200);
    s.w.show();
    // Two rounds, one for each way of closing: Escape first, then a click inside the box. The
    // second also shows that the box can be opened again after it is gone.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        s.app._HelpAbout_Action();
        AboutDialog* box = s.app.aboutDialog();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->windowTitle(), QStringLiteral("About"));
        EXPECT_EQ(box->size(), QSize(418, 172));
        // Centred on the main screen, wherever the main window stands.
        // (A few pixels of leeway for the window frame.)
        const QPoint off = box->geometry().center() - QGuiApplication::primaryScreen()->availableGeometry().center();
        EXPECT_LE(off.manhattanLength(), 4);
        EXPECT_EQ(box->verString->text(), QStringLiteral("Version 1.3.2.5 for ") + AboutDialog::platformName());
        // A release outside the box, on any side, leaves it open; other keys too.
        for (const QPoint p : {QPoint(418, 50), QPoint(-1, 50), QPoint(50, -1), QPoint(50, 172)}) {
            // The press is inside and only the release is outside. In a box of 418 by 172 the last
            // pixel is (417, 171), so x = 418 and y = 172 are the first positions outside, as -1
            // is on the other sides.
            QTest::mousePress(box, Qt::LeftButton, {}, QPoint(10, 10));
            QTest::mouseRelease(box, Qt::LeftButton, {}, p);
        }
        QTest::keyClick(box, Qt::Key_A);
        EXPECT_TRUE(box->isVisible());
        // The click in the second round lands on (417, 171), the last pixel still inside, and must
        // close the box.
        if (round == 0)
            QTest::keyClick(box, Qt::Key_Escape);
        else
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(417, 171));
        QApplication::processEvents();
        // Without a running event loop processEvents does not carry out deferred deletes, so they
        // are sent explicitly before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(s.app.aboutDialog(), nullptr);   // made afresh next time
    }
}
