#pragma once
// The parameters of TD-6 and TD-8 kits as data. Each entry says where a field
// sits (1-based byte positions in the common block or in a pad record), how
// it is stored, the range the module accepts and what a setter does with a
// value outside it. gen1DrumKit's named accessors are one line each over this
// table, and an editor can build its grids from the same entries.

#include <QtGlobal>

namespace gen1Fields {

enum class Block {
    Common,   // the kit's common block
    Pad,      // a pad record (head half, rim half, tail)
};

enum class Encoding {
    Byte,     // one byte holding value + offset
    Switch,   // one byte; only bit 0 is read
    Nibbles,  // four bytes: 0, then bits 8-11, 4-7 and 0-3 of value + offset
};

enum class OutOfRange {
    StoreLowBits,  // value + offset is stored as the encoding can hold it (8 bits, or nibbles)
    Refuse,        // a value outside min..max leaves the field unchanged
};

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

struct Field {
    Id id;
    const char* name;
    Block block;
    int headPos;      // 1-based position of the field (of its head half on a pad)
    int rimPos;       // 1-based position in the rim half; 0 when the field is the pad's own
    Encoding encoding;
    int offset;       // stored = value + offset
    int minValue;     // the range the module accepts, as values (not stored forms)
    int maxValue;
    OutOfRange outOfRange;
    unsigned models;  // Models bits

    int width() const { return encoding == Encoding::Nibbles ? 4 : 1; }
    bool perHalf() const { return rimPos != 0; }
};

// The entry of `id`; every Id below Count has one.
const Field& field(Id id);
// All entries, in Id order.
const Field* begin();
const Field* end();

} // namespace gen1Fields
