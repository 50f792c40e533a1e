#pragma once
// How one kit number's packets, in the order they came, are read as copies
// of that kit: which packets go to one kit together, and whether the bytes
// can tell the copies apart (KitPackets.h states the rule). A pure function
// of packet numbers and fingerprints, so that the rule is tested on its own.

#include <QtGlobal>

#include <span>
#include <vector>

namespace KitPackets {

// One packet of the number as it came.
struct Arrival {
    quint64 print = 0;   // a fingerprint of its data
    quint8 packet = 0;   // its packet number
    bool damaged = false;
};

// How the number's packets were read.
enum class Reading : quint8 {
    None,        // no packet of the number came
    SameBytes,   // byte-identical copies, whatever their order
    Runs,        // copies one after another, each surely as it came
    Mixed,       // the bytes cannot tell the copies apart: asked about
};

struct CopyReading {
    Reading reading = Reading::None;
    // The copies read: the copies one after another, or where the bytes
    // cannot tell them apart at all, as for byte-identical copies, the most
    // times one packet came.
    int copies = 0;
    // `copies` is only the fewest copies the packets can be: more copies in
    // a module's order than the most times one packet came, where any two
    // packets may be of two copies.
    bool fewestCopies = false;
    int kits = 0;
    // Per packet, the kit it goes to (kits numbered in the order they began).
    std::vector<quint32> kitOf;
};

// `layoutSize`: the packets of a whole kit (0: not known).
CopyReading readCopies(std::span<const Arrival> arrivals, int layoutSize);

} // namespace KitPackets
