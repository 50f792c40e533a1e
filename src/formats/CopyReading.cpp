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

} // namespace

CopyReading readCopies(std::span<const Arrival> arrivals, int layoutSize)
{
    CopyReading out;
    const size_t n = arrivals.size();
    out.kitOf.assign(n, 0);
    if (n == 0)
        return out;
    const auto packet = [&](size_t x) { return int(arrivals[x].packet); };

    std::array<int, kPacketNumbers> times{};
    int most = 0;
    for (size_t x = 0; x < n; ++x)
        most = std::max(most, ++times[size_t(packet(x) & (kPacketNumbers - 1))]);

    // Byte-identical copies: whichever copy a packet is taken for, every kit
    // is byte for byte one of them. The i-th arrival of each packet goes to
    // the i-th kit.
    if (sameBytes(arrivals)) {
        times.fill(0);
        for (size_t x = 0; x < n; ++x)
            out.kitOf[x] = quint32(times[size_t(packet(x) & (kPacketNumbers - 1))]++);
        out.reading = Reading::SameBytes;
        out.copies = out.kits = most;
        return out;
    }

    // One copy, in whatever order it came.
    if (most == 1) {
        out.reading = Reading::Runs;
        out.copies = out.kits = 1;
        return out;
    }

    // Copies one after another, each in a module's ascending order: a copy
    // begins wherever a packet is not above the one before it.
    std::vector<char> bound(n, 0), parts(n, 0);
    int copies = 1;
    for (size_t x = 1; x < n; ++x) {
        if (packet(x) <= packet(x - 1)) {
            bound[x] = parts[x] = 1;
            ++copies;
        }
    }

    // Where each copy read so begins and ends.
    std::vector<quint32> runStart(n, 0), runEnd(n, quint32(n - 1));
    for (size_t x = 1; x < n; ++x)
        runStart[x] = bound[x] ? quint32(x) : runStart[x - 1];
    for (size_t x = n - 1; x-- > 0;)
        runEnd[x] = bound[x + 1] ? quint32(x) : runEnd[x + 1];
    // Whether a copy could go on from before `before` to `after`, past up to
    // eight copies of up to four packets between them, each taken in turn. It
    // goes on with a packet of the layout: a TD-3 kit whole in its kit
    // message, then its name, is no other copy's kit message taken in turn.
    const int layout = layoutSize > 0 ? layoutSize : kPacketNumbers;
    const auto goesOn = [&](size_t before, size_t after, size_t len) {
        for (size_t b = before, runs = 0;; ++runs) {
            for (size_t a = after, later = 0;; ++later) {
                if (packet(b) < packet(a) && packet(a) < layout && (len <= kFew || packet(a) == packet(b) + 1))
                    return true;
                if (later == kMostBetween || runEnd[a] - runStart[a] + 1 > kMostTakenInTurn || runEnd[a] + 1 >= n)
                    break;
                a = runEnd[a] + 1;
            }
            if (runs == kMostBetween || runEnd[b] - runStart[b] + 1 > kMostTakenInTurn || runStart[b] == 0)
                return false;
            b = runStart[b] - 1;
        }
    };

    // The packets beside a bound, up to four in ascending order, may be a
    // copy of their own taken in turn inside the copy across the bound,
    // where that copy goes on past them in ascending order (with no packet
    // missing, past three or four): "C 0-4, A 1, C 5-19" is as well C whole
    // with A's packet 1 among its packets, or with A's packets 1 and 5. Each
    // such block parts from its neighbours.
    bool parted = false;
    const auto part = [&](size_t at) {
        parted = parted || !parts[at];
        parts[at] = 1;
    };
    for (size_t b = 1; b < n; ++b) {
        if (!bound[b])
            continue;
        // The first packets after the bound, the copy before going on after them.
        for (size_t len = 1; len <= kMostTakenInTurn && b + len < n; ++len) {
            if (len > 1 && bound[b + len - 1])
                break;
            if (!bound[b + len] && goesOn(b - 1, b + len, len))
                part(b + len);
        }
        // The last packets before it, the copy after going on from their
        // copy's packets before them.
        for (size_t len = 1; len <= kMostTakenInTurn && len < b; ++len) {
            const size_t s = b - len;
            if (bound[s])
                break;
            if (goesOn(s - 1, b, len))
                part(s);
        }
    }

    // More copies in a module's order than the most times one packet came:
    // as few copies taken in turn, or in an order of their own, may read the
    // same bytes, and any two packets may be of two copies. Each is a kit of
    // its own.
    const bool apart = copies > most;
    out.reading = parted || apart ? Reading::Mixed : Reading::Runs;
    out.copies = apart ? most : copies;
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
