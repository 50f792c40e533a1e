/*
 * Holds the constant table that describes each kit parameter as data: block, byte positions,
 * encoding, offset, value range and the modules that keep it. Short aliases and entry() build the
 * rows, field() turns an Id into a row by plain indexing, and begin() and end() let callers walk
 * the whole table. The lookup needs row n to belong to the Id with value n, so a new parameter
 * goes into the enum and the table at the same place.
 */
#include "kits/gen1Fields.h"

namespace gen1Fields {

namespace {

constexpr Block C = Block::Common;
constexpr Block P = Block::Pad;
constexpr Encoding B = Encoding::U8;
constexpr Encoding S = Encoding::Bit0;
constexpr Encoding N = Encoding::Nibbles4;
constexpr OutOfRange Wrap = OutOfRange::LowBits;
constexpr OutOfRange Refuse = OutOfRange::Refuse;

// A rimPos of 0 marks a field with a single position; positions count from 1, so 0 cannot be a
// real one. Where minValue is negative, offset is its opposite: pitch runs from -480 to 480 with
// offset 480, so minValue plus offset is 0.
constexpr Field entry(Id id, const char* name, Block block, int headPos, int rimPos, Encoding encoding,
                     qint64 offset, qint64 minValue, qint64 maxValue, OutOfRange outOfRange, unsigned models)
{
    // The inner braces fill the KitField base in its member order; models is not among those
    // values and is set afterwards.
    Field f{{name, block, headPos, rimPos, encoding, offset, minValue, maxValue, outOfRange}, id};
    f.models = models;
    return f;
}

// Pad records: head half bytes 1-19, rim half 20-38 (the same fields 19 bytes
// on), then the tail: pan at 39 and, on the TD-8, the COSM settings at 40-43.
// Common block: the name at 1-8, then one byte per setting.
const Field kFields[] = {
    entry(Id::Pitch, "pitch", P, 5, 24, N, 480, -480, 480, Wrap, TD6TD8),
    entry(Id::Decay, "decay", P, 9, 28, B, 31, -31, 31, Wrap, TD6TD8),
    entry(Id::PadPatternNumber, "pad pattern number", P, 10, 29, N, 0, 0, 250, Wrap, TD6TD8),
    entry(Id::MIDIGateTime, "MIDI gate time", P, 14, 33, B, 0, 1, 80, Wrap, TD6TD8),
    entry(Id::MIDINote, "MIDI note", P, 15, 34, B, 0, 0, 127, Wrap, TD6TD8),
    entry(Id::PadPatternVelocity, "pad pattern velocity", P, 16, 35, B, 0, 0, 1, Wrap, TD6TD8),
    entry(Id::Level, "level", P, 17, 36, B, 0, 0, 127, Wrap, TD6TD8),
    entry(Id::AmbSend, "ambience send", P, 18, 37, B, 0, 0, 127, Wrap, TD6TD8),
    entry(Id::PitchControl, "pitch control", P, 19, 38, B, 0, 0, 1, Wrap, TD6TD8),
    entry(Id::Pan, "pan", P, 39, 0, B, 0, 0, 32, Wrap, TD6TD8),
    entry(Id::ShellDepth, "shell depth", P, 40, 0, B, 0, 0, 4, Wrap, TD8),
    entry(Id::HeadType, "head type", P, 41, 0, B, 0, 0, 2, Wrap, TD8),
    entry(Id::Muffling, "muffling", P, 42, 0, B, 0, 0, 4, Wrap, TD8),
    entry(Id::Strainer, "snare strainer", P, 43, 0, B, 0, 0, 3, Wrap, TD8),
    entry(Id::StudioCode, "studio type", C, 9, 0, B, 0, 0, 9, Wrap, TD6TD8),
    entry(Id::StudioLevel, "studio level", C, 10, 0, B, 0, 0, 127, Wrap, TD6TD8),
    entry(Id::WallType, "wall type", C, 11, 0, B, 0, 0, 2, Wrap, TD6TD8),
    entry(Id::RoomSize, "room size", C, 12, 0, B, 0, 1, 3, Wrap, TD6TD8),
    entry(Id::EQLoFreq, "EQ low frequency", C, 13, 0, S, 0, 0, 1, Refuse, TD8),
    entry(Id::EQLoGain, "EQ low gain", C, 14, 0, B, 12, -12, 12, Wrap, TD6TD8),
    entry(Id::EQHiFreq, "EQ high frequency", C, 15, 0, S, 0, 0, 1, Refuse, TD8),
    entry(Id::EQHiGain, "EQ high gain", C, 16, 0, B, 12, -12, 12, Wrap, TD6TD8),
    entry(Id::AmbienceSwitch, "ambience switch", C, 17, 0, B, 0, 0, 1, Wrap, TD6TD8),
    entry(Id::EQSwitch, "EQ switch", C, 18, 0, S, 0, 0, 1, Refuse, TD6TD8),
    entry(Id::BrushSwitch, "brush switch", C, 19, 0, S, 0, 0, 1, Refuse, TD8),
    entry(Id::HHPedalVolume, "hi-hat pedal volume", C, 20, 0, B, 0, 0, 15, Wrap, TD6TD8),
    entry(Id::PedalPitch, "pedal pitch range", C, 21, 0, B, 24, -24, 24, Wrap, TD6TD8),
    entry(Id::MasterVolume, "master volume", C, 22, 0, B, 0, 0, 127, Wrap, TD6TD8),
    entry(Id::GroupSendKit, "group send, kit", C, 23, 0, B, 0, 0, 127, Wrap, TD6TD8),
    entry(Id::GroupSendPerc, "group send, percussion", C, 24, 0, B, 0, 0, 127, Wrap, TD6TD8),
    entry(Id::GroupSendOther, "group send, other", C, 25, 0, B, 0, 0, 127, Wrap, TD6TD8),
};

// This catches a missing or extra row but not two swapped rows, so the order has to be kept by
// hand.
static_assert(sizeof(kFields) / sizeof(kFields[0]) == static_cast<size_t>(Id::Count),
              "one entry per field");

} // namespace

const Field& field(Id id)
{
    const auto i = static_cast<size_t>(id);
    // An Id outside the table, Count included, gets the first entry (pitch), so the reference is
    // valid for whatever is passed.
    return kFields[i < static_cast<size_t>(Id::Count) ? i : 0];
}

const Field* begin() { return kFields; }
const Field* end() { return kFields + static_cast<size_t>(Id::Count); }

} // namespace gen1Fields
