#include "formats/KitPackets.h"

#include "kits/gen1DrumKit.h"
#include "kits/gen2DrumKit.h"
#include "kits/td3DrumKit.h"

#include <QHash>
#include <QStringList>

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

} // namespace KitPackets
