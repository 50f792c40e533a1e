#pragma once
// Which packets each kit of a SysEx dump got. A kit travels as numbered
// packets (the third address byte of its DT1 messages, the kit number being
// the second); it is whole only when every packet of its module's layout
// arrived sound. The dump reader and the splitter both sort a dump's kit
// packets with a Sorter, so a file and its split parts are judged alike.
//
// A kit number may come more than once: a dump sent twice, two dumps joined,
// a reception that began in the middle of a kit. A kit loaded without a
// question is, byte for byte, one copy that the data hold whole; packets of
// two copies never share a kit. Once the last packet has come, each kit
// number's packets are sorted into copies, in dump order:
//  - Byte-identical copies (every arrival of a packet number with the same
//    data) load unasked whatever their order: the i-th arrival of each
//    packet goes to the i-th kit, as many kits as the most times one packet
//    came; a kit short of a packet is asked about as short.
//  - Otherwise copies that came one after another are runs of the number's
//    packets, each run holding a packet number at most once: two arrivals of
//    one packet number need a copy to begin between them. When the reading
//    with the fewest such copies is the only one (every packet lies in the
//    same copy in every fewest reading), and its copies hold their packets
//    in the order a module sends them (ascending; one copy alone may come in
//    any order), and no packets beside a bound weighed as a copy taken in
//    turn (below) part it, it is taken: a whole copy loads unasked, a short
//    one is asked about as short of its packets.
//  - Otherwise the rule reads (the README says the same):
//
// Where the bytes cannot tell the copies of a kit number apart (copies
// shuffled together, a copy's packets out of a module's ascending order beside
// another copy, a copy short of its first packet before one that has it, a
// stray packet of one copy among another's), the number is asked about once,
// as "Mixed Kit", naming each copy that came. Skip leaves out every copy of
// that number; Ignore keeps each copy with only the packets that surely are
// its own, the rest from the blank kit. The readings weighed are those of the
// fewest copies: copies one after another, in any order or each in a module's
// ascending order, and copies taken in turn: the packets at a bound between
// two copies (any number where those readings leave the bound open; where it
// is sure, a packet or two, or more where the copy they part goes on past
// them, none of the copies it joins being whole, to a whole copy, or with no
// packet missing where each block holds fewer packets than the other copy has
// in a row beside it), in ascending order, may be a copy of their own taken in
// turn between the other copy's packets (copy C's packets 0-4, A's packet 1,
// then C's packets 5-19), and a copy may go on after up to eight copies that
// follow it, a packet or two of each taken in turn (C's packets 13-15, A's
// 15-16, B's 15, then C's 16-18), or more where it goes on so, past blocks of
// several copies in as many places (C's packets 0-5, A's 6-9, C's 6-12, B's
// 9-12, then C's 13-19). A packet that lies with other packets in one reading
// but apart from them in another reading of as few copies is left out; so is
// the number, if nothing certain is left. Copies shuffled packet by packet or
// sent out of ascending order beside another copy (the same packet numbers in
// the same places could be copies taken in turn) are left out whole. The one
// exception: after Ignore, a copy sent as packets 1-19 then 0, followed by a
// copy short of packet 0, is read as a module would send it (the first copy
// short of packet 0, the second whole). Copies one after another whose bounds
// are all sure are asked about too where a packet or two beside a bound could
// be a copy taken in turn: copy C's packets 0-4, A's packet 4, then C's
// packets 5-19 load after Ignore as C's packets 0-2 and C's packets 6-19, two
// kits. Some dumps cannot be told from others at all: packets 0-9 of one copy
// followed by packets 10-19 of another read as one whole kit. So three or more
// packets at a sure bound are never weighed as a copy taken in turn out of a
// copy that is whole one after another, nor, where no whole copy goes on past
// them, where they hold as many packets as the stretch beside them, as
// receptions begun at packet 0 and ended early leave them (S's packets 0-8,
// then T's 0-12, read as they came): copy C's packets 0-9, A's packets 10-12,
// then C's packets 10-19 load after Ignore as four kits (C's 0-9, A's 10-12,
// C's 10-12, C's 13-19), and so do C's packets 0-5, A's 6-9, then C's 6-15
// (C's 0-5, A's 6-9, C's 6-9, C's 10-15), but C's packets 0-9, A's packets
// 10-19, then C's packets 10-19 read as a whole copy followed by one begun at
// packet 10, as a reception begun in the middle of a kit leaves them.
//
// Ignore thus keeps, of a mixed number, each copy's packets that lie in one
// copy of every reading weighed (a module's order alone decides the one
// exception), parted where copies taken in turn part them.
// What else the bytes cannot show, and so what these rules may misread:
//  - a copy in an order of its own, alone, reads as it came, even if its
//    packets came from two;
//  - byte-identical copies short of packets that do not nest (one short of
//    packet 3, another of packet 5): they read as a whole kit and one short
//    of both;
//  - after Ignore on a mixed number, a copy sent out of ascending order
//    followed by a short one: "A whole as 1..19, 0, then B short of packet
//    0" reads as A short of packet 0, then a whole kit of A's packet 0 and
//    B's others. Such a number is never loaded unasked.
// Every kit loaded unasked is thus one whole copy, or one whole copy of
// another reading of the same bytes of no more copies than came; every kit
// loaded after Ignore, one copy's packets (and blank ones) in every reading
// weighed.

