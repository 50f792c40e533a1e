#include "kits/FileBounds.h"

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

QString tooManyKitsMessage()
{
    return QStringLiteral("Sorry, this data holds more than %1 kits (every copy of a kit number counted, and every "
                          "part of one that would load on its own), more than one read may add. Nothing was loaded.")
        .arg(kMaxKitsPerRead);
}

} // namespace FileBounds
