#pragma once
// SIGTERM and SIGINT end the program as Quit does: the event loop ends and
// main closes what it holds, the MIDI service within its bound (a JACK
// client left open keeps its server busy for seconds). The handler itself
// only writes the signal's number to a pipe, which is safe in a handler; the
// GUI thread reads it through a socket notifier and calls `quit`.

#include <QObject>

#include <functional>

class QSocketNotifier;

class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(std::function<void()> quit, QObject* parent = nullptr);
    // Gives the signals back to their default handling.
    ~QuitOnSignals() override;

    // Whether the handlers are in place (a pipe could be made).
    bool installed() const { return m_notifier != nullptr; }

private:
    std::function<void()> m_quit;
    QSocketNotifier* m_notifier = nullptr;
    void readSignal();
};
