#include "app/WindowMidiHost.h"

#include "app/App.h"
#include "library/RowFunctions.h"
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
    // else, and the data themselves can still be written to a file.
    const Window1::SourceState kept = m_window.keepSource();
    m_window.clearOldKits(Window1::KitClips::Keep);
    m_window.OldKitList->repaint();
    const Window1::ReadingAsksThrough asking(m_window, prompts);
    const bool accepted = m_window.loadSysex(bytes);
    if (m_window.readRefused() || !accepted || Functions::folderCount(m_window.OldKitList->rows()) == 0) {
        m_window.restoreSource(kept);
        return false;
    }
    return true;
}

bool WindowMidiHost::mayReplaceSourceList(UserPrompts& prompts)
{
    return m_window.askToDropEditedSourceKits(QStringLiteral("replace them with the received kits"),
                                              QStringLiteral("Replace Anyway"), &prompts);
}
