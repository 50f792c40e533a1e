#include "app/App.h"
#include "app/ShellDialogsWithSplitter.h"
#include "widgets/WidgetPrompts.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelorian"));
    QApplication::setApplicationVersion(App::versionText());

    WidgetPrompts prompts;
    App app(prompts);
    Window1 window(app, prompts);
    prompts.setParent(&window);
    app.setMainWindow(&window);

    // The bulk-dump splitter; sending and receiving SysEx stay with the
    // default until MIDI dialogs are put in its place.
    ShellDialogs noMidi;
    ShellDialogsWithSplitter dialogs(noMidi, prompts, &window);
    window.setDialogs(&dialogs);

    // Documents opened from the desktop: the paths on the command line,
    // parked until the main window is ready.
    const QStringList args = QApplication::arguments();
    for (qsizetype i = 1; i < args.size(); ++i)
        app.Event_OpenDocument(args[i]);

    if (QScreen* screen = QApplication::primaryScreen()) {
        QRect r = window.frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        window.move(r.topLeft());
    }
    window.show();
    const int result = qapp.exec();
    window.setDialogs(nullptr);
    return result;
}
