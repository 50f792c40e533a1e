// The bulk-dump splitter's scan: which module a dump is from, which part each
// message goes to, checksum warnings with their file offsets, whole kits only
// in the kits part (the others named with why), and the part file names.

#include "formats/BulkDumpSplitter.h"
#include "formats/BulkDumpReader.h"
#include "formats/DumpWarnings.h"
#include "formats/ModuleSettings.h"
#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"
#include "support/ScriptedPrompts.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>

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
                [this] { events << QStringLiteral("."); },
                {}};
    }
};

QString at(qsizetype location) { return QString::number(location, 16).toUpper(); }

// Every packet of a kit's layout at first address byte `a1`, kit number
// `a2` + 1; the first packet's data begin with the name, and every packet is
// as long as its place in the layout of `layout`'s kits (`model`'s when empty).
QByteArray wholeKit(const QByteArray& model, int a1, int a2, int packets, const QByteArray& name = "Kit",
                    const QByteArray& layout = {})
{
    QByteArray kit;
    for (int p = 0; p < packets; ++p)
        kit += message(model, a1, a2, p, kitPacketData(layout.isEmpty() ? model : layout, p, p == 0 ? name : QByteArray(6, char('a' + p))));
    return kit;
}

struct Family {
    const char* module;
    QByteArray modelId;
    int setup, trig, kits, perc, patt, unmatched;
    int kitPackets;   // a whole kit's
};

const Family kFamilies[] = {
    {"TD-20EXP", bytes({0x00, 0x00, 0x35}), 0x70, 0x71, 0x72, 0x73, 0x74, 0x40, 20},
    {"TD-20", bytes({0x00, 0x7A}), 0x70, 0x71, 0x72, 0x73, 0x74, 0x40, 20},
    {"TD-12", bytes({0x00, 0x00, 0x09}), 0x70, 0x71, 0x72, 0x73, 0x74, 0x00, 16},
    {"TD-10EXP", bytes({0x00, 0x2D}), 0x40, 0x00, 0x41, 0x44, 0x10, 0x70, 13},
    {"TD-10", bytes({0x00, 0x0A}), 0x40, 0x00, 0x41, 0x44, 0x10, 0x42, 13},
    {"TD-8", bytes({0x00, 0x20}), 0x40, 0x00, 0x41, 0x44, 0x10, 0x72, 13},
    {"TD-6", bytes({0x00, 0x3F}), 0x40, 0x00, 0x41, 0x44, 0x10, 0x12, 13},
};

TEST(BulkDumpSplitter, EachFamilySortsItsMessagesByFirstAddressByte)
{
    for (const Family& f : kFamilies) {
        SCOPED_TRACE(f.module);
        const QByteArray setup = dt1(f.modelId, f.setup);
        const QByteArray trig = dt1(f.modelId, f.trig);
        const QByteArray kit = wholeKit(f.modelId, f.kits, 1, f.kitPackets);
        const QByteArray perc = dt1(f.modelId, f.perc);
        const QByteArray patt1 = dt1(f.modelId, f.patt);
        const QByteArray patt2 = dt1(f.modelId, f.patt + 1);
        const QByteArray other = dt1(f.modelId, f.unmatched);
        // Out of part order, patterns split by another part, and an extension
        // packet past the kit's layout, which no kit of these models carries:
        // written nowhere, and warned about.
        const QByteArray kitExtension = dt1(f.modelId, f.kits, f.kitPackets, 0, 0xF4);
        const QByteArray dump = patt2 + kit + kitExtension + other + setup + perc + trig + patt1;

        Recorder r;
        const auto result = BulkDumpSplitter::scan(dump, r.hooks());
        ASSERT_TRUE(result.identified);
        EXPECT_STREQ(result.model->module, f.module);
        EXPECT_TRUE(result.filesAvailable);
        EXPECT_EQ(result.part(Part::Setup), setup);
        EXPECT_EQ(result.part(Part::TriggerBanks), trig);
        EXPECT_EQ(result.part(Part::DrumKits), kit);
        EXPECT_EQ(result.part(Part::Percussion), perc);
        EXPECT_EQ(result.part(Part::Patterns), patt2 + patt1);
        QStringList events{"wheel 4", "."};
        for (int p = 0; p <= f.kitPackets; ++p)
            events << "part 2" << ".";
        events << "none" << "." << "part 0" << "." << "part 3" << "." << "part 1" << "." << "part 4" << ".";
        EXPECT_EQ(r.events, events);
        EXPECT_EQ(result.warning, QStringLiteral("Warning: Unknown Kit Packet at file location= 0x")
                                      + at(patt2.size() + kit.size())
                                      + QStringLiteral(" (kit# 2, packet# 0x%1)").arg(at(f.kitPackets)));
    }
}

