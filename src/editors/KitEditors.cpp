#include "editors/KitEditors.h"

#include "editors/COSMEditor.h"
#include "editors/td3Editor.h"
#include "editors/td6Editor.h"
#include "editors/td9Editor.h"
#include "library/KitRowModel.h"

#include <QPointer>

namespace KitEditors {

namespace {

// Each kit editor, the models it edits and how it is prepared on a list and
// a row; the first entry naming the model wins.
struct EditorEntry {
    std::initializer_list<const char*> models;
    EditorWindow* (*prepare)(const EditorContext& context, KitRowModel& list, int row, QWidget* parent);
};

template <typename Editor, bool (Editor::*init)(KitRowModel&, int)>
EditorWindow* prepared(const EditorContext& context, KitRowModel& list, int row, QWidget* parent)
{
    auto* editor = new Editor(context, parent);
    if ((editor->*init)(list, row))
        return editor;
    delete editor;
    return nullptr;
}

const EditorEntry kEditors[] = {
    {{"TD-20", "TD-20EXP", "TD-12"}, &prepared<COSMEditor, &COSMEditor::initKit>},
    {{"TD-3"}, &prepared<td3Editor, &td3Editor::initInstrument>},
    {{"TD-6", "TD-8"}, &prepared<td6Editor, &td6Editor::initInstrument>},
    {{"TD-9", "TD-9v2"}, &prepared<td9Editor, &td9Editor::initInstrument>},
};

const EditorEntry* editorFor(const QString& model)
{
    for (const EditorEntry& e : kEditors) {
        for (const char* m : e.models) {
            if (model.compare(QLatin1String(m), Qt::CaseInsensitive) == 0)
                return &e;
        }
    }
    return nullptr;
}

} // namespace

bool hasEditor(const QString& model) { return editorFor(model) != nullptr; }

bool openKitEditor(const EditorContext& context, KitRowModel& list, int row, QWidget* parent)
{
    const EditorEntry* entry = editorFor(context.modelName);
    if (!entry || list.rowCount() == 0)
        return false;
    EditorWindow* editor = entry->prepare(context, list, row < 0 ? 0 : row, parent);
    if (!editor)
        return false;
    editor->setAttribute(Qt::WA_DeleteOnClose);
    // Whichever way it closes, the window it was shown over gets the focus.
    QPointer<QWidget> owner(parent);
    QObject::connect(editor, &QDialog::finished, editor, [owner] {
        if (owner)
            owner->activateWindow();
    });
    editor->open();
    return true;
}

} // namespace KitEditors
