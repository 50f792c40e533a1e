/*
 * Holds a kit whose sizes come from a Layout: a common block, one record per zone and one data
 * block per pad. A zone record has five fields in a row, but the kit image stores field 1 of all
 * zones, then field 2 of all zones and so on, with the pad data last. loadInstruments turns that
 * order into records and toBinary turns it back, so the two must change together. Pads are mapped
 * to runs of zones by firstZone and zoneCountOfPad, on which the pad copy and paste methods rest.
 */
#include "kits/zoneLayerDrumKit.h"

#include "kits/Functions.h"
#include "kits/KitText.h"
#include "kits/drumUtilities.h"

#include <QBuffer>

qsizetype zoneLayerDrumKit::Layout::zoneLength() const
{
    qsizetype n = 0;
    for (qsizetype l : fieldLength)
        n += l;
    return n;
}

// 1-based start of field f, the sum of the lengths before it plus 1. With lengths 4 and 6 in
// front, field 3 would start at 11.
qint64 zoneLayerDrumKit::Layout::fieldStart(int f) const
{
    qint64 start = 1;
    for (int k = 1; k < f; ++k)
        start += fieldLength[k - 1];
    return start;
}

qsizetype zoneLayerDrumKit::Layout::imageLength() const
{
    return commonLength + zoneCount * zoneLength() + padCount * padDataLength;
}

// Only the address of the layout is kept, so the Layout must outlive the kit. The pad list starts
// with one empty entry per pad, which lets pads be set by index before anything is loaded.
zoneLayerDrumKit::zoneLayerDrumKit(const Layout& layout) : layoutData(&layout)
{
    sizeInstruments(layout.zoneCount);
    kitPadData = QList<QByteArray>(layout.padCount);
}

// --- common block -------------------------------------------------------------

void zoneLayerDrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    // Only the name has to fit whole; a shorter block clears both strings, though its bytes are
    // kept.
    if (data.size() >= nameLength) {
        name = KitText::field(data, 0, nameLength);
        comment = KitText::field(data, nameLength, commentLength);
    } else {
        name.clear();
        comment.clear();
    }
}

// Name and comment are rewritten together at bytes 1-28; a common block too
// short to hold a field keeps its bytes, so nothing behind the field shifts.
void zoneLayerDrumKit::changeName(const QString& text)
{
    // The member holds the padded text, so it matches the bytes written to the block.
    name = QString::fromLatin1(KitText::fixedWidth(KitText::trimTrailing(text), nameLength));
    kitCommon = Functions::replaceString(kitCommon, name.toLatin1(), 1);
    kitCommon = Functions::replaceString(kitCommon, KitText::fixedWidth(comment, commentLength),
                                         nameLength + 1);
}

void zoneLayerDrumKit::changeComment(const QString& text)
{
    comment = QString::fromLatin1(
        KitText::fixedWidth(KitText::trimTrailing(text), commentLength));
    kitCommon = Functions::replaceString(kitCommon, KitText::fixedWidth(name, nameLength), 1);
    kitCommon = Functions::replaceString(kitCommon, comment.toLatin1(), nameLength + 1);
}

// --- kit image ----------------------------------------------------------------

// The image and the records are built in buffers of their final length,
// from the bytes in place: a backup of 100 kits is thousands of fields, and
// cutting each out as an array of its own was most of the work of reading
// and saving one.
QByteArray zoneLayerDrumKit::toBinary()
{
    const qint64 zones = layout().zoneCount;
    // fieldView returns views into these arrays, so the list has to live until the last field is
    // appended.
    QList<QByteArray> records;
    records.reserve(zones);
    for (qint64 z = 1; z <= zones; ++z)
        records.append(getInstrument(z));
    QByteArray image;
    // The common block counts with its actual size, which may differ from the layout's
    // commonLength.
    image.reserve(kitCommon.size() + layout().imageLength() - layout().commonLength);
    image.append(kitCommon);
    // Fields form the outer loop and zones the inner one: two zones give field 1 of zone 1, field
    // 1 of zone 2, then field 2 of zone 1.
    for (int f = 1; f <= 5; ++f)
        for (const QByteArray& record : records)
            image.append(fieldView(record, f));
    for (const QByteArray& pad : kitPadData)
        image.append(pad);
    return image;
}

