#pragma once
// The keyboard kept with the modal window in front. A window manager gives
// the keyboard to whichever window is clicked, a window a modal one blocks
// too (a kit editor's main window, or the editor while its question is up);
// the toolkit then drops every key sent there, and the user's Escape or
// Return reaches nothing. Whenever a blocked window becomes active, the
// modal window that blocks it is made active instead, at the control that
// had the keyboard in it.

class QObject;

namespace ModalKeyboard {

// Watches every window of the application from now on; the watch ends with
// `owner`.
void keepWithModalWindow(QObject* owner);

} // namespace ModalKeyboard
