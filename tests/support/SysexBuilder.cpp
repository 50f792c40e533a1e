#include "support/SysexBuilder.h"

#include "backup/Resources.h"
#include "formats/BulkDumpReader.h"
#include "formats/KitQuestion.h"
#include "kits/td3DrumKit.h"
#include "library/KitRowModel.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <tuple>

namespace SysexBuilder {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray r;
    for (int v : values)
        r.append(static_cast<char>(v));
    return r;
}

quint8 checksum(const QByteArray& addressAndData)
{
    int sum = 0;
    for (char c : addressAndData)
        sum += static_cast<quint8>(c);
    return static_cast<quint8>((128 - sum % 128) % 128);
}

QByteArray Dt1::build() const
{
    QByteArray body = bytes({a1, a2, a3, a4}) + data;
    QByteArray r;
    r.append(static_cast<char>(status));
    r.append('\x41');
    r.append(static_cast<char>(device));
    r.append(modelId);
    r.append('\x12');
    r.append(body);
    r.append(static_cast<char>((checksum(body) + checksumDelta) & 0x7F));
    r.append('\xF7');
    return r;
}

QByteArray message(const QByteArray& modelId, int a1, int a2, int a3, const QByteArray& data, int status)
{
    Dt1 m;
    m.modelId = modelId;
    m.a1 = a1;
    m.a2 = a2;
    m.a3 = a3;
    m.data = data;
    m.status = status;
    return m.build();
}

QList<QByteArray> packBlocks(const QByteArray& image)
{
    // Written straight into each block, which is sized at once: the fuzz
    // road of kit copies packs several images for every input.
    QList<QByteArray> blocks;
    const char* in = image.constData();
    const qsizetype groupsTotal = (image.size() + 6) / 7;
    for (qsizetype first = 0; first < groupsTotal; first += 16) {
        const qsizetype groups = std::min<qsizetype>(16, groupsTotal - first);
        const qsizetype from = first * 7;
        QByteArray block(groups + std::min<qsizetype>(groups * 7, image.size() - from), Qt::Uninitialized);
        char* out = block.data();
        for (qsizetype at = from; at < from + groups * 7 && at < image.size(); at += 7) {
            const qsizetype size = std::min<qsizetype>(7, image.size() - at);
            quint8 high = 0;
            for (qsizetype i = 0; i < size; ++i) {
                const quint8 b = static_cast<quint8>(in[at + i]);
                if (b & 0x80)
                    high |= static_cast<quint8>(1u << i);
                out[1 + i] = static_cast<char>(b & 0x7F);
            }
            out[0] = static_cast<char>(high);
            out += 1 + size;
        }
        blocks << block;
    }
    return blocks;
}

QByteArray gen2Kit(const QByteArray& modelId, int kitIndex, const QByteArray& image, int a1)
{
    QByteArray r;
    const QList<QByteArray> blocks = packBlocks(image);
    for (int p = 0; p < blocks.size(); ++p)
        r += message(modelId, a1, kitIndex, p, blocks[p]);
    return r;
}

QByteArray gen2Image(const QByteArray& name, int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    QByteArray n = name.left(12);
    n.append(QByteArray(12 - n.size(), ' '));
    image.replace(0, 12, n);
    return image;
}

QByteArray ModelKit::bytes(int changed, const QByteArray& data) const
{
    QByteArray all;
    for (int p = 0; p < packets.size(); ++p)
        all += message(modelId, a1, 0, p, p == changed ? data : packets[p], p == namePacket ? 0xF4 : 0xF0);
    return all;
}

qsizetype ModelKit::startOf(int packet) const
{
    qsizetype at = 0;
    for (int p = 0; p < packet; ++p)
        at += message(modelId, a1, 0, p, packets[p]).size();
    return at;
}

QList<ModelKit> modelKits()
{
    // Pad data follow a pattern that differs from pad to pad, in 7 bits.
    const auto pattern = [](int length, int seed) {
        QByteArray b(length, '\0');
        for (int i = 0; i < length; ++i)
            b[i] = static_cast<char>((i * 5 + seed * 11) & 0x7F);
        return b;
    };
    const auto gen1 = [&](const char* name, int commonLength, int recordLength) {
        QList<QByteArray> packets{QByteArray(name).leftJustified(8, ' ') + pattern(commonLength - 8, 0)};
        for (int pad = 1; pad <= 12; ++pad)
            packets << pattern(recordLength, pad);
        return packets;
    };
    const QList<QByteArray> td3{pattern(66, 3), QByteArray("Three").leftJustified(16, ' ')};
    return {
        {"TD-20", bytes({0x00, 0x7A}), 0x72, packBlocks(gen2Image("Twenty", 2188)), 20, -1, "Twenty", true},
        {"TD-20EXP", bytes({0x00, 0x00, 0x35}), 0x72, packBlocks(gen2Image("Expanded", 2188)), 20, -1, "Expanded",
         true},
        {"TD-12", bytes({0x00, 0x00, 0x09}), 0x72, packBlocks(gen2Image("Twelve", 1780)), 16, -1, "Twelve", true},
        {"TD-8", bytes({0x00, 0x20}), 0x41, gen1("Eight", 25, 43), 13, -1, "Eight", true},
        {"TD-6", bytes({0x00, 0x3F}), 0x41, gen1("Six", 25, 43), 13, -1, "Six", true},
        {"TD-10", bytes({0x00, 0x0A}), 0x41, gen1("Ten", 25, 30), 13, -1, "Ten", false},
        {"TD-10EXP", bytes({0x00, 0x2D}), 0x41, gen1("TenExp", 25, 30), 13, -1, "TenExp", false},
        {"TD-3", bytes({0x00, 0x76}), 0x01, td3, 2, 1, "Three", true},
    };
}

QList<SoundShape> soundShapes()
{
    // The kits each model holds, numbered from 1.
    const QMap<QString, int> kitCounts{{"TD-20", 50}, {"TD-20EXP", 100}, {"TD-12", 50}, {"TD-8", 64},
                                       {"TD-6", 99},  {"TD-10", 50},     {"TD-10EXP", 50}, {"TD-3", 32}};
    QList<SoundShape> shapes;
    for (const ModelKit& k : modelKits()) {
        // The messages of kit `number` (from 1); `copy` changes the last
        // data byte of every packet, so that copies differ all through.
        const auto kit = [&](int number, int copy) {
            QList<QByteArray> messages;
            for (int p = 0; p < k.packets.size(); ++p) {
                QByteArray data = k.packets[p];
                data.back() = static_cast<char>('A' + (number * 3 + copy * 5) % 26);
                messages << message(k.modelId, k.a1, number - 1, p, data, p == k.namePacket ? 0xF4 : 0xF0);
            }
            return messages;
        };
        const auto kits = [&](int from, int to, int copy) {
            QByteArray all;
            for (int n = from; n <= to; ++n)
                all += kit(n, copy).join();
            return all;
        };
        const QString module = QLatin1String(k.module);
        const int count = kitCounts.value(module);
        // Five kits' packets dealt out in a fixed scatter: packet i of the
        // list goes to place (i * 7) mod the count (no model's five kits
        // travel in a multiple of 7 packets, so each place is taken once).
        QList<QByteArray> five;
        for (int n = 1; n <= 5; ++n)
            five += kit(n, 0);
        QList<QByteArray> scattered(five.size());
        for (int i = 0; i < five.size(); ++i)
            scattered[(i * 7) % five.size()] = five[i];
        shapes << SoundShape{module + " one kit", module, kits(1, 1, 0), 1}
               << SoundShape{module + " five kits", module, kits(1, 5, 0), 5}
               << SoundShape{module + " the full kit count", module, kits(1, count, 0), count}
               << SoundShape{module + " two dumps concatenated", module, kits(1, 5, 0) + kits(1, 5, 1), 10}
               << SoundShape{module + " the same kits twice in a row", module, kits(1, 5, 0) + kits(1, 5, 0), 10}
               << SoundShape{module + " five kits shuffled", module, scattered.join(), 5};
    }
    return shapes;
}

