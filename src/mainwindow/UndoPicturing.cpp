// How the Undo history pictures a list: each kit frozen as it was, and the
// rows as they stand, sharing what pictures before held where a step left
// it alone.

#include "mainwindow/UndoHistoryImpl.h"

#include "editors/EditingCycle.h"

#include <algorithm>

void UndoHistory::Impl::remember(const DrumKitPtr& kit, const FrozenPtr& f)
{
    const auto it = frozen.find(kit.get());
    if (it != frozen.end() && it.value() != f && sameObject(it.value()->live, kit))
        it.value()->live.reset();
    f->live = kit;
    frozen.insert(kit.get(), f);
}

FrozenPtr UndoHistory::Impl::knownFrozen(const DrumKitPtr& kit) const
{
    const auto it = frozen.constFind(kit.get());
    return it != frozen.constEnd() && sameObject(it.value()->live, kit) ? it.value() : nullptr;
}

FrozenPtr UndoHistory::Impl::freeze(List l, const DrumKitPtr& kit, bool checked, const FrozenPtr& before,
                                    bool share)
{
    const bool edited = model(l).isEditedKit(kit);
    const FrozenPtr known = knownFrozen(kit);
    if (known && known->edited == edited) {
        if (!share)
            copyShared(*known);
        if (!checked || known->shared)
            return known;
    }
    const QByteArray state = !share || checked ? EditingCycle::kitState(*kit) : QByteArray();
    if (known && known->edited == edited && known->state == state)
        return known;
    // A shared picture's copy is the kit that stood there, which nothing
    // changed in place: an editor's OK that changed no source kit puts
    // clones with the same bytes in, and makes no step.
    if (before && before->edited == edited && !state.isEmpty()
        && (before->shared ? EditingCycle::kitState(*before->copy) : before->state) == state) {
        remember(kit, before);
        return before;
    }
    auto f = std::make_shared<FrozenKit>();
    f->edited = edited;
    if (share) {
        f->copy = kit;
        f->shared = true;
    } else {
        f->copy = exactClone(*kit);
        // A kit still held as received parts is whole once cloned.
        f->state = EditingCycle::kitState(*kit);
    }
    remember(kit, f);
    return f;
}

FrozenPtr UndoHistory::Impl::frozenAsBegun(List l, const DrumKitPtr& kit)
{
    const FrozenPtr f = knownFrozen(kit);
    return f ? f : freeze(l, kit, false, nullptr, l == List::Source);
}

RowPicture UndoHistory::Impl::pictureOf(const KitRow& row,
                                        const std::function<FrozenPtr(const DrumKitPtr&, qsizetype)>& freezer)
{
    RowPicture rp;
    rp.row.cells = row.cells;
    rp.row.folder = row.folder;
    rp.row.depth = row.depth;
    rp.kits.resize(row.tags.size());
    bool kitsAlone = true;
    for (qsizetype c = 0; c < row.tags.size(); ++c) {
        const CellTag& tag = row.tags[c];
        kitsAlone = kitsAlone && !tag.setup && !tag.value.isValid();
        if (tag.kit)
            rp.kits[c] = freezer(tag.kit, c);
    }
    if (kitsAlone) {
        if (blankTags.size() != row.tags.size())
            blankTags = QVector<CellTag>(row.tags.size());
        rp.row.tags = blankTags;
    } else {
        rp.row.tags = row.tags;
        for (CellTag& tag : rp.row.tags)
            tag.kit.reset();
    }
    return rp;
}

bool UndoHistory::Impl::holds(List l, const KitRow& row, const RowPicture& top, bool checked, bool texts)
{
    if (row.depth != top.row.depth || row.folder != top.row.folder || row.tags.size() != top.row.tags.size()
        || top.kits.size() != row.tags.size() || (texts && row.cells != top.row.cells))
        return false;
    for (qsizetype c = 0; c < row.tags.size(); ++c) {
        const CellTag& tag = row.tags[c];
        const FrozenPtr& f = top.kits[c];
        if (tag.setup != top.row.tags[c].setup || tag.value != top.row.tags[c].value || bool(tag.kit) != bool(f))
            return false;
        if (!tag.kit)
            continue;
        if (!sameObject(f->live, tag.kit) || model(l).isEditedKit(tag.kit) != f->edited)
            return false;
        if (checked && !f->shared && EditingCycle::kitState(*tag.kit) != f->state)
            return false;
    }
    return true;
}

