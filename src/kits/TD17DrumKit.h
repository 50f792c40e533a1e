#pragma once

#include "kits/drumKit.h"

class TD17DrumKit : public drumKit {
public:
    TD17DrumKit();

    DrumKitPtr emptyKit() const override;
    void setCommon(const QByteArray& data) override;

    // One record per pad besides the trigger-zone records in kitInstrument.
    QList<QByteArray> kitPadData;
};
