// The bulk-dump splitter's scan: which module a dump is from, which part each
// message goes to, checksum warnings with their file offsets, the withholding
// of a kit's packets after a bad one, and the part file names.

#include "formats/BulkDumpSplitter.h"
#include "formats/DumpWarnings.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

using namespace SysexBuilder;
using BulkDumpSplitter::Part;

namespace {

const QByteArray kTD20 = bytes({0x00, 0x7A});
const QByteArray kTD20EXP = bytes({0x00, 0x00, 0x35});

QByteArray dt1(const QByteArray& model, int a1, int a3 = 0, int checksumDelta = 0, int status = 0xF0,
               int device = 0x10, const QByteArray& data = bytes({0x05, 0x7E}))
{
    Dt1 m;
    m.modelId = model;
    m.status = status;
    m.device = device;
    m.a1 = a1;
    m.a2 = 0x01;
    m.a3 = a3;
    m.data = data;
    m.checksumDelta = checksumDelta;
    return m.build();
}

// What the hooks saw, in order: "part N" / "wheel N" (a message that names
// its part or only turns the wheel), "none", "." after each message.
struct Recorder {
    QStringList events;
    BulkDumpSplitter::ScanHooks hooks()
    {
        return {[this](Part p, bool names) {
                    events << QStringLiteral("%1 %2").arg(QLatin1String(names ? "part" : "wheel")).arg(int(p));
                },
                [this] { events << QStringLiteral("none"); },
                [this] { events << QStringLiteral("."); }};
    }
};

QString at(qsizetype location) { return QString::number(location, 16).toUpper(); }

struct Family {
    const char* module;
    QByteArray modelId;
    int setup, trig, kits, perc, patt, unmatched;
};

const Family kFamilies[] = {
    {"TD-20EXP", bytes({0x00, 0x00, 0x35}), 0x70, 0x71, 0x72, 0x73, 0x74, 0x40},
    {"TD-20", bytes({0x00, 0x7A}), 0x70, 0x71, 0x72, 0x73, 0x74, 0x40},
    {"TD-12", bytes({0x00, 0x00, 0x09}), 0x70, 0x71, 0x72, 0x73, 0x74, 0x00},
    {"TD-10EXP", bytes({0x00, 0x2D}), 0x40, 0x00, 0x41, 0x44, 0x10, 0x70},
    {"TD-10", bytes({0x00, 0x0A}), 0x40, 0x00, 0x41, 0x44, 0x10, 0x42},
    {"TD-8", bytes({0x00, 0x20}), 0x40, 0x00, 0x41, 0x44, 0x10, 0x72},
    {"TD-6", bytes({0x00, 0x3F}), 0x40, 0x00, 0x41, 0x44, 0x10, 0x12},
};

TEST(BulkDumpSplitter, EachFamilySortsItsMessagesByFirstAddressByte)
{
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.module);
        const QByteArray setup = dt1(f.modelId, f.setup);
        const QByteArray trig = dt1(f.modelId, f.trig);
        const QByteArray kit = dt1(f.modelId, f.kits);
        const QByteArray perc = dt1(f.modelId, f.perc);
        const QByteArray patt1 = dt1(f.modelId, f.patt);
        const QByteArray patt2 = dt1(f.modelId, f.patt + 1);
        const QByteArray other = dt1(f.modelId, f.unmatched);
        // Out of part order, patterns split by another part, and an extension
        // packet of the kit stored with its own status byte.
        const QByteArray kitExtension = dt1(f.modelId, f.kits, 0, 0, 0xF4);
        const QByteArray dump = patt2 + kit + kitExtension + other + setup + perc + trig + patt1;

        Recorder r;
        const auto result = BulkDumpSplitter::scan(dump, r.hooks());
        ASSERT_TRUE(result.identified);
        EXPECT_STREQ(result.model->module, f.module);
        EXPECT_TRUE(result.filesAvailable);
        EXPECT_EQ(result.part(Part::Setup), setup);
        EXPECT_EQ(result.part(Part::TriggerBanks), trig);
        EXPECT_EQ(result.part(Part::DrumKits), kit + kitExtension);
        EXPECT_EQ(result.part(Part::Percussion), perc);
        EXPECT_EQ(result.part(Part::Patterns), patt2 + patt1);
        EXPECT_EQ(r.events, QStringList({"wheel 4", ".", "part 2", ".", "part 2", ".", "none", ".", "part 0", ".",
                                         "part 3", ".", "part 1", ".", "part 4", "."}));
    }
}

