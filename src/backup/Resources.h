#pragma once
// The per-model files shipped in the Resources folder beside the program
// (<executable folder>/../Resources): instrument lists, blank kits, backup
// templates, pictures and the help page. Each is read once and kept; a
// missing file gives empty content.

#include <QByteArray>
#include <QString>

namespace Resources {

// The folder the files are read from; tests point it at a temporary folder.
QString folder();
void setFolder(const QString& path);
// Forgets everything read so far (after setFolder in tests).
void resetCache();

// The instrument-list XML of a model ("TD-20" and "TD-25" use the TD-12 list);
// empty when the model has none.
QString instrumentListXml(const QString& model);
// The blank-kit resource of a model; empty when the model has none.
QByteArray blankKit(const QString& model);
// The backup template of a model; empty when none is there.
QByteArray backupTemplate(const QString& model);
// Full path of a file in the Resources folder.
QString path(const QString& fileName);

} // namespace Resources
