#include "formats/KitPackets.h"

#include "kits/gen2Layout.h"

#include <QHash>
#include <QStringList>

namespace KitPackets {

namespace {

constexpr int partsOf(qsizetype imageSize)
{
    return static_cast<int>((imageSize + gen2Layout::kPartLength - 1) / gen2Layout::kPartLength);
}

struct Layout {
    const char* module;
    int packets;
};

// What the modules send of one kit. The TD-3's name packet is this program's
// own addition: a kit is whole without it.
constexpr Layout kLayouts[] = {
    {"TD-20EXP", partsOf(gen2Layout::kTD20ImageSize)},   // the image in 7-bit groups: 20 packets
    {"TD-20", partsOf(gen2Layout::kTD20ImageSize)},
    {"TD-12", partsOf(gen2Layout::kTD12ImageSize)},      // 16 packets
    {"TD-10EXP", 13},                                   // the common block, then 12 pad records
    {"TD-10", 13},
    {"TD-8", 13},
    {"TD-6", 13},
    {"TD-3", 1},                                        // one kit message
};

QString hex(int value) { return QStringLiteral("0x") + QString::number(value, 16).toUpper(); }

} // namespace

int layoutSize(const QString& module)
{
    for (const Layout& l : kLayouts) {
        if (module.compare(QLatin1String(l.module), Qt::CaseInsensitive) == 0)
            return l.packets;
    }
    return 0;
}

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
