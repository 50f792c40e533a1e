#pragma once
// The MIDI dialogs' view of the program: the delay the application keeps,
// the port names, working folder and source list of the main window.

#include "midi/MidiDialogHost.h"

class App;
class Window1;

class WindowMidiHost : public MidiDialogHost {
public:
    WindowMidiHost(App& app, Window1& window) : m_app(app), m_window(window) {}

    qint64 interMessageDelay() const override;
    void setInterMessageDelay(qint64 ms) override;
    void setMidiOutDevice(const QString& name) override;
    void setMidiInDevice(const QString& name) override;
    QString startFolder() const override;
    void setWorkDirectory(const QString& folder) override;
    bool loadIntoSourceList(const QByteArray& bytes, UserPrompts& prompts) override;
    bool mayReplaceSourceList(UserPrompts& prompts) override;
    bool loadCancelled() const override { return m_loadCancelled; }

    static QString loadCancelledText()
    {
        return QStringLiteral("Loading the received data was cancelled: the source list is as it was. "
                              "The data are kept.");
    }

private:
    App& m_app;
    Window1& m_window;
    bool m_loadCancelled = false;
};
