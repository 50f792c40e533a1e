#pragma once
// Opening the kit editor of the selected model on a kit list.

#include "editors/EditorContext.h"

class KitRowModel;
class QWidget;

namespace KitEditors {

// Whether the model has a kit editor here.
bool hasEditor(const QString& model);

// Opens the model's editor on `list`, showing the kit of `row` first, as a
// window-modal dialog over `parent`; it rebuilds the list on OK and deletes
// itself when closed. False when the model has no editor yet or the list
// holds no kit (nothing is shown then).
bool openKitEditor(const EditorContext& context, KitRowModel& list, int row, QWidget* parent);

} // namespace KitEditors
