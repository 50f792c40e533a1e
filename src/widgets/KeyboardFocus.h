#pragma once
// The keyboard always in sight. The styles draw a control's focus mark (the
// frame of a button, a tab, a pop-up) only once a key has moved the focus
// in its window, so a window just opened showed no mark where the keys
// would go, and a key typed there landed unseen. The program's windows draw
// the mark from the start: a keyboard user needs it at once, and a mouse
// user loses nothing by it.

#include <QObject>

class QWidget;

namespace KeyboardFocus {

// The controls of `window` draw their focus mark whenever they have the
// keyboard.
void showMarks(QWidget* window);

// Does it for every window as it is shown, installed once on the
// application.
class MarksOnEveryWindow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs MarksOnEveryWindow on the running application (once).
void showMarksOnEveryWindow();

} // namespace KeyboardFocus
