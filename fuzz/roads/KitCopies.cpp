#include "KitCopies.h"

#include "backup/Resources.h"
#include "formats/BulkDumpReader.h"
#include "formats/KitQuestion.h"
#include "formats/ModuleSettings.h"
#include "library/KitRowModel.h"
#include "library/UserPrompts.h"
#include "support/SysexBuilder.h"
#include "sysex/SysexCodec.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <set>
#include <vector>

namespace KitCopies {

namespace {

constexpr int kPackets = 20;            // a TD-20 kit
constexpr int kImageBytes = 2188;
constexpr int kPartBytes = 112;         // image bytes per packet
const QByteArray kTD20("\x00\x7A", 2);

// The choices, one at a time; 0 once they run out.
class Choices {
public:
    explicit Choices(const QByteArray& bytes) : m_bytes(bytes) {}
    int next(int count)
    {
        if (count <= 1)
            return 0;
        const int byte = m_at < m_bytes.size() ? static_cast<quint8>(m_bytes[m_at]) : 0;
        ++m_at;
        return byte % count;
    }

private:
    QByteArray m_bytes;
    qsizetype m_at = 0;
};

// A kit image of its own: every packet's bytes differ from any other copy's.
QByteArray imageOf(int number, int copy)
{
    QByteArray image(kImageBytes, '\0');
    const QByteArray name = QStringLiteral("N%1C%2").arg(number + 1).arg(copy).toLatin1().leftJustified(12, ' ');
    char* bytes = image.data();   // once: an index into the array would check it is unshared per byte
    for (int i = 0; i < kImageBytes; ++i)
        bytes[i] = static_cast<char>((i * 37 + 11 + number * 101 + copy * 59) & 0xFF);
    image.replace(0, 12, name);
    return image;
}

// A packet's part of an image, no copy made.
QByteArrayView partView(const QByteArray& image, int packet)
{
    const qsizetype from = std::min<qsizetype>(qsizetype(packet) * kPartBytes, image.size());
    return QByteArrayView(image).sliced(from, std::min<qsizetype>(kPartBytes, image.size() - from));
}

// Whether two images hold the same part for `packet`. The reads' kits are
// compared with the copies part by part, many times for every input: a word
// at a time here, where memcmp would run the sanitizers' and libFuzzer's
// hooks on every call, and the parts compared mostly differ in their first
// word.
bool samePart(const QByteArray& a, const QByteArray& b, int packet)
{
    const QByteArrayView x = partView(a, packet);
    const QByteArrayView y = partView(b, packet);
    if (x.size() != y.size())
        return false;
    qsizetype i = 0;
    for (; i + 8 <= x.size(); i += 8) {
        quint64 u;
        quint64 v;
        std::memcpy(&u, x.data() + i, 8);
        std::memcpy(&v, y.data() + i, 8);
        if (u != v)
            return false;
    }
    for (; i < x.size(); ++i) {
        if (x[i] != y[i])
            return false;
    }
    return true;
}

// A copy's image, and its packets as a TD-20 sends them for its kit number,
// made once for each number and copy an input can choose: every input
// builds its dump from them.
struct Made {
    QByteArray image;
    QList<QByteArray> messages;
};
const Made& made(int number, int copy)
{
    constexpr int kMost = 3;   // numbers, and copies of each
    static std::array<std::optional<Made>, kMost * kMost> table;
    std::optional<Made>& m = table.at(size_t(number * kMost + copy));
    if (!m) {
        const QByteArray image = imageOf(number, copy);
        const QList<QByteArray> blocks = SysexBuilder::packBlocks(image);
        QList<QByteArray> messages;
        for (int packet = 0; packet < blocks.size(); ++packet)
            messages << Sysex::dt1Message(kTD20, {0x72, quint8(number), quint8(packet), 0}, blocks[packet]);
        m = Made{image, messages};
    }
    return *m;
}

struct Copy {
    int number = 0;
    Order order = Order::ModuleOrder;
    const Made* made = nullptr;   // its image and messages, kept for every input
    std::vector<int> sent;   // its packets in the order they came
};

// --- the brute force: the readings of one number's packets ---------------------------

// Every split of `packets` into at most `most` runs, each holding a packet
// number once (and, with `ascending`, in ascending order); each split as the
// indexes its runs begin at. Stops past two: only "one" or "none" matters.
std::vector<std::vector<int>> readings(const std::vector<int>& packets, int most, bool ascending)
{
    std::vector<std::vector<int>> found;
    std::vector<int> starts;
    const int n = static_cast<int>(packets.size());
    std::function<void(int)> from = [&](int at) {
        if (found.size() > 2)
            return;
        if (at == n) {
            found.push_back(starts);
            return;
        }
        if (static_cast<int>(starts.size()) == most)
            return;
        starts.push_back(at);
        std::array<bool, kPackets> held{};
        for (int end = at; end < n; ++end) {
            const int p = packets[size_t(end)];
            if (held[size_t(p)] || (ascending && end > at && p <= packets[size_t(end) - 1]))
                break;
            held[size_t(p)] = true;
            from(end + 1);
        }
        starts.pop_back();
    };
    from(0);
    return found;
}

// How many splits of `packets` into `most` copies taken in turn there are,
// each copy in ascending order, its packets possibly between another's
// (copies one after another are such a split too). Stops past two.
int inTurnReadings(const std::vector<int>& packets, int most)
{
    // The fewest ascending copies a sequence needs: its longest subsequence
    // of packets each not above the one before (Dilworth), by patience.
    std::vector<int> piles;   // buffers kept for every step of the search
    std::vector<int> rest;
    const auto fewest = [&piles](const std::vector<int>& sequence) {
        piles.clear();
        for (int p : sequence) {
            const auto at = std::upper_bound(piles.begin(), piles.end(), -p);
            if (at == piles.end())
                piles.push_back(-p);
            else
                *at = -p;
        }
        return static_cast<int>(piles.size());
    };
    std::vector<int> last;   // per copy begun, its last packet
    int found = 0;
    std::function<void(size_t)> from = [&](size_t at) {
        if (found > 2)
            return;
        // The copies begun stand first, highest first: each needs a copy
        // of its own, and what follows may join them.
        rest.assign(last.begin(), last.end());
        std::sort(rest.rbegin(), rest.rend());
        rest.insert(rest.end(), packets.begin() + static_cast<std::ptrdiff_t>(at), packets.end());
        if (fewest(rest) > most)
            return;
        if (at == packets.size()) {
            ++found;
            return;
        }
        const int p = packets[at];
        for (size_t c = 0; c < last.size(); ++c) {
            if (last[c] < p) {
                const int before = last[c];
                last[c] = p;
                from(at + 1);
                last[c] = before;
            }
        }
        if (static_cast<int>(last.size()) < most) {
            last.push_back(p);
            from(at + 1);
            last.pop_back();
        }
    };
    from(0);
    return found;
}

// Whether a number's packets admit no reading but the copies they came as,
// read as the reader counts copies (the most times one packet came): then a
// copy in a module's order, or one of byte-identical copies, must load as it
// came after Ignore. Copies taken in turn are readings too.
bool onlyItsOwnReading(Order order, const std::vector<Copy>& copies, const std::vector<int>& packets)
{
    const int k = static_cast<int>(copies.size());
    std::array<int, kPackets> times{};
    int most = 0;
    for (int p : packets)
        most = std::max(most, ++times[size_t(p)]);
    if (order == Order::SameBytes)
        return true;   // nested holes by construction
    if (order != Order::ModuleOrder || most != k)
        return false;
    std::vector<int> truth;
    int at = 0;
    for (const Copy& c : copies) {
        truth.push_back(at);
        at += static_cast<int>(c.sent.size());
    }
    const auto r = readings(packets, k, true);
    return r.size() == 1 && r.front() == truth && inTurnReadings(packets, k) == 1;
}

// Each copy came in ascending order, as a module sends.
bool ascends(Order order) { return order == Order::ModuleOrder || order == Order::InTurn || order == Order::Stray; }

// The other copies the same bytes are a dump of: every run of a split of
// the number's packets into at most `most` copies one after another, each in
// ascending order, as a module sends; and, where no packet number came
// twice, all of them as one copy in an order of its own. A run [s, e] is in
// such a split when it ascends and what lies before and after it needs no
// more than the copies left: a stretch needs one copy more than the places
// where a packet is not above the one before it (a split into more ascending
// runs is one too, a run cut in two still ascends).
std::vector<std::pair<int, int>> otherCopies(const std::vector<int>& packets, int most)
{
    const int n = static_cast<int>(packets.size());
    const auto descent = [&](int j) { return packets[size_t(j)] <= packets[size_t(j) - 1]; };
    std::vector<int> before(size_t(n) + 1, 0), after(size_t(n) + 1, 0);   // copies [0, s) and [s, n) need
    for (int s = 1; s <= n; ++s)
        before[size_t(s)] = s == 1 ? 1 : before[size_t(s) - 1] + (descent(s - 1) ? 1 : 0);
    for (int s = n - 1; s >= 0; --s)
        after[size_t(s)] = s == n - 1 ? 1 : after[size_t(s) + 1] + (descent(s + 1) ? 1 : 0);
    std::vector<std::pair<int, int>> runs;
    for (int s = 0; s < n; ++s) {
        for (int e = s; e < n; ++e) {
            if (e > s && descent(e))
                break;
            if (before[size_t(s)] + 1 + after[size_t(e) + 1] <= most)
                runs.push_back({s, e});
        }
    }
    std::array<bool, kPackets> met{};
    bool once = true;
    for (int p : packets) {
        once = once && !met[size_t(p)];
        met[size_t(p)] = true;
    }
    if (once && n > 0)
        runs.push_back({0, n - 1});
    return runs;
}

// --- reading ------------------------------------------------------------------------

// Answers every question alike and keeps what it was asked.
class Answering : public UserPrompts {
public:
    explicit Answering(int answer) : m_answer(answer) {}
    QStringList asked;

