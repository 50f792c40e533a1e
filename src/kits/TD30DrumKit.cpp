/*
 * Keeps a TD-30 kit as a common block plus fifteen pad records and edits those bytes directly. Pad
 * edits share one path: getInstrument gives a copy of the record, its two halves are taken apart
 * or patched, and setInstrument stores the whole again. Each half holds its instrument ID twice,
 * and name lookups read the second copy, so a change of instrument has to write both.
 */
#include "kits/TD30DrumKit.h"

#include "kits/Functions.h"
#include "kits/KitText.h"
#include "kits/KitField.h"
#include "kits/drumUtilities.h"

namespace {

// The instrument ID of a half (high byte first) at `headPos`, the rim's copy
// a half on. A byte past the end of a short record reads as 0 and is not
// written.
constexpr KitField idAt(const char* name, int headPos)
{
    // For `headPos` 13 the head's ID starts at 13 and the rim's at 13 + 124 = 137.
    return KitField{name, KitField::Block::Pad, headPos, static_cast<int>(headPos + TD30DrumKit::halfLength),
                    KitField::Encoding::U16BE, 0, 0, 65535, KitField::OutOfRange::LowBits}
        .withShortData(KitField::ShortData::Bytewise);
}

constexpr KitField idField = idAt("Instrument", 13);
// The copy the names are read from.
constexpr KitField idCopyField = idAt("Instrument (copy)", 17);

} // namespace

TD30DrumKit::TD30DrumKit() { sizeInstruments(padCount); }

DrumKitPtr TD30DrumKit::emptyKit() const { return std::make_shared<TD30DrumKit>(); }

void TD30DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    // A block under 12 bytes leaves the name empty instead of decoding part of it.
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
    // 228 common bytes and 15 * 248 pad bytes make the 3948 of imageLength, provided every stored
    // block has its full length.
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
    return idCopyField.read(getInstrument(pad), head);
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
    // A full half is rebuilt as 48 + 4 + 72 = 124 bytes, so its length does not change.
    return source.left(padBoundStart) + bound.mid(padBoundStart, padBoundLength)
        + source.mid(padBoundStart + padBoundLength);
}

void TD30DrumKit::swapHeadAndRim(qint64 pad)
{
    const QByteArray current = getInstrument(pad);
    const QByteArray head = current.left(halfLength);
    const QByteArray rim = current.mid(halfLength);
    // The halves change places, but bytes 49-52 of each position are put back from the half that
    // was there before.
    setInstrument(pad, withPadBound(rim, head) + withPadBound(head, rim));
}

void TD30DrumKit::pasteInstrument(qint64 pad, const QByteArray& record, qint64 mode)
{
    const QByteArray current = getInstrument(pad);
    const QByteArray currentHead = current.left(halfLength);
    const QByteArray currentRim = current.mid(halfLength);
    // The half that `mode` does not select is written back unchanged; a mode outside 0-2 therefore
    // changes nothing.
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
    // The name goes to position 1 for the head and 124 + 1 = 125 for the rim.
    record = Functions::replaceString(record, nameField,
                                      (head ? 0 : halfLength) + instrNamePos);
    record = idField.write(record, head, instrumentId);
    // Without this second write getInstrName would still look up the old instrument, since
    // instrumentId reads this copy.
    record = idCopyField.write(record, head, instrumentId);
    setInstrument(pad, record);
}
