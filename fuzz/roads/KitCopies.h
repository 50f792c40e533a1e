#pragma once
// Dumps built from known copies of TD-20 kits, and the check that a read of
// one never joins two copies. The ordinary suite runs it on a fixed set of
// seeds; a fuzz target runs it on whatever bytes the fuzzer makes.
//
// The bytes choose first how many kit numbers (one to three), and per number
// how its copies came and how many (one to three): one after another in a
// module's order, one after another each in an order of its own,
// byte-identical in any order, shuffled together, taken in turn each in a
// module's order, or a copy with strays of each other copy inside it (one to
// four packets, in one place or in several). Then what each copy lacks
// (nothing, a few packets, or all but a run of them), the orders, and how the
// numbers' packets mix. Every dump
// built is read four times (every question answered Skip, Ignore, Skip All,
// Ignore All).
//
// After Skip or Skip All every kit loaded must be one copy as it came,
// whole. Some bytes are as well a dump of other copies: packets 0-9 of one
// copy and 10-19 of another are one whole kit to any reader. So a kit may
// also be a whole copy of another reading of the same bytes, found by the
// check's own brute force over each number's packets, not by the reader:
// copies one after another, each in ascending order, no more of them than
// came (or, where no packet number came twice, one copy in an order of its
// own).
//
// After Ignore on a question naming its number (or Ignore All), a kit not
// loaded unasked must be one copy's packets with the rest from the blank
// kit. Where the number's copies came one after another, or as one copy
// with strays of the others inside it (each copy's in one place, beside the
// host's packet of its own number or not; a stray of three or more packets
// only inside a host with no packet missing between its first and its last,
// whole or cut short, where its own packets make no whole copy with the
// host's before it, nor with those after it, and a host cut short holds
// more packets than it on either side), each in a module's order
// and as few as any reading needs (the most times one packet came), it must
// be one copy's packets as the copies came, whether the question was about a
// mixed or a short kit: the bytes are as well copies taken in turn, and a kit
// that joins a packet to others in one such reading may join two copies in
// another.
// Otherwise it may be one copy's packets of another reading too. Where a
// number's bytes admit no reading but its own (copies in a module's order,
// the only split into as many copies as the most times one packet came,
// copies taken in turn counted; byte-identical copies, whose holes nest),
// Ignore must also load each of its copies as it came.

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
    InTurn,        // packets of the copies taken in turn at random, each copy ascending
    Stray,         // the first copy ascending, one to four packets of each other one inside it
};
constexpr int kOrders = 6;

struct Outcome {
    bool kept = false;      // every number's bytes admit only its own reading
    QString fault;          // empty: every read held
    QByteArray dump;        // the dump built
    // How the kit numbers came, for a test to see that every way was tried.
    QList<Order> orders;
    int kitsLoaded = 0;     // over the four reads
    bool inTurn = false;    // some number's copies came taken in turn, each ascending
    bool beside = false;    // a stray came beside the host's packet of its own number
    bool longStray = false;         // a stray copy of three or more packets in one place
    bool longStrayWeighed = false;  // one the rule weighs as a copy taken in turn (its number checked as it came)
    int packetsLoaded = 0;  // packets found loaded in their own place after Ignore or Ignore All
};

// Builds a dump from `choices` (read as a stream of choices; past its end
// every choice is 0) and checks the four reads of it.
Outcome check(const QByteArray& choices);

// `count` bytes of choices from a seed, the same on every platform.
QByteArray choicesFromSeed(quint64 seed, int count = 256);

} // namespace KitCopies
