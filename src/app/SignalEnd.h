#pragma once
// What SIGTERM, SIGINT and SIGHUP do once the GUI thread hears of them, in
// whatever state the program is (idle, sending, receiving, a question or an
// editor open). A signal cannot wait for an answer, so nothing is asked and
// nothing is saved:
//   - a send in progress ends at once (the messages on their way get
//     kDepartureWaitMs to leave) and a reception in progress stops; each
//     writes its count on standard error, worded as the window would;
//   - changes that Quit would ask about (the New Library's, kits of the
//     source list changed in place) are named on standard error, not saved,
//     and so are the kits an open editor changed without OK applying them
//     (the editor, the list it works on, each kit's number and name);
//   - the preferences are written, as Quit writes them;
//   - the MIDI service closes: a JACK client whose server does not answer
//     is left to close on a thread of its own after its bound;
// then the process ends as the signal's default action ends it. No event
// loop is returned to: a modal loop waiting for the user (a message box, a
// file dialog, the send dialog) would wait for ever, and code after it
// would act on an answer nobody gave. The whole takes well under 3 s.

#include <QString>

#include <functional>

class Window1;

namespace SignalEnd {

// How long a send's messages on their way may take to leave.
constexpr int kDepartureWaitMs = 600;

// "SIGTERM", "SIGINT", "SIGHUP", else "signal <n>".
QString signalName(int signal);

// Ends what is in progress, writes the preferences and closes the MIDI
// service (`closeMidi`); returns what is to be said on standard error, a
// line each. `window` may be null. User input is dropped meanwhile.
QString endWork(int signal, Window1* window, const std::function<void()>& closeMidi);

// endWork, its text on standard error, then the signal's default action.
[[noreturn]] void endProgram(int signal, Window1* window, const std::function<void()>& closeMidi);

} // namespace SignalEnd
