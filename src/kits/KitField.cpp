/*
 * Turns the bytes of a kit block into a parameter's value and back, as the field's table entry
 * describes. Reading decodes the stored number, then takes the offset away; writing settles the
 * range first, then adds the offset and encodes. Both work on the position passed in, and writing
 * returns a changed copy, so the caller must keep the result.
 */
#include "kits/KitField.h"

namespace {

// The byte at 0-based `index`; 0 outside the data.
qint64 byteAt(const QByteArray& data, qint64 index)
{
    // The cast to quint8 keeps bytes from 80h up positive where char is signed.
    return index >= 0 && index < data.size() ? static_cast<quint8>(data[static_cast<qsizetype>(index)]) : 0;
}

// a + b, wrapping instead of overflowing.
qint64 wrappingAdd(qint64 a, qint64 b)
{
    // Unsigned sums wrap by definition, while signed overflow is undefined behaviour.
    return static_cast<qint64>(static_cast<quint64>(a) + static_cast<quint64>(b));
}

} // namespace

qint64 KitField::readAt(const QByteArray& data, qint64 pos) const
{
    const bool fits = pos >= 1 && pos + width() - 1 <= data.size();
    qint64 stored = 0;
    // A Whole field that runs past the end keeps stored 0. The other two policies decode what is
    // there, and byteAt() supplies 0 for the rest.
    if (fits || shortData != ShortData::Whole) {
        const qint64 first = pos - 1;
        auto b = [&](int k) { return byteAt(data, first + k); };
        switch (encoding) {
        case Encoding::U8:
            stored = b(0);
            break;
        case Encoding::S8:
            stored = static_cast<qint8>(b(0));
            break;
        case Encoding::Bit0:
            stored = b(0) & 1;
            break;
        case Encoding::Nibbles2:
            stored = 16 * b(0) + b(1);
            break;
        case Encoding::Nibbles4:
            // The first byte is ignored and the high half of the others is masked off: 0, 1, 2, 12
            // reads as 256 + 32 + 12 = 300.
            stored = 256 * (b(1) & 15) + 16 * (b(2) & 15) + (b(3) & 15);
            break;
        case Encoding::U16LE:
            stored = b(0) + 256 * b(1);
            break;
        case Encoding::U16BE:
            stored = 256 * b(0) + b(1);
            break;
        case Encoding::S16LE:
            // The 16 bits are joined first and then given their sign: FEh, FFh makes FFFEh, which
            // is -2.
            stored = static_cast<qint16>(b(0) | (b(1) << 8));
            break;
        case Encoding::S16BE:
            stored = static_cast<qint16>((b(0) << 8) | b(1));
            break;
        }
    }
    // The offset comes off even when the data were too short, so an offset of 64 then reads as
    // -64. The cap is compared after this, as maxValue is a value and not a stored form.
    const qint64 value = wrappingAdd(stored, -offset);
    return readCapped && value > maxValue ? maxValue : value;
}

QByteArray KitField::writeAt(const QByteArray& data, qint64 pos, qint64 value) const
{
    // The range is checked before the offset is added. With LowBits the value goes on unchanged
    // and the encoding cuts it: 300 in a U8 field with offset 0 stores 44.
    if (value < minValue || value > maxValue) {
        switch (outOfRange) {
        case OutOfRange::LowBits:
            break;
        case OutOfRange::Clamp:
            value = value < minValue ? minValue : maxValue;
            break;
        case OutOfRange::Refuse:
            return data;
        }
    }
    const int n = width();
    const bool fits = pos >= 1 && pos + n - 1 <= data.size();
    // ReadBytewise stops here as Whole does; only Bytewise may write part of a field.
    if (!fits && shortData != ShortData::Bytewise)
        return data;
    const qint64 stored = wrappingAdd(value, offset);
    const auto lo = static_cast<quint8>(stored & 0xFF);
    const auto hi = static_cast<quint8>((stored >> 8) & 0xFF);
    quint8 bytes[4] = {lo, 0, 0, 0};
    switch (encoding) {
    case Encoding::U8:
    case Encoding::S8:
    case Encoding::Bit0:
        break;
    case Encoding::Nibbles2:
        // Quotient and remainder truncated toward zero, each byte's low 8 bits.
        bytes[0] = static_cast<quint8>((stored / 16) & 0xFF);
        bytes[1] = static_cast<quint8>((stored % 16) & 0xFF);
        break;
    case Encoding::Nibbles4:
        bytes[0] = 0;
        // The reverse of the read: 300 gives 1, then 18 & 15 = 2, then 12.
        bytes[1] = static_cast<quint8>((stored / 256) & 15);
        bytes[2] = static_cast<quint8>((stored / 16) & 15);
        bytes[3] = static_cast<quint8>(stored & 15);
        break;
    case Encoding::U16LE:
    case Encoding::S16LE:
        bytes[1] = hi;
        break;
    case Encoding::U16BE:
    case Encoding::S16BE:
        bytes[0] = hi;
        bytes[1] = lo;
        break;
    }
    QByteArray r = data;
    for (int k = 0; k < n; ++k) {
        const qint64 at = pos - 1 + k;
        // Matters for a Bytewise field that crosses an end of the data: its outside bytes are
        // dropped and the length stays.
        if (at >= 0 && at < r.size())
            r[static_cast<qsizetype>(at)] = static_cast<char>(bytes[k]);
    }
    return r;
}
