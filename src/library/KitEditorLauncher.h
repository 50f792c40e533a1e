#pragma once
// How the kit lists open the kit editor of the selected model without
// knowing any editor window: the editors implement this; the default does
// nothing until they are plugged in.

#include <QString>

class KitRowModel;

class KitEditorLauncher {
public:
    virtual ~KitEditorLauncher() = default;

    // Opens the editor made for `model` on `list`, showing the kit of `row`
    // (or the kit its pads or the setup row lead to) first, and returns once
    // the editor has closed. False when nothing was shown (no editor for the
    // model, or no kit row in the list).
    virtual bool openEditor(const QString& model, KitRowModel& list, int row)
    {
        (void)model;
        (void)list;
        (void)row;
        return false;
    }
};
