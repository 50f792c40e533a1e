#pragma once
// Sending the kit on show from an editor: one DT1 message per SysEx block of
// the kit, each at the model's kit address for the kit's number and the
// block's own packet number, handed to the send dialog labelled
// "N - name". A kit number the module cannot address (below 1 or above its
// kit count) sends nothing and says why.

#include "editors/EditorContext.h"
#include "kits/drumKit.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace EditorSend {

// The messages, back to back; empty when the kit has no SysEx data.
QByteArray kitMessages(const EditorContext& context, drumKit& kit, qint64 kitNumber);

// Why the kit number cannot be sent; empty when it can.
QString refusal(const EditorContext& context, qint64 kitNumber);

// Renders the kit and shows the send dialog within `within`, the editor:
// a cell of its grids still open for typing is committed to the kit first.
// Nothing is shown for a kit without data; a refused number only shows the
// refusal.
void sendKit(const EditorContext& context, drumKit& kit, qint64 kitNumber, QWidget* within);

} // namespace EditorSend
