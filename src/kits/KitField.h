#pragma once
// One kit parameter as data: where it sits, how it is stored, the range the
// module accepts and what a setter does with a value outside it. Every kit
// class keeps its parameters in tables of these; its named get/set pairs are
// one line each over the table, and the editors build their grids from the
// same entries, so a field's rules are written once.

#include <QByteArray>
#include <QtGlobal>

struct KitField {
    enum class Block : quint8 {
        Common,  // the kit's common block
        Pad,     // a pad record (head half, rim half, the pad's own bytes)
    };

    enum class Encoding : quint8 {
        U8,        // one byte, 0..255
        S8,        // one byte, two's complement
        Bit0,      // one byte; only bit 0 is read
        Nibbles2,  // two bytes: stored div 16, then stored mod 16
        Nibbles4,  // four bytes: 0, then bits 8-11, 4-7 and 0-3 of stored
        U16LE,     // two bytes, low byte first
        U16BE,     // two bytes, high byte first
        S16LE,     // two bytes, two's complement, low byte first
        S16BE,     // two bytes, two's complement, high byte first
    };

    // What a setter does with a value outside minValue..maxValue.
    enum class OutOfRange : quint8 {
        LowBits,  // store value + offset as far as the encoding holds it
        Clamp,    // store the nearest end of the range
        Refuse,   // leave the data unchanged
    };

    // What reads and writes do with a field that runs past the end of the data.
    enum class ShortData : quint8 {
        Whole,         // the field reads as 0 and is never written
        ReadBytewise,  // each missing byte reads as 0; the field is never written
        Bytewise,      // each missing byte reads as 0 and is skipped when written
    };

    static constexpr unsigned kAllModels = ~0u;

    const char* name;     // the parameter, as an editor labels it
    Block block;
    int headPos;          // 1-based first byte (in a pad record: of the head half's copy)
    int rimPos;           // 1-based first byte of the rim half's copy; 0 when there is none
    Encoding encoding;
    qint64 offset;        // stored = value + offset
    qint64 minValue;      // the range the module accepts, as values (not stored forms)
    qint64 maxValue;
    OutOfRange outOfRange;
    unsigned models = kAllModels;  // bits of the models that keep the field, as the kit class numbers them
    bool readCapped = false;       // a value above maxValue reads as maxValue
    // The values an editor offers when narrower than what the setter takes
    // (an empty range, the default, means minValue..maxValue).
    qint64 offeredMin = 0;
    qint64 offeredMax = -1;
    ShortData shortData = ShortData::Whole;

    // Bytes the encoding occupies.
    constexpr int width() const
    {
        switch (encoding) {
        case Encoding::U8:
        case Encoding::S8:
        case Encoding::Bit0:
            return 1;
        case Encoding::Nibbles4:
            return 4;
        case Encoding::Nibbles2:
        case Encoding::U16LE:
        case Encoding::U16BE:
        case Encoding::S16LE:
        case Encoding::S16BE:
            break;
        }
        return 2;
    }
    constexpr bool perHalf() const { return rimPos != 0; }
    // The field's first byte on the head or the rim half (the pad's own and
    // common fields have one position).
    constexpr int position(bool head) const { return head || !perHalf() ? headPos : rimPos; }
    constexpr qint64 editorMinimum() const { return offeredMax < offeredMin ? minValue : offeredMin; }
    constexpr qint64 editorMaximum() const { return offeredMax < offeredMin ? maxValue : offeredMax; }

    // The value of the field whose first byte is at 1-based `pos` in `data`.
    // Data that cannot hold the field reads as stored 0 (or byte by byte,
    // by shortData), so an empty block reads 0 - offset.
    qint64 readAt(const QByteArray& data, qint64 pos) const;
    // `data` with `value` stored at `pos`, following outOfRange and
    // shortData; the length never changes.
    QByteArray writeAt(const QByteArray& data, qint64 pos, qint64 value) const;

    qint64 read(const QByteArray& data, bool head = true) const { return readAt(data, position(head)); }
    QByteArray write(const QByteArray& data, bool head, qint64 value) const
    {
        return writeAt(data, position(head), value);
    }

    // Copies with one of the optional properties set, for tables.
    constexpr KitField keptBy(unsigned m) const { KitField f = *this; f.models = m; return f; }
    constexpr KitField cappedOnRead() const { KitField f = *this; f.readCapped = true; return f; }
    constexpr KitField offering(qint64 lo, qint64 hi) const
    {
        KitField f = *this;
        f.offeredMin = lo;
        f.offeredMax = hi;
        return f;
    }
    constexpr KitField withShortData(ShortData s) const { KitField f = *this; f.shortData = s; return f; }
};