QByteArray kitPacketData(const QByteArray& modelId, int packet, const QByteArray& content)
{
    static const QList<ModelKit> kits = modelKits();
    for (const ModelKit& k : kits) {
        if (k.modelId == modelId && packet >= 0 && packet < k.packets.size())
            return content.leftJustified(k.packets[packet].size(), ' ');
    }
    return content;
}

namespace {

const char* const kDamagedKitNames[] = {"Rock", "Jazz", "Funk", "Latin", "Metal"};
constexpr int kPacketsPerKit = 20;

QString hexAt(qsizetype location) { return QStringLiteral("0x") + QString::number(location, 16).toUpper(); }

// A dump as a list of messages (and stray bytes), so that a row can remove,
// move, replace or insert one and still tell where each one stands.
struct DumpMessages {
    QList<QByteArray> list;

    // Setup, trigger, then kit 1 packets 0-19 ... kit 5 packets 0-19.
    static DumpMessages whole()
    {
        const QByteArray td20 = bytes({0x00, 0x7A});
        DumpMessages p;
        p.list << message(td20, 0x70, 0, 0, "setup data") << message(td20, 0x71, 0, 0, "trigger data");
        for (int k = 1; k <= 5; ++k) {
            const QList<QByteArray> blocks = packBlocks(damagedDumpKitImage(k));
            for (int b = 0; b < blocks.size(); ++b)
                p.list << message(td20, 0x72, k - 1, b, blocks[b]);
        }
        return p;
    }
    static int index(int kit, int packet) { return 2 + (kit - 1) * kPacketsPerKit + packet; }
    QByteArray& at(int kit, int packet) { return list[index(kit, packet)]; }
    // Where message i starts in the bytes.
    qsizetype start(int i) const
    {
        qsizetype at = 0;
        for (int j = 0; j < i; ++j)
            at += list[j].size();
        return at;
    }
    QByteArray joined() const
    {
        QByteArray all;
        for (const QByteArray& b : list)
            all += b;
        return all;
    }
};

QString kitPart(int kit, int packet)
{
    return QStringLiteral(" (kit# %1, packet# %2)").arg(kit).arg(hexAt(packet));
}

QString unknownPacket(qsizetype location, int kit, int packet)
{
    return QStringLiteral("Unknown Kit Packet at file location= ") + hexAt(location) + kitPart(kit, packet);
}

// The data of packet `packet` of kit `kit` (1 to 5) as the whole dump holds it.
QByteArray block(int kit, int packet) { return packBlocks(damagedDumpKitImage(kit))[packet]; }

// "Incomplete Kit (kit# 3 \"Funk\": packet# 0x7 missing)"; `why` names the
// packets and why each is lacking, after the last packets named.
QString incomplete(int kit, bool named, const QString& why)
{
    QString k = QStringLiteral("kit# %1").arg(kit);
    if (named)
        k += QStringLiteral(" \"") + QString::fromLatin1(damagedDumpKitName(kit)) + QLatin1Char('"');
    return QStringLiteral("Incomplete Kit (") + k + QStringLiteral(": ") + why + QLatin1Char(')');
}

QString missing(int kit, bool named, const QString& packets)
{
    return incomplete(kit, named, packets + QStringLiteral(" missing"));
}

QString repeated(qsizetype location, const QString& kitPart = {})
{
    return QStringLiteral("Repeated Message at file location= ") + hexAt(location) + kitPart
        + QStringLiteral(", read once");
}

} // namespace

QByteArray damagedDumpKitName(int number) { return kDamagedKitNames[number - 1]; }

QByteArray damagedDumpKitImage(int number) { return gen2Image(damagedDumpKitName(number), 2188); }

QByteArray damagedDumpLaterImage(int number)
{
    // Other bytes than the first copy's all through, not only the name.
    QByteArray image = gen2Image("Later " + damagedDumpKitName(number), 2188);
    for (qsizetype i = 12; i < image.size(); ++i)
        image[i] = static_cast<char>(image[i] ^ 0x5A);
    return image;
}

QByteArray withPackets(QByteArray image, const QList<int>& packets, const QByteArray& from)
{
    constexpr qsizetype kPartBytes = 112;
    for (int p : packets) {
        const qsizetype at = p * kPartBytes;
        image.replace(at, qMin(kPartBytes, image.size() - at), from.mid(at, kPartBytes));
    }
    return image;
}

void PrintTo(const LoadedKit& kit, std::ostream* os)
{
    *os << "kit# " << kit.number << " " << kit.image.size() << " bytes, head "
        << kit.image.left(16).toHex(' ').constData();
    if (!kit.name.isNull())
        *os << " \"" << kit.name.toStdString() << '"';
}

QList<LoadedKit> sortedKits(QList<LoadedKit> kits)
{
    std::sort(kits.begin(), kits.end(), [](const LoadedKit& a, const LoadedKit& b) {
        return a.number != b.number ? a.number < b.number
            : a.image != b.image    ? a.image < b.image
                                    : a.name < b.name;
    });
    return kits;
}

QList<LoadedKit> loadedKits(const KitRowModel& rows, const QString& module)
{
    // A TD-3 kit's name travels in a packet of its own, not in its image.
    const bool nameApart = module == QLatin1String("TD-3");
    QList<LoadedKit> kits;
    for (int r = 0; r < rows.rowCount(); ++r) {
        if (const DrumKitPtr kit = rows.kitAt(r))
            kits.append({rows.cell(r, 2).toInt(), kit->toBinary(), nameApart ? kit->getName() : QString()});
    }
    return sortedKits(kits);
}

const QList<LoadedKit>& DamagedDump::loaded(int answer, bool received) const
{
    // Skip All and Skip load alike, and so do Ignore All and Ignore.
    const bool skip = answer == BulkDump::Skip || answer == BulkDump::SkipAll;
    if (received)
        return skip ? receivedOnSkip : receivedOnIgnore;
    return skip ? onSkip : onIgnore;
}

