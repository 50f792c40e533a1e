// Which kit each packet of a dump goes to, what a kit lacks, and the texts
// that name kits and packets.

#include "formats/KitPackets.h"
#include "formats/DumpWarnings.h"
#include "backup/Resources.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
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
        // them, or a, b, c with B): no packet lies with the same others in
        // every reading, so nothing of the number loads.
        {"a packet with other data at a sure bound",
         {{1, 0, "a", -1}, {1, 1, "b", -1}, {1, 1, "B", -1}, {1, 2, "c", -1}},
         {{all, all, true, false}, {all, all, true, false}}},
        // Copies in no order read the same as copies taken in turn (c, a,
        // B, then b, A, C as well as c, a, b, then B, A, C): asked about,
        // and no kit of them loads, as none could be sure of one copy.
        {"copies in no order, one after the other",
         {{1, 2, "c", -1}, {1, 0, "a", -1}, {1, 1, "b", -1}, {1, 1, "B", -1}, {1, 0, "A", -1}, {1, 2, "C", -1}},
         {{all, all, true, false}, {all, all, true, false}}},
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
        // end of the first copy: the same as above.
        {"a damaged packet, then the same packet sound",
         {{1, 0, "a", -1}, {1, 1, "!", -1}, {1, 1, "b", -1}, {1, 2, "c", -1}},
         {{all, all, true, false}, {all, all, true, false}}},
        // Packets past the layout (extension packets) are taken, not needed.
        {"a packet past the layout", {{1, 0, "a", 0}, {1, 5, "e", 0}}, {{packets({1, 2}), packets({1, 2})}}},
        // Packet 0 could close the first copy or open the second: only the
        // order a module sends in tells, so the number is asked about.
        {"a copy short of its first packet, then a whole one",
         {{1, 1, "b", 0}, {1, 2, "c", 0}, {1, 0, "A", 1}, {1, 1, "B", 1}, {1, 2, "C", 1}},
         {{packets({0}), packets({0}), true}, {{}, {}, true}}},
        // Packet 2 of the first copy came after packet 0 of the second: the
        // copies out of a module's order beside each other (c, b, A, C, B).
        {"copies out of order with a packet either copy may claim",
         {{1, 2, "c", -1}, {1, 1, "b", -1}, {1, 0, "A", -1}, {1, 2, "C", -1}, {1, 1, "B", -1}},
         {{all, all, true, false}, {all, all, true, false}}},
        // An extension packet between two copies of packet 0 may close the
        // first copy or open the second, whichever order copies came in: it
        // goes to none, each packet 0 to its own copy.
        {"a packet either copy may claim goes to none",
         {{1, 0, "a", 0}, {1, 5, "e", -1}, {1, 0, "A", 1}},
         {{packets({1, 2}), packets({1, 2}), true}, {packets({1, 2}), packets({1, 2}), true}}},
        {"two copies shuffled packet by packet",
         {{1, 0, "a", -1}, {1, 0, "A", -1}, {1, 1, "b", -1}, {1, 1, "B", -1}, {1, 2, "c", -1}, {1, 2, "C", -1}},
         {{all, all, true, false}, {all, all, true, false}}},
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
        {"a later dump filling a missing first packet",
         {{1, 'a', 1, 19}, {2, 'a', 0, 19}, {1, 'b', 0, 19}, {2, 'b', 0, 19}},
         {1, 2, 1, 2}, {true, false, true, false}},
        // The hole is not where the next copy begins: the copies part where
        // packet 0 comes again.
        {"a later dump after a missing middle packet", {{1, 'a', 0, 19, 10}, {1, 'b', 0, 19}}, {1, 1}, {false, false}},
        // One placeholder per copy: nothing of them loads.
        {"two copies interleaved by halves",
         {{2, 'a', 0, 9}, {2, 'b', 0, 9}, {2, 'a', 10, 19}, {2, 'b', 10, 19}}, {2, 2}, {true, true}},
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

// Copies one after another whose bound is sure, with a packet of one copy
// beside the other's packet of its own number: a packet or two beside the
// bound could be a copy taken in turn, so the number is asked about, and
// what Ignore keeps of it is what lies together in every such reading. Kits
// of 20 packets; each copy's packets are written as copy letter and number.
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

