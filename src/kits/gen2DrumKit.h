#pragma once

#include "kits/drumKit.h"

class gen2DrumKit : public drumKit {
public:
    gen2DrumKit(const QString& moduleType);

    DrumKitPtr emptyKit() const override;
    void setCommon(const QByteArray& data) override;

    // The model this kit was made for, exactly as passed in.
    QString moduleType;
};
