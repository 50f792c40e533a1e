/*
 * Hands the shared zone-layer kit code the TD-17's layout constants.
 */
#include "kits/TD17DrumKit.h"

TD17DrumKit::TD17DrumKit() : zoneLayerDrumKit(kLayout) {}

DrumKitPtr TD17DrumKit::emptyKit() const { return std::make_shared<TD17DrumKit>(); }
