#pragma once

#include "kits/drumKit.h"

class td3DrumKit : public drumKit {
public:
    td3DrumKit();

    DrumKitPtr emptyKit() const override;
    void setCommon(const QByteArray& data) override;
};