// The stream must stand just behind the common block. The two numbers are ignored.
void zoneLayerDrumKit::loadInstruments(QIODevice& stream, qint64, qint64)
{
    const qint64 zones = layout().zoneCount;
    // One read of everything the records hold, taken apart in place. A
    // stream that ends early gives short records, as reading them one by
    // one would.
    const QByteArray body = stream.read(zones * layout().zoneLength() + layout().padCount * layout().padDataLength);
    qsizetype at = 0;
    const auto take = [&](qsizetype n) {
        // Takes what is left when that is less than n, and nothing once the body is used up:
        // asking for 10 with 4 left gives 4, then 0. This keeps the view inside the body.
        const qsizetype length = qBound<qsizetype>(0, body.size() - at, n);
        const QByteArrayView part(body.constData() + at, length);
        at += length;
        return part;
    };
    QList<QByteArray> records(zones);
    for (QByteArray& record : records)
        record.reserve(layout().zoneLength());
    // The same order as in toBinary. Each pass adds one field to every record, so a record ends up
    // with its fields 1 to 5 in a row, as fieldStart expects.
    for (int f = 1; f <= 5; ++f)
        for (QByteArray& record : records)
            record.append(take(layout().fieldLength[f - 1]));
    // Cleared first because the list already has entries, which appending would leave in front. It
    // is refilled with padCount entries even when the stream ends early.
    kitPadData.clear();
    for (qint64 p = 0; p < layout().padCount; ++p)
        kitPadData.append(take(layout().padDataLength).toByteArray());
    for (qint64 z = 1; z <= zones; ++z)
        setInstrument(z, records[z - 1]);
}

void zoneLayerDrumKit::initBlankKit(const QByteArray& resource)
{
    // QBuffer needs an array it may modify, and the resource is const.
    QByteArray bytes = resource;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    // This read moves the stream on to the first zone field, where loadInstruments has to start.
    setCommon(stream.read(layout().commonLength));
    loadInstruments(stream, 0, 0);
}

QByteArray zoneLayerDrumKit::field(const QByteArray& record, int f) const
{
    return fieldView(record, f).toByteArray();
}

// The view points into the record and is valid only while that record lives unchanged; field()
// gives an independent copy.
QByteArrayView zoneLayerDrumKit::fieldView(const QByteArray& record, int f) const
{
    if (f < 1 || f > 5)
        return QByteArrayView();
    const qsizetype start = layout().fieldStart(f) - 1;
    // sliced() requires a start inside the array, so a record that ends before the field gives an
    // empty view. One that ends within it gives the bytes present.
    if (start >= record.size())
        return QByteArrayView();
    return QByteArrayView(record).sliced(start, qMin<qsizetype>(layout().fieldLength[f - 1], record.size() - start));
}

QByteArray zoneLayerDrumKit::getFieldData(qint64 zone, int f)
{
    if (!validZone(zone))
        return QByteArray();
    return field(getInstrument(zone), f);
}

bool zoneLayerDrumKit::hasRim(qint64) { return true; }
bool zoneLayerDrumKit::isChangeableRide(qint64) { return false; }

// --- layers -------------------------------------------------------------------

namespace {

// Describes a field at one exact position, so the rim position is 0 and callers choose main or sub
// layer by the position they pass, not by the head flag.
KitField zoneField(const char* name, qint64 pos, KitField::Encoding encoding)
{
    return KitField{name, KitField::Block::Pad, static_cast<int>(pos), 0, encoding, 0, 0, 65535,
                    KitField::OutOfRange::LowBits}
        .withShortData(KitField::ShortData::Bytewise);
}

} // namespace

// Field 2 belongs to the main layer and field 3 to the sub layer. The low byte comes first: 44 and
// 1 give 300.
KitField zoneLayerDrumKit::indexField(bool main) const
{
    return zoneField("Instrument", layout().fieldStart(main ? 2 : 3), KitField::Encoding::U16LE);
}

// Fifth byte of the same field. When it is not 0, getInstrName shows the index as a sample number
// instead of looking up an instrument.
KitField zoneLayerDrumKit::sampleFlagField(bool main) const
{
    return zoneField("Sample", layout().fieldStart(main ? 2 : 3) + 4, KitField::Encoding::U8);
}

KitField zoneLayerDrumKit::subSwitchField() const
{
    return zoneField("Sub Instrument Switch", layout().subSwitchPos, KitField::Encoding::U8);
}

qint64 zoneLayerDrumKit::getInstrIndex(qint64 zone, bool main)
{
    return validZone(zone) ? indexField(main).read(getInstrument(zone)) : 0;
}

