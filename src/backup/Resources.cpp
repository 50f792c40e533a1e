/*
 * Maps model names to resource files and hands out their contents through one process-wide cache
 * keyed by file name. The by-model functions look up a row of the table and then go through file()
 * or fileRetried(), which differ in what they remember of a failed read; both load with
 * readWhole(). Blank kits take one step more: their bytes fill a new kit object of the model's
 * class. The cache has no lock, so callers must not use these functions from several threads at
 * once.
 */
#include "backup/Resources.h"

#include "kits/FileBounds.h"
#include "kits/drumUtilities.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>

namespace Resources {

namespace {

// Both tables are keyed by the bare file name, without the folder, so their entries mean something
// only for the folder they were read from.
struct Cache {
    // Empty while the default folder applies.
    QString folder;
    QHash<QString, QByteArray> content;  // files tried (found or not)
    // Counts reads that passed the open and size checks; a name that never did has no entry.
    QHash<QString, int> reads;
};

Cache& cache()
{
    static Cache c;
    return c;
}

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Reads the whole file; false when it cannot be opened or is larger than
// any file of ours can be (read as missing).
bool readWhole(const QString& fileName, QByteArray& out)
{
    QFile f(path(fileName));
    // The size is tested before readAll, so an oversized file is not loaded into memory, and it is
    // not counted as read either.
    if (!f.open(QIODevice::ReadOnly) || f.size() > FileBounds::kMaxFileBytes)
        return false;
    ++cache().reads[fileName];
    out = f.readAll();
    return true;
}

// No string here is null: "" stands for no file, so the pointers can be converted or dereferenced
// without a check.
struct ModelFiles {
    const char* model;
    const char* instruments;
    const char* blank;
    const char* backupTemplate;
    const char* blankOwner;   // the model the blank kit is made for, when another; "" otherwise
};

// The whole mapping from model to files; any other model uses the TD-12
// instrument list and has no blank kit or template.
const QList<ModelFiles>& modelFiles()
{
    static const QList<ModelFiles> table = {
        {"TD-50", "XML_TD50.txt", "UserKit_TD50.bin", "SetupInfo_TD50.TD0", ""},
        {"TD-30", "XML_TD30.txt", "UserKit_TD30.bin", "SetupInfo_TD30.TD0", ""},
        {"TD-20EXP", "XML_TD20EXP.txt", "UserKit_TD20.bin", "SetupInfo_TD20EXP.td0", "TD-20"},
        {"TD-20", "XML_TD12.txt", "UserKit_TD20.bin", "SetupInfo_TD20.td0", ""},
        {"TD-17", "XML_TD17.txt", "UserKit_TD17.bin", "SetupInfo_TD17.TD0", ""},
        {"TD-15", "XML_TD15.txt", "UserKit_TD15.bin", "SetupInfo_TD15.TD0", ""},
        {"TD-12", "XML_TD12.txt", "UserKit_TD12.bin", "", ""},
        {"TD-11", "XML_TD11.txt", "UserKit_TD11.bin", "SetupInfo_TD11.TD0", ""},
        {"TD-10EXP", "XML_TD10EXP.txt", "UserKit_TD10exp.bin", "", ""},
        {"TD-10", "XML_TD10.txt", "UserKit_TD10.bin", "", ""},
        {"TD-9", "XML_TD9.txt", "UserKit_TD9.bin", "SetupInfo_TD9.td9", ""},
        {"TD-9v2", "XML_TD9v2.txt", "UserKit_TD9.bin", "SetupInfo_TD9.td9", "TD-9"},
        {"TD-8", "XML_TD8.txt", "UserKit_TD8.bin", "", ""},
        {"TD-6", "XML_TD6.txt", "UserKit_TD6.bin", "", ""},
        {"TD-3", "XML_TD3.txt", "UserKit_TD3.bin", "", ""},
    };
    return table;
}

// Null for an unlisted model; each caller picks its own fallback. The pointer stays valid because
// it points into the static table. Whole names are compared, so "TD-20" cannot hit the "TD-20EXP"
// row, whatever the order of the rows.
const ModelFiles* filesOf(const QString& model)
{
    for (const ModelFiles& m : modelFiles())
        if (same(model, m.model))
            return &m;
    return nullptr;
}

} // namespace

QString folder()
{
    if (!cache().folder.isEmpty())
        return cache().folder;
    // With the program in /opt/app/bin this gives /opt/app/Resources; cleanPath resolves the ".."
    // in the text of the path.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
}

// The cache has to go with the folder: its keys do not name the folder, so old contents would be
// served as the new folder's. An empty path brings back the default folder.
void setFolder(const QString& p)
{
    cache().folder = p;
    resetCache();
}

void resetCache()
{
    cache().content.clear();
    cache().reads.clear();
}

QString path(const QString& fileName) { return folder() + QLatin1Char('/') + fileName; }

// A failed read leaves the empty entry in place, so the file is not looked for again until
// resetCache(). The caller cannot tell a missing file from an empty one.
QByteArray file(const QString& fileName)
{
    auto it = cache().content.constFind(fileName);
    if (it != cache().content.constEnd())
        return *it;
    // Marked as tried before reading: one attempt per run.
    cache().content.insert(fileName, QByteArray());
    QByteArray data;
    if (readWhole(fileName, data))
        cache().content.insert(fileName, data);
    return cache().content.value(fileName);
}

// Stores nothing on failure, which is what allows the next attempt. An entry left by file() for
// the same name is returned too, even an empty one, so a name that needs retries must not also be
// read through file().
QByteArray fileRetried(const QString& fileName)
{
    auto it = cache().content.constFind(fileName);
    if (it != cache().content.constEnd())
        return *it;
    QByteArray data;
    if (readWhole(fileName, data))
        cache().content.insert(fileName, data);
    return data;
}

// 0 for a file never read, including one that is missing or too large.
int readCount(const QString& fileName) { return cache().reads.value(fileName); }

QByteArray XML_TD3() { return file(QStringLiteral("XML_TD3.txt")); }
QByteArray XML_TD6() { return file(QStringLiteral("XML_TD6.txt")); }
QByteArray XML_TD8() { return file(QStringLiteral("XML_TD8.txt")); }
QByteArray XML_TD9() { return file(QStringLiteral("XML_TD9.txt")); }
QByteArray XML_TD9v2() { return file(QStringLiteral("XML_TD9v2.txt")); }
QByteArray XML_TD10() { return file(QStringLiteral("XML_TD10.txt")); }
QByteArray XML_TD10EXP() { return file(QStringLiteral("XML_TD10EXP.txt")); }
QByteArray XML_TD11() { return file(QStringLiteral("XML_TD11.txt")); }
QByteArray XML_TD12() { return file(QStringLiteral("XML_TD12.txt")); }
QByteArray XML_TD15() { return file(QStringLiteral("XML_TD15.txt")); }
QByteArray XML_TD17() { return file(QStringLiteral("XML_TD17.txt")); }
QByteArray XML_TD20EXP() { return file(QStringLiteral("XML_TD20EXP.txt")); }
QByteArray XML_TD30() { return file(QStringLiteral("XML_TD30.txt")); }
QByteArray XML_TD50() { return file(QStringLiteral("XML_TD50.txt")); }

QByteArray UserKit_TD3() { return file(QStringLiteral("UserKit_TD3.bin")); }
QByteArray UserKit_TD6() { return file(QStringLiteral("UserKit_TD6.bin")); }
QByteArray UserKit_TD8() { return file(QStringLiteral("UserKit_TD8.bin")); }
QByteArray UserKit_TD9() { return file(QStringLiteral("UserKit_TD9.bin")); }
QByteArray UserKit_TD10() { return file(QStringLiteral("UserKit_TD10.bin")); }
QByteArray UserKit_TD10exp() { return file(QStringLiteral("UserKit_TD10exp.bin")); }
QByteArray UserKit_TD11() { return file(QStringLiteral("UserKit_TD11.bin")); }
QByteArray UserKit_TD12() { return file(QStringLiteral("UserKit_TD12.bin")); }
QByteArray UserKit_TD15() { return file(QStringLiteral("UserKit_TD15.bin")); }
QByteArray UserKit_TD17() { return file(QStringLiteral("UserKit_TD17.bin")); }
QByteArray UserKit_TD20() { return file(QStringLiteral("UserKit_TD20.bin")); }
QByteArray UserKit_TD30() { return file(QStringLiteral("UserKit_TD30.bin")); }
QByteArray UserKit_TD50() { return file(QStringLiteral("UserKit_TD50.bin")); }

// Templates go through fileRetried(), unlike the lists and blank kits above.
QByteArray SetupInfo_TD9() { return fileRetried(QStringLiteral("SetupInfo_TD9.td9")); }
QByteArray SetupInfo_TD11() { return fileRetried(QStringLiteral("SetupInfo_TD11.TD0")); }
QByteArray SetupInfo_TD15() { return fileRetried(QStringLiteral("SetupInfo_TD15.TD0")); }
QByteArray SetupInfo_TD17() { return fileRetried(QStringLiteral("SetupInfo_TD17.TD0")); }
QByteArray SetupInfo_TD20() { return fileRetried(QStringLiteral("SetupInfo_TD20.td0")); }
QByteArray SetupInfo_TD20EXP() { return fileRetried(QStringLiteral("SetupInfo_TD20EXP.td0")); }
QByteArray SetupInfo_TD30() { return fileRetried(QStringLiteral("SetupInfo_TD30.TD0")); }
QByteArray SetupInfo_TD50() { return fileRetried(QStringLiteral("SetupInfo_TD50.TD0")); }

QString instrumentListFileName(const QString& model)
{
    const ModelFiles* m = filesOf(model);
    return QString::fromLatin1(m ? m->instruments : "XML_TD12.txt");
}

QString instrumentListXml(const QString& model)
{
    const QByteArray bytes = file(instrumentListFileName(model));
    // The XML declaration names the encoding; XML's own default is UTF-8.
    static const QRegularExpression declaration(
        QStringLiteral("^\\s*<\\?xml[^>]*encoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"));
    // Latin-1 turns every byte into one character, so the declaration can be searched before the
    // encoding is known. It has to end within the first 200 bytes to be found.
    const QRegularExpressionMatch match = declaration.match(QString::fromLatin1(bytes.left(200)));
    if (match.hasMatch()) {
        QStringDecoder decoder(match.captured(1).toLatin1().constData());
        // An encoding name Qt does not know falls through to UTF-8.
        if (decoder.isValid())
            return decoder.decode(bytes);
    }
    return QString::fromUtf8(bytes);
}

// There is no fallback here, unlike for instrument lists: a blank kit of another model would not
// be a usable substitute.
QString blankKitFileName(const QString& model)
{
    const ModelFiles* m = filesOf(model);
    return m ? QString::fromLatin1(m->blank) : QString();
}

QByteArray blankKit(const QString& model)
{
    const QString name = blankKitFileName(model);
    // Without the test an empty name would make path() give the folder itself.
    return name.isEmpty() ? QByteArray() : file(name);
}

QString blankKitOwner(const QString& model)
{
    const ModelFiles* m = filesOf(model);
    // The first character tells whether an owner is set. Otherwise the name comes back as the
    // caller wrote it, letter case included.
    return m && *m->blankOwner ? QString::fromLatin1(m->blankOwner) : model;
}

DrumKitPtr blankKitFrom(const QString& model, const QByteArray& resource)
{
    if (resource.isEmpty())
        return nullptr;
    DrumKitPtr kit = drumUtilities::newDrumKit(model);
    // newDrumKit may give null, which is passed on to the caller.
    if (kit)
        kit->initBlankKit(resource);
    return kit;
}

// The kit's class follows the model asked for, not the owner of the file: a "TD-20EXP" kit is
// created as such and filled from the TD-20 bytes.
DrumKitPtr newBlankKit(const QString& model)
{
    return blankKitFrom(model, blankKit(model));
}

QString backupTemplateFileName(const QString& model)
{
    const ModelFiles* m = filesOf(model);
    return m ? QString::fromLatin1(m->backupTemplate) : QString();
}

// Goes through fileRetried(), so an empty result is not final when the file was missing.
QByteArray backupTemplate(const QString& model)
{
    const QString name = backupTemplateFileName(model);
    return name.isEmpty() ? QByteArray() : fileRetried(name);
}

} // namespace Resources
