#include "formats/KitPackets.h"

#include "kits/gen1DrumKit.h"
#include "kits/gen2DrumKit.h"
#include "kits/td3DrumKit.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <numeric>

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

// Readings in which a copy goes on past copies taken in turn: a host made
// of stretches of the copies as read, in a module's order with no packet
// missing between its first and its last, each stretch going on with one of
// the next few copies (up to `mostBetween` copies between them stay copies of
// their own), and what a stretch leaves of its copy (packets before it,
// packets after it, each in a module's order) a copy of its own taken in
// turn. Such a reading is weighed where it needs no more copies than the
// copies as read (no more such blocks than stretches joined), none of the
// copies it joins is whole, and it makes a whole copy or, where a stretch
// goes on with the next, each stretch has more packets than the block the
// other copy leaves beside it: "C's packets 0-5, A's 6-9, C's 6-12, B's 9-12,
// C's 13-19" is C whole with A's and B's packets taken in turn as much as
// three copies cut short, and "C's packets 0-5, A's 6-9, C's 6-15" is C cut
// short with A's taken in turn as much as two copies cut short.
//
// Copies that came one after another, as receptions leave them, read as
// well as a host with a block taken in turn, and nothing in the bytes tells
// the two apart: a whole copy, then one begun in the middle of the kit ("X
// 0-19, S 15-19"); two begun at packet 0 and ended early ("S 0-8, T 0-12": S
// going on with T's 9-12 leaves T's 0-8, a block as long as S); two begun
// late and run to the end ("S 5-19, T 10-19"). So a whole copy is never a
// stretch, and a host that is not whole never goes on past a block as long
// as the stretch beside it: those copies stay as they came.
//
// A damaged packet is a packet of its copy like any other: its number is
// sure, only its bytes are not.
//
// A host has every packet right after the one before, so each step has few
// ways to go on: the stretches and blocks of every such reading are found by
// walking the copies once forward (per place a stretch may begin, the most by
// which the stretches joined so far outnumber the blocks left) and once
// backward (the same for the rest of a host from that place).
class Hosts {
public:
    // Whether a block swaps only byte-identical packets with the kit its host
    // goes on with or came from there (`beside`), so that taking it in turn
    // changes no kit: the block is kit `kit`'s packets before `at` (`head`)
    // or from `at` on.
    using Alike = std::function<bool(size_t kit, size_t at, bool head, size_t beside)>;

    // The kits' packets (indices into the number's packets), kit by kit in
    // `flat`, kit t's from from[t] to from[t + 1]; `packet` gives the packet
    // number of each.
    template <typename Packet>
    Hosts(const std::vector<quint32>& flat, const std::vector<quint32>& from, Packet packet, int layoutSize,
          size_t mostBetween, Alike alike)
        : m_from(from), m_kits(from.size() - 1), m_last(layoutSize - 1),
          m_mostBetween(std::min(mostBetween, kWindow - 2)),
          m_alike(std::move(alike))
    {
        // A host of one packet goes on with nothing.
        if (layoutSize < 2 || m_kits < 2)
            return;
        // Packet numbers are below 128, and so is a kit's size (it holds a
        // packet number at most once): a byte each keeps a hostile dump of a
        // great many copies small.
        m_number.resize(flat.size());
        for (size_t i = 0; i < flat.size(); ++i)
            m_number[i] = qint8(packet(flat[i]));
        m_run.resize(flat.size());
        m_placeOf.assign(kWindow * size_t(layoutSize), -1);
        m_placeKit.assign(kWindow, kNone);
        m_whole.assign(m_kits, 0);
        m_head.assign(m_kits, 0);
        m_tail.assign(m_kits, 0);
        for (size_t k = 0; k < m_kits; ++k) {
            const size_t b = m_from[k], e = m_from[k + 1];
            if (b == e)
                continue;
            PacketSet held;
            for (size_t i = b; i < e; ++i)
                held.set(size_t(m_number[i]));
            int have = 0;
            for (int p = 0; p <= m_last; ++p)
                have += held.test(size_t(p)) ? 1 : 0;
            m_whole[k] = have == layoutSize;
            // How far the kit's packets ascend from its start, and from where
            // to its end; per place, where the packets that follow one
            // another from it end.
            size_t h = b + 1;
            while (h < e && m_number[h] > m_number[h - 1])
                ++h;
            m_head[k] = quint8(h - b);
            size_t t = e - 1;
            while (t > b && m_number[t] > m_number[t - 1])
                --t;
            m_tail[k] = quint8(t - b);
            for (size_t i = e; i-- > b;)
                m_run[i] = quint8(i + 1 < e && m_number[i + 1] == m_number[i] + 1 ? m_run[i + 1] : i - b);
        }
        // Whole hosts first, as any copies not whole make them; then hosts
        // of any length, where each stretch outnumbers the block beside it.
        for (const bool whole : {true, false}) {
            m_wholeOnly = whole;
            walk();
        }
    }

