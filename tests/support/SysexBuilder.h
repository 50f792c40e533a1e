#pragma once
// Builds DT1 messages and whole dumps for reader tests.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

#include <ostream>

class KitRowModel;

namespace SysexBuilder {

QByteArray bytes(std::initializer_list<int> values);

// Roland checksum over address and data: makes the sum a multiple of 128.
quint8 checksum(const QByteArray& addressAndData);

struct Dt1 {
    QByteArray modelId = bytes({0x00, 0x7A});
    int status = 0xF0;
    int device = 0x10;
    int a1 = 0x72, a2 = 0, a3 = 0, a4 = 0;
    QByteArray data{1, '\x01'};
    int checksumDelta = 0;     // added to the right checksum (non-zero breaks it)

    QByteArray build() const;
};

QByteArray message(const QByteArray& modelId, int a1, int a2, int a3, const QByteArray& data,
                   int status = 0xF0);

// 8-bit bytes in 7-bit groups: per group a byte of high bits, then the
// group's bytes with bit 7 cleared; a block closes (F7h) after 16 groups and
// after the last. Returns the blocks without their F7h.
QList<QByteArray> packBlocks(const QByteArray& image);

// The messages of one second-generation kit: the image packed, one message
// per block, at first address `a1`, kit number `kitIndex` (0-based).
QByteArray gen2Kit(const QByteArray& modelId, int kitIndex, const QByteArray& image, int a1 = 0x72);

// A kit image of `size` bytes whose name is `name` (padded to 12 with blanks)
// and whose other bytes follow a pattern that includes values above 7Fh.
QByteArray gen2Image(const QByteArray& name, int size);

// One kit (kit number 1) of each model whose kits travel as packets, each
// packet as long as the module sends it: a TD-20 packet carries 128 packed
// bytes and its last 69, a TD-12's last 115; a TD-6 or TD-8 common block 25
// bytes and a pad record 43; a TD-3 kit message 66 and its name message 16
// (sent under F4h). No document gives the TD-10's lengths: its kit has a
// 25-byte common block and 30-byte records, what the kit reads of them.
struct ModelKit {
    const char* module;
    QByteArray modelId;
    int a1;                      // the kit base address
    QList<QByteArray> packets;   // data by packet number
    int carried;                 // packet numbers a kit of the model carries: 0 to carried - 1
    int namePacket;              // the packet sent under F4h; -1 when none
    const char* name;            // the kit's name in a split's warning
    bool lengthsKnown;           // the TD-10's are not

    // The kit's messages, packet `changed` carrying `data` instead (its
    // checksum made to match).
    QByteArray bytes(int changed = -1, const QByteArray& data = {}) const;
    // Where the message of packet `packet` starts in bytes().
    qsizetype startOf(int packet) const;
};
QList<ModelKit> modelKits();
// Sound dumps of every model of modelKits() in the shapes a user meets: one
// kit, five, the model's full kit count, five shuffled packet by packet, two
// dumps of five concatenated (the second with other data), the same five
// twice in a row. A read loads `kits` kits of them without a question.
struct SoundShape {
    QString what;     // model and shape
    QString module;
    QByteArray bytes;
    int kits;
};
QList<SoundShape> soundShapes();

// `content` followed by blanks up to the data length of packet `packet` of a
// kit of the module `modelId` names, as modelKits() gives it: a packet every
// read takes as sound whatever it carries. Longer content, and a packet past
// the layout, stay as they are.
QByteArray kitPacketData(const QByteArray& modelId, int packet, const QByteArray& content);

// A kit as a read leaves it in a list: its kit number, its image and, on a
// model whose kits keep their name apart from their image (the TD-3), its
// name (null on the others: the image holds it).
struct LoadedKit {
    int number = 0;
    QByteArray image;
    QString name;
    bool operator==(const LoadedKit&) const = default;
};
void PrintTo(const LoadedKit& kit, std::ostream* os);
// The kits of `rows`, of kits of `module`, sorted by number, then image.
QList<LoadedKit> loadedKits(const KitRowModel& rows, const QString& module);
QList<LoadedKit> sortedKits(QList<LoadedKit> kits);

// A TD-20 dump of a setup message, a trigger message and five whole kits of
// 20 packets (kit numbers 1 to 5), with one damage or disorder each, or a
// second copy of some kit numbers; a few rows are TD-3 dumps of five kits.
// What every road that reads dumps (File > Open, a reception, the splitter
// and its kits part read back) must make of it: every kit that loads is one
// copy of a kit the data held, byte for byte, or the user was asked about its
// number.
struct DamagedDump {
    const char* what = nullptr;
    QByteArray bytes;
    // The questions of a read of the bytes as a file, in order, each without
    // its explanation; every kit they name is asked about.
    QStringList questions;
    // Per kit asked about: the packets an ignored kit takes from the blank
    // kit (none: it loads as it came, a bad checksum's data taken as read).
    QMap<int, QList<int>> lacking;
    QString warning;         // the read's box of gathered warnings; empty: none
    // The same box after a reception: a MIDI input never passes an F4h
    // message on, so what one caused in a file is not there.
    QString receivedWarning;
    QByteArray setup, trig;  // what a split keeps of the setup and trigger messages
    // The split's one box: the same warnings, and each kit asked about named
    // as left out of the kits part, with why.
    QString splitWarning;
    // What the split names as left out, where a mixed number's copies are
    // named one by one (each counts); empty: one line per question.
    QStringList splitLeftOut;

