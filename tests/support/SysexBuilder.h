#pragma once
// Builds DT1 messages and whole dumps for reader tests.

#include <QByteArray>
#include <QList>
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

// TD-20 dumps with one damaged spot each, for every road that reads dumps:
// what a read and a split of each keep, and the one warning both gather.
struct DamagedDump {
    const char* what;
    QByteArray bytes;
    QStringList kitNames;            // the kit rows a read leaves (RecordingKit names)
    QByteArray setup, trig, kits;    // the parts a split keeps
    QString warning;                 // empty: nothing to warn about
    // What the library reader asks instead of warning, when the damaged
    // message is a kit packet whose address was read whole; empty: it warns.
    QString readerAsks;
};
QList<DamagedDump> damagedDumps();

} // namespace SysexBuilder
