#include "kits/td15DrumKit.h"

#include "kits/KitText.h"

td15DrumKit::td15DrumKit() { sizeInstruments(11); }

DrumKitPtr td15DrumKit::emptyKit() const { return std::make_shared<td15DrumKit>(); }

void td15DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    if (data.size() > 25) {
        name = KitText::field(data, 0, 12);
        comment = KitText::field(data, 12, 14);
    } else {
        name.clear();
        comment.clear();
    }
}