    void showMessage(const QString&) override {}
    int ask(const QString& text, const QStringList&) override
    {
        asked << text;
        return m_answer;
    }
    QString openFileName(const QString&, const QString&, const QString&) override { return QString(); }
    QString saveFileName(const QString&, const QString&, const QString&, const QString&, QString*) override
    {
        return QString();
    }
    QString folderName(const QString&, const QString&) override { return QString(); }

private:
    int m_answer;
};

QString fault(const char* answer, int number, int row, const QString& why)
{
    return QStringLiteral("%1: row %2 (kit# %3): %4").arg(QLatin1String(answer)).arg(row).arg(number).arg(why);
}

} // namespace

QByteArray choicesFromSeed(quint64 seed, int count)
{
    std::mt19937_64 random(seed);
    QByteArray bytes(count, '\0');
    for (char& b : bytes)
        b = static_cast<char>(random() & 0xFF);
    return bytes;
}

Outcome check(const QByteArray& bytes)
{
    Outcome out;
    Choices choose(bytes);

    // First how many numbers, and per number how its copies come and how
    // many came: a short input already makes several copies of several
    // numbers.
    const int numbers = 1 + choose.next(3);
    std::vector<Order> orders;
    std::vector<int> counts;
    for (int number = 0; number < numbers; ++number) {
        orders.push_back(static_cast<Order>(choose.next(kOrders)));
        counts.push_back(1 + choose.next(3));
        out.orders << orders.back();
    }
    // Then what each copy lacks: nothing, a few packets, or all but a run
    // of them (a reception begun or ended in the middle of a kit).
    enum class Shape { Whole, Holes, Cut };
    std::vector<std::vector<Shape>> shapes(static_cast<size_t>(numbers));
    for (int number = 0; number < numbers; ++number) {
        for (int c = 0; c < counts[size_t(number)]; ++c) {
            // A stray's host is more often whole: a long stray inside a
            // whole host is the shape only copies taken in turn read right.
            const int shape = choose.next(orders[size_t(number)] == Order::Stray && c == 0 ? 8 : 4);
            shapes[size_t(number)].push_back(shape == 3 ? Shape::Cut : shape == 2 ? Shape::Holes : Shape::Whole);
        }
    }

    std::vector<Copy> copies;
    std::vector<std::vector<std::pair<int, int>>> streams;   // per number: (copy, packet)
    std::vector<char> ownReading(static_cast<size_t>(numbers), 0);
    // Per number: its copies came one after another or as one copy with
    // strays of the others inside it, each ascending, as few as any reading
    // needs: a kit of it loaded after Ignore must keep to one copy as it came.
    std::vector<char> tight(static_cast<size_t>(numbers), 0);
    for (int number = 0; number < numbers; ++number) {
        const Order order = orders[size_t(number)];
        std::vector<Copy> these;
        // Byte-identical copies each lack the first few packets of one
        // order, so that their holes nest.
        std::vector<int> holeOrder(kPackets);
        for (int p = 0; p < kPackets; ++p)
            holeOrder[size_t(p)] = p;
        if (order == Order::SameBytes) {
            for (int p = kPackets - 1; p > 0; --p)
                std::swap(holeOrder[size_t(p)], holeOrder[size_t(choose.next(p + 1))]);
        }
        for (int c = 0; c < counts[size_t(number)]; ++c) {
            Copy copy;
            copy.number = number;
            copy.order = order;
            copy.made = &made(number, order == Order::SameBytes ? 0 : c);
            const Shape shape = shapes[size_t(number)][size_t(c)];
            std::vector<char> lacks(kPackets, 0);
            if (order == Order::SameBytes) {
                const int holes = shape == Shape::Whole ? 0 : shape == Shape::Holes ? 1 + choose.next(3)
                                                                                    : 4 + choose.next(kPackets - 4);
                for (int h = 0; h < holes; ++h)
                    lacks[size_t(holeOrder[size_t(h)])] = 1;
            } else if (shape == Shape::Holes) {
                for (int h = 1 + choose.next(3); h > 0; --h)
                    lacks[size_t(choose.next(kPackets))] = 1;
            } else if (shape == Shape::Cut) {
                // A stray's host cut short keeps ten packets or more, so that
                // a stray of three or four packets may have more of the
                // host's on either side, as a host is read past it.
                const int least = order == Order::Stray && c == 0 ? 10 : 1;
                const int first = choose.next(kPackets - least + 1);
                const int last = first + least - 1 + choose.next(kPackets - first - least + 1);
                for (int p = 0; p < kPackets; ++p)
                    lacks[size_t(p)] = p < first || p > last;
            }
            for (int p = 0; p < kPackets; ++p) {
                if (!lacks[size_t(p)])
                    copy.sent.push_back(p);
            }
            if (copy.sent.empty())
                copy.sent.push_back(0);
            if (!ascends(order)) {
                for (size_t i = copy.sent.size(); i-- > 1;)
                    std::swap(copy.sent[i], copy.sent[size_t(choose.next(int(i) + 1))]);
            }
            these.push_back(copy);
        }
        // A message repeated right after itself is one message to a reader:
        // a byte-identical copy never begins with the packet the copy before
        // it ended with. One of a single packet takes the last packet its
        // holes took, so that the holes still nest.
        if (order == Order::SameBytes) {
            for (size_t c = 1; c < these.size(); ++c) {
                std::vector<int>& sent = these[c].sent;
                if (sent.front() != these[c - 1].sent.back())
                    continue;
                if (sent.size() > 1)
                    std::swap(sent[0], sent[1]);
                else
                    sent.insert(sent.begin(), holeOrder[size_t(kPackets - 2)]);
            }
        }
        // The number's packets in the order they came.
        std::vector<std::pair<int, int>> stream;
        std::vector<int> packetsOnly;
        const int first = static_cast<int>(copies.size());
        // A copy's strays in two places: the rule makes no promise for it.
        bool strayBeyondTheRule = false;
        bool longStray = false;
        if (order == Order::Stray) {
            // Each other copy keeps one to four packets, in its order, at
            // places inside the first one.
            for (size_t c = 0; c < these.size(); ++c) {
                std::vector<int>& sent = these[c].sent;
                if (c > 0 && sent.size() > 2) {
                    const size_t keep = std::min(sent.size(), 1 + size_t(choose.next(4)));
                    const size_t from = size_t(choose.next(int(sent.size() - keep) + 1));
                    sent = std::vector<int>(sent.begin() + std::ptrdiff_t(from),
                                            sent.begin() + std::ptrdiff_t(from + keep));
                }
            }
            std::vector<std::pair<int, int>> host;
            for (int p : these[0].sent)
                host.push_back({first, p});
            std::vector<std::pair<size_t, std::pair<int, int>>> strays;   // (place in the host, packet)
            for (size_t c = 1; c < these.size(); ++c) {
                // Half the copies keep their strays in one place.
                const bool onePlace = choose.next(2) == 0;
                size_t place = 0;
                for (int p : these[c].sent) {
                    const size_t before = place;
                    if (!onePlace || p == these[c].sent.front())
                        place += size_t(choose.next(int(host.size() - place) + 1));
                    // A copy's strays in more than one place: a copy taken
                    // in turn more than once.
                    if (p != these[c].sent.front() && place != before)
                        strayBeyondTheRule = true;
                    strays.push_back({place, {first + int(c), p}});
                    if ((place > 0 && host[place - 1].second == p) || (place < host.size() && host[place].second == p))
                        out.beside = true;
                }
                // Three or more packets in one place are weighed as a copy
                // taken in turn where the host's packets follow one another
                // (other copies' strays beside this one or not) and no copy
                // one after another is whole: its own packets with the
                // host's before it, or with the host's after it, make no
                // whole copy. A host cut short must also hold more packets
                // than the block on either side of it. Otherwise the bytes
                // read as well as a whole copy and one cut short ("C 0-1, A
                // 0-3, C 2-19" is C cut short, then a whole copy), as two
                // receptions begun or ended in the middle of the kit ("C
                // 11-13, A 14-16, C 14-16" is two copies, each begun and ended
                // in the middle), or the host has a hole no copy taken in
                // turn fills.
                const std::vector<int>& block = these[c].sent;
                if (block.size() >= 3) {
                    longStray = true;
                    const bool hostWhole = static_cast<int>(host.size()) == kPackets;
                    const bool hostGapless = host.back().second - host.front().second + 1
                        == static_cast<int>(host.size());
                    const bool outnumbered = block.size() < place && block.size() < host.size() - place;
                    const auto wholeWith = [&](size_t from, size_t to) {
                        std::array<bool, kPackets> with{};
                        for (size_t h = from; h < to; ++h)
                            with[size_t(host[h].second)] = true;
                        for (int p : block)
                            with[size_t(p)] = true;
                        return std::all_of(with.begin(), with.end(), [](bool b) { return b; });
                    };
                    if (!hostGapless || (!hostWhole && !outnumbered) || wholeWith(0, place) || wholeWith(place, host.size()))
                        strayBeyondTheRule = true;
                }
            }
            std::stable_sort(strays.begin(), strays.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            size_t next = 0;
            for (size_t h = 0; h <= host.size(); ++h) {
                for (; next < strays.size() && strays[next].first == h; ++next)
                    stream.push_back(strays[next].second);
                if (h < host.size())
                    stream.push_back(host[h]);
            }
        } else if (order == Order::Shuffled || order == Order::InTurn) {
            std::vector<size_t> next(these.size(), 0);
            for (;;) {
                std::vector<int> left;
                for (size_t c = 0; c < these.size(); ++c) {
                    if (next[c] < these[c].sent.size())
                        left.push_back(int(c));
                }
                if (left.empty())
                    break;
                const int c = left[size_t(choose.next(int(left.size())))];
                stream.push_back({first + c, these[size_t(c)].sent[next[size_t(c)]++]});
            }
        } else {
            for (size_t c = 0; c < these.size(); ++c) {
                for (int p : these[c].sent)
                    stream.push_back({first + int(c), p});
            }
        }
        // Taken in turn: some copy's packets came in more than one stretch.
        int stretches = stream.empty() ? 0 : 1;
        for (size_t x = 1; x < stream.size(); ++x)
            stretches += stream[x].first != stream[x - 1].first ? 1 : 0;
        if (ascends(order) && stretches > static_cast<int>(these.size()))
            out.inTurn = true;
        for (const auto& s : stream)
            packetsOnly.push_back(s.second);
        ownReading[size_t(number)] = onlyItsOwnReading(order, these, packetsOnly);
        std::array<int, kPackets> times{};
        int most = 0;
        for (int p : packetsOnly)
            most = std::max(most, ++times[size_t(p)]);
        tight[size_t(number)] = (order == Order::ModuleOrder || (order == Order::Stray && !strayBeyondTheRule))
            && most == static_cast<int>(these.size());
        out.longStray = out.longStray || longStray;
        out.longStrayWeighed = out.longStrayWeighed || (longStray && tight[size_t(number)]);
        copies.insert(copies.end(), these.begin(), these.end());
        streams.push_back(stream);
    }
    out.kept = std::all_of(ownReading.begin(), ownReading.end(), [](char c) { return c != 0; });
    // How each number's packets came, for a fault to show: "kit# 1: 0.0 0.1 1.1 ...",
    // each as copy.packet.
    // Written only for a fault: it would cost more than a read.
    const auto came = [&streams] {
        QString text;
        for (size_t number = 0; number < streams.size(); ++number) {
            text += QStringLiteral("\nkit# %1:").arg(number + 1);
            for (const auto& [copy, packet] : streams[number])
                text += QStringLiteral(" %1.%2").arg(copy).arg(packet);
        }
        return text;
    };

    // The numbers' packets mixed with each other, each number's in its order.
    std::vector<size_t> next(streams.size(), 0);
    std::vector<const QList<QByteArray>*> messages;
    for (const Copy& c : copies)
        messages.push_back(&c.made->messages);
    for (;;) {
        std::vector<int> left;
        for (size_t n = 0; n < streams.size(); ++n) {
            if (next[n] < streams[n].size())
                left.push_back(int(n));
        }
        if (left.empty())
            break;
        const int n = left[size_t(choose.next(int(left.size())))];
        const auto [copy, packet] = streams[size_t(n)][next[size_t(n)]++];
        out.dump += (*messages[size_t(copy)])[packet];
    }

    // What a kit of a number may be: one of its copies as they came, or a
    // copy of another reading of the same bytes. Each as the image part of
    // every packet it holds (the image holding it; none: it lacks the
    // packet); the copies as they came first.
    using Candidate = std::array<const QByteArray*, kPackets>;
    std::vector<std::vector<Candidate>> candidates(static_cast<size_t>(numbers));
    for (const Copy& c : copies) {
        Candidate own{};
        for (int p : c.sent)
            own[size_t(p)] = &c.made->image;
        candidates[size_t(c.number)].push_back(own);
    }
    for (int number = 0; number < numbers; ++number) {
        const auto& stream = streams[size_t(number)];
        std::vector<int> packets;
        for (const auto& s : stream)
            packets.push_back(s.second);
        const auto others = otherCopies(packets, counts[size_t(number)]);
        for (const auto& [s, e] : others) {
            Candidate other{};
            for (int x = s; x <= e; ++x) {
                const auto [copy, packet] = stream[size_t(x)];
                other[size_t(packet)] = &copies[size_t(copy)].made->image;
            }
            candidates[size_t(number)].push_back(other);
        }
    }

    // The four reads.
    static const QByteArray blank = [] {
        const DrumKitPtr blankKit = Resources::newBlankKit(QStringLiteral("TD-20"));
        return blankKit ? blankKit->toBinary() : QByteArray();
    }();
    if (blank.isEmpty()) {
        out.fault = QStringLiteral("no TD-20 blank kit");
        return out;
    }
    // Whether `got` is one of the number's candidates (of the first `count`
    // only, when given): its packets, the others blank where `blankAllowed`.
    const auto oneOf = [&](int number, const QByteArray& got, bool blankAllowed, size_t count) {
        if (number < 1 || number > numbers || got.size() != kImageBytes)
            return false;
        const auto& these = candidates[size_t(number - 1)];
        for (size_t i = 0; i < these.size() && i < count; ++i) {
            const Candidate& c = these[i];
            bool mine = true;
            int own = 0;
            for (int p = 0; p < kPackets && mine; ++p) {
                if (c[size_t(p)] && samePart(got, *c[size_t(p)], p))
                    ++own;
                else
                    mine = blankAllowed && samePart(got, blank, p);
            }
            if (mine && own > 0)
                return true;
        }
        return false;
    };
    std::vector<size_t> asCame(static_cast<size_t>(numbers), 0);   // per number, its copies as they came
    for (const Copy& c : copies)
        ++asCame[size_t(c.number)];
    const auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel(QStringLiteral("TD-20")),
                                                            QStringLiteral("TD-20"), QStringLiteral("TD-20"));
    const struct {
        const char* name;
        int answer;
    } answers[] = {{"Skip", BulkDump::Skip},
                   {"Ignore", BulkDump::Ignore},
                   {"Skip All", BulkDump::SkipAll},
                   {"Ignore All", BulkDump::IgnoreAll}};
    static const QRegularExpression kitNumber(QStringLiteral("kit# (\\d+)"));
    std::vector<std::pair<int, QByteArray>> unasked;   // the kits Skip loaded: no question was about them
    for (const auto& a : answers) {
        Answering prompts(a.answer);
        KitRowModel list;
        BulkDump::loadSysex(out.dump, settings, list, prompts);
        // The numbers a question named.
        std::set<int> named;
        for (const QString& q : prompts.asked) {
            if (const auto m = kitNumber.match(q); m.hasMatch())
                named.insert(m.captured(1).toInt());
        }
        const bool ignored = a.answer == BulkDump::Ignore || a.answer == BulkDump::IgnoreAll;
        std::vector<std::pair<int, QByteArray>> unaskedLeft = unasked;
        // Each kit row's number and image, written once for the checks below.
        std::vector<std::pair<int, QByteArray>> rows(size_t(list.rowCount()), {-1, QByteArray()});
        for (int r = 0; r < list.rowCount(); ++r) {
            if (list.isKitRow(r))
                rows[size_t(r)] = {list.cell(r, 2).toInt(), list.kitAt(r)->toBinary()};
        }
        for (int r = 0; r < list.rowCount(); ++r) {
            if (!list.isKitRow(r))
                continue;
            ++out.kitsLoaded;
            const auto& [number, got] = rows[size_t(r)];
            if (a.answer == BulkDump::Skip)
                unasked.push_back({number, got});
            // Blank packets only after Ignore on a question naming the
            // number (Ignore All answers the questions it does not show).
            const bool blankAllowed = ignored && (a.answer == BulkDump::IgnoreAll || named.count(number) > 0);
            const auto wasUnasked
                = std::find_if(unaskedLeft.begin(), unaskedLeft.end(), [&number = number, &got = got](const auto& u) {
                      return u.first == number && u.second == got;
                  });
            bool one = false;
            if (!blankAllowed) {
                one = oneOf(number, got, false, SIZE_MAX);
            } else if (wasUnasked != unaskedLeft.end()) {
                unaskedLeft.erase(wasUnasked);
                one = true;   // as Skip loaded it, and checked there
            } else {
                // Asked about as mixed or as short alike: a kit loaded
                // after Ignore is parted as the copies came.
                const bool asTheyCame = number >= 1 && number <= numbers && tight[size_t(number - 1)];
                one = oneOf(number, got, true, asTheyCame ? asCame[size_t(number - 1)] : SIZE_MAX);
            }
            if (!one) {
                out.fault = fault(a.name, number, r,
                                  blankAllowed ? QStringLiteral("not one copy's packets, even with blank ones")
                                               : QStringLiteral("not one whole copy, and no Ignore named it"))
                    + came();
                return out;
            }
        }
        // Ignored, a copy that came in a module's order, or one of
        // byte-identical copies, loads as it came, each in a kit of its own:
        // its packets, the rest blank. Neither is lost nor cut up,
        // where the bytes admit no other reading.
        if (!ignored)
            continue;
        // Ignored, every packet that came loads, in its own place in some
        // kit of its number.
        for (const Copy& c : copies) {
            for (int p : c.sent) {
                bool loaded = false;
                for (size_t k = 0; k < rows.size() && !loaded; ++k)
                    loaded = rows[k].first == c.number + 1 && samePart(rows[k].second, c.made->image, p);
                if (!loaded) {
                    out.fault = fault(a.name, c.number + 1, -1, QStringLiteral("packet %1 of a copy did not load").arg(p))
                        + came();
                    return out;
                }
                ++out.packetsLoaded;
            }
        }
        std::vector<char> used(size_t(list.rowCount()), 0);
        for (const Copy& c : copies) {
            if (!ownReading[size_t(c.number)] || (c.order != Order::ModuleOrder && c.order != Order::SameBytes))
                continue;
            bool found = false;
            for (int r = 0; r < list.rowCount() && !found; ++r) {
                if (used[size_t(r)] || rows[size_t(r)].first != c.number + 1)
                    continue;
                const QByteArray& got = rows[size_t(r)].second;
                bool same = got.size() == c.made->image.size();
                for (int p = 0; p < kPackets && same; ++p) {
                    const bool sent = std::find(c.sent.begin(), c.sent.end(), p) != c.sent.end();
                    same = samePart(got, sent ? c.made->image : blank, p);
                }
                used[size_t(r)] = same;
                found = same;
            }
            if (!found) {
                out.fault = fault(a.name, c.number + 1, -1, QStringLiteral("a copy did not load as it came")) + came();
                return out;
            }
        }
    }
    return out;
}

} // namespace KitCopies
