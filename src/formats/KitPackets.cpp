#include "formats/KitPackets.h"

#include "kits/gen1DrumKit.h"
#include "kits/gen2DrumKit.h"
#include "kits/td3DrumKit.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <numeric>
#include <optional>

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
    m_kits.push_back(Kit{{}, {}, begin, number, true});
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

// What the readings of one number's packets as copies one after another
// show: the fewest such copies in any order and in a module's order, and the
// packets that lie in the same copy in every fewest reading.
struct Runs {
    Runs(const std::vector<int>& packets, int layoutSize)
        : fewest(boundaries(packets, layoutSize, false)), ordered(boundaries(packets, layoutSize, true)),
          count(static_cast<int>(fewest.latest.size()) + 1), sure(packets.size(), 1)
    {
        // A packet is sure of its copy when it lies in the same run of every
        // fewest reading: after the latest place of its run's boundary,
        // before the earliest place of the next.
        for (int x = 0, late = 0, early = 0; x < static_cast<int>(packets.size()); ++x) {
            while (late < count - 1 && fewest.latest[size_t(late)] <= x)
                ++late;
            while (early < count - 1 && fewest.earliest[size_t(early)] <= x)
                ++early;
            sure[size_t(x)] = late == early;
            allSure = allSure && late == early;
        }
    }
    Boundaries fewest, ordered;
    int count;                // copies in a fewest reading
    std::vector<char> sure;   // per packet
    bool allSure = true;
};

// Whether a reading in which a block of one copy's packets is a copy of its
// own taken in turn makes more whole copies than the two copies `a` and `b`
// (their packets' indices, each copy's in dump order) as they were read. A
// copy whole in the layout and one cut short read as well one after another
// ("whole, then the last packets again": a reception begun in the middle of
// a kit) as with a block taken in turn; only a reading that makes a whole
// copy where none was tells a block taken in turn from a copy cut short.
class Wholes {
public:
    template <typename SoundPacket>
    Wholes(Members a, Members b, SoundPacket soundPacket, const PacketSet& layout)
        : m_layout(layout), m_a(prefixes(a, soundPacket)), m_b(prefixes(b, soundPacket)),
          m_asRead(int(whole(m_a.back())) + int(whole(m_b.back())))
    {
    }
    // b's first j packets a copy of their own, a going on with the rest of b.
    bool moreTakingFromB(size_t j) const
    {
        return int(whole(m_a.back() | (m_b.back() & ~m_b[j]))) + int(whole(m_b[j])) > m_asRead;
    }
    // a's last j packets a copy of their own, the rest of a going on with b.
    bool moreTakingFromA(size_t j) const
    {
        const size_t keep = m_a.size() - 1 - j;
        const PacketSet block = m_a.back() & ~m_a[keep];
        return int(whole(m_a[keep] | m_b.back())) + int(whole(block)) > m_asRead;
    }

private:
    // The sound packets of the first k arrivals, for every k (a copy holds a
    // packet number at most once, so what is not among the first k is among
    // the rest).
    template <typename SoundPacket>
    static std::vector<PacketSet> prefixes(Members xs, SoundPacket soundPacket)
    {
        std::vector<PacketSet> sets(1);
        for (size_t x : xs) {
            sets.push_back(sets.back());
            if (const int p = soundPacket(x); p >= 0)
                sets.back().set(size_t(p));
        }
        return sets;
    }
    bool whole(const PacketSet& s) const { return (m_layout & ~s).none(); }

    PacketSet m_layout;
    std::vector<PacketSet> m_a, m_b;   // per count of first arrivals, their sound packets
    int m_asRead;
};

} // namespace

