#include "mainwindow/UndoHistory.h"

#include "editors/EditingCycle.h"
#include "kits/drumUtilities.h"

#include <QHash>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <array>

namespace {

// A kit as it was at one moment. Nothing edits `copy`: a list that gets the
// kit back gets a clone of it, or the very kit it was taken from while that
// one still holds these contents.
struct FrozenKit {
    DrumKitPtr copy;
    QByteArray state;             // EditingCycle::kitState
    bool edited = false;          // noted in its list as changed in an editor
    std::weak_ptr<drumKit> live;  // the list's kit that holds these contents
};
using FrozenPtr = std::shared_ptr<FrozenKit>;

struct RowPicture {
    KitRow row;               // its kit tags empty: the kits are in `kits`
    QVector<FrozenPtr> kits;  // one per column, null where the tag holds no kit
};

struct ListPicture {
    bool valid = false;
    QVector<RowPicture> rows;
    QString firstKitNumber;   // the New Library's only
};

struct Step {
    QString name;
    // Indexed by List; a list the step did not change has no pictures.
    std::array<ListPicture, 2> before;
    std::array<ListPicture, 2> after;
    bool changes(UndoHistory::List l) const { return before[static_cast<int>(l)].valid; }
};

constexpr int kNowhere = -1;
constexpr UndoHistory::List kLists[] = {UndoHistory::List::Source, UndoHistory::List::New};

int at(UndoHistory::List l) { return static_cast<int>(l); }

// A clone with every byte of the kit: copies made for a paste may erase pad
// patterns, a picture never does.
DrumKitPtr exactClone(drumKit& kit)
{
    bool& erase = drumUtilities::state().erasePadPattern;
    const bool was = erase;
    erase = false;
    DrumKitPtr copy = kit.clone();
    erase = was;
    return copy;
}

// The same contents: texts, order and tags of the top-level rows (the rows
// under an open kit or setup show what those hold) and the first kit number.
bool sameContents(const ListPicture& a, const ListPicture& b)
{
    if (!a.valid || !b.valid || a.firstKitNumber != b.firstKitNumber)
        return false;
    qsizetype i = 0;
    qsizetype j = 0;
    for (;;) {
        while (i < a.rows.size() && a.rows[i].row.depth != 0)
            ++i;
        while (j < b.rows.size() && b.rows[j].row.depth != 0)
            ++j;
        if (i == a.rows.size() || j == b.rows.size())
            return i == a.rows.size() && j == b.rows.size();
        const RowPicture& x = a.rows[i++];
        const RowPicture& y = b.rows[j++];
        if (x.row.cells != y.row.cells || x.row.folder != y.row.folder || x.kits != y.kits
            || x.row.tags.size() != y.row.tags.size())
            return false;
        for (qsizetype c = 0; c < x.row.tags.size(); ++c) {
            if (x.row.tags[c].setup != y.row.tags[c].setup || x.row.tags[c].value != y.row.tags[c].value)
                return false;
        }
    }
}

// A top-level row with the rows under it, as the view-keeping of Undo and
// Redo sees it: the kit it holds, its texts, whether it is open, and which
// of its rows are selected (0: the row itself, 1 the first row under it...).
struct Block {
    int first = 0;
    int end = 0;
    const FrozenKit* kit = nullptr;
    QStringList cells;
    bool open = false;
    QVector<int> selected;
};

template <class Rows, class KitOf>
QVector<Block> blocksOf(const Rows& rows, KitOf kitOf)
{
    QVector<Block> out;
    for (int r = 0; r < rows.size(); ++r) {
        if (rows[r].depth == 0 || out.isEmpty()) {
            Block b;
            b.first = r;
            b.kit = kitOf(r);
            b.cells = rows[r].cells;
            b.open = rows[r].expanded;
            out.append(b);
        }
        Block& b = out.last();
        b.end = r + 1;
        if (rows[r].selected)
            b.selected << r - b.first;
    }
    return out;
}

// Which kits stay open and which rows are selected when a list is put back
// to a picture (`to`) from what it shows now (`now`). Kits are followed by
// their frozen contents; rows that are not there on both sides but stand
// between the same neighbours are taken as one row the step changed.
struct ViewPlan {
    QVector<bool> open;                    // per block of `to`
    QVector<QPair<int, int>> selected;     // (block of `to`, row in it)
};

ViewPlan planView(const QVector<Block>& now, const QVector<Block>& to)
{
    QVector<int> match(to.size(), -1);
    QVector<bool> taken(now.size(), false);
    QHash<const FrozenKit*, QVector<int>> byKit;
    for (int i = 0; i < now.size(); ++i)
        if (now[i].kit)
            byKit[now[i].kit] << i;
    for (int t = 0; t < to.size(); ++t) {
        QVector<int>* same = to[t].kit ? &byKit[to[t].kit] : nullptr;
        if (same && !same->isEmpty()) {
            match[t] = same->takeFirst();
            taken[match[t]] = true;
        }
    }
    QVector<int> loneTo;
    QVector<int> loneNow;
    for (int t = 0; t < to.size(); ++t)
        if (match[t] < 0)
            loneTo << t;
    for (int i = 0; i < now.size(); ++i)
        if (!taken[i])
            loneNow << i;
    if (loneTo.size() == loneNow.size())
        for (int k = 0; k < loneTo.size(); ++k)
            match[loneTo[k]] = loneNow[k];

    // What the step changed: kits put in or changed; else, when no row was
    // taken out either, rows whose texts alone changed (the numbers of a
    // renumbering; rows taken out renumber the rows after them too).
    QVector<bool> changed(to.size(), false);
    bool anyKit = false;
    for (int t = 0; t < to.size(); ++t) {
        changed[t] = match[t] < 0 || now[match[t]].kit != to[t].kit;
        anyKit = anyKit || changed[t];
    }
    if (!anyKit && now.size() == to.size())
        for (int t = 0; t < to.size(); ++t)
            changed[t] = now[match[t]].cells != to[t].cells;

    ViewPlan plan;
    plan.open.resize(to.size());
    for (int t = 0; t < to.size(); ++t)
        plan.open[t] = match[t] >= 0 && now[match[t]].open;
    const auto select = [&](int t, int row) {
        plan.selected.append({t, row});
        if (row > 0)
            plan.open[t] = true;
    };
    const auto pictured = [&](auto which) {
        for (int t = 0; t < to.size(); ++t)
            if (which(t))
                for (int row : to[t].selected)
                    select(t, row);
    };
    // The picture's selection among the changed rows, else the changed rows.
    pictured([&](int t) { return changed[t]; });
    if (plan.selected.isEmpty())
        for (int t = 0; t < to.size(); ++t)
            if (changed[t])
                select(t, 0);
    if (!plan.selected.isEmpty()) {
        for (int t = 0; t < to.size(); ++t)
            plan.open[t] = plan.open[t] || (changed[t] && to[t].open);
        return plan;
    }
    // Nothing the step changed is there: the selection stays on the rows
    // still there, or else is the picture's, or else, when the selection
    // went with the rows taken out, the row where the first of them stood.
    for (int t = 0; t < to.size(); ++t)
        if (match[t] >= 0)
            for (int row : now[match[t]].selected)
                if (row == 0 || plan.open[t])
                    select(t, row);
    if (plan.selected.isEmpty())
        pictured([](int) { return true; });
    const bool hadSelection = std::any_of(now.begin(), now.end(), [](const Block& b) { return !b.selected.isEmpty(); });
    if (plan.selected.isEmpty() && hadSelection && !to.isEmpty()) {
        int at = 0;
        for (int i = 0; i < now.size() && taken[i]; ++i)
            ++at;
        select(std::min(at, int(to.size()) - 1), 0);
    }
    return plan;
}

} // namespace

