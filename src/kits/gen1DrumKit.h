#pragma once

#include "kits/drumKit.h"

class gen1DrumKit : public drumKit {
public:
    gen1DrumKit();

    DrumKitPtr emptyKit() const override;
    void setCommon(const QByteArray& data) override;
};
