#include "kits/td3DrumKit.h"

#include "kits/KitText.h"
#include "kits/drumUtilities.h"

#include <array>

namespace {

constexpr KitField::Encoding U8 = KitField::Encoding::U8;
constexpr KitField::OutOfRange Refuse = KitField::OutOfRange::Refuse;
constexpr KitField::ShortData ReadBytewise = KitField::ShortData::ReadBytewise;

// A pad-half field; the rim's copy sits halfLength bytes on. Bytes missing
// from a short record read as 0.
constexpr KitField padHalf(const char* name, int headPos, KitField::Encoding encoding, qint64 maxValue,
                           KitField::OutOfRange outOfRange)
{
    return KitField{name, KitField::Block::Pad, headPos, static_cast<int>(headPos + td3DrumKit::halfLength),
                    encoding, 0, 0, maxValue, outOfRange}
        .withShortData(ReadBytewise);
}

const std::array<KitField, static_cast<size_t>(td3DrumKit::PadParam::Count)> padFields{{
    padHalf("Instrument", 1, U8, 127, Refuse),
    // The module's volumes are 0-15; larger bytes are kept as found.
    padHalf("Volume", 2, U8, 127, Refuse).offering(0, 15),
    // The editor offers 1-127.
    padHalf("MIDI Note", 3, KitField::Encoding::Nibbles2, 127, KitField::OutOfRange::Clamp).offering(1, 127),
}};

constexpr KitField ambience =
    KitField{"Ambience", KitField::Block::Common, 1, 0, U8, 0, 0, 14, Refuse}.cappedOnRead().withShortData(ReadBytewise);
// The module's pan codes are 0-30; larger bytes are kept as found. Pad p's
// pan sits p - 1 bytes on.
constexpr KitField pan =
    KitField{"Pan", KitField::Block::Common, 2, 0, U8, 0, 0, 127, Refuse}.offering(0, 30).withShortData(ReadBytewise);

const char* const presetNames[32] = {
    "Acoustic",  "Groove",      "Oldies",       "2 Step",        "Ballad",         "Electronic",
    "Techno House", "Hip-Hop",  "Jazz",         "Disco Beat",    "Open Rock",      "Standard",
    "Acid House", "TR-808",     "Dirty",        "Jungle",        "Funk",           "Latin House",
    "Abstract",  "Club Mix",    "Jazz Fusion",  "Garage House",  "Light Tuning",   "Brushes",
    "R&B",       "Techno Cumbia", "Classic R&B", "Pop-Rock",     "Timbales Kit",   "Conga Kit",
    "Percussion Set 1", "Percussion Set 2",
};

constexpr char endOfExclusive = '\xF7';

// Pads whose rim half travels in the kit message, in message order.
constexpr std::array<qint64, 5> rimPads{2, 3, 7, 8, 9};

// A name as the bytes that travel: 16 of them, nothing above 7Fh (which would
// end or break the message).
QByteArray nameBytes(const QString& text)
{
    QByteArray b = KitText::fixedWidth(text, td3DrumKit::nameLength);
    for (char& c : b) {
        if (static_cast<quint8>(c) > 0x7F)
            c = '?';
    }
    return b;
}

} // namespace

td3DrumKit::td3DrumKit() { sizeInstruments(padCount); }

DrumKitPtr td3DrumKit::emptyKit() const { return std::make_shared<td3DrumKit>(); }

const KitField& td3DrumKit::padField(PadParam param)
{
    return padFields.at(static_cast<size_t>(param));
}

const KitField& td3DrumKit::ambienceField() { return ambience; }
const KitField& td3DrumKit::panField() { return pan; }

QString td3DrumKit::kitNameForNumber(qint64 number)
{
    if (number >= 1 && number <= 32)
        return QString::fromLatin1(presetNames[number - 1]);
    if (number == 101)
        return QStringLiteral("User Kit");
    const qint64 digits = ((number % 100) + 100) % 100;
    return QStringLiteral("Untitled #") + QStringLiteral("%1").arg(digits, 2, 10, QLatin1Char('0'));
}

// --- SysEx --------------------------------------------------------------------

void td3DrumKit::addSysex(qint64 part, const QByteArray& message)
{
    if (part == 0) {
        // The kit message ends at its F7 (data bytes never hold one); the
        // kit-number byte in front is no data byte and is not searched.
        const qsizetype end = message.indexOf(endOfExclusive, 1);
        const QByteArray data = end < 0 ? message : message.left(end);
        setCommon(data.left(1 + commonLength));
        // data: kit number, common block, heads of pads 1-9, rims of rimPads.
        const qsizetype headsAt = 1 + commonLength;
        qsizetype rimAt = headsAt + padCount * halfLength;
        for (qint64 pad = 1; pad <= padCount; ++pad) {
            const QByteArray head = data.mid(headsAt + (pad - 1) * halfLength, halfLength);
            QByteArray rim;
            if (hasRim(pad)) {
                rim = data.mid(rimAt, halfLength);
                rimAt += halfLength;
            } else if (!head.isEmpty()) {
                rim = QByteArray(halfLength, '\0');
            }
            setInstrument(pad, head + rim);
        }
    } else if (part == 1) {
        // A name message carries the whole 16-character name and its F7; a
        // shorter one is not a name message of this kit and is ignored.
        if (message.size() < nameLength)
            return;
        // Only the bytes before the F7 are the name.
        qsizetype end = message.indexOf(endOfExclusive);
        if (end < 0)
            end = message.size();
        const QByteArray n = message.left(qMin<qsizetype>(end, nameLength));
        if (!n.isEmpty())
            changeName(QString::fromLatin1(n));
    }
}