// A damaged packet (address read, data not) is a packet of its copy like any
// other, marked damaged: the kit lacks it, and is asked about where it
// stands. A packet whose data are not as long as its place in the layout is
// damaged too: a short one would leave a hole in the kit, a long one is not
// what the module sends.
//
// A packet number no kit of the module carries goes to no kit (the reader
// and the splitter warn about it).

#include "formats/DumpWarnings.h"
#include "kits/drumKit.h"
#include "sysex/SysexCodec.h"

#include <QString>
#include <QStringList>

#include <bitset>
#include <deque>
#include <span>
#include <vector>

namespace KitPackets {

// A packet number is one 7-bit address byte.
constexpr int kMaxPackets = 128;
constexpr int kMaxKitNumbers = 128;
using PacketSet = std::bitset<kMaxPackets>;

// What a kit of one module travels as, found once per read: the packets a
// whole kit holds, the packet numbers a kit may carry at all (its layout,
// then this program's own extension packets), and the data length of each,
// as the kit classes cut a kit into packets when it is written.
class Layout {
public:
    // `module` letter case ignored. A module whose kits travel in no dump
    // has an empty layout that carries any packet and any length.
    explicit Layout(const QString& module);

    // A whole kit holds packets 0 to size() - 1.
    int size() const { return m_packets; }
    bool carries(int packet) const { return packet >= 0 && packet < m_carried; }
    // The packet's data (the checksum not counted) are as long as its place.
    bool fits(int packet, qsizetype dataBytes) const
    {
        return m_length ? m_length(packet).holds(dataBytes) : dataBytes > 0;
    }
    // The packet's data are longer than its place (never so where the
    // lengths are not known).
    bool tooLong(int packet, qsizetype dataBytes) const { return m_length && dataBytes > m_length(packet).most; }

private:
    int m_packets = 0;
    int m_carried = 0;
    PacketLength (*m_length)(int packet) = nullptr;
};

// The packets of a whole kit of `module` (letter case ignored) are numbered
// 0 to layoutSize - 1; 0 for a module whose kits travel in no dump.
int layoutSize(const QString& module);

// "kit# 5", or with a name "kit# 5 \"Rock\""; `kitNumber` counts from 1.
QString kitText(int kitNumber, const QString& name);
// "packet# 0x7", or "packets# 0x0, 0xA-0x13" for more than one.
QString packetsText(const PacketSet& packets);

// "the bytes cannot tell its copies apart": why a mixed kit number is asked
// about or left out.
QString mixedText();
// "kit# 5", "kit# 5 \"Rock\"" or "kit# 5 \"Rock\", \"Jazz\"": a kit number
// with the name of each copy that came named.
QString kitText(int kitNumber, const QStringList& names);

// What tells a packet's data from other data: a fingerprint of the message's
// data without its checksum.
quint64 fingerprint(const Sysex::Message& m);

// One packet of a kit number as it came: the tracker keeps every one, in
// dump order, and sorts them into copies once the last has come.
struct Placed {
    int occurrence = -1;   // its index among every packet placed
    bool more = false;     // the fewest kits the data can hold grew by it
};

// A kit's packets while its number is sorted into copies: their indices
// among the number's packets, in dump order.
using Members = std::span<const quint32>;

class Tracker {
public:
    explicit Tracker(int layoutSize);

