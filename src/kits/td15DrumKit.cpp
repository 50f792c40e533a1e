/*
 * Keeps a kit as raw bytes, one common block and one record per pad, and edits it by replacing
 * parts of those bytes. Name and comment also exist as decoded text, which setCommon fills from
 * the block and the two change methods write back. Pad edits fetch a record, build a new one and
 * store it whole through setInstrument. The image is the common block followed by the pads in
 * order.
 */
#include "kits/td15DrumKit.h"

#include "kits/Functions.h"
#include "kits/KitText.h"
#include "kits/drumUtilities.h"

td15DrumKit::td15DrumKit() { sizeInstruments(padCount); }

DrumKitPtr td15DrumKit::emptyKit() const { return std::make_shared<td15DrumKit>(); }

void td15DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    // Both texts need 12 + 14 = 26 bytes. A shorter block is still stored as it came, but the
    // texts are cleared so that none from an earlier block remain.
    if (data.size() >= nameLength + commentLength) {
        name = KitText::field(data, 0, nameLength);
        comment = KitText::field(data, nameLength, commentLength);
    } else {
        name.clear();
        comment.clear();
    }
}

// Name and comment are rewritten together at bytes 1-26; a common block too
// short to hold a field keeps its bytes, so nothing behind the field shifts.
void td15DrumKit::changeName(const QString& text)
{
    name = QString::fromLatin1(KitText::fixedWidth(KitText::trimTrailing(text), nameLength));
    // Positions count from 1, so the name starts at 1 and the comment at 13.
    kitCommon = Functions::replaceString(kitCommon, name.toLatin1(), 1);
    kitCommon = Functions::replaceString(kitCommon, KitText::fixedWidth(comment, commentLength),
                                         nameLength + 1);
}

void td15DrumKit::changeComment(const QString& text)
{
    comment = QString::fromLatin1(
        KitText::fixedWidth(KitText::trimTrailing(text), commentLength));
    kitCommon = Functions::replaceString(kitCommon, KitText::fixedWidth(name, nameLength), 1);
    kitCommon = Functions::replaceString(kitCommon, comment.toLatin1(), nameLength + 1);
}

QByteArray td15DrumKit::toBinary()
{
    // Put together in one buffer of its usual length, from views of the
    // records: a backup renders a hundred kits.
    QByteArray image;
    // With a 128-byte common block this reserves 128 + 11 * 40 = 568 bytes; the image ends at 528
    // because pads 1 and 10 each leave out 20.
    image.reserve(qMax<qsizetype>(imageLength, kitCommon.size() + padCount * recordLength));
    image.append(kitCommon);
    for (qint64 pad = 1; pad <= padCount; ++pad) {
        const QByteArray record = getInstrument(pad);
        if (record.isEmpty())
            continue;
        const QByteArrayView all(record);
        // The view borrows from record, which must outlive it. The qMin keeps first() within a
        // record shorter than one half.
        image.append(all.first(qMin(all.size(), halfLength)));
        // Kick and bell keep only their head half in the image; this goes by
        // position, whatever hasRim answers.
        if (pad != 1 && pad != 10 && all.size() > halfLength)
            image.append(all.sliced(halfLength));
    }
    return image;
}

DrumKitPtr td15DrumKit::clone()
{
    auto copy = std::make_shared<td15DrumKit>();
    // This also decodes name and comment in the copy, so they are not copied separately.
    copy->setCommon(getCommon());
    for (qint64 pad = 1; pad <= padCount; ++pad)
        copy->setInstrument(pad, getInstrument(pad));
    return copy;
}

qint64 td15DrumKit::instrumentId(qint64 pad, bool head) const
{
    if (!validPad(pad))
        return 0;
    // An ID of 300 is 012C hex: 01 in byte 3 and 2C in byte 4 for the head, bytes 23 and 24 for
    // the rim.
    return instrumentIdField.read(getInstrument(pad), head);
}

QString td15DrumKit::getInstrName(qint64 pad, bool head)
{
    return drumUtilities::getInstrName(instrumentId(pad, head));
}

qint64 td15DrumKit::getInstrNumber(qint64 pad, bool head)
{
    return drumUtilities::getInstrNumber(instrumentId(pad, head));
}

void td15DrumKit::swapHeadAndRim(qint64 pad)
{
    const QByteArray record = getInstrument(pad);
    // Whole halves trade places, including the last four bytes that pasteInstrument leaves with
    // the pad.
    setInstrument(pad, record.mid(halfLength) + record.left(halfLength));
}

void td15DrumKit::pasteInstrument(qint64 pad, const QByteArray& record, qint64 mode)
{
    const QByteArray current = getInstrument(pad);
    const qsizetype bound = halfLength - padBoundOffset;
    // Mode 0 pastes both halves, 1 the head, 2 the rim; another value keeps both. A pasted head
    // takes offsets 0-15 from the source and keeps 16-19, and a pasted rim takes 20-35 and keeps
    // 36-39. The offsets count on full 40-byte records.
    const QByteArray head = (mode == 0 || mode == 1)
        ? record.left(padBoundOffset) + current.mid(padBoundOffset, bound)
        : current.left(halfLength);
    const QByteArray rim = (mode == 0 || mode == 2)
        ? record.mid(halfLength, padBoundOffset) + current.mid(halfLength + padBoundOffset, bound)
        : current.mid(halfLength);
    setInstrument(pad, head + rim);
}

bool td15DrumKit::isChangeableRide(qint64) { return false; }

void td15DrumKit::changeInstrument(qint64 pad, bool head, qint64 instrumentId)
{
    if (!validPad(pad))
        return;
    // The field's write returns the changed record, which takes effect only once it is stored
    // back.
    setInstrument(pad, instrumentIdField.write(getInstrument(pad), head, instrumentId));
}

bool td15DrumKit::hasRim(qint64 pad) { return pad != 1 && pad != 10; }
