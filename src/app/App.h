#pragma once
// The application object: the one setting that outlives any window (the
// pause between SysEx messages sent over MIDI), documents handed over by the
// desktop (the paths given on the command line), and the application-level
// commands: the help page, the about box, sending and receiving SysEx files.

#include "widgets/ApplicationContext.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class AboutDialog;
class ShellDialogs;
class UserPrompts;
class Window1;

class App : public QObject, public ApplicationContext {
    Q_OBJECT
public:
    static constexpr int kMajor = 1, kMinor = 3, kBug = 2, kNonRelease = 5;

    explicit App(UserPrompts& prompts, QObject* parent = nullptr);
    ~App() override;

    void setMainWindow(Window1* window) { m_window = window; }
    Window1* mainWindow() const { return m_window; }
    // The dialogs of later work; not owned, null: the main window's.
    void setDialogs(ShellDialogs* dialogs) { m_dialogs = dialogs; }

    // "1.3.2.5"
    static QString versionText();

    // A document the desktop asks the program to open.
    void Event_OpenDocument(const QString& file);

    bool _HelpInstructions_Action();
    bool _HelpAbout_Action();
    bool _MIDIGetSysex_Action();
    bool _MIDISendSysex_Action();

    MenuHandlers& menuHandlers() override { return m_handlers; }

    // Where the help page is looked for, and the page used when it is missing.
    static QString localHelpFile();
    static QString onlineHelpAddress();
    // Opens an address in the system's browser (tests replace it).
    std::function<bool(const QUrl&)> openUrl;

    // The about box while it is open, else null.
    AboutDialog* aboutDialog() const;

private:
    UserPrompts& m_prompts;
    Window1* m_window = nullptr;
    ShellDialogs* m_dialogs = nullptr;
    MenuHandlers m_handlers;
    QPointer<AboutDialog> m_about;

    ShellDialogs& dialogs();
    void focusMainWindow();
};