Contents UndoHistory::Impl::contentsOf(List l, const QVector<KitRow>& rows)
{
    Contents c;
    QVector<TopPtr> pending;
    bool seenTop = false;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (!isTop(rows, r, seenTop))
            continue;
        seenTop = true;
        pending.append(std::make_shared<const RowPicture>(
            pictureOf(rows[r], [&](const DrumKitPtr& kit, qsizetype) { return frozenAsBegun(l, kit); })));
        appendChunked(c, pending, false);
    }
    appendChunked(c, pending, true);
    return c;
}

Contents UndoHistory::Impl::contentsAfter(List l, const Contents& before, bool& same)
{
    const QVector<KitRow>& rows = model(l).allRows();
    QVector<qsizetype> tops;
    bool seenTop = false;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (isTop(rows, r, seenTop))
            tops << r;
        seenTop = true;
    }
    const QVector<const TopPtr*> was = topsOf(before);
    const qsizetype na = tops.size();
    const qsizetype nb = was.size();
    // Which kits are read for changed bytes: every kit of the New Library,
    // and a kit of the source list where a command that put in, took out
    // or renamed no top row ran, or that is open. A row whose texts
    // changed is read whatever its list (a rename). A source kit whose
    // picture holds the kit itself is not read: nothing changes it, a
    // command puts a changed copy in its place.
    const bool readAll = l == List::New || model(l).revision() == begunRevision[at(l)];
    const auto open = [&](qsizetype i) {
        const qsizetype r = tops[i];
        return readAll || rows[r].expanded || (r + 1 < rows.size() && rows[r + 1].depth > 0);
    };
    qsizetype prefix = 0;
    while (prefix < std::min(na, nb) && holds(l, rows[tops[prefix]], **was[prefix], open(prefix)))
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < std::min(na, nb) - prefix
           && holds(l, rows[tops[na - 1 - suffix]], **was[nb - 1 - suffix], open(na - 1 - suffix)))
        ++suffix;
    // The rows between, pictured anew: the same contents where each holds
    // what its place held (an editor's OK puts clones of every kit in).
    // A row that holds it still is its old picture; one whose texts
    // alone changed (an editor's OK renumbers every row) shares the
    // rest of its old picture.
    QVector<TopPtr> between;
    same = na == nb;
    for (qsizetype i = prefix; i < na - suffix; ++i) {
        const TopPtr old = i < nb ? *was[i] : nullptr;
        const KitRow& row = rows[tops[i]];
        const bool retexted = old && row.cells != old->row.cells;
        if (old && holds(l, row, *old, open(i) || retexted, false)) {
            if (!retexted) {
                between.append(old);
                continue;
            }
            auto rp = std::make_shared<RowPicture>(*old);
            rp->row.cells = row.cells;
            between.append(std::move(rp));
            same = false;
            continue;
        }
        // A source kit a command changed was copied as it began: its
        // picture now may hold the kit itself, open or not.
        const bool share = l == List::Source;
        between.append(std::make_shared<const RowPicture>(
            pictureOf(rows[tops[i]], [&](const DrumKitPtr& kit, qsizetype col) {
                const FrozenPtr there = old && col < old->kits.size() ? old->kits[col] : nullptr;
                return freeze(l, kit, true, there, share);
            })));
        same = same && old && sameRow(*between.last(), *old);
    }
    if (same)
        return before;
    return spliced(before, na, prefix, suffix, [&](qsizetype i) { return between[i - prefix]; });
}

bool UndoHistory::Impl::pictures(const QVector<KitRow>& rows, qsizetype first, qsizetype end,
                                 const QVector<RowPicture>& under, const std::function<FrozenPtr(const DrumKitPtr&)>& freezer)
{
    if (end - first != under.size())
        return false;
    for (qsizetype r = first; r < end; ++r) {
        const KitRow& row = rows[r];
        const RowPicture& rp = under[r - first];
        if (row.depth != rp.row.depth || row.folder != rp.row.folder || row.selected != rp.row.selected
            || row.expanded != rp.row.expanded || row.tags.size() != rp.row.tags.size()
            || row.cells != rp.row.cells)
            return false;
        for (qsizetype c = 0; c < row.tags.size(); ++c) {
            const CellTag& tag = row.tags[c];
            const FrozenPtr kit = rp.kits.value(c);
            if (tag.setup != rp.row.tags[c].setup || tag.value != rp.row.tags[c].value
                || bool(tag.kit) != bool(kit) || (tag.kit && freezer(tag.kit) != kit))
                return false;
        }
    }
    return true;
}