    // Where weighed readings part kits: (kit, the index among its packets
    // of the first packet of a part after the first).
    const std::vector<std::pair<size_t, size_t>>& cuts() const { return m_cuts; }

private:
    static constexpr int kNever = std::numeric_limits<int>::min() / 4;

    size_t size(size_t k) const { return m_from[k + 1] - m_from[k]; }
    int numberAt(size_t k, size_t i) const { return m_number[m_from[k] + i]; }
    bool usable(size_t k) const { return size(k) > 0 && !m_whole[k]; }
    // The last place of the stretch that begins at `s`: its packets follow
    // one another.
    size_t stretchEnd(size_t k, size_t s) const { return m_run[m_from[k] + s]; }
    // The last place at which a host whose stretch begins at s may end in
    // this kit: within the layout.
    size_t lastEnd(size_t k, size_t s) const
    {
        return std::min(stretchEnd(k, s), s + size_t(std::max(0, m_last - numberAt(k, s))));
    }
    // Blocks a stretch leaves behind it when it ends at `e` (-1: what is left
    // is not in a module's order, so no block).
    int tailBlocks(size_t k, size_t e) const
    {
        if (e + 1 == size(k))
            return 0;
        return e + 1 >= m_tail[k] ? 1 : -1;
    }
    int headBlocks(size_t k, size_t q) const
    {
        if (q == 0)
            return 0;
        return q <= m_head[k] ? 1 : -1;
    }

    // Each way the stretch of kit k beginning at s goes on: f(e, v, q, gain).
    // Unless the host is to be whole, each side has more packets in a row
    // than the block the other kit leaves beside it: kit k's stretch than kit
    // v's packets before q, and kit v's packets that follow one another from
    // q than kit k's after e (as far as they run: where the host leaves kit
    // v is the next step's to choose, and a reading that takes fewer of them
    // only parts more).
    template <typename F>
    void steps(size_t k, size_t s, F f) const
    {
        const size_t end = stretchEnd(k, s);
        const int first = numberAt(k, s), lastPacket = numberAt(k, end);
        for (size_t v = k + 1; v < m_kits && v <= k + 1 + m_mostBetween; ++v) {
            if (!usable(v))
                continue;
            const qint8* placeOf = placesIn(v);
            for (int p = first + 1; p <= lastPacket + 1 && p <= m_last; ++p) {
                const int at = placeOf[p];
                if (at < 0)
                    continue;
                const size_t q = size_t(at), e = s + size_t(p - 1 - first);
                const int tail = tailBlocks(k, e), head = headBlocks(v, q);
                if (tail < 0 || head < 0)
                    continue;
                if (!m_wholeOnly && (e - s + 1 <= q || lastEnd(v, q) - q + 1 <= size(k) - 1 - e))
                    continue;
                f(e, v, q, 1 - tail - head);
            }
        }
    }
    // The blocks a host whose stretch begins at s leaves when it ends in this
    // kit: none where it ends with the kit's last packet, else one, where
    // what follows ascends to the kit's end (kNever: it cannot end here).
    int ending(size_t k, size_t s) const
    {
        if (numberAt(k, s) > m_last || (m_wholeOnly && numberAt(k, lastEnd(k, s)) != m_last))
            return kNever;
        const int tail = tailBlocks(k, lastEnd(k, s));
        return tail < 0 ? kNever : -tail;
    }
    // A host may begin at s where what comes before it in its kit ascends.
    int beginning(size_t k, size_t s) const
    {
        const int head = headBlocks(k, s);
        return head < 0 || numberAt(k, s) > m_last || (m_wholeOnly && numberAt(k, s) != 0) ? kNever : -head;
    }