// What an Incomplete Kit question says Ignore loads, in its own words:
// nothing of a packet that came too long or too short loads, the blank kit's
// whole packet takes its place; a kit without its name packet loads under
// the blank kit's name.
static QString missingExplanation(const QString& question)
{
    static const QRegularExpression misfit(QStringLiteral("packets?# ([^;)]*) too (short|long)"));
    static const QRegularExpression unnamed(QStringLiteral("^Incomplete Kit \\(kit# (\\d+):"));
    QString text = QStringLiteral("Do you wish to Skip this kit, or Ignore the error and ");
    // The packets that came too short or too long, as the question names them
    // ("0x5", "0x1-0x3", joined by ", ").
    KitPackets::PacketSet misfits;
    QStringList kinds;
    for (auto it = misfit.globalMatch(question); it.hasNext();) {
        const auto m = it.next();
        kinds << QStringLiteral("too ") + m.captured(2);
        for (const QString& item : m.captured(1).split(QStringLiteral(", "))) {
            const int first = item.section(QLatin1Char('-'), 0, 0).toInt(nullptr, 16);
            const int last = item.section(QLatin1Char('-'), -1).toInt(nullptr, 16);
            for (int p = first; p <= last; ++p)
                misfits.set(size_t(p));
        }
    }
    if (misfits.none()) {
        text += QStringLiteral("take what is missing from a blank kit?");
    } else {
        const QString what = kinds.size() > 1 ? QStringLiteral("too short or too long") : kinds.first();
        const QString named = KitPackets::packetsText(misfits);
        if (question.contains(QLatin1String(" missing")) || question.contains(QLatin1String(" damaged")))
            text += QStringLiteral("take what is missing from a blank kit, and ") + named
                + QStringLiteral(" from it too, leaving out what came ") + what + QLatin1Char('?');
        else
            text += QStringLiteral("load it with ") + named + QStringLiteral(" taken from a blank kit, leaving out what came ")
                + what + QLatin1Char('?');
    }
    if (const auto m = unnamed.match(question); m.hasMatch())
        text += QStringLiteral(" Kit# ") + m.captured(1) + QStringLiteral(" then loads under the blank kit's name, \"New Kit\".");
    return text;
}

QStringList shownByARead(const DamagedDump& d, bool received, bool answeredForAll, bool skipped)
{
    const auto atTheEnd = [](const QString& q) {
        return q.startsWith(QLatin1String("Incomplete Kit")) || q.startsWith(QLatin1String("Mixed Kit"));
    };
    const QStringList& questions = received ? d.receivedQuestions : d.questions;
    // A mixed number's question says how many of its kits Ignore loads.
    const auto kitsOnIgnore = [&](const QString& q) {
        const int number = kitsAskedAbout({q}).value(0);
        const QList<LoadedKit>& loaded = d.loaded(BulkDump::Ignore, received);
        return int(std::count_if(loaded.begin(), loaded.end(), [&](const LoadedKit& k) { return k.number == number; }));
    };
    // A damaged packet's question names the packet Ignore takes from the
    // blank kit; a bad checksum's takes the data as they came.
    static const QRegularExpression packetOf(QStringLiteral("packet# 0x([0-9A-F]+)\\)$"));
    QStringList shown;
    for (const QString& q : questions) {
        if (atTheEnd(q))
            continue;
        const int packet = packetOf.match(q).captured(1).toInt(nullptr, 16);
        QString explanation = q.startsWith(QLatin1String("Checksum Error"))
            ? BulkDump::kitChecksumExplanation()
            : BulkDump::kitDamageExplanation(KitPackets::PacketSet().set(packet), true);
        // A kit whose damaged packet is its name packet loads under the
        // blank kit's name.
        if (!q.startsWith(QLatin1String("Checksum Error")) && packet == 0)
            explanation += QStringLiteral(" Kit# %1 then loads under the blank kit's name, \"New Kit\".")
                               .arg(kitsAskedAbout({q}).value(0));
        shown << q + QStringLiteral("\n\n") + explanation;
    }
    const QString& warning = received ? d.receivedWarning : d.warning;
    if (!warning.isEmpty())
        shown << warning;
    QList<int> skippedKits;
    for (const QString& q : questions) {
        if (skipped && !atTheEnd(q))
            skippedKits += kitsAskedAbout({q});
    }
    for (const QString& q : questions) {
        if (atTheEnd(q) && skippedKits.contains(kitsAskedAbout({q}).value(0)))
            continue;
        if (q.startsWith(QLatin1String("Incomplete Kit")))
            shown << q + QStringLiteral("\n\n") + missingExplanation(q);
        else if (q.startsWith(QLatin1String("Mixed Kit")))
            shown << q + QStringLiteral("\n\n") + BulkDump::kitMixedExplanation(true, kitsOnIgnore(q));
    }
    // Answered for all, the first question is the last one shown; the box
    // of gathered warnings still comes.
    if (answeredForAll) {
        bool asked = false;
        shown.removeIf([&](const QString& text) {
            if (text == warning)
                return false;
            const bool later = asked;
            asked = true;
            return later;
        });
    }
    return shown;
}

QList<int> kitsAskedAbout(const QStringList& questions)
{
    QList<int> kits;
    for (const QString& q : questions) {
        const qsizetype at = q.indexOf(QLatin1String("kit# "));
        if (at >= 0)
            kits << q.mid(at + 5).section(QRegularExpression(QStringLiteral("[^0-9]")), 0, 0).toInt();
    }
    return kits;
}

namespace {

// C's packets 0 to a - 1, A's a to a + 3, C's a to b, B's b - 3 to b, then
// C's b + 1 to the last (a, b: a quarter in, six further).
QList<QPair<char, int>> twoBlocks(int count)
{
    const int a = count / 4 + 1, b = a + 6;
    QList<QPair<char, int>> sent;
    const auto add = [&](char copy, int first, int last) {
        for (int p = first; p <= last; ++p)
            sent.append({copy, p});
    };
    add('C', 0, a - 1);
    add('A', a, a + 3);
    add('C', a, b);
    add('B', b - 3, b);
    add('C', b + 1, count - 1);
    return sent;
}

// C's packets 0 to a - 1, A's a to a + 3, then C's a to the last but four
// (a: a quarter in).
QList<QPair<char, int>> blockInACopyCutShort(int count)
{
    const int a = count / 4 + 1;
    QList<QPair<char, int>> sent;
    for (int p = 0; p < a; ++p)
        sent.append({'C', p});
    for (int p = a; p < a + 4; ++p)
        sent.append({'A', p});
    for (int p = a; p < count - 4; ++p)
        sent.append({'C', p});
    return sent;
}

} // namespace

