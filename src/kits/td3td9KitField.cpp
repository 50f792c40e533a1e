/*
 * Reads and writes single numbers inside a byte block, taking position, encoding, range and bias
 * from a Field. Both directions use the same 1-based position plus shift. They treat short blocks
 * differently: read fills missing bytes with 0, while write changes nothing unless the whole field
 * fits. The input block is never modified; write hands back the resulting block.
 */
#include "kits/td3td9KitField.h"

#include "kits/Functions.h"

namespace td3td9 {

namespace {

quint8 byteAt(const QByteArray& block, qint64 index)
{
    if (index < 0 || index >= block.size())
        return 0;
    return static_cast<quint8>(block[static_cast<qsizetype>(index)]);
}

} // namespace

qint64 width(const Field& field)
{
    switch (field.encoding) {
    case Encoding::Signed16BigEndian:
    case Encoding::Nibbles:
        return 2;
    case Encoding::Unsigned8:
    case Encoding::Signed8:
        break;
    }
    return 1;
}

qint64 read(const QByteArray& block, const Field& field, qint64 shift)
{
    const qint64 first = field.position - 1 + shift;
    qint64 stored = 0;
    switch (field.encoding) {
    case Encoding::Unsigned8:
        stored = byteAt(block, first);
        break;
    case Encoding::Signed8:
        stored = static_cast<qint8>(byteAt(block, first));
        break;
    case Encoding::Signed16BigEndian:
        // The cast to qint16 brings back the sign: bytes 0xFF and 0x10 join to 65296, which
        // becomes -240.
        stored = static_cast<qint16>((byteAt(block, first) << 8) | byteAt(block, first + 1));
        break;
    case Encoding::Nibbles:
        stored = 16 * byteAt(block, first) + byteAt(block, first + 1);
        break;
    }
    qint64 value = stored + field.bias;
    // Only the upper end is limited; a value below the minimum is returned as stored.
    if (field.readsClamped && value > field.maximum)
        value = field.maximum;
    return value;
}

QByteArray write(const QByteArray& block, const Field& field, qint64 value, qint64 shift)
{
    // The range applies to the value before the bias is taken off; LowBits passes it on to the
    // masks below.
    if (value < field.minimum || value > field.maximum) {
        switch (field.outOfRange) {
        case OutOfRange::Refuse:
            return block;
        case OutOfRange::Clamp:
            value = qBound(field.minimum, value, field.maximum);
            break;
        case OutOfRange::LowBits:
            break;
        }
    }
    const qint64 position = field.position + shift;
    // Checking the last byte too keeps a two-byte field from being half written at the block's
    // end.
    if (position < 1 || position + width(field) - 1 > block.size())
        return block;
    const qint64 stored = value - field.bias;
    switch (field.encoding) {
    case Encoding::Unsigned8:
    case Encoding::Signed8:
        return Functions::replaceByte(block, static_cast<quint8>(stored & 0xFF), position);
    case Encoding::Signed16BigEndian: {
        const QByteArray r = Functions::replaceByte(block, static_cast<quint8>((stored >> 8) & 0xFF), position);
        return Functions::replaceByte(r, static_cast<quint8>(stored & 0xFF), position + 1);
    }
    case Encoding::Nibbles: {
        // Quotient and remainder truncated toward zero, each byte's low 8 bits.
        const QByteArray r = Functions::replaceByte(block, static_cast<quint8>((stored / 16) & 0xFF), position);
        return Functions::replaceByte(r, static_cast<quint8>((stored % 16) & 0xFF), position + 1);
    }
    }
    return block;
}

} // namespace td3td9