struct UndoHistory::Impl {
    std::array<KitRowModel*, 2> models;
    std::function<QString()> firstKitNumber;
    std::function<void(const QString&)> setFirstKitNumber;

    QVector<Step> steps;
    int done = 0;            // steps[0, done) are done
    int saved = 0;           // the saved point, as a count of steps done; kNowhere when it is gone
    int depth = 0;           // begin() calls not yet ended
    int limit = kStepLimit;
    bool sourceReplacedInStep = false;
    quint64 madeSteps = 0;
    std::array<bool, 2> moved{};
    // Each model's revision when the history last saw or left it.
    std::array<quint64, 2> revision{};
    std::array<ListPicture, 2> pending;  // the lists at the outermost begin()
    // The frozen contents of each kit a list holds or held, by the kit.
    QHash<const drumKit*, FrozenPtr> frozen;
    // The kits the last Undo or Redo took out of the lists, kept so that
    // the Redo or Undo that follows puts them back themselves rather than
    // clones (as quick as the first, and the clipboard's kit stays the
    // list's own).
    QVector<DrumKitPtr> parked;

    KitRowModel& model(List l) { return *models[at(l)]; }

    bool changedOutsideSteps(List l) const { return models[at(l)]->revision() != revision[at(l)]; }

    // The picture of a kit of list `l`. `checked`: its contents are read and
    // compared; else a kit frozen before counts as unchanged (between steps
    // nothing edits a kit in place). `before`: the kit that stood in the
    // same place when the step began, whose picture serves a kit with its
    // contents (an editor's OK puts clones of every kit in their places).
    FrozenPtr freeze(List l, const DrumKitPtr& kit, bool checked, const FrozenPtr& before)
    {
        const bool edited = model(l).isEditedKit(kit);
        const auto it = frozen.constFind(kit.get());
        const FrozenPtr known = it != frozen.constEnd() && it.value()->live.lock() == kit ? it.value() : nullptr;
        if (known && known->edited == edited && !checked)
            return known;
        QByteArray state = EditingCycle::kitState(*kit);
        if (known && known->edited == edited && known->state == state)
            return known;
        if (before && before->edited == edited && before->state == state) {
            before->live = kit;
            frozen.insert(kit.get(), before);
            return before;
        }
        auto f = std::make_shared<FrozenKit>();
        f->copy = exactClone(*kit);
        // A kit still held as received parts is whole once cloned.
        f->state = EditingCycle::kitState(*kit);
        f->edited = edited;
        f->live = kit;
        frozen.insert(kit.get(), f);
        return f;
    }