bool zoneLayerDrumKit::useSubInstrument(qint64 zone)
{
    return subSwitchField().read(getInstrument(zone)) != 0;
}

QString zoneLayerDrumKit::getInstrName(qint64 zone, bool main)
{
    // Tested first, so a sub layer that is switched off reads OFF whatever index it still holds.
    if (!main && !useSubInstrument(zone))
        return QStringLiteral("OFF");
    const qint64 index = getInstrIndex(zone, main);
    if (sampleFlagField(main).read(getInstrument(zone)) != 0)
        return QStringLiteral("Sample #") + QString::number(index);
    return drumUtilities::getInstrName(index);
}

qint64 zoneLayerDrumKit::getInstrNumber(qint64 zone, bool main)
{
    return drumUtilities::getInstrNumber(getInstrIndex(zone, main));
}

void zoneLayerDrumKit::changeInstrument(qint64 zone, bool main, qint64 instrumentId)
{
    if (!validZone(zone))
        return;
    // Only the two index bytes change; the sample flag in the same field keeps its value.
    setInstrument(zone, indexField(main).write(getInstrument(zone), true, instrumentId));
}

void zoneLayerDrumKit::pasteInstrument(qint64 zone, const QByteArray& record, qint64 mode)
{
    // Mode 0 replaces the whole record, field 1 and its sub-layer switch included.
    if (mode == 0) {
        setInstrument(zone, record);
        return;
    }
    const QByteArray current = getInstrument(zone);
    // The zone field, with the sub-layer switch, always stays the destination's.
    const bool main = mode == 1;
    // Mode 1 takes the main layer from the given record, and other modes take the sub layer.
    // Fields 2 and 4 follow the main source, 3 and 5 the sub source.
    const QByteArray& mainFrom = main ? record : current;
    const QByteArray& subFrom = main ? current : record;
    // mid() without a length takes field 5 and whatever follows it, so a longer record loses
    // nothing at its end.
    setInstrument(zone, field(current, 1) + field(mainFrom, 2) + field(subFrom, 3)
                            + field(mainFrom, 4) + subFrom.mid(layout().fieldStart(5) - 1));
}

// Exchanges the layers and leaves field 1 in place. This needs fields 2 and 3 to be equally long,
// and 4 and 5 likewise, or the bytes behind them would shift.
void zoneLayerDrumKit::swapHeadAndRim(qint64 zone)
{
    const QByteArray r = getInstrument(zone);
    setInstrument(zone, field(r, 1) + field(r, 3) + field(r, 2) + field(r, 5) + field(r, 4));
}

// --- pads ---------------------------------------------------------------------

qint64 zoneLayerDrumKit::firstZone(qint64 pad) const
{
    if (!validPad(pad))
        return 0;
    if (pad == 1)
        return 1;
    // Pad 1 has one zone, the ride three and the others two, so pads behind the ride start one
    // zone later. With ridePad 8, pad 2 starts at zone 2, pad 8 at 14 and pad 9 at 17.
    return pad <= layout().ridePad ? 2 * pad - 2 : 2 * pad - 1;
}

// Must agree with firstZone. Added up over n pads this gives 1 + 2 * (n - 1) + 1 = 2n, so the
// layout's zoneCount has to be twice its padCount.
qint64 zoneLayerDrumKit::zoneCountOfPad(qint64 pad) const
{
    if (!validPad(pad))
        return 0;
    if (pad == 1)
        return 1;
    return pad == layout().ridePad ? 3 : 2;
}

qint64 zoneLayerDrumKit::rimZone(qint64 pad) const
{
    if (!validPad(pad) || pad == 1)
        return 0;
    // The last zone of the pad: for a ride starting at zone 14 this is 16, past the middle zone
    // 15.
    return firstZone(pad) + zoneCountOfPad(pad) - 1;
}

qint64 zoneLayerDrumKit::padOfZone(qint64 zone) const
{
    for (qint64 pad = 1; pad <= layout().padCount; ++pad)
        if (zone >= firstZone(pad) && zone < firstZone(pad) + zoneCountOfPad(pad))
            return pad;
    return 0;
}

QByteArray zoneLayerDrumKit::getPadInstrument(qint64 pad)
{
    if (!validPad(pad))
        return QByteArray();
    // The bundle is the pad data followed by the pad's zone records in order, the form
    // setPadInstrument takes apart.
    QByteArray bundle = kitPadData.value(pad - 1);
    for (qint64 z = firstZone(pad); z < firstZone(pad) + zoneCountOfPad(pad); ++z)
        bundle += getInstrument(z);
    return bundle;
}

