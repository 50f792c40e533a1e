#include "app/App.h"
#include "library/KitRows.h"
#include "widgets/AimedInput.h"
#include "widgets/KeyboardFocus.h"

#include "formats/FileKinds.h"
#include "kits/FileBounds.h"
#include "dialogs/AboutDialog.h"
#include "backup/Resources.h"
#include "library/UserPrompts.h"
#include "kits/FileTypes.h"
#include "kits/Functions.h"
#include "library/RowFunctions.h"
#include "mainwindow/Window1.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>

App::App(UserPrompts& prompts, QObject* parent) : QObject(parent), m_prompts(prompts)
{
    // Every window shows where the keyboard is from the moment it opens.
    KeyboardFocus::showMarksOnEveryWindow();
    // The wheel, Return and the keyboard after a window closes act where
    // the user aims.
    AimedInput::installOnApplication();
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    m_handlers.bind(QStringLiteral("HelpInstructions"), [this] { return _HelpInstructions_Action(); });
    m_handlers.bind(QStringLiteral("HelpAbout"), [this] { return _HelpAbout_Action(); });
    m_handlers.bind(QStringLiteral("MIDIGetSysex"), [this] { return _MIDIGetSysex_Action(); });
    m_handlers.bind(QStringLiteral("MIDISendSysex"), [this] { return _MIDISendSysex_Action(); });
}

AboutDialog* App::aboutDialog() const { return m_about.data(); }

App::~App()
{
    delete m_about.data();
}

QString App::versionText()
{
    return QStringLiteral("%1.%2.%3.%4").arg(kMajor).arg(kMinor).arg(kBug).arg(kNonRelease);
}

void App::Event_OpenDocument(const QString& file)
{
    if (mainWindowInitialized && m_window)
        m_window->loadFile(file);
    else
        launchDoc = file;   // the last one handed over wins
}

ShellDialogs& App::dialogs()
{
    static ShellDialogs none;
    if (m_dialogs)
        return *m_dialogs;
    return m_window ? m_window->dialogs() : none;
}

void App::focusMainWindow()
{
    if (m_window) {
        m_window->raise();
        m_window->activateWindow();
    }
}

// --- Help ------------------------------------------------------------------------

QString App::localHelpFile() { return Resources::path(QStringLiteral("help/help.html")); }

QString App::onlineHelpAddress() { return QStringLiteral("https://pelorian.sourceforge.io/help.html"); }

bool App::_HelpInstructions_Action()
{
    const QString local = localHelpFile();
    const QUrl url = QFile::exists(local) ? QUrl::fromLocalFile(QFileInfo(local).absoluteFilePath())
                                          : QUrl(onlineHelpAddress());
    if (!url.isEmpty() && openUrl(url))
        return false;
    // Without a browser to show it, the user is told where the guide is: the
    // file that ships with the program, where it is there, and the address.
    const QString online = QStringLiteral("Online help is available at:\n") + onlineHelpAddress();
    if (url.isLocalFile())
        m_prompts.showMessage(QStringLiteral("No web browser opened the Users Guide. It is the file:\n")
                              + QDir::toNativeSeparators(QFileInfo(local).absoluteFilePath())
                              + QStringLiteral("\n\n") + online);
    else
        m_prompts.showMessage(online);
    return false;
}

bool App::_HelpAbout_Action()
{
    if (!m_about) {
        m_about = new AboutDialog(versionText(), m_window);
        m_about->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Shown modally without waiting here: the command has nothing more to do.
    m_about->open();
    return false;
}

// --- SysEx files -------------------------------------------------------------------

bool App::_MIDISendSysex_Action()
{
    if (!m_window)
        return false;
    Window1& w = *m_window;
    const QString model = w.ModuleSelection->currentText();
    const bool backups = model.compare(QLatin1String("TD-20"), Qt::CaseInsensitive) == 0
                         || model.compare(QLatin1String("TD-20EXP"), Qt::CaseInsensitive) == 0
                         || model.compare(QLatin1String("TD-12"), Qt::CaseInsensitive) == 0;
    const FileType& type = backups ? FileTypes::TD20() : FileTypes::syx();
    const QString file = m_prompts.openFileName(QStringLiteral("Send Sysex File"),
                                                Window1::startFolder(w.workDirectory),
                                                FileTypes::filterFor({&type}));
    if (file.isEmpty())
        return false;
    const QFileInfo info(file);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        m_prompts.showMessage(QStringLiteral("Cannot Open File: ") + info.fileName());
        return false;
    }
    if (f.size() > FileBounds::kMaxFileBytes) {
        m_prompts.showMessage(FileBounds::fileTooLargeMessage(info.fileName(), QStringLiteral("sent")));
        return false;
    }
    QByteArray bytes = f.readAll();
    f.close();
    // A backup (known by its bytes, whatever its name) is sent through the
    // source list: source kits changed since they were loaded go only once
    // the user agrees, and Cancel sends nothing. A dump goes as it is, also
    // under a backup's name; a .td0 of neither is refused.
    const FileKinds::Reader reader = FileKinds::readerFor(info.fileName(), bytes).reader;
    const bool backup = reader == FileKinds::Reader::Backup;
    if (!backup && reader != FileKinds::Reader::SysEx
        && info.fileName().right(4).compare(QLatin1String(".td0"), Qt::CaseInsensitive) == 0) {
        m_prompts.showMessage(FileKinds::notBackupMessage(info.fileName()));
        return false;
    }
    if (backup
        && (!w.askToDropEditedSourceKits(QStringLiteral("send ") + info.fileName(), QStringLiteral("Send Anyway"))
            || !w.askToSaveReceivedKits(QStringLiteral("sending ") + info.fileName())))
        return false;
    w.workDirectory = info.absolutePath();

    StreamKits kits;   // a plain SysEx file is sent as it is, kits unknown
    if (backup) {
        // A backup is loaded into the source list and sent as SysEx. One
        // that loads no kit (cut short, another module's, a conversion
        // declined) leaves the list as it was and sends nothing: emptying it
        // for a send of nothing would lose the kits for no purpose.
        // The reader's messages name the file the user chose.
        w.setShownName(info.fileName());
        QString name;
        const bool loaded = w.replaceSourceList(QStringLiteral("Reading ") + info.fileName(), nullptr, [&] {
            name = w.loadTD0(bytes);
            return w.OldKitList->rows().rowCount() > 0;
        });
        w.setShownName(QString());
        if (!loaded) {
            focusMainWindow();
            return false;
        }
        w.OldLib->setTitle(KitRows::sourceCaption(w.OldKitList->rows(), name));
        bytes = w.saveSysex(w.OldKitList, true, &kits);
    }
    dialogs().sendKits(info.fileName(), bytes, kits, nullptr);
    focusMainWindow();
    return false;
}

bool App::_MIDIGetSysex_Action()
{
    dialogs().receiveSysex(true, nullptr);
    focusMainWindow();
    return false;
}
