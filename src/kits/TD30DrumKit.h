#pragma once

#include "kits/drumKit.h"

class TD30DrumKit : public drumKit {
public:
    TD30DrumKit();

    DrumKitPtr emptyKit() const override;
    void setCommon(const QByteArray& data) override;
};