void Tracker::settleNumber(int number, const std::vector<int>& seen)
{
    const int most = static_cast<int>(m_most[size_t(number)]);
    if (sameBytes(seen)) {
        readSameBytes(number, seen, most);
        return;
    }
    std::vector<int> packets;
    packets.reserve(seen.size());
    for (int o : seen)
        packets.push_back(m_seen[size_t(o)].packet);
    const Runs runs(packets, static_cast<int>(m_layout.count()));
    const Reading reading = runs.count > most ? Reading::Shuffled
        : runs.allSure && (runs.count == 1 || runs.ordered.latest == runs.fewest.latest) ? Reading::Runs
        : runs.ordered.latest.size() != runs.fewest.latest.size() ? Reading::OutOfOrder
        : !runs.allSure && runs.ordered.unique() ? Reading::ByOrder
                                                 : Reading::Uncertain;
    m_reading[size_t(number)] = reading;
    m_copies[size_t(number)] = reading == Reading::Shuffled ? most : runs.count;
    const int firstKit = kitCount();
    switch (reading) {
    case Reading::Shuffled:
    case Reading::OutOfOrder:
        openPlaceholders(number, seen.front(), m_copies[size_t(number)]);
        break;
    case Reading::Runs:
        // Sure bounds still leave the packets beside a bound to a copy of
        // their own taken in turn ("C 0-4, A 4, C 5-19" is C whole with A's
        // packet 4 among its packets as much as two copies one after
        // another): where that parts a kit, the number is asked about.
        readRuns(number, seen, runs.fewest.latest, {});
        if (keepWhatCopiesInTurnJoin(seen, runs.fewest.latest, runs.fewest.earliest, firstKit))
            m_reading[size_t(number)] = Reading::InTurn;
        break;
    case Reading::ByOrder:
        readRuns(number, seen, runs.ordered.latest, {});
        keepWhatCopiesInTurnJoin(seen, runs.fewest.latest, runs.fewest.earliest, firstKit);
        break;
    default:
        readRuns(number, seen, runs.fewest.latest, runs.sure);
        keepWhatCopiesInTurnJoin(seen, runs.fewest.latest, runs.fewest.earliest, firstKit);
        break;
    }
}

bool Tracker::sameBytes(const std::vector<int>& seen) const
{
    std::array<quint64, kMaxPackets> print{};
    std::array<bool, kMaxPackets> met{};
    for (int o : seen) {
        const Seen& s = m_seen[size_t(o)];
        if (s.damaged || (met[s.packet] && print[s.packet] != s.print))
            return false;
        met[s.packet] = true;
        print[s.packet] = s.print;
    }
    return true;
}

// Whichever copy a packet of byte-identical copies is taken for, every kit
// is byte for byte one of them: the i-th arrival of each packet goes to the
// i-th kit.
void Tracker::readSameBytes(int number, const std::vector<int>& seen, int most)
{
    m_reading[size_t(number)] = Reading::SameBytes;
    m_copies[size_t(number)] = most;
    std::array<int, kMaxPackets> arrivals{};
    std::vector<int> kits;
    for (int o : seen) {
        const int i = arrivals[m_seen[size_t(o)].packet]++;
        if (i == static_cast<int>(kits.size()))
            kits.push_back(open(number, size_t(o)));
        join(kits[size_t(i)], o);
    }
}

// Copies of which any kit could join two: a placeholder per copy that came,
// none loading, so that the number is asked about and a split names each.
void Tracker::openPlaceholders(int number, int first, int copies)
{
    for (int c = 0; c < copies; ++c)
        m_kits[size_t(open(number, size_t(first)))].loads = false;
}

// Kits of the packets between boundaries; with `sure` given, a packet not
// sure of its copy goes to none, and a kit left with nothing does not load.
void Tracker::readRuns(int number, const std::vector<int>& seen, const std::vector<int>& starts,
                       const std::vector<char>& sure)
{
    int kit = -1;
    size_t t = 0;
    for (size_t x = 0; x < seen.size(); ++x) {
        if (x == 0 || (t < starts.size() && size_t(starts[t]) == x)) {
            if (x > 0)
                ++t;
            kit = open(number, size_t(seen[x]));
            m_kits[size_t(kit)].loads = sure.empty();
        }
        if (!sure.empty() && !sure[x])
            continue;
        join(kit, seen[x]);
        m_kits[size_t(kit)].loads = true;
    }
}

