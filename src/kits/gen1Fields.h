#pragma once
// The parameters of TD-6 and TD-8 kits as data. Each entry says where a field
// sits (1-based byte positions in the common block or in a pad record), how
// it is stored, the range the module accepts and what a setter does with a
// value outside it. gen1DrumKit's named accessors are one line each over this
// table, and an editor can build its grids from the same entries.

#include "kits/KitField.h"

namespace gen1Fields {

using Block = KitField::Block;
using Encoding = KitField::Encoding;
using OutOfRange = KitField::OutOfRange;

// Which modules keep the field.
enum Models : unsigned { TD6 = 1u, TD8 = 2u, TD6TD8 = 3u };

enum class Id {
    // pad record, head and rim halves
    Pitch,
    Decay,
    PadPatternNumber,
    MIDIGateTime,
    MIDINote,
    PadPatternVelocity,
    Level,
    AmbSend,
    PitchControl,
    // pad record tail, one per pad
    Pan,
    ShellDepth,
    HeadType,
    Muffling,
    Strainer,
    // common block
    StudioCode,
    StudioLevel,
    WallType,
    RoomSize,
    EQLoFreq,
    EQLoGain,
    EQHiFreq,
    EQHiGain,
    AmbienceSwitch,
    EQSwitch,
    BrushSwitch,
    HHPedalVolume,
    PedalPitch,
    MasterVolume,
    GroupSendKit,
    GroupSendPerc,
    GroupSendOther,
    Count
};

// A generic descriptor tagged with its Id.
struct Field : KitField {
    Id id;
};

// The entry of `id`; every Id below Count has one.
const Field& field(Id id);
// All entries, in Id order.
const Field* begin();
const Field* end();

} // namespace gen1Fields
