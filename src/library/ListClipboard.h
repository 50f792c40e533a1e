#pragma once
// The program's own clipboard of the two kit lists: three independent slots
// that the main window holds once and hands to the list operations by
// reference. The system clipboard is never involved.

#include "kits/drumKit.h"

#include <QByteArray>
#include <QtGlobal>

struct ListClipboard {
    // The kit of the row copied or cut: the very object, cloned only when
    // pasted. Nothing changes a list's kit in place, so it stays the kit as
    // it was copied.
    DrumKitPtr& kitClip;
    // A copy of one pad's raw instrument record; empty when nothing is on it.
    QByteArray& instrClip;
    // A row of the source list: 0 its setup row, k its setup item row k; -1 none.
    qint64& td0Clip;
};