// The packets at a bound between two copies may as well be a copy of their own
// taken in turn between the other copy's packets, as few copies in all: "C's
// packets 0-4, A's packet 1, C's packets 5-19" is C whole with A's packet 1
// among its packets as much as C's 0-4 and a copy of A's 1 and C's 5-19. Any
// number of packets may be where the bound is open (some packets could close
// the one copy or open the other), a packet or two where it is sure, or more
// where that makes more whole copies (see Wholes). So may the copy before a
// bound go on after the copies that follow it, up to eight of them, each then
// a copy of its own (C's packets 13-15, A's 15-16, B's 15, C's 16-18).
// Whatever such a reading parts is parted, unless it only swaps byte-identical
// packets, and a packet left alone by the parting goes to no kit.
bool Tracker::keepWhatCopiesInTurnJoin(const std::vector<int>& seen, const std::vector<int>& latest,
                                       const std::vector<int>& earliest, int firstKit)
{
    // Each kit's packets (their indices in `seen`), one flat list by kit: a
    // list of its own per kit would cost a hostile dump of a million tiny
    // kits more than the kits themselves.
    const size_t kits = size_t(kitCount() - firstKit);
    std::vector<quint32> from(kits + 1, 0);
    for (size_t x = 0; x < seen.size(); ++x) {
        if (const int kit = m_kitOf[size_t(seen[x])]; kit >= firstKit)
            ++from[size_t(kit - firstKit) + 1];
    }
    std::partial_sum(from.begin(), from.end(), from.begin());
    std::vector<quint32> flat(from.back());
    {
        std::vector<quint32> next(from.begin(), from.end() - 1);
        for (size_t x = 0; x < seen.size(); ++x) {
            if (const int kit = m_kitOf[size_t(seen[x])]; kit >= firstKit)
                flat[next[size_t(kit - firstKit)]++] = quint32(x);
        }
    }
    const auto members = [&](size_t t) { return Members(flat.data() + from[t], from[t + 1] - from[t]); };
    const auto packet = [&](size_t x) { return int(m_seen[size_t(seen[x])].packet); };
    // The same packets with the same bytes: a reading that swaps them
    // changes no kit.
    const auto alike = [&](Members oneSpan, Members otherSpan) {
        std::vector<size_t> one(oneSpan.begin(), oneSpan.end()), other(otherSpan.begin(), otherSpan.end());
        const auto key = [&](size_t x) { return std::pair(m_seen[size_t(seen[x])].packet, m_seen[size_t(seen[x])].print); };
        const auto byKey = [&](size_t l, size_t r) { return key(l) < key(r); };
        std::sort(one.begin(), one.end(), byKey);
        std::sort(other.begin(), other.end(), byKey);
        return std::equal(one.begin(), one.end(), other.begin(), other.end(),
                          [&](size_t l, size_t r) { return key(l) == key(r); });
    };
    // Where kits part: (kit, the index among its packets of the first packet
    // of a part after the first).
    std::vector<std::pair<size_t, size_t>> cuts;
    // Kit t going on with kit u, the kits between them copies of their own
    // (strays of other copies between two parts of one): each as few
    // copies as the reading taken. A bounded number of kits between keeps
    // a dump of a great many copies of one number from taking forever.
    constexpr size_t kMostBetween = 8;
    // What goes on with the other copy must hold a packet of the layout: a
    // copy never goes on with nothing but packets past it (a TD-3 kit whole
    // in its kit message, then its name, is not read as another copy's name
    // taken in turn).
    const auto holdsLayout = [&](Members part) {
        return std::any_of(part.begin(), part.end(), [&](size_t x) { return m_layout.test(size_t(packet(x))); });
    };
    // The packet a sound arrival brings, or -1 for a damaged one.
    const auto soundPacket = [&](size_t x) {
        const Seen& s = m_seen[size_t(seen[x])];
        return s.damaged ? -1 : int(s.packet);
    };
    for (size_t t = 0; t + 1 < kits; ++t) {
        for (size_t u = t + 1; u < kits && u <= t + 1 + kMostBetween; ++u) {
            const Members a = members(t), b = members(u);
            if (a.empty() || b.empty())
                continue;
            // Past copies between, a packet or two, as where the bound is
            // sure; more only where that reading makes more whole copies.
            const size_t most = u == t + 1 && latest[t] != earliest[t] ? SIZE_MAX : 2;
            // Made only where a block past `most` is weighed: a dump of a
            // million tiny copies never needs one.
            std::optional<Wholes> wholes;
            const auto whole = [&]() -> const Wholes& {
                if (!wholes)
                    wholes.emplace(a, b, soundPacket, m_layout);
                return *wholes;
            };
            // b's first j packets, ascending, a copy of their own, a going on
            // with the rest of b.
            for (size_t j = 1; j < b.size() && packet(b[j - 1]) > (j > 1 ? packet(b[j - 2]) : -1); ++j) {
                if (packet(a.back()) < packet(b[j]) && (j <= most || whole().moreTakingFromB(j))
                    && !alike(a, b.first(j)) && holdsLayout(b.subspan(j)))
                    cuts.push_back({u, j});
            }
            // a's last j packets, ascending, a copy of their own, the rest of a
            // going on with b.
            for (size_t j = 1; j < a.size() && (j == 1 || packet(a[a.size() - j]) < packet(a[a.size() - j + 1])); ++j) {
                if (packet(a[a.size() - j - 1]) < packet(b.front()) && (j <= most || whole().moreTakingFromA(j))
                    && !alike(b, a.last(j)) && holdsLayout(a.first(a.size() - j)))
                    cuts.push_back({t, a.size() - j});
            }
        }
    }
    if (cuts.empty())
        return false;
    std::sort(cuts.begin(), cuts.end());
    std::vector<int> together(seen.size(), 0);
    for (size_t c = 0; c < cuts.size();) {
        const size_t t = cuts[c].first;
        const Members xs = members(t);
        for (size_t i = 0, part = 0; i < xs.size(); ++i) {
            while (c + part < cuts.size() && cuts[c + part].first == t && cuts[c + part].second <= i)
                ++part;
            together[xs[i]] = static_cast<int>(part);
        }
        partKit(firstKit + int(t), seen, xs, together);
        while (c < cuts.size() && cuts[c].first == t)
            ++c;
    }
    return true;
}

