#include "formats/TdmReader.h"

#include "backup/Resources.h"
#include "formats/BulkDumpReader.h"
#include "formats/KitPackets.h"
#include "formats/KitQuestion.h"
#include "formats/ReadProgress.h"
#include "kits/FileBounds.h"
#include "library/KitRows.h"
#include "library/UserPrompts.h"
#include "kits/Functions.h"
#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"

#include <QByteArrayView>
#include <QHash>

#include <array>
#include <vector>

namespace Tdm {

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The value of the leading hexadecimal digits of a one- or two-character
// pair; 0 when it starts with none.
int hexPair(QByteArrayView pair)
{
    int value = 0;
    for (char c : pair) {
        const int d = hexDigit(c);
        if (d < 0)
            break;
        value = value * 16 + d;
    }
    return value;
}

} // namespace

QString refusalMessage(const QString& destType)
{
    return QStringLiteral("Sorry, kits from a TD-8 module cannot be loaded into a ") + destType
        + QStringLiteral(" module.");
}

bool parseLine(const QByteArray& line, qint64& recordNumber, QByteArray& bytes)
{
    const qsizetype first = line.indexOf(',');
    if (first < 0)
        return false;
    const qsizetype second = line.indexOf(',', first + 1);
    if (second < 0 || second == first + 1)
        return false;
    recordNumber = Functions::parseLeadingNumber(QString::fromLatin1(line.left(first)));
    const QByteArrayView field = QByteArrayView(line).sliced(first + 1, second - first - 1);

    // Two digits per byte; a final odd digit is ignored, except that a
    // single digit alone gives one byte.
    bytes.clear();
    const qsizetype count = field.size() == 1 ? 1 : field.size() / 2;
    bytes.reserve(count + 1);
    for (qsizetype i = 0; i < count; ++i)
        bytes.append(static_cast<char>(hexPair(field.sliced(2 * i, qMin<qsizetype>(2, field.size() - 2 * i)))));
    bytes.append(static_cast<char>(0xF7));
    return true;
}

namespace {

// Each record's bytes, by the order it came (empty for one not taken as
// sound): its kit is known once every record has come.
struct Record {
    int packet;
    QByteArray bytes;     // empty: not taken
    bool tooLong = false;
};

// The file's records and the kits they make.
struct TdmRead {
    TdmRead() : module(QStringLiteral("TD-8")), layout(module), packets(layout.size()) {}

