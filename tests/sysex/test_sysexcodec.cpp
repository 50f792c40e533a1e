#include "sysex/SysexCodec.h"

#include <gtest/gtest.h>

#include <random>

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text)); }

QByteArray randomBytes(qsizetype n, unsigned seed)
{
    std::mt19937 gen(seed);
    QByteArray b(n, '\0');
    for (auto& c : b)
        c = static_cast<char>(gen() & 0xFF);
    return b;
}

} // namespace

// --- checksum -------------------------------------------------------------------------

TEST(SysexChecksum, TableOfCases)
{
    struct Case {
        const char* addressAndData;
        quint8 expected;
    };
    const Case cases[] = {
        {"41000000010203", 0x39},  // S = 71
        {"720503007F7F", 0x08},    // S = 376, 376 mod 128 = 120
        {"010201007C", 0x00},      // S = 128: 00h, never 80h
        {"00000000", 0x00},
        {"0000000001", 0x7F},
        {"FFFFFFFF", 0x04},        // 8-bit bytes are summed as they are: 1020 mod 128 = 124
    };
    for (const Case& c : cases) {
        const QByteArray bytes = hex(c.addressAndData);
        EXPECT_EQ(Sysex::checksum(bytes), c.expected) << c.addressAndData;
        EXPECT_TRUE(Sysex::checksumValid(bytes + QByteArray(1, static_cast<char>(c.expected))))
            << c.addressAndData;
        EXPECT_FALSE(Sysex::checksumValid(bytes + QByteArray(1, static_cast<char>((c.expected + 1) & 0x7F))))
            << c.addressAndData;
    }
}

// --- framing --------------------------------------------------------------------------

