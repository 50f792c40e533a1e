// Which kit each packet of a dump goes to, what a kit lacks, and the texts
// that name kits and packets.

#include "formats/KitPackets.h"
#include "formats/DumpWarnings.h"
#include "backup/Resources.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

#include <vector>

using KitPackets::Arrival;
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
    // ("!" for a damaged packet), then the kit it went to and how.
    struct Step {
        int number, packet;
        const char* data;
        int kit;
        Arrival arrival;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<PacketSet> lacking;   // per kit at the end
        std::vector<PacketSet> missing;   // per kit: lacking and never met damaged
    };
    const Arrival New = Arrival::NewKit, Add = Arrival::Added, Rep = Arrival::Repeat;
    const Case cases[] = {
        {"in order", {{1, 0, "a", 0, New}, {1, 1, "b", 0, Add}, {1, 2, "c", 0, Add}}, {{}}, {{}}},
        {"interleaved",
         {{1, 0, "a", 0, New}, {2, 0, "x", 1, New}, {1, 1, "b", 0, Add}, {2, 2, "z", 1, Add}},
         {packets({2}), packets({1})}, {packets({2}), packets({1})}},
        {"a kit's later packets after another kit",
         {{1, 0, "a", 0, New}, {2, 0, "x", 1, New}, {2, 1, "y", 1, Add}, {2, 2, "z", 1, Add}, {1, 1, "b", 0, Add},
          {1, 2, "c", 0, Add}},
         {{}, {}}, {{}, {}}},
        {"a packet repeated with the same data",
         {{1, 0, "a", 0, New}, {1, 1, "b", 0, Add}, {1, 0, "a", 0, Rep}, {1, 2, "c", 0, Add}}, {{}}, {{}}},
        {"a whole kit's first packet again begins it anew",
         {{1, 0, "a", 0, New}, {1, 1, "b", 0, Add}, {1, 2, "c", 0, Add}, {1, 0, "a", 1, New}, {1, 1, "b", 1, Add},
          {1, 2, "c", 1, Add}},
         {{}, {}}, {{}, {}}},
        {"a whole kit's later packet again is a repeat",
         {{1, 0, "a", 0, New}, {1, 1, "b", 0, Add}, {1, 2, "c", 0, Add}, {1, 2, "c", 0, Rep}}, {{}}, {{}}},
        {"a packet with other data begins a new kit",
         {{1, 0, "a", 0, New}, {1, 1, "b", 0, Add}, {1, 1, "B", 1, New}, {1, 2, "c", 1, Add}},
         {packets({2}), packets({0})}, {packets({2}), packets({0})}},
        {"a kit without its first packet", {{1, 1, "b", 0, New}, {1, 2, "c", 0, Add}}, {packets({0})},
         {packets({0})}},
        {"a damaged packet, then the same packet sound",
         {{1, 0, "a", 0, New}, {1, 1, "!", 0, Add}, {1, 1, "!", 0, Rep}, {1, 1, "b", 0, Add}, {1, 2, "c", 0, Add}},
         {{}}, {{}}},
        {"a damaged packet stays lacking but is not missing",
         {{1, 0, "a", 0, New}, {1, 1, "!", 0, Add}, {1, 2, "c", 0, Add}}, {packets({1})}, {{}}},
        {"a damaged copy of a packet the kit holds", {{1, 0, "a", 0, New}, {1, 0, "!", 0, Rep}},
         {packets({1, 2})}, {packets({1, 2})}},
        {"a damaged first packet begins a kit", {{1, 0, "!", 0, New}, {1, 1, "b", 0, Add}},
         {packets({0, 2})}, {packets({2})}},
        // Packets past the layout (extension packets) are taken, not needed.
        {"a packet past the layout", {{1, 0, "a", 0, New}, {1, 5, "e", 0, Add}}, {packets({1, 2})},
         {packets({1, 2})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KitPackets::Tracker t(3);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            const KitPackets::Placed placed = QByteArray(s.data) == "!"
                ? t.placeDamaged(s.number, s.packet)
                : t.place(s.number, s.packet, KitPackets::fingerprint(withData(s.data)));
            EXPECT_EQ(placed.kit, s.kit) << "step " << i;
            EXPECT_EQ(placed.arrival, s.arrival) << "step " << i;
        }
        ASSERT_EQ(t.kitCount(), static_cast<int>(c.lacking.size()));
        for (int k = 0; k < t.kitCount(); ++k) {
            EXPECT_EQ(t.lacking(k), c.lacking[k]) << "kit " << k;
            EXPECT_EQ(t.missing(k), c.missing[k]) << "kit " << k;
            EXPECT_EQ(t.whole(k), c.lacking[k].none()) << "kit " << k;
        }
    }
}

// A kit number that came as more than one kit, one of them short, is mixed:
// nothing in the bytes tells which copy its packets belong to. Sound copies
// one after the other are not. TD-20 kits of 20 packets.
TEST(KitPackets, AKitNumberOfSeveralCopiesOneShortIsMixed)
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
        {"a later dump after a missing middle packet", {{1, 'a', 0, 19, 10}, {1, 'b', 0, 19}}, {1, 1}, {true, true}},
        {"two copies interleaved by halves",
         {{2, 'a', 0, 9}, {2, 'b', 0, 9}, {2, 'a', 10, 19}, {2, 'b', 10, 19}}, {2, 2, 2}, {true, true, true}},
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
