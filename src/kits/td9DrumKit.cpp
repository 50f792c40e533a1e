/*
 * Holds a drum kit as one common block and eleven pad records, each split into a head and a rim
 * half. Most parameters go through two descriptor tables: a getter or setter picks the descriptor
 * by enum value, lets it read or rewrite the bytes, and a setter stores the result back.
 * Instrument IDs are handled directly as two bytes of a half. Name and comment exist both as
 * strings and as the first 24 bytes of the common block, so they must change together.
 */
#include "kits/td9DrumKit.h"

#include "kits/Functions.h"
#include "kits/KitText.h"
#include "kits/drumUtilities.h"

#include <array>

namespace {

using Encoding = KitField::Encoding;
using OutOfRange = KitField::OutOfRange;

// A pad-half field; the rim's copy sits halfLength bytes on. Bytes missing
// from a short record read as 0. The value is the stored number - offset.
constexpr KitField padHalf(const char* name, int headPos, Encoding encoding, qint64 minValue, qint64 maxValue,
                           OutOfRange outOfRange, qint64 offset = 0)
{
    // Positions are 1-based: Tuning at head byte 7 has its rim copy at byte 55.
    return KitField{name, KitField::Block::Pad, headPos, static_cast<int>(headPos + td9DrumKit::halfLength),
                    encoding, offset, minValue, maxValue, outOfRange}
        .withShortData(KitField::ShortData::ReadBytewise);
}

constexpr KitField common(const char* name, int pos, Encoding encoding, qint64 minValue, qint64 maxValue,
                          OutOfRange outOfRange)
{
    // The rim position is 0 because the common block has no second half; setCommonValue passes
    // true to select the head position.
    return KitField{name, KitField::Block::Common, pos, 0, encoding, 0, minValue, maxValue, outOfRange}
        .withShortData(KitField::ShortData::ReadBytewise);
}

// Pad-half parameters, head positions (the rim's are 48 bytes on). Only the
// MIDI note is limited by its setter; the others keep their low bits, and
// their range is what the editor offers.
const std::array<KitField, static_cast<size_t>(td9DrumKit::PadParam::Count)> padFields{{
    padHalf("Volume", 1, Encoding::U8, 0, 100, OutOfRange::LowBits),
    padHalf("Ambience Send", 2, Encoding::U8, 0, 100, OutOfRange::LowBits),
    padHalf("Tuning", 7, Encoding::S16BE, -240, 240, OutOfRange::LowBits),
    padHalf("Cymbal Size", 9, Encoding::U8, 1, 40, OutOfRange::LowBits),
    padHalf("Decay/Sustain", 10, Encoding::U8, 1, 100, OutOfRange::LowBits),
    padHalf("Muffling", 11, Encoding::U8, 0, 4, OutOfRange::LowBits),
    padHalf("Pan", 12, Encoding::S8, 0, 30, OutOfRange::LowBits, -15),
    padHalf("Fixed Hi-Hat", 13, Encoding::U8, 0, 4, OutOfRange::LowBits),
    padHalf("MIDI Note", 16, Encoding::U8, 0, 128, OutOfRange::Clamp),
}};

// Kit-common parameters: a value outside the range leaves the kit unchanged,
// except the MIDI notes, which are limited to 0-128.
const std::array<KitField, static_cast<size_t>(td9DrumKit::CommonParam::Count)> commonFields{{
    common("Kit Volume", 25, Encoding::U8, 0, 100, OutOfRange::Refuse),
    common("Hi-Hat Pedal Volume", 26, Encoding::U8, 0, 100, OutOfRange::Refuse),
    common("Cross-Stick Volume", 27, Encoding::U8, 0, 100, OutOfRange::Refuse),
    common("Cross-Stick Threshold", 28, Encoding::U8, 0, 127, OutOfRange::Refuse),
    common("Cross-Stick Switch", 29, Encoding::U8, 0, 1, OutOfRange::Refuse),
    common("Room Type", 30, Encoding::U8, 0, 9, OutOfRange::Refuse),
    common("Room Size", 31, Encoding::U8, 0, 4, OutOfRange::Refuse),
    common("Wall Type", 32, Encoding::U8, 0, 2, OutOfRange::Refuse),
    common("Mic Position", 33, Encoding::U8, 0, 1, OutOfRange::Refuse),
    common("Room Shape", 34, Encoding::U8, 0, 100, OutOfRange::Refuse),
    common("Studio Level", 35, Encoding::U8, 0, 100, OutOfRange::Refuse),
    common("EQ Switch", 36, Encoding::U8, 0, 1, OutOfRange::Refuse),
    common("EQ Low Frequency", 37, Encoding::U8, 0, 17, OutOfRange::Refuse),
    common("EQ Low Gain", 38, Encoding::S8, -12, 12, OutOfRange::Refuse),
    common("EQ High Frequency", 39, Encoding::U8, 0, 9, OutOfRange::Refuse),
    common("EQ High Gain", 40, Encoding::S8, -12, 12, OutOfRange::Refuse),
    common("Hi-Hat Closed Bow Note", 42, Encoding::U8, 0, 128, OutOfRange::Clamp),
    common("Hi-Hat Closed Edge Note", 44, Encoding::U8, 0, 128, OutOfRange::Clamp),
    common("Hi-Hat Pedal Note", 46, Encoding::U8, 0, 128, OutOfRange::Clamp),
    common("Cross-Stick Note", 48, Encoding::U8, 0, 128, OutOfRange::Clamp),
}};

// 1-based, as replaceByte takes it; getInstrId subtracts 1 before indexing the record.
constexpr qint64 instrumentIdPosition = 3; // bytes 3-4 of a half, high byte first
// 0-based, for mid() and replace(). The MIDI note at position 16 is the second of the two kept
// bytes.
constexpr qsizetype keptOffset = 14;       // bytes 15-16 of a half stay on paste

} // namespace

