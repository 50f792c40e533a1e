#pragma once
// A TD-50 kit: 472-byte common block, 28 zone records of 136 bytes
// (fields of 32, 28, 28, 24 and 24 bytes) and 14 pad-data records of 16
// bytes; a 4504-byte kit image. Paste Special carries pad data along with the
// head zones.

#include "kits/zoneLayerDrumKit.h"

class TD50DrumKit : public zoneLayerDrumKit {
public:
    static constexpr Layout kLayout{
        /*zoneCount*/ 28, /*padCount*/ 14, /*ridePad*/ 10,
        /*commonLength*/ 472, /*padDataLength*/ 16,
        /*fieldLength*/ {32, 28, 28, 24, 24},
        /*subSwitchPos*/ 6, /*pasteSpecialCopiesPadData*/ true};

    TD50DrumKit();

    DrumKitPtr emptyKit() const override;

    // The pad owning a zone, counted from 0.
    virtual qint64 padOfInstrument(qint64 zone);
};
