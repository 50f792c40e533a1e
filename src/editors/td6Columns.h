#pragma once
// The TD-6/TD-8 editor's two grids as data: the pad names of each module,
// the room list, the pad grid (instruments, pitch, decay, level, ambience
// send, pan; on the TD-8 the COSM settings whose cells follow the pad's COSM
// type) and the MIDI grid (note, gate time, pad pattern and two switches per
// half). Ranges and stored forms come from gen1Fields.

#include "editors/ParameterGrid.h"

#include <functional>

class gen1DrumKit;

namespace td6Columns {

// Edit kinds of the pad grid (head half); a rim cell's kind is kRim + kind.
constexpr int kAmbSend = 0;
constexpr int kDecay = 1;
constexpr int kLevel = 2;
constexpr int kPitch = 6;
// Edit kinds of the MIDI grid (head half); the rim's are kRim + kind.
constexpr int kGate = 3;
constexpr int kNote = 4;
constexpr int kPattern = 5;
constexpr int kRim = 10;

using KitSource = std::function<gen1DrumKit*()>;

// Row names in pad-record order: "1-Kick 1" ... on the TD-8, "1-Kick",
// "dummy", "2-Snare" ... on the TD-6.
QStringList padNames(bool td8);
// The room types by position: "OFF" first; the TD-8's list has "BEACH".
QStringList roomTypes(bool td8);
// "L15" ... "CNTR" ... "R15", "RAND", "ALT": the pan codes 0..32.
QStringList panChoices();
// Pads 1, 2, 11 and 12 have no rim.
bool padHasRim(qint64 pad);
// The first column of the rim half in the pad grid.
int rimIndex(bool td8);

// The pad grid: 12 columns on the TD-6, 15 on the TD-8.
QVector<GridColumn> padColumns(bool td8, const KitSource& kit);
// The pad grid's edit kinds.
void addPadCommits(ParameterGrid& grid, const KitSource& kit);

// The MIDI grid's 11 columns, the same for both modules.
QVector<GridColumn> midiColumns(const KitSource& kit);
void addMIDICommits(ParameterGrid& grid, const KitSource& kit);

} // namespace td6Columns
