#pragma once
// What the Undo history holds and how it pictures and puts back the lists:
// the inside of UndoHistory, shared by its source files and no one else.

#include "mainwindow/UndoHistory.h"

#include "editors/EditingCycle.h"
#include "mainwindow/UndoPictures.h"
#include "mainwindow/UndoViewPlan.h"

#include <QHash>
#include <QSet>
#include <QVector>
#include <algorithm>
#include <array>

namespace undo {

struct Step {
    QString name;
    // Indexed by List; a list the step did not change has no pictures.
    std::array<ListPicture, 2> before;
    std::array<ListPicture, 2> after;
    bool changes(UndoHistory::List l) const { return before[static_cast<int>(l)].valid; }
};

constexpr int kNowhere = -1;
constexpr UndoHistory::List kLists[] = {UndoHistory::List::Source, UndoHistory::List::New};

inline int at(UndoHistory::List l) { return static_cast<int>(l); }

// The kits' own tags of the rows of `rows` that hold a kit alone, by the
// kit: a row put back with the same kit shares them rather than a copy.
QHash<const drumKit*, QVector<CellTag>> tagsOfKitsAlone(const QVector<KitRow>& rows);

} // namespace undo

using namespace undo;

struct UndoHistory::Impl {
    std::array<KitRowModel*, 2> models;
    std::function<QString()> firstKitNumber;
    std::function<void(const QString&)> setFirstKitNumber;
    QVector<QMetaObject::Connection> connections;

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

    // The lists at the outermost begin(): rows (shared with the model until
    // it changes them), revision, first kit number; whether the source moved.
    std::array<QVector<KitRow>, 2> begun;
    std::array<quint64, 2> begunRevision{};
    std::array<qint64, 2> begunNumbering{};
    QString begunFirstKit;
    std::array<bool, 2> touched{};

    // The top-level rows of each list as a picture last held them, valid
    // while the list's revision is the one noted (between steps nothing
    // edits a kit in place, and selecting or opening changes no top row).
    struct Known {
        bool valid = false;
        quint64 revision = 0;
        Contents contents;
    };
    std::array<Known, 2> known;
    // The rows under the open rows of each list as a picture last held
    // them, for the next picture to share where they stand the same.
    std::array<UnderFinder, 2> knownUnder;

    // The frozen contents of each kit a list holds or held, by the kit.
    QHash<const drumKit*, FrozenPtr> frozen;
    // The kits the last Undo or Redo took out of the lists, kept so that
    // the Redo or Undo that follows puts them back themselves rather than
    // clones (as quick as the first, and the clipboard's kit stays the
    // list's own).
    QVector<DrumKitPtr> parked;

    KitRowModel& model(List l) { return *models[at(l)]; }

    bool changedOutsideSteps(List l) const { return models[at(l)]->revision() != revision[at(l)]; }

    // Follows what moves in the source list while a step records: a list
    // of up to hundreds of thousands of kits, which most steps leave alone.
    // Its kits change in place only through their pad rows, which are
    // rebuilt. (The New Library holds no more kits than a module, and is
    // pictured at every step.)
    void watch()
    {
        KitRowModel* m = models[at(List::Source)];
        const auto touch = [this] {
            if (depth > 0)
                touched[at(List::Source)] = true;
        };
        connections << QObject::connect(m, &KitRowModel::rowsAboutToBeInserted, touch)
                    << QObject::connect(m, &KitRowModel::rowsAboutToBeRemoved, touch)
                    << QObject::connect(m, &KitRowModel::rowChanged, touch)
                    << QObject::connect(m, &KitRowModel::modelAboutToBeReset, touch)
                    << QObject::connect(m, &KitRowModel::numbersChanged, touch)
                    << QObject::connect(m, &KitRowModel::kitAboutToChange,
                                        [this](const DrumKitPtr& kit) { keepAsItWas(kit); });
    }

    // A source kit is about to change in place (a pad command): the
    // pictures that hold it shared get its copy as it is now, and a step
    // under way pictures it as it began.
    void keepAsItWas(const DrumKitPtr& kit)
    {
        if (const FrozenPtr known = knownFrozen(kit))
            copyShared(*known);
        else if (depth > 0)
            freeze(List::Source, kit, false, nullptr, false);
    }

    // `f` becomes the frozen contents of `kit`; a picture it replaces no
    // longer names the kit as holding its contents.
    void remember(const DrumKitPtr& kit, const FrozenPtr& f)
    {
        const auto it = frozen.find(kit.get());
        if (it != frozen.end() && it.value() != f && sameObject(it.value()->live, kit))
            it.value()->live.reset();
        f->live = kit;
        frozen.insert(kit.get(), f);
    }

