#include "mainwindow/UndoHistoryImpl.h"

namespace undo {

QHash<const drumKit*, QVector<CellTag>> tagsOfKitsAlone(const QVector<KitRow>& rows)
{
    QHash<const drumKit*, QVector<CellTag>> tags;
    for (const KitRow& r : rows) {
        if (!r.tags.isEmpty() && r.tags[0].kit && !r.tags[0].setup && !r.tags[0].value.isValid()
            && std::none_of(r.tags.cbegin() + 1, r.tags.cend(), [](const CellTag& t) { return t.isSet(); }))
            tags.insert(r.tags[0].kit.get(), r.tags);
    }
    return tags;
}

// The numbers blocks of kits show where their list numbers its kits by
// place: the texts the view plan compares (a renumbering changes them).
template <class IsKit, class NumberOf>
void shownNumbers(QVector<ViewBlock>& blocks, int column, IsKit isKit, NumberOf numberOf)
{
    int ordinal = 0;
    for (ViewBlock& b : blocks) {
        if (!isKit(b))
            continue;
        if (column >= 0 && column < b.cells.size())
            b.cells[column] = numberOf(b, ordinal);
        ++ordinal;
    }
}

// Both sides' blocks with the numbers their lists show.
void numberBlocks(QVector<ViewBlock>& now, QVector<ViewBlock>& to, const KitRowModel& m, const ListPicture& picture,
                  const QVector<RowPicture>& p)
{
    if (m.numberedFrom() >= 0)
        shownNumbers(now, m.numberColumn(), [&](const ViewBlock& b) { return m.isKitRow(b.first); },
                     [&](const ViewBlock& b, int) { return m.cell(b.first, m.numberColumn()); });
    if (picture.numberedFrom >= 0)
        shownNumbers(to, picture.numberColumn,
                     [&](const ViewBlock& b) { return !p[b.first].kits.isEmpty() && p[b.first].kits[0]; },
                     [&](const ViewBlock&, int ordinal) { return QString::number(picture.numberedFrom + ordinal); });
}

void putNumbering(KitRowModel& m, const ListPicture& picture)
{
    if (picture.numberedFrom >= 0)
        m.numberKitsFrom(picture.numberColumn, picture.numberedFrom);
    else
        m.keepStoredNumbers();
}

} // namespace undo

void UndoHistory::Impl::restore(List l, const ListPicture& picture, QHash<const FrozenKit*, DrumKitPtr>& made)
{
    KitRowModel& m = model(l);
    const QVector<RowPicture> p = rowsOf(picture);
    const QVector<KitRow>& nowRows = m.allRows();
    QVector<ViewBlock> now = viewBlocksOf(nowRows, [&](int r) -> const void* {
        return nowRows[r].tags.isEmpty() || !nowRows[r].tags[0].kit ? nullptr
                                                                     : knownFrozen(nowRows[r].tags[0].kit).get();
    });
    QVector<KitRow> pictured;
    pictured.reserve(p.size());
    for (const RowPicture& rp : p)
        pictured.append(rp.row);
    QVector<ViewBlock> to = viewBlocksOf(pictured, [&](int r) -> const void* {
        return p[r].kits.isEmpty() ? nullptr : p[r].kits[0].get();
    });
    numberBlocks(now, to, m, picture, p);
    const ViewPlan plan = planView(now, to);

    const QHash<const drumKit*, QVector<CellTag>> tagsNow = tagsOfKitsAlone(nowRows);
    QVector<KitRow> rows;
    rows.reserve(p.size());
    QVector<DrumKitPtr> edited;
    QVector<int> toOpen;   // top rows opened once the rows are in
    QVector<int> topAt;
    for (int b = 0; b < to.size(); ++b) {
        // A kit closed in the picture is opened by the list itself; one
        // open there and closed now loses the rows under it.
        const bool keepUnder = plan.open[b] && to[b].open;
        topAt << int(rows.size());
        if (plan.open[b] && !to[b].open)
            toOpen << int(rows.size());
        for (int r = to[b].first; r < (keepUnder ? to[b].end : to[b].first + 1); ++r) {
            const RowPicture& rp = p[r];
            KitRow row = rp.row;
            row.selected = false;
            if (r == to[b].first)
                row.expanded = keepUnder;
            const bool kitAlone = rp.kits.size() == row.tags.size() && !row.tags.isEmpty() && rp.kits[0]
                                  && std::none_of(row.tags.cbegin(), row.tags.cend(),
                                                  [](const CellTag& t) { return t.isSet(); })
                                  && std::none_of(rp.kits.cbegin() + 1, rp.kits.cend(),
                                                  [](const FrozenPtr& f) { return bool(f); });
            for (qsizetype c = 0; c < rp.kits.size() && c < row.tags.size(); ++c) {
                const FrozenPtr& f = rp.kits[c];
                if (!f)
                    continue;
                DrumKitPtr kit = made.value(f.get());
                if (!kit) {
                    kit = f->live.lock();
                    if (!kit || frozen.value(kit.get()) != f || m.isEditedKit(kit) != f->edited) {
                        kit = exactClone(*f->copy);
                        remember(kit, f);
                    }
                    made.insert(f.get(), kit);
                }
                const auto held = kitAlone ? tagsNow.constFind(kit.get()) : tagsNow.constEnd();
                if (held != tagsNow.constEnd())
                    row.tags = *held;
                else
                    row.tags[c].kit = kit;
                if (f->edited)
                    edited << kit;
            }
            rows.append(std::move(row));
        }
    }
    // Rows under a kit the list opens are selected once they are there.
    QVector<QPair<int, int>> underOpened;
    for (const auto& [b, row] : plan.selected) {
        if (row == 0 || to[b].open)
            rows[topAt[b] + row].selected = true;
        else
            underOpened.append({b, row});
    }
    for (const KitRow& r : nowRows)
        for (const CellTag& t : r.tags)
            if (t.kit)
                parked << t.kit;
    m.resetRows(std::move(rows));
    putNumbering(m, picture);
    for (const DrumKitPtr& kit : edited)
        m.noteEditedKit(kit);
    for (qsizetype i = toOpen.size() - 1; i >= 0; --i)
        m.setExpanded(toOpen[i], true);
    if (!underOpened.isEmpty()) {
        QVector<int> tops;
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.depth(r) == 0)
                tops << r;
        for (const auto& [b, row] : underOpened)
            m.setSelected(tops[b] + row, true);
    }
    if (l == List::New && setFirstKitNumber)
        setFirstKitNumber(picture.firstKitNumber);
    seen(l);
    noteKnown(l, picture.contents);
    knownUnder[at(l)] = UnderFinder(&picture);
}