    void walk()
    {
        const size_t n = m_number.size();
        // Per place: the best a host that reaches it has done so far, and the
        // best the rest of one from it can do (more stretches joined than blocks
        // left counts up).
        struct Best {
            int forward = kNever, backward = kNever;
        };
        std::vector<Best> best(n);
        for (size_t k = 0; k < m_kits; ++k) {
            if (!usable(k))
                continue;
            for (size_t s = 0; s < size(k); ++s) {
                const size_t at = m_from[k] + s;
                best[at].forward = std::max(best[at].forward, beginning(k, s));
                if (best[at].forward == kNever)
                    continue;
                steps(k, s, [&](size_t, size_t v, size_t q, int gain) {
                    int& to = best[m_from[v] + q].forward;
                    to = std::max(to, best[at].forward + gain);
                });
            }
        }
        for (size_t k = m_kits; k-- > 0;) {
            if (!usable(k))
                continue;
            for (size_t s = 0; s < size(k); ++s) {
                const size_t at = m_from[k] + s;
                if (best[at].forward == kNever)
                    continue;
                int most = ending(k, s);
                steps(k, s, [&](size_t, size_t v, size_t q, int gain) {
                    if (const int rest = best[m_from[v] + q].backward; rest != kNever)
                        most = std::max(most, gain + rest);
                });
                best[at].backward = most;
            }
        }
        cutWhereWeighed(best);
    }

    // A block lies in some weighed reading where the best host through its
    // place needs no more copies than came.
    template <typename Best>
    void cutWhereWeighed(const std::vector<Best>& best)
    {
        m_cutKit.fill(kNone);
        for (size_t k = 0; k < m_kits; ++k) {
            if (!usable(k))
                continue;
            for (size_t s = 0; s < size(k); ++s) {
                const size_t at = m_from[k] + s;
                const Best& here = best[at];
                if (here.forward == kNever || here.backward == kNever || here.forward + here.backward < 0)
                    continue;
                // A host begun here, after a block of its kit's first packets.
                if (beginning(k, s) == -1 && here.backward - 1 >= 0)
                    cutAt(k, s, kNone, true);
                // A host ended in this stretch, before a block of its kit's
                // last packets: wherever what follows ascends to the end.
                if (here.forward - 1 >= 0 && ending(k, s) != kNever) {
                    const size_t last = lastEnd(k, s);
                    const size_t from = m_wholeOnly ? last + 1 : std::max(s + 1, size_t(m_tail[k]));
                    for (size_t cut = from; cut <= last + 1 && cut < size(k); ++cut)
                        cutAt(k, cut, kNone, false);
                }
                steps(k, s, [&](size_t e, size_t v, size_t q, int gain) {
                    const int rest = best[m_from[v] + q].backward;
                    if (rest == kNever || here.forward + gain + rest < 0)
                        return;
                    if (e + 1 < size(k))
                        cutAt(k, e + 1, v, false);
                    if (q > 0)
                        cutAt(v, q, k, true);
                });
            }
        }
    }

    static constexpr size_t kNone = SIZE_MAX;
    // A walk at kit k looks no further than the kits up to k + 1 +
    // mostBetween: what it keeps per kit it keeps for those alone.
    static constexpr size_t kWindow = 12;

    // Per layout packet, its place in kit v (-1: it has none).
    const qint8* placesIn(size_t v) const
    {
        const size_t slot = v % kWindow, width = size_t(m_last + 1);
        qint8* placeOf = m_placeOf.data() + slot * width;
        if (m_placeKit[slot] != v) {
            std::fill(placeOf, placeOf + width, qint8(-1));
            for (size_t i = 0; i < size(v); ++i) {
                if (numberAt(v, i) <= m_last)
                    placeOf[numberAt(v, i)] = qint8(i);
            }
            m_placeKit[slot] = v;
        }
        return placeOf;
    }

    // A block parts from kit `kit` before its packet at `at` (`beside`: the
    // kit its host goes on with or came from there, kNone at the host's
    // first or last stretch). Each place once: a hostile dump of a great
    // many copies meets the same place in many readings.
    void cutAt(size_t kit, size_t at, size_t beside, bool head)
    {
        const size_t slot = kit % kWindow;
        if (m_cutKit[slot] != kit) {
            m_cutKit[slot] = kit;
            m_cutHere[slot].reset();
        }
        if (m_cutHere[slot].test(at) || (beside != kNone && m_alike(kit, at, head, beside)))
            return;
        m_cutHere[slot].set(at);
        m_cuts.push_back({kit, at});
    }

