// The Edit command: the kit editor made for the selected model, opened on a
// kit list through the launcher the editors plug in.

#include "library/ListControls.h"

#include <algorithm>

#include "library/KitEditorLauncher.h"
#include "library/KitRowModel.h"

ListControls::KitEditor ListControls::kitEditorFor(const QString& model)
{
    struct Entry {
        const char* name;
        KitEditor editor;
    };
    static const Entry table[] = {
        {"TD-20", KitEditor::COSM}, {"TD-12", KitEditor::COSM}, {"TD-20EXP", KitEditor::COSM},
        {"TD-3", KitEditor::TD3},   {"TD-6", KitEditor::TD6},   {"TD-8", KitEditor::TD6},
        {"TD-9", KitEditor::TD9},   {"TD-9v2", KitEditor::TD9},
    };
    for (const Entry& e : table) {
        if (model.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0)
            return e.editor;
    }
    return KitEditor::None;
}

bool ListControls::editKits(Which w)
{
    KitRowModel& l = list(w);
    if (l.rowCount() == 0)
        return false;
    const QString model = moduleName();
    if (kitEditorFor(model) == KitEditor::None || !kitEditorLauncher)
        return false;
    // No selection opens the editor as if the first row were selected.
    const int row = std::max(0, l.selectedRow());
    return kitEditorLauncher->openEditor(model, l, row);
}
