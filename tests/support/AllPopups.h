#pragma once
// Every pop-up menu of a window must be the program's own PopupComboBox, which
// a stray wheel turn or key press cannot change: this lists the plain combo
// boxes that slipped in (by object name, or class name when unnamed).

#include "widgets/PopupComboBox.h"

#include <QComboBox>
#include <QStringList>
#include <QWidget>

inline QStringList plainPopups(const QWidget& window)
{
    QStringList out;
    for (QComboBox* box : window.findChildren<QComboBox*>()) {
        if (!qobject_cast<PopupComboBox*>(box))
            out << (box->objectName().isEmpty() ? QString::fromLatin1(box->metaObject()->className())
                                                : box->objectName());
    }
    return out;
}
