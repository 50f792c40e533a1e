#pragma once
// The keyboard and the wheel act where the user aims, in every window of
// the program:
// - The wheel changes no value (a slider, a spin box, a pop-up) that does
//   not have the keyboard: a turn meant to scroll a list, or made on the
//   way across a window, passes on to what lies under the control, so a
//   scroll area or a list still scrolls. Nor does the wheel give such a
//   control the keyboard on its way.
// - Return and Enter press the push or bevel button that has the keyboard,
//   as Space does; the dialogs would otherwise press their default button
//   (a focused Cancel pressing Paste), or nothing at all.
// - When the window with the keyboard goes (a dialog closing after its
//   question, say), the keyboard goes back to the window it belongs to, or
//   to the main window: a window system without a manager, or a manager
//   that passes the keyboard to no one, would leave every key unheard
//   until a click.

#include <QObject>

class QWidget;

namespace AimedInput {

// Whether a wheel turn over `widget` would change a value it holds.
bool wheelChangesValue(const QWidget* widget);

// The window that takes the keyboard when `leaving` goes: the nearest
// shown window it belongs to, else the application's shown main window;
// null when there is none.
QWidget* windowAfter(const QWidget* leaving);

class Filter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Installs the Filter on the running application (once).
void installOnApplication();

} // namespace AimedInput
