// What each module's kits travel as, the texts that name kits and packets,
// and the sorting of a dump's kit packets into kits: every packet placed in
// dump order, each kit number's packets read as copies once the last has
// come (CopyReading), kits opened in the order they began.
#include "formats/KitPackets.h"

#include "kits/KitText.h"
#include "kits/gen1DrumKit.h"
#include "kits/gen2DrumKit.h"
#include "kits/td3DrumKit.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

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

QString faultsText(const PacketSet& damaged, const PacketSet& tooShort, const PacketSet& tooLong,
                   const PacketSet& missing)
{
    QStringList why;
    const auto add = [&why](const PacketSet& packets, const char* what) {
        if (packets.any())
            why << packetsText(packets) + QLatin1Char(' ') + QLatin1String(what);
    };
    add(damaged, "damaged");
    add(tooShort, "too short");
    add(tooLong, "too long");
    add(missing & ~tooShort & ~tooLong & ~damaged, "missing");
    return why.join(QStringLiteral("; "));
}

QString mixedText() { return QStringLiteral("the bytes cannot tell its copies apart"); }

QString kitText(int kitNumber, const QStringList& names, int unnamed, bool fewest)
{
    QString text = QStringLiteral("kit# ") + QString::number(kitNumber);
    QStringList quoted;
    for (const QString& name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    if (!quoted.isEmpty())
        text += QLatin1Char(' ') + quoted.join(QStringLiteral(", "));
    if (unnamed <= 0)
        return text;
    text += quoted.isEmpty() ? QStringLiteral(", ") : QStringLiteral(" and ");
    if (fewest)
        text += QStringLiteral("at least ");
    if (unnamed == 1)
        return text + (fewest ? QStringLiteral("1") : QStringLiteral("a"))
            + QStringLiteral(" copy whose name did not come");
    return text + KitText::counted(unnamed, QStringLiteral("copy"), QStringLiteral("copies"))
        + QStringLiteral(" whose names did not come");
}

quint64 fingerprint(const Sysex::Message& m)
{
    return qHash(QByteArrayView(m.data).chopped(m.data.isEmpty() ? 0 : 1), size_t(0x9E3779B97F4A7C15ull));
}

Tracker::Tracker(int layoutSize)
{
    for (int p = 0; p < layoutSize && p < kMaxPackets; ++p)
        m_layout.set(p);
}

Placed Tracker::add(int kitNumber, int packet, quint64 print, Flaw flaw)
{
    kitNumber &= kMaxKitNumbers - 1;
    packet &= kMaxPackets - 1;
    m_seen.push_back(Seen{print, quint8(kitNumber), quint8(packet), flaw});
    Placed placed{static_cast<int>(m_seen.size() - 1), false};
    quint8& slot = m_countsOf[size_t(kitNumber)];
    if (slot == 0) {
        m_counts.emplace_back();
        slot = static_cast<quint8>(m_counts.size());
    }
    Counts& counts = m_counts[size_t(slot) - 1];
    if (++counts.times[size_t(packet)] > counts.most) {
        counts.most = counts.times[size_t(packet)];
        ++m_atLeast;
        placed.more = true;
    }
    return placed;
}

Placed Tracker::place(int kitNumber, int packet, quint64 print) { return add(kitNumber, packet, print, Flaw::None); }

Placed Tracker::placeDamaged(int kitNumber, int packet, Flaw flaw)
{
    return add(kitNumber, packet, 0, flaw == Flaw::None ? Flaw::Damaged : flaw);
}

int Tracker::open(int number, size_t begin)
{
    m_kits.push_back(Kit{{}, {}, begin, number});
    return kitCount() - 1;
}

void Tracker::join(int kit, int occurrence)
{
    const Seen& s = m_seen[size_t(occurrence)];
    (s.flaw != Flaw::None ? m_kits[kit].flawed[size_t(s.flaw) - 1] : m_kits[kit].held).set(s.packet);
    m_kitOf[size_t(occurrence)] = kit;
}


// Reads the number's packets (`seen`, their occurrences in dump order) as
// copies, and opens a kit for each part the reading makes.
void Tracker::settleNumber(int number, const std::vector<int>& seen)
{
    std::vector<Arrival> arrivals;
    arrivals.reserve(seen.size());
    for (int o : seen) {
        const Seen& s = m_seen[size_t(o)];
        arrivals.push_back(Arrival{s.print, s.packet, s.flaw != Flaw::None});
    }
    const CopyReading reading = readCopies(arrivals, static_cast<int>(m_layout.count()));
    arrivals = {};
    m_reading[size_t(number)] = reading.reading;
    m_copies[size_t(number)] = reading.copies;
    m_fewest.set(size_t(number), reading.fewestCopies);
    const int firstKit = kitCount();
    for (size_t x = 0; x < seen.size(); ++x) {
        const int kit = firstKit + int(reading.kitOf[x]);
        if (kit == kitCount())
            open(number, size_t(seen[x]));
        join(kit, seen[x]);
    }
}

void Tracker::settle()
{
    m_kits.clear();
    m_kitOf.assign(m_seen.size(), -1);
    m_reading.fill(Reading::None);
    m_copies.fill(0);
    m_fewest.reset();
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
    for (size_t k = 0; k < order.size(); ++k)
        renumbered[size_t(order[k])] = static_cast<int>(k);
    // In place, cycle by cycle: a sorted copy of a hostile dump's million
    // kits would double the largest thing a read holds.
    for (size_t k = 0; k < order.size(); ++k) {
        while (renumbered[k] != static_cast<int>(k)) {
            const size_t to = size_t(renumbered[k]);
            std::swap(m_kits[k], m_kits[to]);
            std::swap(renumbered[k], renumbered[to]);
        }
    }
    for (size_t k = 0; k < order.size(); ++k)
        renumbered[size_t(order[k])] = static_cast<int>(k);
    for (int& kit : m_kitOf) {
        if (kit >= 0)
            kit = renumbered[size_t(kit)];
    }
}

int Tracker::kitsOnIgnore(int kitNumber, std::span<const char> skipped) const
{
    int kits = 0;
    for (int k = 0; k < kitCount(); ++k) {
        const bool skip = size_t(k) < skipped.size() && skipped[size_t(k)];
        if (m_kits[size_t(k)].number == kitNumber && loadsOnIgnore(k) && !skip)
            ++kits;
    }
    return kits;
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
    // the kit: it goes in no more than one broken off, and is named by its
    // length.
    const qsizetype dataBytes = m.data.size() - 1;
    taken.sound = !m.damaged() && m_layout.fits(a3, dataBytes);
    if (m.damaged())
        taken.flaw = Flaw::Damaged;
    else if (!taken.sound)
        taken.flaw = m_layout.tooLong(a3, dataBytes) ? Flaw::TooLong : Flaw::TooShort;
    const Placed placed
        = taken.sound ? m_tracker.place(a2, a3, fingerprint(m)) : m_tracker.placeDamaged(a2, a3, taken.flaw);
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
    // The room the list grew by is given back before the settling's own
    // lists are made: on a hostile dump of a million tiny kits it is the
    // largest of them.
    m_packets.shrink_to_fit();
    m_tracker.settle();
    // Every sound packet is in a kit, which holds its packet number once.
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
