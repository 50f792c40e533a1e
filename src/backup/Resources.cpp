#include "backup/Resources.h"

#include <QCoreApplication>
#include <QDir>

namespace Resources {

namespace {
QString& folderOverride()
{
    static QString f;
    return f;
}
} // namespace

QString folder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources"));
}

void setFolder(const QString& p) { folderOverride() = p; resetCache(); }
void resetCache() {}
QString instrumentListXml(const QString&) { return QString(); }
QByteArray blankKit(const QString&) { return QByteArray(); }
QByteArray backupTemplate(const QString&) { return QByteArray(); }
QString path(const QString& fileName) { return folder() + QLatin1Char('/') + fileName; }

} // namespace Resources
