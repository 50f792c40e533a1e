#include "kits/FileBounds.h"

namespace FileBounds {

QString fileTooLargeMessage(const QString& shownName)
{
    return QStringLiteral("Sorry, ") + shownName
        + QStringLiteral(" is larger than 16 MB, more than any library file holds. Nothing was loaded.");
}

QString tooManyKitsMessage()
{
    return QStringLiteral("Sorry, this data holds more than %1 kits, more than any module has. Nothing was loaded.")
        .arg(kMaxKitsPerRead);
}

} // namespace FileBounds