    const std::vector<quint32>& m_from;
    size_t m_kits;
    int m_last;   // the layout's last packet
    size_t m_mostBetween;
    bool m_wholeOnly = true;        // this walk's hosts: whole ones only
    std::vector<qint8> m_number;   // per place, as `flat`
    std::vector<quint8> m_run;     // per place, the last place of its stretch
    std::vector<char> m_whole;
    // Per kit: how long its ascending start is, where its ascending end
    // begins (a kit holds a packet number at most once: fewer than 128).
    std::vector<quint8> m_head, m_tail;
    Alike m_alike;
    std::vector<std::pair<size_t, size_t>> m_cuts;
    // Of the kits a walk looks at, where each parts so far (by kit % kWindow).
    std::array<PacketSet, kWindow> m_cutHere;
    std::array<size_t, kWindow> m_cutKit;
    // Of the kits a walk looks at, where each holds each layout packet.
    mutable std::vector<qint8> m_placeOf;
    mutable std::vector<size_t> m_placeKit;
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
// where a copy goes on past them with no packet missing (see Hosts). So may
// the copy before a bound go on after the copies that follow it, up to eight
// of them, each then a copy of its own (C's packets 13-15, A's 15-16, B's 15,
// C's 16-18).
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
    for (size_t t = 0; t + 1 < kits; ++t) {
        for (size_t u = t + 1; u < kits && u <= t + 1 + kMostBetween; ++u) {
            const Members a = members(t), b = members(u);
            if (a.empty() || b.empty())
                continue;
            // Past copies between, a packet or two, as where the bound is
            // sure; more only where a copy goes on past them with no packet
            // missing (below).
            const size_t most = u == t + 1 && latest[t] != earliest[t] ? SIZE_MAX : 2;
            // b's first j packets, ascending, a copy of their own, a going on
            // with the rest of b.
            for (size_t j = 1; j < b.size() && packet(b[j - 1]) > (j > 1 ? packet(b[j - 2]) : -1); ++j) {
                if (packet(a.back()) < packet(b[j]) && j <= most
                    && !alike(a, b.first(j)) && holdsLayout(b.subspan(j)))
                    cuts.push_back({u, j});
            }
            // a's last j packets, ascending, a copy of their own, the rest of a
            // going on with b.
            for (size_t j = 1; j < a.size() && (j == 1 || packet(a[a.size() - j]) < packet(a[a.size() - j + 1])); ++j) {
                if (packet(a[a.size() - j - 1]) < packet(b.front()) && j <= most
                    && !alike(b, a.last(j)) && holdsLayout(a.first(a.size() - j)))
                    cuts.push_back({t, a.size() - j});
            }
        }
    }
    // Longer blocks, where a copy goes on past them with no packet missing.
    const Hosts hosts(flat, from, packet, static_cast<int>(m_layout.count()), kMostBetween,
                      [&](size_t kit, size_t at, bool head, size_t beside) {
                          const Members all = members(kit);
                          return alike(members(beside), head ? all.first(at) : all.subspan(at));
                      });
    cuts.insert(cuts.end(), hosts.cuts().begin(), hosts.cuts().end());
    if (cuts.empty())
        return false;
    partAtCuts(seen, firstKit, cuts, flat, from);
    return true;
}

void Tracker::partAtCuts(const std::vector<int>& seen, int firstKit, std::vector<std::pair<size_t, size_t>>& cuts,
                         const std::vector<quint32>& flat, const std::vector<quint32>& from)
{
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::vector<int> together(seen.size(), 0);
    for (size_t c = 0; c < cuts.size();) {
        const size_t t = cuts[c].first;
        const Members xs(flat.data() + from[t], from[t + 1] - from[t]);
        for (size_t i = 0, part = 0; i < xs.size(); ++i) {
            while (c + part < cuts.size() && cuts[c + part].first == t && cuts[c + part].second <= i)
                ++part;
            together[xs[i]] = static_cast<int>(part);
        }
        partKit(firstKit + int(t), seen, xs, together);
        while (c < cuts.size() && cuts[c].first == t)
            ++c;
    }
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
