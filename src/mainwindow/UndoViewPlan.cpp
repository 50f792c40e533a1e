#include "mainwindow/UndoViewPlan.h"

#include <QHash>
#include <algorithm>

ViewPlan planView(const QVector<ViewBlock>& now, const QVector<ViewBlock>& to)
{
    QVector<int> match(to.size(), -1);
    QVector<bool> taken(now.size(), false);
    QHash<const void*, QVector<int>> byKit;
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
    const bool hadSelection = std::any_of(now.begin(), now.end(), [](const ViewBlock& b) { return !b.selected.isEmpty(); });
    if (plan.selected.isEmpty() && hadSelection && !to.isEmpty()) {
        int at = 0;
        for (int i = 0; i < now.size() && taken[i]; ++i)
            ++at;
        select(std::min(at, int(to.size()) - 1), 0);
    }
    return plan;
}
