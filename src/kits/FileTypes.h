#pragma once
// The program's document types: labels, extensions and the classic Mac codes
// they are declared with, and the dialog filters built from them.

#include <QString>
#include <QStringList>

struct FileType {
    QString name;          // label shown in dialogs
    QStringList extensions; // each with its dot, lower case
    QString macType;
    QString macCreator;    // empty when the type has none

    // "Label (*.syx *.SYX)": both letter cases of each extension.
    QString filter() const;
    // Whether `fileName` ends in one of the extensions (letter case ignored).
    bool matches(const QString& fileName) const;
    // The extensions joined by ";" as declared (".td0;.syx").
    QString extensionText() const { return extensions.join(QLatin1Char(';')); }
};

namespace FileTypes {

const FileType& syx();
const FileType& td1();
const FileType& Td0();
const FileType& TD20();
const FileType& TD10();
const FileType& TD8();
const FileType& TDM8();
const FileType& TD9();
const FileType& TextFile();
const FileType& CakeWalkINS();

// The ten types in the order they are created.
const QList<const FileType*>& allTypes();
// The ten labels joined by ";".
QString All();
// One filter string offering each of the given types (";;" between them).
QString filterFor(const QList<const FileType*>& types);
// Whether a file name has any extension of any document type.
bool isDocument(const QString& fileName);

} // namespace FileTypes
