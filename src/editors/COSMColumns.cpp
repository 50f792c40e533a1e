/*
 * Builds the COSM grid as a list of column descriptions, pairing a function that reads a cell
 * with, where the column offers picks, one that writes the pick back. Two tables supply the
 * parameter columns and the last column, so adding a parameter is mostly a matter of adding a row.
 * The functions ask for the kit and the side each time they run, so the same columns stay right
 * when the user moves to another kit or turns from head to rim. Typed tuning takes a separate
 * path, through the commit that tuning() returns.
 */
#include "editors/COSMColumns.h"

#include "kits/gen2DrumKit.h"
#include "kits/gen2Layout.h"

namespace COSMColumns {

namespace {

const QString kNA = QStringLiteral("N/A");

// Columns 4 to 8: one COSM parameter each, a pop-up of its choices unless
// the parameter reads "N/A" (or, for Depth, the drum is a snare, whose depth
// is a number).
struct ParameterColumn {
    const char* heading;
    int width;
    // The same key finds the choice lists for the column's width, fetches a cell's choices and
    // names the parameter when a pick is written.
    const char* key;
    QString (gen2DrumKit::*get)(qint64, bool);
    bool readOnlyOnSnare;
};

const ParameterColumn kParameterColumns[] = {
    {"Head", 10, "head", &gen2DrumKit::getCOSMHead, false},
    {"Muffling", 10, "muffling", &gen2DrumKit::getCOSMMuffling, false},
    {"Depth", 9, "depth", &gen2DrumKit::getCOSMDepth, true},
    {"Mic Position", 12, "micPosition", &gen2DrumKit::getCOSMMicPosition, false},
    {"Buzz", 6, "snareBuzz", &gen2DrumKit::getCOSMSnareBuzz, false},
};

// Column 9, "Other": the parameter depends on the drum.
struct OtherParameter {
    // Two COSM types share each row: 2 and 7, for instance, both get the strainer. Types 3 and 8
    // have no row, so their cell reads "N/A".
    qint64 typeA, typeB;
    const char* key;
    QString (gen2DrumKit::*get)(qint64, bool);
    // Prefix and suffix are for display; the bare value is handed to the cell separately from the
    // dressed text.
    const char* prefix;
    const char* suffix;
};

const OtherParameter kOther[] = {
    {1, 6, "beater", &gen2DrumKit::getCOSMBeaterType, "", " Beater"},
    {2, 7, "strainer", &gen2DrumKit::getCOSMSnareStrainer, "Snare ", ""},
    {4, 9, "Tamb", &gen2DrumKit::getCOSMHHTamb, "Sound ", ""},
    {5, 10, "sizzle", &gen2DrumKit::getCOSMCymbalSizzle, "Sizzle ", ""},
};

// Null means that the type has no such parameter, and callers must check for it. The result points
// into the static table, so it stays valid.
const OtherParameter* otherFor(qint64 type)
{
    for (const OtherParameter& o : kOther) {
        if (type == o.typeA || type == o.typeB)
            return &o;
    }
    return nullptr;
}

bool isSnare(qint64 type) { return type == 2 || type == 7; }

// Every choice the parameter offers on any COSM type, each dressed as the
// column shows it: the column's width is for every drum, not the kit's.
QStringList everyChoice(const char* key, const char* prefix = "", const char* suffix = "",
                        qint64 typeA = -1, qint64 typeB = -1)
{
    QStringList texts;
    const gen2Layout::CosmParameter* p = gen2Layout::cosmParameter(QLatin1String(key));
    if (!p || !p->choiceList)
        return texts;
    // Bit t of typesOffered tells whether type t has the parameter: a mask of 0x84 has bits 2 and
    // 7 set, so only the lists of types 2 and 7 are read. A typeA below 0 lifts the restriction to
    // two types.
    for (int t = 0; t < 16; ++t) {
        if (!(p->typesOffered & (1u << t)) || (typeA >= 0 && t != typeA && t != typeB))
            continue;
        // Lists begin with "N/A", which is no choice.
        const QStringList list = p->choiceList(t).split(QLatin1Char(','));
        for (qsizetype i = 1; i < list.size(); ++i)
            texts << QLatin1String(prefix) + list[i] + QLatin1String(suffix);
    }
    // Several types can offer the same choice, and one copy is enough for the width.
    texts.removeDuplicates();
    return texts;
}

} // namespace

// The place in the list gives the pad: index 0 is pad 1. The TD-20 list has a fourth tom, so index
// 5 is Tom 4 there but Hi-Hat in the shorter list.
QStringList padNames(bool td20)
{
    return QString::fromLatin1(td20 ? "1-Kick,2-Snare,3-Tom 1,4-Tom 2,5-Tom 3,6-Tom 4,7-Hi-Hat,8-Crash 1,9-Crash 2,"
                                      "10-Ride,11-Ride Edge,12-Aux 1,13-Aux 2,14-Aux 3,15-Aux 4"
                                    : "1-Kick,2-Snare,3-Tom 1,4-Tom 2,5-Tom 3,6-Hi-Hat,7-Crash 1,8-Crash 2,9-Ride,"
                                      "10-Ride Edge,11-Aux 1,12-Aux 2")
        .split(QLatin1Char(','));
}

QVector<GridColumn> columns(std::function<gen2DrumKit*()> kit, std::function<bool()> head)
{
    // Both functions are copied into the closures, so whatever they capture must live as long as
    // the columns. With a null kit the cells come out empty and the writers do nothing.
    QVector<GridColumn> cols;
    // No reader or writer here: the editor gives the pad names to the grid itself.
    cols.append({QStringLiteral("Pad"), 12, nullptr, nullptr});
    cols.append({QStringLiteral("#"), 5,
                 [kit, head](qint64 pad) {
                     gen2DrumKit* k = kit();
                     return GridCell::readOnly(k ? QString::number(k->getInstrNumber(pad, head())) : QString());
                 },
                 nullptr});
    cols.append({QStringLiteral("Instrument"), 15,
                 [kit, head](qint64 pad) {
                     gen2DrumKit* k = kit();
                     return k ? GridCell::instrument(k->getInstrName(pad, head()),
                                                     k->padField(pad, head(), gen2Layout::instrumentId))
                              : GridCell();
                 },
                 [kit, head](qint64 pad, qint64 id, const QString&) {
                     // The pick is written by its instrument id; the text that comes with it is
                     // not needed.
                     if (gen2DrumKit* k = kit())
                         k->changeInstrument(pad, head(), id);
                 }});
    cols.append({QStringLiteral("Tuning"), 7,
                 [kit, head](qint64 pad) {
                     gen2DrumKit* k = kit();
                     // Every row takes a typed tuning, also where it reads "N/A".
                     return GridCell::typed(k ? k->getHeadTuning(pad, head()) : QString(), kTuning);
                 },
                 nullptr});
    for (const ParameterColumn& p : kParameterColumns) {
        cols.append({QLatin1String(p.heading), p.width,
                     [kit, head, p](qint64 pad) {
                         gen2DrumKit* k = kit();
                         if (!k)
                             return GridCell();
                         // Read once, so that text, type and choices all belong to the same side.
                         const bool side = head();
                         const QString text = (k->*p.get)(pad, side);
                         if (text == kNA || (p.readOnlyOnSnare && isSnare(k->getCOSMType(pad, side))))
                             return GridCell::readOnly(text);
                         return GridCell::choice(text, k->getCOSMChoices(pad, side, QLatin1String(p.key)));
                     },
                     [kit, head, p](qint64 pad, qint64, const QString& choice) {
                         if (gen2DrumKit* k = kit())
                             k->setCOSMData(pad, head(), choice, QLatin1String(p.key));
                     },
                     everyChoice(p.key)});
    }
    // A cell can show any of the four parameters, depending on the drum, so the width texts of all
    // four are pooled.
    QStringList otherTexts;
    for (const OtherParameter& o : kOther)
        otherTexts << everyChoice(o.key, o.prefix, o.suffix, o.typeA, o.typeB);
    cols.append({QStringLiteral("Other"), 14,
                 [kit, head](qint64 pad) {
                     gen2DrumKit* k = kit();
                     if (!k)
                         return GridCell();
                     const bool side = head();
                     const OtherParameter* o = otherFor(k->getCOSMType(pad, side));
                     if (!o)
                         return GridCell::readOnly(kNA);
                     const QString value = (k->*o->get)(pad, side);
                     const QString text = QLatin1String(o->prefix) + value + QLatin1String(o->suffix);
                     // The bare value is tested because the dressed text would read, say, "Sizzle
                     // N/A" and never match. The read-only cell still shows the dressed text.
                     if (value == kNA)
                         return GridCell::readOnly(text);
                     return GridCell::choice(text, k->getCOSMChoices(pad, side, QLatin1String(o->key)), value);
                 },
                 [kit, head](qint64 pad, qint64, const QString& choice) {
                     gen2DrumKit* k = kit();
                     if (!k)
                         return;
                     const bool side = head();
                     // The parameter is that of the drum on the pad now.
                     if (const OtherParameter* o = otherFor(k->getCOSMType(pad, side)))
                         k->setCOSMData(pad, side, choice, QLatin1String(o->key));
                 },
                 otherTexts});
    return cols;
}

TypedCommit tuning(std::function<gen2DrumKit*()> kit, std::function<bool()> head)
{
    // The side is asked for when the value is committed, not when typing starts, so an open edit
    // has to be committed before the side turns.
    return {&gen2Layout::headTuning, [kit, head](qint64 pad, qint64 value) {
                if (gen2DrumKit* k = kit())
                    k->setHeadTuning(pad, head(), value);
            }};
}

} // namespace COSMColumns
