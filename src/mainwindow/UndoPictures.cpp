/*
 * Works on frozen pictures of a kit list: compares them, turns them back into rows, builds a new
 * one from an old one and estimates their memory. Top rows sit in shared immutable blocks, so the
 * functions here pass over pointers they find equal and look inside only where these differ.
 * spliced keeps the blocks a step left alone and sends the other rows through appendChunked, which
 * cuts them into new blocks. Selection and rows under open kits are stored apart from the blocks,
 * and rowsOf merges them back by the place of each top row.
 */
#include "mainwindow/UndoPictures.h"

#include "editors/EditingCycle.h"
#include "kits/drumUtilities.h"

#include <algorithm>

namespace undo {

DrumKitPtr exactClone(drumKit& kit)
{
    return drumUtilities::cloneErasing(kit, false);
}

bool sameObject(const std::weak_ptr<drumKit>& a, const DrumKitPtr& b)
{
    // Compares ownership, not addresses, so it works even once the kit is gone, and a new kit at a
    // reused address does not match. A null b matches nothing.
    return b && !a.owner_before(b) && !b.owner_before(a);
}

QVector<const TopPtr*> topsOf(const Contents& c)
{
    // The pointers lead into the blocks of c, so they hold only while those blocks live.
    QVector<const TopPtr*> out;
    out.reserve(c.count);
    for (const Chunk& chunk : c.chunks)
        for (const TopPtr& t : *chunk)
            out.append(&t);
    return out;
}

void appendChunked(Contents& c, QVector<TopPtr>& pending, bool all)
{
    // With 600 rows pending this cuts two blocks of 256 and leaves 88 waiting; with all set, those
    // 88 become a third, shorter block.
    while (pending.size() >= kChunkRows || (all && !pending.isEmpty())) {
        const qsizetype n = std::min(kChunkRows, pending.size());
        c.chunks.append(std::make_shared<const QVector<TopPtr>>(pending.mid(0, n)));
        c.count += n;
        pending.remove(0, n);
    }
}

QVector<RowPicture> rowsOf(const ListPicture& p)
{
    QVector<RowPicture> out;
    out.reserve(p.contents.count);
    // t is the place of the top row; run and open only move forward, which relies on both lists
    // being in row order.
    qsizetype t = 0;
    qsizetype run = 0;
    qsizetype open = 0;
    for (const Chunk& chunk : p.contents.chunks) {
        for (const TopPtr& top : *chunk) {
            out.append(*top);
            RowPicture& rp = out.last();
            // Runs exclude their end: at t = 5 the run [2, 5) is passed over.
            while (run < p.selected.size() && p.selected[run].second <= t)
                ++run;
            rp.row.selected = run < p.selected.size() && p.selected[run].first <= t;
            if (open < p.open.size() && p.open[open].top == t) {
                // rp must be written before the rows under it are appended, since growing out can
                // move its rows and leave rp dangling.
                rp.row.expanded = p.open[open].expanded;
                if (p.open[open].under)
                    out.append(*p.open[open].under);
                ++open;
            }
            ++t;
        }
    }
    return out;
}

UnderFinder::UnderFinder(const ListPicture* p)
{
    if (!p || !p->valid || p->open.isEmpty())
        return;
    // byTop is keyed by raw addresses; keeping the contents stops a freed row's address from being
    // reused by another row.
    keep = p->contents;
    open = p->open;
    const QVector<const TopPtr*> tops = topsOf(keep);
    for (const OpenBlock& b : p->open) {
        if (!b.under)
            continue;
        byPlace.insert(b.top, b.under);
        if (b.top < tops.size())
            byTop.insert(tops[b.top]->get(), b.under);
    }
}

UnderPtr UnderFinder::find(const TopPtr& top, qsizetype place) const
{
    const UnderPtr byRow = top ? byTop.value(top.get()) : nullptr;
    return byRow ? byRow : byPlace.value(place);
}

// Kits are compared by pointer here, where sameContents compares their bytes. Selection and
// openness are not looked at.
bool sameRow(const RowPicture& a, const RowPicture& b)
{
    if (a.row.cells != b.row.cells || a.row.folder != b.row.folder || a.row.depth != b.row.depth || a.kits != b.kits
        || a.row.tags.size() != b.row.tags.size())
        return false;
    for (qsizetype c = 0; c < a.row.tags.size(); ++c) {
        if (a.row.tags[c].setup != b.row.tags[c].setup || a.row.tags[c].value != b.row.tags[c].value)
            return false;
    }
    return true;
}

namespace {

QByteArray stateOf(const FrozenKit& f)
{
    // A shared kit has no stored state, so its bytes are read from the kit itself.
    return f.shared ? EditingCycle::kitState(*f.copy) : f.state;
}

bool sameKit(const FrozenPtr& a, const FrozenPtr& b)
{
    if (a == b)
        return true;
    // Two nulls were already equal above, so a null here means only one side has a kit.
    return a && b && a->edited == b->edited && stateOf(*a) == stateOf(*b);
}

// The number each kit row shows, in the two pictures alike: from the list's
// numbering (its first number plus the kit's place) or the row's own text.
bool sameNumbersShown(const ListPicture& a, const QVector<const TopPtr*>& x, const ListPicture& b,
                      const QVector<const TopPtr*>& y)
{
    constexpr int kNumberColumn = 2;
    const auto shown = [](const ListPicture& p, const RowPicture& r, qint64 place) {
        // Numbered from 5, the third kit row (place 2) shows 7; a negative start means the row's
        // own text counts.
        if (p.numberedFrom >= 0)
            return QString::number(p.numberedFrom + place);
        return r.row.cells.value(kNumberColumn);
    };
    qint64 place = 0;
    for (qsizetype i = 0; i < x.size(); ++i) {
        const RowPicture& p = **x[i];
        // Rows without a kit, setup or value in their first column are skipped and do not advance
        // the number.
        const bool kitRow = !p.row.tags.isEmpty() && (p.kits.value(0) || p.row.tags[0].setup || p.row.tags[0].value.isValid());
        if (!kitRow)
            continue;
        if (shown(a, p, place) != shown(b, **y[i], place))
            return false;
        ++place;
    }
    return true;
}

} // namespace

bool sameContents(const ListPicture& a, const ListPicture& b)
{
    if (a.firstKitNumber != b.firstKitNumber || a.contents.count != b.contents.count)
        return false;
    const QVector<const TopPtr*> x = topsOf(a.contents);
    const QVector<const TopPtr*> y = topsOf(b.contents);
    // A kit's number is shown from the list's numbering where it has one,
    // not from its row: a renumbering is a change where it changes a number
    // the list shows.
    if (a.numberedFrom != b.numberedFrom && !sameNumbersShown(a, x, b, y))
        return false;
    for (qsizetype i = 0; i < x.size(); ++i) {
        const RowPicture& p = **x[i];
        const RowPicture& q = **y[i];
        // Pictures that share a row need no byte comparison, which can mean serializing kits.
        if (&p == &q)
            continue;
        if (p.row.cells != q.row.cells || p.row.folder != q.row.folder || p.row.depth != q.row.depth
            || p.row.tags.size() != q.row.tags.size() || p.kits.size() != q.kits.size())
            return false;
        for (qsizetype c = 0; c < p.row.tags.size(); ++c) {
            if (p.row.tags[c].setup != q.row.tags[c].setup || p.row.tags[c].value != q.row.tags[c].value)
                return false;
        }
        for (qsizetype c = 0; c < p.kits.size(); ++c) {
            if (!sameKit(p.kits[c], q.kits[c]))
                return false;
        }
    }
    return true;
}

void copyShared(FrozenKit& f)
{
    if (!f.shared)
        return;
    // Takes the bytes as they are now, so this has to run before the list's kit is changed.
    f.state = EditingCycle::kitState(*f.copy);
    f.copy = exactClone(*f.copy);
    f.shared = false;
}

Contents spliced(const Contents& before, qsizetype count, qsizetype prefix, qsizetype suffix,
                 const std::function<TopPtr(qsizetype)>& changed)
{
    const QVector<const TopPtr*> was = topsOf(before);
    const qsizetype nb = was.size();
    Contents c;
    // Whole blocks of the rows before the change, then the changed rows
    // (with what is left of the blocks they cut), then whole blocks after.
    qsizetype from = 0;
    qsizetype chunk = 0;
    // Say blocks of 256, 256 and 88 rows, with one row inserted at 300: prefix 300, suffix 300,
    // count 601. The first block is kept here, the last one below, and new rows 256 to 512 are
    // rebuilt as blocks of 256 and 1.
    while (chunk < before.chunks.size() && from + before.chunks[chunk]->size() <= prefix) {
        c.chunks.append(before.chunks[chunk]);
        c.count += before.chunks[chunk]->size();
        from += before.chunks[chunk++]->size();
    }
    qsizetype tailChunk = before.chunks.size();
    qsizetype tailFrom = nb;
    // Stopping at chunk keeps a block from being taken both as head and as tail.
    while (tailChunk > chunk && tailFrom - before.chunks[tailChunk - 1]->size() >= nb - suffix)
        tailFrom -= before.chunks[--tailChunk]->size();
    // The start of the tail in places of the new list: 512 becomes 513 in that example.
    const qsizetype tailAfter = tailFrom - nb + count;
    // Prefix and suffix must not overlap in either list, or a place would have two sources.
    const auto rowAt = [&](qsizetype i) -> TopPtr {
        if (i < prefix)
            return *was[i];
        if (i >= count - suffix)
            return *was[i - count + nb];
        return changed(i);
    };
    // Where no row moved, a block of the rows between whose every row is
    // the one it held is that block itself.
    QHash<qsizetype, qsizetype> blockAt;
    if (count == nb) {
        for (qsizetype b = chunk, start = from; b < tailChunk; start += before.chunks[b++]->size())
            blockAt.insert(start, b);
    }
    QVector<TopPtr> pending;
    for (qsizetype i = from; i < tailAfter;) {
        // An old block can be reused only with nothing pending, as the pending rows have to come
        // before it.
        const auto block = pending.isEmpty() ? blockAt.constFind(i) : blockAt.constEnd();
        if (block != blockAt.constEnd()) {
            const Chunk& old = before.chunks[*block];
            bool kept = true;
            // Compares row pointers, so a row pictured anew with equal contents still breaks the
            // block.
            for (qsizetype k = 0; kept && k < old->size(); ++k)
                kept = rowAt(i + k) == old->at(k);
            if (kept) {
                c.chunks.append(old);
                c.count += old->size();
                i += old->size();
                continue;
            }
        }
        pending.append(rowAt(i++));
        appendChunked(c, pending, false);
    }
    appendChunked(c, pending, true);
    for (; tailChunk < before.chunks.size(); ++tailChunk) {
        c.chunks.append(before.chunks[tailChunk]);
        c.count += before.chunks[tailChunk]->size();
    }
    return c;
}

// Carry the same set from picture to picture: what they share is charged to the first one counted,
// so the result depends on their order.
qint64 heldBytesOf(const ListPicture& p, QSet<const void*>& counted)
{
    if (!p.valid)
        return 0;
    qint64 bytes = 0;
    const auto kit = [&](const FrozenPtr& f) {
        if (!f || counted.contains(f.get()))
            return;
        counted.insert(f.get());
        // The state and the copy hold the kit's bytes about once each; a
        // shared kit's bytes are the list's.
        bytes += qint64(sizeof(FrozenKit)) + (f->shared ? 0 : 2 * f->state.size());
    };
    // Texts, tags and kit lists that pictures share count once.
    const auto once = [&](const void* data) {
        if (!data || counted.contains(data))
            return false;
        counted.insert(data);
        return true;
    };
    const auto row = [&](const RowPicture& rp) {
        bytes += qint64(sizeof(RowPicture));
        // A QString takes two bytes per UTF-16 unit.
        for (const QString& cell : rp.row.cells)
            bytes += once(cell.constData()) ? cell.size() * 2 : 0;
        bytes += once(rp.row.tags.constData()) ? rp.row.tags.size() * qint64(sizeof(CellTag)) : 0;
        bytes += once(rp.kits.constData()) ? rp.kits.size() * qint64(sizeof(FrozenPtr)) : 0;
        for (const FrozenPtr& f : rp.kits)
            kit(f);
    };
    bytes += p.contents.chunks.size() * qint64(sizeof(Chunk)) + p.selected.size() * qint64(2 * sizeof(qsizetype));
    for (const Chunk& chunk : p.contents.chunks) {
        // A counted block had its rows counted with it, so all of it is skipped.
        if (counted.contains(chunk.get()))
            continue;
        counted.insert(chunk.get());
        bytes += chunk->size() * qint64(sizeof(TopPtr));
        for (const TopPtr& top : *chunk) {
            if (!counted.contains(top.get())) {
                counted.insert(top.get());
                row(*top);
            }
        }
    }
    // Must be asked before the insert below, after which the list would look already counted.
    const bool openCounted = counted.contains(p.open.constData());
    counted.insert(p.open.constData());
    for (const OpenBlock& b : p.open) {
        bytes += openCounted ? 0 : qint64(sizeof(OpenBlock));
        if (!b.under || counted.contains(b.under.get()))
            continue;
        counted.insert(b.under.get());
        for (const RowPicture& rp : *b.under)
            row(rp);
    }
    return bytes;
}

} // namespace undo