QList<StrayShape> strayShapes(int packets)
{
    const int n = packets, h = packets / 2 - 1;
    // C's packets first to last, then `strays` of A's after C's packet `after`.
    const auto inside = [](int count, int after, const QList<int>& strays) {
        QList<QPair<char, int>> sent;
        for (int p = 0; p < count; ++p) {
            sent.append({'C', p});
            if (p == after) {
                for (int s : strays)
                    sent.append({'A', s});
            }
        }
        return sent;
    };
    return {
        {"a stray packet near the start", inside(n, 4, {1})},
        {"a stray packet in the middle", inside(n, h, {3})},
        {"a stray packet near the end", inside(n, n - 3, {n - 5})},
        {"two stray packets", inside(n, h, {2, 3})},
        // Beside C's packet of its own number, the bound between the copies
        // is sure; A's packet may still be taken in turn.
        {"a stray packet after C's of its number", inside(n, 4, {4})},
        {"a stray first packet after C's first", inside(n, 0, {0})},
        {"a stray packet before C's of its number", inside(n, h - 1, {h})},
        // Three of A's packets at a sure bound: taken in turn they leave C
        // whole, one after another they make no whole copy.
        {"three stray packets before C's of their numbers", inside(n, h, {h + 1, h + 2, h + 3})},
        // Four of A's packets before C's of their numbers, four of B's after
        // C's of theirs: C whole going on past both blocks is as few copies
        // as the three cut short that came one after another.
        {"blocks of two other copies in two places", twoBlocks(n)},
        // Four of A's packets inside C cut short four packets before its
        // end: C going on past them is as few copies as the two cut short
        // that came one after another.
        {"a block inside a copy cut short", blockInACopyCutShort(n)},
        // C cut short after packet 10, with A's packets 5-8 and B's 8
        // inside it: a kit once joined C's packets 0-4 and A's 5.
        {"blocks of two copies inside a copy cut short",
         {{'C', 0}, {'C', 1}, {'C', 2}, {'C', 3}, {'C', 4}, {'A', 5}, {'A', 6}, {'A', 7}, {'A', 8}, {'C', 5}, {'B', 8},
          {'C', 6}, {'C', 7}, {'C', 8}, {'C', 9}, {'C', 10}}},
    };
}

