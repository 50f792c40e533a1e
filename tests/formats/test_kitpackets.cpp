// Which kit each packet of a dump goes to, what a kit lacks, and the texts
// that name kits and packets.

#include "formats/KitPackets.h"
#include "formats/DumpWarnings.h"
#include "backup/Resources.h"
#include "support/HeapInUse.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <cstdio>
#include <array>
#include <set>
#include <vector>

using KitPackets::PacketSet;

namespace {

// A message carrying `data` (a checksum byte after it).
Sysex::Message withData(const QByteArray& data)
{
    Sysex::Message m;
    m.data = data + "c";
    return m;
}

PacketSet packets(std::initializer_list<int> list)
{
    PacketSet set;
    for (int p : list)
        set.set(p);
    return set;
}

TEST(KitPackets, WhereEachPacketGoes)
{
    // A layout of three packets. Each step: kit number, packet, its data
    // ("!" for a damaged packet), then the kit it went to (-1: none).
    struct Step {
        int number, packet;
        const char* data;
        int kit;
    };
    struct Kit {
        PacketSet lacking;
        PacketSet missing;   // lacking and never met damaged
        bool mixed = false;
        bool loads = true;   // on Ignore
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<Kit> kits;   // in the order they began
    };
    const PacketSet all = packets({0, 1, 2});
    const Case cases[] = {
        {"in order", {{1, 0, "a", 0}, {1, 1, "b", 0}, {1, 2, "c", 0}}, {{}}},
        {"two numbers interleaved",
         {{1, 0, "a", 0}, {2, 0, "x", 1}, {1, 1, "b", 0}, {2, 2, "z", 1}},
         {{packets({2}), packets({2})}, {packets({1}), packets({1})}}},
        {"a kit's later packets after another kit",
         {{1, 0, "a", 0}, {2, 0, "x", 1}, {2, 1, "y", 1}, {2, 2, "z", 1}, {1, 1, "b", 0}, {1, 2, "c", 0}},
         {{}, {}}},
        {"a whole kit's first packet again begins a copy",
         {{1, 0, "a", 0}, {1, 1, "b", 0}, {1, 2, "c", 0}, {1, 0, "a", 1}, {1, 1, "b", 1}, {1, 2, "c", 1}},
         {{}, {}}},
        // A packet with other data begins a copy, but either packet 1 may
        // as well be a copy of its own taken in turn (a, B, c with b among
        // them, or a, b, c with B): each packet loads as a kit of its own.
        {"a packet with other data at a sure bound",
         {{1, 0, "a", 0}, {1, 1, "b", 1}, {1, 1, "B", 2}, {1, 2, "c", 3}},
         {{packets({1, 2}), packets({1, 2}), true},
          {packets({0, 2}), packets({0, 2}), true},
          {packets({0, 2}), packets({0, 2}), true},
          {packets({0, 1}), packets({0, 1}), true}}},
        // Copies in no order: in a module's order four copies, more than
        // the most times one packet came, so any two packets may be of two
        // copies: each loads as a kit of its own.
        {"copies in no order, one after the other",
         {{1, 2, "c", 0}, {1, 0, "a", 1}, {1, 1, "b", 2}, {1, 1, "B", 3}, {1, 0, "A", 4}, {1, 2, "C", 5}},
         {{packets({0, 1}), packets({0, 1}), true},
          {packets({1, 2}), packets({1, 2}), true},
          {packets({0, 2}), packets({0, 2}), true},
          {packets({0, 2}), packets({0, 2}), true},
          {packets({1, 2}), packets({1, 2}), true},
          {packets({0, 1}), packets({0, 1}), true}}},
        {"a kit without its first packet", {{1, 1, "b", 0}, {1, 2, "c", 0}}, {{packets({0}), packets({0})}}},
        // A packet repeated could be a second copy: the same bytes make
        // the same kits whichever copy it is taken for.
        {"a packet repeated with the same data",
         {{1, 0, "a", 0}, {1, 1, "b", 0}, {1, 0, "a", 1}, {1, 2, "c", 0}},
         {{}, {packets({1, 2}), packets({1, 2})}}},
        {"the same bytes twice, the second copy short, in no order",
         {{1, 1, "b", 0}, {1, 2, "c", 0}, {1, 0, "a", 0}, {1, 1, "b", 1}, {1, 2, "c", 1}},
         {{}, {packets({0}), packets({0})}}},
        {"a damaged packet stays lacking but is not missing",
         {{1, 0, "a", 0}, {1, 1, "!", 0}, {1, 2, "c", 0}}, {{packets({1}), {}}}},
        {"a damaged first packet begins a kit", {{1, 0, "!", 0}, {1, 1, "b", 0}},
         {{packets({0, 2}), packets({2})}}},
        // The damaged packet could be a copy taken in turn as much as the
        // end of the first copy: the same as above; the kit of the damaged
        // packet alone holds nothing to load.
        {"a damaged packet, then the same packet sound",
         {{1, 0, "a", 0}, {1, 1, "!", 1}, {1, 1, "b", 2}, {1, 2, "c", 3}},
         {{packets({1, 2}), packets({1, 2}), true},
          {all, packets({0, 2}), true, false},
          {packets({0, 2}), packets({0, 2}), true},
          {packets({0, 1}), packets({0, 1}), true}}},
        // Packets past the layout (extension packets) are taken, not needed.
        {"a packet past the layout", {{1, 0, "a", 0}, {1, 5, "e", 0}}, {{packets({1, 2}), packets({1, 2})}}},
        // Read in a module's order: packet 0 opens the second copy, and the
        // first is short of it.
        {"a copy short of its first packet, then a whole one",
         {{1, 1, "b", 0}, {1, 2, "c", 0}, {1, 0, "A", 1}, {1, 1, "B", 1}, {1, 2, "C", 1}},
         {{packets({0}), packets({0})}, {}}},
        // Packet 2 of the first copy came after packet 0 of the second: the
        // copies out of a module's order beside each other (c, b, A, C, B).
        {"copies out of order with a packet either copy may claim",
         {{1, 2, "c", 0}, {1, 1, "b", 1}, {1, 0, "A", 2}, {1, 2, "C", 3}, {1, 1, "B", 4}},
         {{packets({0, 1}), packets({0, 1}), true},
          {packets({0, 2}), packets({0, 2}), true},
          {packets({1, 2}), packets({1, 2}), true},
          {packets({0, 1}), packets({0, 1}), true},
          {packets({0, 2}), packets({0, 2}), true}}},
        // An extension packet goes on with the copy before it, in a
        // module's order.
        {"an extension packet between two copies of packet 0",
         {{1, 0, "a", 0}, {1, 5, "e", 0}, {1, 0, "A", 1}},
         {{packets({1, 2}), packets({1, 2})}, {packets({1, 2}), packets({1, 2})}}},
        {"two copies shuffled packet by packet",
         {{1, 0, "a", 0}, {1, 0, "A", 1}, {1, 1, "b", 2}, {1, 1, "B", 3}, {1, 2, "c", 4}, {1, 2, "C", 5}},
         {{packets({1, 2}), packets({1, 2}), true},
          {packets({1, 2}), packets({1, 2}), true},
          {packets({0, 2}), packets({0, 2}), true},
          {packets({0, 2}), packets({0, 2}), true},
          {packets({0, 1}), packets({0, 1}), true},
          {packets({0, 1}), packets({0, 1}), true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KitPackets::Tracker t(3);
        std::vector<int> seen;
        for (const Step& s : c.steps) {
            const KitPackets::Placed placed = QByteArray(s.data) == "!"
                ? t.placeDamaged(s.number, s.packet)
                : t.place(s.number, s.packet, KitPackets::fingerprint(withData(s.data)));
            seen.push_back(placed.occurrence);
        }
        t.settle();
        for (size_t i = 0; i < c.steps.size(); ++i)
            EXPECT_EQ(t.kitOf(seen[i]), c.steps[i].kit) << "step " << i;
        ASSERT_EQ(t.kitCount(), static_cast<int>(c.kits.size()));
        for (int k = 0; k < t.kitCount(); ++k) {
            const Kit& kit = c.kits[size_t(k)];
            EXPECT_EQ(t.lacking(k), kit.lacking) << "kit " << k;
            EXPECT_EQ(t.missing(k), kit.missing) << "kit " << k;
            EXPECT_EQ(t.whole(k), kit.lacking.none()) << "kit " << k;
            EXPECT_EQ(t.mixed(k), kit.mixed) << "kit " << k;
            EXPECT_EQ(t.loadsOnIgnore(k), kit.loads) << "kit " << k;
        }
    }
}

// A kit number is mixed when the bytes cannot tell its copies apart; copies
// one after the other, whole or short, are told apart. TD-20 kits of 20
// packets.
TEST(KitPackets, AKitNumberIsMixedWhenTheBytesCannotTellItsCopiesApart)
{
    // Packets `first` to `last` of copy `copy` (its data) of kit `number`;
    // `skip` left out; a damaged one broken off by a status byte.
    struct Run {
        int number;
        char copy;
        int first, last;
        int skip = -1;
        int damaged = -1;
    };
    struct Case {
        const char* what;
        std::vector<Run> runs;
        std::vector<int> numbers;   // of each kit, in the order kits began
        std::vector<bool> mixed;    // of each kit
    };
    const Case cases[] = {
        // Copies one after another in a module's order: the first short.
        {"a later dump filling a missing first packet",
         {{1, 'a', 1, 19}, {2, 'a', 0, 19}, {1, 'b', 0, 19}, {2, 'b', 0, 19}},
         {1, 2, 1, 2}, {false, false, false, false}},
        // The hole is not where the next copy begins: the copies part where
        // packet 0 comes again.
        {"a later dump after a missing middle packet", {{1, 'a', 0, 19, 10}, {1, 'b', 0, 19}}, {1, 1}, {false, false}},
        // Three copies in a module's order, no packet more than twice: a
        // kit per packet.
        {"two copies interleaved by halves",
         {{2, 'a', 0, 9}, {2, 'b', 0, 9}, {2, 'a', 10, 19}, {2, 'b', 10, 19}}, std::vector<int>(40, 2),
         std::vector<bool>(40, true)},
        {"two copies one after the other", {{1, 'a', 0, 19}, {1, 'b', 0, 19}}, {1, 1}, {false, false}},
        {"the same copy twice in a row", {{1, 'a', 0, 19}, {1, 'a', 0, 19}}, {1, 1}, {false, false}},
        {"one copy short", {{1, 'a', 0, 19, 0}, {2, 'a', 0, 19}}, {1, 2}, {false, false}},
        {"a second copy with a damaged packet", {{1, 'a', 0, 19}, {1, 'b', 0, 19, -1, 7}}, {1, 1}, {false, false}},
    };
    const QByteArray td20 = SysexBuilder::bytes({0x00, 0x7A});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QByteArray dump;
        for (const Run& r : c.runs) {
            for (int p = r.first; p <= r.last; ++p) {
                if (p == r.skip)
                    continue;
                QByteArray m = SysexBuilder::message(td20, 0x72, r.number - 1, p,
                                                     SysexBuilder::kitPacketData(td20, p, QByteArray(4, r.copy)));
                if (p == r.damaged)
                    m = m.left(20) + SysexBuilder::bytes({0x90});
                dump += m;
            }
        }
        KitPackets::Sorter sorter(QStringLiteral("TD-20"));
        DumpWarnings warnings;
        qsizetype pos = 0;
        while (const auto m = Sysex::nextMessage(dump, pos))
            sorter.take(*m, warnings);
        sorter.finish();
        const KitPackets::Tracker& kits = sorter.kits();
        ASSERT_EQ(kits.kitCount(), static_cast<int>(c.numbers.size()));
        for (int k = 0; k < kits.kitCount(); ++k) {
            EXPECT_EQ(kits.kitNumber(k) + 1, c.numbers[size_t(k)]) << "kit " << k;
            EXPECT_EQ(sorter.mixed(k), c.mixed[size_t(k)]) << "kit " << k;
            // Each kit's sound packets once, in packet order.
            int last = -1;
            for (const KitPackets::Sorter::Packet& p : sorter.packetsOf(k)) {
                EXPECT_EQ(p.kit, k);
                EXPECT_GT(p.packet, last);
                EXPECT_TRUE(kits.holds(k, p.packet));
                last = p.packet;
            }
            size_t held = 0;
            for (int p = 0; p < 20; ++p)
                held += kits.holds(k, p) ? 1 : 0;
            EXPECT_EQ(sorter.packetsOf(k).size(), held);
        }
    }
}

// Packets of kit number 1 of a 20-packet layout as they came: each the copy
// it came from and its packet number; its data tell the copies apart.
using Sent = std::vector<std::pair<char, int>>;

Sent run(char copy, int first, int last)
{
    Sent sent;
    for (int p = first; p <= last; ++p)
        sent.push_back({copy, p});
    return sent;
}

Sent joined(std::initializer_list<Sent> parts)
{
    Sent all;
    for (const Sent& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<int> range(int first, int last)
{
    std::vector<int> r;
    for (int p = first; p <= last; ++p)
        r.push_back(p);
    return r;
}

// Places `sent` and settles: the tracker, and each packet's occurrence. A
// small copy letter is a damaged packet of that copy.
std::vector<int> placeAll(KitPackets::Tracker& t, const Sent& sent)
{
    std::vector<int> seen;
    for (const auto& [copy, p] : sent) {
        seen.push_back(std::islower(copy) ? t.placeDamaged(1, p).occurrence
                                          : t.place(1, p, KitPackets::fingerprint(withData(QByteArray(1, copy) + char('0' + p))))
                                                .occurrence);
    }
    t.settle();
    return seen;
}

// placeAll, and every kit of the number asked about as mixed, or none.
std::vector<int> placeAllAsked(KitPackets::Tracker& t, const Sent& sent, bool mixed)
{
    const std::vector<int> seen = placeAll(t, sent);
    for (int k = 0; k < t.kitCount(); ++k)
        EXPECT_EQ(t.mixed(k), mixed) << "kit " << k;
    return seen;
}

// The packets of each kit that loads on Ignore, in the order kits began.
std::vector<std::vector<int>> loadedOnIgnore(const KitPackets::Tracker& t)
{
    std::vector<std::vector<int>> loaded;
    for (int k = 0; k < t.kitCount(); ++k) {
        if (!t.loadsOnIgnore(k))
            continue;
        std::vector<int> held;
        for (int p = 0; p < 20; ++p) {
            if (t.holds(k, p))
                held.push_back(p);
        }
        loaded.push_back(held);
    }
    return loaded;
}

// Each packet's kit, as the copy and packet of every packet it holds, kits in
// the order they began; every packet that came is in exactly one kit.
std::vector<Sent> kitsOf(const KitPackets::Tracker& t, const Sent& sent, const std::vector<int>& seen)
{
    std::vector<Sent> kits(size_t(t.kitCount()));
    for (size_t i = 0; i < sent.size(); ++i) {
        const int k = t.kitOf(seen[i]);
        EXPECT_GE(k, 0) << "packet " << i << " went to no kit";
        if (k < 0)
            continue;
        if (!std::islower(sent[i].first)) {
            EXPECT_TRUE(t.holds(k, sent[i].second)) << "packet " << i << " not in its place";
        }
        kits[size_t(k)].push_back(sent[i]);
    }
    return kits;
}

// No kit holds packets of two copies (a damaged packet, small letter, is
// one of its copy).
void expectOneCopyEach(const std::vector<Sent>& kits)
{
    for (size_t k = 0; k < kits.size(); ++k) {
        std::set<char> copies;
        for (const auto& [copy, p] : kits[k])
            copies.insert(char(std::toupper(copy)));
        EXPECT_LE(copies.size(), 1u) << "kit " << k;
    }
}

// The README's examples of copies of one kit number, and the shapes an
// earlier rule left packets out of or joined two copies in: each loads as
// the README says, every packet in its own place in exactly one kit, no kit
// of two copies.
TEST(KitPackets, TheReadmeExamplesLoadAsWorded)
{
    struct Case {
        const char* what;
        Sent sent;
        bool mixed;
        std::vector<Sent> kits;   // in the order they began
        bool joins = false;       // copies the bytes cannot tell from one
    };
    const auto R = [](char copy, int first, int last) { return run(copy, first, last); };
    const Case cases[] = {
        {"C 0-19, D 0-19", joined({R('C', 0, 19), R('D', 0, 19)}), false, {R('C', 0, 19), R('D', 0, 19)}},
        {"C 0-19, A 3-5", joined({R('C', 0, 19), R('A', 3, 5)}), false, {R('C', 0, 19), R('A', 3, 5)}},
        {"C 0-9, A 10-19, C 10-19", joined({R('C', 0, 9), R('A', 10, 19), R('C', 10, 19)}), false,
         {joined({R('C', 0, 9), R('A', 10, 19)}), R('C', 10, 19)}, true},
        {"C 0-4, A 1, C 5-19", joined({R('C', 0, 4), R('A', 1, 1), R('C', 5, 19)}), true,
         {R('C', 0, 0), R('C', 1, 4), R('A', 1, 1), R('C', 5, 5), R('C', 6, 19)}},
        {"C 0-4, A 4, C 5-19", joined({R('C', 0, 4), R('A', 4, 4), R('C', 5, 19)}), true,
         {R('C', 0, 2), R('C', 3, 3), R('C', 4, 4), R('A', 4, 4), R('C', 5, 5), R('C', 6, 19)}},
        {"C 0-19, A 18-19", joined({R('C', 0, 19), R('A', 18, 19)}), true,
         {R('C', 0, 17), R('C', 18, 19), R('A', 18, 19)}},
        {"C 0-9, A 10-12, C 10-19", joined({R('C', 0, 9), R('A', 10, 12), R('C', 10, 19)}), true,
         {R('C', 0, 9), R('A', 10, 12), R('C', 10, 12), R('C', 13, 19)}},
        {"C 0-4, A 5-8, C 5, B 8, C 6-10",
         joined({R('C', 0, 4), R('A', 5, 8), R('C', 5, 5), R('B', 8, 8), R('C', 6, 10)}), true,
         {R('C', 0, 4), R('A', 5, 5), R('A', 6, 8), R('C', 5, 5), R('B', 8, 8), R('C', 6, 8), R('C', 9, 10)}},
        {"C 13-15, A 15-16, B 15, C 16-18", joined({R('C', 13, 15), R('A', 15, 16), R('B', 15, 15), R('C', 16, 18)}),
         true,
         {R('C', 13, 13), R('C', 14, 14), R('C', 15, 15), R('A', 15, 15), R('A', 16, 16), R('B', 15, 15),
          R('C', 16, 16), R('C', 17, 18)}},
        {"C 0-5, A 6-9, C 6-12, B 9-12, C 13-19",
         joined({R('C', 0, 5), R('A', 6, 9), R('C', 6, 12), R('B', 9, 12), R('C', 13, 19)}), true,
         {R('C', 0, 5), R('A', 6, 9), R('C', 6, 8), R('C', 9, 9), R('C', 10, 12), R('B', 9, 12), R('C', 13, 19)}},
        // Sessions.
        {"S 0-9, T 10-19", joined({R('S', 0, 9), R('T', 10, 19)}), false, {joined({R('S', 0, 9), R('T', 10, 19)})},
         true},
        {"S 0-7, T 4-19", joined({R('S', 0, 7), R('T', 4, 19)}), true,
         {R('S', 0, 3), R('S', 4, 7), R('T', 4, 7), R('T', 8, 19)}},
        {"S 0-9, T 9-19", joined({R('S', 0, 9), R('T', 9, 19)}), true,
         {R('S', 0, 7), R('S', 8, 8), R('S', 9, 9), R('T', 9, 9), R('T', 10, 10), R('T', 11, 19)}},
        {"S 0-1, T 1-19", joined({R('S', 0, 1), R('T', 1, 19)}), true,
         {R('S', 0, 0), R('S', 1, 1), R('T', 1, 1), R('T', 2, 2), R('T', 3, 19)}},
        {"S 0-1, T 0-19", joined({R('S', 0, 1), R('T', 0, 19)}), true, {R('S', 0, 1), R('T', 0, 1), R('T', 2, 19)}},
        {"S 2-19, X 0-19, T 1-19", joined({R('S', 2, 19), R('X', 0, 19), R('T', 1, 19)}), false,
         {R('S', 2, 19), R('X', 0, 19), R('T', 1, 19)}},
        {"S 0-8, T 0-12", joined({R('S', 0, 8), R('T', 0, 12)}), false, {R('S', 0, 8), R('T', 0, 12)}},
        {"S 5-19, T 10-19", joined({R('S', 5, 19), R('T', 10, 19)}), false, {R('S', 5, 19), R('T', 10, 19)}},
        // A damaged packet is a packet of its copy like any other.
        {"C 0-9, A 10-12, C 10-18, C's 19 damaged", joined({R('C', 0, 9), R('A', 10, 12), R('C', 10, 18), R('c', 19, 19)}),
         true, {R('C', 0, 9), R('A', 10, 12), R('C', 10, 12), joined({R('C', 13, 18), R('c', 19, 19)})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KitPackets::Tracker t(20);
        const std::vector<int> seen = placeAllAsked(t, c.sent, c.mixed);
        const std::vector<Sent> kits = kitsOf(t, c.sent, seen);
        EXPECT_EQ(kits, c.kits);
        if (!c.joins)
            expectOneCopyEach(kits);
    }
}

// Where rule 3 reads more copies than the most times one packet came, each
// packet is a kit of its own, loaded after Ignore.
TEST(KitPackets, CopiesOutnumberingThePacketsThatCameTwiceLoadEachPacketApart)
{
    const Sent shapes[] = {
        joined({run('C', 0, 9), {{'A', 3}}, run('C', 10, 19), run('D', 0, 9), {{'B', 5}}, run('D', 10, 19)}),
        joined({run('S', 0, 9), run('T', 0, 14), run('U', 13, 19)}),
    };
    for (const Sent& sent : shapes) {
        KitPackets::Tracker t(20);
        const std::vector<int> seen = placeAllAsked(t, sent, true);
        ASSERT_EQ(t.kitCount(), static_cast<int>(sent.size()));
        for (int k = 0; k < t.kitCount(); ++k)
            EXPECT_TRUE(t.loadsOnIgnore(k));
        expectOneCopyEach(kitsOf(t, sent, seen));
    }
}

// What module sessions leave (a whole copy, then a reception begun in the
// middle of the kit; a dump cut short, then a whole one; two receptions
// begun at packet 0 and ended early; two begun late and run to the end)
// reads one copy after another, as it came, though a block of three or more
// packets taken in turn would read as well: such a reading makes no more
// whole copies, or leaves a block as long as the stretch beside it.
TEST(KitPackets, ACopyCutShortBesideAWholeOneReadsAsItCame)
{
    struct Case {
        const char* what;
        Sent sent;
        std::vector<std::vector<int>> kits;
        std::vector<size_t> came;   // how many packets, as they came, each kit takes
    };
    const Case cases[] = {
        {"whole, then its last packets again", joined({run('X', 0, 19), run('S', 15, 19)}), {range(0, 19), range(15, 19)},
         {20, 5}},
        {"cut short, then whole", joined({run('S', 0, 8), run('X', 0, 19)}), {range(0, 8), range(0, 19)}, {9, 20}},
        // The same shape, made of C's packets 0-9 and A's 10-19 by hand:
        // nothing in the bytes tells it from the first.
        {"whole of two, then C's last packets",
         joined({run('C', 0, 9), run('A', 10, 19), run('C', 10, 19)}), {range(0, 19), range(10, 19)}, {20, 10}},
        {"whole with its last packet damaged, then its last packets again",
         joined({run('X', 0, 18), {{'x', 19}}, run('S', 15, 19)}), {range(0, 18), range(15, 19)}, {20, 5}},
        {"two ended early", joined({run('S', 0, 8), run('T', 0, 12)}), {range(0, 8), range(0, 12)}, {9, 13}},
        {"three ended early", joined({run('S', 0, 8), run('T', 0, 12), run('U', 0, 15)}),
         {range(0, 8), range(0, 12), range(0, 15)}, {9, 13, 16}},
        {"two begun late", joined({run('S', 5, 19), run('T', 10, 19)}), {range(5, 19), range(10, 19)}, {15, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KitPackets::Tracker t(20);
        const std::vector<int> seen = placeAllAsked(t, c.sent, false);
        EXPECT_EQ(loadedOnIgnore(t), c.kits);
        size_t i = 0;
        for (size_t kit = 0; kit < c.came.size(); ++kit) {
            for (size_t n = 0; n < c.came[kit]; ++n, ++i)
                EXPECT_EQ(t.kitOf(seen[i]), int(kit)) << i;
        }
    }
}

// Sessions whose bytes are as well strays of another copy: a copy followed
// by one begun at packet 0 that ends earlier (its last packets could begin
// the second copy in any order but a module's), and a whole copy beside one
// that holds only a packet or two of its first or last (a stray packet or
// two taken in turn). Each is asked about as mixed; Ignore loads the first
// as it came and parts the whole copy of the others at the bound.
// Receptions of one 20-packet kit, each a run of its packets with data of its
// own, one after another: every session of two (each run any first and last
// packet) and a sample of three. Each loads as it came (a reception begun
// past the last one's last packet reading as one copy with it, and
// receptions that share no packet number as one copy), or is one of
// the shapes the README names as mixed: runs parted only within four packets
// of a bound between them (where they share a few packet numbers), or more runs than
// the most times one packet came, each packet apart. None leaves out a
// packet or joins two runs that overlap.
TEST(KitPackets, SessionsLoadAsTheyCameOrAsANamedShape)
{
    struct Session {
        int first, last;
    };
    int asCame = 0, sharing = 0, apart = 0;
    const auto check = [&](const std::vector<Session>& sessions) {
        Sent sent;
        std::vector<int> sessionOf;
        for (size_t i = 0; i < sessions.size(); ++i) {
            for (int p = sessions[i].first; p <= sessions[i].last; ++p) {
                sent.push_back({char('S' + i), p});
                sessionOf.push_back(int(i));
            }
        }
        std::array<int, 20> times{};
        int most = 0;
        for (const auto& [copy, p] : sent)
            most = std::max(most, ++times[size_t(p)]);
        // As they came: a reception begun past the last packet before it
        // goes on with it, and receptions that share no packet number are
        // one copy.
        std::vector<int> runOf(sent.size(), 0);
        std::vector<std::pair<size_t, size_t>> runs{{0, 0}};
        for (size_t x = 1; x < sent.size(); ++x) {
            if (sent[x].second <= sent[x - 1].second && most > 1)
                runs.push_back({x, x});
            runs.back().second = x;
            runOf[x] = int(runs.size() - 1);
        }

        KitPackets::Tracker t(20);
        const std::vector<int> seen = placeAll(t, sent);
        std::vector<std::set<int>> runsOfKit(size_t(t.kitCount()));
        std::vector<int> kitSize(size_t(t.kitCount()), 0);
        for (size_t x = 0; x < sent.size(); ++x) {
            const int k = t.kitOf(seen[x]);
            ASSERT_GE(k, 0) << "packet " << x << " left out";
            ASSERT_TRUE(t.holds(k, sent[x].second));
            runsOfKit[size_t(k)].insert(runOf[x]);
            ++kitSize[size_t(k)];
        }
        for (const auto& r : runsOfKit)
            ASSERT_EQ(r.size(), 1u) << "a kit of two runs";
        if (t.kitCount() == static_cast<int>(runs.size())) {
            ++asCame;
            return;
        }
        for (int k = 0; k < t.kitCount(); ++k)
            ASSERT_TRUE(t.mixed(k));
        if (static_cast<int>(runs.size()) > most) {
            ASSERT_EQ(t.kitCount(), static_cast<int>(sent.size()));
            ++apart;
            return;
        }
        // Parted only within four packets of a bound between runs that
        // share one to four packet numbers.
        ++sharing;
        for (size_t x = 1; x < sent.size(); ++x) {
            if (runOf[x] != runOf[x - 1] || t.kitOf(seen[x]) == t.kitOf(seen[x - 1]))
                continue;
            const auto [b, e] = runs[size_t(runOf[x])];
            const bool nearStart = x - b <= 4 && runOf[x] > 0;
            const bool nearEnd = e - x + 1 <= 4 && size_t(runOf[x]) + 1 < runs.size();
            ASSERT_TRUE(nearStart || nearEnd) << "parted at packet " << x;
        }
    };
    std::vector<Session> all;
    for (int first = 0; first < 20; ++first) {
        for (int last = first; last < 20; ++last)
            all.push_back({first, last});
    }
    for (const Session& s : all) {
        for (const Session& u : all) {
            SCOPED_TRACE(testing::Message() << "S " << s.first << "-" << s.last << ", T " << u.first << "-" << u.last);
            check({s, u});
        }
    }
    std::mt19937 random(57);
    for (int i = 0; i < 20000; ++i) {
        const Session s = all[random() % all.size()], u = all[random() % all.size()], v = all[random() % all.size()];
        SCOPED_TRACE(testing::Message() << "S " << s.first << "-" << s.last << ", T " << u.first << "-" << u.last
                                        << ", U " << v.first << "-" << v.last);
        check({s, u, v});
    }
    // Of 44,100 sessions of two and 20,000 of three.
    std::printf("sessions: %d as they came, %d sharing a few packets, %d each packet apart\n", asCame, sharing, apart);
    EXPECT_GT(asCame, 40000);
}

TEST(KitPackets, ATD3KitAndItsNameAreNotReadAsAnotherCopyTakenInTurn)
{
    struct Step {
        int packet;
        const char* data;
        int kit;
    };
    const Step steps[] = {{0, "module", 0}, {0, "file", 1}, {1, "name", 1}};
    KitPackets::Tracker t(KitPackets::layoutSize(QStringLiteral("TD-3")));
    std::vector<int> seen;
    for (const Step& s : steps)
        seen.push_back(t.place(4, s.packet, KitPackets::fingerprint(withData(s.data))).occurrence);
    t.settle();
    ASSERT_EQ(t.kitCount(), 2);
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_EQ(t.kitOf(seen[i]), steps[i].kit) << "step " << i;
    for (int k = 0; k < 2; ++k) {
        EXPECT_TRUE(t.whole(k)) << "kit " << k;
        EXPECT_FALSE(t.mixed(k)) << "kit " << k;
    }
}

TEST(KitPackets, TheChecksumIsNoPartOfWhatTellsPacketsApart)
{
    Sysex::Message a = withData("data");
    Sysex::Message b = a;
    b.data.back() = 'x';
    EXPECT_EQ(KitPackets::fingerprint(a), KitPackets::fingerprint(b));
    EXPECT_NE(KitPackets::fingerprint(a), KitPackets::fingerprint(withData("datA")));
}

// A tracker's counts grow with the kit numbers that came, not with every
// number there could be: a read of a few packets holds a few hundred bytes
// of them (a table of every number's every packet was 64 KB), and the
// fewest kits the packets make are counted the same.
TEST(KitPackets, ATrackerHoldsCountsOnlyForTheKitNumbersThatCame)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> placed;   // (kit number, packet)
        int numbers;        // kit numbers counted
        qint64 atLeast;     // the fewest kits
    };
    std::vector<Case> cases = {
        {"nothing", {}, 0, 0},
        {"one packet", {{5, 0}}, 1, 1},
        {"a kit's packets twice", {{5, 0}, {5, 1}, {5, 0}, {5, 1}}, 1, 2},
        {"two numbers, one twice", {{5, 0}, {127, 3}, {127, 3}}, 2, 3},
    };
    Case every{"one packet of every kit number", {}, KitPackets::kMaxKitNumbers, KitPackets::kMaxKitNumbers};
    for (int n = 0; n < KitPackets::kMaxKitNumbers; ++n)
        every.placed.push_back({n, n % KitPackets::kMaxPackets});
    cases.push_back(every);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = heapInUse();
        KitPackets::Tracker t(20);
        for (const auto& [number, packet] : c.placed)
            t.place(number, packet, 1);
        EXPECT_EQ(t.numbersCounted(), c.numbers);
        EXPECT_EQ(t.kitsAtLeast(), c.atLeast);
        if (c.numbers <= 2) {
            EXPECT_LT(heapInUse() - before, 16 * 1024);
        }
    }
}

TEST(KitPackets, LayoutsAndTexts)
{
    struct Layout {
        const char* module;
        int packets;
    };
    const Layout layouts[] = {{"TD-20", 20}, {"td-20exp", 20}, {"TD-12", 16}, {"TD-10", 13}, {"TD-10EXP", 13},
                              {"TD-8", 13},  {"TD-6", 13},     {"TD-3", 1},   {"TD-30", 0}};
    for (const Layout& l : layouts)
        EXPECT_EQ(KitPackets::layoutSize(QLatin1String(l.module)), l.packets) << l.module;

    EXPECT_EQ(KitPackets::kitText(5, QString()), "kit# 5");
    EXPECT_EQ(KitPackets::kitText(12, "Rock"), "kit# 12 \"Rock\"");
    EXPECT_EQ(KitPackets::packetsText(packets({7})), "packet# 0x7");
    EXPECT_EQ(KitPackets::packetsText(packets({0, 10, 11, 12, 19})), "packets# 0x0, 0xA-0xC, 0x13");
    EXPECT_EQ(KitPackets::packetsText(packets({126, 127})), "packets# 0x7E-0x7F");
}

// What the kit classes cut a kit into when it is written is what a read takes
// as whole: the blank kit of each model, as the SysEx writer renders it,
// travels in packets of exactly the module's lengths, every one of which the
// model's layout holds sound; a byte less or more is not.
TEST(KitPackets, TheWriterCutsKitsAsTheReaderJudgesThem)
{
    for (const SysexBuilder::ModelKit& k : SysexBuilder::modelKits()) {
        SCOPED_TRACE(k.module);
        const KitPackets::Layout layout(QLatin1String(k.module));
        EXPECT_EQ(layout.size(), k.namePacket < 0 ? k.packets.size() : k.namePacket);
        for (int p = 0; p < 128; ++p)
            EXPECT_EQ(layout.carries(p), p < k.carried) << p;
        for (int p = 0; p < k.packets.size(); ++p) {
            const qsizetype length = k.packets[p].size();
            EXPECT_TRUE(layout.fits(p, length)) << p;
            EXPECT_FALSE(layout.fits(p, k.lengthsKnown ? length - 1 : p == 0 ? 7 : 29)) << p;
            EXPECT_EQ(layout.fits(p, length + 1), !k.lengthsKnown) << p;
        }
        EXPECT_FALSE(layout.fits(0, 0));

        // No blank kit ships for the TD-10s.
        const DrumKitPtr blank = Resources::newBlankKit(QLatin1String(k.module));
        ASSERT_EQ(blank != nullptr, k.lengthsKnown);
        if (!blank)
            continue;
        QList<SysexBlock> blocks = blank->toSysexBlocks();
        if (const QByteArray extra = blank->toSysexExtra(); !extra.isEmpty())
            blocks.append(SysexBlock{blocks.size(), extra});
        ASSERT_EQ(blocks.size(), k.packets.size());
        for (const SysexBlock& b : blocks) {
            EXPECT_EQ(b.data.size() - 1, k.packets[b.part].size()) << "packet " << b.part;
            EXPECT_TRUE(layout.fits(static_cast<int>(b.part), b.data.size() - 1)) << "packet " << b.part;
        }
    }
}

} // namespace
