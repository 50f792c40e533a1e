/*
 * Builds complete backup files in memory from a layout's chunk table. A file is laid down front to
 * back: the chunks before the kits, the kit slots, the chunks after them, then, where the layout
 * needs it, a digest. Filler comes from a seeded generator, so the expected bytes of a slot can be
 * computed again instead of stored.
 */
#include "support/BackupBuilders.h"

#include <QCryptographicHash>

namespace BackupBuilders {

using BackupLayouts::Layout;

QByteArray pattern(int seed, qint64 length)
{
    QByteArray out(length, '\0');
    // Unsigned arithmetic wraps modulo 2^32, so a seed gives the same bytes on every run.
    quint32 x = 0x9E3779B9u * quint32(seed + 1);
    for (qint64 i = 0; i < length; ++i) {
        x = x * 1664525u + 1013904223u;
        out[i] = char(x >> 24);
    }
    return out;
}

QByteArray kitImage(const Layout& layout, qint64 n)
{
    return pattern(1000 + int(n), layout.kitLength);
}

namespace {

// Overwrites in place and drops whatever would pass the end, so the length of s stays fixed. The
// offset must not be negative.
void put(QByteArray& s, qint64 offset, const QByteArray& part)
{
    for (qint64 i = 0; i < part.size() && offset + i < s.size(); ++i)
        s[offset + i] = part[i];
}

QByteArray padded(const QByteArray& text, qint64 width)
{
    // Cutting first keeps the count of blanks from going negative; "Stage Set" in a field of 12
    // gets three.
    QByteArray b = text.left(width);
    return b + QByteArray(width - b.size(), ' ');
}

} // namespace

QByteArray build(const Layout& layout, const Options& options)
{
    QByteArray file;
    int seed = options.patternSeed;
    for (qsizetype i = 0; i < layout.beforeKits.size(); ++i) {
        QByteArray chunk = pattern(seed++, layout.beforeKits[i].length);
        if (i == 0) {
            const QByteArray tag = options.tag.isEmpty() ? layout.tag : options.tag;
            put(chunk, 0, tag);
            QByteArray version = options.version;
            if (version.isEmpty())
                version = layout.format == QLatin1String("TD-20EXP") ? "2.00" : "1.00";
            // Layout locations count from 1, offsets from 0.
            put(chunk, layout.verLocation - 1, padded(version, layout.verLen));
            put(chunk, layout.nameLocation - 1, padded(options.internalName, layout.nameLen));
        }
        file.append(chunk);
    }

    QByteArray kitSlots(layout.slotsLength(), '\0');
    for (qint64 n = 1; n <= layout.kitCount; ++n) {
        const QByteArray image = kitImage(layout, n);
        // An image is split at kitCommon and its two parts are placed separately; slot bytes that
        // neither covers stay zero.
        put(kitSlots, layout.commonOffset(n), image.left(layout.kitCommon));
        put(kitSlots, layout.restOffset(n), image.mid(layout.kitCommon));
    }
    file.append(kitSlots);
    file.append(pattern(seed++, layout.extraAfterSlots));

    for (const BackupLayouts::Chunk& c : layout.afterKits)
        file.append(pattern(seed++, c.length >= 0 ? c.length : options.toEndLength));
    if (layout.hashNeeded) {
        // The digest covers everything appended so far, so it must follow the last chunk;
        // afterDigest stays outside it.
        file.append(QCryptographicHash::hash(file, QCryptographicHash::Md5));
        file.append(options.afterDigest);
    }
    return file;
}

QByteArray td20(const Options& o) { return build(BackupLayouts::td20(), o); }
QByteArray td20exp(const Options& o) { return build(BackupLayouts::td20exp(), o); }
QByteArray td9(const Options& o) { return build(BackupLayouts::td9(), o); }
QByteArray td30(const Options& o) { return build(BackupLayouts::td30(), o); }
QByteArray td15(const Options& o) { return build(BackupLayouts::td15(), o); }
QByteArray td50(const Options& o) { return build(BackupLayouts::td50(), o); }
QByteArray td17(const Options& o) { return build(BackupLayouts::td17(), o); }

QByteArray td11(const Options& o)
{
    Options withTag = o;
    // A caller's own tag is kept. The length 8 is spelled out because the tag holds a zero byte,
    // where a plain literal would end after five characters.
    if (withTag.tag.isEmpty())
        withTag.tag = QByteArray("TD-11\0BK", 8);
    return build(BackupLayouts::td15(), withTag);
}

DrumKitPtr fittingBlankKit(const Layout& layout)
{
    const QByteArray image = pattern(7777, layout.kitLength);
    return std::make_shared<ImageKit>(image, image.left(layout.kitCommon));
}

} // namespace BackupBuilders
