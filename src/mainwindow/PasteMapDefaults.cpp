/*
 * Builds the starting paste map of a model and checks a map against a pad count. forModel picks a
 * group by name and fills zeros, then overwrites a run of entries with their own codes; fits
 * accepts a map only when its size and codes suit the pad count.
 */
#include "mainwindow/PasteMapDefaults.h"

namespace PasteMapDefaults {

namespace {

bool same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool oneOf(const QString& a, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (same(a, n))
            return true;
    return false;
}

} // namespace

QVector<qint64> forModel(const QString& model, qsizetype padCount)
{
    QVector<qint64> map;
    // Entries from..to (0-based, inclusive) pass their pad through: index + 1.
    auto passThrough = [&map](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i <= to && i < map.size(); ++i)
            map[i] = i + 1;
    };
    if (oneOf(model, {"TD-20", "TD-20EXP", "TD-30"})) {
        map.fill(0, 30);
        passThrough(12, 21);
    } else if (same(model, "TD-12")) {
        map.fill(0, 24);
        passThrough(10, 19);
    } else if (oneOf(model, {"TD-9", "TD-9v2", "TD-11", "TD-15"})) {
        map.fill(0, 22);
        map[1] = -1;
        passThrough(10, 18);
        map[19] = -1;
    } else if (oneOf(model, {"TD-17", "TD-50"}) && padCount > 0) {
        map.fill(0, 2 * padCount);
        // The padCount test above guarantees at least two entries, so this index exists; with no
        // pads the map stays empty.
        map[1] = -1;
        const qsizetype start = same(model, "TD-17") ? padCount : padCount - 2;
        // One pad on TD-50 makes start -1, and passThrough does not check its lower end.
        if (start >= 0)
            passThrough(start, start + 7);
    }
    return map;
}

bool fits(const QVector<qint64>& map, qsizetype padCount)
{
    if (padCount <= 0 || map.size() != 2 * padCount)
        return false;
    for (qint64 code : map)
        if (code < -1 || code > 2 * padCount)
            return false;
    return true;
}

} // namespace PasteMapDefaults
