#pragma once
// Buttons the keyboard can reach. Every push and bevel button of the main
// window and of the dialogs is a stop of Tab and is pressed by Space, while
// a click on it leaves the keyboard where it was (in the list being worked
// in, say). On macOS Tab stops at such a button only when the system's
// keyboard navigation is set to reach all controls: the toolkit passes over
// a control that takes the focus by Tab alone otherwise.

#include <initializer_list>

class QAbstractButton;
class QWidget;

namespace ButtonFocus {

// Makes `button` a stop of Tab that a click does not focus.
void reachByTab(QAbstractButton* button);

// Puts the widgets into their window's Tab chain one after the other, in
// the order given.
void tabOrder(std::initializer_list<QWidget*> order);

} // namespace ButtonFocus
