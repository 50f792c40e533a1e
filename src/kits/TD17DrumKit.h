#pragma once
// A TD-17 kit: 176-byte common block, 20 zone records of 116 bytes
// (fields of 20, 8, 8, 40 and 40 bytes) and 10 pad-data records of 12 bytes;
// a 2616-byte kit image. Paste Special leaves the pad data alone.

#include "kits/zoneLayerDrumKit.h"

class TD17DrumKit : public zoneLayerDrumKit {
public:
    static constexpr Layout kLayout{
        /*zoneCount*/ 20, /*padCount*/ 10, /*ridePad*/ 9,
        /*commonLength*/ 176, /*padDataLength*/ 12,
        /*fieldLength*/ {20, 8, 8, 40, 40},
        /*subSwitchPos*/ 2, /*pasteSpecialCopiesPadData*/ false};

    TD17DrumKit();

    DrumKitPtr emptyKit() const override;
};
