#pragma once
// Dumps built from known copies of TD-20 kits, and the check that a read of
// one never joins two copies. The ordinary suite runs it on a fixed set of
// seeds; a fuzz target runs it on whatever bytes the fuzzer makes.
//
// The bytes choose, for up to three kit numbers, how many copies of the kit
// came (one to three), which packets each copy lacks, and how the copies
// came: one after another in a module's order, one after another each in an
// order of its own, byte-identical in any order, or shuffled together. The
// numbers' packets are then mixed with each other. The dump is read four
// times (every question answered Skip, Ignore, Skip All, Ignore All), and
// every kit loaded must be one copy as it came, or after Ignore on a question
// naming its number one copy with packets of the blank kit.
//
// Some such dumps read the same as other copies would: packets 0-9 of one
// copy and 10-19 of another are one whole kit to any reader. A dump is kept
// only when its bytes admit no other reading, as a small brute force over
// each number's packets (not the reader) finds: copies one after another are
// the only split of the packets into that many runs or fewer, each run
// holding a packet number once (for copies in a module's order, the only such
// split with every run ascending); copies shuffled together allow no such
// split at all; byte-identical copies lack packets that nest (each copy's
// holes among those of a copy with more).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace KitCopies {

// The ways a kit number's copies come.
enum class Order {
    ModuleOrder,   // one after another, each ascending
    OwnOrder,      // one after another, each in an order of its own
    SameBytes,     // byte-identical copies, each in an order of its own
    Shuffled,      // packets of the copies taken in turn at random
};
constexpr int kOrders = 4;

struct Outcome {
    bool kept = false;      // the dump admits only its own reading: it was read
    QString fault;          // empty: every read held
    QByteArray dump;        // the dump built
    // How the kit numbers came, for a test to see that every way was tried.
    QList<Order> orders;
    int kitsLoaded = 0;     // over the four reads
};

// Builds a dump from `choices` (read as a stream of choices; past its end
// every choice is 0) and checks the four reads of it.
Outcome check(const QByteArray& choices);

// `count` bytes of choices from a seed, the same on every platform.
QByteArray choicesFromSeed(quint64 seed, int count = 256);

} // namespace KitCopies