QList<DamagedDump> damagedDumps()
{
    const QByteArray td20 = bytes({0x00, 0x7A});
    const DumpMessages base = DumpMessages::whole();
    QList<DamagedDump> rows;
    // A row from the whole dump changed by `edit`; the setup and trigger
    // messages are split off as they stand unless the row says otherwise.
    const auto row = [&](const char* what, const std::function<void(DumpMessages&)>& edit) -> DamagedDump& {
        DumpMessages p = base;
        edit(p);
        DamagedDump d;
        d.what = what;
        d.bytes = p.joined();
        d.setup = base.list[0];
        d.trig = base.list[1];
        rows.append(d);
        return rows.last();
    };
    const auto startOf = [&](const std::function<void(DumpMessages&)>& edit, int i) {
        DumpMessages p = base;
        edit(p);
        return p.start(i);
    };
    using Edit = std::function<void(DumpMessages&)>;

    row("the whole dump", [](DumpMessages&) {});

    // --- kits short of a packet, or with a damaged one ---------------------------------
    row("a kit missing a middle packet", [](DumpMessages& p) { p.list.removeAt(DumpMessages::index(3, 10)); })
        .questions = {missing(3, true, "packet# 0xA")};
    rows.last().lacking = {{3, {10}}};

    const Edit checksumOnly = [&](DumpMessages& p) { p.at(3, 9) = message(td20, 0x72, 2, 9, QByteArray()); };
    row("a packet holding only its checksum", checksumOnly).questions = {incomplete(3, true, "packet# 0x9 too short")};
    rows.last().lacking = {{3, {9}}};

    const Edit f0InHeader = [](DumpMessages& p) { p.at(3, 7) = p.at(3, 7).left(3) + bytes({0xF0}) + p.at(3, 7).mid(3); };
    row("an F0 between device ID and model ID", f0InHeader).questions = {missing(3, true, "packet# 0x7")};
    rows.last().lacking = {{3, {7}}};
    rows.last().warning
        = "Warning: Damaged Message at file location= " + hexAt(startOf(f0InHeader, DumpMessages::index(3, 7)));

    const Edit statusInAddress
        = [](DumpMessages& p) { p.at(3, 7) = p.at(3, 7).left(8) + bytes({0x90}) + p.at(3, 7).mid(8); };
    row("a status byte inside the address", statusInAddress).questions = {missing(3, true, "packet# 0x7")};
    rows.last().lacking = {{3, {7}}};
    rows.last().warning
        = "Warning: Damaged Message at file location= " + hexAt(startOf(statusInAddress, DumpMessages::index(3, 7)));

    const Edit endInAddress = [](DumpMessages& p) { p.at(5, 19) = p.at(5, 19).left(8); };
    row("the data ending inside a packet's address", endInAddress).questions
        = {missing(5, true, "packet# 0x13")};
    rows.last().lacking = {{5, {19}}};
    rows.last().warning
        = "Warning: Incomplete Message at file location= " + hexAt(startOf(endInAddress, DumpMessages::index(5, 19)));

    row("a kit without its first packet", [](DumpMessages& p) { p.list.removeAt(DumpMessages::index(3, 0)); }).questions
        = {missing(3, false, "packet# 0x0")};
    rows.last().lacking = {{3, {0}}};

    row("a kit without its last four packets",
        [](DumpMessages& p) { p.list.remove(DumpMessages::index(2, 16), 4); }).questions = {missing(2, true, "packets# 0x10-0x13")};
    rows.last().lacking = {{2, {16, 17, 18, 19}}};

    const Edit badChecksum = [](DumpMessages& p) {
        QByteArray& m = p.at(4, 7);
        m[m.size() - 2] = static_cast<char>((m[m.size() - 2] + 1) & 0x7F);
    };
    row("a bad checksum", badChecksum).questions
        = {"Checksum Error at file location= " + hexAt(startOf(badChecksum, DumpMessages::index(4, 8)) - 2) + kitPart(4, 7)};

    const Edit cutByTheEnd = [](DumpMessages& p) { p.at(5, 19).chop(1); };
    row("a packet cut off by the end of the data", cutByTheEnd).questions
        = {"Incomplete Message at file location= " + hexAt(startOf(cutByTheEnd, DumpMessages::index(5, 19)))
           + kitPart(5, 19)};
    rows.last().lacking = {{5, {19}}};

    const Edit cutMidDump = [](DumpMessages& p) { p.at(3, 19).chop(3); };
    row("a packet cut mid-dump before the next kit", cutMidDump).questions
        = {"Damaged Message at file location= " + hexAt(startOf(cutMidDump, DumpMessages::index(3, 19))) + kitPart(3, 19)};
    rows.last().lacking = {{3, {19}}};

    // The trigger message moved after the packet.
    const Edit noData = [](DumpMessages& p) {
        p.at(3, 19) = p.at(3, 19).left(10) + bytes({0xF7});
        p.list.insert(DumpMessages::index(3, 19) + 1, p.list[1]);
        p.list.removeAt(1);
    };
    row("a packet without data before the trigger message", noData).questions
        = {"Damaged Message at file location= " + hexAt(startOf(noData, DumpMessages::index(3, 19) - 1)) + kitPart(3, 19)};
    rows.last().lacking = {{3, {19}}};

    // An extension packet (this program's own) past the kit's layout: no
    // TD-20 kit carries one, so it joins no kit and is warned about.
    const Edit f4AfterCut = [&](DumpMessages& p) {
        p.at(3, 19).chop(3);
        p.list.insert(DumpMessages::index(3, 19) + 1, message(td20, 0x72, 2, 20, "Renamed Kit      ", 0xF4));
    };
    row("an F4 packet after a cut one", f4AfterCut).questions
        = {"Damaged Message at file location= " + hexAt(startOf(f4AfterCut, DumpMessages::index(3, 19))) + kitPart(3, 19)};
    rows.last().lacking = {{3, {19}}};
    rows.last().warning = "Warning: " + unknownPacket(startOf(f4AfterCut, DumpMessages::index(3, 19) + 1), 3, 20);
    rows.last().receivedWarning = QStringLiteral("");

    // Packets whose checksum is right but whose data are not as long as
    // their place: a TD-20 packet carries 128 packed bytes, the last 69.
    const Edit shortPacket = [&](DumpMessages& p) { p.at(3, 9) = message(td20, 0x72, 2, 9, block(3, 9).left(40)); };
    row("a packet short of data (checksum valid)", shortPacket).questions
        = {incomplete(3, true, "packet# 0x9 too short")};
    rows.last().lacking = {{3, {9}}};

    const Edit longPacket = [&](DumpMessages& p) { p.at(4, 5) = message(td20, 0x72, 3, 5, block(4, 5) + bytes({1, 2})); };
    row("a packet long of data (checksum valid)", longPacket).questions
        = {incomplete(4, true, "packet# 0x5 too long")};
    rows.last().lacking = {{4, {5}}};

    // The last packet as long as a whole one.
    const Edit longLast
        = [&](DumpMessages& p) { p.at(2, 19) = message(td20, 0x72, 1, 19, block(2, 19) + block(2, 0).left(128 - 69)); };
    row("a last packet as long as the others", longLast).questions = {incomplete(2, true, "packet# 0x13 too long")};
    rows.last().lacking = {{2, {19}}};

    const Edit shortLast = [&](DumpMessages& p) { p.at(5, 19) = message(td20, 0x72, 4, 19, block(5, 19).chopped(1)); };
    row("a last packet one byte short", shortLast).questions = {incomplete(5, true, "packet# 0x13 too short")};
    rows.last().lacking = {{5, {19}}};

    // Asked about the damaged packet first, then about the kit short of its
    // last two: the later question names every packet Ignore takes from the
    // blank kit, the damaged one among them.
    const Edit damagedAndShort = [](DumpMessages& p) {
        p.list.remove(DumpMessages::index(3, 18), 2);
        p.at(3, 5) = p.at(3, 5).left(11) + bytes({0x90}) + p.at(3, 5).mid(11);
    };
    row("a damaged packet in a kit without its last two packets", damagedAndShort).questions
        = {"Damaged Message at file location= " + hexAt(startOf(damagedAndShort, DumpMessages::index(3, 5))) + kitPart(3, 5),
           incomplete(3, true, "packet# 0x5 damaged; packets# 0x12-0x13 missing")};
    rows.last().lacking = {{3, {5, 18, 19}}};
    rows.last().splitLeftOut = {"kit# 3 \"Funk\": Damaged Message at file location= "
                                + hexAt(startOf(damagedAndShort, DumpMessages::index(3, 5)))
                                + " (packet# 0x5); packets# 0x12-0x13 missing"};

    const Edit shortAndMissing = [&](DumpMessages& p) {
        p.at(4, 2) = message(td20, 0x72, 3, 2, block(4, 2).chopped(1));
        p.at(4, 7) = message(td20, 0x72, 3, 7, block(4, 7) + bytes({0x01}));
        p.list.removeAt(DumpMessages::index(4, 12));
    };
    row("a packet too short, one too long and one missing in a kit", shortAndMissing).questions
        = {incomplete(4, true, "packet# 0x2 too short; packet# 0x7 too long; packet# 0xC missing")};
    rows.last().lacking = {{4, {2, 7, 12}}};

    // --- a message repeated right after itself: read once, warned about ------------------
    // As a MIDI server gives it when it reads a sender's buffer again after
    // a late cycle: no kit loses or gains a packet.
    for (const auto& [what, k, b] : {std::tuple{"a kit's first packet repeated right after itself", 3, 0},
                                     std::tuple{"a kit's middle packet repeated right after itself", 3, 10},
                                     std::tuple{"a kit's last packet repeated right after itself", 3, 19},
                                     std::tuple{"the dump's last packet repeated right after itself", 5, 19}}) {
        const int kit = k, packet = b;
        const Edit twice = [kit, packet](DumpMessages& p) {
            p.list.insert(DumpMessages::index(kit, packet) + 1, p.at(kit, packet));
        };
        row(what, twice).warning
            = "Warning: " + repeated(startOf(twice, DumpMessages::index(kit, packet) + 1), kitPart(kit, packet));
    }
    const Edit setupTwice = [](DumpMessages& p) { p.list.insert(1, p.list[0]); };
    row("the setup message repeated right after itself", setupTwice).warning
        = "Warning: " + repeated(startOf(setupTwice, 1));
    const Edit threeTimes = [](DumpMessages& p) {
        p.list.insert(DumpMessages::index(2, 4) + 1, p.at(2, 4));
        p.list.insert(DumpMessages::index(2, 4) + 1, p.at(2, 4));
    };
    row("a packet three times in a row", threeTimes).warning
        = QStringLiteral("Warning: 2 repeated messages in the data, each read once:\n")
        + repeated(startOf(threeTimes, DumpMessages::index(2, 4) + 1), kitPart(2, 4)) + QLatin1Char('\n')
        + repeated(startOf(threeTimes, DumpMessages::index(2, 4) + 2), kitPart(2, 4));

    // Packet numbers past the layout begin no kit and complete none.
    const Edit beyond = [&](DumpMessages& p) {
        p.list.insert(DumpMessages::index(3, 10), message(td20, 0x72, 2, 0x20, block(3, 10)));
        p.list.append(message(td20, 0x72, 6, 0x20, block(1, 0)));
    };
    row("sound packets numbered past the layout", beyond).warning
        = QStringLiteral("Warning: 2 errors in the data:\n") + unknownPacket(startOf(beyond, DumpMessages::index(3, 10)), 3, 0x20)
        + QLatin1Char('\n') + unknownPacket(startOf(beyond, DumpMessages::index(5, 19) + 2), 7, 0x20);

    const Edit beyondInPlace = [&](DumpMessages& p) { p.at(3, 10) = message(td20, 0x72, 2, 0x14, block(3, 10)); };
    row("a packet numbered past the layout in a missing packet's place", beyondInPlace).questions
        = {missing(3, true, "packet# 0xA")};
    rows.last().lacking = {{3, {10}}};
    rows.last().warning = "Warning: " + unknownPacket(startOf(beyondInPlace, DumpMessages::index(3, 10)), 3, 0x14);

    const Edit f7InAddress = [](DumpMessages& p) { p.at(3, 7) = p.at(3, 7).left(8) + bytes({0xF7}); };
    row("an F7 in the address", f7InAddress).questions = {missing(3, true, "packet# 0x7")};
    rows.last().lacking = {{3, {7}}};
    rows.last().warning
        = "Warning: Damaged Message at file location= " + hexAt(startOf(f7InAddress, DumpMessages::index(3, 7)));

    const Edit statusInData = [](DumpMessages& p) { p.at(3, 7) = p.at(3, 7).left(11) + bytes({0x90}) + p.at(3, 7).mid(11); };
    row("a status byte in the data", statusInData).questions
        = {"Damaged Message at file location= " + hexAt(startOf(statusInData, DumpMessages::index(3, 7))) + kitPart(3, 7)};
    rows.last().lacking = {{3, {7}}};

    const Edit realTimeAfterAddress = [](DumpMessages& p) { p.at(3, 7) = p.at(3, 7).left(10) + bytes({0xF8, 0xF7}); };
    row("a real-time byte after the address", realTimeAfterAddress).questions
        = {"Damaged Message at file location= " + hexAt(startOf(realTimeAfterAddress, DumpMessages::index(3, 7)))
           + kitPart(3, 7)};
    rows.last().lacking = {{3, {7}}};

    // --- nothing lost: no question -------------------------------------------------------
    row("a kit's later packets after the next kit's", [](DumpMessages& p) {
        const QList<QByteArray> later = p.list.mid(DumpMessages::index(3, 10), 10);
        p.list.remove(DumpMessages::index(3, 10), 10);
        const int afterKit4 = DumpMessages::index(4, 19) - 10 + 1;
        for (int i = 0; i < later.size(); ++i)
            p.list.insert(afterKit4 + i, later[i]);
    });
    row("the kits in reverse order", [](DumpMessages& p) {
        QList<QByteArray> kits;
        for (int k = 5; k >= 1; --k)
            kits += p.list.mid(DumpMessages::index(k, 0), kPacketsPerKit);
        p.list = p.list.mid(0, 2) + kits;
    });
    row("a stray F0 before the setup message", [](DumpMessages& p) { p.list.prepend(bytes({0xF0})); });
    row("a stray F0 before a kit", [](DumpMessages& p) { p.list.insert(DumpMessages::index(3, 0), bytes({0xF0})); });
    // Real-time bytes are dropped wherever they stand, in the header too.
    row("a real-time byte in the address",
        [](DumpMessages& p) { p.at(3, 7) = p.at(3, 7).left(8) + bytes({0xFE}) + p.at(3, 7).mid(8); });

    // --- a kit number twice, one copy short ---------------------------------------------------
    // A second dump of kits 1 and 2 with other data after the first, as two
    // receptions saved into one file give. The second copy begins where
    // packet 0 comes again, in a module's order: the first copy is asked
    // about as short of packet 0.
    const QByteArray blank = Resources::newBlankKit(QStringLiteral("TD-20"))->toBinary();
    const auto image = [](int k) { return damagedDumpKitImage(k); };
    const auto later = [](int k) { return damagedDumpLaterImage(k); };
    const auto laterDump = [&](DumpMessages& p) {
        for (int k = 1; k <= 2; ++k)
            p.list << gen2Kit(td20, k - 1, later(k));
    };
    // "kit# 1 \"Rock\", \"Later Rock\"": a kit number and the names its copies came with.
    const auto named = [](int kit, const QStringList& names) {
        QString text = QStringLiteral("kit# %1").arg(kit);
        QStringList quoted;
        for (const QString& n : names)
            quoted << QLatin1Char('"') + n + QLatin1Char('"');
        return quoted.isEmpty() ? text : text + QLatin1Char(' ') + quoted.join(QStringLiteral(", "));
    };
    const QString cannotTell = QStringLiteral(": the bytes cannot tell its copies apart");
    const auto mixed = [&](int kit, const QStringList& names) {
        return QStringLiteral("Mixed Kit (") + named(kit, names) + cannotTell + QLatin1Char(')');
    };
    // A split names each copy of a mixed number, by the names that came
    // first, then the copies without one.
    const auto copiesLeftOut = [&](int kit, const QStringList& names, int copies) {
        QStringList lines;
        for (int c = 0; c < copies; ++c)
            lines << named(kit, c < names.size() ? QStringList{names[c]} : QStringList()) + cannotTell;
        return lines;
    };
    const auto blankWith = [&](const QList<int>& packets, const QByteArray& from) {
        return withPackets(blank, packets, from);
    };
    // Kit 1's messages replaced by `messages`.
    const auto kit1As = [](const QList<QByteArray>& messages) {
        return [messages](DumpMessages& p) {
            p.list = p.list.mid(0, DumpMessages::index(1, 0)) + messages + p.list.mid(DumpMessages::index(2, 0));
        };
    };
    // Packets `packets` of `image`, as kit 1's, in that order.
    const auto kit1Packets = [&](const QByteArray& image, const QList<int>& packets) {
        const QList<QByteArray> blocks = packBlocks(image);
        QList<QByteArray> messages;
        for (int b : packets)
            messages << message(td20, 0x72, 0, b, blocks[b]);
        return messages;
    };
    const auto range = [](int first, int last) {
        QList<int> packets;
        for (int p = first; p <= last; ++p)
            packets << p;
        return packets;
    };
    const auto originals = [&](std::initializer_list<int> kits) {
        QList<LoadedKit> list;
        for (int k : kits)
            list.append({k, image(k), QString()});
        return list;
    };

    row("a later dump filling a kit's missing first packet", [&](DumpMessages& p) {
        p.list.removeAt(DumpMessages::index(1, 0));
        laterDump(p);
    }).questions = {missing(1, false, "packet# 0x0")};
    rows.last().onSkip = originals({2, 3, 4, 5}) << LoadedKit{2, later(2), {}} << LoadedKit{1, later(1), {}};
    rows.last().onIgnore = QList<LoadedKit>(rows.last().onSkip) << LoadedKit{1, withPackets(image(1), {0}, blank), {}};

    // The control: the hole in the first copy is not the packet the second
    // copy begins with, so the copies part where packet 0 comes again: the
    // first is short of packet 0xA, the second whole.
    row("a later dump after a kit missing a middle packet", [&](DumpMessages& p) {
        p.list.removeAt(DumpMessages::index(1, 10));
        laterDump(p);
    }).questions = {missing(1, true, "packet# 0xA")};
    rows.last().onSkip = originals({2, 3, 4, 5}) << LoadedKit{2, later(2), {}} << LoadedKit{1, later(1), {}};
    rows.last().onIgnore = QList<LoadedKit>(rows.last().onSkip) << LoadedKit{1, withPackets(image(1), {10}, blank), {}};

    // Kit 2's copy A packets 0-9, copy B 0-9, A 10-19, B 10-19.
    row("two copies of a kit interleaved by halves", [&](DumpMessages& p) {
        const QList<QByteArray> b = packBlocks(later(2));
        QList<QByteArray> halves = p.list.mid(DumpMessages::index(2, 0), 10);
        for (int i = 0; i < 10; ++i)
            halves << message(td20, 0x72, 1, i, b[i]);
        halves += p.list.mid(DumpMessages::index(2, 10), 10);
        for (int i = 10; i < 20; ++i)
            halves << message(td20, 0x72, 1, i, b[i]);
        p.list = p.list.mid(0, DumpMessages::index(2, 0)) + halves + p.list.mid(DumpMessages::index(3, 0));
    }).questions = {mixed(2, {"Jazz", "Later Jazz"})};
    // Three copies in a module's order where packets came twice at most:
    // any two packets may be of two copies, so Ignore loads each packet as
    // a kit of its own.
    rows.last().onSkip = originals({1, 3, 4, 5});
    rows.last().onIgnore = rows.last().onSkip;
    for (int b = 0; b < kPacketsPerKit; ++b)
        rows.last().onIgnore << LoadedKit{2, blankWith({b}, image(2)), {}} << LoadedKit{2, blankWith({b}, later(2)), {}};
    rows.last().splitLeftOut = copiesLeftOut(2, {"Jazz", "Later Jazz"}, 2);

    // --- copies of kit 1 that a sorting by "the copy opened last" joined -----------------------
    // A reception begun in the middle of another copy of kit 1, then the
    // kit whole, twice: copies one after another in a module's order, the
    // cut one asked about as short.
    row("packets 9-19 of a copy, then the kit whole twice",
        kit1As(kit1Packets(later(1), range(9, 19)) + kit1Packets(image(1), range(0, 19))
               + kit1Packets(image(1), range(0, 19))))
        .questions = {missing(1, false, "packets# 0x0-0x8")};
    rows.last().onSkip = originals({1, 1, 2, 3, 4, 5});
    rows.last().onIgnore = QList<LoadedKit>(rows.last().onSkip)
        << LoadedKit{1, withPackets(later(1), range(0, 8), blank), {}};

    // Byte-identical copies: whichever copy a packet is taken for, each
    // kit is the one copy.
    row("kit 1 whole twice alike, its packets in the order 1-19, 0",
        kit1As(kit1Packets(image(1), range(1, 19) << 0) + kit1Packets(image(1), range(1, 19) << 0)));
    rows.last().onSkip = originals({1, 1, 2, 3, 4, 5});
    rows.last().onIgnore = rows.last().onSkip;

    // The later copy's packet 0 is the first copy's: the copies still part
    // where packet 0 comes again.
    const QByteArray sameFirst = withPackets(later(1), {0}, image(1));
    row("a copy short of packet 19, then a whole one with the same packet 0",
        kit1As(kit1Packets(image(1), range(0, 18)) + kit1Packets(sameFirst, range(0, 19))))
        .questions = {missing(1, true, "packet# 0x13")};
    rows.last().onSkip = originals({2, 3, 4, 5}) << LoadedKit{1, sameFirst, {}};
    rows.last().onIgnore = QList<LoadedKit>(rows.last().onSkip) << LoadedKit{1, withPackets(image(1), {19}, blank), {}};

    // Each packet of kit 1 from `from` as a kit of its own, the rest blank.
    const auto singles = [&](const QByteArray& from, const QList<int>& packets) {
        QList<LoadedKit> kits;
        for (int b : packets)
            kits << LoadedKit{1, blankWith({b}, from), {}};
        return kits;
    };
    row("two whole copies of kit 1 interleaved packet by packet", kit1As([&] {
        QList<QByteArray> messages;
        for (int b = 0; b < kPacketsPerKit; ++b)
            messages << kit1Packets(image(1), {b}) << kit1Packets(later(1), {b});
        return messages;
    }())).questions = {mixed(1, {"Rock", "Later Rock"})};
    rows.last().onSkip = originals({2, 3, 4, 5});
    rows.last().onIgnore = rows.last().onSkip + singles(image(1), range(0, 19)) + singles(later(1), range(0, 19));
    rows.last().splitLeftOut = copiesLeftOut(1, {"Rock", "Later Rock"}, 2);

    // Read as copies in any order, these are two whole kits of packets
    // 1-19 and 0 of two copies; read in a module's order, three copies,
    // more than the most times one packet came: any two packets may be of
    // two copies, and Ignore loads each as a kit of its own.
    row("copy A's packets 1-19, then copy B whole, then A's packet 0",
        kit1As(kit1Packets(image(1), range(1, 19)) + kit1Packets(later(1), range(0, 19)) + kit1Packets(image(1), {0})))
        .questions = {mixed(1, {"Later Rock", "Rock"})};
    rows.last().onSkip = originals({2, 3, 4, 5});
    rows.last().onIgnore = rows.last().onSkip + singles(image(1), range(0, 19)) + singles(later(1), range(0, 19));
    rows.last().splitLeftOut = copiesLeftOut(1, {"Later Rock", "Rock"}, 2);

    // Copy A with its packet 10 sent late, after B's packets 0-2; B short
    // of packet 10. Read as a module sends, A's packet 10 closes a copy of
    // B's packets 0-2; it may as well be A's. Three copies in a module's
    // order where packets came twice at most: each packet loads apart.
    row("copy A short of packet 10, B's packets 0-2, A's packet 10, the rest of B short of 10",
        kit1As(kit1Packets(image(1), range(0, 9) + range(11, 19)) + kit1Packets(later(1), {0, 1, 2})
               + kit1Packets(image(1), {10}) + kit1Packets(later(1), range(3, 9) + range(11, 19))))
        .questions = {mixed(1, {"Rock", "Later Rock"})};
    rows.last().onSkip = originals({2, 3, 4, 5});
    rows.last().onIgnore
        = rows.last().onSkip + singles(image(1), range(0, 19)) + singles(later(1), range(0, 9) + range(11, 19));
    rows.last().splitLeftOut = copiesLeftOut(1, {"Rock", "Later Rock"}, 2);

    // A cut copy A (packets 16-19), B's packets 0-17, A's packet 0, then
    // B's packet 19: no kit holds A's packet 0 beside B's packet 19; each
    // packet loads apart.
    row("copy A's packets 16-19, B's packets 0-17, A's packet 0, B's packet 19",
        kit1As(kit1Packets(image(1), range(16, 19)) + kit1Packets(later(1), range(0, 17)) + kit1Packets(image(1), {0})
               + kit1Packets(later(1), {19})))
        .questions = {mixed(1, {"Later Rock", "Rock"})};
    rows.last().onSkip = originals({2, 3, 4, 5});
    rows.last().onIgnore = rows.last().onSkip + singles(image(1), {0, 16, 17, 18, 19}) + singles(later(1), range(0, 17) << 19);
    rows.last().splitLeftOut = copiesLeftOut(1, {"Later Rock", "Rock"}, 2);

    // A stray repeat of a packet with the same bytes is a copy of its own,
    // short of everything else: asked about; the kit loads whole beside it.
    row("a kit's first packet repeated after its packet 10",
        [](DumpMessages& p) { p.list.insert(DumpMessages::index(3, 11), p.at(3, 0)); })
        .questions = {missing(3, true, "packets# 0x1-0x13")};
    rows.last().onSkip = originals({1, 2, 3, 4, 5});
    rows.last().onIgnore = QList<LoadedKit>(rows.last().onSkip) << LoadedKit{3, blankWith({0}, image(3)), {}};

    // --- setup and trigger damage: one gathered box ---------------------------------------
    const Edit badSetup = [](DumpMessages& p) {
        QByteArray& m = p.list[0];
        m[m.size() - 2] = static_cast<char>((m[m.size() - 2] + 1) & 0x7F);
    };
    row("a bad checksum in the setup message", badSetup).warning
        = "Warning: Checksum Error at file location= " + hexAt(base.list[0].size() - 2);
    rows.last().setup.clear();

    const Edit brokenTrigger = [](DumpMessages& p) { p.list[1] = p.list[1].left(12) + bytes({0xC0}) + p.list[1].mid(12); };
    row("a status byte in the trigger message", brokenTrigger).warning
        = "Warning: Damaged Message at file location= " + hexAt(base.list[0].size());
    rows.last().trig.clear();

    // --- the TD-3: a kit's name travels in a packet of its own (F4h) --------------------------
    // Five kits named "Rock" to "Metal"; a reception never gets the names.
    const QByteArray td3 = bytes({0x00, 0x76});
    const auto td3Data = [](int k) {
        QByteArray data(66, '\0');
        for (int i = 0; i < data.size(); ++i)
            data[i] = static_cast<char>((i * 3 + k * 17) % 15);
        return data;
    };
    const auto td3Kit = [&](int k, const QString& name) { return LoadedKit{k, td3Data(k), name}; };
    const auto td3Name = [](int k) { return QString::fromLatin1(damagedDumpKitName(k)); };
    const auto td3Row = [&](const char* what, const std::function<QByteArray(int k)>& kit) -> DamagedDump& {
        DamagedDump d;
        d.what = what;
        for (int k = 1; k <= 5; ++k)
            d.bytes += kit(k);
        d.module = QStringLiteral("TD-3");
        d.splits = false;
        d.receivedDiffers = true;
        rows.append(d);
        return rows.last();
    };
    const auto kitMessage = [&](int k) { return message(td3, 0x01, k - 1, 0, td3Data(k)); };
    const auto nameMessage
        = [&](int k) { return message(td3, 0x01, k - 1, 1, damagedDumpKitName(k).leftJustified(16, ' '), 0xF4); };

    DamagedDump& namesFirst
        = td3Row("a TD-3 dump with each name packet first", [&](int k) { return nameMessage(k) + kitMessage(k); });
    for (int k = 1; k <= 5; ++k) {
        namesFirst.onSkip << td3Kit(k, td3Name(k));
        namesFirst.receivedOnSkip << td3Kit(k, td3DrumKit::kitNameForNumber(k));
    }
    namesFirst.onIgnore = namesFirst.onSkip;
    namesFirst.receivedOnIgnore = namesFirst.receivedOnSkip;

    // The pairs sent twice: both copies of each kit keep the name that came.
    DamagedDump& namesTwice = td3Row("a TD-3 dump with each name packet first, sent twice",
                                     [&](int k) { return nameMessage(k) + kitMessage(k); });
    namesTwice.bytes += namesTwice.bytes;
    for (int k = 1; k <= 5; ++k) {
        for (int copy = 0; copy < 2; ++copy) {
            namesTwice.onSkip << td3Kit(k, td3Name(k));
            namesTwice.receivedOnSkip << td3Kit(k, td3DrumKit::kitNameForNumber(k));
        }
    }
    namesTwice.onIgnore = namesTwice.onSkip;
    namesTwice.receivedOnIgnore = namesTwice.receivedOnSkip;

    // Kit 3's kit packet lost: its name came, and an ignored kit keeps it.
    DamagedDump& noKitPacket = td3Row("a TD-3 kit missing its kit packet", [&](int k) {
        return k == 3 ? nameMessage(k) : kitMessage(k) + nameMessage(k);
    });
    noKitPacket.questions = {missing(3, true, "packet# 0x0")};
    for (int k : {1, 2, 4, 5}) {
        noKitPacket.onSkip << td3Kit(k, td3Name(k));
        noKitPacket.receivedOnSkip << td3Kit(k, td3DrumKit::kitNameForNumber(k));
    }
    noKitPacket.onIgnore = noKitPacket.onSkip;
    noKitPacket.onIgnore << LoadedKit{3, Resources::newBlankKit(QStringLiteral("TD-3"))->toBinary(), td3Name(3)};
    noKitPacket.receivedOnIgnore = noKitPacket.receivedOnSkip;

    // A question names a packet ("... (kit# 3, packet# 0x9)"), a kit short
    // of packets ("Incomplete Kit (kit# 3 \"Funk\": packet# 0x7 missing)")
    // or a mixed kit number ("Mixed Kit (kit# 1 \"Rock\": the bytes cannot tell
    // its copies apart)").
    static const QRegularExpression aboutPacket(QStringLiteral("^(.*) \\(kit# (\\d+), (packet# 0x[0-9A-F]+)\\)$"));
    static const QRegularExpression aboutKit(QStringLiteral("^(?:Incomplete|Mixed) Kit \\((.*)\\)$"));
    for (DamagedDump& d : rows) {
        if (d.receivedWarning.isNull())
            d.receivedWarning = d.warning;
        if (d.onSkip.isEmpty() && d.onIgnore.isEmpty()) {
            // The five kits, those asked about left out or filled.
            const QList<int> asked = kitsAskedAbout(d.questions);
            for (int k = 1; k <= 5; ++k) {
                if (!asked.contains(k))
                    d.onSkip << LoadedKit{k, image(k), {}};
                d.onIgnore << LoadedKit{k, withPackets(image(k), d.lacking.value(k), blank), {}};
            }
        }
        d.onSkip = sortedKits(d.onSkip);
        d.onIgnore = sortedKits(d.onIgnore);
        if (!d.receivedDiffers) {
            d.receivedQuestions = d.questions;
            d.receivedOnSkip = d.onSkip;
            d.receivedOnIgnore = d.onIgnore;
        }
        d.receivedOnSkip = sortedKits(d.receivedOnSkip);
        d.receivedOnIgnore = sortedKits(d.receivedOnIgnore);
        QStringList leftOut;
        for (const QString& q : d.questions) {
            if (const auto m = aboutPacket.match(q); m.hasMatch()) {
                const int kit = m.captured(2).toInt();
                leftOut << QStringLiteral("kit# %1 \"%2\": ").arg(kit).arg(QLatin1String(damagedDumpKitName(kit)))
                        + m.captured(1) + QStringLiteral(" (") + m.captured(3) + QLatin1Char(')');
            } else if (const auto k = aboutKit.match(q); k.hasMatch()) {
                leftOut << k.captured(1);
            }
        }
        if (!d.splitLeftOut.isEmpty())
            leftOut = d.splitLeftOut;
        if (leftOut.isEmpty()) {
            d.splitWarning = d.warning;
            continue;
        }
        const QString kits = (leftOut.size() == 1 ? QStringLiteral("1 kit left out:")
                                                  : QStringLiteral("%1 kits left out:").arg(leftOut.size()))
            + QLatin1Char('\n') + leftOut.join(QLatin1Char('\n'));
        d.splitWarning = d.warning.isEmpty() ? QStringLiteral("Warning: ") + kits : d.warning + QStringLiteral("\n\n") + kits;
    }
    return rows;
}

} // namespace SysexBuilder
