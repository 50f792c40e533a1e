#pragma once
// The resource generator: builds the files the program reads from its
// Resources folder (instrument lists, blank kits, pictures) from the
// tab-separated instrument lists kept in resources/instruments/.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVector>

namespace resgen {

// One instrument of a module's list: ID is what a kit record stores, number
// what the module shows (ID + 1 on every module we know).
struct Instrument {
    qint64 id = 0;
    qint64 number = 0;
    QString name;
};

// A chooser category and its instruments, in the module's order.
struct InstrumentGroup {
    QString caption;
    QVector<Instrument> instruments;
};

struct InstrumentList {
    QString model;                 // "TD-50"
    bool neutral = false;          // made up of "Instrument n" names
    QVector<InstrumentGroup> groups;

    bool contains(qint64 id) const;
    QString nameOf(qint64 id) const;                       // empty when absent
    // The ID of the instrument `name` in group `group`; -1 when absent.
    qint64 idOf(const QString& group, const QString& name) const;
};

// Thrown on anything that must stop the build (a missing or malformed list,
// an instrument a blank kit names that its list lacks, a write failure).
struct Failure {
    QString message;
};

// --- instrument lists ----------------------------------------------------------

// Reads `<dir>/<model>.tsv` (header "number group name", one row per
// instrument). Returns false when the file is missing or holds only its
// header: the module's list is not known.
bool readTsv(const QString& dir, const QString& model, InstrumentList& out);
// "Instrument 1" ... "Instrument count", IDs 0 .. count-1, grouped by hundreds.
InstrumentList neutralList(const QString& model, qint64 count);
// The instrument-list XML the program parses (pure ASCII, escaped).
QByteArray toXml(const InstrumentList& list);

// --- blank kits ------------------------------------------------------------------

// The lists the blank kits take their instrument IDs and names from, by model
// ("TD-3", "TD-6", ...; the TD-20 blank kit uses the "TD-12" list).
using ListsByModel = QMap<QString, InstrumentList>;

// File name -> content of every blank kit that ships.
QMap<QString, QByteArray> blankKits(const ListsByModel& lists);

// --- pictures ----------------------------------------------------------------------

// File name -> content of the toolbar icons and the about-box picture.
QMap<QString, QByteArray> pictures();

} // namespace resgen
