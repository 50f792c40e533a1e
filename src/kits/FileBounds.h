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

// The most kits one read may add to a list: as many as whole kits of its
// model its bytes can hold, so that every whole kit of a file within the file
// bound loads, and kSpareKits more for kits that are not whole. A kit that is
// only a packet or two (a file of damaged packets, or of copies the bytes
// cannot tell apart, can make a kit per packet) costs a whole kit's memory:
// bounded so, such a read costs little more than a file of whole kits.
constexpr int kSpareKits = 1000;
// `bytes`: the data read; `wholeKitBytes`: the fewest bytes a whole kit of
// the model takes in them (0 where that is not known: the bound is then
// kSpareKits).
qint64 maxKitsPerRead(qint64 bytes, qint64 wholeKitBytes);

// Keeps the memory a read or a save frees for the next one. The C library
// hands the top of its heap back to the system whenever a block larger than
// a few hundred KB is freed, and a dump is read whole and rendered whole:
// without this, every open or save finds its pages unmapped again and
// spends more time faulting them in than on the bytes (three quarters of a
// 100-kit dump's read and write). Called once, at the start of the program.
void keepFreedMemoryForFiles();

// Shown when a file is larger than kMaxFileBytes; nothing is read.
// `notDone` is what the refused command would have done to it: "loaded",
// "split", "sent"; the message ends "Nothing was <notDone>.".
QString fileTooLargeMessage(const QString& shownName, const QString& notDone = QStringLiteral("loaded"));

// What a read of too many kits came from: it decides what the user can do.
enum class KitSource {
    BulkDump,      // a SysEx file, or data received when no file is named
    UnsplitDump,   // the same of a module whose dumps the bulk-dump splitter does not take
    TextDump,      // a text dump, which the splitter does not take either
    NoSoundKit,    // a SysEx file or data the splitter takes, none of whose kits loads without a
                   // question: its kits part would be empty
};

// Shown when a read would add more kits than maxKitsPerRead(); the kits read
// so far are taken back. Over kSpareKits of such data's kits are only parts
// of kits. Names the file (`shownName`;
// empty: data received over MIDI), says what was counted and the way to the
// file's whole kits that works for it, or that no way loads them.
QString tooManyKitsMessage(const QString& shownName = QString(), KitSource source = KitSource::BulkDump);

} // namespace FileBounds