TEST(KitPackets, APacketBesideItsNumberAtASureBoundIsAskedAbout)
{
    struct Case {
        const char* what;
        Sent sent;
        std::vector<std::vector<int>> kits;   // the packets of each kit that loads on Ignore
    };
    const Case cases[] = {
        // C 3-4 could be a copy of their own as much as A 4 (or A 4 with
        // C 5): only C 0-2 and C 6-19 lie together in every reading.
        {"A's packet 4 after C's", joined({run('C', 0, 4), {{'A', 4}}, run('C', 5, 19)}), {range(0, 2), range(6, 19)}},
        {"A's packet 0 after C's", joined({run('C', 0, 0), {{'A', 0}}, run('C', 1, 19)}), {{0}, range(2, 19)}},
        // C 9 could join A 10 as a copy, C 10-11 be one of their own.
        {"A's packet 10 before C's", joined({run('C', 0, 9), {{'A', 10}}, run('C', 10, 19)}), {range(0, 8), range(12, 19)}},
        // Three packets are weighed where taking them in turn makes a whole
        // copy that the reading one after another does not: C 0-9 with A
        // 10-12 is no whole copy, C 0-9 with C 10-19 is, and so is C 0-9, A
        // 10-12 with C 13-19. A's packets lie together in every reading.
        {"A's packets 10-12 before C's", joined({run('C', 0, 9), run('A', 10, 12), run('C', 10, 19)}),
         {range(0, 9), range(10, 12), range(10, 12), range(13, 19)}},
        // Strays of two copies beside C's packet of their number: only C
        // going on after both, each a copy taken in turn, parts B's 15 from
        // C's 16.
        {"A's 15-16 and B's 15 among C's", joined({run('C', 13, 15), run('A', 15, 16), {{'B', 15}}, run('C', 16, 18)}),
         {{17, 18}}},
        // C whole going on past A's block and B's, each a copy taken in turn,
        // is as few copies as the three cut short that came one after
        // another: no kit joins A's packets or B's with C's. (C 0-5 going
        // on with A 6-8, B 9-12 and C 13-19 reads as well.)
        {"A's 6-9 and B's 9-12 in two places among C's",
         joined({run('C', 0, 5), run('A', 6, 9), run('C', 6, 12), run('B', 9, 12), run('C', 13, 19)}),
         {range(0, 5), {6, 7}, range(6, 8), range(10, 12), {11, 12}, range(13, 19)}},
        // A copy cut short goes on past a block as well: C 0-15 with A's
        // 6-9 taken in turn is as few copies as the two cut short that came
        // one after another (C 0-5 with A 6-9, and C 6-15), and so is C 0-5,
        // A 6-9 with C 10-15, C 6-9 taken in turn.
        {"A's 6-9 among C's cut short", joined({run('C', 0, 5), run('A', 6, 9), run('C', 6, 15)}),
         {range(0, 5), range(6, 9), range(6, 9), range(10, 15)}},
        {"A's 4-7 and B's 7-10 among C's begun and cut short",
         joined({run('C', 2, 3), run('A', 4, 7), run('C', 4, 10), run('B', 7, 10), run('C', 11, 14)}),
         {{2, 3}, {4, 5}, range(4, 6), range(8, 10), {9, 10}, range(11, 14)}},
        // A damaged packet is a packet of its copy like any other: C with
        // one damaged still goes on past A's block.
        {"A's packets 10-12 before C's, C's last damaged",
         joined({run('C', 0, 9), run('A', 10, 12), run('C', 10, 18), {{'c', 19}}}),
         {range(0, 9), range(10, 12), range(10, 12), range(13, 18)}},
        {"A's 6-9 among C's cut short, one of C's damaged",
         joined({run('C', 0, 5), run('A', 6, 9), run('C', 6, 10), {{'c', 11}}, run('C', 12, 15)}),
         {range(0, 5), range(6, 9), range(6, 9), {10, 12, 13, 14, 15}}},
        {"A's 10-12 and B's 10-12 in one place among C's",
         joined({run('C', 0, 9), run('A', 10, 12), run('B', 10, 12), run('C', 10, 19)}),
         {range(0, 9), range(10, 12), range(10, 12), range(10, 12), range(13, 19)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KitPackets::Tracker t(20);
        const std::vector<int> seen = placeAllAsked(t, c.sent, true);
        EXPECT_EQ(loadedOnIgnore(t), c.kits);
        // A lone packet of A's goes to no kit; no kit holds packets of two copies.
        const auto aPackets = std::count_if(c.sent.begin(), c.sent.end(), [](const auto& s) { return s.first == 'A'; });
        std::map<int, std::set<char>> copiesOf;
        for (size_t i = 0; i < c.sent.size(); ++i) {
            if (t.kitOf(seen[i]) >= 0)
                copiesOf[t.kitOf(seen[i])].insert(char(std::toupper(c.sent[i].first)));
            if (c.sent[i].first == 'A' && aPackets == 1) {
                EXPECT_EQ(t.kitOf(seen[i]), -1);
            }
        }
        for (const auto& [kit, copies] : copiesOf)
            EXPECT_EQ(copies.size(), 1u) << "kit " << kit;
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
TEST(KitPackets, SessionsThatReadAsWellAsStraysAreAskedAbout)
{
    struct Case {
        const char* what;
        Sent sent;
        std::vector<std::vector<int>> kits;
    };
    const Case cases[] = {
        {"whole, then its first packets again", joined({run('X', 0, 19), run('S', 0, 8)}), {range(0, 19), range(0, 8)}},
        {"whole, then its last two packets again", joined({run('X', 0, 19), run('S', 18, 19)}),
         {range(0, 17), {18, 19}, {18, 19}}},
        {"its first packet, then whole", joined({run('S', 0, 0), run('T', 0, 19)}), {{0}, range(2, 19)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KitPackets::Tracker t(20);
        placeAllAsked(t, c.sent, true);
        EXPECT_EQ(loadedOnIgnore(t), c.kits);
    }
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
