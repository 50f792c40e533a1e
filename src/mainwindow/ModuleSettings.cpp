/*
 * Turns a module's model name into the plain settings the main window works with, and supplies and
 * checks paste maps. moduleSettingsFor walks the table from rows() for a matching name and copies
 * that row out, or fills in fallback values. Two of its flags come from name lists instead of the
 * table, so a new model has to be considered in both places. defaultPasteMap also goes by name
 * alone and may return a map of a size unrelated to padCount, which pasteMapFits can detect.
 */
#include "mainwindow/ModuleSettings.h"

namespace {

// The whole string has to match, so "TD-9" does not take the row or the list entry of "TD-9v2".
bool same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

bool oneOf(const QString& a, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (same(a, n))
            return true;
    return false;
}

// Appends value by value, so zero bytes are kept; building from a C string would stop at the first
// one. Taking int lets 0x8F be listed without a narrowing error where char is signed.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

// The table fills this by position, so a field added or moved here must be added or moved in each
// row too.
struct Row {
    const char* model;
    qint64 kits, base, altBase, nameLen;
    QByteArray id;
    const char* instruments;
    const char* kitClass;
    const char* blank;
    bool edit;
    const char* pads;
};

// Looked up in this order; the first match wins.
const QVector<Row>& rows()
{
    // Built on the first call and kept, so a pointer to a row stays valid. The model columns may
    // name another model: TD-20 takes the instrument list of TD-12, and TD-20EXP the blank kit of
    // TD-20.
    static const QVector<Row> table = {
        {"TD-50", 100, 0x04, 0x04, 12, bytes({0x00, 0x00, 0x00, 0x24}), "TD-50", "TD-50", "TD-50", false, "TD-50"},
        {"TD-30", 100, 0x72, 0x72, 12, bytes({0x00, 0x00, 0x61}), "TD-30", "TD-30", "TD-30", false, "TD-30"},
        {"TD-20EXP", 100, 0x72, 0x72, 12, bytes({0x00, 0x00, 0x35}), "TD-20EXP", "TD-20EXP", "TD-20", true, "TD-20EXP"},
        {"TD-20", 50, 0x72, 0x72, 12, bytes({0x00, 0x7A}), "TD-12", "TD-20", "TD-20", true, "TD-20"},
        {"TD-17", 100, 0x04, 0x04, 12, bytes({0x00, 0x00, 0x00, 0x24}), "TD-17", "TD-17", "TD-17", false, "TD-17"},
        {"TD-15", 100, 0x72, 0x72, 12, bytes({0x00}), "TD-15", "TD-15", "TD-15", false, "TD-15"},
        {"TD-12", 50, 0x72, 0x72, 12, bytes({0x00, 0x00, 0x09}), "TD-12", "TD-12", "TD-12", true, "TD-12"},
        {"TD-11", 50, 0x72, 0x72, 12, bytes({0x00}), "TD-11", "TD-11", "TD-11", false, "TD-11"},
        {"TD-10EXP", 50, 0x41, 0x01, 8, bytes({0x00, 0x2D}), "TD-10EXP", "TD-10EXP", "TD-10EXP", false, "TD-10EXP"},
        {"TD-10", 50, 0x41, 0x01, 8, bytes({0x00, 0x0A}), "TD-10", "TD-10", "TD-10", false, "TD-10"},
        {"TD-9", 50, 0x41, 0x01, 8, bytes({0x00, 0x8F}), "TD-9", "TD-9", "TD-9", true, "TD-9"},
        {"TD-9v2", 99, 0x41, 0x01, 8, bytes({0x00, 0x8F}), "TD-9v2", "TD-9v2", "TD-9", true, "TD-9v2"},
        {"TD-8", 64, 0x41, 0x01, 8, bytes({0x00, 0x20}), "TD-8", "TD-8", "TD-8", true, "TD-8"},
        {"TD-6", 99, 0x41, 0x01, 8, bytes({0x00, 0x3F}), "TD-6", "TD-6", "TD-6", true, "TD-6"},
        {"TD-3", 32, 0x01, 0x01, 16, bytes({0x00, 0x76}), "TD-3", "TD-3", "TD-3", true, "TD-3"},
    };
    return table;
}

} // namespace

