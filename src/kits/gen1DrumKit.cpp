#include "kits/gen1DrumKit.h"

#include "kits/Functions.h"
#include "kits/KitText.h"
#include "kits/drumUtilities.h"

using gen1Fields::Field;
using gen1Fields::Id;

namespace {

constexpr qint64 kPadCount = 12;

bool selected(const char* model)
{
    return drumUtilities::selectedModel().compare(QLatin1String(model), Qt::CaseInsensitive) == 0;
}

// The instrument number of a pad half (the half's first bytes), or any other
// nibble field: a field the data cannot hold reads as 0.
constexpr KitField kInstrument{"instrument", KitField::Block::Pad, 1, 0, KitField::Encoding::Nibbles4,
                               0, 0, 4095, KitField::OutOfRange::LowBits};

qint64 nibblesAt(const QByteArray& data, qint64 pos) { return kInstrument.readAt(data, pos); }

// value + offset, wrapping instead of overflowing.
qint64 plusOffset(qint64 value, int offset)
{
    return static_cast<qint64>(static_cast<quint64>(value) + static_cast<quint64>(static_cast<qint64>(offset)));
}

// Positions inside one pad half (1-based) that belong to the pad itself and
// stay put when another sound is pasted on it or its halves are swapped:
// MIDI gate time and note on the TD-6/TD-8, bytes 11 and 15 on the TD-10.
QList<qsizetype> padBoundBytes(qsizetype half)
{
    return half == 19 ? QList<qsizetype>{14, 15} : QList<qsizetype>{11, 15};
}

// `sound` (one half) with the pad-bound bytes taken from `keep` (same length).
QByteArray withPadBytes(QByteArray sound, const QByteArray& keep)
{
    for (qsizetype pos : padBoundBytes(sound.size()))
        sound[pos - 1] = keep[pos - 1];
    return sound;
}

struct RideRange {
    qint64 first;
    qint64 last;
};
// Ride bow and bell sounds, counted from 1 (stored number + 1).
constexpr RideRange kRideRanges[] = {{635, 650}, {658, 676}};

} // namespace

gen1DrumKit::gen1DrumKit() { sizeInstruments(kPadCount); }

DrumKitPtr gen1DrumKit::emptyKit() const { return std::make_shared<gen1DrumKit>(); }

qsizetype gen1DrumKit::halfLength() { return isSixOrEight() ? kTD6HalfLength : kTD10HalfLength; }

bool gen1DrumKit::isSixOrEight() { return selected("TD-6") || selected("TD-8"); }

bool gen1DrumKit::isTD8() const { return selected("TD-8"); }

bool gen1DrumKit::isTD6() const { return selected("TD-6"); }

// --- record and SysEx form -------------------------------------------------------

void gen1DrumKit::addSysex(qint64 part, const QByteArray& data)
{
    if (part == 0)
        setCommon(data);
    else
        setInstrument(part, data);
}

void gen1DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    name = data.size() >= kNameLength ? KitText::trimmedField(data, 0, kNameLength) : QString();
}

SysexRendering gen1DrumKit::sysexRendering()
{
    // Each block keeps its own part number: a pad whose record never arrived
    // is left out without moving the pads after it to other addresses. The
    // records are held, not copied.
    SysexRendering r;
    r.held.reserve(kPadCount + 1);
    r.blocks.reserve(kPadCount + 1);
    if (!kitCommon.isEmpty()) {
        r.held.append(kitCommon);
        r.blocks.append(SysexBlockView{0, r.held.last(), false});
    }
    for (qint64 pad = 1; pad <= kPadCount; ++pad) {
        const QByteArray record = getInstrument(pad);
        if (!record.isEmpty()) {
            r.held.append(record);
            r.blocks.append(SysexBlockView{pad, r.held.last(), false});
        }
    }
    return r;
}

QByteArray gen1DrumKit::toSysex()
{
    QByteArray all;
    for (const SysexBlock& b : toSysexBlocks())
        all += b.data;
    return all;
}

void gen1DrumKit::changeName(const QString& newName)
{
    // Exactly the field's width: the common block never changes length.
    const QByteArray field = KitText::fixedWidth(KitText::trimTrailing(newName), kNameLength);
    name = QString::fromLatin1(field);
    kitCommon = Functions::replaceString(kitCommon, field, 1);
}