TEST(SysexFraming, Dt1MessagesTableOfCases)
{
    struct Case {
        const char* label;
        QByteArray modelId;
        Sysex::Address address;
        QByteArray data;
        quint8 status;
        QByteArray expected;
    };
    const QByteArray jazz = QByteArray("Jazz") + QByteArray(12, ' ');
    const Case cases[] = {
        {"TD-10 kit message", hex("000A"), {0x41, 0, 0, 0}, hex("010203"), Sysex::kStatus,
         hex("F04110000A124100000001020339F7")},
        {"TD-3 extension packet", hex("0076"), {0x01, 0x08, 0x01, 0x00}, jazz, Sysex::kExtensionStatus,
         hex("F44110007612010801004A617A7A") + QByteArray(12, ' ') + hex("57F7")},
        {"three-byte model ID", hex("000009"), {0x72, 0x04, 0x13, 0x00}, hex("00"), Sysex::kStatus,
         hex("F04110000009127204130000") + QByteArray(1, char(0x77)) + hex("F7")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sysex::dt1Message(c.modelId, c.address, c.data, c.status).toHex(' '), c.expected.toHex(' '))
            << c.label;
}

// A message written in place, its data as given or packed in 7-bit groups,
// is the message built from its parts: the checksum summed eight bytes at a
// time must agree with the byte-by-byte sum at every length, also past the
// 256 bytes after which the writer folds its partial sums, and with every
// byte at FFh.
TEST(SysexFraming, MessagesWrittenInPlaceAreTheirParts)
{
    const QByteArray id = hex("000035");
    const Sysex::Address address{0x72, 0x05, 0x13, 0x00};
    for (qsizetype n : {0, 1, 6, 7, 8, 9, 15, 16, 112, 127, 255, 256, 257, 263, 1000, 4099}) {
        for (const QByteArray& data : {randomBytes(n, static_cast<unsigned>(n) + 7), QByteArray(n, '\xFF')}) {
            const QByteArray groups = data.isEmpty() ? QByteArray() : Sysex::packGroups(data, 1 << 30).chopped(1);
            ASSERT_EQ(groups.size(), Sysex::groupedLength(n)) << n;
            for (const bool grouped : {false, true}) {
                const QByteArray carried = grouped ? groups : data;
                QByteArray addressAndData;
                for (const quint8 a : address)
                    addressAndData.append(static_cast<char>(a));
                addressAndData += carried;
                const QByteArray expected = hex("F44110") + id + hex("12") + addressAndData
                                            + QByteArray(1, static_cast<char>(Sysex::checksum(addressAndData)))
                                            + hex("F7");
                QByteArray written(Sysex::dt1Length(id.size(), carried.size()), '\0');
                const char* end =
                    Sysex::writeDt1(written.data(), id, address, data, Sysex::kExtensionStatus, grouped);
                EXPECT_EQ(end - written.constData(), written.size()) << n << (grouped ? " grouped" : " plain");
                EXPECT_EQ(written.toHex(' '), expected.toHex(' ')) << n << (grouped ? " grouped" : " plain");
            }
        }
    }
}

TEST(SysexFraming, KitMessagesNumberPacketsAndContinueForExtensions)
{
    // Two blocks: packets 5 and 6 of kit 3, as extension packets.
    const QList<QByteArray> m = Sysex::kitMessages(hex("007A"), 0x72, 3, hex("0102F703F7"), 5,
                                                   Sysex::kExtensionStatus);
    ASSERT_EQ(m.size(), 2);
    EXPECT_EQ(m[0], hex("F44110007A12720205000102") + QByteArray(1, char(Sysex::checksum(hex("720205000102"))))
                        + hex("F7"));
    EXPECT_EQ(m[1].mid(6, 4), hex("72020600"));
    EXPECT_EQ(m[1].mid(10, 1), hex("03"));
    // Every written message checks out.
    for (const QByteArray& msg : m) {
        const auto parsed = Sysex::parseMessage(msg);
        ASSERT_TRUE(parsed.has_value());
        EXPECT_TRUE(parsed->checksumValid());
        EXPECT_EQ(parsed->status, Sysex::kExtensionStatus);
    }
}

TEST(SysexFraming, DataBlocksTakeTheOpeningByteAsData)
{
    struct Case {
        const char* rendering;
        QList<QByteArray> blocks;
    };
    const Case cases[] = {
        {"", {}},
        {"01F7", {hex("01")}},
        {"0102F703F7", {hex("0102"), hex("03")}},
        {"F701F7", {hex("F701")}},          // a block has at least one byte
        {"01F70203", {hex("01"), hex("0203")}}, // bytes after the last F7 are kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(Sysex::dataBlocks(hex(c.rendering)), c.blocks) << c.rendering;
}

TEST(SysexFraming, PatternAddressesCarry)
{
    struct Case {
        Sysex::Address got;
        Sysex::Address expected;
    };
    const Case cases[] = {
        {Sysex::patternDataAddress(0), {0x75, 0, 0, 0}},
        {Sysex::patternDataAddress(127), {0x75, 0, 0x7F, 0}},
        {Sysex::patternDataAddress(128), {0x75, 1, 0, 0}},
        {Sysex::patternInfoAddress(110), {0x74, 0, 0x6E, 0}},
        {Sysex::kitAddress(0x72, 1, 19), {0x72, 0, 19, 0}},
        {Sysex::kitAddress(0x41, 50, 0), {0x41, 49, 0, 0}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected);
}

// --- parsing ----------------------------------------------------------------------------

TEST(SysexParse, AcceptsWellFormedMessages)
{
    const QByteArray msg = Sysex::dt1Message(hex("000035"), {0x72, 9, 2, 0}, hex("11223344"));
    const auto m = Sysex::parseMessage(msg);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->modelId, hex("000035"));
    EXPECT_EQ(m->device, 0x10);
    EXPECT_EQ(m->address, (Sysex::Address{0x72, 9, 2, 0}));
    EXPECT_EQ(m->dataWithoutChecksum(), hex("11223344"));
    EXPECT_EQ(m->payload(), hex("11223344F7"));
    EXPECT_TRUE(m->checksumValid());
    EXPECT_EQ(m->checksumLocation(), msg.size() - 2);

    // A wrong checksum is reported, not refused.
    QByteArray bad = msg;
    bad[bad.size() - 2] = static_cast<char>(bad[bad.size() - 2] ^ 1);
    const auto b = Sysex::parseMessage(bad);
    ASSERT_TRUE(b.has_value());
    EXPECT_FALSE(b->checksumValid());
}

// A parsed message is kept past the bytes it came from (a walk's messages are
// views of the walk's stream; this one must not be).
TEST(SysexParse, KeepsItsBytesPastItsInput)
{
    std::optional<Sysex::Message> m;
    {
        QByteArray msg = Sysex::dt1Message(hex("000035"), {0x72, 9, 2, 0}, hex("11223344"));
        m = Sysex::parseMessage(msg);
        msg.fill('\0');
    }
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->modelId, hex("000035"));
    EXPECT_EQ(m->payload(), hex("11223344F7"));
    EXPECT_TRUE(m->checksumValid());
}

TEST(SysexParse, RefusesMalformedMessages)
{
    const char* cases[] = {
        "",
        "F0",
        "F04210007A1272000000010DF7",   // not Roland
        "F04120007A1272000000010DF7",   // device 20h
        "F04110007A1172000000010DF7",   // not DT1
        "F04110007A1272000000010D",     // no F7
        "F04110007A1272000000010DF700", // bytes after the message
        "F04110007A1272000000F7",       // no data before the checksum
        "F04110007A127200000001F70CF7", // F7 inside the data
        "F04110007A12720000",           // cut inside the address
        "F04110007A127200000001FE0DF7", // a real-time byte inside
    };
    for (const char* c : cases)
        EXPECT_FALSE(Sysex::parseMessage(hex(c)).has_value()) << c;
}

// What the walk gives for each message: "F0 dt1 <data>", "F0 cmd <command>",
// or "broken <start>" / "cut <start>", "+id" when the model ID was whole.
QString describe(const Sysex::Message& m)
{
    if (m.damage != Sysex::Damage::None)
        return QStringLiteral("%1 %2%3")
            .arg(m.damage == Sysex::Damage::Cut ? "cut" : "broken")
            .arg(m.start)
            .arg(m.modelIdWhole ? "+id" : "");
    const QString status = QString::number(m.status, 16).toUpper();
    if (!m.isDT1())
        return status + QStringLiteral(" cmd ") + QString::number(m.command, 16);
    return status + QStringLiteral(" dt1 ") + QString::fromLatin1(m.data.toHex());
}

TEST(SysexScan, WalksADumpTheWayTheReaderDoes)
{
    // Data 01 02, checksum 0B.
    const QByteArray good = Sysex::dt1Message(hex("007A"), {0x72, 0, 0, 0}, hex("0102"));
    const QString read = QStringLiteral("F0 dt1 01020b");
    struct Case {
        const char* label;
        QByteArray stream;
        QStringList messages;
    };
    const Case cases[] = {
        {"empty", QByteArray(), {}},
        {"junk only", hex("00017F9041"), {}},
        {"junk then a message", hex("0011") + good, {read}},
        {"not Roland", hex("F0430102F7") + good, {read}},
        {"device 20h", hex("F04120007A12720000000102") + hex("0BF7"), {}},
        {"not DT1: model ID still seen", hex("F04110000035117200000001F7"), {"F0 cmd 11"}},
        {"an F4 message", Sysex::dt1Message(hex("007A"), {0x72, 0, 0, 0}, hex("0102"), 0xF4), {"F4 dt1 01020b"}},
        // A status byte where the message goes on breaks it, and the walk
        // resumes at that byte.
        {"a stray F0 begins nothing", hex("F0") + good, {read}},
        {"F0 F7 before a message", hex("F0F7") + good, {read}},
        {"F0 41 F0", hex("F041") + good, {read}},
        {"F7 in the model ID", hex("F04110F7") + good, {"broken 0", read}},
        {"F0 in the address", hex("F04110007A127200") + good, {"broken 0+id", read}},
        {"F7 right after the address", hex("F04110007A1272000000F7") + good, {"broken 0+id", read}},
        {"status byte in the data", hex("F04110007A127200000001900203F7") + good, {"broken 0+id", read}},
        {"F4 after a message cut short", hex("F04110007A12720000000102") + hex("F4") + good.mid(1),
         {"broken 0+id", "F4 dt1 01020b"}},
        // Real-time bytes are dropped wherever they stand.
        {"real-time bytes everywhere", hex("F0F841FE10007AF8127200FF0000F80102") + hex("0BFAF7"), {read}},
        {"a real-time byte after the address", hex("F04110007A1272000000F8F7") + good, {"broken 0+id", read}},
        {"real-time bytes between data bytes", hex("F04110007A127200000001F8FE02F90B") + hex("F7"), {read}},
        // The input ends inside a message: cut, once its device ID is read.
        {"input ends in the data", hex("F04110007A127200000001020304"), {"cut 0+id"}},
        {"input ends after the device ID", good + hex("F04110"), {read, QStringLiteral("cut %1").arg(good.size())}},
        {"input ends after 41h", good + hex("F041"), {read}},
    };
    for (const Case& c : cases) {
        qsizetype pos = 0;
        QStringList found;
        while (auto m = Sysex::nextMessage(c.stream, pos)) {
            found << describe(*m);
            ASSERT_LE(pos, c.stream.size()) << c.label;
        }
        EXPECT_EQ(found, c.messages) << c.label;
    }
}

TEST(SysexScan, ThreeByteModelIdAndLocations)
{
    const QByteArray a = Sysex::dt1Message(hex("000009"), {0x72, 1, 0, 0}, hex("2030"));
    const QByteArray b = Sysex::dt1Message(hex("000009"), {0x74, 0, 0, 0}, hex("40"));
    const QByteArray stream = hex("FE") + a + b;
    qsizetype pos = 0;
    const auto m1 = Sysex::nextMessage(stream, pos);
    ASSERT_TRUE(m1.has_value());
    EXPECT_EQ(m1->modelId, hex("000009"));
    EXPECT_EQ(m1->start, 1);
    EXPECT_EQ(m1->end, 1 + a.size());
    EXPECT_EQ(m1->checksumLocation(), a.size() - 1);
    EXPECT_TRUE(m1->checksumValid());
    const auto m2 = Sysex::nextMessage(stream, pos);
    ASSERT_TRUE(m2.has_value());
    EXPECT_EQ(m2->address[0], 0x74);
    EXPECT_FALSE(Sysex::nextMessage(stream, pos).has_value());
    EXPECT_EQ(pos, stream.size());
}

// --- 7-bit groups -------------------------------------------------------------------------

TEST(SysexGroups, PackTableOfCases)
{
    struct Case {
        const char* label;
        QByteArray data;
        QByteArray expected;
    };
    const Case cases[] = {
        {"empty", QByteArray(), QByteArray()},
        {"worked example", hex("81028304050687"), hex("4501020304050607F7")},
        {"top bit of the first byte", hex("80000000000000"), hex("0100000000000000F7")},
        {"short group", hex("FF01"), hex("017F01F7")},
        {"seven bytes and one", hex("00000000000000FE"), hex("0000000000000000017EF7")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sysex::packGroups(c.data).toHex(' '), c.expected.toHex(' ')) << c.label;
        EXPECT_EQ(Sysex::unpackGroups(c.expected).toHex(' '), c.data.toHex(' ')) << c.label;
    }
}

TEST(SysexGroups, BlockSizesOfKitImagesAndPatternInfo)
{
    struct Case {
        qsizetype bytes;
        qsizetype total;
        int blocks;
        qsizetype lastBlock;  // without its F7
    };
    const Case cases[] = {
        {2188, 2521, 20, 69},
        {1780, 2051, 16, 115},
        {12400, 12400 / 7 * 8 + 4 + 111, 111, 92},
        {112, 129, 1, 128},
        {113, 132, 2, 2},
    };
    for (const Case& c : cases) {
        const QByteArray packed = Sysex::packGroups(QByteArray(c.bytes, '\x01'));
        EXPECT_EQ(packed.size(), c.total) << c.bytes;
        const QList<QByteArray> blocks = Sysex::dataBlocks(packed);
        ASSERT_EQ(blocks.size(), c.blocks) << c.bytes;
        for (int i = 0; i + 1 < blocks.size(); ++i)
            EXPECT_EQ(blocks[i].size(), 128) << c.bytes << " block " << i;
        EXPECT_EQ(blocks.last().size(), c.lastBlock) << c.bytes;
        EXPECT_TRUE(packed.endsWith('\xF7'));
    }
}

TEST(SysexGroups, RandomRoundTripAndF7Skipped)
{
    for (qsizetype n : {1, 6, 7, 8, 111, 112, 113, 2188}) {
        const QByteArray data = randomBytes(n, static_cast<unsigned>(n));
        const QByteArray packed = Sysex::packGroups(data);
        for (const char c : packed) {
            if (static_cast<quint8>(c) != 0xF7) {
                EXPECT_LT(static_cast<quint8>(c), 0x80);
            }
        }
        EXPECT_EQ(Sysex::unpackGroups(packed), data) << n;
    }
    // An F7 in the middle of a group neither counts as header nor as data.
    EXPECT_EQ(Sysex::unpackGroups(hex("4501F70203F704050607")), hex("81028304050687"));
}

// Unpacking into a caller's buffer, a group at a time or a byte at a time,
// gives what the groups hold (bit 7 of each byte from its header, F7h bytes
// skipped, a header with bit 7 set taken as it is) and writes nothing past
// what it reports: a kit decodes each part into its image, and the bytes
// after a part may be another part's, decoded before.
TEST(SysexGroups, UnpackingIntoABufferWritesOnlyWhatItDecodes)
{
    // Byte by byte, as the groups are defined.
    const auto reference = [](const QByteArray& packed, qsizetype capacity) {
        QByteArray out;
        qsizetype i = 0;
        while (i < packed.size() && out.size() < capacity) {
            const quint8 head = static_cast<quint8>(packed[i++]);
            if (head == 0xF7)
                continue;
            for (int k = 0; k < 7 && i < packed.size() && out.size() < capacity;) {
                const quint8 b = static_cast<quint8>(packed[i++]);
                if (b == 0xF7)
                    continue;
                out.append(static_cast<char>(b | (((head >> k) & 1u) << 7)));
                ++k;
            }
        }
        return out;
    };
    std::mt19937 gen(38);
    for (int round = 0; round < 200; ++round) {
        const QByteArray data = randomBytes(gen() % 300, static_cast<unsigned>(round));
        QByteArray packed = Sysex::packGroups(data);
        // Now and then an F7h, or a header with bit 7 set, in the middle.
        if (round % 3 == 1 && packed.size() > 20)
            packed.insert(qsizetype(gen() % packed.size()), char(0xF7));
        if (round % 5 == 2 && packed.size() > 20)
            packed[qsizetype(gen() % packed.size())] = char(0x90);
        const qsizetype capacity = round % 2 ? data.size() + 16 : qsizetype(gen() % (data.size() + 1));
        QByteArray out(capacity + 8, char(0xAA));
        const qsizetype written = Sysex::unpackGroupsInto(packed, out.data(), capacity);
        const QByteArray expected = reference(packed, capacity);
        ASSERT_EQ(out.left(written).toHex(), expected.toHex()) << "round " << round;
        EXPECT_EQ(out.mid(written), QByteArray(out.size() - written, char(0xAA))) << "round " << round;
    }
}