void UndoHistory::Impl::viewOf(ListPicture& p, const QVector<KitRow>& rows,
                               const std::function<FrozenPtr(const DrumKitPtr&)>& freezer, const UnderFinder& earlier)
{
    qsizetype top = -1;
    bool seenTop = false;
    QVector<const TopPtr*> tops;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (isTop(rows, r, seenTop)) {
            seenTop = true;
            ++top;
            if (rows[r].selected) {
                if (!p.selected.isEmpty() && p.selected.last().second == top)
                    ++p.selected.last().second;
                else
                    p.selected.append(qMakePair(top, top + 1));
            }
            if (rows[r].expanded)
                p.open.append(OpenBlock{top, true, nullptr});
            continue;
        }
        // The rows under the top row, up to the next top row.
        qsizetype end = r + 1;
        while (end < rows.size() && !isTop(rows, end, seenTop))
            ++end;
        if (p.open.isEmpty() || p.open.last().top != top)
            p.open.append(OpenBlock{top, false, nullptr});
        if (tops.isEmpty() && top >= 0)
            tops = topsOf(p.contents);
        const UnderPtr was = earlier.find(top >= 0 && top < tops.size() ? *tops[top] : nullptr, top);
        if (was && pictures(rows, r, end, *was, freezer)) {
            p.open.last().under = was;
        } else {
            QVector<RowPicture> under;
            under.reserve(end - r);
            for (qsizetype u = r; u < end; ++u) {
                RowPicture rp =
                    pictureOf(rows[u], [&](const DrumKitPtr& kit, qsizetype) { return freezer(kit); });
                rp.row.selected = rows[u].selected;
                rp.row.expanded = rows[u].expanded;
                // A pad row holds no kit: nothing to keep per column.
                if (std::all_of(rp.kits.cbegin(), rp.kits.cend(), [](const FrozenPtr& f) { return !f; }))
                    rp.kits.clear();
                under.append(std::move(rp));
            }
            p.open.last().under = std::make_shared<const QVector<RowPicture>>(std::move(under));
        }
        r = end - 1;
    }
    if (p.open == earlier.open)
        p.open = earlier.open;
}

ListPicture UndoHistory::Impl::pictureAsBegun(List l)
{
    ListPicture p;
    p.valid = true;
    const Known& k = known[at(l)];
    p.contents = k.valid && k.revision == begunRevision[at(l)] ? k.contents : contentsOf(l, begun[at(l)]);
    viewOf(p, begun[at(l)], [&](const DrumKitPtr& kit) { return frozenAsBegun(l, kit); }, knownUnder[at(l)]);
    if (l == List::New)
        p.firstKitNumber = begunFirstKit;
    p.numberedFrom = begunNumbering[at(l)];
    p.numberColumn = model(l).numberColumn();
    return p;
}

ListPicture UndoHistory::Impl::pictureNow(List l, const ListPicture& before, bool& same)
{
    ListPicture p;
    p.valid = true;
    p.contents = contentsAfter(l, before.contents, same);
    viewOf(p, model(l).allRows(), [&](const DrumKitPtr& kit) { return freeze(l, kit, true, nullptr, false); },
           UnderFinder(&before));
    if (l == List::New && firstKitNumber)
        p.firstKitNumber = firstKitNumber();
    p.numberedFrom = model(l).numberedFrom();
    p.numberColumn = model(l).numberColumn();
    same = same && p.firstKitNumber == before.firstKitNumber && p.numberedFrom == before.numberedFrom
        && p.numberColumn == before.numberColumn;
    return p;
}

void UndoHistory::Impl::freezeChangeable()
{
    const QVector<KitRow>& rows = model(List::New).allRows();
    bool before = true;
    for (const KitRow& row : rows) {
        for (const CellTag& t : row.tags) {
            if (!t.kit)
                continue;
            const FrozenPtr was = knownFrozen(t.kit);
            before = freeze(List::New, t.kit, false, nullptr, false) == was && before;
        }
    }
    // A kit frozen anew (its note as edited changed) is not the one the
    // pictures hold.
    if (!before)
        known[at(List::New)].valid = false;
}

void UndoHistory::Impl::forgetFrozenOfGoneKits()
{
    for (auto it = frozen.begin(); it != frozen.end();) {
        if (it.value()->live.expired() || (it.value()->shared && it.value().use_count() == 1))
            it = frozen.erase(it);
        else
            ++it;
    }
    frozenAfterSweep = frozen.size();
    sweepDue = false;
}

void UndoHistory::Impl::forgetFrozenOfGoneKitsWhenDue()
{
    constexpr qsizetype kSmallTable = 256;
    if (sweepDue || frozen.size() > 2 * frozenAfterSweep + kSmallTable)
        forgetFrozenOfGoneKits();
}
