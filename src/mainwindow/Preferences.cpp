/*
 * Converts the settings to and from the text of the preferences file, and reads and writes that
 * file. Loading takes readPreferencesFile, then parsePreferences, which overwrites only what the
 * text supplies, so defaults must be in place beforehand. Saving takes formatPreferences, then
 * writePreferencesFile. The module is stored by name and looked up again on loading, so reordering
 * the menu does not change the saved choice.
 */
#include "mainwindow/Preferences.h"

#include "kits/FileBounds.h"
#include "kits/Functions.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString kFileName = QStringLiteral("pref.txt");

bool isKey(QStringView key, const char* name) { return key.compare(QLatin1String(name), Qt::CaseInsensitive) == 0; }

// The lines of `text`, ended by CR LF, LF or CR, as views into it: a large
// file costs no copy per line.
template <class Fn>
void forEachLine(QStringView text, Fn fn)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        fn(text.sliced(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise yield an extra empty line.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // The rest after the last line end is passed on even when empty; the parser drops it for want
    // of a comma.
    fn(text.sliced(start));
}

} // namespace

void parsePreferences(const QString& text, const QStringList& moduleEntries, Preferences& prefs)
{
    forEachLine(text, [&](QStringView line) {
        // Split at the first comma only: a device name may hold commas itself.
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        if (comma < 0)
            return;
        const QStringView key = line.first(comma);
        const QStringView view = line.sliced(comma + 1);
        if (isKey(key, "pasteMap")) {
            if (view.isEmpty())
                return;
            // Cleared first, so a repeated pasteMap line replaces the earlier one instead of
            // extending it.
            prefs.pasteMap.clear();
            // Empty fields are kept, so "1::3" still gives three entries and later codes stay in
            // their places. Size and range are not checked here.
            for (const QStringView field : view.tokenize(QLatin1Char(':')))
                prefs.pasteMap.append(Functions::parseLeadingNumber(field));
            return;
        }
        const QString value = view.toString();
        if (isKey(key, "ModuleName")) {
            // A name not in the list leaves moduleIndex as it was.
            for (qsizetype i = 0; i < moduleEntries.size(); ++i) {
                if (moduleEntries[i].compare(value, Qt::CaseInsensitive) == 0) {
                    prefs.moduleIndex = static_cast<int>(i);
                    break;
                }
            }
        } else if (isKey(key, "MidiInDevice")) {
            prefs.midiInDevice = value;
        } else if (isKey(key, "MidiOutDevice")) {
            prefs.midiOutDevice = value;
        } else if (isKey(key, "MidiIMDelay")) {
            prefs.midiIMDelay = Functions::parseLeadingNumber(value);
        } else if (isKey(key, "defaultBackupFile")) {
            prefs.defaultBackupFile = value;
        }
    });
}

QString formatPreferences(const QString& moduleName, const Preferences& prefs, qsizetype padCount)
{
    QStringList lines;
    lines << QStringLiteral("ModuleName,") + moduleName;
    // An empty name is left out, so reading the file back does not clear a value already held.
    if (!prefs.midiInDevice.isEmpty())
        lines << QStringLiteral("MidiInDevice,") + prefs.midiInDevice;
    if (!prefs.midiOutDevice.isEmpty())
        lines << QStringLiteral("MidiOutDevice,") + prefs.midiOutDevice;
    lines << QStringLiteral("MidiIMDelay,") + QString::number(prefs.midiIMDelay);
    if (!prefs.defaultBackupFile.isEmpty())
        lines << QStringLiteral("defaultBackupFile,") + prefs.defaultBackupFile;
    if (padCount > 0 && prefs.pasteMap.size() == 2 * padCount) {
        QStringList codes;
        // One pad with codes 1 and -1 is written as "pasteMap,1:-1".
        for (qint64 c : prefs.pasteMap)
            codes << QString::number(c);
        lines << QStringLiteral("pasteMap,") + codes.join(QLatin1Char(':'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString defaultPreferencesFolder()
{
    // The generic location is shared between applications, hence the subfolder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Pelorian");
}

bool readPreferencesFile(const QString& folder, QString* text)
{
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(folder))
        return false;
    QFile f(QDir(folder).filePath(kFileName));
    // A file larger than any preferences can be is read as missing.
    if (!f.exists() || !f.open(QIODevice::ReadOnly) || f.size() > FileBounds::kMaxFileBytes)
        return false;
    *text = QString::fromUtf8(f.readAll());
    return true;
}

bool writePreferencesFile(const QString& folder, const QString& text)
{
    if (!QDir().mkpath(folder))
        return false;
    // QSaveFile writes to a temporary file and replaces the old one in commit(), so a failed save
    // leaves the previous preferences intact.
    QSaveFile f(QDir(folder).filePath(kFileName));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(text.toUtf8());
    // A failed write is remembered by QSaveFile and makes commit() return false, so this result
    // covers the write above too.
    return f.commit();
}
