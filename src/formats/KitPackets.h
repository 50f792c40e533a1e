#pragma once
// Which packets each kit of a SysEx dump got. A kit travels as numbered
// packets (the third address byte of its DT1 messages, the kit number being
// the second); it is whole only when every packet of its module's layout
// arrived sound. The dump reader and the splitter both sort a dump's kit
// packets with a Sorter, so a file and its split parts are judged alike.
//
// Where a packet goes:
//  - to the open kit of its number (the one begun last), wherever the packet
//    stands in the dump: a kit's later packets may come after another kit's;
//  - a number without an open kit begins one, whatever the packet;
//  - a packet the open kit already holds with the same data is a repeat and
//    changes nothing, except a first packet (0) repeated once the kit is
//    whole: that begins the kit anew (a dump sent twice holds it twice);
//  - a packet the open kit holds with other data begins a new kit.
// A damaged packet (address read, data not) goes the same way: it begins a
// kit, or marks the open kit's packet damaged; a damaged copy of a packet the
// kit holds or already met damaged is a repeat. A packet whose data are not
// as long as its place in the layout is damaged too: a short one would leave
// a hole in the kit, a long one is not what the module sends.
//
// A packet number no kit of the module carries goes to no kit and begins
// none (the reader and the splitter warn about it).
//
// A kit number may come more than once: a dump sent twice, two dumps joined.
// Each time a packet begins a new kit of the number, the kits before it get
// nothing more. When every kit of such a number is whole, each is one copy,
// its packets one after the other. When one is short of a packet (other
// than a damaged one, which is asked about where it stands), nothing in the
// bytes tells which copy a packet belongs to: a kit of the number may hold the
// packets of two copies (a later dump's first packet filling an earlier
// one's hole, two copies shuffled together). The number is then mixed: no
// kit of it loads unasked, nor goes into a split's kits part.

#include "formats/DumpWarnings.h"
#include "kits/drumKit.h"
#include "sysex/SysexCodec.h"

#include <QString>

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

// "copies incomplete or mixed": why a kit number of more than one copy, one
// of them short, is asked about or left out.
QString mixedText();

// What tells a packet's data from other data: a fingerprint of the message's
// data without its checksum.
quint64 fingerprint(const Sysex::Message& m);

enum class Arrival {
    NewKit,  // the packet begins a kit
    Added,   // the packet joins its number's open kit
    Repeat,  // the open kit had it already: nothing changes
};

struct Placed {
    int kit = -1;   // the kit's index, in the order kits were begun
    Arrival arrival = Arrival::Repeat;
};

class Tracker {
public:
    explicit Tracker(int layoutSize);

    // A packet that arrived sound (or is taken as such), with the
    // fingerprint of its data.
    Placed place(int kitNumber, int packet, quint64 print);
    // A packet whose address was read but whose data were not whole.
    Placed placeDamaged(int kitNumber, int packet);

    int kitCount() const { return static_cast<int>(m_kits.size()); }
    int kitNumber(int kit) const { return m_kits[kit].number; }
    bool holds(int kit, int packet) const { return m_kits[kit].held.test(packet); }
    // Layout packets the kit does not hold (damaged ones included).
    PacketSet lacking(int kit) const { return m_layout & ~m_kits[kit].held; }
    // Layout packets the kit neither holds nor met damaged: those nobody
    // has said anything about yet.
    PacketSet missing(int kit) const { return lacking(kit) & ~m_kits[kit].damaged; }
    bool whole(int kit) const { return lacking(kit).none(); }

    // After the last packet: works out which kit numbers are mixed (more
    // than one kit, one of them short of a packet nobody said anything
    // about; a damaged packet has been asked about where it stands).
    void settle();
    bool mixed(int kit) const { return m_mixed.test(size_t(kitNumber(kit))); }

private:
    struct Kit {
        int number = 0;
        PacketSet held;
        PacketSet damaged;
    };

    Placed begin(int kitNumber);

    PacketSet m_layout;
    std::deque<Kit> m_kits;         // a deque: a hostile dump of a million tiny kits grows it without copies
    std::vector<int> m_open;        // per kit number: the open kit, or -1
    std::vector<quint64> m_prints;  // per kit number and packet: the open kit's fingerprints
    std::bitset<kMaxKitNumbers> m_mixed;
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
            Repeat,   // its kit holds the packet already (a damaged copy warned about)
            Joined,   // it began its kit or joined it
        };
        Kind kind = NoKit;
        int kit = -1;         // Joined: the kit's index, in the order kits began
        bool newKit = false;  // Joined: the packet began its kit
        // Its data were read whole and are as long as its place in the
        // layout (a short one would leave a hole, a long one is not what the
        // module sends). Its checksum is not looked at.
        bool sound = false;
    };

    // A kit message's packet, in the dump it came in.
    struct Packet {
        int kit;
        int packet;
        qsizetype start;   // where its message starts in the dump
        size_t taken;      // how many sound packets the sorter took before it
    };

    explicit Sorter(const QString& module);

    const Layout& layout() const { return m_layout; }
    const Tracker& kits() const { return m_tracker; }

    // Sorts one kit message (its address read). What is lost by it, a
    // packet of no kit or a damaged copy of a packet its kit holds, goes
    // into `warnings`.
    Taken take(const Sysex::Message& m, DumpWarnings& warnings);

    // After the last message: what follows looks at every kit at once.
    void finish();
    // The kit's number came as more than one kit, one of them short: no
    // byte tells which copy its packets belong to.
    bool mixed(int kit) const { return m_tracker.mixed(kit); }
    // The kit's sound packets in packet order, each once.
    std::span<const Packet> packetsOf(int kit) const;

private:
    Layout m_layout;
    Tracker m_tracker;
    std::vector<Packet> m_packets;   // in dump order; by kit, then packet after finish()
    std::vector<size_t> m_firstOf;   // per kit, where its packets begin (and one past the last)
};

} // namespace KitPackets
