#pragma once
// Single-kit backups KIT-nnn.TD0 of the TD-50 and TD-17: a 48-byte header
// (model name, 00h, "KT", the kit image's first 12 bytes, bytes 21-48 of the
// setup's "Info" chunk), the kit image and the MD5 digest of both.

#include "formats/LibraryWriter.h"

#include <QList>

class KitRowModel;

namespace LibraryWriter {

struct NamedFile {
    QString name;      // "KIT-001.TD0"
    QByteArray bytes;
};

struct IndividualKits {
    QList<NamedFile> files;
    QString refusal;   // not empty: write nothing and show this

    bool ok() const { return refusal.isEmpty(); }
};

// The models whose kits can be saved one to a file, and the kit image length.
bool hasSingleKitFiles(const QString& model);
qint64 singleKitImageLength(const QString& model);

// Whether the command has anything to work on: a setup row and another row.
// Without them the command does nothing at all.
bool canSaveIndividualKits(const KitRowModel& list);

// One file for a kit image, with the header taken from `info` (the setup's
// "Info" chunk, at least 48 bytes).
QByteArray singleKitFile(const QString& model, const QByteArray& image, const QByteArray& info);

// The name of the file of the kit at `row`: "KIT-", its position among the
// setup row and the kit rows (the rows as they stand with nothing expanded,
// so expanding a row never changes a name) with at least three digits, ".TD0".
QString singleKitFileName(const KitRowModel& list, int row);

// Every kit row of the list rendered as a single-kit file, in list order.
// Refused as a whole, before any file is written, for a model other than the
// TD-50 and TD-17, a setup whose "Info" chunk is shorter than 48 bytes, or a
// kit image of the wrong length. Empty (and not refused) when the list has
// no setup row or no other row.
IndividualKits renderIndividualKits(const KitRowModel& list, const WriterContext& context);

// Writes the files into `folder`, each through QSaveFile, in order; stops at
// the first failure. Returns an empty string, or the message naming the file
// that could not be written (the files before it stay written).
QString writeIndividualKits(const QString& folder, const QList<NamedFile>& files);

} // namespace LibraryWriter
