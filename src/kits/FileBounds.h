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

// Keeps the memory a read or a save frees for the next one. The C library
// hands the top of its heap back to the system whenever a block larger than
// a few hundred KB is freed, and a dump is read whole and rendered whole:
// without this, every open or save finds its pages unmapped again and
// spends more time faulting them in than on the bytes (three quarters of a
// 100-kit dump's read and write). Called once, at the start of the program.
void keepFreedMemoryForFiles();

// Shown when a file is larger than kMaxFileBytes; nothing is read.
QString fileTooLargeMessage(const QString& shownName);

// What a read of too many kits came from: it decides what the user can do.
enum class KitSource {
    BulkDump,   // a SysEx file, or data received when no file is named
    TextDump,   // a text dump, which the bulk-dump splitter does not take
};

// Shown when a read would add more than kMaxKitsPerRead kits; the kits read
// so far are taken back. Names the file (`shownName`; empty: data received
// over MIDI), says what was counted and what the user can do instead.
QString tooManyKitsMessage(const QString& shownName = QString(), KitSource source = KitSource::BulkDump);

} // namespace FileBounds
