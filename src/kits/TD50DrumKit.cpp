#include "kits/TD50DrumKit.h"

#include "kits/KitText.h"

TD50DrumKit::TD50DrumKit()
{
    sizeInstruments(28);
    kitPadData = QList<QByteArray>(14);
}

DrumKitPtr TD50DrumKit::emptyKit() const { return std::make_shared<TD50DrumKit>(); }

void TD50DrumKit::setCommon(const QByteArray& data)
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