td9DrumKit::td9DrumKit() { sizeInstruments(padCount); }

DrumKitPtr td9DrumKit::emptyKit() const { return std::make_shared<td9DrumKit>(); }

// The enum value is the table index, so PadParam and padFields must keep the same order: Pan is 6
// and finds the seventh entry. Passing Count makes at() throw.
const KitField& td9DrumKit::padField(PadParam param)
{
    return padFields.at(static_cast<size_t>(param));
}

// CommonParam and commonFields are tied by order in the same way.
const KitField& td9DrumKit::commonField(CommonParam param)
{
    return commonFields.at(static_cast<size_t>(param));
}

// --- name and subtitle ------------------------------------------------------

void td9DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data;
    // Both texts must fit whole, 24 bytes in all; otherwise both strings are cleared while the
    // short block itself is still kept.
    if (data.size() >= nameLength + commentLength) {
        name = KitText::field(data, 0, nameLength);
        comment = KitText::field(data, nameLength, commentLength);
    } else {
        name.clear();
        comment.clear();
    }
}

// The strings are read back from the fixed-width bytes, so afterwards the members hold the same
// padded text as the block.
void td9DrumKit::rebuildNameAndComment()
{
    const QByteArray n = KitText::fixedWidth(name, nameLength);
    const QByteArray c = KitText::fixedWidth(comment, commentLength);
    name = QString::fromLatin1(n);
    comment = QString::fromLatin1(c);
    // mid() gives nothing for a block of 24 bytes or fewer, which leaves the two text fields
    // alone.
    kitCommon = n + c + kitCommon.mid(nameLength + commentLength);
}

void td9DrumKit::changeName(const QString& text)
{
    name = KitText::trimTrailing(text);
    rebuildNameAndComment();
}

void td9DrumKit::changeComment(const QString& text)
{
    comment = KitText::trimTrailing(text);
    rebuildNameAndComment();
}

// --- image and copies -------------------------------------------------------

QByteArray td9DrumKit::toBinary()
{
    // A complete kit gives 76 + 9 * 96 + 2 * 48 = 1036 bytes, as pads 1 and 10 add only their head
    // half.
    QByteArray image = kitCommon;
    for (qint64 pad = 1; pad <= instrumentCount(); ++pad) {
        const QByteArray record = getInstrument(pad);
        // An empty record adds no bytes, so the pads behind it move forward in the image.
        if (record.isEmpty())
            continue;
        image += record.left(halfLength);
        // The backup holds only the head half of a pad without rim.
        if (hasRim(pad))
            image += record.mid(halfLength);
    }
    return image;
}

DrumKitPtr td9DrumKit::clone()
{
    auto copy = std::make_shared<td9DrumKit>();
    copy->setCommon(getCommon());
    // Read once before the loop, so the master switch and all pads of the copy are treated alike.
    // Erasing touches the copy, after its data has been set.
    const bool erase = drumUtilities::state().erasePadPattern;
    if (erase)
        copy->setPadMasterSwitch(0);
    for (qint64 pad = 1; pad <= instrumentCount(); ++pad) {
        copy->setInstrument(pad, getInstrument(pad));
        if (erase)
            copy->erasePattern(pad);
    }
    return copy;
}

// --- instruments --------------------------------------------------------------

qint64 td9DrumKit::getInstrId(qint64 pad, bool head) const
{
    if (!validPad(pad))
        return 0;
    const QByteArray record = getInstrument(pad);
    // 0-based index of the high byte: 2 for the head, 50 for the rim.
    const qsizetype at = instrumentIdPosition - 1 + (head ? 0 : halfLength);
    if (at + 1 >= record.size())
        return 0;
    // The casts keep bytes above 127 from counting as negative where char is signed. Bytes 1 and
    // 44 give 256 + 44 = 300.
    return 256 * static_cast<quint8>(record[at]) + static_cast<quint8>(record[at + 1]);
}

QString td9DrumKit::getInstrName(qint64 pad, bool head)
{
    return drumUtilities::getInstrName(getInstrId(pad, head));
}

qint64 td9DrumKit::getInstrNumber(qint64 pad, bool head) const
{
    return drumUtilities::getInstrNumber(getInstrId(pad, head));
}