// Kit `kit` (its packets `xs`) as the groups `together` makes of them: the
// first group of two or more packets stays in it, each other one opens a
// kit of its own, and a lone packet goes to none.
void Tracker::partKit(int kit, const std::vector<int>& seen, Members xs,
                      const std::vector<int>& together)
{
    const int number = m_kits[size_t(kit)].number;
    m_kits[size_t(kit)].held.reset();
    m_kits[size_t(kit)].damaged.reset();
    m_kits[size_t(kit)].loads = false;
    std::map<int, std::vector<int>> groups;   // by group, its occurrences in dump order
    std::vector<int> order;                   // the groups in the order they began
    for (size_t x : xs) {
        auto& g = groups[together[x]];
        if (g.empty())
            order.push_back(together[x]);
        g.push_back(seen[x]);
    }
    bool kept = false;
    for (int g : order) {
        const std::vector<int>& occurrences = groups[g];
        if (occurrences.size() < 2) {
            m_kitOf[size_t(occurrences.front())] = -1;
            continue;
        }
        const int into = kept ? open(number, size_t(occurrences.front())) : kit;
        m_kits[size_t(into)].begin = size_t(occurrences.front());
        m_kits[size_t(into)].loads = true;
        kept = true;
        for (int o : occurrences)
            join(into, o);
    }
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
    // The room the list grew by is given back before the settling's own
    // lists are made: on a hostile dump of a million tiny kits it is the
    // largest of them.
    m_packets.shrink_to_fit();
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
