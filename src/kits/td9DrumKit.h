#pragma once

#include "kits/drumKit.h"

class td9DrumKit : public drumKit {
public:
    td9DrumKit();

    DrumKitPtr emptyKit() const override;
    void setCommon(const QByteArray& data) override;
};
