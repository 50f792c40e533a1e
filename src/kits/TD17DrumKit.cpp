#include "kits/TD17DrumKit.h"

#include "kits/KitText.h"

TD17DrumKit::TD17DrumKit()
{
    sizeInstruments(20);
    kitPadData = QList<QByteArray>(10);
}

DrumKitPtr TD17DrumKit::emptyKit() const { return std::make_shared<TD17DrumKit>(); }

void TD17DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    if (data.size() > 11) {
        name = KitText::field(data, 0, 12);
        comment = KitText::field(data, 12, 16);
    } else {
        name.clear();
        comment.clear();
    }
}
