/*
 * Builds and maintains the paste map behind Paste Special. The list from choices is the reference
 * for the rest: plainMap takes its codes as the default map, fitMap checks a stored map against
 * it, and shownChoice turns a map entry into a position in it. quickSelect then overwrites
 * stretches of the map, with quickSelectRange giving the entries by model. The choices and the map
 * must come from the same kit and pad count, because codes double as positions.
 */
#include "library/PasteSpecialMap.h"

#include <initializer_list>

namespace PasteSpecialMap {

namespace {

bool oneOf(const QString& model, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (model.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// These are display texts only: the checks go by a choice's code and do not read its name.
const char* const kNone = "NONE";
const char* const kNoRim = "No Rim";

} // namespace

// A missing rim still gets a choice, because leaving it out would shift the later ones and break
// the match of code and position. Pad 3 has its head at position 5 and its rim at 6.
QVector<Choice> choices(drumKit& kit, int padCount, const QString& moduleName)
{
    QVector<Choice> list;
    list.append({QLatin1String(kNone), 0});
    // The zone-layer kits answer hasRim for every pad; their first pad (the
    // kick) is the one without a rim.
    const bool zoneKits = oneOf(moduleName, {"TD-17", "TD-50"});
    for (int p = 1; p <= padCount; ++p) {
        list.append({kit.getPadInstrName(p, true), 2 * p - 1});
        const bool rim = zoneKits ? p != 1 : kit.hasRim(p);
        if (rim)
            list.append({kit.getPadInstrName(p, false), 2 * p});
        else
            list.append({QLatin1String(kNoRim), -1});
    }
    return list;
}

QVector<qint64> plainMap(const QVector<Choice>& choices)
{
    QVector<qint64> map;
    for (qsizetype i = 1; i < choices.size(); ++i)
        map.append(choices[i].code);
    return map;
}

// For two pads where only the second has a rim, the plain map is 1, -1, 3, 4. A stored 2, -1, 5, 4
// becomes 1, -1, 3, 4 and gives 2: code 2 names a "No Rim" choice and 5 exceeds the highest code.
int fitMap(QVector<qint64>& map, const QVector<Choice>& choices)
{
    const QVector<qint64> plain = plainMap(choices);
    if (map.size() != plain.size()) {
        map = plain;
        return static_cast<int>(plain.size());
    }
    const qint64 last = plain.size();  // 2n, the highest code
    int changed = 0;
    for (qsizetype k = 0; k < map.size(); ++k) {
        const qint64 code = map[k];
        // Heads sit at even entries and rims at odd ones.
        const bool rim = k % 2 == 1;
        const bool padHasRim = rim && plain[k] != -1;
        bool shown;
        if (code == -1)
            shown = rim && !padHasRim;
        else if (code < 0 || code > last)
            shown = false;
        else if (rim && !padHasRim)
            shown = false;  // a rim the destination pad does not have
        else
            shown = choices[code].code == code;  // not a "No Rim" choice
        if (!shown) {
            map[k] = plain[k];
            ++changed;
        }
    }
    return changed;
}

int shownChoice(const QVector<qint64>& map, const QVector<Choice>& choices, int entry)
{
    if (entry < 0 || entry >= map.size())
        return -1;
    qint64 code = map[entry];
    // Entry 1 holding -1 gives position 2, the "No Rim" choice of pad 1.
    if (code == -1 && entry % 2 == 1)
        code = entry + 1;  // the rim choice of the row's own pad
    if (code < 0 || code >= choices.size())
        return -1;
    return static_cast<int>(code);
}

QString kitLabel(const drumKit& kit)
{
    const QString comment = kit.getComment();
    if (comment.isEmpty())
        return kit.getName();
    return kit.getName() + QStringLiteral(" : ") + comment;
}

// Entry k belongs to pad k / 2 + 1, so 4 to 9 covers heads and rims of pads 3 to 5. A model not
// named in a case gets that case's last range.
EntryRange quickSelectRange(QuickSelect button, const QString& m)
{
    switch (button) {
    case QuickSelect::None:
    case QuickSelect::All:
        // An empty range, since the map's size is not known here; quickSelect puts in the real
        // end.
        return {0, -1};
    case QuickSelect::KickAndSnare:
        return {0, 3};
    case QuickSelect::Toms:
        if (oneOf(m, {"TD-9", "TD-9v2", "TD-11", "TD-15", "TD-12", "TD-17"}))
            return {4, 9};
        return {4, 11};
    case QuickSelect::Cymbals:
        if (oneOf(m, {"TD-9", "TD-9v2", "TD-11", "TD-15", "TD-12"}))
            return {10, 19};
        if (oneOf(m, {"TD-17"}))
            return {10, 17};
        if (oneOf(m, {"TD-50"}))
            return {12, 19};
        return {12, 21};
    case QuickSelect::Aux:
        if (oneOf(m, {"TD-9", "TD-9v2", "TD-11", "TD-15"}))
            return {20, 21};
        if (oneOf(m, {"TD-12"}))
            return {20, 23};
        if (oneOf(m, {"TD-17"}))
            return {18, 19};
        if (oneOf(m, {"TD-50"}))
            return {20, 27};
        return {22, 29};
    }
    return {0, -1};
}

bool quickSelect(QVector<qint64>& map, QuickSelect button, const QString& moduleName)
{
    const bool whole = button == QuickSelect::None || button == QuickSelect::All;
    EntryRange range = quickSelectRange(button, moduleName);
    // An empty map gives a last of -1, so the loop does not run and the result is still true.
    if (whole)
        range.last = static_cast<int>(map.size()) - 1;
    else if (range.last >= map.size())
        return false;
    for (int k = range.first; k <= range.last; ++k) {
        // Keeps the mark of a rim that does not exist, which a written code would turn into a
        // paste.
        if (map[k] == -1)
            continue;
        // k + 1 is the pad's own code: entry 3, the rim of pad 2, gets 4.
        map[k] = button == QuickSelect::None ? 0 : k + 1;
    }
    return true;
}

} // namespace PasteSpecialMap