DrumKitPtr UndoHistory::Impl::kitFor(KitRowModel& m, const FrozenPtr& f, QHash<const FrozenKit*, DrumKitPtr>& made)
{
    DrumKitPtr kit = made.value(f.get());
    if (kit)
        return kit;
    kit = f->live.lock();
    if (!kit || frozen.value(kit.get()) != f || m.isEditedKit(kit) != f->edited) {
        kit = exactClone(*f->copy);
        remember(kit, f);
    }
    made.insert(f.get(), kit);
    return kit;
}

namespace undo {

// The top rows at which `a` and `b`, of as many rows, hold other pictures:
// blocks both share are passed over whole.
QVector<qsizetype> differingTops(const Contents& a, const Contents& b)
{
    QVector<qsizetype> out;
    qsizetype ca = 0, cb = 0, ia = 0, ib = 0, top = 0;
    while (ca < a.chunks.size() && cb < b.chunks.size()) {
        const Chunk& x = a.chunks[ca];
        const Chunk& y = b.chunks[cb];
        if (ia == 0 && ib == 0 && x == y) {
            top += x->size();
            ++ca;
            ++cb;
            continue;
        }
        if (x->at(ia) != y->at(ib))
            out << top;
        ++top;
        if (++ia == x->size()) {
            ia = 0;
            ++ca;
        }
        if (++ib == y->size()) {
            ib = 0;
            ++cb;
        }
    }
    return out;
}

// The rows of `rows` that hold the top rows `tops` (in order): fewer where
// the list has fewer top rows.
QVector<int> rowsOfTops(const QVector<KitRow>& rows, const QVector<qsizetype>& tops)
{
    QVector<int> out;
    out.reserve(tops.size());
    qsizetype top = -1;
    bool seenTop = false;
    for (qsizetype r = 0; r < rows.size() && out.size() < tops.size(); ++r) {
        if (!isTop(rows, r, seenTop))
            continue;
        seenTop = true;
        if (++top == tops[out.size()])
            out << int(r);
    }
    return out;
}

// The picture's top row `top` as its list held it: selected or not, open
// or not, with the rows under it (null where none).
struct PicturedTop {
    TopPtr row;
    bool selected = false;
    bool expanded = false;
    UnderPtr under;
};

PicturedTop picturedTop(const ListPicture& p, const QVector<const TopPtr*>& tops, qsizetype top)
{
    PicturedTop t;
    t.row = *tops[top];
    t.selected = std::any_of(p.selected.cbegin(), p.selected.cend(),
                             [top](const QPair<qsizetype, qsizetype>& run) { return run.first <= top && top < run.second; });
    const auto open = std::lower_bound(p.open.cbegin(), p.open.cend(), top,
                                       [](const OpenBlock& b, qsizetype t) { return b.top < t; });
    if (open != p.open.cend() && open->top == top) {
        t.expanded = open->expanded;
        t.under = open->under;
    }
    return t;
}

} // namespace undo

