#pragma once
// The roads a file or a reception takes into the program, each run whole on
// one input: read -> copy the kits into a new library (conversion included,
// every question answered by a fixed script) -> render the library with every
// writer the model has, in memory. The fuzz targets call these, and so does
// the ordinary test suite when it replays the inputs kept in
// tests/fuzz-findings; nothing here depends on libFuzzer.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>

namespace FuzzRoads {

// Where the per-model resource files (instrument lists, blank kits) are.
void setResourcesFolder(const QString& folder);

// Whether every input's kits are copied into a new library and rendered by
// the writers (the default, which the replay of kept inputs keeps), or,
// under a fuzzer, only for the inputs whose bytes choose it: one in eight of
// the reads that gave kits, one in 64 of those that gave none (see
// roadGoesOn in FuzzRoads.cpp). The fuzz targets then run at the readers'
// own speed.
void renderEveryRead(bool every);

// The way the last road that reads into a source list took: the answer given
// to each question, in order, the kits the read gave, whether they went on
// into a new library and through the writers, and the kits that library
// held. Each choice on the way is made by the input's bytes alone, so an
// input takes the same way in every process.
struct Way {
    QList<int> answers;
    qsizetype kitsRead = 0;
    bool wentOn = false;
    qsizetype libraryKits = 0;
};
const Way& lastWay();
void forgetWay();

// Reads every model's resource files now, so that no input pays for them.
void warmUp();

// The models a first input byte chooses from (byte modulo their count).
const QStringList& models();
// The first byte that chooses `model`.
quint8 modelByte(const QString& model);

// One road per way in. Inputs that choose a model take it from their first
// byte; the rest is the file (or reception) as it stands.
void sysexDump(const QByteArray& input);     // .syx / .td1 read by the bulk-dump reader
void td0File(const QByteArray& input);       // module backups of each layout and single-kit files
void td9File(const QByteArray& input);       // .td9 backups
void tdmFile(const QByteArray& input);       // TD-8 text dumps (always read with the TD-8 selected)
// Instrument lists and blank kits: after the model byte, a second byte
// chooses what the rest is: even, the model's instrument list (its own blank
// kit as shipped); odd, the model's blank kit (its own list as shipped).
void resourceFile(const QByteArray& input);
void preferencesFile(const QByteArray& input);  // pref.txt, no model byte
// MIDI reception: after the model byte, a second byte sets the packet size
// the bytes arrive in; the assembled messages go the bulk-dump road.
void midiReception(const QByteArray& input);
void bulkDumpSplit(const QByteArray& input);    // Split Bulk Dump's scan, no model byte
// Copies of TD-20 kits built from the input's choices (KitCopies), read with
// every answer: a kit that joins two copies stops the program.
void kitCopies(const QByteArray& input);

struct Road {
    const char* name;               // target and corpus folder name
    void (*run)(const QByteArray&);
};
// Every road, in a fixed order.
const Road* roads(std::size_t* count);
// The road of a name, or null.
const Road* road(const char* name);

} // namespace FuzzRoads
