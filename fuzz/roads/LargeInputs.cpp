#include "LargeInputs.h"

#include "FuzzRoads.h"

#include "kits/FileBounds.h"
#include "support/BackupBuilders.h"
#include "support/SysexBuilder.h"

namespace FuzzRoads {

namespace {

constexpr qsizetype kSize = FileBounds::kMaxFileBytes;

QByteArray model(const char* name) { return QByteArray(1, static_cast<char>(modelByte(QLatin1String(name)))); }

// `unit` repeated after `head` as often as it fits in the largest size.
QByteArray filled(const QByteArray& head, const QByteArray& unit, const QByteArray& tail = QByteArray())
{
    const qsizetype room = kSize - head.size() - tail.size();
    return head + unit.repeated(room / unit.size()) + tail;
}

QByteArray padded(const QByteArray& head, char fill = '\0') { return head + QByteArray(kSize - head.size(), fill); }

// Data bytes 00-7F in a pattern.
QByteArray data7(qsizetype n)
{
    QByteArray d(n, '\0');
    quint32 x = 12345;
    for (char& c : d) {
        x = x * 1103515245u + 12345u;
        c = static_cast<char>((x >> 16) & 0x7F);
    }
    return d;
}

QByteArray anyBytes(qsizetype n)
{
    QByteArray d = data7(n);
    for (qsizetype i = 0; i < n; i += 3)
        d[i] = static_cast<char>(d[i] | 0x80);
    return d;
}

} // namespace

QList<LargeInput> largeInputs()
{
    using SysexBuilder::bytes;
    const QByteArray td20 = bytes({0x00, 0x7A});
    const QByteArray hugeHeader = bytes({0xF0, 0x41, 0x10, 0x00, 0x7A, 0x12, 0x72, 0x00, 0x00, 0x00});
    const QByteArray tinyKit = SysexBuilder::message(td20, 0x72, 0, 0, QByteArray(4, 'k'));
    const QByteArray padPacket = SysexBuilder::message(td20, 0x72, 0, 1, data7(200));
    SysexBuilder::Dt1 bad;
    bad.modelId = td20;
    bad.a1 = 0x10;
    bad.checksumDelta = 1;
    const QByteArray badMessage = bad.build();
    // A kit that asks the checksum question, and a message broken off by a
    // status byte.
    bad.a1 = 0x72;
    const QByteArray badKit = bad.build();
    const QByteArray brokenMessage = tinyKit.left(12) + bytes({0xC0});
    const QByteArray hugeMessage = hugeHeader + data7(kSize - hugeHeader.size() - 4) + QByteArray("\x00\xF7", 2);
    // Tiny kits that each differ from the one before under their number:
    // every message begins a kit of its own, each short of packets.
    QByteArray distinctKits;
    for (qint64 k = 0; distinctKits.size() + 24 < kSize; ++k)
        distinctKits += SysexBuilder::message(td20, 0x72, int(k % 128), 0, QByteArray::number(k));

    // Copies of one kit number cut short at both ends, overlapping, each
    // packet damaged (too short): the most readings of copies taken in turn
    // a splitter, which meets any number of kits, has to weigh.
    QByteArray copiesCutShort;
    for (const auto& [first, last] : {std::pair(0, 4), {2, 11}, {0, 6}, {4, 19}, {3, 19}, {0, 6}}) {
        for (int p = first; p <= last; ++p)
            copiesCutShort += SysexBuilder::message(td20, 0x72, 0, p, QByteArray("x"));
    }

    const QByteArray tdmKit = "147," + QByteArray(400, '4') + ",x\n";
    const QByteArray tdmPad = "148," + QByteArray(400, '4') + ",x\n";
    const QByteArray item = "<InstrumentName ID=\"1\" NUM=\"1\">K</InstrumentName>";

    return {
        {"sysex", "one-huge-kit", model("TD-20") + hugeMessage.left(kSize - 1)},
        {"sysex", "tiny-kits", filled(model("TD-20"), tinyKit)},
        {"sysex", "one-kit-many-packets", filled(model("TD-20") + tinyKit, padPacket)},
        {"sysex", "bad-checksums", filled(model("TD-20"), badMessage)},
        {"sysex", "bad-kits", filled(model("TD-20"), badKit)},
        {"sysex", "broken-messages", filled(model("TD-20"), brokenMessage)},
        {"sysex", "random", anyBytes(kSize)},
        {"sysex", "distinct-tiny-kits", model("TD-20") + distinctKits},
        {"td0", "td20exp-padded", padded(model("TD-20EXP") + BackupBuilders::td20exp())},
        {"td0", "td30-padded", padded(model("TD-30") + BackupBuilders::td30())},
        {"td0", "td50-padded", padded(model("TD-50") + BackupBuilders::td50())},
        {"td0", "random", model("TD-30") + anyBytes(kSize - 1)},
        {"td9", "td9-padded", padded(model("TD-9") + BackupBuilders::td9())},
        {"tdm", "kit-lines", filled(QByteArray(), tdmKit)},
        {"tdm", "pad-lines", filled(tdmKit, tdmPad)},
        {"tdm", "one-huge-line", "147," + QByteArray(kSize - 8, '4') + ",x\n"},
        {"tdm", "newlines", QByteArray(kSize, '\n')},
        {"resources", "instruments-flat", filled(model("TD-20") + '\0' + "<L>", item, "</L>")},
        {"resources", "instruments-deep", filled(model("TD-20") + '\0' + "<L>", "<M>")},
        {"resources", "blank-kit", model("TD-20") + '\1' + anyBytes(kSize - 2)},
        {"preferences", "paste-map", filled("pasteMap,", "1:")},
        {"preferences", "newlines", QByteArray(kSize, '\n')},
        {"preferences", "device-lines", filled(QByteArray(), "MidiInDevice,abc\n")},
        {"midi_reception", "one-huge-message", model("TD-20") + '\xFF' + hugeMessage.left(kSize - 2)},
        {"midi_reception", "tiny-kits", filled(model("TD-20") + '\xFF', tinyKit)},
        {"bulkdump_split", "tiny-kits", filled(QByteArray(), tinyKit)},
        {"bulkdump_split", "bad-checksums", filled(QByteArray(), badMessage)},
        {"bulkdump_split", "broken-messages", filled(QByteArray(), brokenMessage)},
        {"bulkdump_split", "distinct-tiny-kits", distinctKits},
        {"bulkdump_split", "copies-cut-short", filled(QByteArray(), copiesCutShort)},
    };
}

} // namespace FuzzRoads
