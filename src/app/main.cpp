#include "app/App.h"
#include "app/QuitOnSignals.h"
#include "app/ShellDialogsWithSplitter.h"
#include "app/SignalEnd.h"
#include "app/SystemMidi.h"
#include "widgets/WidgetPrompts.h"
#include "app/WindowMidiHost.h"
#include "dialogs/PasteSpecial.h"
#include "kits/FileBounds.h"
#include "mainwindow/Window1.h"
#include "midi/MidiDialogs.h"

#include <QApplication>

int main(int argc, char** argv)
{
    FileBounds::keepFreedMemoryForFiles();
    // First of all: a server may go away at the first MIDI use.
    QuitOnSignals::ignoreBrokenPipes();
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelorian"));
    QApplication::setApplicationVersion(App::versionText());

    WidgetPrompts prompts;
    App app(prompts);
    Window1 window(app, prompts);
    prompts.setParent(&window);
    app.setMainWindow(&window);

    // Sending and receiving SysEx over the system's MIDI service, and the
    // bulk-dump splitter.
    SystemMidi midi;
    WindowMidiHost midiHost(app, window);
    MidiDialogs midiDialogs([&midi]() -> MidiService& { return midi.service(); }, prompts, midiHost);
    ShellDialogsWithSplitter dialogs(midiDialogs, prompts, &window);
    window.setDialogs(&dialogs);

    // The paste-map dialog of Edit > Paste Special, shown over the main window.
    PasteSpecial pasteSpecial(&prompts, &window);
    window.setPasteSpecialChooser(&pasteSpecial);

    // Documents opened from the desktop: the paths on the command line,
    // parked until the main window is ready.
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        app.Event_OpenDocument(args[i]);

    // SIGTERM, SIGINT and SIGHUP end the program in any state, nothing
    // asked: what is in progress ends with its count on standard error,
    // and the MIDI service closes (see SignalEnd).
    QuitOnSignals quitOnSignals(
        [&window, &midi](int signal) { SignalEnd::endProgram(signal, &window, [&midi] { midi.close(); }); });

    // It places itself when shown, at the width its model gives it.
    window.show();
    const int result = qapp.exec();
    window.setDialogs(nullptr);
    window.setPasteSpecialChooser(nullptr);
    return result;
}