    ListPicture capture(List l, bool checked, const ListPicture* before = nullptr)
    {
        KitRowModel& m = model(l);
        ListPicture p;
        p.valid = true;
        p.rows.reserve(m.rowCount());
        const QVector<KitRow>& rows = m.allRows();
        for (qsizetype r = 0; r < rows.size(); ++r) {
            RowPicture rp;
            rp.row = rows[r];
            rp.kits.resize(rp.row.tags.size());
            for (qsizetype c = 0; c < rp.row.tags.size(); ++c) {
                DrumKitPtr kit = std::move(rp.row.tags[c].kit);
                rp.row.tags[c].kit.reset();
                if (!kit)
                    continue;
                FrozenPtr was;
                if (before && r < before->rows.size() && c < before->rows[r].kits.size())
                    was = before->rows[r].kits[c];
                rp.kits[c] = freeze(l, kit, checked, was);
            }
            p.rows.append(std::move(rp));
        }
        if (l == List::New && firstKitNumber)
            p.firstKitNumber = firstKitNumber();
        return p;
    }

    // The frozen contents a kit of list `l` holds now, or null.
    const FrozenKit* frozenOf(const DrumKitPtr& kit) const
    {
        const FrozenPtr f = kit ? frozen.value(kit.get()) : nullptr;
        return f && f->live.lock() == kit ? f.get() : nullptr;
    }

