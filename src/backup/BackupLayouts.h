#pragma once
// Where everything lies in a module backup file, per format: the chunks
// before and after the kit block, the kit slots, the digest and the header
// fields. The setup readers, the library reader and the backup writer all
// work from these tables, so an offset is written down once.

#include <QByteArray>
#include <QList>
#include <QString>

namespace BackupLayouts {

// Chunk lengths that are not fixed: the rest of the file, or the rest of the
// file but its trailing digest.
constexpr qint64 ToEnd = -1;
constexpr qint64 ToDigest = -2;
// An MD5 digest, as stored in the file.
constexpr qint64 DigestLength = 16;
// The header of a single-kit file (KIT-nnn.TD0): the kit image follows it.
constexpr qint64 SingleKitHeaderLength = 48;

struct Chunk {
    QString itemName;   // "Info", "Trig", "Sets", "Perc", "Patt"
    qint64 length;      // bytes, or ToEnd / ToDigest
};

struct Layout {
    QString format;             // "TD-20", "TD-20EXP", "TD-9", "TD-30", "TD-15", "TD-50", "TD-17"
    QString folderName;         // caption of the setup row
    QByteArray tag;             // the model tag in the first 8 bytes; empty when the header has none
    QList<Chunk> beforeKits;    // in file order, the header ("Info") first
    qint64 kitCount = 0;
    qint64 kitLength = 0;       // bytes of one kit image
    qint64 kitCommon = 0;       // bytes of a kit's common part; below kitLength: all common parts come first
    qint64 extraAfterSlots = 0; // bytes after the slots that belong to the kit block
    QList<Chunk> afterKits;     // chunks read after the kit block
    bool hashNeeded = false;    // an MD5 digest follows everything above
    QString afterDigestItem;    // item read after the digest when bytes remain ("Smpl"), or empty
    qint64 nameLocation = 1;    // internal-name field in the header, 1-based
    qint64 nameLen = 12;
    qint64 verLocation = 13;    // version field in the header, 1-based
    qint64 verLen = 4;

    qint64 headerLength() const;
    // File offset of the first kit slot.
    qint64 kitStart() const;
    // Bytes of all slots, without the extra bytes.
    qint64 slotsLength() const { return kitCount * kitLength; }
    bool split() const { return kitCommon > 0 && kitCommon < kitLength; }
    // 0-based offsets inside the kit block of slot n's common part and of the
    // rest of its image (1 <= n <= kitCount). In the contiguous layout the
    // rest follows the common part directly.
    qint64 commonOffset(qint64 n) const;
    qint64 restOffset(qint64 n) const;
};

const Layout& td20();      // 50 slots, version "1."
const Layout& td20exp();   // 100 slots, 160 more header bytes
const Layout& td9();
const Layout& td30();
const Layout& td15();      // also the TD-11
const Layout& td50();
const Layout& td17();

// The one rule for a TD-20-family backup: a version field (offset 12, 4
// bytes) starting "2." is the 100-slot TD-20EXP layout, anything else the
// 50-slot TD-20 layout.
bool isTD20ExpVersion(const QByteArray& version);
const Layout& td20Family(const QByteArray& file);

// The layout a model's backups are read with ("TD-11" uses the TD-15 layout,
// "TD-9v2" the TD-9 one); for "TD-20" and "TD-20EXP" the file decides (see
// td20Family). Null for a model without backups.
const Layout* forModel(const QString& model, const QByteArray& file = QByteArray());

// What the first bytes of a .td0 file say it is.
enum class FileKind {
    Backup,       // a module backup of `model`
    SingleKit,    // a single-kit file of `model`
    Unsupported,  // TD-25 files
    TD20Family,   // no tag, a TD-20 header: a TD-20 or TD-20EXP backup
    NotBackup,    // neither a known tag nor a TD-20 header
};

struct Identified {
    FileKind kind = FileKind::TD20Family;
    QString model;                      // "TD-50", ..., "TD-20" or "TD-20EXP"
    const Layout* layout = nullptr;     // the model's backup layout (null for Unsupported)
    qint64 kitsToRead = 0;              // kits the library reads from the file
    qint64 firstKit = 0;                // file offset of the first kit (its common part)
};

// Compares the first 8 bytes, trailing blanks removed and letter case
// ignored, with the known tags in order; no match is the TD-20 family when
// the bytes have a TD-20 backup's shape (hasTD20Shape), else no backup.
Identified identify(const QByteArray& file);

// Whether a file without a model tag has the shape of a TD-20-family
// backup: a header whose internal name and version (its first 16 bytes)
// are text, and, where the file reaches that far, a first kit slot that is
// not text (a kit's parameters hold bytes no text has). Its length is not
// judged: a reader refuses a file cut short with a message of its own (a
// file too short to hold the header has the shape when what it holds is
// text).
bool hasTD20Shape(const QByteArray& file);
// The same for a TD-9 backup: its version and internal name (its first 20
// bytes) text, and its first kit's common part not text.
bool hasTD9Shape(const QByteArray& file);
// Whether `length` bytes of `file` from `offset` on hold only bytes that a
// text holds (printable ASCII, tab, line and page ends, NUL padding); bytes
// past the end count as text.
bool isText(const QByteArray& file, qint64 offset, qint64 length);

} // namespace BackupLayouts
