#pragma once
// Which packets each kit of a SysEx dump got. A kit travels as numbered
// packets (the third address byte of its DT1 messages, the kit number being
// the second); it is whole only when every packet of its module's layout
// arrived sound. The dump reader and the splitter both sort a dump's kit
// packets with a Sorter, so a file and its split parts are judged alike.
//
// A kit number may come more than once: a dump sent twice, two dumps joined,
// receptions begun or ended in the middle of a kit. Its packets, in the order
// they came, are read as copies by five rules:
// 1. Where every packet number came each time with the same bytes, the copies
//    load as they are, in whatever order: the first arrival of each packet
//    makes one kit, the second another, and so on.
// 2. Where no packet number came twice, the packets are one copy, in whatever
//    order.
// 3. Otherwise the copies came one after another, each in a module's ascending
//    order: a copy begins wherever a packet is not above the one before it.
// 4. Up to four packets in ascending order that begin or end such a copy may
//    be a copy of their own taken in turn inside the copy across the bound,
//    where that copy could go on past them: one or two where the packet before
//    them is below the packet after them, three or four where it is exactly
//    one below (up to eight other copies of up to four packets between them
//    passed over). Each such block parts from the packets beside it.
// 5. Where the copies of rule 3 outnumber the most times one packet came, as
//    few copies taken in turn or in an order of their own read the same bytes,
//    and any two packets may be of two copies: each packet is a kit of its own.
// A number that rule 4 parts or rule 5 holds is asked about once, as "Mixed
// Kit", naming each copy that came by the name it came with and counting the
// copies whose name did not come (where rule 5 holds, at least how many: the
// copies cannot be counted). It says how many kits Ignore loads. Skip leaves
// out every copy of that number, Ignore loads every kit as read, what it lacks
// taken from the model's blank kit. Otherwise each copy
// loads as it came, and one short of packets is asked about as short. So every
// packet that came loads after Ignore, in its own place in exactly one kit,
// and no kit holds packets of two copies as the rules read them; a kit loaded
// unasked is one copy the data hold whole. Some dumps cannot be told from
// others at all: packets 0-9 of one copy, then packets 10-19 of another read
// as one whole kit.
//
// For example ("C 0-4" is copy C's packets 0 to 4, each copy with data of its
// own, a copy's packets listed in the order they came):
// - C 0-19, D 0-19 (two dumps joined): two kits, unasked.
// - C 0-19, A 3-5 (a whole dump, then a reception begun at packet 3 and
//   stopped after 5): C whole, unasked, and A asked about as short.
// - C 0-9, A 10-19, C 10-19: a whole kit of C's 0-9 and A's 10-19, then C's
//   10-19, as a reception begun in the middle of the kit.
// - C 0-4, A 1, C 5-19: mixed; Ignore loads C 0, C 1-4, A 1, C 5 and C 6-19.
// - C 0-4, A 4, C 5-19: C 0-2, C 3, C 4, A 4, C 5 and C 6-19.
// - C 0-19, A 18-19: C 0-17, C 18-19 and A 18-19.
// - C 0-9, A 10-12, C 10-19: C 0-9, A 10-12, C 10-12 and C 13-19.
// - C 0-4, A 5-8, C 5, B 8, C 6-10: C 0-4, A 5, A 6-8, C 5, B 8, C 6-8 and
//   C 9-10.
// - C 13-15, A 15-16, B 15, C 16-18: C 13, C 14, C 15, A 15, A 16, B 15, C 16
//   and C 17-18.
// - C 0-5, A 6-9, C 6-12, B 9-12, C 13-19: C 0-5, A 6-9, C 6-8, C 9, C 10-12,
//   B 9-12 and C 13-19.
// - C 0-9, A 3, C 10-19, D 0-9, B 5, D 10-19: four copies by rule 3, no packet
//   more than three times: each packet a kit of its own.
//
// Receptions of one kit (S, then T, then U, each a run of the kit's packets
// with data of its own) load as they came, each asked about as short where it
// is short, except in these shapes:
// - S and T share no packet number (T begins past S's last packet, or ends
//   before S's first): one copy (S 0-9, T 10-19 is a whole kit).
// - T begins one to four packets before S's end (they share one to four packet
//   numbers): mixed where rule 4 parts them. S 0-7, T 4-19 load as S 0-3,
//   S 4-7, T 4-7 and T 8-19; S 0-9, T 9-19 as S 0-7, S 8, S 9, T 9, T 10 and
//   T 11-19; S 0-1, T 1-19 as S 0, S 1, T 1, T 2 and T 3-19; S 0-1, T 0-19 as
//   S 0-1, T 0-1 and T 2-19.
// - Three receptions that rule 3 reads as more copies than the most times one
//   packet came (S 0-9, T 0-14, U 13-19): mixed, each packet a kit of its own.
//
// A read makes at most as many kits as whole kits of its model its bytes
// could hold, and 1,000 more (FileBounds::maxKitsPerRead), counting every kit
// it would make: each copy, and each part that rules 4 and 5 make of one. The
// refusal names the file and offers the way that works for it: File > Split
// Bulk Dump saves the kits a read loads without a question into a file of
// their own, which loads every one of them.
//
// The walk over one number's packets is CopyReading's.

