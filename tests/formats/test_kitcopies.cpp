// Dumps built from known copies of kits (KitCopies, the generator a fuzz
// target shares), read with every answer: no kit loaded joins two copies.

#include "KitCopies.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <vector>

namespace {

// A fixed set of seeds; each builds a dump of one to three kit numbers and
// checks the four reads of it. Every dump is read, those whose bytes are
// also a dump of other copies too, and every way copies come many times.
TEST(KitCopies, NoReadJoinsTwoCopiesOnAnyAnswer)
{
    // KIT_COPIES_SEEDS runs another number of seeds, for a longer run by hand.
    const quint64 kSeeds = qEnvironmentVariableIsSet("KIT_COPIES_SEEDS")
        ? qEnvironmentVariable("KIT_COPIES_SEEDS").toULongLong()
        : 5000;
    std::map<KitCopies::Order, int> read;
    int own = 0, other = 0, kits = 0, severalNumbers = 0, inTurn = 0, beside = 0, longStray = 0, longWeighed = 0;
    qint64 packetsLoaded = 0;
    // Seeds a long run once found faults at, read on every run.
    std::vector<quint64> seeds{419322, 661243, 964870};
    for (quint64 seed = 1; seed <= kSeeds; ++seed)
        seeds.push_back(seed);
    for (const quint64 seed : seeds) {
        const KitCopies::Outcome o = KitCopies::check(KitCopies::choicesFromSeed(seed));
        ++(o.kept ? own : other);
        kits += o.kitsLoaded;
        severalNumbers += o.orders.size() > 1 ? 1 : 0;
        inTurn += o.inTurn ? 1 : 0;
        beside += o.beside ? 1 : 0;
        longStray += o.longStray ? 1 : 0;
        longWeighed += o.longStrayWeighed ? 1 : 0;
        packetsLoaded += o.packetsLoaded;
        for (KitCopies::Order order : o.orders)
            ++read[order];
        EXPECT_TRUE(o.fault.isEmpty()) << "seed " << seed << ": " << o.fault.toStdString() << "\n"
                                       << o.dump.toHex(' ').toStdString();
    }
    // Of 5,000 dumps about 620 admit only their own reading (copies taken in
    // turn counted), the other 4,380 another too (or none of copies one
    // after another); 3,300 hold more than one kit number, 1,700 copies
    // taken in turn, 580 a stray of three or more packets, 100 of them one
    // that must part as it came; after Ignore and Ignore All every packet
    // that came is found loaded in its place.
    EXPECT_GE(own, 600);
    EXPECT_GE(other, 1500);
    EXPECT_GE(severalNumbers, 1500);
    EXPECT_GT(kits, 15000);
    EXPECT_GE(inTurn, 1200);
    EXPECT_GE(beside, 100);
    EXPECT_GE(longWeighed, 80);
    EXPECT_GT(packetsLoaded, 100000);
    std::printf("%llu dumps: %d admit only their own reading, %d another too; %d of several kit numbers, %d with "
                "copies taken in turn, %d with a stray beside its number's packet, %d with a stray of three or more "
                "packets (%d of them weighed as taken in turn); %d kits loaded, %lld packets found loaded in their place "
                "after Ignore\n",
                static_cast<unsigned long long>(seeds.size()), own, other, severalNumbers, inTurn, beside, longStray,
                longWeighed, kits, static_cast<long long>(packetsLoaded));
    for (int order = 0; order < KitCopies::kOrders; ++order)
        EXPECT_GE(read[KitCopies::Order(order)], 1000) << "order " << order;
}

// Choices that run out read as zeros: the empty input is one kit, whole.
TEST(KitCopies, AnEmptyInputIsOneWholeKit)
{
    const KitCopies::Outcome o = KitCopies::check(QByteArray());
    EXPECT_TRUE(o.kept);
    EXPECT_TRUE(o.fault.isEmpty()) << o.fault.toStdString();
    EXPECT_EQ(o.kitsLoaded, 4);
}

} // namespace
