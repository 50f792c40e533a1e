// The walk over one kit number's packets that reads them as copies: every
// packet goes to exactly one kit, and packets go to one kit together only
// where every reading weighed keeps them in one copy (see KitPackets.h).
#include "formats/CopyReading.h"

#include <algorithm>
#include <array>

namespace KitPackets {

namespace {

constexpr int kPacketNumbers = 128;
// The most packets beside a bound weighed as a copy of their own taken in
// turn inside the copy across the bound; more than a few only where the
// copy's packets on either side of them follow one another.
constexpr size_t kMostTakenInTurn = 4;
constexpr size_t kFew = 2;
// The most copies of up to four packets a copy is weighed going on past.
constexpr size_t kMostBetween = 8;

// Every arrival of a packet number has the same bytes, and none is damaged.
bool sameBytes(std::span<const Arrival> arrivals)
{
    std::array<quint64, kPacketNumbers> print{};
    std::array<bool, kPacketNumbers> met{};
    for (const Arrival& a : arrivals) {
        const size_t p = a.packet & (kPacketNumbers - 1);
        if (a.damaged || (met[p] && print[p] != a.print))
            return false;
        met[p] = true;
        print[p] = a.print;
    }
    return true;
}

size_t packetIndex(const Arrival& a) { return size_t(a.packet & (kPacketNumbers - 1)); }

// The most times one packet number came.
int mostTimesOnePacketCame(std::span<const Arrival> arrivals)
{
    std::array<int, kPacketNumbers> times{};
    int most = 0;
    for (const Arrival& a : arrivals)
        most = std::max(most, ++times[packetIndex(a)]);
    return most;
}

// Byte-identical copies: whichever copy a packet is taken for, every kit is
// byte for byte one of them. The i-th arrival of each packet goes to the
// i-th kit.
void readAsSameBytes(std::span<const Arrival> arrivals, int most, CopyReading& out)
{
    std::array<quint32, kPacketNumbers> times{};
    for (size_t x = 0; x < arrivals.size(); ++x)
        out.kitOf[x] = times[packetIndex(arrivals[x])]++;
    out.reading = Reading::SameBytes;
    out.copies = out.kits = most;
}

// Copies one after another, each in a module's ascending order: a copy
// begins wherever a packet is not above the one before it.
struct AscendingRuns {
    explicit AscendingRuns(std::span<const Arrival> arrivals);

    int packet(size_t x) const { return int(arrivals[x].packet); }
    size_t length(size_t x) const { return end[x] - start[x] + 1; }

    std::span<const Arrival> arrivals;
    std::vector<char> bound;       // a copy begins at the packet
    std::vector<quint32> start;    // where the packet's copy begins
    std::vector<quint32> end;      // and where it ends
    int count = 1;
};

AscendingRuns::AscendingRuns(std::span<const Arrival> in)
    : arrivals(in), bound(in.size(), 0), start(in.size(), 0), end(in.size(), quint32(in.size() - 1))
{
    const size_t n = arrivals.size();
    for (size_t x = 1; x < n; ++x) {
        if (packet(x) <= packet(x - 1)) {
            bound[x] = 1;
            ++count;
        }
    }
    for (size_t x = 1; x < n; ++x)
        start[x] = bound[x] ? quint32(x) : start[x - 1];
    for (size_t x = n - 1; x-- > 0;)
        end[x] = bound[x + 1] ? quint32(x) : end[x + 1];
}

// Whether a copy could go on from before `before` to `after`, past up to
// eight copies of up to four packets between them, each taken in turn. It
// goes on with a packet of the layout: a TD-3 kit whole in its kit message,
// then its name, is no other copy's kit message taken in turn.
bool goesOn(const AscendingRuns& runs, int layout, size_t before, size_t after, size_t len)
{
    const size_t n = runs.arrivals.size();
    for (size_t b = before, passed = 0;; ++passed) {
        for (size_t a = after, later = 0;; ++later) {
            if (runs.packet(b) < runs.packet(a) && runs.packet(a) < layout
                && (len <= kFew || runs.packet(a) == runs.packet(b) + 1))
                return true;
            if (later == kMostBetween || runs.length(a) > kMostTakenInTurn || runs.end[a] + 1 >= n)
                break;
            a = runs.end[a] + 1;
        }
        if (passed == kMostBetween || runs.length(b) > kMostTakenInTurn || runs.start[b] == 0)
            return false;
        b = runs.start[b] - 1;
    }
}

// The packets beside a bound, up to four in ascending order, may be a copy of
// their own taken in turn inside the copy across the bound, where that copy
// goes on past them in ascending order (with no packet missing, past three or
// four): "C 0-4, A 1, C 5-19" is as well C whole with A's packet 1 among its
// packets, or with A's packets 1 and 5. Each such block parts from its
// neighbours: `parts` marks where a kit begins (every bound already). True
// where a block parted packets the bounds kept together.
bool partBlocksTakenInTurn(const AscendingRuns& runs, int layout, std::vector<char>& parts)
{
    const size_t n = runs.arrivals.size();
    bool parted = false;
    const auto part = [&](size_t at) {
        parted = parted || !parts[at];
        parts[at] = 1;
    };
    for (size_t b = 1; b < n; ++b) {
        if (!runs.bound[b])
            continue;
        // The first packets after the bound, the copy before going on after them.
        for (size_t len = 1; len <= kMostTakenInTurn && b + len < n; ++len) {
            if (len > 1 && runs.bound[b + len - 1])
                break;
            if (!runs.bound[b + len] && goesOn(runs, layout, b - 1, b + len, len))
                part(b + len);
        }
        // The last packets before it, the copy after going on from their
        // copy's packets before them.
        for (size_t len = 1; len <= kMostTakenInTurn && len < b; ++len) {
            const size_t s = b - len;
            if (runs.bound[s])
                break;
            if (goesOn(runs, layout, s - 1, b, len))
                part(s);
        }
    }
    return parted;
}

} // namespace

CopyReading readCopies(std::span<const Arrival> arrivals, int layoutSize)
{
    CopyReading out;
    const size_t n = arrivals.size();
    out.kitOf.assign(n, 0);
    if (n == 0)
        return out;

    const int most = mostTimesOnePacketCame(arrivals);
    if (sameBytes(arrivals)) {
        readAsSameBytes(arrivals, most, out);
        return out;
    }

    // One copy, in whatever order it came.
    if (most == 1) {
        out.reading = Reading::Runs;
        out.copies = out.kits = 1;
        return out;
    }

    const AscendingRuns runs(arrivals);
    std::vector<char> parts = runs.bound;
    const bool parted = partBlocksTakenInTurn(runs, layoutSize > 0 ? layoutSize : kPacketNumbers, parts);

    // More copies in a module's order than the most times one packet came:
    // as few copies taken in turn, or in an order of their own, may read the
    // same bytes, and any two packets may be of two copies. Each is a kit of
    // its own.
    const bool apart = runs.count > most;
    out.reading = parted || apart ? Reading::Mixed : Reading::Runs;
    out.copies = apart ? most : runs.count;
    out.fewestCopies = apart;
    quint32 kit = 0;
    for (size_t x = 0; x < n; ++x) {
        if (x > 0 && (parts[x] || apart))
            ++kit;
        out.kitOf[x] = kit;
    }
    out.kits = int(kit) + 1;
    return out;
}

} // namespace KitPackets
