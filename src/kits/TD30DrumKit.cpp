#include "kits/TD30DrumKit.h"

#include "kits/Functions.h"
#include "kits/KitText.h"
#include "kits/drumUtilities.h"

TD30DrumKit::TD30DrumKit() { sizeInstruments(padCount); }

DrumKitPtr TD30DrumKit::emptyKit() const { return std::make_shared<TD30DrumKit>(); }

void TD30DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    name = data.size() >= nameLength ? KitText::field(data, 0, nameLength) : QString();
}

// A common block too short for the name keeps its bytes.
void TD30DrumKit::changeName(const QString& text)
{
    name = QString::fromLatin1(KitText::fixedWidth(KitText::trimTrailing(text), nameLength));
    kitCommon = Functions::replaceString(kitCommon, name.toLatin1(), 1);
}

QByteArray TD30DrumKit::toBinary()
{
    QByteArray image = kitCommon;
    for (qint64 pad = 1; pad <= padCount; ++pad)
        image += getInstrument(pad);
    return image;
}

DrumKitPtr TD30DrumKit::clone()
{
    auto copy = std::make_shared<TD30DrumKit>();
    copy->setCommon(getCommon());
    const bool erase = drumUtilities::state().erasePadPattern;
    if (erase)
        copy->setPadMasterSwitch(0);
    for (qint64 pad = 1; pad <= padCount; ++pad) {
        copy->setInstrument(pad, getInstrument(pad));
        if (erase)
            copy->erasePattern(pad);
    }
    // The common block has no comment field: the comment lives only here.
    copy->changeComment(getComment());
    return copy;
}

qint64 TD30DrumKit::instrumentId(qint64 pad, bool head) const
{
    if (!validPad(pad))
        return 0;
    return (head ? headIdCopy : rimIdCopy).get(getInstrument(pad));
}

QString TD30DrumKit::getInstrName(qint64 pad, bool head)
{
    return drumUtilities::getInstrName(instrumentId(pad, head));
}

qint64 TD30DrumKit::getInstrNumber(qint64 pad, bool head)
{
    return drumUtilities::getInstrNumber(instrumentId(pad, head));
}

QByteArray TD30DrumKit::withPadBound(const QByteArray& source, const QByteArray& bound)
{
    return source.left(padBoundStart) + bound.mid(padBoundStart, padBoundLength)
        + source.mid(padBoundStart + padBoundLength);
}

void TD30DrumKit::swapHeadAndRim(qint64 pad)
{
    const QByteArray current = getInstrument(pad);
    const QByteArray head = current.left(halfLength);
    const QByteArray rim = current.mid(halfLength);
    setInstrument(pad, withPadBound(rim, head) + withPadBound(head, rim));
}

void TD30DrumKit::pasteInstrument(qint64 pad, const QByteArray& record, qint64 mode)
{
    const QByteArray current = getInstrument(pad);
    const QByteArray currentHead = current.left(halfLength);
    const QByteArray currentRim = current.mid(halfLength);
    const QByteArray head = (mode == 0 || mode == 1)
        ? withPadBound(record.left(halfLength), currentHead) : currentHead;
    const QByteArray rim = (mode == 0 || mode == 2)
        ? withPadBound(record.mid(halfLength), currentRim) : currentRim;
    setInstrument(pad, head + rim);
}

bool TD30DrumKit::isChangeableRide(qint64) { return false; }

void TD30DrumKit::changeInstrument(qint64 pad, bool head, qint64 instrumentId)
{
    if (!validPad(pad))
        return;
    QByteArray record = getInstrument(pad);
    const QByteArray nameField =
        KitText::fixedWidth(drumUtilities::getInstrName(instrumentId), instrNameLength);
    record = Functions::replaceString(record, nameField,
                                      (head ? 0 : halfLength) + instrNamePos);
    record = (head ? headId : rimId).set(record, instrumentId);
    record = (head ? headIdCopy : rimIdCopy).set(record, instrumentId);
    setInstrument(pad, record);
}
