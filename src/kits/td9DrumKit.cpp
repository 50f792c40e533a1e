#include "kits/td9DrumKit.h"

#include "kits/KitText.h"

td9DrumKit::td9DrumKit() { sizeInstruments(11); }

DrumKitPtr td9DrumKit::emptyKit() const { return std::make_shared<td9DrumKit>(); }

void td9DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    if (data.size() > 23) {
        name = KitText::field(data, 0, 8);
        comment = KitText::field(data, 8, 16);
    } else {
        name.clear();
        comment.clear();
    }
}
