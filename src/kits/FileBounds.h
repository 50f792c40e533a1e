#pragma once
// The most one file (or one reception over MIDI) may bring in. Real libraries
// are far below these: the largest module backup is under 500 KB and no
// module holds more than a few hundred kits. The bounds keep a hostile or
// damaged file from costing memory out of proportion to what it can hold.

#include <QString>
#include <QtGlobal>

namespace FileBounds {

// The largest file any open path reads (library files, the bulk dump to be
// split, instrument lists, blank kits, the preferences file).
constexpr qint64 kMaxFileBytes = qint64(16) << 20;

// The most kits one read may add to a list.
constexpr int kMaxKitsPerRead = 1000;

// Shown when a file is larger than kMaxFileBytes; nothing is read.
QString fileTooLargeMessage(const QString& shownName);

// Shown when a read would add more than kMaxKitsPerRead kits; the kits read
// so far are taken back.
QString tooManyKitsMessage();

} // namespace FileBounds
