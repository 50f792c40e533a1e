/*
 * Describes where kits, names and versions lie in the backup files of several drum modules, and
 * finds the description that fits a given file. Each make function fills one Layout, which an
 * accessor builds once and shares. identify goes by the tag in a file's first eight bytes and,
 * failing that, by the shape of a TD-20 file; forModel goes by a model name instead. Locations
 * such as nameLocation count from 1, while the computed offsets count from 0.
 */
#include "backup/BackupLayouts.h"

#include <algorithm>

namespace BackupLayouts {

qint64 Layout::headerLength() const
{
    return beforeKits.isEmpty() ? 0 : beforeKits.first().length;
}

// The kits follow directly after the leading chunks, so the start is the sum of their lengths:
// 1092 + 6448 = 7540 for the TD-20, 312 + 4864 + 8576 = 13752 for the TD-50.
qint64 Layout::kitStart() const
{
    qint64 offset = 0;
    for (const Chunk& c : beforeKits)
        offset += c.length;
    return offset;
}

// Kits count from 1, and the offset is relative to the kit block: kit 1 gives 0, without
// kitStart().
qint64 Layout::commonOffset(qint64 n) const
{
    return split() ? (n - 1) * kitCommon : (n - 1) * kitLength;
}

// A split layout stores the common parts of all kits first and the remainders after them. With 99
// kits of 1036 bytes, 76 of them common, kit 2's rest is then at 99 * 76 + 960 = 8484; unsplit, it
// is at 1036 + 76 = 1112.
qint64 Layout::restOffset(qint64 n) const
{
    return split() ? kitCount * kitCommon + (n - 1) * (kitLength - kitCommon)
                   : (n - 1) * kitLength + kitCommon;
}

namespace {

// The separator byte is appended on its own because a NUL inside a C string would end it. "TD-50",
// NUL and "BK" make eight bytes, the length that identify cuts from the file.
QByteArray tag(const char* model, const char* kind, bool zero)
{
    QByteArray t(model);
    t.append(zero ? '\0' : ' ');
    t.append(kind);
    return t;
}

// The two variants differ in the Info chunk and the number of kits, so the EXP kits start 160
// bytes later, at 7700. There is no tag: the file opens with the name in bytes 0 to 11, then the
// version in bytes 12 to 15.
Layout makeTD20(bool exp)
{
    Layout l;
    l.format = exp ? QStringLiteral("TD-20EXP") : QStringLiteral("TD-20");
    l.folderName = QStringLiteral("TD-20 Setup Info");
    l.beforeKits = {{QStringLiteral("Info"), exp ? 1252 : 1092}, {QStringLiteral("Trig"), 6448}};
    l.kitCount = exp ? 100 : 50;
    // With both lengths equal the whole slot is the common part and the rest is empty.
    l.kitLength = l.kitCommon = 2188;
    l.afterKits = {{QStringLiteral("Perc"), 16736}, {QStringLiteral("Patt"), ToEnd}};
    l.nameLocation = 1;
    l.nameLen = 12;
    l.verLocation = 13;
    l.verLen = 4;
    return l;
}

// Here the version comes first, in bytes 0 to 11, and the name follows in bytes 12 to 19.
Layout makeTD9()
{
    Layout l;
    l.format = QStringLiteral("TD-9");
    l.folderName = QStringLiteral("TD-9 Setup Info");
    l.beforeKits = {{QStringLiteral("Info"), 756}, {QStringLiteral("Trig"), 9864}};
    l.kitCount = 99;
    l.kitLength = 1036;
    l.kitCommon = 76;
    // The file's checksum: kept with the kit block, renewed by the TD-9 writer.
    l.extraAfterSlots = 4;
    l.nameLocation = 13;
    l.nameLen = 8;
    l.verLocation = 1;
    l.verLen = 12;
    return l;
}

Layout makeTD30()
{
    Layout l;
    l.format = QStringLiteral("TD-30");
    l.folderName = QStringLiteral("TD-30 Setup Info");
    l.tag = tag("TD-30", "BK", false);
    l.beforeKits = {{QStringLiteral("Info"), 1428}, {QStringLiteral("Trig"), 4784}};
    l.kitCount = 100;
    l.kitLength = l.kitCommon = 3948;
    l.afterKits = {{QStringLiteral("Perc"), 16736}, {QStringLiteral("Patt"), ToDigest}};
    l.hashNeeded = true;
    // The eight-byte tag comes first, so the name begins at offset 8.
    l.nameLocation = 9;
    l.nameLen = 12;
    l.verLocation = 21;
    l.verLen = 16;
    return l;
}

Layout makeTD15()
{
    Layout l;
    l.format = QStringLiteral("TD-15");
    l.folderName = QStringLiteral("TD-15 Setup Info");
    l.tag = tag("TD-15", "BK", true);
    l.beforeKits = {{QStringLiteral("Info"), 368}, {QStringLiteral("Trig"), 4192}};
    l.kitCount = 100;
    l.kitLength = 528;
    l.kitCommon = 128;
    l.hashNeeded = true;
    l.nameLocation = 9;
    // The name is shorter than in the TD-30 layout but the version stays at offset 20, so bytes 16
    // to 19 belong to neither field.
    l.nameLen = 8;
    l.verLocation = 21;
    l.verLen = 16;
    return l;
}

Layout makeTD50()
{
    Layout l;
    l.format = QStringLiteral("TD-50");
    l.folderName = QStringLiteral("TD-50 Setup Info");
    l.tag = tag("TD-50", "BK", true);
    l.beforeKits = {{QStringLiteral("Info"), 312}, {QStringLiteral("Trig"), 4864}, {QStringLiteral("Sets"), 8576}};
    l.kitCount = 100;
    l.kitLength = l.kitCommon = 4504;
    l.extraAfterSlots = 1376;
    l.hashNeeded = true;
    l.afterDigestItem = QStringLiteral("Smpl");
    l.nameLocation = 9;
    l.nameLen = 12;
    l.verLocation = 21;
    l.verLen = 20;
    return l;
}

Layout makeTD17()
{
    Layout l;
    l.format = QStringLiteral("TD-17");
    l.folderName = QStringLiteral("TD-17 Setup Info");
    l.tag = tag("TD-17", "BK", true);
    l.beforeKits = {{QStringLiteral("Info"), 152}, {QStringLiteral("Trig"), 184}};
    l.kitCount = 100;
    l.kitLength = l.kitCommon = 2616;
    l.extraAfterSlots = 608;
    l.hashNeeded = true;
    l.afterDigestItem = QStringLiteral("Smpl");
    l.nameLocation = 9;
    l.nameLen = 12;
    l.verLocation = 21;
    l.verLen = 20;
    return l;
}

bool same(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace

// Each layout is built at its first use and then lives as long as the program, so the pointers
// that identify and forModel give out stay valid.
const Layout& td20() { static const Layout l = makeTD20(false); return l; }
const Layout& td20exp() { static const Layout l = makeTD20(true); return l; }
const Layout& td9() { static const Layout l = makeTD9(); return l; }
const Layout& td30() { static const Layout l = makeTD30(); return l; }
const Layout& td15() { static const Layout l = makeTD15(); return l; }
const Layout& td50() { static const Layout l = makeTD50(); return l; }
const Layout& td17() { static const Layout l = makeTD17(); return l; }

bool isTD20ExpVersion(const QByteArray& version)
{
    return version.startsWith("2.");
}

// Bytes 12 to 15 are the version field of the TD-20 layouts. A file too short to reach them yields
// an empty version and so the plain TD-20.
const Layout& td20Family(const QByteArray& file)
{
    return isTD20ExpVersion(file.mid(12, 4)) ? td20exp() : td20();
}

// The file's bytes matter only for the TD-20 names, where the version inside the file outweighs
// which of the two names was given. An unknown model gives null.
const Layout* forModel(const QString& model, const QByteArray& file)
{
    if (same(model, "TD-20") || same(model, "TD-20EXP"))
        return &td20Family(file);
    if (same(model, "TD-9") || same(model, "TD-9v2"))
        return &td9();
    if (same(model, "TD-30"))
        return &td30();
    if (same(model, "TD-15") || same(model, "TD-11"))
        return &td15();
    if (same(model, "TD-50"))
        return &td50();
    if (same(model, "TD-17"))
        return &td17();
    return nullptr;
}

// A tag match settles the matter; only untagged files go on to the shape test. The TD-9 layout is
// never returned from here, so such files need hasTD9Shape.
Identified identify(const QByteArray& file)
{
    struct Entry {
        QByteArray tag;
        FileKind kind;
        const char* model;
        const Layout* layout;
        qint64 kits;
    };
    // The number of kits to read is kept apart from the layout's slot count, because the TD-11
    // shares the TD-15 layout. Unsupported rows have a null layout, which callers must expect.
    static const QList<Entry> table = {
        {tag("TD-50", "BK", true), FileKind::Backup, "TD-50", &td50(), 100},
        {tag("TD-50", "KT", true), FileKind::SingleKit, "TD-50", &td50(), 1},
        {tag("TD-17", "BK", true), FileKind::Backup, "TD-17", &td17(), 100},
        {tag("TD-17", "KT", true), FileKind::SingleKit, "TD-17", &td17(), 1},
        {tag("TD-30", "BK", false), FileKind::Backup, "TD-30", &td30(), 100},
        {tag("TD-30", "KT", false), FileKind::SingleKit, "TD-30", &td30(), 1},
        {tag("TD-25", "BK", false), FileKind::Unsupported, "TD-25", nullptr, 0},
        {tag("TD-25", "KT", false), FileKind::Unsupported, "TD-25", nullptr, 0},
        {tag("TD-15", "BK", true), FileKind::Backup, "TD-15", &td15(), 100},
        {tag("TD-15", "KT", true), FileKind::SingleKit, "TD-15", &td15(), 1},
        // The TD-11 module uses the first 50 of the 100 slots.
        {tag("TD-11", "BK", true), FileKind::Backup, "TD-11", &td15(), 50},
        {tag("TD-11", "KT", true), FileKind::SingleKit, "TD-11", &td15(), 1},
    };

    QByteArray head = file.left(8);
    while (head.endsWith(' '))
        head.chop(1);
    for (const Entry& e : table) {
        // The whole tag must match, apart from case, so a file of fewer than eight bytes matches
        // none.
        if (head.compare(e.tag, Qt::CaseInsensitive) != 0)
            continue;
        Identified id;
        id.kind = e.kind;
        id.model = QString::fromLatin1(e.model);
        id.layout = e.layout;
        id.kitsToRead = e.kits;
        // A backup's first kit comes after its leading chunks, a single-kit file's after a fixed
        // header. Unsupported kinds have no layout to ask, so firstKit keeps its default.
        if (e.kind == FileKind::Backup)
            id.firstKit = e.layout->kitStart();
        else if (e.kind == FileKind::SingleKit)
            id.firstKit = SingleKitHeaderLength;
        return id;
    }
    Identified id;
    if (!hasTD20Shape(file)) {
        id.kind = FileKind::NotBackup;
        return id;
    }
    const Layout& l = td20Family(file);
    id.kind = FileKind::TD20Family;
    id.model = l.format;
    id.layout = &l;
    id.kitsToRead = l.kitCount;
    id.firstKit = l.kitStart();
    return id;
}

// Text here means printable ASCII, NUL, tab, line feed, form feed or carriage return. The range is
// clipped to the file's end, so a missing part is not held against it and an empty range counts as
// text.
bool isText(const QByteArray& file, qint64 offset, qint64 length)
{
    const qint64 end = std::min<qint64>(file.size(), offset + length);
    for (qint64 i = offset; i < end; ++i) {
        const auto b = static_cast<quint8>(file.at(i));
        const bool text = (b >= 0x20 && b <= 0x7E) || b == 0 || b == '\t' || b == '\n' || b == '\r' || b == '\f';
        if (!text)
            return false;
    }
    return true;
}

namespace {

// A header's text fields, then a first kit slot that is not text where the
// file reaches it: a backup written by a module or by this program has
// both, while a SysEx dump, a text file or random bytes fail one or the
// other.
bool hasShape(const QByteArray& file, qint64 headerText, qint64 kitAt, qint64 kitLength)
{
    // Too short to hold the header: nothing tells it from a backup cut
    // short, which its reader refuses as such.
    if (file.size() < headerText)
        return isText(file, 0, file.size());
    if (!isText(file, 0, headerText))
        return false;
    // A NUL-filled header is no file a module wrote.
    if (file.left(headerText).count('\0') == headerText)
        return false;
    // A file that ends before its first kit slot does is accepted on its header alone; for a plain
    // TD-20 that is one under 7540 + 2188 = 9728 bytes.
    return file.size() < kitAt + kitLength || !isText(file, kitAt, kitLength);
}

} // namespace

bool hasTD20Shape(const QByteArray& file)
{
    const Layout& l = td20();
    // The header text is name and version, 13 - 1 + 4 = 16 bytes. The kit start must come from the
    // file's own variant, as the version shifts it; the slot length is 2188 in both.
    return hasShape(file, l.verLocation - 1 + l.verLen, td20Family(file).kitStart(), l.kitLength);
}

bool hasTD9Shape(const QByteArray& file)
{
    const Layout& l = td9();
    // The header text is version and name, 13 - 1 + 8 = 20 bytes. Only the first kit's common
    // part, 76 bytes from offset 10620, is tested: it opens the kit block whether or not the
    // layout is split.
    return hasShape(file, l.nameLocation - 1 + l.nameLen, l.kitStart(), l.kitCommon);
}

} // namespace BackupLayouts
