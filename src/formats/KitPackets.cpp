#include "formats/KitPackets.h"

#include "kits/gen1DrumKit.h"
#include "kits/gen2DrumKit.h"
#include "kits/td3DrumKit.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>

namespace KitPackets {

namespace {

struct Entry {
    const char* module;
    int packets;   // a whole kit
    int carried;   // packet numbers a kit carries: the layout, then extension packets
    PacketLength (*length)(int packet);
};

constexpr PacketLength td20Part(int p) { return gen2DrumKit::sysexPartLength(gen2Layout::kTD20ImageSize, p); }
constexpr PacketLength td12Part(int p) { return gen2DrumKit::sysexPartLength(gen2Layout::kTD12ImageSize, p); }
constexpr PacketLength td6Packet(int p) { return gen1DrumKit::sysexPacketLength(true, p); }
constexpr PacketLength td10Packet(int p) { return gen1DrumKit::sysexPacketLength(false, p); }
constexpr PacketLength td3Packet(int p) { return td3DrumKit::sysexPacketLength(p); }

constexpr int kTD20Parts = gen2DrumKit::sysexPartCount(gen2Layout::kTD20ImageSize);   // 20
constexpr int kTD12Parts = gen2DrumKit::sysexPartCount(gen2Layout::kTD12ImageSize);   // 16
constexpr int kGen1Packets = gen1DrumKit::kSysexPackets;   // the common block, then 12 pad records

// What the modules send of one kit. The TD-3's name packet is this program's
// own addition: a kit is whole without it.
constexpr Entry kLayouts[] = {
    {"TD-20EXP", kTD20Parts, kTD20Parts, td20Part},
    {"TD-20", kTD20Parts, kTD20Parts, td20Part},
    {"TD-12", kTD12Parts, kTD12Parts, td12Part},
    {"TD-10EXP", kGen1Packets, kGen1Packets, td10Packet},
    {"TD-10", kGen1Packets, kGen1Packets, td10Packet},
    {"TD-8", kGen1Packets, kGen1Packets, td6Packet},
    {"TD-6", kGen1Packets, kGen1Packets, td6Packet},
    {"TD-3", 1, 2, td3Packet},   // the kit message, then the name message
};

const Entry* entryFor(const QString& module)
{
    for (const Entry& l : kLayouts) {
        if (module.compare(QLatin1String(l.module), Qt::CaseInsensitive) == 0)
            return &l;
    }
    return nullptr;
}

QString hex(int value) { return QStringLiteral("0x") + QString::number(value, 16).toUpper(); }

} // namespace

Layout::Layout(const QString& module)
{
    if (const Entry* e = entryFor(module)) {
        m_packets = e->packets;
        m_carried = e->carried;
        m_length = e->length;
    } else {
        m_carried = kMaxPackets;
    }
}

int layoutSize(const QString& module) { return Layout(module).size(); }

QString kitText(int kitNumber, const QString& name)
{
    QString text = QStringLiteral("kit# ") + QString::number(kitNumber);
    if (!name.isEmpty())
        text += QStringLiteral(" \"") + name + QLatin1Char('"');
    return text;
}

QString packetsText(const PacketSet& packets)
{
    QStringList runs;
    for (int p = 0; p < kMaxPackets; ++p) {
        if (!packets.test(p))
            continue;
        int last = p;
        while (last + 1 < kMaxPackets && packets.test(last + 1))
            ++last;
        runs << (last == p ? hex(p) : hex(p) + QLatin1Char('-') + hex(last));
        p = last;
    }
    return (packets.count() == 1 ? QStringLiteral("packet# ") : QStringLiteral("packets# "))
        + runs.join(QStringLiteral(", "));
}

QString mixedText() { return QStringLiteral("the bytes cannot tell its copies apart"); }

QString kitText(int kitNumber, const QStringList& names)
{
    QString text = QStringLiteral("kit# ") + QString::number(kitNumber);
    QStringList quoted;
    for (const QString& name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    if (!quoted.isEmpty())
        text += QLatin1Char(' ') + quoted.join(QStringLiteral(", "));
    return text;
}

quint64 fingerprint(const Sysex::Message& m)
{
    return qHash(QByteArrayView(m.data).chopped(m.data.isEmpty() ? 0 : 1), size_t(0x9E3779B97F4A7C15ull));
}

Tracker::Tracker(int layoutSize)
    : m_counts(size_t(kMaxKitNumbers) * kMaxPackets, 0), m_most(kMaxKitNumbers, 0)
{
    for (int p = 0; p < layoutSize && p < kMaxPackets; ++p)
        m_layout.set(p);
}

Placed Tracker::add(int kitNumber, int packet, quint64 print, bool damaged)
{
    kitNumber &= kMaxKitNumbers - 1;
    packet &= kMaxPackets - 1;
    m_seen.push_back(Seen{print, quint8(kitNumber), quint8(packet), damaged});
    Placed placed{static_cast<int>(m_seen.size() - 1), false};
    quint32& count = m_counts[size_t(kitNumber) * kMaxPackets + size_t(packet)];
    if (++count > m_most[size_t(kitNumber)]) {
        m_most[size_t(kitNumber)] = count;
        ++m_atLeast;
        placed.more = true;
    }
    return placed;
}

Placed Tracker::place(int kitNumber, int packet, quint64 print) { return add(kitNumber, packet, print, false); }

Placed Tracker::placeDamaged(int kitNumber, int packet) { return add(kitNumber, packet, 0, true); }

int Tracker::open(int number, size_t begin)
{
    m_kits.push_back(Kit{number, {}, {}, begin, true});
    return kitCount() - 1;
}

void Tracker::join(int kit, int occurrence)
{
    const Seen& s = m_seen[size_t(occurrence)];
    (s.damaged ? m_kits[kit].damaged : m_kits[kit].held).set(s.packet);
    m_kitOf[size_t(occurrence)] = kit;
}

namespace {

// Where copies of one kit number may part. Copies that came one after
// another are runs of the number's packets, each run holding a packet number
// at most once: two arrivals of one packet number need a new copy to begin
// between them. The fewest copies that meet every such need are found by
// placing each boundary as late as it can go (`latest`) and, separately, as
// early (`earliest`); the t-th boundary of every fewest reading lies between
// the two. With `ascending`, a copy must also hold its layout packets in
// ascending order, as a module sends them: a layout packet not above the
// layout packet before it begins a copy. A boundary is the index of the
// packet a copy begins with.
struct Boundaries {
    std::vector<int> latest, earliest;
    bool unique() const { return latest == earliest; }
};

Boundaries boundaries(const std::vector<int>& packets, int layoutSize, bool ascending)
{
    const int n = static_cast<int>(packets.size());
    // A copy must begin at `j` (its packet not above the one before).
    const auto descent = [&](int j) {
        return ascending && j > 0 && packets[size_t(j)] < layoutSize && packets[size_t(j) - 1] < layoutSize
            && packets[size_t(j)] <= packets[size_t(j) - 1];
    };
    Boundaries b;
    std::array<int, kMaxPackets> other;
    other.fill(-1);
    int last = -1;   // the last boundary placed
    for (int j = 0; j < n; ++j) {
        const int p = packets[size_t(j)];
        const int before = other[size_t(p)];
        if ((before >= 0 && before + 1 > last) || (descent(j) && j > last)) {
            last = j;
            b.latest.push_back(j);
        }
        other[size_t(p)] = j;
    }
    other.fill(-1);
    last = n + 1;
    for (int i = n; i-- > 0;) {
        const int p = packets[size_t(i)];
        const int after = other[size_t(p)];
        if ((after >= 0 && after < last) || (i + 1 < n && descent(i + 1) && i + 1 < last)) {
            last = i + 1;
            b.earliest.push_back(i + 1);
        }
        other[size_t(p)] = i;
    }
    std::reverse(b.earliest.begin(), b.earliest.end());
    return b;
}

} // namespace

void Tracker::settleNumber(int number, const std::vector<int>& seen)
{
    const int n = static_cast<int>(seen.size());
    const int most = static_cast<int>(m_most[size_t(number)]);
    Reading& reading = m_reading[size_t(number)];

    // Copies whose bytes are the same: whichever copy a packet is taken
    // for, every kit is byte for byte one of them. The i-th arrival of each
    // packet goes to the i-th kit.
    bool same = true;
    {
        std::array<quint64, kMaxPackets> print{};
        std::array<bool, kMaxPackets> met{};
        for (int o : seen) {
            const Seen& s = m_seen[size_t(o)];
            if (s.damaged || (met[s.packet] && print[s.packet] != s.print)) {
                same = false;
                break;
            }
            met[s.packet] = true;
            print[s.packet] = s.print;
        }
    }
    if (same) {
        reading = Reading::SameBytes;
        m_copies[size_t(number)] = most;
        std::array<int, kMaxPackets> arrivals{};
        std::vector<int> kits;
        for (int o : seen) {
            const int i = arrivals[m_seen[size_t(o)].packet]++;
            if (i == static_cast<int>(kits.size()))
                kits.push_back(open(number, size_t(o)));
            join(kits[size_t(i)], o);
        }
        return;
    }

    std::vector<int> packets;
    packets.reserve(seen.size());
    for (int o : seen)
        packets.push_back(m_seen[size_t(o)].packet);
    const int layoutSize = static_cast<int>(m_layout.count());
    const Boundaries fewest = boundaries(packets, layoutSize, false);
    const Boundaries ordered = boundaries(packets, layoutSize, true);
    const int runs = static_cast<int>(fewest.latest.size()) + 1;
    m_copies[size_t(number)] = runs;
    // A packet is sure of its copy when it lies in the same run of every
    // fewest reading: after the latest place of its run's boundary, before
    // the earliest place of the next.
    std::vector<char> sure(size_t(n), 1);
    bool allSure = true;
    for (int x = 0, late = 0, early = 0; x < n; ++x) {
        while (late < runs - 1 && fewest.latest[size_t(late)] <= x)
            ++late;
        while (early < runs - 1 && fewest.earliest[size_t(early)] <= x)
            ++early;
        sure[size_t(x)] = late == early;
        allSure = allSure && late == early;
    }

    // Kits of the packets between boundaries; with `onlySure`, a packet
    // that could belong to another copy goes to none, and a kit left with
    // nothing does not load.
    const auto read = [&](const std::vector<int>& starts, bool onlySure) {
        int kit = -1;
        size_t t = 0;
        for (int x = 0; x < n; ++x) {
            if (x == 0 || (t < starts.size() && starts[t] == x)) {
                if (x > 0)
                    ++t;
                kit = open(number, size_t(seen[size_t(x)]));
                m_kits[kit].loads = !onlySure;
            }
            if (onlySure && !sure[size_t(x)])
                continue;
            join(kit, seen[size_t(x)]);
            m_kits[kit].loads = true;
        }
    };

    // More copies than any packet came: the copies came shuffled together,
    // and any reading would join them. A placeholder per copy that came,
    // so that the number is asked about and a split names each.
    if (runs > most) {
        reading = Reading::Shuffled;
        m_copies[size_t(number)] = most;
        for (int c = 0; c < most; ++c)
            m_kits[open(number, size_t(seen.front()))].loads = false;
        return;
    }
    // One copy in any order, or copies one after another each in the
    // order a module sends: every packet's copy is sure.
    if (allSure && (runs == 1 || ordered.latest == fewest.latest)) {
        reading = Reading::Runs;
        read(fewest.latest, false);
        return;
    }
    // Fewer copies in any order than in a module's order: some copy came
    // out of ascending order beside another. Its packets cannot be told
    // from copies shuffled together (the same packet numbers in the same
    // places may have come from copies taken in turn), so any kit of them
    // could join two copies: the number is asked about, and none of its
    // copies loads. A placeholder per copy, as for shuffled ones.
    if (ordered.latest.size() != fewest.latest.size()) {
        reading = Reading::OutOfOrder;
        for (int c = 0; c < runs; ++c)
            m_kits[open(number, size_t(seen.front()))].loads = false;
        return;
    }
    // Some packets could close one copy or open the next. When exactly one
    // fewest reading holds every copy in the order a module sends, it is
    // taken, but only after the question: a copy sent in another order
    // reads the same.
    if (!allSure && ordered.unique()) {
        reading = Reading::ByOrder;
        read(ordered.latest, false);
        return;
    }
    // Otherwise each kit holds only the packets that lie in the same copy
    // in every fewest reading, in any order and in a module's order alike
    // (a module's order is one of them): a packet two copies could own
    // goes to none.
    reading = Reading::Uncertain;
    read(fewest.latest, true);
}

void Tracker::settle()
{
    m_kits.clear();
    m_kitOf.assign(m_seen.size(), -1);
    std::fill(m_reading.begin(), m_reading.end(), Reading::None);
    std::fill(m_copies.begin(), m_copies.end(), 0);
    std::vector<std::vector<int>> byNumber(kMaxKitNumbers);
    for (size_t o = 0; o < m_seen.size(); ++o)
        byNumber[m_seen[o].number].push_back(static_cast<int>(o));
    for (int number = 0; number < kMaxKitNumbers; ++number) {
        if (!byNumber[size_t(number)].empty())
            settleNumber(number, byNumber[size_t(number)]);
    }
    // Kits in the order they began.
    std::vector<int> order(m_kits.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<int>(k);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return m_kits[size_t(a)].begin < m_kits[size_t(b)].begin; });
    std::vector<int> renumbered(m_kits.size());
    std::deque<Kit> sorted;
    for (size_t k = 0; k < order.size(); ++k) {
        renumbered[size_t(order[k])] = static_cast<int>(k);
        sorted.push_back(m_kits[size_t(order[k])]);
    }
    m_kits.swap(sorted);
    for (int& kit : m_kitOf) {
        if (kit >= 0)
            kit = renumbered[size_t(kit)];
    }
}

Sorter::Sorter(const QString& module)
    : m_layout(module), m_tracker(m_layout.size())
{
}

Sorter::Taken Sorter::take(const Sysex::Message& m, DumpWarnings& warnings)
{
    const int a2 = m.address[1], a3 = m.address[2];
    Taken taken;
    if (!m_layout.carries(a3)) {
        // No kit of the module has such a packet: it must neither begin a
        // kit nor pass for a part of one.
        warnings.unknownKitPacket(m);
        return taken;
    }
    // A packet whose data are not as long as its place in the layout (one
    // holding nothing but its checksum among them) would leave a hole in
    // the kit: it is as damaged as one broken off.
    taken.sound = !m.damaged() && m_layout.fits(a3, m.data.size() - 1);
    const Placed placed = taken.sound ? m_tracker.place(a2, a3, fingerprint(m)) : m_tracker.placeDamaged(a2, a3);
    taken.kind = Taken::Placed;
    taken.occurrence = placed.occurrence;
    taken.more = placed.more;
    if (taken.sound) {
        const Packet packet{-1, a3, m.start, m_packets.size(), placed.occurrence, a2 & (kMaxKitNumbers - 1)};
        m_packets.push_back(packet);
        if (a3 <= 1)
            m_firsts.push_back(packet);
    }
    return taken;
}

void Sorter::finish()
{
    m_tracker.settle();
    // Only the packets a kit holds: an uncertain one goes to none.
    std::erase_if(m_packets, [this](Packet& p) {
        p.kit = m_tracker.kitOf(p.occurrence);
        return p.kit < 0 || !m_tracker.holds(p.kit, p.packet);
    });
    // A kit holds each packet once: by kit, then packet, is a total order.
    std::sort(m_packets.begin(), m_packets.end(), [](const Packet& a, const Packet& b) {
        return a.kit != b.kit ? a.kit < b.kit : a.packet < b.packet;
    });
    const int count = m_tracker.kitCount();
    m_firstOf.assign(size_t(count) + 1, m_packets.size());
    for (size_t i = m_packets.size(); i-- > 0;)
        m_firstOf[size_t(m_packets[i].kit)] = i;
    for (int k = count; k-- > 0;)
        m_firstOf[size_t(k)] = std::min(m_firstOf[size_t(k)], m_firstOf[size_t(k) + 1]);
}

std::span<const Sorter::Packet> Sorter::packetsOf(int kit) const
{
    const size_t first = m_firstOf[size_t(kit)];
    return {m_packets.data() + first, m_firstOf[size_t(kit) + 1] - first};
}

std::vector<Sorter::Packet> Sorter::everyPacket(int number, int packet) const
{
    std::vector<Packet> found;
    for (const Packet& p : m_firsts) {
        if (p.number == number && p.packet == packet)
            found.push_back(p);
    }
    return found;
}

} // namespace KitPackets