TEST(BulkDumpSplitter, FirstRolandMessageDecidesTheModule)
{
    const QByteArray tdKit = dt1(kTD20, 0x72);
    struct Case {
        const char* name;
        QByteArray dump;
        bool identified;
        QByteArray kits;
    };
    const Case cases[] = {
        {"empty", QByteArray(), false, {}},
        {"no Roland message", bytes({0xF0, 0x43, 0x10, 0x00, 0x7A, 0xF7}), false, {}},
        {"TD-3 refused", dt1(bytes({0x00, 0x76}), 0x72) + tdKit, false, {}},
        {"unknown 2-byte ID", dt1(bytes({0x00, 0x7B}), 0x72) + tdKit, false, {}},
        {"unknown 3-byte ID", dt1(bytes({0x00, 0x00, 0x36}), 0x72) + tdKit, false, {}},
        {"00 00 35 is three bytes long", dt1(kTD20EXP, 0x72), true, dt1(kTD20EXP, 0x72)},
        // A request (not DT1) still names the module and is skipped itself.
        {"first message not DT1", bytes({0xF0, 0x41, 0x10, 0x00, 0x7A, 0x11, 0x72, 0x00, 0x00, 0x00, 0xF7}) + tdKit,
         true, tdKit},
        // Later model IDs are not compared: a TD-8 message at 72h is a kit.
        {"later model ID kept", tdKit + dt1(bytes({0x00, 0x20}), 0x72), true, tdKit + dt1(bytes({0x00, 0x20}), 0x72)},
        {"device 1Fh accepted", dt1(kTD20, 0x72, 0, 0, 0xF0, 0x1F), true, dt1(kTD20, 0x72, 0, 0, 0xF0, 0x1F)},
        // Device 20h or more: the message is skipped, so a TD-3 after it decides.
        {"device 20h skipped", dt1(kTD20, 0x72, 0, 0, 0xF0, 0x20) + dt1(bytes({0x00, 0x76}), 0x72), false, {}},
        {"device 7Fh skipped", dt1(kTD20, 0x72, 0, 0, 0xF0, 0x7F) + tdKit, true, tdKit},
        // A stray F0h begins nothing: the message after it is read whole.
        {"F0 F0 41", QByteArray(1, '\xF0') + tdKit + tdKit, true, tdKit + tdKit},
        {"junk before the first message", bytes({0x00, 0x41, 0xF7, 0x12}) + tdKit, true, tdKit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = BulkDumpSplitter::scan(c.dump);
        EXPECT_EQ(result.identified, c.identified);
        EXPECT_EQ(result.part(Part::DrumKits), c.kits);
        EXPECT_EQ(result.filesAvailable, !c.kits.isEmpty());
        for (const Part p : {Part::Setup, Part::TriggerBanks, Part::Percussion, Part::Patterns})
            EXPECT_TRUE(result.part(p).isEmpty());
    }
}

TEST(BulkDumpSplitter, ChecksumWarningNamesTheChecksumOffset)
{
    struct Case {
        QByteArray dump;
        const char* warning;
    };
    const Case cases[] = {
        // 6 header bytes, 4 address bytes, 2 data bytes: checksum at 12.
        {dt1(kTD20, 0x72, 0, 1, 0xF0, 0x10, bytes({0x05, 0x7E})), "Warning: Checksum Error at file location= 0xC"},
        // A 3-byte model ID and 9 data bytes: checksum at 20.
        {dt1(kTD20EXP, 0x72, 0, 3, 0xF0, 0x10, QByteArray(9, '\x11')),
         "Warning: Checksum Error at file location= 0x14"},
        // Junk before the message counts in the offset.
        {QByteArray(8, '\x00') + dt1(kTD20, 0x40, 0, 1, 0xF0, 0x10, bytes({0x05, 0x7E})),
         "Warning: Checksum Error at file location= 0x14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        const auto result = BulkDumpSplitter::scan(c.dump);
        EXPECT_EQ(result.warning, c.warning);
        EXPECT_TRUE(result.identified);
        EXPECT_FALSE(result.filesAvailable);
    }
    EXPECT_EQ(DumpWarnings::checksumWarning(0xABCDE), "Warning: Checksum Error at file location= 0xABCDE");
}

TEST(BulkDumpSplitter, BadPacketWithholdsTheRestOfItsKit)
{
    const QByteArray k1p0 = dt1(kTD20, 0x72, 0);
    const QByteArray k1p1bad = dt1(kTD20, 0x72, 1, 5);
    const QByteArray k1p2 = dt1(kTD20, 0x72, 2);
    const QByteArray setupGood = dt1(kTD20, 0x70, 3);   // withheld too: the state covers every part
    const QByteArray k2p0 = dt1(kTD20, 0x72, 0);
    const QByteArray k2p1 = dt1(kTD20, 0x72, 1);
    const QByteArray unmatchedBad = dt1(kTD20, 0x7F, 4, 1);   // warned, does not start withholding
    const QByteArray k2p2 = dt1(kTD20, 0x72, 2);
    const QByteArray k3p0bad = dt1(kTD20, 0x72, 0, 1);        // withheld itself
    const QByteArray k3p1 = dt1(kTD20, 0x72, 1);
    const QByteArray trigFirst = dt1(kTD20, 0x71, 0);         // a good first packet ends it
    const QByteArray dump = k1p0 + k1p1bad + k1p2 + setupGood + k2p0 + k2p1 + unmatchedBad + k2p2 + k3p0bad + k3p1
                            + trigFirst;

    const auto result = BulkDumpSplitter::scan(dump);
    EXPECT_EQ(result.part(Part::DrumKits), k1p0 + k2p0 + k2p1 + k2p2);
    EXPECT_EQ(result.part(Part::Setup), QByteArray());
    EXPECT_EQ(result.part(Part::TriggerBanks), trigFirst);
    EXPECT_TRUE(result.warning.startsWith("Warning: 3 errors in the data:\n"));
}

TEST(BulkDumpSplitter, MessageCutOffByTheEndIsReportedAndNeverStored)
{
    const QByteArray good = dt1(kTD20, 0x72, 0);
    // The same message with its F7h replaced by a byte: read to the end, its
    // own checksum would pass if the last byte were dropped.
    QByteArray cut = dt1(kTD20, 0x72, 1);
    cut.back() = '\x33';
    const QByteArray header = bytes({0xF0, 0x41, 0x10, 0x00, 0x7A, 0x12, 0x72, 0x00});
    const QString afterGood = "Warning: Incomplete Message at file location= 0x" + at(good.size());

    struct Case {
        const char* name;
        QByteArray dump;
        bool identified;
        QString warning;
    };
    const Case cases[] = {
        {"cut inside the data", good + cut, true, afterGood},
        {"cut after the address", good + cut.left(10), true, afterGood},
        {"cut inside the address", good + header, true, afterGood},
        {"cut after the model ID", good + header.left(5), true, afterGood},
        {"cut after the device ID", good + header.left(3), true, afterGood},
        {"only a cut message", cut, true, "Warning: Incomplete Message at file location= 0x0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = BulkDumpSplitter::scan(c.dump);
        EXPECT_EQ(result.identified, c.identified);
        EXPECT_EQ(result.part(Part::DrumKits), c.dump.startsWith(good) ? good : QByteArray());
        EXPECT_EQ(result.warning, c.warning);
    }
}

TEST(BulkDumpSplitter, ADamagedMessageLosesOnlyItself)
{
    for (const DamagedDump& d : damagedDumps()) {
        SCOPED_TRACE(d.what);
        const auto result = BulkDumpSplitter::scan(d.bytes);
        EXPECT_TRUE(result.identified);
        EXPECT_EQ(result.part(Part::Setup).toHex(' '), d.setup.toHex(' '));
        EXPECT_EQ(result.part(Part::TriggerBanks).toHex(' '), d.trig.toHex(' '));
        EXPECT_EQ(result.part(Part::DrumKits).toHex(' '), d.kits.toHex(' '));
        EXPECT_EQ(result.warning, d.warning);
    }
}

TEST(BulkDumpSplitter, MessageWithoutDataLosesOnlyItself)
{
    // F7h straight after the address ends a message that has no data: it is
    // damaged and never stored, and the message after it is read whole.
    const QByteArray empty = bytes({0xF0, 0x41, 0x10, 0x00, 0x7A, 0x12, 0x72, 0x00, 0x00, 0x00, 0xF7});
    const QByteArray next = dt1(kTD20, 0x71);
    Recorder r;
    const auto result = BulkDumpSplitter::scan(empty + next, r.hooks());
    EXPECT_TRUE(result.part(Part::DrumKits).isEmpty());
    EXPECT_EQ(result.part(Part::TriggerBanks), next);
    EXPECT_EQ(result.warning, "Warning: Damaged Message at file location= 0x0");
    EXPECT_EQ(r.events, QStringList({".", "part 1", "."})) << "the event loop runs after either";
}

TEST(BulkDumpSplitter, TheWarningsOfASplitAreGatheredWithTheirCount)
{
    // 2,000 kits, each with a bad packet 0 and a packet 1 broken off.
    QByteArray dump;
    QStringList first;
    for (int k = 0; k < 2000; ++k) {
        const QByteArray bad = dt1(kTD20, 0x72, 0, 1);
        if (first.size() < 5)
            first << "Checksum Error at file location= 0x" + at(dump.size() + bad.size() - 2);
        dump += bad;
        if (first.size() < 5)
            first << "Damaged Message at file location= 0x" + at(dump.size());
        dump += dt1(kTD20, 0x72, 1).left(11);
    }
    const auto result = BulkDumpSplitter::scan(dump);
    EXPECT_FALSE(result.filesAvailable);
    EXPECT_EQ(result.warning, "Warning: 4000 errors in the data. The first 5:\n" + first.join('\n'));
}

TEST(BulkDumpSplitter, PartFileNamesReplaceTheSyxExtension)
{
    const auto names = BulkDumpSplitter::partFileNames(QStringLiteral("Dump.SYX"));
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(*names, (std::array<QString, 5>{"Dump_Setup.syx", "Dump_Trig.syx", "Dump_Kits.syx", "Dump_Perc.syx",
                                              "Dump_Patt.syx"}));
    EXPECT_EQ(BulkDumpSplitter::partFileNames("my.dump.syx")->at(2), "my.dump_Kits.syx");
    EXPECT_EQ(BulkDumpSplitter::partFileNames(".Syx")->at(0), "_Setup.syx");
    for (const char* refused : {"Dump.td0", "Dump.syx.txt", "syx", "Dumpsyx", ""})
        EXPECT_FALSE(BulkDumpSplitter::partFileNames(refused).has_value()) << refused;
}

} // namespace
