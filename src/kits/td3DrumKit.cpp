#include "kits/td3DrumKit.h"

td3DrumKit::td3DrumKit() { sizeInstruments(9); }

DrumKitPtr td3DrumKit::emptyKit() const { return std::make_shared<td3DrumKit>(); }

void td3DrumKit::setCommon(const QByteArray& data)
{
    // The first byte is the kit number; the common block follows it.
    kitCommon = data.mid(1);
}