TEST(BulkDumpSplitter, FirstRolandMessageDecidesTheModule)
{
    const QByteArray tdKit = wholeKit(kTD20, 0x72, 1, 20);
    const QByteArray tdKit2 = wholeKit(kTD20, 0x72, 2, 20);
    QByteArray dev1F;
    for (int p = 0; p < 20; ++p)
        dev1F += dt1(kTD20, 0x72, p, 0, 0xF0, 0x1F, kitPacketData(kTD20, p, "x"));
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
        {"00 00 35 is three bytes long", wholeKit(kTD20EXP, 0x72, 1, 20), true, wholeKit(kTD20EXP, 0x72, 1, 20)},
        // A request (not DT1) still names the module and is skipped itself.
        {"first message not DT1", bytes({0xF0, 0x41, 0x10, 0x00, 0x7A, 0x11, 0x72, 0x00, 0x00, 0x00, 0xF7}) + tdKit,
         true, tdKit},
        // Later model IDs are not compared: TD-8 messages at 72h are a kit.
        {"later model ID kept", tdKit + wholeKit(bytes({0x00, 0x20}), 0x72, 2, 20, "Kit", kTD20), true,
         tdKit + wholeKit(bytes({0x00, 0x20}), 0x72, 2, 20, "Kit", kTD20)},
        {"device 1Fh accepted", dev1F, true, dev1F},
        // Device 20h or more: the message is skipped, so a TD-3 after it decides.
        {"device 20h skipped", dt1(kTD20, 0x72, 0, 0, 0xF0, 0x20) + dt1(bytes({0x00, 0x76}), 0x72), false, {}},
        {"device 7Fh skipped", dt1(kTD20, 0x72, 0, 0, 0xF0, 0x7F) + tdKit, true, tdKit},
        // A stray F0h begins nothing: the message after it is read whole.
        {"F0 F0 41", QByteArray(1, '\xF0') + tdKit + tdKit2, true, tdKit + tdKit2},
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
        {dt1(kTD20, 0x70, 0, 1, 0xF0, 0x10, bytes({0x05, 0x7E})), "Warning: Checksum Error at file location= 0xC"},
        // A 3-byte model ID and 9 data bytes: checksum at 20.
        {dt1(kTD20EXP, 0x71, 0, 3, 0xF0, 0x10, QByteArray(9, '\x11')),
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

TEST(BulkDumpSplitter, AKitShortOfASoundPacketIsLeftOutWholeAndNamed)
{
    // Five TD-20 kits: kit 1 with a bad checksum in packet 7, kit 2 whole,
    // kit 3 without its first packet, kit 4 with a packet holding only its
    // checksum, kit 5 with a packet broken off by a status byte.
    const char* names[] = {"Rock", "Jazz", "Funk", "Latin", "Metal"};
    QList<QList<QByteArray>> kits;
    for (int k = 0; k < 5; ++k) {
        QList<QByteArray> packets;
        const QList<QByteArray> blocks = packBlocks(gen2Image(names[k], 2188));
        for (int p = 0; p < blocks.size(); ++p)
            packets << message(kTD20, 0x72, k, p, blocks[p]);
        kits << packets;
    }
    const QByteArray kit2 = kits[1].join();
    kits[0][7][kits[0][7].size() - 2] = static_cast<char>((kits[0][7][kits[0][7].size() - 2] + 1) & 0x7F);
    kits[2].removeFirst();
    kits[3][3] = message(kTD20, 0x72, 3, 3, QByteArray());
    kits[4][12].insert(20, '\x90');
    // A setup message after kit 1's bad packet is stored: a kit's packets
    // withhold nothing of another part.
    const QByteArray setup = dt1(kTD20, 0x70, 3);
    QByteArray dump = kits[0].join() + setup;
    const qsizetype kit1Bad = kits[0].mid(0, 8).join().size() - 2;
    dump += kit2 + kits[2].join();
    dump += kits[3].join();
    const qsizetype kit5Damaged = dump.size() + kits[4].mid(0, 12).join().size();
    dump += kits[4].join();

    const auto result = BulkDumpSplitter::scan(dump);
    EXPECT_EQ(result.part(Part::DrumKits), kit2);
    EXPECT_EQ(result.part(Part::Setup), setup);
    EXPECT_EQ(result.warning, "Warning: 4 kits left out:\n"
                              "kit# 1 \"Rock\": Checksum Error at file location= 0x" + at(kit1Bad) + " (packet# 0x7)\n"
                              "kit# 3: packet# 0x0 missing\n"
                              "kit# 4 \"Latin\": packet# 0x3 too short\n"
                              "kit# 5 \"Metal\": Damaged Message at file location= 0x" + at(kit5Damaged)
                                  + " (packet# 0xC)");
}

TEST(BulkDumpSplitter, ABadMessageOfAnotherPartWithholdsTheRestOfTheOtherParts)
{
    const QByteArray setupBad = dt1(kTD20, 0x70, 1, 5);
    const QByteArray kit = wholeKit(kTD20, 0x72, 0, 20);   // not withheld: it is whole
    const QByteArray trigGood = dt1(kTD20, 0x71, 3);        // withheld
    const QByteArray unmatchedBad = dt1(kTD20, 0x7F, 4, 1); // warned, does not start withholding
    const QByteArray percFirst = dt1(kTD20, 0x73, 0);       // a good first packet ends it
    const QByteArray pattBad = dt1(kTD20, 0x74, 0, 1);      // withheld itself
    const QByteArray pattNext = dt1(kTD20, 0x74, 1);
    const auto result
        = BulkDumpSplitter::scan(setupBad + kit + trigGood + unmatchedBad + percFirst + pattBad + pattNext);
    EXPECT_EQ(result.part(Part::DrumKits), kit);
    EXPECT_EQ(result.part(Part::Setup), QByteArray());
    EXPECT_EQ(result.part(Part::TriggerBanks), QByteArray());
    EXPECT_EQ(result.part(Part::Percussion), percFirst);
    EXPECT_EQ(result.part(Part::Patterns), QByteArray());
    EXPECT_TRUE(result.warning.startsWith("Warning: 3 errors in the data:\n"));
}

TEST(BulkDumpSplitter, MessageCutOffByTheEndIsReportedAndNeverStored)
{
    const QByteArray good = dt1(kTD20, 0x70, 0);
    // The same message with its F7h replaced by a byte: read to the end, its
    // own checksum would pass if the last byte were dropped.
    QByteArray cut = dt1(kTD20, 0x70, 1);
    cut.back() = '\x33';
    const QByteArray header = bytes({0xF0, 0x41, 0x10, 0x00, 0x7A, 0x12, 0x70, 0x00});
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
        EXPECT_EQ(result.part(Part::Setup), c.dump.startsWith(good) ? good : QByteArray());
        EXPECT_EQ(result.warning, c.warning);
    }
}

// The kits part holds whole kits, kit after kit, each packet once and in
// packet order: read back, it loads with no question exactly the kits a read
// of the dump loads unasked.
TEST(BulkDumpSplitter, EveryDamagedDumpSplitsIntoWholeKits)
{
    for (const DamagedDump& d : damagedDumps()) {
        SCOPED_TRACE(d.what);
        const auto result = BulkDumpSplitter::scan(d.bytes);
        if (!d.splits) {
            EXPECT_FALSE(result.identified);
            EXPECT_TRUE(result.part(Part::DrumKits).isEmpty());
            continue;
        }
        EXPECT_TRUE(result.identified);
        EXPECT_EQ(result.part(Part::Setup).toHex(' '), d.setup.toHex(' '));
        EXPECT_EQ(result.part(Part::TriggerBanks).toHex(' '), d.trig.toHex(' '));
        EXPECT_EQ(result.warning, d.splitWarning);

        const QByteArray& kits = result.part(Part::DrumKits);
        qsizetype pos = 0;
        int expectedPacket = 0;
        int kitNumber = -1;
        while (const auto m = Sysex::nextMessage(kits, pos)) {
            ASSERT_TRUE(m->isDT1() && m->checksumValid());
            if (expectedPacket == 0)
                kitNumber = m->address[1];
            EXPECT_EQ(m->address[1], kitNumber);
            EXPECT_EQ(m->address[2], expectedPacket);
            expectedPacket = (expectedPacket + 1) % 20;
        }
        EXPECT_EQ(expectedPacket, 0) << "the part ends with a whole kit";

        drumUtilities::resetState();
        KitRowModel list;
        ScriptedPrompts prompts;
        const auto settings
            = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel("TD-20"), "TD-20", "TD-20");
        BulkDump::loadSysex(kits, settings, list, prompts);
        EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('|').toStdString();
        EXPECT_EQ(loadedKits(list, d.module), d.onSkip);
    }
}

