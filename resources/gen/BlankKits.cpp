// The blank kits: the kit every new kit of a model starts from. Each is built
// from the model's documented record layout with neutral values: the name
// "New Kit" where the kit has one, no ambience, EQ or pad patterns, pitch and
// pan centred, every bank of undocumented bytes left at 0, and instruments
// that the model's shipped list names. Byte positions below count from 1, as
// the module documentation does.
//
// Not built: the TD-10 and TD-10EXP blank kits, whose block lengths no
// document we hold gives; a guessed length would make kits the module cannot
// take.

#include "ResGen.h"

#include <initializer_list>

namespace resgen {

namespace {

const char* const kNewKit = "New Kit";

// A fixed-length record; writes past its end are a generator bug and fail.
class Record {
public:
    explicit Record(int length) : bytes_(length, '\0') {}

    void set(int pos, int value)
    {
        check(pos, 1);
        bytes_[pos - 1] = char(value & 0xFF);
    }
    void set16be(int pos, qint64 value)
    {
        set(pos, int(value >> 8));
        set(pos + 1, int(value));
    }
    void set16le(int pos, qint64 value)
    {
        set(pos, int(value));
        set(pos + 1, int(value >> 8));
    }
    // The first-generation nibble field: 0, then bits 8-11, 4-7 and 0-3.
    void setNibbles(int pos, qint64 value)
    {
        set(pos, 0);
        set(pos + 1, int((value >> 8) & 0xF));
        set(pos + 2, int((value >> 4) & 0xF));
        set(pos + 3, int(value & 0xF));
    }
    // Text padded with blanks or cut to exactly `width` bytes.
    void setText(int pos, const QString& text, int width)
    {
        const QByteArray t = text.toLatin1().left(width).leftJustified(width, ' ');
        for (int i = 0; i < width; ++i)
            set(pos + i, quint8(t[i]));
    }
    void copy(int to, int from, int length)
    {
        check(to, length);
        check(from, length);
        for (int i = 0; i < length; ++i)
            bytes_[to - 1 + i] = bytes_[from - 1 + i];
    }
    const QByteArray& bytes() const { return bytes_; }

private:
    void check(int pos, int length) const
    {
        if (pos < 1 || pos + length - 1 > bytes_.size())
            throw Failure{QStringLiteral("record write at %1 outside %2 bytes").arg(pos).arg(bytes_.size())};
    }
    QByteArray bytes_;
};

// The length-byte layout: one unsigned length byte, then that many bytes, for
// the common block and then every pad record.
QByteArray lengthPrefixed(const QVector<QByteArray>& records)
{
    QByteArray out;
    for (const auto& r : records) {
        if (r.size() > 255)
            throw Failure{QStringLiteral("a record of %1 bytes does not fit a length byte").arg(r.size())};
        out += char(r.size());
        out += r;
    }
    return out;
}

const InstrumentList& listOf(const ListsByModel& lists, const char* model)
{
    const auto it = lists.find(QLatin1String(model));
    if (it == lists.end())
        throw Failure{QStringLiteral("no instrument list for ") + QLatin1String(model)};
    return *it;
}

qint64 checked(const InstrumentList& list, qint64 id)
{
    if (!list.contains(id))
        throw Failure{QStringLiteral("the %1 list has no instrument ID %2").arg(list.model).arg(id)};
    return id;
}

qint64 named(const InstrumentList& list, const char* group, const char* name)
{
    const qint64 id = list.idOf(QLatin1String(group), QLatin1String(name));
    if (id < 0)
        throw Failure{QStringLiteral("the %1 list has no \"%2\" in \"%3\"").arg(list.model, QLatin1String(name), QLatin1String(group))};
    return id;
}

// --- TD-6 and TD-8 -----------------------------------------------------------------
// Common block: 25 data bytes and F7; pad record: 43 data bytes and F7 (the
// TD-8's trigger block is 2Bh bytes; the TD-6 record has the same length).

struct Gen1Pad {
    qint64 head, rim;
    int headNote, rimNote;
};

QByteArray gen1Kit(const QVector<Gen1Pad>& pads)
{
    QVector<QByteArray> records;
    Record common(26);
    common.setText(1, QLatin1String(kNewKit), 8);
    common.set(9, 0);     // studio type
    common.set(10, 64);   // studio level (ambience is off)
    common.set(11, 0);    // wall type
    common.set(12, 2);    // room size MEDIUM (1-3)
    common.set(13, 0);    // EQ low frequency
    common.set(14, 12);   // EQ low gain 0 dB (stored + 12)
    common.set(15, 0);    // EQ high frequency
    common.set(16, 12);   // EQ high gain 0 dB
    common.set(17, 0);    // ambience off
    common.set(18, 0);    // EQ off
    common.set(19, 0);    // brush off
    common.set(20, 15);   // hi-hat pedal volume, full (0-15)
    common.set(21, 24);   // pedal pitch range 0 (stored + 24)
    common.set(22, 100);  // kit volume
    common.set(23, 127);  // group send levels: kit, percussion, other
    common.set(24, 127);
    common.set(25, 127);
    common.set(26, 0xF7);
    records.append(common.bytes());

    for (const auto& p : pads) {
        Record r(44);
        for (int half = 0; half < 2; ++half) {
            const int o = half * 19;   // the rim half repeats the head's fields 19 bytes on
            r.setNibbles(o + 1, half ? p.rim : p.head);
            r.setNibbles(o + 5, 480);  // pitch 0 (stored + 480)
            r.set(o + 9, 31);          // decay 0 (stored + 31)
            r.setNibbles(o + 10, 0);   // no pad pattern
            r.set(o + 14, 5);          // MIDI gate time 0.5 s
            r.set(o + 15, half ? p.rimNote : p.headNote);
            r.set(o + 16, 0);          // pad pattern velocity off
            r.set(o + 17, 100);        // level
            r.set(o + 18, 64);         // ambience send
            r.set(o + 19, 0);          // pitch control off
        }
        r.set(39, 15);   // pan centre
        r.set(40, 0);    // shell depth normal
        r.set(41, 1);    // head type coated
        r.set(42, 0);    // muffling off
        r.set(43, 2);    // snare strainer medium
        r.set(44, 0xF7);
        records.append(r.bytes());
    }
    return lengthPrefixed(records);
}

// The TD-6's instrument numbering (kick from 1, snare from 130, tom from 325,
// hi-hat from 561, crash from 599, ride from 635) is the TD-8's as far as the
// kit model knows it (COSM and ride ranges), so both blank kits take the same
// instruments. The pads are the kits' twelve records in order.
QVector<Gen1Pad> gen1Pads(const InstrumentList& td6)
{
    const qint64 kick = named(td6, "Kick", "Double Head");
    const qint64 snare = named(td6, "Snare", "Custom");
    const qint64 snareRim = named(td6, "Snare", "Custom Rim");
    const qint64 tom1 = named(td6, "Tom", "Oyster 1");
    const qint64 tom2 = named(td6, "Tom", "Oyster 2");
    const qint64 tom3 = named(td6, "Tom", "Oyster 3");
    const qint64 tom4 = named(td6, "Tom", "Oyster 4");
    const qint64 hat = named(td6, "Hi-Hat", "Pure");
    const qint64 hatEdge = named(td6, "Hi-Hat", "Pure Edge");
    const qint64 crash1 = named(td6, "Crash", "Medium 14");
    const qint64 crash2 = named(td6, "Crash", "Medium 16");
    const qint64 ride = named(td6, "Ride", "Jazz");
    const qint64 rideEdge = named(td6, "Ride", "Jazz (Edge)");
    const qint64 cowbell = named(td6, "Percussion", "Cowbell 1");
    return {
        {kick, kick, 36, 36},            // kick (TD-8: kick 1)
        {kick, kick, 36, 36},            // TD-8 kick 2; unused on the TD-6
        {snare, snareRim, 38, 40},       // snare
        {tom1, tom1, 48, 50},            // tom 1
        {tom2, tom2, 45, 47},            // tom 2
        {tom3, tom3, 43, 58},            // tom 3
        {hat, hatEdge, 46, 26},          // hi-hat
        {crash1, crash1, 49, 55},        // crash 1
        {crash2, crash2, 57, 52},        // crash 2
        {ride, rideEdge, 51, 59},        // ride
        {cowbell, cowbell, 56, 56},      // aux (TD-8: aux 1)
        {tom4, tom4, 41, 39},            // TD-6 tom 4 (TD-8: aux 2)
    };
}

// --- TD-3 ------------------------------------------------------------------------------
// First record: the kit-number byte (101 names the kit "User Kit"; the TD-3
// keeps no name of its own) and the 10-byte common block (ambience, then the
// pans of pads 1-9); then nine 8-byte pad records: instrument, volume, MIDI
// note as two nibbles, for the head and then the rim.

QByteArray td3Kit(const InstrumentList& list)
{
    QVector<QByteArray> records;
    Record common(11);
    common.set(1, 101);        // kit number: "User Kit"
    common.set(2, 0);          // ambience type
    for (int pad = 1; pad <= 9; ++pad)
        common.set(pad + 2, 15);   // pan centre
    records.append(common.bytes());

    struct Pad { bool rim; int headNote, rimNote; };
    const Pad pads[9] = {
        {false, 36, 0},   // kick
        {true, 38, 40},   // snare
        {true, 46, 26},   // hi-hat
        {false, 48, 0},   // tom 1
        {false, 45, 0},   // tom 2
        {false, 43, 0},   // tom 3
        {true, 49, 55},   // crash 1
        {true, 57, 52},   // crash 2
        {true, 51, 59},   // ride
    };
    // The TD-3's list is not known; instrument 0 is its first instrument.
    const qint64 id = checked(list, 0);
    for (const auto& p : pads) {
        Record r(8);
        r.set(1, int(id));
        r.set(2, 12);                  // volume (0-15)
        r.set(3, p.headNote / 16);
        r.set(4, p.headNote % 16);
        if (p.rim) {                   // a pad without rim keeps 00 00 00 00
            r.set(5, int(id));
            r.set(6, 12);
            r.set(7, p.rimNote / 16);
            r.set(8, p.rimNote % 16);
        }
        records.append(r.bytes());
    }
    return lengthPrefixed(records);
}

// --- TD-9 and TD-9v2 ---------------------------------------------------------------------
// Common block of 76 bytes, eleven pad records of 96 bytes (head half 1-48,
// rim half 49-96); the instrument ID is 16 bits, high byte first. Pads 1 and
// 10 have no rim: their rim half is a copy of the head half, as a backup
// reader leaves it.

QByteArray td9Kit(const InstrumentList& list)
{
    QVector<QByteArray> records;
    Record common(76);
    common.setText(1, QLatin1String(kNewKit), 8);
    common.setText(9, QString(), 16);   // subtitle
    common.set(25, 100);   // kit volume
    common.set(26, 100);   // hi-hat pedal volume
    common.set(27, 100);   // cross-stick volume
    common.set(28, 64);    // cross-stick threshold
    common.set(29, 0);     // cross-stick off
    common.set(30, 0);     // room type OFF
    common.set(31, 2);     // room size MEDIUM
    common.set(32, 0);     // wall WOOD
    common.set(33, 0);     // mic LOW
    common.set(34, 50);    // room shape
    common.set(35, 50);    // studio level
    common.set(36, 0);     // EQ off; frequencies and gains 0
    common.set(42, 42);    // hi-hat closed bow note
    common.set(44, 22);    // hi-hat closed edge note
    common.set(46, 44);    // hi-hat pedal note
    common.set(48, 37);    // cross-stick note
    records.append(common.bytes());

    // The module's list is not known. The kit model sorts instruments into
    // kick, snare, tom, hi-hat and cymbal by the shown number (below 24,
    // 58-106, 134-225, 262-288, 289-353); each pad takes the first shown
    // number of its class, and the neutral list shows ID + 1.
    const qint64 kick = checked(list, 0);
    const qint64 snare = checked(list, 57);
    const qint64 tom = checked(list, 133);
    const qint64 hat = checked(list, 261);
    const qint64 cymbal = checked(list, 288);
    struct Pad { qint64 id; bool rim; int headNote, rimNote; };
    const Pad pads[11] = {
        {kick, false, 36, 36}, {snare, true, 38, 40}, {tom, true, 48, 50}, {tom, true, 45, 47},
        {tom, true, 43, 58}, {hat, true, 46, 26}, {cymbal, true, 49, 55}, {cymbal, true, 57, 52},
        {cymbal, true, 51, 59}, {cymbal, false, 53, 53}, {snare, true, 27, 28},
    };
    for (const auto& p : pads) {
        Record r(96);
        for (int half = 0; half < 2; ++half) {
            const int o = half * 48;
            r.set(o + 1, 100);          // volume
            r.set(o + 2, 0);            // ambience send
            r.set16be(o + 3, p.id);
            r.set16be(o + 7, 0);        // tuning
            r.set(o + 9, 20);           // cymbal size (1-40)
            r.set(o + 10, 50);          // decay / sustain (1-100)
            r.set(o + 11, 0);           // muffling off
            r.set(o + 12, 0);           // pan centre
            r.set(o + 13, 0);           // hi-hat normal
            r.set(o + 16, half ? p.rimNote : p.headNote);
        }
        if (!p.rim)
            r.copy(49, 1, 48);
        records.append(r.bytes());
    }
    return lengthPrefixed(records);
}

// --- TD-11 and TD-15 -------------------------------------------------------------------------
// Common block of 128 bytes (name 1-12, comment 13-26); eleven 40-byte pad
// records, instrument ID at 3-4 and 23-24, high byte first. Pads 1 and 10
// have no rim: the rim half copies the head half.

QByteArray td15Kit(const InstrumentList& list)
{
    QVector<QByteArray> records;
    Record common(128);
    common.setText(1, QLatin1String(kNewKit), 12);
    common.setText(13, QString(), 14);
    records.append(common.bytes());
    const qint64 id = checked(list, 0);   // the module's list is not known
    for (int pad = 1; pad <= 11; ++pad) {
        Record r(40);
        r.set16be(3, id);
        r.set16be(23, id);
        if (pad == 1 || pad == 10)
            r.copy(21, 1, 20);
        records.append(r.bytes());
    }
    return lengthPrefixed(records);
}

// --- TD-30 ----------------------------------------------------------------------------------
// Common block of 228 bytes (name 1-12); fifteen 248-byte pad records. Each
// half (124 bytes) starts with the instrument's name (12 bytes) and holds the
// ID at 13-14 and again at 17-18, high byte first.

QByteArray td30Kit(const InstrumentList& list)
{
    QVector<QByteArray> records;
    Record common(228);
    common.setText(1, QLatin1String(kNewKit), 12);
    records.append(common.bytes());
    const qint64 id = checked(list, 0);   // the module's list is not known
    for (int pad = 1; pad <= 15; ++pad) {
        Record r(248);
        for (int o : {0, 124}) {
            r.setText(o + 1, list.nameOf(id), 12);
            r.set16be(o + 13, id);
            r.set16be(o + 17, id);
        }
        records.append(r.bytes());
    }
    return lengthPrefixed(records);
}

// --- TD-12 and TD-20 ----------------------------------------------------------------------------
// Common block of 148 bytes (name 1-12, pad pattern master switch 22);
// 136-byte pad records, head half 1-68 and rim half 69-136, each starting
// with the instrument's name (12 bytes) and the ID at 13-14, low byte first.

QByteArray gen2Kit(const InstrumentList& list, bool td20)
{
    QVector<QByteArray> records;
    Record common(148);
    common.setText(1, QLatin1String(kNewKit), 12);
    common.set(22, 0);    // pad patterns off
    if (td20) {
        // The TD-20's own values of the bytes whose TD-12 meaning differs:
        // byte 50 (TD-12 value 0 is TD-20 value 2) and bytes 85-102, as a
        // TD-12 kit converted to the TD-20 receives them.
        common.set(50, 2);
        const int fixed[18] = {0, 236, 1, 3, 60, 6, 0, 0, 0, 0, 13, 0, 0, 0, 16, 6, 0, 6};
        for (int i = 0; i < 18; ++i)
            common.set(85 + i, fixed[i]);
    }
    records.append(common.bytes());

    // The modules' lists are not known. The kit model's COSM types put kicks
    // from ID 0, snares from 70, toms from 150, hi-hats from 292 and cymbals
    // from 310; each pad takes the first of its kind.
    const qint64 kick = checked(list, 0);
    const qint64 snare = checked(list, 70);
    const qint64 tom = checked(list, 150);
    const qint64 hat = checked(list, 292);
    const qint64 cymbal = checked(list, 310);
    const QVector<qint64> pads = td20
        ? QVector<qint64>{kick, snare, tom, tom, tom, tom, hat, cymbal, cymbal, cymbal, cymbal,
                          snare, snare, snare, snare}
        : QVector<qint64>{kick, snare, tom, tom, tom, hat, cymbal, cymbal, cymbal, cymbal, snare, snare};
    for (qint64 id : pads) {
        Record r(136);
        for (int o : {0, 68}) {
            r.setText(o + 1, list.nameOf(id), 12);
            r.set16le(o + 13, id);
        }
        records.append(r.bytes());
    }
    return lengthPrefixed(records);
}

// --- TD-50 and TD-17 -------------------------------------------------------------------------------
// One kit image, no length bytes: the common block (name 1-12, comment
// 13-28), the zone records stored field by field (all zones' field 1, then
// field 2, ...), then the pad-data records. In a zone record the sub-layer
// switch sits in field 1 and each layer's instrument index (16 bits, low byte
// first) starts its field; every layer here plays a list instrument and the
// sub layers are off.

struct ZoneLayout {
    int commonLength;
    int fieldLengths[5];
    int subSwitch;        // byte of field 1
    int padCount;
    int padDataLength;
};

QByteArray zoneKit(const ZoneLayout& z, const QVector<qint64>& mainIds, qint64 subId)
{
    Record common(z.commonLength);
    common.setText(1, QLatin1String(kNewKit), 12);
    common.setText(13, QString(), 16);
    QByteArray image = common.bytes();
    for (int field = 0; field < 5; ++field) {
        for (qint64 id : mainIds) {
            Record f(z.fieldLengths[field]);
            if (field == 0)
                f.set(z.subSwitch, 0);   // sub layer off
            else if (field == 1)
                f.set16le(1, id);        // main instrument; sample flag (byte 5) off
            else if (field == 2)
                f.set16le(1, subId);
            image += f.bytes();
        }
    }
    for (int pad = 0; pad < z.padCount; ++pad)
        image += QByteArray(z.padDataLength, '\0');
    return image;
}

QByteArray td50Kit(const InstrumentList& l)
{
    const qint64 kick = named(l, "Kick A", "Jarrah Ply K");
    const qint64 snare = named(l, "Snare A", "Jarrah Ply S");
    const qint64 snareRim = named(l, "Snare A", "Jarrah Ply SR");
    const qint64 tom1 = named(l, "Tom A", "Jarrah Ply 10\"");
    const qint64 tom1Rim = named(l, "Tom A", "Jarrah Ply 10\" R");
    const qint64 tom2 = named(l, "Tom A", "Jarrah Ply 12\"");
    const qint64 tom2Rim = named(l, "Tom A", "Jarrah Ply 12\" R");
    const qint64 tom3 = named(l, "Tom A", "Jarrah Ply 14\"");
    const qint64 tom3Rim = named(l, "Tom A", "Jarrah Ply 14\" R");
    const qint64 tom4 = named(l, "Tom A", "Jarrah Ply 16\"");
    const qint64 tom4Rim = named(l, "Tom A", "Jarrah Ply 16\" R");
    const qint64 hat = named(l, "Hi-Hat", "Trad Lathed HH");
    const qint64 hatEdge = named(l, "Hi-Hat", "Trad Lathed HHE");
    const qint64 crash1 = named(l, "Crash", "Trad Thin Cr");
    const qint64 crash1Edge = named(l, "Crash", "Trad Thin CrE");
    const qint64 crash2 = named(l, "Crash", "Warm MedThin Cr");
    const qint64 crash2Edge = named(l, "Crash", "Warm MedThin CrE");
    const qint64 ride = named(l, "Ride", "Trad MedThin Rd");
    const qint64 rideBell = named(l, "Ride", "Trad MedThin RdB");
    const qint64 rideEdge = named(l, "Ride", "Trad MedThin RdE");
    // Zones 1-28: kick; snare, toms 1-4, hi-hat, crashes 1-2 (head, rim);
    // ride (bow, bell, edge); aux 1-4 (head, rim).
    const QVector<qint64> zones = {
        kick, snare, snareRim, tom1, tom1Rim, tom2, tom2Rim, tom3, tom3Rim, tom4, tom4Rim,
        hat, hatEdge, crash1, crash1Edge, crash2, crash2Edge, ride, rideBell, rideEdge,
        snare, snareRim, tom1, tom1Rim, crash1, crash1Edge, crash2, crash2Edge,
    };
    const ZoneLayout layout{472, {32, 28, 28, 24, 24}, 6, 14, 16};
    return zoneKit(layout, zones, checked(l, 0));
}

QByteArray td17Kit(const InstrumentList& l)
{
    const qint64 kick = named(l, "Kick", "Maple K");
    const qint64 snare = named(l, "Snare", "Maple S");
    const qint64 snareRim = named(l, "Snare", "Maple SR");
    const qint64 tom1 = named(l, "Tom", "10\"Maple T1");
    const qint64 tom1Rim = named(l, "Tom", "10\"Maple T1R");
    const qint64 tom2 = named(l, "Tom", "12\"Maple T2");
    const qint64 tom2Rim = named(l, "Tom", "12\"Maple T2R");
    const qint64 tom3 = named(l, "Tom", "13\"Maple T3");
    const qint64 tom3Rim = named(l, "Tom", "13\"Maple T3R");
    const qint64 hat = named(l, "Hi-hat", "14\"Session HH");
    const qint64 hatEdge = named(l, "Hi-hat", "14\"Session HHE");
    const qint64 crash1 = named(l, "Crash", "16\"Dark Cr");
    const qint64 crash1Edge = named(l, "Crash", "16\"Dark CrE");
    const qint64 crash2 = named(l, "Crash", "18\"Dark Cr");
    const qint64 crash2Edge = named(l, "Crash", "18\"Dark CrE");
    const qint64 ride = named(l, "Ride", "20\"Dark Rd");
    const qint64 rideBell = named(l, "Ride", "20\"Dark RdB");
    const qint64 rideEdge = named(l, "Ride", "20\"Dark RdE");
    // Zones 1-20: kick; snare, toms 1-3, hi-hat, crashes 1-2 (head, rim);
    // ride (bow, bell, edge); aux (head, rim).
    const QVector<qint64> zones = {
        kick, snare, snareRim, tom1, tom1Rim, tom2, tom2Rim, tom3, tom3Rim, hat, hatEdge,
        crash1, crash1Edge, crash2, crash2Edge, ride, rideBell, rideEdge, snare, snareRim,
    };
    const ZoneLayout layout{176, {20, 8, 8, 40, 40}, 2, 10, 12};
    return zoneKit(layout, zones, checked(l, 0));
}

void expectSize(const QString& file, const QByteArray& bytes, int size)
{
    if (bytes.size() != size)
        throw Failure{QStringLiteral("%1 came out %2 bytes, not %3").arg(file).arg(bytes.size()).arg(size)};
}

} // namespace

QMap<QString, QByteArray> blankKits(const ListsByModel& lists)
{
    const InstrumentList& td6 = listOf(lists, "TD-6");
    const QVector<Gen1Pad> gen1 = gen1Pads(td6);
    for (const auto& p : gen1) {
        checked(listOf(lists, "TD-8"), p.head);
        checked(listOf(lists, "TD-8"), p.rim);
    }
    // TD-20 kits serve the TD-20 (TD-12 list) and the TD-20EXP; TD-9 kits the
    // TD-9 and the TD-9v2: their IDs must be in both lists.
    QMap<QString, QByteArray> out;
    out[QStringLiteral("UserKit_TD3.bin")] = td3Kit(listOf(lists, "TD-3"));
    out[QStringLiteral("UserKit_TD6.bin")] = gen1Kit(gen1);
    out[QStringLiteral("UserKit_TD8.bin")] = gen1Kit(gen1);
    out[QStringLiteral("UserKit_TD9.bin")] = td9Kit(listOf(lists, "TD-9"));
    td9Kit(listOf(lists, "TD-9v2"));
    out[QStringLiteral("UserKit_TD11.bin")] = td15Kit(listOf(lists, "TD-11"));
    out[QStringLiteral("UserKit_TD15.bin")] = td15Kit(listOf(lists, "TD-15"));
    out[QStringLiteral("UserKit_TD12.bin")] = gen2Kit(listOf(lists, "TD-12"), false);
    out[QStringLiteral("UserKit_TD20.bin")] = gen2Kit(listOf(lists, "TD-12"), true);
    gen2Kit(listOf(lists, "TD-20EXP"), true);
    out[QStringLiteral("UserKit_TD30.bin")] = td30Kit(listOf(lists, "TD-30"));
    out[QStringLiteral("UserKit_TD50.bin")] = td50Kit(listOf(lists, "TD-50"));
    out[QStringLiteral("UserKit_TD17.bin")] = td17Kit(listOf(lists, "TD-17"));

    const QMap<QString, int> sizes = {
        {QStringLiteral("UserKit_TD3.bin"), 93},    {QStringLiteral("UserKit_TD6.bin"), 567},
        {QStringLiteral("UserKit_TD8.bin"), 567},   {QStringLiteral("UserKit_TD9.bin"), 1144},
        {QStringLiteral("UserKit_TD11.bin"), 580},  {QStringLiteral("UserKit_TD15.bin"), 580},
        {QStringLiteral("UserKit_TD12.bin"), 1793}, {QStringLiteral("UserKit_TD20.bin"), 2204},
        {QStringLiteral("UserKit_TD30.bin"), 3964}, {QStringLiteral("UserKit_TD50.bin"), 4504},
        {QStringLiteral("UserKit_TD17.bin"), 2616},
    };
    for (auto it = sizes.begin(); it != sizes.end(); ++it)
        expectSize(it.key(), out.value(it.key()), it.value());
    return out;
}

} // namespace resgen
