#include "mainwindow/UndoPictures.h"

#include "kits/drumUtilities.h"

#include <algorithm>

namespace undo {

DrumKitPtr exactClone(drumKit& kit)
{
    bool& erase = drumUtilities::state().erasePadPattern;
    const bool was = erase;
    erase = false;
    DrumKitPtr copy = kit.clone();
    erase = was;
    return copy;
}

bool sameObject(const std::weak_ptr<drumKit>& a, const DrumKitPtr& b)
{
    return b && !a.owner_before(b) && !b.owner_before(a);
}

QVector<const TopPtr*> topsOf(const Contents& c)
{
    QVector<const TopPtr*> out;
    out.reserve(c.count);
    for (const Chunk& chunk : c.chunks)
        for (const TopPtr& t : *chunk)
            out.append(&t);
    return out;
}

void appendChunked(Contents& c, QVector<TopPtr>& pending, bool all)
{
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
    qsizetype t = 0;
    qsizetype run = 0;
    qsizetype open = 0;
    for (const Chunk& chunk : p.contents.chunks) {
        for (const TopPtr& top : *chunk) {
            out.append(*top);
            RowPicture& rp = out.last();
            while (run < p.selected.size() && p.selected[run].second <= t)
                ++run;
            rp.row.selected = run < p.selected.size() && p.selected[run].first <= t;
            if (open < p.open.size() && p.open[open].top == t) {
                rp.row.expanded = p.open[open].expanded;
                out.append(p.open[open++].under);
            }
            ++t;
        }
    }
    return out;
}

} // namespace undo
