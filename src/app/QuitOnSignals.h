#pragma once
// SIGTERM, SIGINT and SIGHUP reach the GUI thread as a call of `quit` with the
// signal's number, whatever event loop runs there (the main one, a modal
// dialog's, a message box's). The handler itself only writes the number to a
// pipe, which is safe in a handler; the GUI thread reads it through a socket
// notifier. From the first signal on, the signals take their default action
// again: a second one ends the program at once, should the first one's
// ending not be quick enough for the user.

#include <QObject>

#include <functional>

class QSocketNotifier;

class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(std::function<void(int signal)> quit, QObject* parent = nullptr);
    // Gives the signals back to their default handling.
    ~QuitOnSignals() override;

    // Whether the handlers are in place (a pipe could be made).
    bool installed() const { return m_notifier != nullptr; }

    // A write to a socket or pipe whose reader has gone (a MIDI server that
    // died or hangs up) fails with EPIPE, reported by the call that made it
    // like any other failure, instead of ending the process by SIGPIPE.
    // For the whole process and every thread of it.
    static void ignoreBrokenPipes();

private:
    std::function<void(int)> m_quit;
    QSocketNotifier* m_notifier = nullptr;
    void readSignal();
};
