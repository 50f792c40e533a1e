/*
 * Hands the zone-layer kit the TD-50's layout and counts owning pads from 0.
 */
#include "kits/TD50DrumKit.h"

TD50DrumKit::TD50DrumKit() : zoneLayerDrumKit(kLayout) {}

DrumKitPtr TD50DrumKit::emptyKit() const { return std::make_shared<TD50DrumKit>(); }

qint64 TD50DrumKit::padOfInstrument(qint64 zone) { return padOfZone(zone) - 1; }
