#pragma once
// Saving a kit library: which writer a file gets, what every writer shares
// (the settings it reads, its result, its messages), and the one place where
// bytes reach the disk.
//
// Every writer renders the whole file in memory and either gives its bytes
// or refuses with the message to show; nothing is written until a writer has
// succeeded, and then through QSaveFile, so a failed or refused save leaves
// an existing file as it was. No writer changes the list it is given or the
// setup records its rows hold.

#include "kits/FileTypes.h"
#include "kits/drumKit.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class KitRowModel;
class TD0SetupInfo;

namespace LibraryWriter {

// What the writers read of the selected model's settings. The main window
// fills it from its module settings.
struct WriterContext {
    QString model;               // the selected model ("TD-20EXP", "TD-9v2", ...)
    QByteArray moduleID;         // SysEx model-ID bytes
    int kitBaseAddress = 0;      // first address byte of kit messages
    int maxKitCount = 0;         // user kits of the model
    bool sysexTransfer = false;  // the model's kits travel as SysEx
    DrumKitPtr blankKit;         // the model's blank kit, or null
};

// A rendered file, or the reason there is none.
struct WriteResult {
    QByteArray bytes;
    QString refusal;   // not empty: write nothing and show this

    bool ok() const { return refusal.isEmpty(); }
    static WriteResult refused(const QString& why) { return {QByteArray(), why}; }
};

// The writers the Save command chooses from.
enum class SaveFormat {
    ModuleBackup,    // .td0 backup of the TD-11, TD-15, TD-17, TD-20, TD-20EXP, TD-30, TD-50
    TD9Backup,       // .td9
    TextListing,     // .txt
    CakeWalkINS,     // .ins
    RawKitImages,    // .bin
    SysexDump,       // .syx, and every name no other writer takes
};

// The writer for a file name (with or without folder) saved while `model` is
// selected, by the last four characters of the name, letter case ignored:
//  - TD-20, TD-20EXP, TD-50, TD-30, TD-17, TD-15, TD-11: a module backup for
//    any ending but ".syx", ".txt", ".ins" and ".bin";
//  - TD-9, TD-9v2: a TD-9 backup for ".td9";
//  - then ".txt", ".ins", ".bin" for any model;
//  - a SysEx bulk dump for everything else.
SaveFormat chooseWriter(const QString& model, const QString& fileName);

// The document types the Save dialog offers for a model, in order.
QList<const FileType*> saveFileTypes(const QString& model);
// The Save dialog's filter string for a model (both letter cases of each
// extension).
QString saveFilter(const QString& model);
// A path whose file name has no extension gets the first extension of the
// document type chosen in the dialog (`selectedFilter` is that type's filter
// string or its label); any other path comes back unchanged.
QString withChosenExtension(const QString& path, const QString& selectedFilter);

// Renders the new library in `format`. `fileName` names the file being saved
// (the backups take their internal name from it).
WriteResult render(SaveFormat format, const KitRowModel& list, const WriterContext& context,
                   const QString& fileName);

// Writes `bytes` as the whole file at `path` through QSaveFile. Returns an
// empty string on success, else the message to show, which names the file;
// the file that was there before is then left as it was.
QString writeWholeFile(const QString& path, const QByteArray& bytes);

struct SaveOutcome {
    bool written = false;
    QString message;   // shown to the user when not empty
    // The file holds the library itself (a dump or a backup, which open
    // again as these kits, and its setup row when it has one), not a listing
    // or an export made from it.
    bool keepsTheLibrary = false;
};

// Whether a file of this format holds a setup row (a module backup does, a
// dump, a listing or an export does not).
bool holdsSetup(SaveFormat format);

// The Save command after its dialog: picks the writer by model and file name,
// renders the whole library (every kit row) and writes the file. A refusal
// or a failure writes nothing and comes back as the message. A file written
// without the library's setup row says so in the message, and does not keep
// the library.
SaveOutcome saveLibrary(const KitRowModel& list, const WriterContext& context, const QString& path);

// --- shared by the writers ----------------------------------------------------

// The setup record of the list's setup row (column-1 tag of row 0), or null.
std::shared_ptr<const TD0SetupInfo> setupOf(const KitRowModel& list);
// The kit number shown in column 2 of a row (its leading number; 0 when none).
qint64 kitNumberOf(const KitRowModel& list, int row);

// One kit row's binary image, as the image-writing formats take it.
struct KitImage {
    int row = -1;
    DrumKitPtr kit;
    QByteArray image;
    qint64 number = 0;   // the kit number of its row
};
// The images of the list's kit rows, top to bottom; kits without an image
// are left out.
QList<KitImage> kitImages(const KitRowModel& list);
// The same images handed over one at a time, each rendered only when its
// turn comes, so that a writer needs no more than one at once; stops, and
// gives false, when `take` gives false.
bool forEachKitImage(const KitRowModel& list, const std::function<bool(const KitImage&)>& take);
// Why `k` cannot go into a slot of `length` bytes numbered 1..lastSlot of a
// `model` file; empty when it fits.
QString slotProblem(const KitImage& k, qint64 length, qint64 lastSlot, const QString& model);
// Text as bytes, one per character (Latin-1). For the TD-3, whose kit names
// travel as 7-bit SysEx, a byte of 80h or more becomes a space.
QByteArray textBytes(const QString& text, const QString& model);
// The file name without its folder.
QString baseName(const QString& fileName);
// `name` without a final `extension` (letter case ignored).
QString withoutExtension(const QString& name, const QString& extension);
// Line end of the text files written (listing, instrument definition).
inline constexpr char lineEnd[] = "\n";

// --- messages -----------------------------------------------------------------

QString cannotSaveFile(const QString& fileName);
QString noBackupSetup(const QString& model);
QString damagedSetup(const QString& model);
QString kitImageDoesNotFit(qint64 kitNumber, const QString& kitName, qint64 length, qint64 expected);
QString kitNumberOutOfRange(qint64 kitNumber, const QString& kitName, const QString& model, qint64 lastSlot);
QString nothingToSaveAsSysex(const QString& model, bool hasKits);
QString noKitsToSave();
// Said once the kits are written to `files` (a quoted file name, or the
// names of several files), which have no place for the setup row `setupRow`
// (`patternsOnly`: its patterns went in, its other items did not); `kind`
// says what such a file is ("a SysEx dump"). Ends with how to keep the
// setup for `model`.
QString setupLeftOut(const QString& files, const QString& kind, const QString& setupRow, bool patternsOnly,
                     const QString& model);

} // namespace LibraryWriter
