#include "kits/TD30DrumKit.h"

#include "kits/KitText.h"

TD30DrumKit::TD30DrumKit() { sizeInstruments(15); }

DrumKitPtr TD30DrumKit::emptyKit() const { return std::make_shared<TD30DrumKit>(); }

void TD30DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    name = data.size() > 11 ? KitText::field(data, 0, 12) : QString();
}