QByteArray gen1DrumKit::toBinary()
{
    QByteArray image = kitCommon.isEmpty() ? QByteArray() : kitCommon.chopped(1);
    for (qint64 pad = 1; pad <= kPadCount; ++pad) {
        const QByteArray record = getInstrument(pad);
        if (!record.isEmpty())
            image += record.chopped(1);
    }
    return image;
}

QString gen1DrumKit::getInstrName(qint64 pad, bool head) { return drumUtilities::getInstrName(getInstrId(pad, head)); }

qint64 gen1DrumKit::getInstrId(qint64 pad, bool head)
{
    return validPad(pad) ? nibblesAt(getInstrument(pad), head ? 1 : halfLength() + 1) : 0;
}

void gen1DrumKit::changeInstrument(qint64 pad, bool head, qint64 instrumentId)
{
    if (!validPad(pad))
        return;
    setInstrument(pad, kInstrument.writeAt(getInstrument(pad), head ? 1 : halfLength() + 1, instrumentId));
}

QByteArray gen1DrumKit::packNibbles(qint64 value)
{
    QByteArray field(4, '\0');
    field[1] = static_cast<char>((value / 256) & 15);
    field[2] = static_cast<char>((value / 16) & 15);
    field[3] = static_cast<char>(value & 15);
    return field;
}

qint64 gen1DrumKit::unpackNibbles(const QByteArray& field)
{
    if (field.size() < 4)
        return 0;
    return (static_cast<quint8>(field[3]) & 15) + 16 * (static_cast<quint8>(field[2]) & 15)
        + 256 * (static_cast<quint8>(field[1]) & 15);
}

// --- pad operations ----------------------------------------------------------------

void gen1DrumKit::erasePattern(qint64 pad)
{
    if (!validPad(pad))
        return;
    QByteArray record = getInstrument(pad);
    if (isSixOrEight()) {
        const QByteArray zero(4, '\0');
        record = Functions::replaceString(record, zero, 10);
        record = Functions::replaceString(record, zero, 29);
    } else {
        record = Functions::replaceByte(record, 0, 14);
        record = Functions::replaceByte(record, 0, 29);
    }
    setInstrument(pad, record);
}

void gen1DrumKit::pasteInstrument(qint64 pad, const QByteArray& source, qint64 mode)
{
    if (!validPad(pad) || mode < 0 || mode > 2)
        return;
    const qsizetype h = halfLength();
    const QByteArray dest = getInstrument(pad);
    // A source without both halves is no pad record of this module.
    if (source.size() < 2 * h)
        return;
    if (dest.size() < 2 * h) {
        // Nothing of the pad to keep: a whole paste takes the source as it is;
        // a half alone cannot make a record.
        if (mode == 0)
            setInstrument(pad, source);
        return;
    }
    const bool headFromSource = mode == 0 || mode == 1;
    const bool rimFromSource = mode == 0 || mode == 2;
    const QByteArray destHead = dest.left(h);
    const QByteArray destRim = dest.mid(h, h);
    QByteArray record = headFromSource ? withPadBytes(source.left(h), destHead) : destHead;
    record += rimFromSource ? withPadBytes(source.mid(h, h), destRim) : destRim;
    record += mode == 0 ? source.mid(2 * h) : dest.mid(2 * h);
    setInstrument(pad, record);
}

void gen1DrumKit::swapHeadAndRim(qint64 pad)
{
    if (!validPad(pad))
        return;
    const qsizetype h = halfLength();
    const QByteArray record = getInstrument(pad);
    if (record.size() < 2 * h)
        return;
    const QByteArray head = record.left(h);
    const QByteArray rim = record.mid(h, h);
    QByteArray tail = record.mid(2 * h);
    // The TD-10EXP keeps one 2-byte field per half in the tail (record bytes
    // 56-57 and 58-59); they change places with the halves.
    if (selected("TD-10EXP") && tail.size() >= 29)
        tail = tail.left(25) + tail.mid(27, 2) + tail.mid(25, 2) + tail.mid(29);
    setInstrument(pad, withPadBytes(rim, head) + withPadBytes(head, rim) + tail);
}

qint64 gen1DrumKit::rideBellPartner(qint64 instrument)
{
    for (const RideRange& r : kRideRanges) {
        if (instrument < r.first || instrument > r.last)
            continue;
        // In each group of four from the range start: first <-> fourth,
        // second <-> third. The last group of the second range is short, so
        // 674 has no partner.
        const qint64 partner = r.first + ((instrument - r.first) ^ 3);
        return partner <= r.last ? partner : 0;
    }
    return 0;
}

