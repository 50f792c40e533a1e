/*
 * Builds the column table and choice lists of a TD-3 pad grid. Apart from the pad names, a column
 * carries a closure that reads a pad's cell from the kit and, for picked values, one that writes
 * the pick back. The closures hold the kit getter rather than a kit and call it on each read or
 * write, so the same columns go on working when the kit on show changes or there is none. Typed
 * MIDI notes take another path: midiNote() supplies the commit, which tells head from rim by
 * column number. Volume and pan positions are written as the stored codes, so the order of those
 * lists matters.
 */
#include "editors/TD3Columns.h"

#include "kits/td3DrumKit.h"

namespace TD3Columns {

namespace {

const QString kNA = QStringLiteral("N/A");

// Columns 1 to 3 belong to the head, 4 to 6 to the rim.
constexpr int kFirstRimColumn = 4;

// Both ends are included, so numbers(0, 15) gives 16 items; a `from` above `to` gives an empty
// list.
QStringList numbers(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString::number(i);
    return out;
}

// One side of a pad: its instrument, volume and MIDI note columns. A pad
// without a rim reads "N/A" on the rim side and takes no edit there.
void appendSide(QVector<GridColumn>& cols, bool head, const std::function<td3DrumKit*()>& kit)
{
    const QString volumes = volumeChoices().join(QLatin1Char(','));
    // One null answer covers both "no kit" and "no rim on this pad", so readers and writers need a
    // single test. `kit` is captured by copy because the reference parameter is gone by the time
    // the grid calls the closures.
    auto present = [kit, head](qint64 pad) -> td3DrumKit* {
        td3DrumKit* k = kit();
        return k && (head || k->hasRim(pad)) ? k : nullptr;
    };
    cols.append({head ? QStringLiteral("Head Instrument") : QStringLiteral("Rim Instrument"), 25,
                 [present, head](qint64 pad) {
                     td3DrumKit* k = present(pad);
                     return k ? GridCell::instrument(k->getInstrName(pad, head), k->getInstrIndex(pad, head))
                              : GridCell::readOnly(kNA);
                 },
                 [present, head](qint64 pad, qint64 id, const QString&) {
                     if (td3DrumKit* k = present(pad))
                         k->changeInstrument(pad, head, id);
                 }});
    cols.append({QStringLiteral("Vol."), 7,
                 [present, head, volumes](qint64 pad) {
                     // A stored volume above the module's 15 shows as its number,
                     // marked as outside the list.
                     td3DrumKit* k = present(pad);
                     if (!k)
                         return GridCell::readOnly(kNA);
                     const qint64 volume = k->getInstrVolume(pad, head);
                     const QString text = QString::number(volume);
                     // Volume 15 is the last of the 16 listed positions; 16 or a negative number
                     // takes the unlisted path below, which keeps the stored number readable.
                     if (volume >= 0 && volume < volumeChoices().size())
                         return GridCell::choice(text, volumes);
                     return GridCell::unlisted(text, volumes, GridCell::nearestPosition(volume, volumeChoices().size()));
                 },
                 [present, head](qint64 pad, qint64 position, const QString&) {
                     if (td3DrumKit* k = present(pad))
                         k->setInstrVolume(pad, head, position);
                 }});
    // There is no writer here: the cell is typed with kind kMidiNote, and the commit from
    // midiNote() stores the number.
    cols.append({QStringLiteral("MIDI"), 7,
                 [present, head](qint64 pad) {
                     td3DrumKit* k = present(pad);
                     return k ? GridCell::typed(QString::number(k->getMidiNote(pad, head)), kMidiNote)
                              : GridCell::readOnly(kNA);
                 },
                 nullptr});
}

} // namespace

QStringList padNames()
{
    return QString::fromLatin1("1-Kick,2-Snare,3-Hi-Hat,4-Tom 1,5-Tom 2,6-Tom 3,7-Crash 1,8-Crash 2,9-Ride")
        .split(QLatin1Char(','));
}

QStringList volumeChoices() { return numbers(0, 15); }

QStringList panChoices()
{
    QStringList out;
    // Codes run from full left to full right around 15: code 0 gives L15, 14 gives L1, 16 gives R1
    // and 30 gives R15.
    for (int code = 0; code <= 30; ++code) {
        if (code < 15)
            out << QStringLiteral("L") + QString::number(15 - code);
        else if (code == 15)
            out << QStringLiteral("Center");
        else
            out << QStringLiteral("R") + QString::number(code - 15);
    }
    return out;
}

QStringList ambienceTypes()
{
    static const char* const kinds[] = {
        "n%1 - Natural Room Reverb",
        "b%1 - Light, Airy Reverb",
        "d%1 - Warm and Mellow Reverb",
        // The lower-case and the upper-case C are different types.
        "c%1 - Boosted Attack w/Warm Reverb",
        "C%1 - Boosted Attack w/Shallow Room Reverb",
    };
    QStringList out;
    for (const char* kind : kinds) {
        // Three variations per kind put an item at kind * 3 + variation - 1: "c2" is kind 3,
        // variation 2, so position 10. Reordering the kinds would shift the codes.
        for (int variation = 1; variation <= 3; ++variation)
            out << QString::fromLatin1(kind).arg(variation);
    }
    return out;
}

QVector<GridColumn> columns(std::function<td3DrumKit*()> kit)
{
    QVector<GridColumn> cols;
    cols.append({QStringLiteral("Pad"), 12, nullptr, nullptr});
    // Head first, then rim: each call adds three columns after the pad names, which is what makes
    // kFirstRimColumn 4.
    appendSide(cols, true, kit);
    appendSide(cols, false, kit);
    const QString pans = panChoices().join(QLatin1Char(','));
    cols.append({QStringLiteral("Panning"), 10,
                 [kit, pans](qint64 pad) {
                     td3DrumKit* k = kit();
                     if (!k)
                         return GridCell();
                     const qint64 code = k->getPanCode(pad);
                     const QString text = k->getInstrPanning(pad);
                     if (code >= 0 && code < panChoices().size())
                         return GridCell::choice(text, pans);
                     return GridCell::unlisted(text, pans, GridCell::nearestPosition(code, panChoices().size()));
                 },
                 [kit](qint64 pad, qint64 code, const QString&) {
                     if (td3DrumKit* k = kit())
                         k->setInstrPanning(pad, code);
                 }});
    return cols;
}

TypedCommit midiNote(std::function<td3DrumKit*()> kit)
{
    TypedCommit commit;
    // The commit keeps the address of the field entry, so padField() has to return a reference to
    // something that outlives the grid.
    commit.field = &td3DrumKit::padField(td3DrumKit::PadParam::MidiNote);
    commit.setInColumn = [kit](qint64 pad, int column, qint64 note) {
        td3DrumKit* k = kit();
        // Column 3 writes the head's note and column 6 the rim's. A rim note for a pad without a
        // rim is dropped, matching the "N/A" its cell shows.
        if (k && (column < kFirstRimColumn || k->hasRim(pad)))
            k->setMidiNote(pad, column < kFirstRimColumn, note);
    };
    return commit;
}

} // namespace TD3Columns