// A sound dump of any shape splits with no warning, and its kits part loads
// every kit a read of the dump loads.
TEST(BulkDumpSplitter, SoundDumpsOfEveryShapeKeepEveryKit)
{
    for (const SoundShape& shape : soundShapes()) {
        SCOPED_TRACE(shape.what.toStdString());
        const auto result = BulkDumpSplitter::scan(shape.bytes);
        // The TD-3's dumps hold nothing to split.
        EXPECT_EQ(result.identified, shape.module != "TD-3");
        if (!result.identified)
            continue;
        EXPECT_EQ(result.warning, QString());
        drumUtilities::resetState();
        KitRowModel list;
        ScriptedPrompts prompts;
        const auto settings
            = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel(shape.module), shape.module, shape.module);
        BulkDump::loadSysex(result.part(Part::DrumKits), settings, list, prompts);
        EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('|').toStdString();
        EXPECT_EQ(list.rowCount(), shape.kits);
    }
}

// A packet whose checksum is right but whose data are not as long as its
// place leaves its kit out of the kits part, named too short; one numbered
// past the layout is written nowhere and warned about.
TEST(BulkDumpSplitter, APacketNotAsLongAsItsPlaceLeavesItsKitOut)
{
    const auto at = [](qsizetype location) { return QStringLiteral("0x") + QString::number(location, 16).toUpper(); };
    for (const ModelKit& k : modelKits()) {
        if (k.namePacket >= 0)
            continue;   // the TD-3's dumps are not split
        SCOPED_TRACE(k.module);
        const QByteArray whole = k.bytes();
        const auto intact = BulkDumpSplitter::scan(whole);
        EXPECT_EQ(intact.part(Part::DrumKits).toHex(' '), whole.toHex(' '));
        EXPECT_TRUE(intact.warning.isEmpty()) << intact.warning.toStdString();

        for (int p = 0; p < k.packets.size(); ++p) {
            const QByteArray& data = k.packets[p];
            const QByteArray misfit = k.lengthsKnown ? data.chopped(1) : data.left(p == 0 ? 7 : 29);
            SCOPED_TRACE(p);
            const auto result = BulkDumpSplitter::scan(k.bytes(p, misfit));
            EXPECT_TRUE(result.part(Part::DrumKits).isEmpty());
            const QString kit = p == 0 ? QStringLiteral("kit# 1") : QStringLiteral("kit# 1 \"%1\"").arg(k.name);
            EXPECT_EQ(result.warning, QStringLiteral("Warning: 1 kit left out:\n") + kit
                                          + QStringLiteral(": packet# %1 too short").arg(at(p)));
        }

        const QByteArray past = message(k.modelId, k.a1, 0, k.carried, k.packets[0]);
        const auto result = BulkDumpSplitter::scan(whole + past);
        EXPECT_EQ(result.part(Part::DrumKits).toHex(' '), whole.toHex(' '));
        EXPECT_EQ(result.warning, QStringLiteral("Warning: Unknown Kit Packet at file location= ") + at(whole.size())
                                      + QStringLiteral(" (kit# 1, packet# %1)").arg(at(k.carried)));
    }
}