    QString module = QStringLiteral("TD-20");
    // The splitter takes the model's dumps (it refuses the TD-3's).
    bool splits = true;
    // The kits a read loads, answered Skip and answered Ignore, sorted
    // (sortedKits). Unless a row says otherwise: the five kits, those asked
    // about left out (Skip) or filled from the blank kit where `lacking` says
    // (Ignore). The kits part of a split holds the Skip kits.
    QList<LoadedKit> onSkip, onIgnore;
    // A reception gives other questions and kits: a MIDI input never passes
    // an F4h message on. Unless set, they are the file's.
    bool receivedDiffers = false;
    QStringList receivedQuestions;
    QList<LoadedKit> receivedOnSkip, receivedOnIgnore;

    // The kits a read of the bytes as a file (or a reception) loads when
    // every question is answered `answer` (BulkDump::Answer: Skip, Ignore,
    // Skip All or Ignore All).
    const QList<LoadedKit>& loaded(int answer, bool received = false) const;
};
QList<DamagedDump> damagedDumps();
// A copy C of a kit with a stray packet or two of another copy A taken in turn
// inside it (C's packets 0-4, A's packet 1, C's packets 5-19), for a kit of
// `packets` packets, in the shapes every road is tried with: a stray packet
// near the start, in the middle, near the end, and two stray packets; and
// blocks of two other copies A and B in two places, C going on past both.
// Each as the copy ('A', 'B' or 'C') and the packet of every message, in
// dump order.
struct StrayShape {
    const char* what;
    QList<QPair<char, int>> sent;
};
QList<StrayShape> strayShapes(int packets);
// The texts a read of the row's bytes shows, in order: the questions asked as
// packets come, the gathered warnings, then the questions about kits short
// of packets or mixed. Answered Skip All or Ignore All, only the first
// question is shown; answered Skip, a kit skipped as a packet of it came is
// not asked about again at the end.
QStringList shownByARead(const DamagedDump& d, bool received = false, bool answeredForAll = false,
                         bool skipped = false);
// The kit numbers a row's questions name, in order.
QList<int> kitsAskedAbout(const QStringList& questions);
// The name and image of kit `number` (1 to 5) of every damaged dump.
QByteArray damagedDumpKitName(int number);
QByteArray damagedDumpKitImage(int number);
// The image of a second copy of kit `number`, with other data ("Later Rock").
QByteArray damagedDumpLaterImage(int number);
// `image` with the packets `packets` (112 image bytes each, as a TD-20 kit
// travels) taken from `from`.
QByteArray withPackets(QByteArray image, const QList<int>& packets, const QByteArray& from);

} // namespace SysexBuilder
