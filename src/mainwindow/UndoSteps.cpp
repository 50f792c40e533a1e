// The steps of the Undo history: how they are kept, dropped and taken back
// or made again, and where the saved point stands among them.

#include "mainwindow/UndoHistoryImpl.h"

void UndoHistory::Impl::watch()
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
                << QObject::connect(m, &KitRowModel::numbersChanged, touch);
}

bool UndoHistory::Impl::newChangedBetween(int from, int to) const
{
    for (int i = std::max(0, from); i < to && i < steps.size(); ++i)
        if (steps[i].changes(List::New))
            return true;
    return false;
}

void UndoHistory::Impl::removeStep(int i)
{
    steps.removeAt(i);
    if (i < done)
        --done;
    if (saved != kNowhere && i < saved)
        --saved;
}

void UndoHistory::Impl::dropSourceSteps()
{
    sweepDue = true;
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

void UndoHistory::Impl::takeInOutsideChanges()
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

void UndoHistory::Impl::push(Step s)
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

void UndoHistory::Impl::dropOldest()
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

bool UndoHistory::Impl::move(bool back)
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
