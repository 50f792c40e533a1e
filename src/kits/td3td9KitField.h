#pragma once
// Kit parameters of the TD-3 and TD-9 kits as data: where a parameter sits in
// its block, how it is encoded and what a setter does with a value outside its
// range. The kits' named get/set pairs are one line each over these
// descriptors, and the editors build their grids from the same tables.

#include <QByteArray>
#include <QtGlobal>

namespace td3td9 {

enum class Encoding {
    Unsigned8,         // one byte, 0-255
    Signed8,           // one byte, two's complement
    Signed16BigEndian, // two bytes, high byte first, two's complement
    Nibbles,           // two bytes: value div 16, then value mod 16
};

// What a setter does with a value outside minimum..maximum.
enum class OutOfRange {
    LowBits, // store the low bits anyway (the range only says what editors offer)
    Clamp,   // store the nearest end of the range
    Refuse,  // leave the kit unchanged
};

struct Field {
    const char* name;     // the parameter, as an editor would label it
    qint64 position;      // 1-based byte of the field's first byte in its block
    Encoding encoding;
    qint64 minimum;       // range checked by Clamp and Refuse
    qint64 maximum;
    OutOfRange outOfRange;
    qint64 bias = 0;           // value = stored number + bias
    bool readsClamped = false; // a stored number above `maximum` reads as `maximum`
    // The values an editor offers, when narrower than what the setter takes
    // (an empty range, the default, means minimum..maximum).
    qint64 offeredMinimum = 0;
    qint64 offeredMaximum = -1;
};

// The range an editor offers for the field.
inline qint64 offeredMinimum(const Field& f)
{
    return f.offeredMaximum < f.offeredMinimum ? f.minimum : f.offeredMinimum;
}
inline qint64 offeredMaximum(const Field& f)
{
    return f.offeredMaximum < f.offeredMinimum ? f.maximum : f.offeredMaximum;
}

// Bytes the encoding occupies.
qint64 width(const Field& field);

// The field's value in `block`, its first byte moved `shift` bytes on. Bytes
// missing from a short block count as 0.
qint64 read(const QByteArray& block, const Field& field, qint64 shift = 0);

// `block` with `value` written into the field (moved `shift` bytes on); the
// block unchanged when the value is refused or the field does not fit.
QByteArray write(const QByteArray& block, const Field& field, qint64 value, qint64 shift = 0);

} // namespace td3td9
