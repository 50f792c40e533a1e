#include "kits/gen1DrumKit.h"

#include "kits/KitText.h"

gen1DrumKit::gen1DrumKit() { sizeInstruments(12); }

DrumKitPtr gen1DrumKit::emptyKit() const { return std::make_shared<gen1DrumKit>(); }

void gen1DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    name = data.size() >= 8 ? KitText::trimmedField(data, 0, 8) : QString();
}
