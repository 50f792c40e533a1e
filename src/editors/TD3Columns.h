#pragma once
// The TD-3 editor's pad grid and ambience as data: the nine pad rows, the
// eight columns (head instrument, volume and MIDI note, the same for the
// rim, the pad's panning) and the module's fifteen ambience types. Ranges
// come from td3DrumKit's field table.

#include "editors/ParameterGrid.h"

#include <functional>

class td3DrumKit;

namespace TD3Columns {

// The edit kind of both MIDI note columns.
constexpr int kMidiNote = 1;

// "1-Kick" ... "9-Ride", row r standing for pad r + 1.
QStringList padNames();
// Volumes 0..15, position i standing for volume i.
QStringList volumeChoices();
// "L15" ... "Center" ... "R15", position i standing for pan code i.
QStringList panChoices();
// The ambience types, position i standing for ambience code i.
QStringList ambienceTypes();

// The columns; `kit` gives the kit on show (may be null).
QVector<GridColumn> columns(std::function<td3DrumKit*()> kit);

// Typed MIDI notes 1..127: the head's in the head columns, else the rim's.
TypedCommit midiNote(std::function<td3DrumKit*()> kit);

} // namespace TD3Columns
