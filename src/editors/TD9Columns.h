#pragma once
// The TD-9 editor's three grids and its kit-wide controls as data. Every
// range, position and encoding is the kit class's (td9DrumKit's field
// tables); this file adds the headings, the choice lists, which rows a
// column applies to, and the edit kinds, which name one setting across the
// whole editor:
//   0 tuning, 1 cymbal size, 2 decay       (Instruments)
//   3 volume, 4 ambience send              (Control Room)
//   5 pad note, 6-8 hi-hat notes, 9 X-Stick note  (MIDI)

#include "editors/KitControls.h"
#include "editors/ParameterGrid.h"

#include <functional>

class td9DrumKit;

namespace TD9Columns {

using KitOnShow = std::function<td9DrumKit*()>;

enum EditKind {
    kTuning = 0,
    kCymbalSize = 1,
    kDecay = 2,
    kVolume = 3,
    kAmbienceSend = 4,
    kPadNote = 5,
    kHHClosedBowNote = 6,
    kHHClosedEdgeNote = 7,
    kHHPedalNote = 8,
    kXStickNote = 9,
};

// "1-Kick" ... "11-Aux 1".
QStringList padNames();
// Rows of the two pads without a rim ("1-Kick", "10-Bell").
bool rimless(qint64 pad);

// The class of a side's instrument that picks its parameter cells: the kit's
// COSM type, or -1 when the instrument list cannot place the instrument (the
// TD-9's list is not the module's own, so an unplaced instrument is not
// taken for a kick; its parameters are read-only).
qint64 instrumentClass(td9DrumKit& kit, qint64 pad, bool head);

// The muffling choices of COSM types 1 to 3, and the fixed hi-hat choices.
QString mufflingChoices(qint64 cosmType);
QString fixedHiHatChoices();
// "L15", ..., "L1", "Center", "R1", ..., "R15": position i stores pan i - 15.
QStringList panChoices();

// --- Instruments ---------------------------------------------------------------
QVector<GridColumn> instrumentColumns(KitOnShow kit);
// Edit kinds 0 to 2, head in columns 1-4, rim in 5-8.
void addInstrumentCommits(ParameterGrid& grid, KitOnShow kit);

// --- Control Room ----------------------------------------------------------------
QVector<GridColumn> mixColumns(KitOnShow kit);
// Edit kinds 3 and 4, head in columns 1-3, rim in 4-6.
void addMixCommits(ParameterGrid& grid, KitOnShow kit);

// The seven pop-ups, in the order room type, room size, wall type, mic
// position, EQ low frequency, EQ high frequency, X-Stick switch; and the EQ
// switch as a radio pair ("EQ Off" 0; any other stored value shows "EQ On").
enum class Choice { RoomType, RoomSize, WallType, MicPosition, EQLoFreq, EQHiFreq, XStickSwitch, EQSwitch };
ChoiceDescriptor choice(Choice which, KitOnShow kit);

// The eight level fields: the four typed ones and the EQ gains clamp a value
// typed outside their range into the field and the kit; the cross-stick
// fields hand the kit what they show, and the kit refuses what it does not
// take. A kit's own value outside the range is shown as stored.
enum class Level { RoomShape, StudioLevel, MasterVolume, HHPedalVolume, EQLoGain, EQHiGain, XStickVol, XStickThresh };
NumberDescriptor level(Level which, KitOnShow kit);

// --- MIDI ------------------------------------------------------------------------
QVector<GridColumn> noteColumns(KitOnShow kit);
// Edit kinds 5 to 9: every number reaches the kit, which limits it to 0-128.
void addNoteCommits(ParameterGrid& grid, KitOnShow kit);

} // namespace TD9Columns