TEST(BulkDumpSplitter, MessageWithoutDataLosesOnlyItsKit)
{
    // F7h straight after the address ends a message that has no data: it is
    // damaged, its kit is left out, and the message after it is read whole.
    const QByteArray empty = bytes({0xF0, 0x41, 0x10, 0x00, 0x7A, 0x12, 0x72, 0x00, 0x00, 0x00, 0xF7});
    const QByteArray next = dt1(kTD20, 0x71);
    Recorder r;
    const auto result = BulkDumpSplitter::scan(empty + next, r.hooks());
    EXPECT_TRUE(result.part(Part::DrumKits).isEmpty());
    EXPECT_EQ(result.part(Part::TriggerBanks), next);
    EXPECT_EQ(result.warning, "Warning: 1 kit left out:\n"
                              "kit# 1: Damaged Message at file location= 0x0 (packet# 0x0); packets# 0x1-0x13 missing");
    EXPECT_EQ(r.events, QStringList({".", "part 1", "."})) << "the event loop runs after either";
}

TEST(BulkDumpSplitter, TheWarningsOfASplitAreGatheredWithTheirCount)
{
    // 2,000 kits of one packet each (a bad one every other kit), and 100
    // damaged setup messages: the box counts them all and names the first.
    // Kit numbers 1 to 20 come once; 21 to 128 again and again, each time a
    // copy of its own, short: every copy counts as a kit left out.
    QByteArray dump;
    QStringList first;
    for (int k = 0; k < 100; ++k) {
        if (first.size() < 5)
            first << "Damaged Message at file location= 0x" + at(dump.size());
        dump += dt1(kTD20, 0x70, 1).left(11);
    }
    QStringList kits;
    for (int k = 0; k < 2000; ++k) {
        Dt1 m;
        m.a2 = k < 20 ? k : 20 + (k - 20) % 108;
        const QByteArray name = "K" + QByteArray::number(k);
        m.data = packBlocks(gen2Image(name, 2188)).first();
        m.checksumDelta = k % 2;
        if (kits.size() < DumpWarnings::kKitsListed) {
            // A bad first packet gives no name.
            kits << (k % 2 ? QStringLiteral("kit# %1: Checksum Error at file location= 0x").arg(k + 1)
                                 + at(dump.size() + m.build().size() - 2) + " (packet# 0x0); packets# 0x1-0x13 missing"
                           : QStringLiteral("kit# %1 \"%2\": packets# 0x1-0x13 missing").arg(k + 1).arg(name));
        }
        dump += m.build();
    }
    const auto result = BulkDumpSplitter::scan(dump);
    EXPECT_FALSE(result.filesAvailable);
    const QString expected = "Warning: 100 errors in the data. The first 5:\n" + first.join('\n')
        + "\n\n2,000 kits left out: The first 20:\n" + kits.join('\n');
    EXPECT_EQ(result.warning.toStdString(), expected.toStdString());
}

TEST(BulkDumpSplitter, PartFileNamesReplaceTheSyxExtension)
{
    EXPECT_EQ(BulkDumpSplitter::partFileNames(QStringLiteral("Dump.SYX")),
              (std::array<QString, 5>{"Dump_Setup.syx", "Dump_Trig.syx", "Dump_Kits.syx", "Dump_Perc.syx",
                                      "Dump_Patt.syx"}));
    EXPECT_EQ(BulkDumpSplitter::partFileNames("my.dump.syx").at(2), "my.dump_Kits.syx");
    EXPECT_EQ(BulkDumpSplitter::partFileNames(".Syx").at(0), "_Setup.syx");
    // A dump named otherwise is split all the same: its whole name leads.
    const struct {
        const char* name;
        const char* kits;
    } others[] = {{"Dump.td1", "Dump.td1_Kits.syx"}, {"Dump.syx.txt", "Dump.syx.txt_Kits.syx"},
                  {"syx", "syx_Kits.syx"}, {"Dump", "Dump_Kits.syx"}, {"", "_Kits.syx"}};
    for (const auto& o : others)
        EXPECT_EQ(BulkDumpSplitter::partFileNames(o.name).at(2), o.kits) << o.name;
}

} // namespace
