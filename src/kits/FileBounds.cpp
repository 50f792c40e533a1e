#include "kits/FileBounds.h"

#include "kits/KitText.h"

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

QString fileTooLargeMessage(const QString& shownName, const QString& notDone)
{
    return QStringLiteral("Sorry, ") + shownName
        + QStringLiteral(" is larger than 16 MB, more than any library file holds. Nothing was ") + notDone
        + QLatin1Char('.');
}

qint64 maxKitsPerRead(qint64 bytes, qint64 wholeKitBytes)
{
    return kSpareKits + (wholeKitBytes > 0 ? bytes / wholeKitBytes : 0);
}

QString tooManyKitsMessage(const QString& shownName, KitSource source)
{
    const bool received = shownName.isEmpty() && source != KitSource::TextDump;
    const QString file = shownName.isEmpty() ? QStringLiteral("this file") : shownName;
    const QString spare = KitText::grouped(kSpareKits);
    const QString text = QStringLiteral("Sorry, ")
        + (received ? QStringLiteral("the received data hold") : file + QStringLiteral(" holds"))
        + QStringLiteral(" over ") + spare + QStringLiteral(" kits more than whole kits of ")
        + (received ? QStringLiteral("their") : QStringLiteral("its")) + QStringLiteral(" size could number: over ")
        + spare
        + QStringLiteral(" of them are only parts of kits, from damaged packets or copies the bytes cannot tell "
                         "apart, more than Pelorian loads at once. Every copy of a kit counts, and so does every "
                         "part of a mixed kit that would load as a kit of its own. Nothing was loaded.\n\n");
    // A file of whole kits is within the bound whatever its size: each of
    // its kits takes a whole kit's bytes.
    const QString split = QStringLiteral(" that load without a question into a file of their own, and that file "
                                         "loads every one of them.");
    if (source == KitSource::BulkDump) {
        if (received)
            return text + QStringLiteral("Save the data to a file; then File > Split Bulk Dump can save its kits")
                + split;
        return text + QStringLiteral("File > Split Bulk Dump can save the kits of ") + file + split;
    }
    if (source == KitSource::NoSoundKit)
        return text + QStringLiteral("File > Split Bulk Dump would save no kits of ")
            + (received ? QStringLiteral("these data either, once saved to a file") : file + QStringLiteral(" either"))
            + QStringLiteral(": not one of them loads without a question. Pelorian has no way to load them.");
    // One dump holds each packet once: it loads as one copy of each kit,
    // far below the bound.
    const QString oneCopy = QStringLiteral(": a dump holds one copy of each kit.");
    if (received)
        return text + QStringLiteral("Receive one dump at a time") + oneCopy;
    // A file of damaged packets was never joined from dumps: then nothing
    // loads it.
    return text + QStringLiteral("If ") + file + QStringLiteral(" was joined from several dumps, load each on its own")
        + oneCopy + QStringLiteral(" Otherwise Pelorian has no way to load its kits.");
}

} // namespace FileBounds