void zoneLayerDrumKit::setPadInstrument(qint64 pad, const QByteArray& data)
{
    // A bundle without a pad-data record and at least one whole zone record is
    // not a bundle; storing it would wipe the pad.
    const qsizetype zoneLength = layout().zoneLength();
    if (!validPad(pad) || data.size() < layout().padDataLength + zoneLength)
        return;
    if (pad - 1 < kitPadData.size())
        kitPadData[pad - 1] = data.left(layout().padDataLength);
    // A bundle with fewer zones than this pad repeats its last zone record;
    // zone records beyond this pad's zones are left out.
    qsizetype next = layout().padDataLength;
    // Filled in the first pass, because the size check above guarantees one whole zone record. A
    // two-zone bundle set on the ride gives its second record to both the middle and the last
    // zone.
    QByteArray last;
    for (qint64 z = firstZone(pad); z < firstZone(pad) + zoneCountOfPad(pad); ++z) {
        if (data.size() - next >= zoneLength) {
            last = data.mid(next, zoneLength);
            next += zoneLength;
        }
        setInstrument(z, last);
    }
}

QString zoneLayerDrumKit::getPadInstrName(qint64 pad, bool head)
{
    const qint64 zone = head ? headZone(pad) : rimZone(pad);
    // The rim of pad 1 ends here, as does a rim outside the kit, with an empty name.
    if (zone == 0)
        return QString();
    return getInstrName(zone, true);
}

qint64 zoneLayerDrumKit::zoneOfCode(qint64 code) const
{
    if (code <= 0)
        return 0;
    // Odd codes are heads and even codes rims: 3 is the head of pad 2 and 4 its rim.
    const qint64 pad = (code + 1) / 2;
    if (code % 2 == 1)
        return headZone(pad);
    // The kick has no rim zone; its rim code names its only zone.
    return pad == 1 ? 1 : rimZone(pad);
}

void zoneLayerDrumKit::pasteSpecial(const DrumKitPtr& sourceKit, const QVector<qint64>& codes)
{
    // Zone records only fit a kit of the same layout.
    auto* source = dynamic_cast<zoneLayerDrumKit*>(sourceKit.get());
    // Compares addresses, so both kits must share the same Layout object, not just equal sizes.
    if (!source || &source->layout() != layoutData)
        return;
    const qint64 rideHead = headZone(layout().ridePad);
    for (qsizetype i = 0; i < codes.size(); ++i) {
        // The entry's value names the source zone and its place in the list the destination. A
        // code of 0 or less leaves that destination alone.
        const qint64 b = zoneOfCode(codes[i]);
        // Entry i is the head (even) or rim (odd) zone of pad i / 2 + 1.
        const qint64 d = zoneOfCode(i + 1);
        if (b == 0 || d == 0)
            continue;
        setInstrument(d, source->getInstrument(b));
        // The ride's middle zone follows its head, when the source has one more zone.
        if (d == rideHead && b + 1 <= layout().zoneCount)
            setInstrument(d + 1, source->getInstrument(b + 1));
        // Pad data belongs to the whole pad, so only head entries copy it. It comes from the pad
        // that owns the source zone, even when that zone is a rim.
        if (layout().pasteSpecialCopiesPadData && i % 2 == 0) {
            const qint64 to = padOfZone(d) - 1;
            const QByteArray padData = source->kitPadData.value(padOfZone(b) - 1);
            if (to >= 0 && to < kitPadData.size())
                kitPadData[to] = padData;
        }
    }
}

// --- copy ---------------------------------------------------------------------

DrumKitPtr zoneLayerDrumKit::clone()
{
    // emptyKit() supplies the new kit, so this method need not name the concrete class. If the
    // result is not a zone-layer kit, it is returned without any data copied.
    DrumKitPtr made = emptyKit();
    auto* copy = dynamic_cast<zoneLayerDrumKit*>(made.get());
    if (!copy)
        return made;
    copy->setCommon(getCommon());
    for (qint64 z = 1; z <= layout().zoneCount; ++z)
        copy->setInstrument(z, getInstrument(z));
    // The zone records do not contain the pad data, so it is copied separately.
    copy->kitPadData = kitPadData;
    return made;
}
