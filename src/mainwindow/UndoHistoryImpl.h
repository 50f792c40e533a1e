#pragma once
// What the Undo history holds: the inside of UndoHistory, shared by its
// source files and no one else. Its work is in units by what each does:
// the steps (UndoSteps.cpp), the pictures of the lists (UndoPicturing.cpp)
// and putting a picture back (UndoRestore.cpp).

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
    // (The New Library holds no more kits than a module, and is pictured at
    // every step.)
    void watch();

    // `f` becomes the frozen contents of `kit`; a picture it replaces no
    // longer names the kit as holding its contents.
    void remember(const DrumKitPtr& kit, const FrozenPtr& f);

    FrozenPtr knownFrozen(const DrumKitPtr& kit) const;

    // The picture of a kit of list `l`. `checked`: its contents are read and
    // compared; else a kit frozen before counts as unchanged (between steps
    // nothing edits a kit in place). `before`: the kit that stood in the
    // same place when the step began, whose picture serves a kit with its
    // contents (an editor's OK puts clones of every kit in their places).
    // `share`: a kit not frozen before may stay shared with the list.
    FrozenPtr freeze(List l, const DrumKitPtr& kit, bool checked, const FrozenPtr& before, bool share);

    // A kit of the rows the step began with: frozen then if it could change.
    FrozenPtr frozenAsBegun(List l, const DrumKitPtr& kit);

    // The tags of a row whose tags held kits alone, once the kits are in
    // `kits`: one vector that every such picture shares.
    QVector<CellTag> blankTags;

    RowPicture pictureOf(const KitRow& row, const std::function<FrozenPtr(const DrumKitPtr&, qsizetype)>& freezer);

    // Whether a row of the list still holds what a pictured top row holds
    // (but for its texts, without `texts`).
    bool holds(List l, const KitRow& row, const RowPicture& top, bool checked, bool texts = true);

    Contents contentsOf(List l, const QVector<KitRow>& rows);

    // The list's top-level rows now, sharing with `before` the blocks of
    // rows the step left alone; `same` tells whether they all are.
    Contents contentsAfter(List l, const Contents& before, bool& same);

    // Whether rows[first, end) are what `under` pictures, their kits frozen
    // as `freezer` has them.
    static bool pictures(const QVector<KitRow>& rows, qsizetype first, qsizetype end,
                         const QVector<RowPicture>& under, const std::function<FrozenPtr(const DrumKitPtr&)>& freezer);

    // The selection and open kits of `rows`, their rows under in pictures:
    // the ones `earlier` holds where the rows stand the same.
    void viewOf(ListPicture& p, const QVector<KitRow>& rows,
                const std::function<FrozenPtr(const DrumKitPtr&)>& freezer, const UnderFinder& earlier);

    ListPicture pictureAsBegun(List l);

    ListPicture pictureNow(List l, const ListPicture& before, bool& same);

    void noteKnown(List l, const Contents& c)
    {
        known[at(l)] = {true, model(l).revision(), c};
    }

    // Every kit of the New Library is copied before a command runs, a few
    // dozen at most. A source kit is never copied: its picture holds the
    // kit itself, and a command that changes it puts a changed copy into
    // its row.
    void freezeChangeable();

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
    bool newChangedBetween(int from, int to) const;

    void removeStep(int i);

    void dropSourceSteps();

    // Rows put in or taken out outside any step: the source list was
    // replaced by a road that reads files, and the New Library holds what
    // no step knows, so it differs from any saved point.
    void takeInOutsideChanges();

    // Frozen kits no list holds and no picture names go; so do shared ones
    // only this table holds (they are found again in the list when needed).
    void forgetFrozenOfGoneKits();
    // The same, where it is worth a walk of the table: once the source
    // list's steps went (its kits may be gone with them), or once the table
    // has doubled since the last walk. After the first step on a list of
    // hundreds of thousands of kits the table holds one entry per kit, and
    // a walk at every step would cost the list, not the step; an entry
    // kept a while longer is only memory, as each is checked against its
    // kit when found.
    void forgetFrozenOfGoneKitsWhenDue();
    qsizetype frozenAfterSweep = 0;
    bool sweepDue = false;
    void push(Step s);

    // The saved point goes with the oldest step when that step led away
    // from it in the New Library.
    void dropOldest();

    bool move(bool back);
};