void td3DrumKit::setCommon(const QByteArray& data)
{
    kitCommon = data.mid(1);
    const qint64 number = data.isEmpty() ? 0 : static_cast<quint8>(data[0]);
    changeName(kitNameForNumber(number));
}

QByteArray td3DrumKit::toSysex()
{
    QByteArray out = kitCommon;
    for (qint64 pad = 1; pad <= padCount; ++pad)
        out += getInstrument(pad).left(halfLength);
    for (qint64 pad : rimPads)
        out += getInstrument(pad).mid(halfLength, halfLength);
    out += endOfExclusive;
    return out;
}

QByteArray td3DrumKit::toBinary() { return toSysex().chopped(1); }

QByteArray td3DrumKit::toSysexExtra() { return nameBytes(name) + endOfExclusive; }

void td3DrumKit::changeName(const QString& text)
{
    name = QString::fromLatin1(nameBytes(KitText::trimTrailing(text)));
}

// --- copies and pads --------------------------------------------------------------

DrumKitPtr td3DrumKit::clone()
{
    auto copy = std::make_shared<td3DrumKit>();
    copy->setCommon(QByteArray(1, '\0') + getCommon());
    copy->name = name;
    for (qint64 pad = 1; pad <= instrumentCount(); ++pad)
        copy->setInstrument(pad, getInstrument(pad));
    copy->changeComment(getComment());
    return copy;
}

QString td3DrumKit::getInstrName(qint64 pad, bool head)
{
    return drumUtilities::getInstrName(getInstrIndex(pad, head));
}

void td3DrumKit::swapHeadAndRim(qint64 pad)
{
    if (!validPad(pad) || !hasRim(pad))
        return;
    QByteArray record = getInstrument(pad);
    if (record.size() < halfLength + 1)
        return;
    std::swap(record[0], record[halfLength]);
    setInstrument(pad, record);
}

void td3DrumKit::pasteInstrument(qint64 pad, const QByteArray& record, qint64 mode)
{
    if (!validPad(pad))
        return;
    QByteArray dest = getInstrument(pad);
    // Instrument and volume of a half; the MIDI note bytes stay the destination's.
    auto take = [&](qsizetype offset) {
        if (record.size() >= offset + 2 && dest.size() >= offset + 2)
            dest.replace(offset, 2, record.mid(offset, 2));
    };
    if (mode == 0 || mode == 1)
        take(0);
    if (mode == 0 || mode == 2)
        take(halfLength);
    setInstrument(pad, dest);
}

bool td3DrumKit::isChangeableRide(qint64) { return false; }

void td3DrumKit::changeInstrument(qint64 pad, bool head, qint64 instrumentId)
{
    setPadValue(pad, head, PadParam::Instrument, instrumentId);
}

bool td3DrumKit::hasRim(qint64 pad) { return pad != 1 && pad != 4 && pad != 5 && pad != 6; }

void td3DrumKit::pasteSpecial(const DrumKitPtr&, const QVector<qint64>&) {}

bool td3DrumKit::supportsPasteSpecial() { return false; }

// --- parameters -----------------------------------------------------------------

qint64 td3DrumKit::padValue(qint64 pad, bool head, PadParam param) const
{
    return validPad(pad) ? padField(param).read(getInstrument(pad), head) : 0;
}

void td3DrumKit::setPadValue(qint64 pad, bool head, PadParam param, qint64 value)
{
    if (validPad(pad))
        setInstrument(pad, padField(param).write(getInstrument(pad), head, value));
}

qint64 td3DrumKit::getPanCode(qint64 pad) const
{
    return validPad(pad) ? pan.readAt(kitCommon, pan.headPos + pad - 1) : 0;
}

QString td3DrumKit::getInstrPanning(qint64 pad) const
{
    if (!validPad(pad))
        return QString();
    const qint64 code = getPanCode(pad);
    if (code < 15)
        return QStringLiteral("L") + QString::number(15 - code);
    if (code == 15)
        return QStringLiteral("Center");
    return QStringLiteral("R") + QString::number(code - 15);
}

void td3DrumKit::setInstrPanning(qint64 pad, qint64 code)
{
    if (validPad(pad))
        kitCommon = pan.writeAt(kitCommon, pan.headPos + pad - 1, code);
}

qint64 td3DrumKit::getKitAmbience() const { return ambience.read(kitCommon); }

void td3DrumKit::setKitAmbience(qint64 value) { kitCommon = ambience.write(kitCommon, true, value); }