bool gen1DrumKit::isChangeableRide(qint64 pad)
{
    if (!isSixOrEight() || !validPad(pad))
        return false;
    return rideBellPartner(nibblesAt(getInstrument(pad), 20) + 1) != 0;
}

void gen1DrumKit::changeRideBell(qint64 pad)
{
    // The rim decides whether the pad is a ride; the head follows when it is
    // a ride sound with a partner too.
    if (!isChangeableRide(pad))
        return;
    QByteArray record = getInstrument(pad);
    const qint64 rim = rideBellPartner(nibblesAt(record, 20) + 1);
    qint64 head = nibblesAt(record, 1) + 1;
    if (const qint64 partner = rideBellPartner(head))
        head = partner;
    record = kInstrument.writeAt(record, 1, head - 1);
    record = kInstrument.writeAt(record, 20, rim - 1);
    setInstrument(pad, record);
}

bool gen1DrumKit::hasRim(qint64 pad)
{
    if (!isSixOrEight())
        return true;
    return !(pad == 1 || pad == 2 || pad == 11 || pad == 12);
}

void gen1DrumKit::pasteSpecial(const DrumKitPtr&, const QVector<qint64>&) {}

bool gen1DrumKit::supportsPasteSpecial() { return false; }

// --- parameters ----------------------------------------------------------------------

bool gen1DrumKit::honours(Id id) const
{
    const unsigned models = gen1Fields::field(id).models;
    return ((models & gen1Fields::TD6) && selected("TD-6")) || ((models & gen1Fields::TD8) && selected("TD-8"));
}

// A field not honoured reads as an empty block: 0 - offset.
qint64 gen1DrumKit::getPadField(Id id, qint64 pad, bool head) const
{
    const Field& f = gen1Fields::field(id);
    const bool ok = f.block == gen1Fields::Block::Pad && honours(id) && validPad(pad);
    return f.read(ok ? kitInstrument[pad - 1] : QByteArray(), head);
}

void gen1DrumKit::setPadField(Id id, qint64 pad, bool head, qint64 value)
{
    const Field& f = gen1Fields::field(id);
    if (f.block == gen1Fields::Block::Pad && honours(id) && validPad(pad))
        setInstrument(pad, f.write(getInstrument(pad), head, value));
}

qint64 gen1DrumKit::getCommonField(Id id) const
{
    const Field& f = gen1Fields::field(id);
    const bool ok = f.block == gen1Fields::Block::Common && honours(id);
    return f.read(ok ? kitCommon : QByteArray());
}

void gen1DrumKit::setCommonField(Id id, qint64 value)
{
    const Field& f = gen1Fields::field(id);
    if (f.block == gen1Fields::Block::Common && honours(id))
        kitCommon = f.write(kitCommon, true, value);
}

QString gen1DrumKit::getInstrPanning(qint64 pad) const
{
    if (!honours(Id::Pan) || !validPad(pad))
        return QString();
    const qint64 code = getPadField(Id::Pan, pad, true);
    if (code < 15)
        return QStringLiteral("L") + QString::number(15 - code);
    if (code == 15)
        return QStringLiteral("CNTR");
    if (code <= 30)
        return QStringLiteral("R") + QString::number(code - 15);
    if (code == 31)
        return QStringLiteral("RAND");
    return QStringLiteral("ALT");
}

qint64 gen1DrumKit::getStudio() const
{
    if (!honours(Id::StudioCode) || getCommonField(Id::AmbienceSwitch) == 0)
        return 0;
    // One code table for both modules; the TD-8's extra studio sits at code 0.
    const qint64 code = getCommonField(Id::StudioCode);
    return isTD8() ? code + 1 : code;
}

void gen1DrumKit::setStudio(qint64 number)
{
    if (!honours(Id::StudioCode))
        return;
    if (number == 0) {
        setCommonField(Id::AmbienceSwitch, 0);
        return;
    }
    setCommonField(Id::AmbienceSwitch, 1);
    setCommonField(Id::StudioCode, isTD8() ? plusOffset(number, -1) : number);
}

qint64 gen1DrumKit::getCOSMType(qint64 pad) const
{
    if (!isTD8() || !validPad(pad))
        return 0;
    const qint64 v = nibblesAt(kitInstrument[pad - 1], 1);
    if (v < 129)
        return v < 90 ? 1 : 0;
    if (v < 324)
        return v < 235 ? 2 : 0;
    if (v < 560)
        return v < 484 ? 3 : 0;
    return 0;
}
