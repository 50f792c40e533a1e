#pragma once
// The COSM editor's grid as data: the pad rows of TD-20/TD-20EXP and TD-12
// kits, and the ten columns over the head or the rim side of every pad. Which
// parameters a cell offers follows the pad's COSM type; the ranges, codes and
// choice lists are the kit class's (gen2Layout).

#include "editors/ParameterGrid.h"

#include <functional>

class gen2DrumKit;

namespace COSMColumns {

// The edit kind of the Tuning column.
constexpr int kTuning = 0;

// "1-Kick" ... in pad order: 15 names for TD-20 kits, 12 for the TD-12.
QStringList padNames(bool td20);

// The columns; `kit` gives the kit on show (may be null), `head` the side.
QVector<GridColumn> columns(std::function<gen2DrumKit*()> kit, std::function<bool()> head);

// Typed head tuning: -480..480, written with setHeadTuning.
TypedCommit tuning(std::function<gen2DrumKit*()> kit, std::function<bool()> head);

} // namespace COSMColumns
