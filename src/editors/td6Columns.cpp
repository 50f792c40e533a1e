/*
 * Describes both grids as lists of columns, each with a heading, a width, a reader that makes a
 * pad's cell and, where a cell can be picked from a list, a writer. Readers and writers hold the
 * kit source, not a kit, and ask it at each call, so columns built once follow the kit on show.
 * Typed number cells take another path: they carry an edit kind, and the commit registered under
 * the same number by addPadCommits or addMIDICommits stores the value. A typed column therefore
 * needs both its column and its commit, with matching kind, field and half.
 */
#include "editors/td6Columns.h"

#include "kits/gen1DrumKit.h"

namespace td6Columns {

namespace {

using gen1Fields::Id;

// Shown read-only where there is no kit, where a rim cell's pad has no rim, or where a COSM
// setting does not apply to the pad's head.
const QString kNA = QStringLiteral("N/A");

// Cuts at bare commas: a choice text cannot contain one, and a space after a comma would become
// part of the next entry.
QStringList split(const char* list) { return QString::fromLatin1(list).split(QLatin1Char(',')); }

// The TD-8's COSM choices by COSM type (1 kick, 2 snare, 3 tom).
const char* const kMuffling[] = {"", "OFF,TAPE1,TAPE2,BLANKET,WEIGHT", "OFF,TAPE1,TAPE2,DONUTS1,DONUTS2",
                                 "OFF,TAPE1,TAPE2,FELT1,FELT2"};
// Slot 0 only fills the place, here as in the table above, so that a COSM type indexes directly.
// Type 2 has five depths, types 1 and 3 have two.
const char* const kDepth[] = {"", "NORMAL,DEEP", "NORMAL,DEEP1,DEEP2,DEEP3,DEEP4", "NORMAL,DEEP"};
const char* const kHeadTypes = "CLEAR,COATED,PINSTRIPE";
// Offered for COSM type 2 alone; the column's list function gives the other types nothing, which
// turns their cells into "N/A".
const char* const kStrainer = "OFF,LOOSE,MEDIUM,TIGHT";
// The order is the stored value: position 0 is OFF and position 1 is ON.
const char* const kSwitch = "OFF,ON";

// A choice cell showing the entry at a stored value; a value past the list
// shows as its number with the mark of a value outside the list (the byte
// stays as it is until a choice is made).
GridCell choiceAt(const char* list, qint64 stored)
{
    const QStringList entries = split(list);
    // With the list "NORMAL,DEEP", a stored 1 shows DEEP, while a stored 3 is past the two entries
    // and shows as "3". The lower bound matters too, as a negative value would index before the
    // list.
    if (stored < 0 || stored >= entries.size())
        return GridCell::unlisted(QString::number(stored), QLatin1String(list),
                                  GridCell::nearestPosition(stored, entries.size()));
    return GridCell::choice(entries[stored], QLatin1String(list));
}

// Adapts the source to the base class type that the GridFields helpers take. The source is copied
// into the result, which may therefore outlive the argument.
std::function<drumKit*()> asDrumKit(const KitSource& kit)
{
    return [kit]() -> drumKit* { return kit(); };
}

const KitField& fieldOf(Id id) { return gen1Fields::field(id); }

// The reader gives the cell both name and id, but the writer uses only the id it is handed and
// ignores the text.
GridColumn instrumentColumn(const QString& heading, int width, bool head, const KitSource& kit)
{
    return {heading, width,
            [kit, head](qint64 pad) {
                gen1DrumKit* k = kit();
                if (!k || (!head && !padHasRim(pad)))
                    return GridCell::readOnly(kNA);
                return GridCell::instrument(k->getInstrName(pad, head), k->getInstrId(pad, head));
            },
            [kit, head](qint64 pad, qint64 id, const QString&) {
                gen1DrumKit* k = kit();
                // The writer repeats the reader's test, so a rim instrument is never changed on a
                // pad without a rim.
                if (k && (head || padHasRim(pad)))
                    k->changeInstrument(pad, head, id);
            }};
}

// The COSM columns of the TD-8: a cell with a choice list while the pad's
// head holds a drum of a COSM type, "N/A" (or for column 3 the decay) else.
GridColumn cosmColumn(const char* heading, int width, const KitSource& kit,
                      const std::function<const char*(qint64 type)>& list, qint64 (gen1DrumKit::*get)(qint64) const,
                      void (gen1DrumKit::*set)(qint64, qint64), bool decayWithout)
{
    // A pad shows the list of its head's COSM type: the column may show
    // any type's.
    QStringList texts;
    // Gathers the texts of all three types, since the column's rows can differ in type. For
    // muffling, the three lists of five make 15 texts, and removing the repeated OFF, TAPE1 and
    // TAPE2 leaves 9.
    for (qint64 type = 1; type <= 3; ++type) {
        const char* choices = list(type);
        if (choices && *choices)
            texts << split(choices);
    }
    texts.removeDuplicates();
    return {QLatin1String(heading), width,
            [kit, list, get, decayWithout](qint64 pad) {
                gen1DrumKit* k = kit();
                if (!k)
                    return GridCell::readOnly(kNA);
                // Read again at each fill, so the cell changes between list, decay and "N/A" when
                // the head's instrument changes type.
                const qint64 type = k->getCOSMType(pad);
                // The range test also guards the list functions, which index four-entry tables
                // without a check of their own.
                const char* choices = type >= 1 && type <= 3 ? list(type) : nullptr;
                if (choices && *choices)
                    return choiceAt(choices, (k->*get)(pad));
                // The cell carries the same edit kind as the TD-6's Decay column, so the one head
                // decay commit in addPadCommits serves both models.
                if (decayWithout)
                    return GridCell::typed(QString::number(k->getDecay(pad, true)), kDecay);
                return GridCell::readOnly(kNA);
            },
            [kit, set](qint64 pad, qint64 position, const QString&) {
                // The position in the list is handed over as the value to store, so the order of
                // each list must match the kit's codes.
                if (gen1DrumKit* k = kit())
                    (k->*set)(pad, position);
            },
            texts};
}

GridColumn panColumn(int width, const KitSource& kit)
{
    // Joined once and shared by the panColumn cells; being static, it can be used in the reader
    // without a capture.
    static const QString pans = panChoices().join(QLatin1Char(','));
    return {QStringLiteral("Pan"), width,
            [kit](qint64 pad) {
                gen1DrumKit* k = kit();
                return k ? GridCell::choice(k->getInstrPanning(pad), pans) : GridCell::readOnly(kNA);
            },
            [kit](qint64 pad, qint64 code, const QString&) {
                // The reader shows the pan as text, but the writer gets the position in
                // panChoices, which is the code to store: 0 for L15, 15 for CNTR, 32 for ALT.
                if (gen1DrumKit* k = kit())
                    k->setInstrPanning(pad, code);
            }};
}

GridColumn switchColumn(const char* heading, int width, bool head, Id id, const KitSource& kit)
{
    return {QLatin1String(heading), width,
            [kit, head, id](qint64 pad) {
                gen1DrumKit* k = kit();
                if (!k || (!head && !padHasRim(pad)))
                    return GridCell::readOnly(kNA);
                // Any stored value but 0 shows as ON, and showing it writes nothing; a pick then
                // stores 0 or 1.
                return GridCell::choice(k->getPadField(id, pad, head) != 0 ? QStringLiteral("ON")
                                                                           : QStringLiteral("OFF"),
                                        QLatin1String(kSwitch));
            },
            [kit, head, id](qint64 pad, qint64 position, const QString&) {
                gen1DrumKit* k = kit();
                if (k && (head || padHasRim(pad)))
                    k->setPadField(id, pad, head, position);
            }};
}

// The row test for a typed column. A head column gets an empty function, as it has no rows to
// leave out.
std::function<bool(qint64)> halfApplies(bool head)
{
    if (head)
        return {};
    return [](qint64 pad) { return padHasRim(pad); };
}

} // namespace

QStringList padNames(bool td8)
{
    // Both lists have twelve names in the order of the pad records, so the printed TD-6 numbers
    // jump: its seventh record is "3-Hi-Hat".
    return split(td8 ? "1-Kick 1,2-Kick 2,3-Snare,4-Tom 1,5-Tom 2,6-Tom 3,7-Hi-Hat,8-Crash 1,9-Crash 2,10-Ride,"
                       "11-Aux 1,12-Aux 2"
                     : "1-Kick,dummy,2-Snare,4-Tom 1,5-Tom 2,7-Tom 3,3-Hi-Hat,9-Crash 1,10-Crash 2,11-Ride,6-Aux,"
                       "8-Tom 4");
}

QStringList roomTypes(bool td8)
{
    // A room's position is its stored value, so the list must fit the model: BEACH shifts what
    // follows, and LIVING ROOM is 2 on the TD-8 but 1 on the TD-6.
    return split(td8 ? "OFF,BEACH,LIVING ROOM,BATH ROOM,STUDIO,GARAGE,LOCKER ROOM,THEATER,CAVE,GYMNASIUM,STADIUM"
                     : "OFF,LIVING ROOM,BATH ROOM,STUDIO,GARAGE,LOCKER ROOM,THEATER,CAVE,GYMNASIUM,STADIUM");
}

QStringList panChoices()
{
    // The left pans take positions 0 to 14 (L15 to L1), CNTR is 15, the right pans 16 to 30, RAND
    // 31 and ALT 32.
    QStringList out;
    for (int i = 15; i >= 1; --i)
        out << QStringLiteral("L") + QString::number(i);
    out << QStringLiteral("CNTR");
    for (int i = 1; i <= 15; ++i)
        out << QStringLiteral("R") + QString::number(i);
    out << QStringLiteral("RAND") << QStringLiteral("ALT");
    return out;
}

// Pads count from 1. The four are the kicks and Aux pads of the TD-8, and "1-Kick", "dummy",
// "6-Aux" and "8-Tom 4" on the TD-6.
bool padHasRim(qint64 pad) { return pad != 1 && pad != 2 && pad != 11 && pad != 12; }

// Must equal the number of columns that padColumns appends before "Rim Instr", because the widths
// of the rim half are indexed from it.
int rimIndex(bool td8) { return td8 ? 9 : 6; }

QVector<GridColumn> padColumns(bool td8, const KitSource& kit)
{
    const auto k = asDrumKit(kit);
    // Takes the plain kind and adds kRim for the rim, so a rim pitch becomes 16. It refers to the
    // local source, so it must not be used after this function returns.
    const auto typed = [&k](const char* heading, int width, Id id, bool head, int kind) {
        return GridFields::typed(QLatin1String(heading), width, fieldOf(id), head, head ? kind : kRim + kind, k,
                                 halfApplies(head));
    };
    // Widths in percent, column by column.
    static const int kTD6Widths[] = {12, 14, 6, 7, 6, 6, 14, 6, 7, 6, 6, 10};
    // Each table has one entry per column and adds up to 100; a new column needs an entry here and
    // room taken from the others.
    static const int kTD8Widths[] = {8, 10, 5, 9, 8, 9, 8, 4, 4, 10, 5, 5, 4, 4, 7};
    const int* w = td8 ? kTD8Widths : kTD6Widths;

    QVector<GridColumn> cols;
    cols.append({QStringLiteral("Pad"), w[0], nullptr, nullptr});
    cols.append(instrumentColumn(QStringLiteral("Head Instr"), w[1], true, kit));
    cols.append(typed("Pitch", w[2], Id::Pitch, true, kPitch));
    if (td8) {
        cols.append(cosmColumn("Decay/Muffl", w[3], kit, [](qint64 t) { return kMuffling[t]; },
                               &gen1DrumKit::getMuffling, &gen1DrumKit::setMuffling, true));
        cols.append(cosmColumn("Depth", w[4], kit, [](qint64 t) { return kDepth[t]; }, &gen1DrumKit::getShellDepth,
                               &gen1DrumKit::setShellDepth, false));
        cols.append(cosmColumn("Head", w[5], kit, [](qint64) { return kHeadTypes; }, &gen1DrumKit::getHeadType,
                               &gen1DrumKit::setHeadType, false));
        cols.append(cosmColumn("Snare", w[6], kit, [](qint64 t) { return t == 2 ? kStrainer : ""; },
                               &gen1DrumKit::getStrainer, &gen1DrumKit::setStrainer, false));
        cols.append(typed("Lvl", w[7], Id::Level, true, kLevel));
        cols.append(typed("Amb", w[8], Id::AmbSend, true, kAmbSend));
    } else {
        cols.append(typed("Decay", w[3], Id::Decay, true, kDecay));
        cols.append(typed("Level", w[4], Id::Level, true, kLevel));
        cols.append(typed("Amb", w[5], Id::AmbSend, true, kAmbSend));
    }
    // From here both models have the same six columns, ending at index 11 on the TD-6 and 14 on
    // the TD-8.
    const int rim = rimIndex(td8);
    cols.append(instrumentColumn(QStringLiteral("Rim Instr"), w[rim], false, kit));
    cols.append(typed("Pitch", w[rim + 1], Id::Pitch, false, kPitch));
    cols.append(typed("Decay", w[rim + 2], Id::Decay, false, kDecay));
    cols.append(typed(td8 ? "Lvl" : "Level", w[rim + 3], Id::Level, false, kLevel));
    cols.append(typed("Amb", w[rim + 4], Id::AmbSend, false, kAmbSend));
    cols.append(panColumn(w[rim + 5], kit));
    return cols;
}

void addPadCommits(ParameterGrid& grid, const KitSource& kit)
{
    const auto k = asDrumKit(kit);
    // Each entry serves both halves: pitch, for example, is registered as 6 for the head and 16
    // for the rim. Nothing here depends on the model, so this can run before the columns are set.
    const struct {
        int kind;
        Id id;
    } kinds[] = {{kAmbSend, Id::AmbSend}, {kDecay, Id::Decay}, {kLevel, Id::Level}, {kPitch, Id::Pitch}};
    for (const auto& e : kinds) {
        grid.setTypedCommit(e.kind, GridFields::typedCommit(fieldOf(e.id), true, k));
        grid.setTypedCommit(kRim + e.kind, GridFields::typedCommit(fieldOf(e.id), false, k));
    }
}

QVector<GridColumn> midiColumns(const KitSource& kit)
{
    const auto k = asDrumKit(kit);
    QVector<GridColumn> cols;
    cols.append({QStringLiteral("Pad"), 12, nullptr, nullptr});
    // Five columns per half after the pad names make 11, and their widths add up to 100: 12 + 2 x
    // (3 x 8 + 2 x 10).
    for (const bool head : {true, false}) {
        const int rim = head ? 0 : kRim;
        const QString side = QLatin1String(head ? "Hd " : "Rm ");
        cols.append(GridFields::typed(side + QStringLiteral("Note"), 8, fieldOf(Id::MIDINote), head, rim + kNote, k,
                                      halfApplies(head)));
        // The gate time is stored in tenths of a second and shows as "#.0".
        cols.append(GridFields::typed(side + QStringLiteral("Gate"), 8, fieldOf(Id::MIDIGateTime), head,
                                      rim + kGate, k, halfApplies(head), 1));
        cols.append(GridFields::typed(side + QStringLiteral("Ptrn"), 8, fieldOf(Id::PadPatternNumber), head,
                                      rim + kPattern, k, halfApplies(head)));
        cols.append(switchColumn(head ? "Hd Ptrn Vel" : "Rm Ptrn Vel", 10, head, Id::PadPatternVelocity, kit));
        cols.append(switchColumn(head ? "Hd Pitch" : "Rm Pitch", 10, head, Id::PitchControl, kit));
    }
    return cols;
}

void addMIDICommits(ParameterGrid& grid, const KitSource& kit)
{
    const auto k = asDrumKit(kit);
    // The two switch columns of each half need no commit, since their cells write through the
    // column itself.
    for (const bool head : {true, false}) {
        const int rim = head ? 0 : kRim;
        grid.setTypedCommit(rim + kNote, GridFields::typedCommit(fieldOf(Id::MIDINote), head, k));
        // The closing 1 is the number of decimals and must match the Gate column in midiColumns,
        // or a number would be shown and stored on different scales.
        grid.setTypedCommit(rim + kGate, GridFields::typedCommit(fieldOf(Id::MIDIGateTime), head, k, 1));
        grid.setTypedCommit(rim + kPattern, GridFields::typedCommit(fieldOf(Id::PadPatternNumber), head, k));
    }
}

} // namespace td6Columns
