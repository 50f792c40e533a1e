#pragma once
// The paste map of Paste Special, without widgets: the choices offered for
// every head and rim cell, the plain map, the check of a stored map against
// the choices, what each cell shows and what the Quick Select buttons write.
//
// A paste map holds two codes per destination pad (head, then rim): 0 pastes
// nothing, 2p-1 is the head of the clipboard kit's pad p, 2p its rim, and -1
// marks a rim that does not exist (nothing is pasted).

#include "kits/drumKit.h"

#include <QString>
#include <QVector>

namespace PasteSpecialMap {

struct Choice {
    QString name;
    qint64 code = 0;
};

// "NONE" (0), then per pad p = 1..padCount its head (code 2p-1) and its rim
// (code 2p, or "No Rim" with -1). On the TD-17 and TD-50 pad 1 has no rim and
// every other pad has one; elsewhere the kit's hasRim decides. Always
// 2 * padCount + 1 choices; each choice but "No Rim" carries its position.
QVector<Choice> choices(drumKit& kit, int padCount, const QString& moduleName);

// The codes of choices 1..end: every pad takes its own head and rim.
QVector<qint64> plainMap(const QVector<Choice>& choices);

// Makes a stored map fit the choices before it is shown: a map of the wrong
// size becomes the plain map; in a map of the right size every entry that no
// cell could show is reset to its plain value (a head outside 0..2n, a rim
// outside -1..2n, a code that names a "No Rim" choice, a rim of -1 where the
// clipboard pad of the row's number has a rim, a rim code where it has none).
// Returns the number of entries changed (the whole map when rebuilt).
int fitMap(QVector<qint64>& map, const QVector<Choice>& choices);

// The position of the choice that map entry `entry` shows: the entry's code,
// or for a rim of -1 the rim choice of the row's own pad. -1 when the entry
// names no choice.
int shownChoice(const QVector<qint64>& map, const QVector<Choice>& choices, int entry);

// The label of the clipboard kit: its name, or "name : comment".
QString kitLabel(const drumKit& kit);

enum class QuickSelect { None, All, KickAndSnare, Toms, Cymbals, Aux };

// Entries first..last (0-based, inclusive) that a button sets; the two
// whole-map buttons give last = -1.
struct EntryRange {
    int first = 0;
    int last = -1;
};
EntryRange quickSelectRange(QuickSelect button, const QString& moduleName);

// Applies a Quick Select button: "None" writes 0 and the others k + 1 into
// every entry k of the range, skipping entries that hold -1. A ranged button
// whose range ends past the map does nothing. True when it acted, so that
// the list is redrawn ("None" and "All" always act).
bool quickSelect(QVector<qint64>& map, QuickSelect button, const QString& moduleName);

} // namespace PasteSpecialMap
