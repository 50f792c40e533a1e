#include "formats/KitPackets.h"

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

QString mixedText() { return QStringLiteral("copies incomplete or mixed"); }

quint64 fingerprint(const Sysex::Message& m)
{
    return qHash(QByteArrayView(m.data).chopped(m.data.isEmpty() ? 0 : 1), size_t(0x9E3779B97F4A7C15ull));
}

Tracker::Tracker(int layoutSize)
    : m_open(kMaxKitNumbers, -1), m_prints(size_t(kMaxKitNumbers) * kMaxPackets, 0)
{
    for (int p = 0; p < layoutSize && p < kMaxPackets; ++p)
        m_layout.set(p);
}

void Tracker::settle()
{
    std::vector<int> kitsOfNumber(kMaxKitNumbers, 0);
    std::bitset<kMaxKitNumbers> someShort;
    for (int k = 0; k < kitCount(); ++k) {
        const int number = kitNumber(k);
        ++kitsOfNumber[size_t(number)];
        if (missing(k).any())
            someShort.set(size_t(number));
    }
    m_mixed.reset();
    for (int n = 0; n < kMaxKitNumbers; ++n)
        m_mixed[size_t(n)] = kitsOfNumber[size_t(n)] > 1 && someShort.test(size_t(n));
}

Placed Tracker::begin(int kitNumber)
{
    m_kits.push_back(Kit{kitNumber, {}, {}});
    m_open[kitNumber] = kitCount() - 1;
    return {kitCount() - 1, Arrival::NewKit};
}

Placed Tracker::place(int kitNumber, int packet, quint64 print)
{
    kitNumber &= kMaxKitNumbers - 1;
    packet &= kMaxPackets - 1;
    quint64& stored = m_prints[size_t(kitNumber) * kMaxPackets + packet];
    int kit = m_open[kitNumber];
    Arrival arrival = Arrival::Added;
    if (kit >= 0 && holds(kit, packet)) {
        const bool again = stored == print;
        if (again && !(packet == 0 && whole(kit)))
            return {kit, Arrival::Repeat};
        // Other data, or a whole kit's first packet: a kit begins anew.
        kit = -1;
    }
    if (kit < 0) {
        kit = begin(kitNumber).kit;
        arrival = Arrival::NewKit;
    }
    m_kits[kit].held.set(packet);
    stored = print;
    return {kit, arrival};
}

Placed Tracker::placeDamaged(int kitNumber, int packet)
{
    kitNumber &= kMaxKitNumbers - 1;
    packet &= kMaxPackets - 1;
    int kit = m_open[kitNumber];
    if (kit >= 0 && (holds(kit, packet) || m_kits[kit].damaged.test(packet))) {
        if (!(packet == 0 && whole(kit)))
            return {kit, Arrival::Repeat};
        kit = -1;
    }
    Arrival arrival = Arrival::Added;
    if (kit < 0) {
        kit = begin(kitNumber).kit;
        arrival = Arrival::NewKit;
    }
    m_kits[kit].damaged.set(packet);
    return {kit, arrival};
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
    taken.kit = placed.kit;
    if (placed.arrival == Arrival::Repeat) {
        // The kit has this packet already: a damaged copy loses nothing,
        // but is said.
        if (!taken.sound)
            warnings.damagedMessage(m);
        taken.kind = Taken::Repeat;
        return taken;
    }
    taken.kind = Taken::Joined;
    taken.newKit = placed.arrival == Arrival::NewKit;
    if (taken.sound)
        m_packets.push_back({placed.kit, a3, m.start, m_packets.size()});
    return taken;
}

void Sorter::finish()
{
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

    m_tracker.settle();
}

std::span<const Sorter::Packet> Sorter::packetsOf(int kit) const
{
    const size_t first = m_firstOf[size_t(kit)];
    return {m_packets.data() + first, m_firstOf[size_t(kit) + 1] - first};
}

} // namespace KitPackets
