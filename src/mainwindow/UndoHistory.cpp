#include "mainwindow/UndoHistoryImpl.h"

#include "library/FreeAside.h"

#include <utility>

UndoHistory::UndoHistory(KitRowModel& source, KitRowModel& newLibrary, std::function<QString()> firstKitNumber,
                         std::function<void(const QString&)> setFirstKitNumber)
    : d(std::make_unique<Impl>())
{
    d->models = {&source, &newLibrary};
    d->firstKitNumber = std::move(firstKitNumber);
    d->setFirstKitNumber = std::move(setFirstKitNumber);
    d->watch();
    reset();
}

UndoHistory::~UndoHistory()
{
    for (const QMetaObject::Connection& c : d->connections)
        QObject::disconnect(c);
}

void UndoHistory::reset()
{
    // After a step on a list of hundreds of thousands of kits the history
    // holds a frozen entry and a picture per kit: those are freed aside
    // (the model pop-up empties both lists and answers at once).
    constexpr qsizetype kFreedAside = 20000;
    if (d->frozen.size() >= kFreedAside) {
        struct Held {
            QVector<Step> steps;
            QHash<const drumKit*, FrozenPtr> frozen;
            QVector<DrumKitPtr> parked;
            std::array<Impl::Known, 2> known;
            std::array<UnderFinder, 2> knownUnder;
        };
        freeAside(Held{std::exchange(d->steps, {}), std::exchange(d->frozen, {}), std::exchange(d->parked, {}),
                       std::exchange(d->known, {}), std::exchange(d->knownUnder, {})});
    }
    d->steps.clear();
    d->done = 0;
    d->saved = 0;
    d->frozen.clear();
    d->frozenAfterSweep = 0;
    d->parked.clear();
    d->known = {};
    d->knownUnder = {};
    for (List l : kLists)
        d->seen(l);
}

void UndoHistory::sourceListReplaced()
{
    d->dropSourceSteps();
    d->knownUnder[at(List::Source)] = UnderFinder();
    if (d->depth > 0)
        d->sourceReplacedInStep = true;
    // The list is taken in again, as it is then, when a step or Undo next
    // looks at it: its revision is marked as one it never had.
    d->revision[at(List::Source)] = ~d->model(List::Source).revision();
}

void UndoHistory::sourceListPutBack()
{
    if (d->depth == 0)
        d->seen(List::Source);
}

void UndoHistory::begin()
{
    if (d->depth++ > 0)
        return;
    d->parked.clear();
    d->sourceReplacedInStep = false;
    d->takeInOutsideChanges();
    d->forgetFrozenOfGoneKitsWhenDue();
    d->freezeChangeable();
    for (List l : kLists) {
        // Shared with the model until the command changes its rows.
        d->begun[at(l)] = d->model(l).allRows();
        d->begunRevision[at(l)] = d->model(l).revision();
        d->begunNumbering[at(l)] = d->model(l).numberedFrom();
        d->touched[at(l)] = false;
    }
    d->begunFirstKit = d->firstKitNumber ? d->firstKitNumber() : QString();
}

bool UndoHistory::end(const QString& name)
{
    if (d->depth == 0 || --d->depth > 0)
        return false;
    Step s;
    s.name = name;
    bool changed = false;
    for (List l : kLists) {
        // A source list in which nothing moved is as it was: it is not
        // pictured at all.
        const bool quiet = l == List::Source && !d->touched[at(l)]
            && d->model(l).revision() == d->begunRevision[at(l)];
        if (!quiet && !(l == List::Source && d->sourceReplacedInStep)) {
            ListPicture before = d->pictureAsBegun(l);
            bool same = false;
            ListPicture after = d->pictureNow(l, before, same);
            // A step is a change of what Save writes: kits alike in every
            // byte that changed places are none.
            same = same || sameContents(before, after);
            d->noteKnown(l, after.contents);
            d->knownUnder[at(l)] = UnderFinder(&after);
            if (!same) {
                s.before[at(l)] = std::move(before);
                s.after[at(l)] = std::move(after);
                changed = true;
            }
        }
        d->seen(l);
    }
    d->begun = {};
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
    QSet<const void*> counted;
    qint64 bytes = 0;
    for (const Step& s : d->steps) {
        for (List l : kLists) {
            bytes += heldBytesOf(s.before[at(l)], counted);
            bytes += heldBytesOf(s.after[at(l)], counted);
        }
    }
    return bytes;
}

qint64 UndoHistory::heldRows() const
{
    QSet<const void*> counted;
    for (const Step& s : d->steps) {
        for (List l : kLists) {
            for (const ListPicture* p : {&s.before[at(l)], &s.after[at(l)]}) {
                if (!p->valid)
                    continue;
                for (const Chunk& chunk : p->contents.chunks)
                    for (const TopPtr& top : *chunk)
                        counted.insert(top.get());
                for (const OpenBlock& b : p->open)
                    if (b.under)
                        for (const RowPicture& rp : *b.under)
                            counted.insert(&rp);
            }
        }
    }
    return counted.size();
}
