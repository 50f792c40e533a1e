#include "kits/gen2DrumKit.h"

#include "kits/KitText.h"

gen2DrumKit::gen2DrumKit(const QString& type) : moduleType(type)
{
    const bool twenty = type.compare(QLatin1String("TD-20"), Qt::CaseInsensitive) == 0
        || type.compare(QLatin1String("TD-20EXP"), Qt::CaseInsensitive) == 0;
    sizeInstruments(twenty ? 15 : 12);
}

DrumKitPtr gen2DrumKit::emptyKit() const { return std::make_shared<gen2DrumKit>(moduleType); }

void gen2DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    name = KitText::trimmedField(data, 0, 12);
}
