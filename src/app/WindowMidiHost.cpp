#include "app/WindowMidiHost.h"

#include "app/App.h"
#include "library/RowFunctions.h"
#include "library/UserPrompts.h"
#include "mainwindow/Window1.h"


qint64 WindowMidiHost::interMessageDelay() const { return m_app.midiInterMessageDelay; }
void WindowMidiHost::setInterMessageDelay(qint64 ms) { m_app.midiInterMessageDelay = ms; }
void WindowMidiHost::setMidiOutDevice(const QString& name) { m_window.MidiOutDevice = name; }
void WindowMidiHost::setMidiInDevice(const QString& name) { m_window.MidiInDevice = name; }
QString WindowMidiHost::startFolder() const { return Window1::startFolder(m_window.workDirectory); }
void WindowMidiHost::setWorkDirectory(const QString& folder) { m_window.workDirectory = folder; }

bool WindowMidiHost::loadIntoSourceList(const QByteArray& bytes, UserPrompts& prompts)
{
    // Received data that load no kit (another module's, a conversion
    // declined, no kit in them, every kit skipped, too many kits) leave the
    // source list and its caption as they were: its kits may be held nowhere
    // else, and the data themselves can still be written to a file. So does
    // a load stopped by its Cancel.
    // The receive dialog has closed: the progress and its Cancel show in
    // the main window, where the keyboard now is, as for a file's read.
    // Quit and the close box stop the load too, and no more: the data wait
    // in their dialog, which comes back.
    m_window.raise();
    m_window.activateWindow();
    const bool kept = m_window.replaceSourceList(
        QStringLiteral("Loading the received data"), nullptr,
        [&] { return m_window.loadSysex(bytes) && Functions::folderCount(m_window.OldKitList->rows()) > 0; },
        false);
    m_loadCancelled = !kept && m_window.readStopped();
    if (m_loadCancelled)
        prompts.showMessage(loadCancelledText());
    if (kept)
        m_window.sourceListReceived(bytes);
    return kept;
}

bool WindowMidiHost::mayReplaceSourceList(UserPrompts& prompts)
{
    return m_window.askToDropEditedSourceKits(QStringLiteral("replace them with the received kits"),
                                              QStringLiteral("Replace Anyway"), &prompts)
        && m_window.askToSaveReceivedKits(QStringLiteral("loading the new ones"), &prompts);
}