const QStringList& moduleMenuEntries()
{
    // TD-25 is offered here without a row in the table, so choosing it gives the "other" settings.
    static const QStringList entries = {
        QStringLiteral("TD-50"), QStringLiteral("TD-30"), QStringLiteral("TD-25"), QStringLiteral("TD-20EXP"),
        QStringLiteral("TD-20"), QStringLiteral("TD-17"), QStringLiteral("TD-12"), QStringLiteral("TD-15"),
        QStringLiteral("TD-11"), QStringLiteral("TD-10EXP"), QStringLiteral("TD-10"), QStringLiteral("TD-9"),
        QStringLiteral("TD-9v2"), QStringLiteral("TD-8"), QStringLiteral("TD-6"), QStringLiteral("TD-3")};
    return entries;
}

ModuleSettings moduleSettingsFor(const QString& model)
{
    ModuleSettings s;
    const Row* found = nullptr;
    for (const Row& r : rows()) {
        if (same(model, r.model)) {
            found = &r;
            break;
        }
    }
    if (found) {
        // Takes the table's spelling, so "td-50" is reported as "TD-50".
        s.row = QString::fromLatin1(found->model);
        s.maxKitCount = found->kits;
        s.kitBaseAddress = found->base;
        s.kitAlternateBaseAddress = found->altBase;
        s.kitNameLen = found->nameLen;
        s.moduleID = found->id;
        s.instrumentListModel = QString::fromLatin1(found->instruments);
        s.kitClassModel = QString::fromLatin1(found->kitClass);
        s.blankKitModel = QString::fromLatin1(found->blank);
        s.editEnabled = found->edit;
        s.padNamesModel = QString::fromLatin1(found->pads);
    } else {
        // "TD-25" and anything unknown: TD-12 numbers, no kit class, no blank kit.
        s.row = QStringLiteral("other");
        s.maxKitCount = 50;
        s.kitBaseAddress = 0x72;
        s.kitAlternateBaseAddress = 0x72;
        s.kitNameLen = 12;
        s.moduleID = bytes({0x00, 0x00, 0x09});
        s.instrumentListModel = QStringLiteral("TD-12");
        // The one switch that departs from the TD-12 row, where editing is on.
        s.editEnabled = false;
        s.padNamesModel = QStringLiteral("TD-12");
    }
    // A list of exceptions: a name not in it, TD-25 and unknown ones included, gets true. The next
    // flag works the other way round and defaults to false.
    s.midiTransfer = !oneOf(model, {"TD-9", "TD-9v2", "TD-11", "TD-15", "TD-17", "TD-30", "TD-50"});
    s.mainSubLayers = oneOf(model, {"TD-17", "TD-50"});
    return s;
}

// The first three groups have fixed sizes and ignore padCount: 30, 24 and 22 entries stand for 15,
// 12 and 11 pads. A model in no group gets an empty map.
QVector<qint64> defaultPasteMap(const QString& model, qsizetype padCount)
{
    QVector<qint64> map;
    // Pass the entries from..to (0-based, inclusive) through: each gets its index + 1.
    auto passThrough = [&map](qsizetype from, qsizetype to) {
        // The upper end is clipped to the map, the lower is not, so callers must not pass a
        // negative start.
        for (qsizetype i = from; i <= to && i < map.size(); ++i)
            map[i] = i + 1;
    };
    if (oneOf(model, {"TD-20", "TD-20EXP", "TD-30"})) {
        map.fill(0, 30);
        // Entries 12 to 21 get codes 13 to 22, which are head and rim of the seventh to eleventh
        // pads.
        passThrough(12, 21);
    } else if (same(model, "TD-12")) {
        map.fill(0, 24);
        passThrough(10, 19);
    } else if (oneOf(model, {"TD-9", "TD-9v2", "TD-11", "TD-15"})) {
        map.fill(0, 22);
        map[1] = -1;
        passThrough(10, 18);
        // Entry 18, the tenth pad's head, passes through as 19, while its rim here is marked as
        // none.
        map[19] = -1;
    } else if (oneOf(model, {"TD-17", "TD-50"})) {
        map.fill(0, 2 * padCount);
        if (map.size() > 1)
            map[1] = -1;
        // An entry index, not a pad index. With 10 pads TD-17 starts at entry 10, the sixth pad's
        // head, and fills 10 to 17 with 11 to 18; TD-50 would start one pad earlier, at 8.
        const qsizetype start = same(model, "TD-17") ? padCount : padCount - 2;
        // TD-50 with one pad gives -1, which would index before the map.
        if (start >= 0)
            passThrough(start, start + 7);
    }
    return map;
}

bool pasteMapFits(const QVector<qint64>& map, qsizetype padCount)
{
    if (padCount <= 0 || map.size() != 2 * padCount)
        return false;
    // Codes count from 1, so the upper limit is itself valid: 10 pads allow -1 to 20.
    for (qint64 code : map)
        if (code < -1 || code > 2 * padCount)
            return false;
    return true;
}