    // Puts a picture back into its list. A kit that still holds the
    // pictured contents is put back itself; else a clone of the frozen copy.
    // The user's view goes on: kits open now stay open where they are still
    // there, and the selection goes to what the step changed (planView).
    void restore(List l, const ListPicture& p, QHash<const FrozenKit*, DrumKitPtr>& made)
    {
        KitRowModel& m = model(l);
        const QVector<KitRow>& nowRows = m.allRows();
        const QVector<Block> now = blocksOf(nowRows, [&](int r) {
            return nowRows[r].tags.isEmpty() ? nullptr : frozenOf(nowRows[r].tags[0].kit);
        });
        QVector<KitRow> pictured;
        pictured.reserve(p.rows.size());
        for (const RowPicture& rp : p.rows)
            pictured.append(rp.row);
        const QVector<Block> to = blocksOf(pictured, [&](int r) {
            return p.rows[r].kits.isEmpty() ? nullptr : p.rows[r].kits[0].get();
        });
        const ViewPlan plan = planView(now, to);

        QVector<KitRow> rows;
        rows.reserve(p.rows.size());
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
                const RowPicture& rp = p.rows[r];
                KitRow row = rp.row;
                row.selected = false;
                if (r == to[b].first)
                    row.expanded = keepUnder;
                for (qsizetype c = 0; c < rp.kits.size() && c < row.tags.size(); ++c) {
                    const FrozenPtr& f = rp.kits[c];
                    if (!f)
                        continue;
                    DrumKitPtr kit = made.value(f.get());
                    if (!kit) {
                        kit = f->live.lock();
                        if (!kit || frozen.value(kit.get()) != f || m.isEditedKit(kit) != f->edited) {
                            kit = exactClone(*f->copy);
                            f->live = kit;
                            frozen.insert(kit.get(), f);
                        }
                        made.insert(f.get(), kit);
                    }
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
            setFirstKitNumber(p.firstKitNumber);
        seen(l);
    }

    void seen(List l) { revision[at(l)] = model(l).revision(); }

    // Whether a step of steps[from, to) changed the New Library.
    bool newChangedBetween(int from, int to) const
    {
        for (int i = std::max(0, from); i < to && i < steps.size(); ++i)
            if (steps[i].changes(List::New))
                return true;
        return false;
    }

    void removeStep(int i)
    {
        steps.removeAt(i);
        if (i < done)
            --done;
        if (saved != kNowhere && i < saved)
            --saved;
    }

    void dropSourceSteps()
    {
        for (int i = static_cast<int>(steps.size()) - 1; i >= 0; --i) {
            Step& s = steps[i];
            if (!s.changes(List::Source))
                continue;
            if (s.changes(List::New)) {
                s.before[at(List::Source)] = ListPicture();
                s.after[at(List::Source)] = ListPicture();
            } else {
                // The New Library stood the same on both sides of it: the
                // saved point stays where it was in the New Library's story.
                removeStep(i);
            }
        }
    }

    // Rows put in or taken out outside any step: the source list was
    // replaced by a road that reads files, and the New Library holds what
    // no step knows, so it differs from any saved point.
    void takeInOutsideChanges()
    {
        if (changedOutsideSteps(List::Source)) {
            dropSourceSteps();
            seen(List::Source);
        }
        if (changedOutsideSteps(List::New)) {
            saved = kNowhere;
            seen(List::New);
        }
    }

    void forgetFrozenOfGoneKits()
    {
        for (auto it = frozen.begin(); it != frozen.end();) {
            if (it.value()->live.expired())
                it = frozen.erase(it);
            else
                ++it;
        }
    }

    void push(Step s)
    {
        // The steps that could be made again go; the saved point with them
        // when one of them changed the New Library.
        if (saved != kNowhere && saved > done)
            saved = newChangedBetween(done, saved) ? kNowhere : done;
        steps.resize(done);
        steps.append(std::move(s));
        ++done;
        ++madeSteps;
        while (steps.size() > limit)
            dropOldest();
    }

    // The saved point goes with the oldest step when that step led away
    // from it in the New Library.
    void dropOldest()
    {
        if (done == 0) {
            // Nothing done to drop: the farthest step to make again goes.
            if (saved == steps.size() && steps.last().changes(List::New))
                saved = kNowhere;
            steps.removeLast();
            return;
        }
        if (saved == 0 && steps.first().changes(List::New))
            saved = kNowhere;
        else if (saved > 0)
            --saved;
        steps.removeFirst();
        --done;
    }

    bool move(bool back)
    {
        if (depth > 0)
            return false;
        takeInOutsideChanges();
        if (back ? done == 0 : done == steps.size())
            return false;
        const Step& s = steps[back ? done - 1 : done];
        // The kits the move before parked stay alive while this one looks
        // for them; then only this move's are kept.
        [[maybe_unused]] const QVector<DrumKitPtr> parkedBefore = std::move(parked);
        parked.clear();
        QHash<const FrozenKit*, DrumKitPtr> made;
        for (List l : kLists) {
            moved[at(l)] = s.changes(l);
            if (s.changes(l))
                restore(l, back ? s.before[at(l)] : s.after[at(l)], made);
        }
        done += back ? -1 : 1;
        return true;
    }
};

UndoHistory::UndoHistory(KitRowModel& source, KitRowModel& newLibrary, std::function<QString()> firstKitNumber,
                         std::function<void(const QString&)> setFirstKitNumber)
    : d(std::make_unique<Impl>())
{
    d->models = {&source, &newLibrary};
    d->firstKitNumber = std::move(firstKitNumber);
    d->setFirstKitNumber = std::move(setFirstKitNumber);
    reset();
}

UndoHistory::~UndoHistory() = default;

void UndoHistory::reset()
{
    d->steps.clear();
    d->done = 0;
    d->saved = 0;
    d->frozen.clear();
    d->parked.clear();
    for (List l : kLists)
        d->seen(l);
}

void UndoHistory::sourceListReplaced()
{
    d->dropSourceSteps();
    if (d->depth > 0)
        d->sourceReplacedInStep = true;
    // The list is taken in again, as it is then, when a step or Undo next
    // looks at it: its revision is marked as one it never had.
    d->revision[at(List::Source)] = ~d->model(List::Source).revision();
}

void UndoHistory::begin()
{
    if (d->depth++ > 0)
        return;
    d->parked.clear();
    d->sourceReplacedInStep = false;
    d->takeInOutsideChanges();
    d->forgetFrozenOfGoneKits();
    for (List l : kLists)
        d->pending[at(l)] = d->capture(l, false);
}

bool UndoHistory::end(const QString& name)
{
    if (d->depth == 0 || --d->depth > 0)
        return false;
    Step s;
    s.name = name;
    bool changed = false;
    for (List l : kLists) {
        ListPicture after = d->capture(l, true, &d->pending[at(l)]);
        d->seen(l);
        if (l == List::Source && d->sourceReplacedInStep)
            continue;
        if (!sameContents(d->pending[at(l)], after)) {
            s.before[at(l)] = std::move(d->pending[at(l)]);
            s.after[at(l)] = std::move(after);
            changed = true;
        }
    }
    d->pending = {};
    if (changed)
        d->push(std::move(s));
    return changed;
}

bool UndoHistory::recording() const { return d->depth > 0; }

void UndoHistory::takeInChanges()
{
    if (d->depth == 0)
        d->takeInOutsideChanges();
}

bool UndoHistory::moved(List l) const { return d->moved[at(l)]; }
quint64 UndoHistory::stepsMade() const { return d->madeSteps; }

bool UndoHistory::canUndo() const { return d->depth == 0 && d->done > 0; }
bool UndoHistory::canRedo() const { return d->depth == 0 && d->done < d->steps.size(); }
QString UndoHistory::undoName() const { return canUndo() ? d->steps[d->done - 1].name : QString(); }
QString UndoHistory::redoName() const { return canRedo() ? d->steps[d->done].name : QString(); }
bool UndoHistory::undo() { return d->move(true); }
bool UndoHistory::redo() { return d->move(false); }

void UndoHistory::markSaved()
{
    // Rows put into the New Library outside any step are in the file now:
    // the history takes them in as they are.
    d->seen(List::New);
    d->saved = d->done;
}

bool UndoHistory::newLibraryChanged() const
{
    if (d->changedOutsideSteps(List::New) || d->saved == kNowhere)
        return true;
    return d->newChangedBetween(std::min(d->saved, d->done), std::max(d->saved, d->done));
}

void UndoHistory::setStepLimit(int steps)
{
    d->limit = std::max(1, steps);
    while (d->steps.size() > d->limit)
        d->dropOldest();
}

int UndoHistory::stepCount() const { return static_cast<int>(d->steps.size()); }
int UndoHistory::doneCount() const { return d->done; }

qint64 UndoHistory::heldBytes() const
{
    QSet<const FrozenKit*> kits;
    qint64 bytes = 0;
    const auto count = [&](const ListPicture& p) {
        if (!p.valid)
            return;
        bytes += p.rows.size() * qint64(sizeof(RowPicture) + sizeof(KitRow));
        for (const RowPicture& rp : p.rows) {
            for (const QString& cell : rp.row.cells)
                bytes += cell.size() * 2;
            bytes += rp.kits.size() * qint64(sizeof(FrozenPtr) + sizeof(CellTag));
            for (const FrozenPtr& f : rp.kits) {
                if (f && !kits.contains(f.get())) {
                    kits.insert(f.get());
                    // The state and the copy hold the kit's bytes about once each.
                    bytes += qint64(sizeof(FrozenKit)) + 2 * f->state.size();
                }
            }
        }
    };
    for (const Step& s : d->steps) {
        for (List l : kLists) {
            count(s.before[at(l)]);
            count(s.after[at(l)]);
        }
    }
    return bytes;
}