// A damaged packet (address read, data not) is a packet of its copy like any
// other, marked damaged: the kit lacks it, and is asked about where it
// stands. A packet whose data are not as long as its place in the layout is
// lacking too, marked too short or too long: a short one would leave a hole
// in the kit, a long one is not what the module sends.
//
// A message repeated right after itself, byte for byte, is one message: a
// module never sends that, but a MIDI server that reads a sender's buffer
// again after a late cycle does. The reader and the splitter read the repeat
// once and warn about it (RepeatedMessages), before any packet reaches the
// Sorter, so the rules above never see it. A kit message that is a whole kit
// on its own (a TD-3 kit without its name packet) is a whole copy when it
// repeats, as rule 1 reads it.
//
// A packet number no kit of the module carries goes to no kit (the reader
// and the splitter warn about it).

#include "formats/CopyReading.h"
#include "formats/DumpWarnings.h"
#include "kits/drumKit.h"
#include "sysex/SysexCodec.h"

#include <QString>
#include <QStringList>

#include <array>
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
    // The packet alone is a whole kit (a TD-3 kit message).
    bool wholeAlone(int packet) const { return m_packets == 1 && packet == 0; }
    // The packet's data (the checksum not counted) are as long as its place.
    bool fits(int packet, qsizetype dataBytes) const
    {
        return m_length ? m_length(packet).holds(dataBytes) : dataBytes > 0;
    }
    // The packet's data are longer than its place (never so where the
    // lengths are not known).
    bool tooLong(int packet, qsizetype dataBytes) const { return m_length && dataBytes > m_length(packet).most; }
    // The fewest data bytes (checksums not counted) a whole kit's packets
    // carry together: what the read's kit bound weighs a kit by.
    qsizetype wholeKitData() const
    {
        qsizetype bytes = 0;
        for (int p = 0; p < m_packets; ++p)
            bytes += m_length ? m_length(p).least : 1;
        return bytes;
    }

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
// What a kit lacks, as every text names it: "packet# 0x5 damaged; packet# 0x9
// too short; packet# 0xA too long; packets# 0xC, 0xD missing", each part
// only where it names a packet. A packet among the first three is not named
// missing too.
QString faultsText(const PacketSet& damaged, const PacketSet& tooShort, const PacketSet& tooLong,
                   const PacketSet& missing);

// "the bytes cannot tell its copies apart": why a mixed kit number is asked
// about or left out.
QString mixedText();
// "kit# 5", "kit# 5 \"Rock\"" or "kit# 5 \"Rock\", \"Jazz\"": a kit number
// with the name of each copy that came named. Copies whose name did not come
// (their first packet, a TD-3 kit's name packet, never came sound) follow by
// their count: "kit# 5 \"Rock\" and 2 copies whose names did not come", or
// with `fewest` "... and at least 2 copies ...", where the copies cannot be
// counted and `unnamed` is the fewest there are.
QString kitText(int kitNumber, const QStringList& names, int unnamed = 0, bool fewest = false);

// What tells a packet's data from other data: a fingerprint of the message's
// data without its checksum.
quint64 fingerprint(const Sysex::Message& m);

