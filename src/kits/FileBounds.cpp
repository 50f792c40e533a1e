#include "kits/FileBounds.h"

#include <QLocale>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace FileBounds {

void keepFreedMemoryForFiles()
{
#if defined(__GLIBC__)
    // Blocks up to twice the largest file come from the heap, not from maps
    // of their own, and up to four files' worth of freed heap stays mapped.
    mallopt(M_MMAP_THRESHOLD, int(2 * kMaxFileBytes));
    mallopt(M_TRIM_THRESHOLD, int(4 * kMaxFileBytes));
#endif
}

QString fileTooLargeMessage(const QString& shownName)
{
    return QStringLiteral("Sorry, ") + shownName
        + QStringLiteral(" is larger than 16 MB, more than any library file holds. Nothing was loaded.");
}

QString tooManyKitsMessage(const QString& shownName, KitSource source)
{
    const bool received = shownName.isEmpty() && source == KitSource::BulkDump;
    const QString file = shownName.isEmpty() ? QStringLiteral("this file") : shownName;
    const QString text = QStringLiteral("Sorry, ")
        + (received ? QStringLiteral("the received data hold") : file + QStringLiteral(" holds"))
        + QStringLiteral(" more than ") + QLocale(QLocale::English).toString(kMaxKitsPerRead)
        + QStringLiteral(" kits, more than Pelorian loads at once. Every copy of a kit counts, and so does every "
                         "part of a mixed kit that would load as a kit of its own. Nothing was loaded.\n\n");
    const QString split = QStringLiteral(" that load without a question into a file of their own, which may hold "
                                         "fewer.");
    if (received) {
        return text + QStringLiteral("Save the data to a file; then File > Split Bulk Dump can save its kits") + split
            + QStringLiteral(" Or receive fewer kits at a time.");
    }
    const QString smaller = QStringLiteral(" a smaller file, such as each dump ") + file
        + QStringLiteral(" was joined from.");
    if (source == KitSource::TextDump)
        return text + QStringLiteral("Load") + smaller;
    return text + QStringLiteral("File > Split Bulk Dump can save the kits of ") + file + split
        + QStringLiteral(" Or load") + smaller;
}

} // namespace FileBounds
