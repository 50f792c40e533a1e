/*
 * Supplies the TD-9 editor's grids and kit-wide controls as data: columns, typed commits, choice
 * and number descriptors, each wired to the kit through closures. The closures call the kit getter
 * each time they run, so they follow a change of kit and cope with none on show. Picked values are
 * written by the column's own closure, while typed ones go through a commit registered on the grid
 * under the cell's edit kind. Head and rim share edit kinds, and the commit tells them apart by
 * column number alone, so each column list must stay in step with the first rim column named in
 * its add...Commits function.
 */
#include "editors/TD9Columns.h"

#include "kits/drumUtilities.h"
#include "kits/td9DrumKit.h"

namespace TD9Columns {

namespace {

using PadParam = td9DrumKit::PadParam;
using CommonParam = td9DrumKit::CommonParam;

const QString kNA = QStringLiteral("N/A");

// The choice cell of a stored position in a comma-separated list: a
// position past its end shows as its number, marked as outside the list.
GridCell choiceAt(const QString& list, qint64 position)
{
    const QStringList items = list.split(QLatin1Char(','));
    if (position >= 0 && position < items.size())
        return GridCell::choice(items[position], list);
    return GridCell::unlisted(QString::number(position), list, GridCell::nearestPosition(position, items.size()));
}

// A side's cell, or "N/A" for the rim of a pad without one and with no kit.
GridCell sideCell(const KitOnShow& kit, qint64 pad, bool head,
                  const std::function<GridCell(td9DrumKit&)>& make)
{
    td9DrumKit* k = kit();
    if (!k || (!head && rimless(pad)))
        return GridCell::readOnly(kNA);
    return make(*k);
}

// --- Instruments: one side's four columns -------------------------------------------

void appendInstrumentSide(QVector<GridColumn>& cols, const KitOnShow& kit, bool head)
{
    // Adds four columns in a fixed order: instrument, pitch, muffle, cymbal size. What the last
    // three show depends on the class of the instrument now on that side, so changing the
    // instrument can turn a cell from typed to choice or to "N/A".
    const QString side = head ? QStringLiteral("Head") : QStringLiteral("Rim");
    cols.append({side + QStringLiteral(" Instrument"), 15,
                 [kit, head](qint64 pad) {
                     return sideCell(kit, pad, head,
                                     [&](td9DrumKit& k) {
                                         return GridCell::instrument(k.getInstrName(pad, head), k.getInstrId(pad, head));
                                     });
                 },
                 [kit, head](qint64 pad, qint64 id, const QString&) {
                     // The writer repeats the tests of sideCell, since it fetches the kit afresh
                     // and cannot count on the state the cell was drawn from.
                     if (td9DrumKit* k = kit(); k && (head || !rimless(pad)))
                         k->changeInstrument(pad, head, id);
                 }});
    cols.append({QStringLiteral("Pitch"), 10,
                 [kit, head](qint64 pad) {
                     return sideCell(kit, pad, head, [&](td9DrumKit& k) {
                         const qint64 type = instrumentClass(k, pad, head);
                         // Classes 0 to 3 have a pitch. Classes 4 and 5 read "N/A", as does -1,
                         // the answer for a side without a numbered instrument.
                         if (type < 0 || type > 3)
                             return GridCell::readOnly(kNA);
                         return GridCell::typed(QString::number(k.getInstrTuning(pad, head)), kTuning);
                     });
                 },
                 nullptr});
    // One column serves three settings: classes 0 and 5 type a decay number, 1 to 3 choose from
    // their own muffling list, and 4 chooses a fixed hi-hat setting. A new class needs a case here
    // and a matching branch in the writer below.
    cols.append({QStringLiteral("Muffle"), 10,
                 [kit, head](qint64 pad) {
                     return sideCell(kit, pad, head, [&](td9DrumKit& k) {
                         const qint64 type = instrumentClass(k, pad, head);
                         switch (type) {
                         case 0:
                         case 5:
                             return GridCell::typed(QString::number(k.getDecay_Sustain(pad, head)), kDecay);
                         case 1:
                         case 2:
                         case 3: {
                             const QString list = mufflingChoices(type);
                             return choiceAt(list, k.getInstrMuffling(pad, head));
                         }
                         case 4:
                             return choiceAt(fixedHiHatChoices(), k.getFixedHiHat(pad, head));
                         default:
                             return GridCell::readOnly(kNA);
                         }
                     });
                 },
                 [kit, head](qint64 pad, qint64 position, const QString&) {
                     td9DrumKit* k = kit();
                     // Checked before instrumentClass(), which needs a real kit to read from.
                     if (!k || (!head && rimless(pad)))
                         return;
                     // The instrument on the side now decides where the choice goes:
                     // a hi-hat's list is its fixed hi-hat setting.
                     const qint64 type = instrumentClass(*k, pad, head);
                     // Class -1 matches neither branch, so a side without a numbered instrument is
                     // left untouched.
                     if (type == 4)
                         k->setFixedHiHat(pad, head, position);
                     else if (type >= 0)
                         k->setInstrMuffling(pad, head, position);
                 },
                 // Any instrument's list may show here, whatever the kit holds.
                 [] {
                     // Run once, when the column is built. The four lists hold 20 texts; OFF,
                     // TAPE1 and TAPE2 occur in three of them, so 14 remain after the duplicates
                     // go. The grid uses such further texts to size the column, which then need
                     // not widen when another instrument brings another list.
                     QStringList texts;
                     for (qint64 type = 1; type <= 3; ++type)
                         texts << mufflingChoices(type).split(QLatin1Char(','));
                     texts << fixedHiHatChoices().split(QLatin1Char(','));
                     texts.removeDuplicates();
                     return texts;
                 }()});
    cols.append({QStringLiteral("Cym Size"), 10,
                 [kit, head](qint64 pad) {
                     return sideCell(kit, pad, head, [&](td9DrumKit& k) {
                         const qint64 type = instrumentClass(k, pad, head);
                         // Only classes 4 and 5 have a size. Class 5 therefore offers both a decay
                         // and a size, while class 4 pairs its size with the fixed hi-hat list.
                         if (type != 4 && type != 5)
                             return GridCell::readOnly(kNA);
                         return GridCell::typed(QString::number(k.getCymbalSize(pad, head)) + QLatin1Char('"'),
                                                kCymbalSize);
                     });
                 },
                 nullptr});
}

// A typed commit whose side follows the column: head below `firstRimColumn`.
TypedCommit sidedCommit(PadParam param, int firstRimColumn, const KitOnShow& kit, bool anyValue = false)
{
    TypedCommit c;
    // Only the address is stored, so the field entry must outlive the commit.
    c.field = &td9DrumKit::padField(param);
    c.anyValue = anyValue;
    c.setInColumn = [kit, param, firstRimColumn](qint64 pad, int column, qint64 value) {
        const bool head = column < firstRimColumn;
        // A rim value for a pad without a rim is dropped here too, so the commit does not depend
        // on the cell having been read-only.
        if (td9DrumKit* k = kit(); k && (head || !rimless(pad)))
            k->setPadValue(pad, head, param, value);
    };
    return c;
}

// For notes the kit holds once rather than per pad. It fills `set` instead of `setInColumn` and
// ignores the pad, because neither row nor column alters where the value goes.
TypedCommit commonNoteCommit(CommonParam param, const KitOnShow& kit)
{
    TypedCommit c;
    c.field = &td9DrumKit::commonField(param);
    c.anyValue = true;
    c.set = [kit, param](qint64, qint64 value) {
        if (td9DrumKit* k = kit())
            k->setCommonValue(param, value);
    };
    return c;
}

// Adapts the getter to the base class pointer that the GridFields helpers are given. A null kit
// stays null through the conversion.
std::function<drumKit*()> asDrumKit(const KitOnShow& kit)
{
    return [kit]() -> drumKit* { return kit(); };
}

} // namespace

QStringList padNames() { return drumUtilities::padNameList(QStringLiteral("TD-9")); }

// The one rule for which pads lack a rim; cells and writers both ask it, so a change here alters
// what is shown and what is stored together.
bool rimless(qint64 pad) { return pad == 1 || pad == 10; }

// The instrument number is tested first, so a negative one gives -1 and its COSM type is not asked
// for. Callers treat -1 as "no such setting".
qint64 instrumentClass(td9DrumKit& kit, qint64 pad, bool head)
{
    if (kit.getInstrNumber(pad, head) < 0)
        return -1;
    return kit.getCOSMType(pad, head);
}

// The position in the list is the stored value, and the lists differ only in their last two items.
// A stored 3 therefore reads BLANKET for type 1, DONUT1 for type 2 and FELT1 for type 3. Other
// types have no list and get an empty string.
QString mufflingChoices(qint64 cosmType)
{
    switch (cosmType) {
    case 1:
        return QStringLiteral("OFF,TAPE1,TAPE2,BLANKET,WEIGHT");
    case 2:
        return QStringLiteral("OFF,TAPE1,TAPE2,DONUT1,DONUT2");
    case 3:
        return QStringLiteral("OFF,TAPE1,TAPE2,FELT1,FELT2");
    default:
        return QString();
    }
}

QString fixedHiHatChoices() { return QStringLiteral("NORMAL,FIXED1,FIXED2,FIXED3,FIXED4"); }

// Gives 31 items with Center in the middle, at position 15: L15 is position 0, L1 is 14, R1 is 16
// and R15 is 30. mixColumns relies on that symmetry when it places a pan outside the list.
QStringList panChoices()
{
    QStringList items;
    for (int i = 15; i >= 1; --i)
        items << QStringLiteral("L%1").arg(i);
    items << QStringLiteral("Center");
    for (int i = 1; i <= 15; ++i)
        items << QStringLiteral("R%1").arg(i);
    return items;
}

// --- Instruments -------------------------------------------------------------------

QVector<GridColumn> instrumentColumns(KitOnShow kit)
{
    QVector<GridColumn> cols;
    // The pad names take index 0, the head side 1 to 4 and the rim side 5 to 8. The width shares
    // add up to 100: 10 for the names and 45 for each side.
    cols.append({QStringLiteral("Pad"), 10, nullptr, nullptr});
    appendInstrumentSide(cols, kit, true);
    appendInstrumentSide(cols, kit, false);
    return cols;
}

void addInstrumentCommits(ParameterGrid& grid, KitOnShow kit)
{
    // The 5 is the first rim column of instrumentColumns. Muffling and fixed hi-hat choices are
    // absent here because the Muffle column's own writer stores them.
    grid.setTypedCommit(kTuning, sidedCommit(PadParam::Tuning, 5, kit));
    grid.setTypedCommit(kCymbalSize, sidedCommit(PadParam::CymbalSize, 5, kit));
    grid.setTypedCommit(kDecay, sidedCommit(PadParam::DecaySustain, 5, kit));
}

// --- Control Room ----------------------------------------------------------------------

QVector<GridColumn> mixColumns(KitOnShow kit)
{
    const auto hasRim = [](qint64 pad) { return !rimless(pad); };
    const QString pans = panChoices().join(QLatin1Char(','));
    // Builds either pan column. The text comes from the kit and is looked up in the list, so both
    // must spell a pan the same way for it to count as listed.
    auto pan = [kit, pans](const char* heading, bool head) -> GridColumn {
        return {QLatin1String(heading), 18,
                [kit, pans, head](qint64 pad) {
                    return sideCell(kit, pad, head, [&](td9DrumKit& k) {
                        // A stored pan outside the list still shows as the kit reads it,
                        // marked as outside the list.
                        const QString text = k.getInstrPanning(pad, head);
                        const QStringList list = panChoices();
                        if (list.contains(text))
                            return GridCell::choice(text, pans);
                        // Turns the stored value into a list position: adding the field's offset
                        // centres it on 0, and half the list size, 31 / 2 = 15, moves 0 to Center.
                        // A centred -3 gives 12, which is L3; a centred 20 gives 35, past the last
                        // position 30, and nearestPosition brings it back to an item.
                        const qint64 position = k.padValue(pad, head, PadParam::Pan)
                            + td9DrumKit::padField(PadParam::Pan).offset + list.size() / 2;
                        return GridCell::unlisted(text, pans, GridCell::nearestPosition(position, list.size()));
                    });
                },
                [kit, head](qint64 pad, qint64 position, const QString&) {
                    if (td9DrumKit* k = kit(); k && (head || !rimless(pad)))
                        k->setInstrPanning(pad, head, position);
                }};
    };
    const KitField& volume = td9DrumKit::padField(PadParam::Volume);
    const KitField& send = td9DrumKit::padField(PadParam::AmbienceSend);
    // The head takes columns 1 to 3 and the rim 4 to 6. Volume and send use the same edit kind on
    // both sides, so moving a column across that border would send its typing to the wrong side.
    return {
        {QStringLiteral("Pad"), 20, nullptr, nullptr},
        GridFields::typed(QStringLiteral("H Vol"), 10, volume, true, kVolume, asDrumKit(kit)),
        GridFields::typed(QStringLiteral("H Amb"), 12, send, true, kAmbienceSend, asDrumKit(kit)),
        pan("H Pan", true),
        GridFields::typed(QStringLiteral("R Vol"), 10, volume, false, kVolume, asDrumKit(kit), hasRim),
        GridFields::typed(QStringLiteral("R Amb"), 12, send, false, kAmbienceSend, asDrumKit(kit), hasRim),
        pan("R Pan", false),
    };
}

void addMixCommits(ParameterGrid& grid, KitOnShow kit)
{
    // The 4 is the index of "R Vol", the first rim column of mixColumns. Pans are picked rather
    // than typed and need no commit.
    grid.setTypedCommit(kVolume, sidedCommit(PadParam::Volume, 4, kit));
    grid.setTypedCommit(kAmbienceSend, sidedCommit(PadParam::AmbienceSend, 4, kit));
}

ChoiceDescriptor choice(Choice which, KitOnShow kit)
{
    struct Row {
        Choice which;
        CommonParam param;
        const char* items;
    };
    // An item's place in its string is the value written to the kit, so items may be reworded but
    // not reordered, and none may contain a comma.
    static const Row rows[] = {
        {Choice::RoomType, CommonParam::RoomType,
         "OFF,LIVING ROOM,BATH ROOM,STUDIO,GARAGE,LOCKER ROOM,THEATER,CAVE,GYMNASIUM,DOME STADIUM"},
        {Choice::RoomSize, CommonParam::RoomSize, "TINY,SMALL,MEDIUM,LARGE,HUGE"},
        {Choice::WallType, CommonParam::WallType, "WOOD,PLASTER,GLASS"},
        {Choice::MicPosition, CommonParam::MicPosition, "LOW,HIGH"},
        {Choice::EQLoFreq, CommonParam::EQLoFreq,
         "20Hz,25Hz,31.5Hz,40Hz,50Hz,63Hz,80Hz,100Hz,125Hz,160Hz,200Hz,250Hz,315Hz,400Hz,500Hz,630Hz,800Hz,1Khz"},
        {Choice::EQHiFreq, CommonParam::EQHiFreq, "1kHz,1.25kHz,1.6kHz,2kHz,2.5kHz,3.15kHz,4kHz,5kHz,6.3kHz,8 kHz"},
        {Choice::XStickSwitch, CommonParam::XStickSwitch, "Off,On"},
        {Choice::EQSwitch, CommonParam::EQSwitch, "EQ Off,EQ On"},
    };
    for (const Row& r : rows) {
        if (r.which != which)
            continue;
        const CommonParam param = r.param;
        const bool onOff = which == Choice::EQSwitch;
        return {QString::fromLatin1(r.items).split(QLatin1Char(',')),
                [kit, param, onOff]() -> qint64 {
                    td9DrumKit* k = kit();
                    // -1 is no position in the list, which keeps "no kit" distinct from the first
                    // item at 0.
                    if (!k)
                        return -1;
                    const qint64 v = k->commonValue(param);
                    // Any switch value but 0 shows as on.
                    return onOff ? (v == 0 ? 0 : 1) : v;
                },
                [kit, param](qint64 position) {
                    if (td9DrumKit* k = kit())
                        k->setCommonValue(param, position);
                }};
    }
    // Reached only for a value without a row above, so a new Choice needs its row or its control
    // gets an empty descriptor.
    return {};
}

NumberDescriptor level(Level which, KitOnShow kit)
{
    struct Row {
        Level which;
        CommonParam param;
        bool clamp;
    };
    // Pairs each control with its kit field and the clamp flag passed to forField, which is off
    // only for the two X-Stick values. The numeric range comes from the field entry, not from this
    // table.
    static const Row rows[] = {
        {Level::RoomShape, CommonParam::RoomShape, true},
        {Level::StudioLevel, CommonParam::StudioLevel, true},
        {Level::MasterVolume, CommonParam::MasterVolume, true},
        {Level::HHPedalVolume, CommonParam::HHPedalVolume, true},
        {Level::EQLoGain, CommonParam::EQLoGain, true},
        {Level::EQHiGain, CommonParam::EQHiGain, true},
        {Level::XStickVol, CommonParam::XStickVolume, false},
        {Level::XStickThresh, CommonParam::XStickThreshold, false},
    };
    for (const Row& r : rows) {
        if (r.which != which)
            continue;
        const CommonParam param = r.param;
        return NumberDescriptor::forField(
            td9DrumKit::commonField(param), r.clamp,
            [kit, param]() -> qint64 {
                td9DrumKit* k = kit();
                // Without a kit the control reads 0, and the setter below does nothing.
                return k ? k->commonValue(param) : 0;
            },
            [kit, param](qint64 value) {
                if (td9DrumKit* k = kit())
                    k->setCommonValue(param, value);
            });
    }
    return {};
}

// --- MIDI ----------------------------------------------------------------------------------

QVector<GridColumn> noteColumns(KitOnShow kit)
{
    // A kit-wide note shown on one pad's row only.
    auto kitNote = [kit](const char* heading, qint64 onPad, CommonParam param, int editKind) -> GridColumn {
        return {QLatin1String(heading), 13,
                [kit, onPad, param, editKind](qint64 pad) {
                    td9DrumKit* k = kit();
                    if (!k || pad != onPad)
                        return GridCell::readOnly(kNA);
                    return GridCell::typed(QString::number(k->commonValue(param)), editKind);
                },
                nullptr};
    };
    const KitField& note = td9DrumKit::padField(PadParam::MidiNote);
    // The three hi-hat notes sit on pad 6 and the X-Stick note on pad 2. Only the head and rim
    // notes, columns 1 and 2, belong to the pad of their row.
    return {
        {QStringLiteral("Pad"), 22, nullptr, nullptr},
        GridFields::typed(QStringLiteral("Head Note"), 13, note, true, kPadNote, asDrumKit(kit)),
        GridFields::typed(QStringLiteral("Rim Note"), 13, note, false, kPadNote, asDrumKit(kit),
                          [](qint64 pad) { return !rimless(pad); }),
        kitNote("HHClosed Bow", 6, CommonParam::HHClosedBowNote, kHHClosedBowNote),
        kitNote("HHClosed Edge", 6, CommonParam::HHClosedEdgeNote, kHHClosedEdgeNote),
        kitNote("HH Pedal", 6, CommonParam::HHPedalNote, kHHPedalNote),
        kitNote("X-Stick", 2, CommonParam::XStickNote, kXStickNote),
    };
}

void addNoteCommits(ParameterGrid& grid, KitOnShow kit)
{
    // Rim notes start at column 2. The pad and kit-wide note commits all set `anyValue`, unlike
    // the instrument and mix commits, which leave it false.
    grid.setTypedCommit(kPadNote, sidedCommit(PadParam::MidiNote, 2, kit, true));
    grid.setTypedCommit(kHHClosedBowNote, commonNoteCommit(CommonParam::HHClosedBowNote, kit));
    grid.setTypedCommit(kHHClosedEdgeNote, commonNoteCommit(CommonParam::HHClosedEdgeNote, kit));
    grid.setTypedCommit(kHHPedalNote, commonNoteCommit(CommonParam::HHPedalNote, kit));
    grid.setTypedCommit(kXStickNote, commonNoteCommit(CommonParam::XStickNote, kit));
}

} // namespace TD9Columns