    // A packet that arrived sound (or is taken as such), with the
    // fingerprint of its data.
    Placed place(int kitNumber, int packet, quint64 print);
    // A packet whose address was read but whose data were not whole.
    Placed placeDamaged(int kitNumber, int packet);
    // The fewest kits the packets placed so far make: per kit number, the
    // most times one packet number came. A bound checked while reading.
    qint64 kitsAtLeast() const { return m_atLeast; }

    // After the last packet: sorts the packets into copies by the rules
    // above. Everything below holds after it.
    void settle();

    int kitCount() const { return static_cast<int>(m_kits.size()); }
    int kitNumber(int kit) const { return m_kits[kit].number; }
    // The kit number a packet came with.
    int kitNumberOf(int occurrence) const { return m_seen[size_t(occurrence)].number; }
    // The kit a packet went to, or -1: a packet no copy can surely claim.
    int kitOf(int occurrence) const { return m_kitOf[size_t(occurrence)]; }
    bool holds(int kit, int packet) const { return m_kits[kit].held.test(packet); }
    // Layout packets the kit does not hold (damaged ones included).
    PacketSet lacking(int kit) const { return m_layout & ~m_kits[kit].held; }
    // Layout packets the kit neither holds nor met damaged: those nobody
    // has said anything about yet.
    PacketSet missing(int kit) const { return lacking(kit) & ~m_kits[kit].damaged; }
    bool whole(int kit) const { return lacking(kit).none(); }

    // The kit's number is asked about once, as mixed: its copies cannot
    // be told apart by the bytes alone.
    bool mixed(int kit) const { return m_reading[size_t(kitNumber(kit))] >= Reading::ByOrder; }
    // Ignored, the mixed kit loads (with what it lacks from the blank kit);
    // a kit whose every packet is uncertain, and copies shuffled together,
    // do not.
    bool loadsOnIgnore(int kit) const { return m_kits[kit].loads; }
    // How many copies of the kit's number came, as a split counts those it
    // leaves out: the copies of the reading taken (for byte-identical ones
    // the most times one packet came), or for copies shuffled together the
    // most times one packet came.
    int copies(int kitNumber) const { return m_copies[size_t(kitNumber & (kMaxKitNumbers - 1))]; }

private:
    // How a kit number's packets were sorted into copies, the sure ones first.
    enum class Reading : quint8 {
        None,         // no packet of the number came
        SameBytes,    // byte-identical copies, whatever their order
        Runs,         // copies one after another: every packet's copy is sure
        ByOrder,      // sure only by the order a module sends (ascending): asked
        InTurn,       // sure one after another, but a copy taken in turn parts them: asked
        Uncertain,    // packets either of two copies may claim: asked
        OutOfOrder,   // a copy out of a module's order beside another: asked, none loads
        Shuffled,     // more copies than came: copies shuffled together: asked, none loads
    };
    struct Seen {
        quint64 print = 0;
        quint8 number = 0;
        quint8 packet = 0;
        bool damaged = false;
    };
    struct Kit {
        PacketSet held;
        PacketSet damaged;
        size_t begin = 0;   // its first packet's occurrence: kits follow the order they began
        int number = 0;
        bool loads = true;
    };

