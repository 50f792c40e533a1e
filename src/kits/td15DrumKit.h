#pragma once

#include "kits/drumKit.h"

class td15DrumKit : public drumKit {
public:
    td15DrumKit();

    DrumKitPtr emptyKit() const override;
    void setCommon(const QByteArray& data) override;
};
