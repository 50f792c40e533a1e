#pragma once
// The preferences file "pref.txt": one "key,value" line per setting. Reading
// applies the lines onto the values held now (which stay where a key is
// missing or unusable); writing renders the lines of the settings to keep.

#include <QString>
#include <QStringList>
#include <QVector>

struct Preferences {
    int moduleIndex = 0;            // entry of the module pop-up to select
    QString midiInDevice;
    QString midiOutDevice;
    qint64 midiIMDelay = 50;
    QString defaultBackupFile;
    QVector<qint64> pasteMap;
};

// Applies the lines of `text` to `prefs`. A line counts only when it holds a
// comma; the key is what stands before the first comma (letter case ignored),
// the value everything after it, nothing trimmed.
void parsePreferences(const QString& text, const QStringList& moduleEntries, Preferences& prefs);

// The file's text: "ModuleName" and "MidiIMDelay" always, the device names
// and "defaultBackupFile" when not empty, "pasteMap" when it holds two entries
// for each of `padCount` pads.
QString formatPreferences(const QString& moduleName, const Preferences& prefs, qsizetype padCount);

// The folder the file lives in: "Pelorian" in the user's application-data folder.
QString defaultPreferencesFolder();

// Reads "pref.txt" of `folder` (creating the folder when missing); returns
// false when there is no file to read.
bool readPreferencesFile(const QString& folder, QString* text);
// Replaces "pref.txt" of `folder` as a whole; false when it could not be written.
bool writePreferencesFile(const QString& folder, const QString& text);
