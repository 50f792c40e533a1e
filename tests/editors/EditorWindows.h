#pragma once
// The kit editor a main window has open, and its buttons by caption: shared
// by the tests that drive an editor opened the way Edit opens it.

#include "editors/COSMEditor.h"
#include "editors/td3Editor.h"
#include "editors/td6Editor.h"
#include "editors/td9Editor.h"

#include <QDialog>
#include <QPushButton>
#include <QWidget>

namespace editorTest {

// The kit editor open over `window`, or null.
inline QDialog* openKitEditor(QWidget& window)
{
    for (QDialog* d : window.findChildren<QDialog*>())
        if (qobject_cast<COSMEditor*>(d) || qobject_cast<td6Editor*>(d) || qobject_cast<td9Editor*>(d)
            || qobject_cast<td3Editor*>(d))
            return d;
    return nullptr;
}

// The editor's push button whose caption begins with `caption` ("Send To"
// finds "Send To TD-20"), or null.
inline QPushButton* buttonNamed(QDialog* editor, const QString& caption)
{
    for (QPushButton* b : editor->findChildren<QPushButton*>())
        if (b->text().startsWith(caption))
            return b;
    return nullptr;
}

} // namespace editorTest
