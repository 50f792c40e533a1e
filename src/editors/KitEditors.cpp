#include "editors/KitEditors.h"

#include "editors/COSMEditor.h"
#include "editors/td3Editor.h"
#include "library/KitRowModel.h"

#include <QPointer>

namespace KitEditors {

namespace {

bool isCOSMModel(const QString& model)
{
    for (const char* m : {"TD-20", "TD-20EXP", "TD-12"}) {
        if (model.compare(QLatin1String(m), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool isTD3Model(const QString& model) { return model.compare(QLatin1String("TD-3"), Qt::CaseInsensitive) == 0; }

// The model's editor prepared on the list; null when it has none or the
// list gives it nothing to edit.
QDialog* preparedEditor(const EditorContext& context, KitRowModel& list, int row, QWidget* parent)
{
    if (isCOSMModel(context.modelName)) {
        auto* editor = new COSMEditor(context, parent);
        if (editor->initKit(list, row))
            return editor;
        delete editor;
    } else if (isTD3Model(context.modelName)) {
        auto* editor = new td3Editor(context, parent);
        if (editor->initInstrument(list, row))
            return editor;
        delete editor;
    }
    return nullptr;
}

} // namespace

bool hasEditor(const QString& model) { return isCOSMModel(model) || isTD3Model(model); }

bool openKitEditor(const EditorContext& context, KitRowModel& list, int row, QWidget* parent)
{
    if (list.rowCount() == 0)
        return false;
    QDialog* editor = preparedEditor(context, list, row < 0 ? 0 : row, parent);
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
