#pragma once
// Builds DT1 messages and whole dumps for reader tests.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>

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

// A TD-20 dump of a setup message, a trigger message and five whole kits of
// 20 packets (kit numbers 1 to 5), with one damage or disorder each: what
// every road that reads dumps (File > Open, a reception, the splitter and its
// kits part read back) must make of it. Every kit loads as it was, or the
// user is asked about it by number.
struct DamagedDump {
    const char* what;
    QByteArray bytes;
    // The questions of a read of the bytes as a file, in order, each without
    // its explanation; every kit they name is asked about.
    QStringList questions;
    // Per kit asked about: the packets an ignored kit takes from the blank
    // kit (none: it loads as it came, a bad checksum's data taken as read).
    QMap<int, QList<int>> lacking;
    QString warning;         // the read's box of gathered warnings; empty: none
    QByteArray setup, trig;  // what a split keeps of the setup and trigger messages
    // The split's one box: the same warnings, and each kit asked about named
    // as left out of the kits part, with why.
    QString splitWarning;
};
QList<DamagedDump> damagedDumps();
// The kit numbers a row's questions name, in order.
QList<int> kitsAskedAbout(const QStringList& questions);
// The name and image of kit `number` (1 to 5) of every damaged dump.
QByteArray damagedDumpKitName(int number);
QByteArray damagedDumpKitImage(int number);

} // namespace SysexBuilder
