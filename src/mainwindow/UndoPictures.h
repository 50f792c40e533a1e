#pragma once
// The pictures the Undo history keeps of a kit list: each kit frozen as it
// was, and the rows in blocks that pictures taken before and after a step
// share where the step left them alone.

#include "library/KitRowModel.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

namespace undo {

// A kit as it was at one moment. Nothing edits `copy`: a list that gets the
// kit back gets a clone of it, or the very kit it was taken from while that
// one still holds these contents.
//
// A source kit is not copied: `shared`, its copy is the kit itself, which
// nothing changes in place (a command puts a changed copy into its row).
struct FrozenKit {
    DrumKitPtr copy;
    QByteArray state;             // EditingCycle::kitState; empty while shared
    bool edited = false;          // noted in its list as changed in an editor
    bool shared = false;          // `copy` is the list's kit itself
    std::weak_ptr<drumKit> live;  // the list's kit that holds these contents
};
using FrozenPtr = std::shared_ptr<FrozenKit>;

struct RowPicture {
    KitRow row;               // its kit tags empty, its selection and openness off: the kits are in `kits`
    QVector<FrozenPtr> kits;  // one per column, null where the tag holds no kit
};
using TopPtr = std::shared_ptr<const RowPicture>;

// The top-level rows of a list in order, in blocks that pictures share: a
// picture taken after a step that changed a few rows holds the blocks of
// the picture before that those rows are not in.
using Chunk = std::shared_ptr<const QVector<TopPtr>>;
constexpr qsizetype kChunkRows = 256;

struct Contents {
    QVector<Chunk> chunks;
    qsizetype count = 0;
};

// The rows under a top-level row, shared by every picture in which they
// stand the same (texts, tags, kits, selection and openness): most steps
// leave the open kits of a list alone.
using UnderPtr = std::shared_ptr<const QVector<RowPicture>>;

// A top-level row open in a picture, with the rows under it.
struct OpenBlock {
    qsizetype top = 0;
    bool expanded = false;      // the row's own mark (a row may have rows under it without it)
    UnderPtr under;             // null: no rows under it

    bool operator==(const OpenBlock& o) const { return top == o.top && expanded == o.expanded && under == o.under; }
};

struct ListPicture {
    bool valid = false;
    Contents contents;
    QVector<QPair<qsizetype, qsizetype>> selected;  // runs [first, end) of selected top rows
    QVector<OpenBlock> open;                          // in order of their rows; shared where the same
    QString firstKitNumber;                           // the New Library's only
    qint64 numberedFrom = -1;                         // KitRowModel::numberedFrom
    int numberColumn = 2;
};

// A clone with every byte of the kit: copies made for a paste may erase pad
// patterns, a picture never does.
DrumKitPtr exactClone(drumKit& kit);

// A shared kit's copy made: the picture no longer holds the list's kit.
void copyShared(FrozenKit& f);

// Whether `a` names the kit `b`, without taking it.
bool sameObject(const std::weak_ptr<drumKit>& a, const DrumKitPtr& b);

// Whether a row is a top-level row of its list: the rows under an open kit
// or setup show what those hold. A row before any top-level one counts as one.
inline bool isTop(const QVector<KitRow>& rows, qsizetype r, bool seenTop)
{
    return rows[r].depth == 0 || !seenTop;
}

// The same texts, kits and tags.
bool sameRow(const RowPicture& a, const RowPicture& b);

// Whether two pictures of a list hold the same for Save: the same top rows
// in order, with the same texts and tags and each kit the same bytes (and
// the same note as edited), and the same first kit number; the selection
// and the open kits aside. Two kits alike in every byte that changed places
// leave a list the same.
bool sameContents(const ListPicture& a, const ListPicture& b);

// The top rows of `c` in order.
QVector<const TopPtr*> topsOf(const Contents& c);

// Moves the rows of `pending` into new blocks at the end of `c`: the whole
// blocks they fill, and with `all` the rest as one more.
void appendChunked(Contents& c, QVector<TopPtr>& pending, bool all);

// Where a picture looks for rows under a top-level row that an earlier
// picture of the list already holds: by the top row's own picture (shared
// by pictures where the step left it alone), else by its place.
struct UnderFinder {
    QHash<const RowPicture*, UnderPtr> byTop;
    QHash<qsizetype, UnderPtr> byPlace;
    Contents keep;              // holds the tops named in byTop
    QVector<OpenBlock> open;    // the picture's, for a picture with the same to share

    UnderFinder() = default;
    explicit UnderFinder(const ListPicture* p);
    UnderPtr find(const TopPtr& top, qsizetype place) const;
};

// The picture's rows as the list held them, selection and open kits included.
QVector<RowPicture> rowsOf(const ListPicture& p);

// The top rows of a list of `count` rows whose first `prefix` and last
// `suffix` are those of `before`: the whole blocks of `before` among them
// are shared, and `changed(i)` pictures each other row i (it may be asked
// more than once). Where the count stands, a block of `before` whose rows
// `changed` gives back as they were is shared too.
Contents spliced(const Contents& before, qsizetype count, qsizetype prefix, qsizetype suffix,
                 const std::function<TopPtr(qsizetype)>& changed);

// What a picture holds, in bytes (an estimate of the heap it takes), but
// for the blocks, rows and frozen kits `counted` already holds (it takes in
// those of this picture).
qint64 heldBytesOf(const ListPicture& p, QSet<const void*>& counted);

} // namespace undo
