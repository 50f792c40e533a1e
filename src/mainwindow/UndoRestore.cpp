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

} // namespace undo

void UndoHistory::Impl::restore(List l, const ListPicture& picture, QHash<const FrozenKit*, DrumKitPtr>& made)
{
    KitRowModel& m = model(l);
    const QVector<RowPicture> p = rowsOf(picture);
    const QVector<KitRow>& nowRows = m.allRows();
    const QVector<ViewBlock> now = viewBlocksOf(nowRows, [&](int r) -> const void* {
        return nowRows[r].tags.isEmpty() || !nowRows[r].tags[0].kit ? nullptr
                                                                     : knownFrozen(nowRows[r].tags[0].kit).get();
    });
    QVector<KitRow> pictured;
    pictured.reserve(p.size());
    for (const RowPicture& rp : p)
        pictured.append(rp.row);
    const QVector<ViewBlock> to = viewBlocksOf(pictured, [&](int r) -> const void* {
        return p[r].kits.isEmpty() ? nullptr : p[r].kits[0].get();
    });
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