    FrozenPtr knownFrozen(const DrumKitPtr& kit) const
    {
        const auto it = frozen.constFind(kit.get());
        return it != frozen.constEnd() && sameObject(it.value()->live, kit) ? it.value() : nullptr;
    }

    // The picture of a kit of list `l`. `checked`: its contents are read and
    // compared; else a kit frozen before counts as unchanged (between steps
    // nothing edits a kit in place). `before`: the kit that stood in the
    // same place when the step began, whose picture serves a kit with its
    // contents (an editor's OK puts clones of every kit in their places).
    // `share`: a kit not frozen before may stay shared with the list.
    FrozenPtr freeze(List l, const DrumKitPtr& kit, bool checked, const FrozenPtr& before, bool share)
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

    // A kit of the rows the step began with: frozen then if it could change.
    FrozenPtr frozenAsBegun(List l, const DrumKitPtr& kit)
    {
        const FrozenPtr f = knownFrozen(kit);
        return f ? f : freeze(l, kit, false, nullptr, l == List::Source);
    }

    // The tags of a row whose tags held kits alone, once the kits are in
    // `kits`: one vector that every such picture shares.
    QVector<CellTag> blankTags;

    RowPicture pictureOf(const KitRow& row, const std::function<FrozenPtr(const DrumKitPtr&, qsizetype)>& freezer)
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

    // Whether a row of the list still holds what a pictured top row holds
    // (but for its texts, without `texts`).
    bool holds(List l, const KitRow& row, const RowPicture& top, bool checked, bool texts = true)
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

    Contents contentsOf(List l, const QVector<KitRow>& rows)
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

    // The list's top-level rows now, sharing with `before` the blocks of
    // rows the step left alone; `same` tells whether they all are.
    Contents contentsAfter(List l, const Contents& before, bool& same)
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
        // Which kits are read for changes made in place: every kit of the
        // New Library, and a kit of the source list where a command that
        // put in, took out or renamed no top row ran, or that is open (its
        // kits change in place only through their pad rows). A row whose
        // texts changed is read whatever its list (a rename). A source kit
        // still shared is not read: a command about to change one has it
        // copied first (keepAsItWas).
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

    // Whether rows[first, end) are what `under` pictures, their kits frozen
    // as `freezer` has them.
    static bool pictures(const QVector<KitRow>& rows, qsizetype first, qsizetype end,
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

    // The selection and open kits of `rows`, their rows under in pictures:
    // the ones `earlier` holds where the rows stand the same.
    void viewOf(ListPicture& p, const QVector<KitRow>& rows,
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

    ListPicture pictureAsBegun(List l)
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

    ListPicture pictureNow(List l, const ListPicture& before, bool& same)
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

    void noteKnown(List l, const Contents& c)
    {
        known[at(l)] = {true, model(l).revision(), c};
    }

    // Every kit of the New Library is copied before a command runs: any
    // may change in place. A source kit is copied only as a command is
    // about to change it (keepAsItWas): most steps leave the kits of a
    // list of thousands alone, open ones too.
    void freezeChangeable()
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

    // Puts a picture back into its list. A kit that still holds the
    // pictured contents is put back itself; else a clone of the frozen copy.
    // The user's view goes on: kits open now stay open where they are still
    // there, and the selection goes to what the step changed (planView).
    void restore(List l, const ListPicture& picture, QHash<const FrozenKit*, DrumKitPtr>& made);
    // The same where the list stands as the history last saw it and the
    // picture differs from it in a few top rows that stay in their places:
    // only those rows are put back, each announced as its own change (a
    // step on a long list costs its rows, not the list's). False, with
    // nothing done, where that does not hold.
    bool restoreChanged(List l, const ListPicture& picture, QHash<const FrozenKit*, DrumKitPtr>& made);
    // The list's kit for frozen contents `f`: the kit that holds them, or a
    // clone (made once per move).
    DrumKitPtr kitFor(KitRowModel& m, const FrozenPtr& f, QHash<const FrozenKit*, DrumKitPtr>& made);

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

    // Frozen kits no list holds and no picture names go; so do shared ones
    // only this table holds (they are found again in the list when needed).
    void forgetFrozenOfGoneKits()
    {
        for (auto it = frozen.begin(); it != frozen.end();) {
            if (it.value()->live.expired() || (it.value()->shared && it.value().use_count() == 1))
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
            const ListPicture& p = back ? s.before[at(l)] : s.after[at(l)];
            if (s.changes(l) && !restoreChanged(l, p, made))
                restore(l, p, made);
        }
        done += back ? -1 : 1;
        return true;
    }
};
