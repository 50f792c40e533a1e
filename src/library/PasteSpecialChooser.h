#pragma once
// How the list operations ask the user for a paste map without knowing any
// widget: the Paste Special dialog implements this, tests script it.

#include "kits/drumKit.h"

#include <QString>
#include <QStringList>
#include <QVector>

class PasteSpecialChooser {
public:
    virtual ~PasteSpecialChooser() = default;

    // Shows the dialog for the clipboard kit `sourceKit` (a kit of the
    // selected model) and the model's pad names; edits `pasteMap` in place,
    // and the edits stay also on Cancel. True when closed with Paste.
    virtual bool showPasteSpecial(const DrumKitPtr& sourceKit, const QStringList& padNames,
                                  QVector<qint64>& pasteMap, const QString& moduleName) = 0;
};
