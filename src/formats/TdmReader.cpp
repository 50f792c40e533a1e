#include "formats/TdmReader.h"

#include "backup/Resources.h"
#include "formats/BulkDumpReader.h"
#include "formats/KitPackets.h"
#include "formats/KitQuestion.h"
#include "kits/FileBounds.h"
#include "library/KitRows.h"
#include "library/UserPrompts.h"
#include "kits/Functions.h"
#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"

#include <QByteArrayView>
#include <QHash>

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

bool loadTDM8(const QByteArray& file, const QString& destType, KitRowModel& list,
              UserPrompts& prompts, const Hooks& hooks)
{
    if (destType.compare(QLatin1String("TD-8"), Qt::CaseInsensitive) != 0) {
        prompts.showMessage(refusalMessage(destType));
        return false;
    }

    const QString module = QStringLiteral("TD-8");
    const KitPackets::Layout layout(module);
    KitPackets::Tracker packets(layout.size());
    std::vector<DrumKitPtr> kits;   // in the order the kits began
    bool tooMany = false;

    auto handle = [&](const QByteArray& line) {
        qint64 n = 0;
        QByteArray bytes;
        if (!parseLine(line, n, bytes) || n < kFirstRecord || n > kLastRecord)
            return;
        const int kit = static_cast<int>((n - kFirstRecord) / kPacketsPerKit);
        const int packet = static_cast<int>((n - kFirstRecord) % kPacketsPerKit);
        // A record shorter or longer than its block would leave a hole in
        // the kit or shift what follows: it counts as not there.
        const bool sound = layout.fits(packet, bytes.size() - 1);
        const KitPackets::Placed placed = sound ? packets.place(kit, packet, qHash(bytes, size_t(0x5EED)))
                                                : packets.placeDamaged(kit, packet);
        if (placed.arrival == KitPackets::Arrival::Repeat)
            return;
        if (placed.arrival == KitPackets::Arrival::NewKit) {
            // Every kit met counts, also one that will be skipped: a file of
            // many tiny kits would cost far more memory than its size.
            if (packets.kitCount() > FileBounds::kMaxKitsPerRead) {
                tooMany = true;
                return;
            }
            kits.push_back(hooks.makeKit ? hooks.makeKit() : drumUtilities::newDrumKit(module));
        }
        if (sound && kits[placed.kit])
            kits[placed.kit]->addSysex(packet, bytes);
    };

    // Lines end at LF or the end of the file; CRs are dropped wherever they stand.
    QByteArray line;
    for (char c : file) {
        if (c == '\r')
            continue;
        if (c == '\n') {
            handle(line);
            line.clear();
            if (tooMany)
                break;
            continue;
        }
        line.append(c);
    }
    if (!line.isEmpty() && !tooMany)
        handle(line);
    if (tooMany) {
        // Past the bound nothing of the file stays.
        prompts.showMessage(FileBounds::tooManyKitsMessage());
        if (hooks.refused)
            hooks.refused();
        return false;
    }

    // Every kit met, in the order each began: whole, or asked about by
    // number. What an ignored kit lacks comes from the blank kit, never
    // from another kit of the file. A number whose records came as more
    // than one copy, one of them short, is asked about once for all its
    // kits: no byte tells which copy a record belongs to.
    packets.settle();
    BulkDump::KitQuestion answer(prompts);
    QList<SysexBlock> blankBlocks;
    bool blankLooked = false;
    bool added = false;
    constexpr int kNotAsked = -2;   // a dismissed question answers -1
    std::vector<int> mixedAnswers(KitPackets::kMaxKitNumbers, kNotAsked);
    for (int k = 0; k < static_cast<int>(kits.size()); ++k) {
        const DrumKitPtr& kit = kits[static_cast<size_t>(k)];
        if (!kit)
            continue;
        const int number = packets.kitNumber(k) + 1;
        const KitPackets::PacketSet lacking = packets.lacking(k);
        const bool mixed = packets.mixed(k);
        if (lacking.any() || mixed) {
            if (!blankLooked) {
                blankLooked = true;
                const DrumKitPtr blank = hooks.makeBlankKit ? hooks.makeBlankKit() : Resources::newBlankKit(module);
                if (blank)
                    blankBlocks = blank->toSysexBlocks();
            }
            if (mixed) {
                int& a = mixedAnswers[size_t(number - 1)];
                if (a == kNotAsked)
                    a = answer(BulkDump::kitMixedMessage(number),
                               BulkDump::kitMixedExplanation(!blankBlocks.isEmpty()));
                if (a == BulkDump::Skip)
                    continue;
            } else {
                const QString name = packets.holds(k, 0) ? kit->getName() : QString();
                if (answer(BulkDump::kitMissingMessage(number, name, lacking),
                           BulkDump::kitMissingExplanation(!blankBlocks.isEmpty()))
                    == BulkDump::Skip)
                    continue;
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
    return added;
}

} // namespace Tdm
