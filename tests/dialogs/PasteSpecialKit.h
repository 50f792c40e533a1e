#pragma once
// A clipboard kit for the Paste Special tests: pad p's head is named "Hp" and
// its rim "Rp"; the pads listed in `rimless` answer hasRim with false.

#include "kits/drumKit.h"

#include <QSet>
#include <memory>

class PasteSpecialKit : public drumKit {
public:
    explicit PasteSpecialKit(QSet<qint64> rimlessPads = {}, const QString& kitName = QStringLiteral("Rock"),
                             const QString& kitComment = QString())
        : rimless(std::move(rimlessPads))
    {
        name = kitName;
        comment = kitComment;
    }

    QSet<qint64> rimless;

    QString getPadInstrName(qint64 pad, bool head) override
    {
        return QStringLiteral("%1%2").arg(head ? QLatin1Char('H') : QLatin1Char('R')).arg(pad);
    }
    bool hasRim(qint64 pad) override { return !rimless.contains(pad); }
    DrumKitPtr emptyKit() const override { return std::make_shared<PasteSpecialKit>(); }
};