bool UndoHistory::Impl::restoreChanged(List l, const ListPicture& picture, QHash<const FrozenKit*, DrumKitPtr>& made)
{
    KitRowModel& m = model(l);
    const Known& k = known[at(l)];
    if (l != List::Source || !k.valid || k.revision != m.revision() || k.contents.count != picture.contents.count)
        return false;
    const QVector<qsizetype> changed = differingTops(k.contents, picture.contents);
    // A step that changed most rows puts the whole list back, as the view
    // plan sees it.
    if (changed.size() > picture.contents.count / 4 + 16)
        return false;
    // Every row stands as pictured: the step changed the list's numbering
    // alone (an editor's OK that numbers the kits from First Kit #). A kit's
    // number is the numbering's first plus its place, so putting the
    // numbering back rewrites no row, and the view keeps its selection.
    if (changed.isEmpty()) {
        putNumbering(m, picture);
        seen(l);
        noteKnown(l, picture.contents);
        knownUnder[at(l)] = UnderFinder(&picture);
        return true;
    }
    // The list's row of each changed top row.
    const QVector<int> rowOf = rowsOfTops(m.allRows(), changed);
    if (rowOf.size() != changed.size())
        return false;
    const QVector<const TopPtr*> tops = topsOf(picture.contents);
    QVector<PicturedTop> put;
    bool pictureSelects = false;
    for (qsizetype top : changed) {
        put << picturedTop(picture, tops, top);
        const PicturedTop& t = put.last();
        pictureSelects = pictureSelects || t.selected
            || (t.under && std::any_of(t.under->cbegin(), t.under->cend(),
                                       [](const RowPicture& rp) { return rp.row.selected; }));
    }
    const KitRowModel::SelectionBatch batch(m);
    // The selection goes to what the step changed: the picture's selection
    // among those rows, else the rows themselves.
    m.selectNone();
    QVector<DrumKitPtr> edited;
    // From the last up, so that the rows above stay where they are.
    for (qsizetype i = changed.size() - 1; i >= 0; --i) {
        const int r = rowOf[i];
        const PicturedTop& t = put[i];
        const bool openNow = m.isExpanded(r) || (r + 1 < m.rowCount() && m.depth(r + 1) > m.depth(r));
        const bool underSelected = t.under && std::any_of(t.under->cbegin(), t.under->cend(),
                                                          [](const RowPicture& rp) { return rp.row.selected; });
        const bool open = openNow || t.expanded || underSelected;
        for (const CellTag& tag : m.row(r).tags)
            if (tag.kit)
                parked << tag.kit;
        if (openNow)
            m.setExpanded(r, false);
        KitRow row = t.row->row;
        row.selected = !pictureSelects || t.selected;
        row.expanded = false;
        for (qsizetype c = 0; c < t.row->kits.size() && c < row.tags.size(); ++c) {
            if (const FrozenPtr& f = t.row->kits[c]) {
                row.tags[c].kit = kitFor(m, f, made);
                if (f->edited)
                    edited << row.tags[c].kit;
            }
        }
        m.replaceRow(r, std::move(row));
        if (!open)
            continue;
        if (t.under && (t.expanded || underSelected)) {
            QVector<KitRow> under;
            for (const RowPicture& rp : *t.under) {
                KitRow u = rp.row;
                u.selected = pictureSelects && rp.row.selected;
                for (qsizetype c = 0; c < rp.kits.size() && c < u.tags.size(); ++c)
                    if (const FrozenPtr& f = rp.kits[c])
                        u.tags[c].kit = kitFor(m, f, made);
                under << std::move(u);
            }
            m.setExpandedMark(r, t.expanded);
            m.insertRows(r + 1, std::move(under));
        } else {
            m.setExpanded(r, true);
        }
    }
    for (const DrumKitPtr& kit : edited)
        m.noteEditedKit(kit);
    putNumbering(m, picture);
    seen(l);
    noteKnown(l, picture.contents);
    knownUnder[at(l)] = UnderFinder(&picture);
    return true;
}
