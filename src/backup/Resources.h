#pragma once
// The per-model files shipped in the Resources folder beside the program
// (<executable folder>/../Resources): instrument lists, blank kits, backup
// templates, pictures and the help page. Instrument lists and blank kits are
// read once per run, found or not; a template is kept only once it has been
// read, so a template put in place later is still found. A missing file gives
// empty content, never an error.

#include "kits/drumKit.h"

#include <QByteArray>
#include <QString>

namespace Resources {

// The folder the files are read from; tests point it at a temporary folder.
QString folder();
void setFolder(const QString& path);
// Forgets everything read so far (after setFolder in tests).
void resetCache();

// Full path of a file in the Resources folder.
QString path(const QString& fileName);

// The whole content of a resource file, read on the first call and kept.
QByteArray file(const QString& fileName);
// The same, but kept only after a successful read: a missing file is looked
// for again at the next call.
QByteArray fileRetried(const QString& fileName);
// How many times a file has been opened for reading (tests: read-once).
int readCount(const QString& fileName);

// Instrument lists.
QByteArray XML_TD3();
QByteArray XML_TD6();
QByteArray XML_TD8();
QByteArray XML_TD9();
QByteArray XML_TD9v2();
QByteArray XML_TD10();
QByteArray XML_TD10EXP();
QByteArray XML_TD11();
QByteArray XML_TD12();
QByteArray XML_TD15();
QByteArray XML_TD17();
QByteArray XML_TD20EXP();
QByteArray XML_TD30();
QByteArray XML_TD50();

// Blank kits.
QByteArray UserKit_TD3();
QByteArray UserKit_TD6();
QByteArray UserKit_TD8();
QByteArray UserKit_TD9();
QByteArray UserKit_TD10();
QByteArray UserKit_TD10exp();
QByteArray UserKit_TD11();
QByteArray UserKit_TD12();
QByteArray UserKit_TD15();
QByteArray UserKit_TD17();
QByteArray UserKit_TD20();
QByteArray UserKit_TD30();
QByteArray UserKit_TD50();

// Backup templates.
QByteArray SetupInfo_TD9();
QByteArray SetupInfo_TD11();
QByteArray SetupInfo_TD15();
QByteArray SetupInfo_TD17();
QByteArray SetupInfo_TD20();
QByteArray SetupInfo_TD20EXP();
QByteArray SetupInfo_TD30();
QByteArray SetupInfo_TD50();

// By model name (letter case ignored):
// The instrument-list file name of a model: "TD-20" and every unlisted model
// ("TD-25") use the TD-12 list.
QString instrumentListFileName(const QString& model);
// The instrument-list XML of a model, decoded as its XML declaration says
// (UTF-8 when it names no encoding).
QString instrumentListXml(const QString& model);
// The blank-kit file name of a model ("TD-20EXP" shares the TD-20's,
// "TD-9v2" the TD-9's); empty for a model without one ("TD-25").
QString blankKitFileName(const QString& model);
// The blank-kit resource of a model; empty when the model has none.
QByteArray blankKit(const QString& model);
// The model a blank-kit file is made for: "TD-20" for the "TD-20EXP",
// "TD-9" for the "TD-9v2", the model itself otherwise.
QString blankKitOwner(const QString& model);
// A new kit of the model's class filled from the blank-kit bytes `resource`,
// as stored; null when they are empty: a missing or empty file means the
// model has no blank kit, never a kit without bytes.
DrumKitPtr blankKitFrom(const QString& model, const QByteArray& resource);
// blankKitFrom with the model's own resource; null for a model without one.
DrumKitPtr newBlankKit(const QString& model);
// The backup-template file name of a model; empty when it has none.
QString backupTemplateFileName(const QString& model);
// The backup template of a model; empty when none is there.
QByteArray backupTemplate(const QString& model);

} // namespace Resources