// Stores the low 16 bits of the ID, high byte first, the reverse of getInstrId: 300 becomes bytes
// 1 and 44, at 3-4 for the head or 51-52 for the rim.
void td9DrumKit::changeInstrument(qint64 pad, bool head, qint64 instrumentId)
{
    if (!validPad(pad))
        return;
    const qint64 at = instrumentIdPosition + (head ? 0 : halfLength);
    QByteArray record = getInstrument(pad);
    record = Functions::replaceByte(record, static_cast<quint8>((instrumentId >> 8) & 0xFF), at);
    record = Functions::replaceByte(record, static_cast<quint8>(instrumentId & 0xFF), at + 1);
    setInstrument(pad, record);
}

// Decides how much of a pad toBinary saves. The pad number is not checked against the kit's range.
bool td9DrumKit::hasRim(qint64 pad) { return pad != 1 && pad != 10; }

bool td9DrumKit::isChangeableRide(qint64) { return false; }

void td9DrumKit::swapHeadAndRim(qint64 pad)
{
    if (!validPad(pad))
        return;
    const QByteArray record = getInstrument(pad);
    // Whole halves change places, the MIDI notes with them, unlike in pasteInstrument. A record of
    // just 48 bytes comes out unchanged, since its rim part is empty.
    setInstrument(pad, record.mid(halfLength) + record.left(halfLength));
}

void td9DrumKit::pasteInstrument(qint64 pad, const QByteArray& record, qint64 mode)
{
    if (!validPad(pad))
        return;
    const QByteArray dest = getInstrument(pad);
    // One half of `record`, with the destination's bytes 15-16 of that half.
    auto pasted = [&](qsizetype offset) {
        QByteArray half = record.mid(offset, halfLength);
        // When the destination is too short to hold these two bytes, the pasted half keeps its
        // own.
        const QByteArray kept = dest.mid(offset + keptOffset, 2);
        if (kept.size() == 2)
            half.replace(keptOffset, 2, kept);
        return half;
    };
    // A half is pasted only when the given record holds it whole, so the
    // record keeps its layout.
    const bool pasteHead = (mode == 0 || mode == 1) && record.size() >= halfLength;
    // A 48-byte record pasted with mode 0 therefore replaces the head and leaves the rim as it
    // was.
    const bool pasteRim = (mode == 0 || mode == 2) && record.size() >= 2 * halfLength;
    // A half that is not pasted comes from the destination, so a mode outside 0-2 writes the pad
    // back unchanged.
    const QByteArray head = pasteHead ? pasted(0) : dest.left(halfLength);
    const QByteArray rim = pasteRim ? pasted(halfLength) : dest.mid(halfLength);
    if (head.size() < halfLength && !rim.isEmpty())
        return; // a rim behind a short head would land at the wrong bytes
    setInstrument(pad, head + rim);
}

// --- parameters ---------------------------------------------------------------

qint64 td9DrumKit::padValue(qint64 pad, bool head, PadParam param) const
{
    // A pad outside the range is read from an empty block, so its stored number is 0; for Pan that
    // gives 0 - (-15) = 15, the centre position.
    return padField(param).read(validPad(pad) ? getInstrument(pad) : QByteArray(), head);
}

void td9DrumKit::setPadValue(qint64 pad, bool head, PadParam param, qint64 value)
{
    // The descriptor settles what happens outside its range: a MIDI note of 200 is stored as 128,
    // while a volume of 300 keeps its low byte, 44.
    if (validPad(pad))
        setInstrument(pad, padField(param).write(getInstrument(pad), head, value));
}

qint64 td9DrumKit::commonValue(CommonParam param) const
{
    return commonField(param).read(kitCommon);
}

void td9DrumKit::setCommonValue(CommonParam param, qint64 value)
{
    // The strings need no update here, because the common fields start at byte 25, behind the
    // text.
    kitCommon = commonField(param).write(kitCommon, true, value);
}

QString td9DrumKit::getInstrPanning(qint64 pad, bool head) const
{
    // Adding the offset turns the list position back into the signed number: position 3 gives 3 -
    // 15 = -12, shown as L12.
    const qint64 pan = padValue(pad, head, PadParam::Pan) + padField(PadParam::Pan).offset;
    if (pan < 0)
        return QStringLiteral("L") + QString::number(-pan);
    if (pan == 0)
        return QStringLiteral("Center");
    return QStringLiteral("R") + QString::number(pan);
}

// The limits are tested in rising order, so each test relies on the ones before it. Numbers below
// 24 give 1, 58-106 give 2, 134-225 give 3, 262-288 give 4 and 289-353 give 5. The gaps give 0:
// 120 passes the first test, is below 134 but not below 107.
qint64 td9DrumKit::cosmTypeForNumber(qint64 n)
{
    if (n < 58)
        return n < 24 ? 1 : 0;
    if (n < 134)
        return n < 107 ? 2 : 0;
    if (n < 262)
        return n < 226 ? 3 : 0;
    if (n < 289)
        return 4;
    if (n < 354)
        return 5;
    return 0;
}

qint64 td9DrumKit::getCOSMType(qint64 pad, bool head) const
{
    // Without this check a bad pad would be classed by whatever display number ID 0 has.
    if (!validPad(pad))
        return 0;
    return cosmTypeForNumber(getInstrNumber(pad, head));
}