// Why a packet whose address was read cannot go into its kit.
enum class Flaw : quint8 {
    None,       // it came sound
    Damaged,    // its message was broken or cut off
    TooShort,   // whole, but its data are shorter than its place
    TooLong,    // whole, but its data are longer than its place
};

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
    // A packet whose address was read but whose data cannot go into the
    // kit, and why (anything but Flaw::None).
    Placed placeDamaged(int kitNumber, int packet, Flaw flaw = Flaw::Damaged);
    // The fewest kits the packets placed so far make: per kit number, the
    // most times one packet number came. A bound checked while reading.
    qint64 kitsAtLeast() const { return m_atLeast; }
    // The kit numbers whose packets are counted so far (those that came):
    // what the tracker's tables grow by.
    int numbersCounted() const { return static_cast<int>(m_counts.size()); }

    // After the last packet: sorts the packets into copies by the rules
    // above. Everything below holds after it.
    void settle();

    int kitCount() const { return static_cast<int>(m_kits.size()); }
    int kitNumber(int kit) const { return m_kits[kit].number; }
    // The kit number a packet came with.
    int kitNumberOf(int occurrence) const { return m_seen[size_t(occurrence)].number; }
    // The kit a packet went to (every packet goes to one).
    int kitOf(int occurrence) const { return m_kitOf[size_t(occurrence)]; }
    bool holds(int kit, int packet) const { return m_kits[kit].held.test(packet); }
    // Layout packets the kit does not hold (damaged ones included).
    PacketSet lacking(int kit) const { return m_layout & ~m_kits[kit].held; }
    // Packets the kit does not hold that came with `flaw`: of its layout, or
    // an extension packet (a TD-3 kit's name).
    PacketSet flawed(int kit, Flaw flaw) const
    {
        return flaw == Flaw::None ? PacketSet() : m_kits[kit].flawed[size_t(flaw) - 1] & ~m_kits[kit].held;
    }
    // Layout packets the kit neither holds nor met in any form: those that
    // never came.
    PacketSet missing(int kit) const
    {
        const Kit& k = m_kits[kit];
        return lacking(kit) & ~k.flawed[0] & ~k.flawed[1] & ~k.flawed[2];
    }
    bool whole(int kit) const { return lacking(kit).none(); }

    // The kit's number is asked about once, as mixed: its copies cannot
    // be told apart by the bytes alone.
    bool mixed(int kit) const { return m_reading[size_t(kitNumber(kit))] == Reading::Mixed; }
    // Ignored, the mixed kit loads (with what it lacks from the blank kit)
    // where it holds a packet that came sound.
    bool loadsOnIgnore(int kit) const { return m_kits[kit].held.any(); }
    // How many copies of the kit's number came, as the rule reads them (see
    // CopyReading): a split counts those it leaves out so.
    int copies(int kitNumber) const { return m_copies[size_t(kitNumber & (kMaxKitNumbers - 1))]; }
    // copies() is only the fewest copies the packets of the number can be.
    bool fewestCopies(int kitNumber) const { return m_fewest.test(size_t(kitNumber & (kMaxKitNumbers - 1))); }
    // The kits of the number that load when its mixed question is answered
    // Ignore: those holding a packet that came sound, less any the user
    // skipped already (`skipped`, per kit; empty: none).
    int kitsOnIgnore(int kitNumber, std::span<const char> skipped = {}) const;

private:
    struct Seen {
        quint64 print = 0;
        quint8 number = 0;
        quint8 packet = 0;
        Flaw flaw = Flaw::None;
    };
    struct Kit {
        PacketSet held;
        std::array<PacketSet, 3> flawed;   // by Flaw, less one: the packets met damaged, too short, too long
        size_t begin = 0;   // its first packet's occurrence: kits follow the order they began
        int number = 0;
    };

    Placed add(int kitNumber, int packet, quint64 print, Flaw flaw);
    void settleNumber(int number, const std::vector<int>& seen);
    // Opens a kit of `number`; its index.
    int open(int number, size_t begin);
    void join(int kit, int occurrence);

    // How often each packet of one kit number came, and the most times one
    // did. Only the numbers that came have one: a read of a few packets
    // must not pay for a table of every number's every packet.
    struct Counts {
        std::array<quint32, kMaxPackets> times{};
        quint32 most = 0;
    };

    PacketSet m_layout;
    std::deque<Seen> m_seen;          // every packet placed, in dump order (a deque: no copy as it grows)
    std::array<quint8, kMaxKitNumbers> m_countsOf{};   // per kit number: 1 + its index in m_counts, 0: none came
    std::vector<Counts> m_counts;     // in the order the numbers first came
    qint64 m_atLeast = 0;
    std::deque<Kit> m_kits;           // a deque: a hostile dump of a million tiny kits grows it without copies
    std::vector<int> m_kitOf;         // per occurrence
    std::array<Reading, kMaxKitNumbers> m_reading{};
    std::array<int, kMaxKitNumbers> m_copies{};
    std::bitset<kMaxKitNumbers> m_fewest;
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
        // Placed and not sound: why.
        Flaw flaw = Flaw::None;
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
