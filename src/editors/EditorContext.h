#pragma once
// What a kit editor needs of the program around it, handed over by whoever
// opens it: the selected model's settings, the "First Kit #:" text that OK
// numbers the kits from, the prompts, and the send dialog. The editors never
// read the main window's widgets.

#include <QByteArray>
#include <QString>
#include <functional>

class ShellDialogs;
class UserPrompts;

struct EditorContext {
    QString modelName;           // the selected model ("TD-20", ...)
    QByteArray moduleID;         // SysEx model-ID bytes
    int kitBaseAddress = 0;      // first address byte of kit messages
    int maxKitCount = 0;         // user kits of the model
    int kitNameLen = 12;         // kit-name width
    QString firstKitNumberText;  // the text of "First Kit #:", read at OK
    UserPrompts* prompts = nullptr;   // not owned; never null while an editor is open
    ShellDialogs* dialogs = nullptr;  // not owned; the send dialog; null sends nothing
    // Runs `ok` (which writes the kits back into the list) so that the whole
    // write is one change to take back; empty: `ok` runs as it is.
    std::function<void(const std::function<void()>& ok)> okAsOneStep;
};
