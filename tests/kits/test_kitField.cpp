/*
 * Checks how a KitField turns a number into bytes of a kit block and back. Fields are built with
 * different encodings, offsets and ranges, then the written bytes and the value read again are
 * compared with worked examples. On writing, the range rule sees the value first, then the offset
 * is added and the sum is encoded; reading decodes and takes the offset off again. Field positions
 * count from 1, while the QByteArray calls count from 0.
 */
#include "kits/KitField.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

namespace {

using E = KitField::Encoding;
using O = KitField::OutOfRange;
using S = KitField::ShortData;

using SysexBuilder::bytes;

// The default range holds every value in the encoding table, so the cuts seen there come from the
// encoding's width and not from a range rule.
KitField make(E encoding, qint64 offset = 0, qint64 lo = -100000, qint64 hi = 100000, O rule = O::LowBits,
              S shortData = S::Whole)
{
    return KitField{"test", KitField::Block::Pad, 2, 0, encoding, offset, lo, hi, rule}.withShortData(shortData);
}

// A field at byte 2 of a 6-byte block whose other bytes are AAh, so a byte
// written in the wrong place shows.
const QByteArray kBlock = bytes({0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA});

struct Case {
    const char* what;
    KitField field;
    qint64 value;      // written at byte 2
    QByteArray bytes;  // bytes 2.. after the write
    // Differs from value where the encoding drops bits: 0x1FF stored in one byte comes back as
    // 255.
    qint64 readBack;
};

TEST(KitField, EncodingsWriteAndReadBack)
{
    // For the offset rows, -12 + 12 stores 0 and reads back as 0 - 12. 480 + 480 = 960 = 0x3C0,
    // which is split into the nibbles 0, 3, C, 0. 0 - 15 is stored as F1h, read as signed -15, and
    // raised by 15 to 0.
    const Case cases[] = {
        {"u8", make(E::U8), 200, bytes({200}), 200},
        {"u8 low bits", make(E::U8), 0x1FF, bytes({0xFF}), 255},
        {"s8 negative", make(E::S8), -2, bytes({0xFE}), -2},
        {"bit0 reads bit 0 only", make(E::Bit0), 3, bytes({3}), 1},
        {"nibbles2", make(E::Nibbles2), 100, bytes({6, 4}), 100},
        {"nibbles4", make(E::Nibbles4), 0xABC, bytes({0, 0xA, 0xB, 0xC}), 0xABC},
        {"nibbles4 keeps 12 bits", make(E::Nibbles4), 0x1ABC, bytes({0, 0xA, 0xB, 0xC}), 0xABC},
        {"u16 low byte first", make(E::U16LE), 0x1234, bytes({0x34, 0x12}), 0x1234},
        {"u16 high byte first", make(E::U16BE), 0x1234, bytes({0x12, 0x34}), 0x1234},
        {"s16 low byte first", make(E::S16LE), -480, bytes({0x20, 0xFE}), -480},
        {"s16 high byte first", make(E::S16BE), -240, bytes({0xFF, 0x10}), -240},
        {"u16 low bits", make(E::U16BE), 0x12345, bytes({0x23, 0x45}), 0x2345},
        {"offset added when stored", make(E::U8, 12), -12, bytes({0}), -12},
        {"offset on nibbles", make(E::Nibbles4, 480), 480, bytes({0, 3, 0xC, 0}), 480},
        {"negative offset, signed", make(E::S8, -15), 0, bytes({0xF1}), 0},
    };
    for (const Case& c : cases) {
        const QByteArray written = c.field.writeAt(kBlock, 2, c.value);
        EXPECT_EQ(written.size(), kBlock.size()) << c.what;
        // Index 1 is byte 2 of the block, where the write was asked for.
        EXPECT_EQ(written.mid(1, c.bytes.size()), c.bytes) << c.what;
        EXPECT_EQ(written.left(1), kBlock.left(1)) << c.what;
        // width() is the number of bytes the encoding takes, so everything past the field must
        // still be AAh.
        EXPECT_EQ(written.mid(1 + c.field.width()), kBlock.mid(1 + c.field.width())) << c.what;
        EXPECT_EQ(c.field.readAt(written, 2), c.readBack) << c.what;
    }
}

TEST(KitField, OutOfRangeRules)
{
    struct Rule {
        const char* what;
        O rule;
        qint64 value;
        int storedByte;  // -1: the block is unchanged
    };
    const Rule rules[] = {
        {"low bits above", O::LowBits, 0x105, 0x05},
        {"low bits below", O::LowBits, -1, 0xFF},
        {"clamp above", O::Clamp, 200, 128},
        {"clamp below", O::Clamp, -5, 1},
        {"refuse above", O::Refuse, 129, -1},
        {"refuse below", O::Refuse, 0, -1},
        {"in range, refuse", O::Refuse, 128, 128},
        {"in range, clamp", O::Clamp, 1, 1},
    };
    for (const Rule& r : rules) {
        // With the range 1 to 128, 200 is clamped to 128 and -5 to 1, while 129 and 0 are refused.
        // LowBits ignores the range and keeps the low 8 bits, so 0x105 becomes 0x05.
        const KitField f = make(E::U8, 0, 1, 128, r.rule);
        const QByteArray written = f.writeAt(kBlock, 2, r.value);
        // The comparison goes through quint8 because char may be signed, and a stored 128 would
        // then look like -128.
        if (r.storedByte < 0)
            EXPECT_EQ(written, kBlock) << r.what;
        else
            EXPECT_EQ(static_cast<quint8>(written[1]), r.storedByte) << r.what;
    }
    // The range is checked on the value, before the offset is added.
    EXPECT_EQ(make(E::U8, 12, -12, 12, O::Refuse).writeAt(kBlock, 2, 13), kBlock);
    // -20 is raised to the minimum -12, and -12 + 12 stores 0. Clamping after adding the offset
    // would give a different byte.
    EXPECT_EQ(make(E::U8, 12, -12, 12, O::Clamp).writeAt(kBlock, 2, -20)[1], '\0');
}

TEST(KitField, ShortDataAndCappedReads)
{
    // Byte 2 present, byte 3 missing.
    const QByteArray cut = bytes({0xAA, 0x12});
    // Whole needs both bytes, so one missing byte makes the entire field read as 0.
    EXPECT_EQ(make(E::U16BE, 0, 0, 65535, O::LowBits, S::Whole).readAt(cut, 2), 0);
    // The byte that is present counts as the high byte and the missing one as 0, which gives
    // 0x1200.
    EXPECT_EQ(make(E::U16BE, 0, 0, 65535, O::LowBits, S::ReadBytewise).readAt(cut, 2), 0x1200);
    EXPECT_EQ(make(E::U16BE, 0, 0, 65535, O::LowBits, S::Bytewise).readAt(cut, 2), 0x1200);
    EXPECT_EQ(make(E::U16BE, 0, 0, 65535, O::LowBits, S::Whole).writeAt(cut, 2, 0x3456), cut);
    EXPECT_EQ(make(E::U16BE, 0, 0, 65535, O::LowBits, S::ReadBytewise).writeAt(cut, 2, 0x3456), cut);
    // Bytewise alone also writes part of a field: 34h fits at byte 2, 56h is dropped, and the
    // block does not grow.
    EXPECT_EQ(make(E::U16BE, 0, 0, 65535, O::LowBits, S::Bytewise).writeAt(cut, 2, 0x3456), bytes({0xAA, 0x34}));
    EXPECT_EQ(make(E::Nibbles4).readAt(bytes({0, 1, 2}), 1), 0);

    // An empty block and positions outside the data read stored 0.
    EXPECT_EQ(make(E::U8, 15).readAt(QByteArray(), 2), -15);
    EXPECT_EQ(make(E::U8).readAt(kBlock, 0), 0);
    EXPECT_EQ(make(E::U8).writeAt(kBlock, 0, 1), kBlock);
    // Byte 7 is one past the end of the 6-byte block, so nothing is written or appended.
    EXPECT_EQ(make(E::U8).writeAt(kBlock, 7, 1), kBlock);

    // A stored 20 lies above the maximum and reads as 14; 9 is inside the range and passes
    // unchanged.
    const KitField capped = make(E::U8, 0, 0, 14, O::Refuse).cappedOnRead();
    EXPECT_EQ(capped.readAt(bytes({0, 20}), 2), 14);
    EXPECT_EQ(capped.readAt(bytes({0, 9}), 2), 9);
}

TEST(KitField, HalvesAndEditorRange)
{
    // The two numbers after the block are the head position and the rim position, byte 2 and byte
    // 5.
    const KitField f{"level", KitField::Block::Pad, 2, 5, E::U8, 0, 0, 127, O::Refuse};
    // The inner call writes the head first; the outer call must keep that 7 when it adds the rim's
    // 9.
    const QByteArray record = f.write(f.write(kBlock, true, 7), false, 9);
    EXPECT_EQ(record, bytes({0xAA, 7, 0xAA, 0xAA, 9, 0xAA}));
    EXPECT_EQ(f.read(record, true), 7);
    EXPECT_EQ(f.read(record, false), 9);
    EXPECT_EQ(f.editorMinimum(), 0);
    EXPECT_EQ(f.editorMaximum(), 127);
    // offering() sets the limits an editor shows, here 1 to 15 in place of the field's own 0 to
    // 127.
    EXPECT_EQ(f.offering(1, 15).editorMinimum(), 1);
    EXPECT_EQ(f.offering(1, 15).editorMaximum(), 15);

    // A field of its own has one position, whichever half is asked for.
    const KitField own{"pan", KitField::Block::Pad, 3, 0, E::U8, 0, 0, 127, O::Refuse};
    EXPECT_EQ(own.write(kBlock, false, 1), bytes({0xAA, 0xAA, 1, 0xAA, 0xAA, 0xAA}));
}

} // namespace