    Placed add(int kitNumber, int packet, quint64 print, bool damaged);
    // The steps of settle() for one kit number's packets (`seen`, in dump order).
    void settleNumber(int number, const std::vector<int>& seen);
    bool sameBytes(const std::vector<int>& seen) const;
    void readSameBytes(int number, const std::vector<int>& seen, int most);
    void openPlaceholders(int number, int first, int copies);
    void readRuns(int number, const std::vector<int>& seen, const std::vector<int>& starts,
                  const std::vector<char>& sure);
    // Whether it parted any kit.
    bool keepWhatCopiesInTurnJoin(const std::vector<int>& seen, const std::vector<int>& latest,
                                  const std::vector<int>& earliest, int firstKit);
    // Parts each kit where `cuts` say: (kit counted from firstKit, the index
    // among its packets where a part begins). Kit t's packets are flat[from[t]]
    // to flat[from[t + 1] - 1].
    void partAtCuts(const std::vector<int>& seen, int firstKit, std::vector<std::pair<size_t, size_t>>& cuts,
                    const std::vector<quint32>& flat, const std::vector<quint32>& from);
    void partKit(int kit, const std::vector<int>& seen, Members xs,
                 const std::vector<int>& together);
    // Opens a kit of `number`; its index.
    int open(int number, size_t begin);
    void join(int kit, int occurrence);

    PacketSet m_layout;
    std::deque<Seen> m_seen;          // every packet placed, in dump order (a deque: no copy as it grows)
    std::vector<quint32> m_counts;    // per kit number and packet: how often it came
    std::vector<quint32> m_most;      // per kit number: the most times one packet came
    qint64 m_atLeast = 0;
    std::deque<Kit> m_kits;           // a deque: a hostile dump of a million tiny kits grows it without copies
    std::vector<int> m_kitOf;         // per occurrence
    std::vector<Reading> m_reading = std::vector<Reading>(kMaxKitNumbers, Reading::None);
    std::vector<int> m_copies = std::vector<int>(kMaxKitNumbers, 0);
};

// The kit messages of one read or split, sorted into kits by the rules above:
// the reader and the splitter hand every kit message to one Sorter, so that a
// split's kits part holds exactly the kits a read loads without a question.
class Sorter {
public:
    // What became of one kit message.
    struct Taken {
        enum Kind {
            NoKit,    // its packet number no kit of the module carries (warned about)
            Placed,   // it is a packet of its kit number; its kit is known after finish()
        };
        Kind kind = NoKit;
        int occurrence = -1;   // Placed: see Tracker::kitOf
        bool more = false;     // Placed: the fewest kits the data can hold grew by it
        // Its data were read whole and are as long as its place in the
        // layout (a short one would leave a hole, a long one is not what the
        // module sends). Its checksum is not looked at.
        bool sound = false;
    };

    // A kit message's packet, in the dump it came in.
    struct Packet {
        int kit;           // after finish()
        int packet;
        qsizetype start;   // where its message starts in the dump
        size_t taken;      // how many sound packets the sorter took before it
        int occurrence;
        int number;        // its kit number
    };

    explicit Sorter(const QString& module);

    const Layout& layout() const { return m_layout; }
    const Tracker& kits() const { return m_tracker; }

    // Sorts one kit message (its address read). A packet of no kit goes
    // into `warnings`.
    Taken take(const Sysex::Message& m, DumpWarnings& warnings);

    // After the last message: what follows looks at every kit at once.
    void finish();
    // The kit's number came as copies that the bytes cannot tell apart.
    bool mixed(int kit) const { return m_tracker.mixed(kit); }
    // The kit's sound packets in packet order, each once.
    std::span<const Packet> packetsOf(int kit) const;
    // Every sound packet `packet` of kit number `number`, in dump order,
    // whichever kit holds it: what names the copies of a mixed number.
    std::vector<Packet> everyPacket(int number, int packet) const;

private:
    Layout m_layout;
    Tracker m_tracker;
    std::vector<Packet> m_packets;   // in dump order; by kit, then packet after finish()
    std::vector<Packet> m_firsts;    // packets 0 and 1 in dump order (a TD-3 kit's name travels in 1)
    std::vector<size_t> m_firstOf;   // per kit, where its packets begin (and one past the last)
};

} // namespace KitPackets
