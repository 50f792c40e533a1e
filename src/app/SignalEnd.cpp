#include "app/SignalEnd.h"

#include "editors/EditorWindow.h"
#include "formats/KitPackets.h"
#include "kits/KitText.h"
#include "library/RowFunctions.h"
#include "mainwindow/Window1.h"
#include "midi/ReceiveDialog.h"
#include "midi/SendDialog.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

// Drops the user's input, and window closes, while the ending runs: a
// click meanwhile must not open a question nobody will answer.
class InputDropper : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->isInputEvent() || e->type() == QEvent::Close)
            return true;
        return QObject::eventFilter(watched, e);
    }
};

// "kit# 3 \"Rock\"", "kit# 3 \"Rock\" and kit# 5" or, past `named` kits,
// "kit# 1, kit# 2 and 3 more".
QString kitsText(const QStringList& kits, int named)
{
    QStringList shown = kits.mid(0, named);
    if (kits.size() > named)
        return shown.join(QStringLiteral(", ")) + QStringLiteral(" and %1 more").arg(KitText::grouped(kits.size() - named));
    const QString last = shown.takeLast();
    return shown.isEmpty() ? last : shown.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// An open kit editor's kits changed since it opened and not applied (its
// OK not pressed), or empty: the list it works on stays as it was.
QString unappliedText(EditorWindow& editor, const Window1* window)
{
    EditingCycle& cycle = editor.cycle();
    const QVector<int> changed = cycle.changedKits();
    if (changed.isEmpty())
        return QString();
    QStringList kits;
    for (const int i : changed) {
        // The number the list showed; a kit without one is named by its place.
        const qint64 number = cycle.selectorTag(i);
        kits << KitPackets::kitText(int(number > 0 ? number : i + 1), cycle.kit(i)->getName().trimmed());
    }
    QString on;
    if (window && cycle.list() == &window->NewKitList->rows())
        on = QStringLiteral(" on the New Library");
    else if (window && cycle.list() == &window->OldKitList->rows())
        on = QStringLiteral(" on the source list");
    return QStringLiteral("In the kit editor \"%1\"%2, %3 ").arg(editor.windowTitle(), on, kitsText(kits, 10))
        + (kits.size() == 1 ? QStringLiteral("was changed; the change was not applied.")
                            : QStringLiteral("were changed; the changes were not applied."));
}

} // namespace

QString SignalEnd::signalName(int signal)
{
    if (signal == SIGTERM)
        return QStringLiteral("SIGTERM");
    if (signal == SIGINT)
        return QStringLiteral("SIGINT");
    if (signal == SIGHUP)
        return QStringLiteral("SIGHUP");
    return QStringLiteral("signal %1").arg(signal);
}

QString SignalEnd::endWork(int signal, Window1* window, const std::function<void()>& closeMidi)
{
    InputDropper dropper;
    qApp->installEventFilter(&dropper);
    const QString name = signalName(signal);
    QStringList lines{QStringLiteral("Pelorian: ended by %1.").arg(name)};

    // The transfers: the dialogs are windows of their own, wherever they
    // were opened from (the main window, an editor, the application).
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows << w;
    for (const QPointer<QWidget>& w : windows) {
        if (auto* receive = qobject_cast<ReceiveDialog*>(w.data())) {
            const QString said = receive->endNow();
            if (!said.isEmpty())
                lines << QStringLiteral("Receiving ended: ") + said;
        } else if (auto* send = qobject_cast<SendDialog*>(w.data())) {
            const QString said =
                send->endNow(QStringLiteral("The program was ended by %1").arg(name), kDepartureWaitMs);
            if (!said.isEmpty())
                lines << QStringLiteral("Sending ended:\n") + said;
        }
    }

    // The editors: windows of their own too. What they changed is in no
    // list yet.
    for (const QPointer<QWidget>& w : windows) {
        if (auto* editor = qobject_cast<EditorWindow*>(w.data())) {
            const QString said = unappliedText(*editor, window);
            if (!said.isEmpty())
                lines << said;
        }
    }

    if (window) {
        if (window->NewKitList->rows().rowCount() > 0 && window->newLibraryChanged())
            lines << QStringLiteral("The New Library's changes (%1) were not saved.")
                         .arg(KitText::counted(Functions::folderCount(window->NewKitList->rows()), QStringLiteral("kit")));
        const QString edited = window->editedSourceKitsText();
        if (!edited.isEmpty())
            lines << edited + QStringLiteral(" The change was not saved.");
        window->writePreferences();
    }
    if (closeMidi)
        closeMidi();
    qApp->removeEventFilter(&dropper);
    // The boxes' texts keep an option's name on one line with joiners a
    // terminal has no use for.
    return SendEnding::plain(lines.join(QLatin1Char('\n')));
}

void SignalEnd::endProgram(int signal, Window1* window, const std::function<void()>& closeMidi)
{
    const QByteArray text = endWork(signal, window, closeMidi).toLocal8Bit() + '\n';
    std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
    std::fflush(stderr);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    // A signal that does not end a process by default.
    _exit(128 + signal);
}