    const QString module;
    const KitPackets::Layout layout;
    KitPackets::Tracker packets;
    std::vector<Record> records;
    bool tooMany = false;
    qint64 kitBound = FileBounds::kSpareKits;
    ReadProgress progress{nullptr};
};

// The share of a read's time the records take to sort; building the kits
// takes the rest.
constexpr double kRecordsShare = 0.5;

// The most kits a text dump of `bytes` bytes may make: each whole kit weighed
// by the fewest characters its lines take ("147,", two digits a byte, ","),
// so that every whole kit of any text dump is within it.
qint64 kitBoundFor(qsizetype bytes, const KitPackets::Layout& layout)
{
    constexpr qint64 kLeastLineFrame = 5;   // a three-digit record number and two commas
    return FileBounds::maxKitsPerRead(bytes, layout.size() * kLeastLineFrame + 2 * layout.wholeKitData());
}

// One line: its record placed among the copies of its kit number. A line
// that is no record of a kit changes nothing.
void takeRecord(const QByteArray& line, TdmRead& read)
{
    qint64 n = 0;
    QByteArray bytes;
    if (!parseLine(line, n, bytes) || n < kFirstRecord || n > kLastRecord)
        return;
    const int kit = static_cast<int>((n - kFirstRecord) / kPacketsPerKit);
    const int packet = static_cast<int>((n - kFirstRecord) % kPacketsPerKit);
    // A record shorter or longer than its block would leave a hole in
    // the kit or shift what follows: it counts as not there.
    const bool sound = read.layout.fits(packet, bytes.size() - 1);
    const KitPackets::Placed placed = sound ? read.packets.place(kit, packet, qHash(bytes, size_t(0x5EED)))
                                            : read.packets.placeDamaged(kit, packet);
    // Every kit met counts, also one that will be skipped: a file of
    // many tiny kits would cost far more memory than its size.
    if (placed.more && read.packets.kitsAtLeast() > read.kitBound) {
        read.tooMany = true;
        return;
    }
    read.records.push_back(
        {packet, sound ? bytes : QByteArray(), !sound && read.layout.tooLong(packet, bytes.size() - 1)});
}

// Every record of the file, sorted into kits; false when the file holds
// more kits than one read may add.
bool readRecords(const QByteArray& file, TdmRead& read)
{
    read.kitBound = kitBoundFor(file.size(), read.layout);
    // Lines end at LF or the end of the file; CRs are dropped wherever they stand.
    QByteArray line;
    read.progress.phase(kRecordsShare, file.size());
    for (qsizetype at = 0; at < file.size(); ++at) {
        const char c = file[at];
        if (c == '\r')
            continue;
        if (c == '\n') {
            read.progress.at(at);
            if (read.progress.stopped())
                return true;
            takeRecord(line, read);
            line.clear();
            if (read.tooMany)
                break;
            continue;
        }
        line.append(c);
    }
    if (!line.isEmpty() && !read.tooMany)
        takeRecord(line, read);
    if (!read.tooMany) {
        read.packets.settle();
        read.tooMany = read.packets.kitCount() > read.kitBound;
    }
    return !read.tooMany;
}

// Each kit's records, in record order.
// A record too long is named so, not as missing (a short one leaves
// its block as good as missing).
struct KitRecords {
    std::vector<std::array<int, kPacketsPerKit>> recordOf;
    std::vector<KitPackets::PacketSet> tooLong;
};

KitRecords recordsOfEachKit(const TdmRead& read)
{
    KitRecords kits;
    kits.recordOf.resize(size_t(read.packets.kitCount()));
    kits.tooLong.resize(kits.recordOf.size());
    for (auto& r : kits.recordOf)
        r.fill(-1);
    for (size_t o = 0; o < read.records.size(); ++o) {
        const int k = read.packets.kitOf(static_cast<int>(o));
        if (k < 0)
            continue;
        const Record& r = read.records[o];
        if (!r.bytes.isEmpty())
            kits.recordOf[size_t(k)][size_t(r.packet)] = static_cast<int>(o);
        else if (r.tooLong)
            kits.tooLong[size_t(k)].set(size_t(r.packet));
    }
    return kits;
}

DrumKitPtr makeKit(const TdmRead& read, const Hooks& hooks)
{
    return hooks.makeKit ? hooks.makeKit() : drumUtilities::newDrumKit(read.module);
}

// Kit k made of its own records.
DrumKitPtr buildKit(int k, const TdmRead& read, const KitRecords& kits, const Hooks& hooks)
{
    const DrumKitPtr kit = makeKit(read, hooks);
    if (kit) {
        for (int o : kits.recordOf[size_t(k)]) {
            if (o >= 0)
                kit->addSysex(read.records[size_t(o)].packet, read.records[size_t(o)].bytes);
        }
    }
    return kit;
}

// The name each copy of a mixed number came with, from its common block.
QStringList copyNames(int number, const TdmRead& read, const Hooks& hooks)
{
    QStringList names;
    for (const Record& r : read.records) {
        if (r.packet != 0 || r.bytes.isEmpty())
            continue;
        const qsizetype o = &r - read.records.data();
        if (read.packets.kitNumberOf(int(o)) != number)
            continue;
        if (const DrumKitPtr kit = makeKit(read, hooks)) {
            kit->addSysex(0, r.bytes);
            names << kit->getName();
        }
    }
    return names;
}

// The question about mixed number `number` (0-based), naming each copy that
// came and counting those whose common block did not.
QString mixedQuestion(int number, const TdmRead& read, const Hooks& hooks)
{
    const QStringList names = copyNames(number, read, hooks);
    return BulkDump::kitMixedMessage(number + 1, names, read.packets.copies(number) - int(names.size()),
                                     read.packets.fewestCopies(number));
}

// Every kit met, in the order each began: whole, or asked about by
// number. What an ignored kit lacks comes from the blank kit, never
// from another kit of the file. A number whose copies the bytes cannot
// tell apart is asked about once for all its kits (KitPackets).
bool buildAndAskAboutKits(TdmRead& read, KitRowModel& list, UserPrompts& prompts, const Hooks& hooks)
{
    const KitPackets::Tracker& packets = read.packets;
    const KitRecords kits = recordsOfEachKit(read);
    BulkDump::KitQuestion answer(prompts);
    QList<SysexBlock> blankBlocks;
    bool blankLooked = false;
    QString blankName;
    bool added = false;
    bool leftOut = false;
    constexpr int kNotAsked = -2;   // a dismissed question answers -1
    std::vector<int> mixedAnswers(KitPackets::kMaxKitNumbers, kNotAsked);
    read.progress.phase(1.0, packets.kitCount());
    for (int k = 0; k < packets.kitCount(); ++k) {
        read.progress.at(k);
        if (read.progress.stopped())
            return false;
        const int number = packets.kitNumber(k) + 1;
        const KitPackets::PacketSet lacking = packets.lacking(k);
        const bool mixed = packets.mixed(k);
        if ((lacking.any() || mixed) && !blankLooked) {
            blankLooked = true;
            const DrumKitPtr blank = hooks.makeBlankKit ? hooks.makeBlankKit() : Resources::newBlankKit(read.module);
            if (blank) {
                blankBlocks = blank->toSysexBlocks();
                blankName = blank->getName();
            }
        }
        if (mixed) {
            int& a = mixedAnswers[size_t(number - 1)];
            if (a == kNotAsked)
                a = answer([&] { return mixedQuestion(number - 1, read, hooks); },
                           [&] {
                               return BulkDump::kitMixedExplanation(!blankBlocks.isEmpty(),
                                                                    packets.kitsOnIgnore(number - 1));
                           });
            if (a == BulkDump::Skip || !packets.loadsOnIgnore(k)) {
                leftOut = true;
                continue;
            }
        }
        const DrumKitPtr kit = buildKit(k, read, kits, hooks);
        if (!kit)
            continue;
        if (lacking.any()) {
            if (!mixed) {
                const bool named = packets.holds(k, 0);
                const auto explanation = [&] {
                    const bool fromBlank = !blankBlocks.isEmpty();
                    QString text = BulkDump::kitMissingExplanation(fromBlank, lacking, kits.tooLong[size_t(k)]);
                    if (!named)
                        text += BulkDump::kitNameNote(number, fromBlank ? blankName : kit->getName(), fromBlank);
                    return text;
                };
                const auto question = [&] {
                    return BulkDump::kitMissingMessage(number, named ? kit->getName() : QString(), lacking, {},
                                                       kits.tooLong[size_t(k)]);
                };
                if (answer(question, explanation) == BulkDump::Skip) {
                    leftOut = true;
                    continue;
                }
            }
            for (const SysexBlock& b : blankBlocks) {
                if (b.part >= 0 && b.part < KitPackets::kMaxPackets && lacking.test(static_cast<size_t>(b.part)))
                    kit->addSysex(b.part, b.data);
            }
        }
        KitRows::appendKitRow(list, kit, number);
        added = true;
        if (hooks.processEvents)
            hooks.processEvents();
    }
    if (!added && leftOut && hooks.everyKitLeftOut)
        hooks.everyKitLeftOut();
    return added;
}

} // namespace

bool loadTDM8(const QByteArray& file, const QString& destType, KitRowModel& list,
              UserPrompts& prompts, const Hooks& hooks, const QString& shownName)
{
    if (destType.compare(QLatin1String("TD-8"), Qt::CaseInsensitive) != 0) {
        prompts.showMessage(refusalMessage(destType));
        return false;
    }
    TdmRead read;
    read.progress = ReadProgress(hooks.progress, hooks.stop);
    const int firstRow = list.rowCount();
    if (!readRecords(file, read)) {
        // Past the bound nothing of the file stays.
        prompts.showMessage(FileBounds::tooManyKitsMessage(shownName, FileBounds::KitSource::TextDump));
        if (hooks.refused)
            hooks.refused();
        return false;
    }
    if (read.progress.stopped())
        return false;
    const bool added = buildAndAskAboutKits(read, list, prompts, hooks);
    if (!read.progress.stopped())
        return added;
    // A stopped read leaves the list as it found it.
    if (list.rowCount() > firstRow)
        list.removeRows(firstRow, list.rowCount() - firstRow);
    return false;
}

} // namespace Tdm
