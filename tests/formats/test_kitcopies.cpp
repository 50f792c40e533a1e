// Dumps built from known copies of kits (KitCopies, the generator a fuzz
// target shares), read with every answer: no kit loaded joins two copies.

#include "KitCopies.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// A fixed set of seeds; each builds a dump of one to three kit numbers and
// checks the four reads of it. Dumps whose bytes read the same as other
// copies are not read (the generator says which), but every way copies come
// must be read many times.
TEST(KitCopies, NoReadJoinsTwoCopiesOnAnyAnswer)
{
    std::map<KitCopies::Order, int> read;
    int kept = 0, kits = 0;
    for (quint64 seed = 1; seed <= 400; ++seed) {
        const KitCopies::Outcome o = KitCopies::check(KitCopies::choicesFromSeed(seed));
        if (!o.kept)
            continue;
        ++kept;
        kits += o.kitsLoaded;
        for (KitCopies::Order order : o.orders)
            ++read[order];
        EXPECT_TRUE(o.fault.isEmpty()) << "seed " << seed << ": " << o.fault.toStdString() << "\n"
                                       << o.dump.toHex(' ').toStdString();
    }
    EXPECT_GE(kept, 200);
    EXPECT_GT(kits, 1000);
    for (int order = 0; order < KitCopies::kOrders; ++order)
        EXPECT_GE(read[KitCopies::Order(order)], 30) << "order " << order;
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
