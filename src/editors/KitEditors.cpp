#include "editors/KitEditors.h"

#include "editors/COSMEditor.h"
#include "editors/td6Editor.h"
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

bool isTD6Model(const QString& model)
{
    return model.compare(QLatin1String("TD-6"), Qt::CaseInsensitive) == 0
        || model.compare(QLatin1String("TD-8"), Qt::CaseInsensitive) == 0;
}

// Shows a prepared editor window-modal over `parent`; it deletes itself
// when closed and gives the focus back to the window it was shown over.
void showEditor(QDialog* editor, QWidget* parent)
{
    editor->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<QWidget> owner(parent);
    QObject::connect(editor, &QDialog::finished, editor, [owner] {
        if (owner)
            owner->activateWindow();
    });
    editor->open();
}

} // namespace

bool hasEditor(const QString& model) { return isCOSMModel(model) || isTD6Model(model); }

bool openKitEditor(const EditorContext& context, KitRowModel& list, int row, QWidget* parent)
{
    if (isTD6Model(context.modelName) && list.rowCount() > 0) {
        auto* editor = new td6Editor(context, parent);
        if (!editor->initInstrument(list, row < 0 ? 0 : row)) {
            delete editor;
            return false;
        }
        showEditor(editor, parent);
        return true;
    }
    if (!isCOSMModel(context.modelName) || list.rowCount() == 0)
        return false;
    auto* editor = new COSMEditor(context, parent);
    if (!editor->initKit(list, row < 0 ? 0 : row)) {
        delete editor;
        return false;
    }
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
