// The SysEx bulk-dump reader: message framing, kit rows, checksum questions,
// kits short of packets, the model check and the conversion at the end of a
// read.

#include "formats/BulkDumpReader.h"
#include "formats/TdmReader.h"
#include "formats/KitQuestion.h"
#include "backup/Resources.h"
#include "formats/ModuleSettings.h"
#include "kits/FileBounds.h"
#include "kits/drumUtilities.h"
#include "kits/gen2DrumKit.h"
#include "kits/td3DrumKit.h"
#include "library/KitRowModel.h"
#include "support/ScriptedPrompts.h"
#include "support/SysexBuilder.h"
#include "support/TextDumpBuilder.h"
#include "midi/core/SysexAssembler.h"
#include "RecordingKit.h"

#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

#include <tuple>

using namespace SysexBuilder;

namespace {

const QByteArray kTD20 = bytes({0x00, 0x7A});
const QByteArray kTD12 = bytes({0x00, 0x00, 0x09});
const QByteArray kTD10 = bytes({0x00, 0x0A});
const QByteArray kTD3 = bytes({0x00, 0x76});

// A dump assembled message by message, remembering where each checksum sits.
struct Dump {
    QByteArray bytes;
    QList<qsizetype> checksumAt;
    // The model whose packet lengths kit data are filled up to; empty: the
    // message's own.
    QByteArray layoutModel;

    Dump& add(const QByteArray& message)
    {
        bytes += message;
        checksumAt << bytes.size() - 2;
        return *this;
    }
    Dump& kit(const QByteArray& model, int a2, int a3, const QByteArray& data, int delta = 0, int a1 = 0x72)
    {
        Dt1 m;
        m.modelId = model;
        m.a1 = a1;
        m.a2 = a2;
        m.a3 = a3;
        m.data = kitPacketData(layoutModel.isEmpty() ? model : layoutModel, a3, data);
        m.checksumDelta = delta;
        return add(m.build());
    }
    // Every packet of a kit's layout (20 on the TD-20): packet 0 carries the
    // name (for RecordingKit), the others a few bytes, each filled up to its
    // length in the layout; `bad` packets get a wrong checksum.
    Dump& wholeKit(const QByteArray& model, int a2, const QByteArray& name, int packets = 20, int a1 = 0x72,
                   const QList<int>& bad = {})
    {
        for (int p = 0; p < packets; ++p)
            kit(model, a2, p, p == 0 ? name : "p" + QByteArray::number(p), bad.contains(p) ? 3 : 0, a1);
        return *this;
    }
};

QByteArray whole(const QByteArray& model, int a2, const QByteArray& name, int packets = 20, int a1 = 0x72)
{
    return Dump().wholeKit(model, a2, name, packets, a1).bytes;
}

// The answers a damaged kit's question is tried with, and their names.
constexpr int kSkipIgnoreIgnoreAll[] = {BulkDump::Skip, BulkDump::Ignore, BulkDump::IgnoreAll};
const char* answerName(int answer)
{
    return answer == BulkDump::Skip ? "Skip" : answer == BulkDump::Ignore ? "Ignore" : "Ignore All";
}

class BulkDump_ : public ::testing::Test {
protected:
    void SetUp() override { drumUtilities::resetState(); }
    void TearDown() override { drumUtilities::resetState(); }

    KitRowModel list;
    ScriptedPrompts prompts;
    RecordingFactory factory;
    int repaints = 0;

    // Kits that record their packets, and no blank kit: a recording kit
    // would take a blank kit's packet for a name packet.
    BulkDump::Result read(const QByteArray& data, const QString& dest = QStringLiteral("TD-20"))
    {
        BulkDump::Hooks hooks;
        hooks.makeKit = [this](const QString& m) { return factory(m); };
        hooks.makeBlankKit = [](const QString&) { return DrumKitPtr(); };
        hooks.processEvents = [this] { ++repaints; };
        const auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel(dest), dest, dest);
        return BulkDump::loadSysex(data, settings, list, prompts, hooks);
    }
    // The module's own kit classes and blank kits.
    BulkDump::Result readRealKits(const QByteArray& data, const QString& dest = QStringLiteral("TD-20"))
    {
        const auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel(dest), dest, dest);
        return BulkDump::loadSysex(data, settings, list, prompts);
    }
    // A fresh list, and every question up to `times` answered with `answer`.
    void answerEachWith(int answer, int times)
    {
        list.clear();
        prompts.shown.clear();
        prompts.answers.clear();
        for (int i = 0; i < times; ++i)
            prompts.answers << answer;
    }
    // The image of each kit row by its kit number.
    QMap<int, QByteArray> imagesByNumber() const
    {
        QMap<int, QByteArray> images;
        for (int r = 0; r < list.rowCount(); ++r)
            images.insert(list.cell(r, 2).toInt(), list.kitAt(r)->toBinary());
        return images;
    }

    QStringList column(int c) const
    {
        QStringList r;
        for (int i = 0; i < list.rowCount(); ++i)
            r << list.cell(i, c);
        return r;
    }
};

struct Chooser : drumUtilities::PadMapChooser {
    bool answer = true;
    int calls = 0;
    bool choosePadMap(const drumUtilities::PadMapRequest&, QVector<qint64>&, bool&) override
    {
        ++calls;
        return answer;
    }
};

} // namespace

// --- framing -----------------------------------------------------------------------------

TEST_F(BulkDump_, FramingTable)
{
    const QByteArray k1 = whole(kTD20, 0, "KitA");
    const QByteArray k2 = whole(kTD20, 1, "KitB");
    QByteArray dev20, dev1F;
    for (int p = 0; p < 20; ++p) {
        Dt1 m;
        m.a2 = 2;
        m.a3 = p;
        m.data = kitPacketData(kTD20, p, p == 0 ? QByteArray("KitC") : QByteArray("p"));
        m.device = 0x20;
        dev20 += m.build();
        m.device = 0x1F;
        dev1F += m.build();
    }
    // The fourth address byte followed at once by F7h: a message without
    // data, damaged; it loses only itself.
    const QByteArray earlyEnd = bytes({0xF0, 0x41, 0x10, 0x00, 0x7A, 0x12, 0x00, 0x00, 0x00, 0x00, 0xF7});

    struct Case {
        const char* what;
        QByteArray data;
        bool validated;
        QStringList numbers;
        QStringList names;
    };
    const Case cases[] = {
        {"empty", QByteArray(), false, {}, {}},
        {"no header", bytes({0x00, 0x41, 0x10, 0xF7, 0x12}), false, {}, {}},
        {"F4 without 41h", bytes({0xF4, 0x42, 0x10, 0x00, 0x7A}), false, {}, {}},
        {"two kits", k1 + k2, true, {"1", "2"}, {"KitA", "KitB"}},
        {"a stray F0 begins nothing", QByteArray(1, '\xF0') + k1 + k2, true, {"1", "2"}, {"KitA", "KitB"}},
        {"junk between messages", k1 + bytes({0x00, 0x13, 0xF7, 0xF7}) + k2, true, {"1", "2"}, {"KitA", "KitB"}},
        {"device 20h dropped", k1 + dev20, true, {"1"}, {"KitA"}},
        {"device 1Fh read", k1 + dev1F, true, {"1", "3"}, {"KitA", "KitC"}},
        {"F7 right after the address", earlyEnd + k1 + k2, true, {"1", "2"}, {"KitA", "KitB"}},
        // Asked about, kit 2 is skipped.
        {"cut mid-message", k1 + k2.left(k2.size() - 1), true, {"1"}, {"KitA"}},
        {"cut in the header", k1 + k2.left(7), true, {"1"}, {"KitA"}},
        {"cut after the model ID", k2.left(5), true, {}, {}},
    };
    for (const Case& c : cases) {
        list.clear();
        prompts.shown.clear();
        prompts.answers = QQueue<int>{{0, 0, 0}};   // Skip
        const auto result = read(c.data);
        EXPECT_EQ(result.validated, c.validated) << c.what;
        EXPECT_EQ(column(2), c.numbers) << c.what;
        EXPECT_EQ(column(0), c.names) << c.what;
        EXPECT_EQ(result.kitsAdded, c.numbers.size()) << c.what;
    }
}

TEST_F(BulkDump_, RealTimeBytesAreNeitherStoredNorSummed)
{
    // FEh and F8h inside the data vanish.
    const QByteArray fill = kitPacketData(kTD20, 0, "").chopped(3);
    const QByteArray body = bytes({0x72, 0x00, 0x00, 0x00, 'K', 0x10, 'x'}) + fill;
    QByteArray m = bytes({0xF0, 0x41, 0x10, 0x00, 0x7A, 0x12});
    m += bytes({0x72, 0x00, 0x00, 0x00, 'K', 0xFE, 0x10, 0xF8, 'x'}) + fill;
    m.append(static_cast<char>(checksum(body)));
    m.append('\xF7');
    Dump rest;
    for (int p = 1; p < 20; ++p)
        rest.kit(kTD20, 0, p, "p");
    const auto result = read(m + rest.bytes);
    EXPECT_TRUE(result.validated);
    EXPECT_TRUE(prompts.shown.isEmpty()) << "checksum is right without the real-time bytes";
    ASSERT_EQ(factory.made.size(), 1);
    EXPECT_EQ(factory.made[0]->packets[0].second, bytes({'K', 0x10, 'x'}) + fill + bytes({0xF7}));
}

// --- kits ------------------------------------------------------------------------------------

TEST_F(BulkDump_, TD20DumpGivesOneRowPerKitInFileOrder)
{
    Dump d;
    // Kits 4 and 8 (counted from 0), 20 packets each, a setup message in
    // front and a non-kit message between them.
    d.add(message(kTD20, 0x00, 0x00, 0x00, "setup"));
    for (int p = 0; p < 20; ++p)
        d.kit(kTD20, 4, p, p == 0 ? QByteArray("Rock") : QByteArray(5, char('a' + p)));
    d.add(message(kTD20, 0x74, 0x00, 0x00, "pattern"));
    for (int p = 0; p < 20; ++p)
        d.kit(kTD20, 8, p, p == 0 ? QByteArray("Jazz") : QByteArray(5, char('A' + p)));

    const auto result = read(d.bytes);
    EXPECT_TRUE(result.validated);
    EXPECT_EQ(result.sourceType, "TD-20");
    EXPECT_FALSE(result.converted);
    EXPECT_EQ(column(0), QStringList({"Rock", "Jazz"}));
    EXPECT_EQ(column(1), QStringList({"", ""}));
    EXPECT_EQ(column(2), QStringList({"5", "9"}));
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(repaints, 2);
    ASSERT_EQ(factory.made.size(), 2);
    EXPECT_EQ(factory.modules, QStringList({"TD-20", "TD-20"}));
    EXPECT_EQ(list.kitAt(0), factory.made[0]);
    EXPECT_EQ(list.kitAt(1), factory.made[1]);
    // Each packet's data without its checksum, closed by F7h.
    const auto& got = factory.made[1]->packets;
    ASSERT_EQ(got.size(), 20);
    EXPECT_EQ(got[0], qMakePair(qint64(0), kitPacketData(kTD20, 0, "Jazz") + "\xF7"));
    EXPECT_EQ(got[2], qMakePair(qint64(2), kitPacketData(kTD20, 2, "CCCCC") + "\xF7"));
    for (int r = 0; r < list.rowCount(); ++r) {
        EXPECT_TRUE(list.isFolder(r));
        EXPECT_FALSE(list.isExpanded(r));
    }
}

TEST_F(BulkDump_, TD20DumpWithTheRealKitClass)
{
    // Whole 2188-byte TD-20 kit images packed in 7-bit groups.
    {
        gen2DrumKit probe(QStringLiteral("TD-20"));
        probe.addSysex(0, packBlocks(gen2Image("Probe", 2188)).value(0) + QByteArray(1, '\xF7'));
        if (probe.getName() != QLatin1String("Probe"))
            GTEST_SKIP() << "gen2DrumKit does not decode SysEx packets yet";
    }
    QByteArray dump;
    const char* names[] = {"Studio", "Arena", "Brushes"};
    for (int k = 0; k < 3; ++k)
        dump += gen2Kit(kTD20, k, gen2Image(names[k], 2188));
    const auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel("TD-20"), "TD-20", "TD-20");
    const auto result = BulkDump::loadSysex(dump, settings, list, prompts);
    EXPECT_TRUE(result.validated);
    EXPECT_EQ(column(0), QStringList({"Studio", "Arena", "Brushes"}));
    EXPECT_EQ(column(2), QStringList({"1", "2", "3"}));
    for (int r = 0; r < 3; ++r) {
        auto* kit = dynamic_cast<gen2DrumKit*>(list.kitAt(r).get());
        ASSERT_NE(kit, nullptr);
        EXPECT_EQ(kit->toBinary(), gen2Image(names[r], 2188));
    }
}

TEST_F(BulkDump_, AlternateKitAddressAndMixedModels)
{
    // TD-10 kit messages at 01h read as kits like those at 41h.
    Dump ten;
    ten.wholeKit(kTD10, 0, "Alpha", 13, 0x41).wholeKit(kTD10, 1, "Beta", 13, 0x01);
    auto result = read(ten.bytes, "TD-10");
    EXPECT_TRUE(result.validated);
    EXPECT_EQ(column(0), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(factory.made[1]->packets.size(), 13);
    EXPECT_TRUE(prompts.shown.isEmpty());

    // Only the first model ID is checked: later TD-10 messages are read as
    // TD-20 ones, and at 41h/01h they are not kit data.
    list.clear();
    Dump mixed;
    mixed.layoutModel = kTD20;
    mixed.wholeKit(kTD20, 0, "Twenty").wholeKit(kTD10, 1, "Ten", 20, 0x41).wholeKit(kTD10, 2, "Ten2", 20, 0x01);
    mixed.wholeKit(kTD10, 3, "Ten3");
    result = read(mixed.bytes, "TD-20");
    EXPECT_TRUE(result.validated);
    EXPECT_EQ(column(0), QStringList({"Twenty", "Ten3"}));
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(BulkDump_, TD3KitNumberPrefixAndExtensionName)
{
    Dump d;
    d.kit(kTD3, 4, 0, "common", 0, 0x01);
    QByteArray name("Jazz");
    name.append(QByteArray(12, ' '));
    d.add(message(kTD3, 0x01, 4, 1, name, 0xF4));
    const auto result = read(d.bytes, "TD-3");
    EXPECT_TRUE(result.validated);
    ASSERT_EQ(factory.made.size(), 1);
    const auto& got = factory.made[0]->packets;
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].second, "\x05" + kitPacketData(kTD3, 0, "common") + "\xF7") << "kit number from 1 in front";
    EXPECT_EQ(got[1].second, name + QByteArray(1, '\xF7'));
    EXPECT_EQ(list.cell(0, 0), "Jazz") << "the extension packet's name shows in the row";
    EXPECT_EQ(list.cell(0, 2), "5");
}

// --- checksums ------------------------------------------------------------------------------

TEST_F(BulkDump_, SkipAndIgnoreTable)
{
    // Kits 6, 7 and 8 (a2 = 5, 6, 7), 20 packets each; one bad packet in kit 7.
    struct Case {
        const char* what;
        int badPacket;
        int answer;           // 0 Skip, 1 Ignore
        QStringList numbers;  // rows left
        int kit7Packets;      // packets kit 7 received (-1: no kit 7 made)
    };
    // Nothing of a skipped kit is made.
    const Case cases[] = {
        {"packet 3 skipped", 3, 0, {"6", "8"}, -1},
        {"packet 0 skipped", 0, 0, {"6", "8"}, -1},
        {"packet 3 ignored", 3, 1, {"6", "7", "8"}, 20},
        {"packet 0 ignored", 0, 1, {"6", "7", "8"}, 20},
        {"dialog dismissed", 3, -1, {"6", "7", "8"}, 20},
    };
    for (const Case& c : cases) {
        list.clear();
        prompts.shown.clear();
        prompts.askedButtons.clear();
        factory.made.clear();
        Dump d;
        qsizetype badAt = -1;
        for (int a2 = 5; a2 <= 7; ++a2) {
            for (int p = 0; p < 20; ++p) {
                const bool bad = a2 == 6 && p == c.badPacket;
                d.kit(kTD20, a2, p, p == 0 ? "K" + QByteArray::number(a2 + 1) : QByteArray("data"), bad ? 5 : 0);
                if (bad)
                    badAt = d.checksumAt.last();
            }
        }
        prompts.answers.enqueue(c.answer);
        read(d.bytes);
        EXPECT_EQ(column(2), c.numbers) << c.what;
        ASSERT_EQ(prompts.shown.size(), 1) << c.what;
        EXPECT_EQ(prompts.shown[0],
                  QStringLiteral("Checksum Error at file location= 0x%1 (kit# 7, packet# 0x%2)")
                          .arg(QString::number(badAt, 16).toUpper())
                          .arg(c.badPacket)
                      + "\n\nDo you wish to Skip this kit, or just Ignore the error?")
            << c.what;
        EXPECT_EQ(prompts.askedButtons[0], QStringList({"Skip", "Ignore", "Skip All", "Ignore All"}));
        // Kit 6 never receives kit 7's packets, whatever happened to kit 7.
        EXPECT_EQ(factory.made[0]->packets.size(), 20) << c.what;
        int kit7 = -1;
        for (const auto& k : factory.made)
            if (k->getName() == "K7")
                kit7 = static_cast<int>(k->packets.size());
        EXPECT_EQ(kit7, c.kit7Packets) << c.what;
    }
}

TEST_F(BulkDump_, OneQuestionPerSkippedKit)
{
    // Kit 1 (a2 = 0) has bad packets 0Ah and 0Bh, or a bad packet 0 and a
    // bad packet 1; kit 2 may have a bad packet of its own. Once a kit is
    // skipped its further bad packets are dropped unasked; the next kit is
    // asked about again.
    struct Case {
        const char* what;
        QList<int> badPackets;   // of kit 1
        bool kit2Bad;            // kit 2's packet 1 bad as well
        QList<int> answers;      // 0 Skip, 1 Ignore
        QStringList asked;       // "(kit# k, packet# 0xP)" of each question
        QStringList numbers;     // rows left
    };
    const Case cases[] = {
        {"skip, then a second bad packet", {10, 11}, false, {0}, {"(kit# 1, packet# 0xA)"}, {"2"}},
        {"skip at packet 0, then a bad packet 1", {0, 1}, false, {0}, {"(kit# 1, packet# 0x0)"}, {"2"}},
        {"ignore asks again", {10, 11}, false, {1, 1},
         {"(kit# 1, packet# 0xA)", "(kit# 1, packet# 0xB)"}, {"1", "2"}},
        {"the next kit is asked about", {10, 11}, true, {0, 1},
         {"(kit# 1, packet# 0xA)", "(kit# 2, packet# 0x1)"}, {"2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.clear();
        prompts.shown.clear();
        Dump d;
        d.wholeKit(kTD20, 0, "One", 20, 0x72, c.badPackets);
        d.wholeKit(kTD20, 1, "Two", 20, 0x72, c.kit2Bad ? QList<int>{1} : QList<int>{});
        for (int a : c.answers)
            prompts.answers << a;
        read(d.bytes);
        ASSERT_EQ(prompts.shown.size(), c.asked.size());
        for (int i = 0; i < c.asked.size(); ++i)
            EXPECT_TRUE(prompts.shown[i].contains(c.asked[i])) << prompts.shown[i].toStdString();
        EXPECT_EQ(column(2), c.numbers);
    }
}

TEST_F(BulkDump_, NonKitChecksumWarnings)
{
    Dump d;
    d.add(message(kTD20, 0x00, 0, 0, "setup"));
    d.wholeKit(kTD20, 0, "One");
    Dt1 bad;
    bad.a1 = 0x10;
    bad.data = "trig";
    bad.checksumDelta = 1;
    d.add(bad.build());
    const qsizetype first = d.checksumAt.last();
    bad.a1 = 0x75;
    d.add(bad.build());
    const qsizetype second = d.checksumAt.last();
    d.wholeKit(kTD20, 1, "Two");
    read(d.bytes);
    // Gathered into one box at the end of the read.
    EXPECT_EQ(prompts.shown, QStringList({
        "Warning: 2 errors in the data:\nChecksum Error at file location= 0x" + QString::number(first, 16).toUpper()
        + "\nChecksum Error at file location= 0x" + QString::number(second, 16).toUpper()}));
    EXPECT_EQ(column(0), QStringList({"One", "Two"}));
}

TEST_F(BulkDump_, PacketsReachTheKitTheirAddressNames)
{
    // Kit 1 and kit 2 interleaved packet by packet, kit 1's packet 0 last
    // and its packet 5 twice: each kit gets its own 20 packets, once each.
    // The second packet 5 is a copy of its own, short of the rest: asked
    // about, and skipped.
    Dump d;
    for (int p = 1; p < 20; ++p) {
        d.kit(kTD20, 0, p, "a" + QByteArray::number(p));
        d.kit(kTD20, 1, p, "b" + QByteArray::number(p));
        if (p == 5)
            d.kit(kTD20, 0, p, "a5");
    }
    d.kit(kTD20, 1, 0, "Two").kit(kTD20, 0, 0, "One");
    prompts.answers << 0;   // Skip
    read(d.bytes);
    EXPECT_EQ(prompts.shown, QStringList{"Incomplete Kit (kit# 1: packets# 0x0-0x4, 0x6-0x13 missing)\n\n"
                                         + BulkDump::kitMissingExplanation(false)
                                         + " Kit# 1 then loads with a blank name."});
    // In the order the kits began.
    EXPECT_EQ(column(0), QStringList({"One", "Two"}));
    ASSERT_EQ(factory.made.size(), 3);
    for (int k = 0; k < 2; ++k) {
        const auto& got = factory.made[k]->packets;
        ASSERT_EQ(got.size(), 20);
        for (const auto& packet : got) {
            if (packet.first > 0) {
                EXPECT_EQ(packet.second,
                          kitPacketData(kTD20, int(packet.first), (k == 0 ? "a" : "b") + QByteArray::number(packet.first))
                              + "\xF7");
            }
        }
    }
}

TEST_F(BulkDump_, AKitShortOfPacketsIsAskedAboutByNumberAtTheEnd)
{
    // Kit 2 (a2 = 1) lacks packets; kits 1 and 3 are whole.
    struct Case {
        const char* what;
        QList<int> absent;   // kit 2's packets left out of the data
        const char* question;
    };
    const Case cases[] = {
        {"a middle packet", {10}, "Incomplete Kit (kit# 2 \"Two\": packet# 0xA missing)"},
        {"several runs", {3, 4, 5, 9, 19}, "Incomplete Kit (kit# 2 \"Two\": packets# 0x3-0x5, 0x9, 0x13 missing)"},
        // Named by number alone: its name travels in the first packet.
        {"its first packet", {0}, "Incomplete Kit (kit# 2: packet# 0x0 missing)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Dump d;
        d.wholeKit(kTD20, 0, "One");
        for (int p = 0; p < 20; ++p) {
            if (!c.absent.contains(p))
                d.kit(kTD20, 1, p, p == 0 ? QByteArray("Two") : "p" + QByteArray::number(p));
        }
        d.wholeKit(kTD20, 2, "Three");
        for (const int answer : {0, 1}) {
            list.clear();
            prompts.shown.clear();
            factory.made.clear();
            prompts.answers = QQueue<int>{{answer}};
            read(d.bytes);
            // Without its name packet the kit shows no name.
            EXPECT_EQ(prompts.shown, QStringList{QLatin1String(c.question) + "\n\n"
                                                 + BulkDump::kitMissingExplanation(false)
                                                 + (c.absent.contains(0) ? " Kit# 2 then loads with a blank name." : "")});
            EXPECT_EQ(prompts.askedButtons.last(), QStringList({"Skip", "Ignore", "Skip All", "Ignore All"}));
            EXPECT_EQ(column(2), answer == 0 ? QStringList({"1", "3"}) : QStringList({"1", "2", "3"}));
            // Whatever the answer, no packet of kit 2 went into another kit.
            ASSERT_EQ(factory.made.size(), 3);
            EXPECT_EQ(factory.made[0]->packets.size(), 20);
            EXPECT_EQ(factory.made[1]->packets.size(), 20 - c.absent.size());
            EXPECT_EQ(factory.made[2]->packets.size(), 20);
        }
    }
}

TEST_F(BulkDump_, AnIgnoredKitTakesWhatItLacksFromTheBlankKit)
{
    // Kit 2 lacks packets 0 and 7, kit 3 packet 19; kit 1 is whole. The
    // holes are filled from the TD-20's blank kit, never from kit 1.
    const DrumKitPtr blankKit = Resources::newBlankKit("TD-20");
    ASSERT_TRUE(blankKit);
    const QByteArray blank = blankKit->toBinary();
    const QByteArray images[] = {gen2Image("One", 2188), gen2Image("Two", 2188), gen2Image("Three", 2188)};
    QByteArray dump;
    for (int k = 0; k < 3; ++k) {
        const QList<QByteArray> blocks = packBlocks(images[k]);
        for (int p = 0; p < blocks.size(); ++p) {
            if ((k == 1 && (p == 0 || p == 7)) || (k == 2 && p == 19))
                continue;
            dump += message(kTD20, 0x72, k, p, blocks[p]);
        }
    }
    prompts.answers = QQueue<int>{{1, 1}};
    readRealKits(dump);
    EXPECT_EQ(prompts.shown,
              QStringList({"Incomplete Kit (kit# 2: packets# 0x0, 0x7 missing)\n\n" + BulkDump::kitMissingExplanation(true)
                               + " Kit# 2 then loads under the blank kit's name, \"New Kit\".",
                           "Incomplete Kit (kit# 3 \"Three\": packet# 0x13 missing)\n\n"
                               + BulkDump::kitMissingExplanation(true)}));
    const auto withBlank = [&](QByteArray image, const QList<int>& packets) {
        for (int p : packets)
            image.replace(p * 112, qMin<qsizetype>(112, image.size() - p * 112), blank.mid(p * 112, 112));
        return image;
    };
    const QMap<int, QByteArray> got = imagesByNumber();
    ASSERT_EQ(got.keys(), QList<int>({1, 2, 3}));
    EXPECT_EQ(got[1], images[0]);
    EXPECT_EQ(got[2], withBlank(images[1], {0, 7}));
    EXPECT_EQ(got[3], withBlank(images[2], {19}));
    EXPECT_EQ(column(0), QStringList({"One", "New Kit", "Three"})) << "the blank kit's first packet names kit 2";
}

// The questions say what Ignore really loads. Nothing of a packet that came
// too long goes into the kit: the blank kit's packet takes its place (the
// question says so, and nothing is "missing" from it). A kit whose name
// packet did not come loads under a name it never had: the question says
// which kit it is and the name it will show.
TEST_F(BulkDump_, TheQuestionsSayWhatIgnoreLoads)
{
    const DrumKitPtr blankKit = Resources::newBlankKit("TD-20");
    ASSERT_TRUE(blankKit);
    const QByteArray blank = blankKit->toBinary();
    ASSERT_EQ(blankKit->getName(), "New Kit");
    const QByteArray image = gen2Image("Three", 2188);
    const QList<QByteArray> blocks = packBlocks(image);
    // Kit 3 of the TD-20 as `edit` leaves its packets.
    const auto kit3 = [&](const std::function<void(QList<QByteArray>&)>& edit) {
        QList<QByteArray> messages;
        for (int p = 0; p < blocks.size(); ++p)
            messages << message(kTD20, 0x72, 2, p, blocks[p]);
        edit(messages);
        return messages.join();
    };
    const auto withBlank = [&](const QList<int>& packets) {
        QByteArray kit = image;
        for (int p : packets)
            kit.replace(p * 112, qMin<qsizetype>(112, kit.size() - p * 112), blank.mid(p * 112, 112));
        return kit;
    };
    const QString ask = "Do you wish to Skip this kit, or Ignore the error and ";
    const QByteArray longFive = message(kTD20, 0x72, 2, 5, blocks[5] + 'x');
    const QByteArray shortFive = message(kTD20, 0x72, 2, 5, blocks[5].chopped(1));
    const QByteArray p0 = message(kTD20, 0x72, 2, 0, blocks[0]);
    const QByteArray brokenP0 = p0.left(11) + bytes({0x90}) + p0.mid(11);
    struct Case {
        const char* what;
        QByteArray dump;
        QString shown;
        QList<int> fromBlank;   // the packets Ignore loads from the blank kit
        const char* name;       // the loaded kit's
    };
    const Case cases[] = {
        {"a packet one byte too long", kit3([&](QList<QByteArray>& m) { m[5] = longFive; }),
         "Incomplete Kit (kit# 3 \"Three\": packet# 0x5 too long)\n\n" + ask
             + "load it with packet# 0x5 taken from a blank kit, leaving out what came too long?",
         {5}, "Three"},
        {"a packet one byte short", kit3([&](QList<QByteArray>& m) { m[5] = shortFive; }),
         "Incomplete Kit (kit# 3 \"Three\": packet# 0x5 too short)\n\n" + ask
             + "load it with packet# 0x5 taken from a blank kit, leaving out what came too short?",
         {5}, "Three"},
        {"a packet short, one long and one missing",
         kit3([&](QList<QByteArray>& m) { m[5] = shortFive; m[7] = message(kTD20, 0x72, 2, 7, blocks[7] + 'x'); m.removeAt(9); }),
         "Incomplete Kit (kit# 3 \"Three\": packet# 0x5 too short; packet# 0x7 too long; packet# 0x9 missing)\n\n"
             + ask
             + "take what is missing from a blank kit, and packets# 0x5, 0x7 from it too, leaving out what came too "
               "short or too long?",
         {5, 7, 9}, "Three"},
        {"a packet too long and one missing", kit3([&](QList<QByteArray>& m) { m[5] = longFive; m.removeAt(9); }),
         "Incomplete Kit (kit# 3 \"Three\": packet# 0x5 too long; packet# 0x9 missing)\n\n" + ask
             + "take what is missing from a blank kit, and packet# 0x5 from it too, leaving out what came too long?",
         {5, 9}, "Three"},
        {"the name packet damaged", kit3([&](QList<QByteArray>& m) { m[0] = brokenP0; }),
         "Damaged Message at file location= 0x0 (kit# 3, packet# 0x0)\n\nThe kit's packet# 0x0 did not come whole. "
             + ask + "load it with packet# 0x0 taken from a blank kit? Kit# 3 then loads under the blank kit's name, "
                     "\"New Kit\".",
         {0}, "New Kit"},
        {"the name packet missing", kit3([&](QList<QByteArray>& m) { m.removeFirst(); }),
         "Incomplete Kit (kit# 3: packet# 0x0 missing)\n\n" + ask
             + "take what is missing from a blank kit? Kit# 3 then loads under the blank kit's name, \"New Kit\".",
         {0}, "New Kit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        answerEachWith(BulkDump::Ignore, 3);
        readRealKits(c.dump);
        EXPECT_EQ(prompts.shown, QStringList{c.shown});
        ASSERT_EQ(list.rowCount(), 1);
        EXPECT_EQ(list.cell(0, 0).trimmed(), c.name);
        EXPECT_EQ(imagesByNumber().value(3), withBlank(c.fromBlank));
    }

    // No blank kit ships for the TD-10: a kit without its name packet loads
    // with a blank name.
    Dump d;
    for (int p = 1; p <= 12; ++p)
        d.kit(kTD10, 4, p, QByteArray(30, char(p)), 0, 0x41);
    answerEachWith(BulkDump::Ignore, 3);
    readRealKits(d.bytes, "TD-10");
    EXPECT_EQ(prompts.shown, QStringList{"Incomplete Kit (kit# 5: packet# 0x0 missing)\n\n" + ask
                                         + "keep the kit without what is missing? Kit# 5 then loads with a blank name."});
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.cell(0, 0).trimmed(), "");
}

TEST_F(BulkDump_, WithoutABlankKitAnIgnoredKitKeepsItsHoles)
{
    // No blank kit ships for the TD-10: the question says what Ignore
    // keeps, and pad 3's record stays empty.
    const QByteArray common = QByteArray("TenKit  ") + QByteArray(17, '\x01');
    Dump d;
    d.kit(kTD10, 0, 0, common, 0, 0x41);
    for (int p = 1; p <= 12; ++p) {
        if (p != 3)
            d.kit(kTD10, 0, p, QByteArray(30, char(p)), 0, 0x41);
    }
    prompts.answers = QQueue<int>{{1}};
    readRealKits(d.bytes, "TD-10");
    EXPECT_EQ(prompts.shown, QStringList{"Incomplete Kit (kit# 1 \"TenKit\": packet# 0x3 missing)\n\n"
                                         + BulkDump::kitMissingExplanation(false)});
    EXPECT_EQ(BulkDump::kitMissingExplanation(false),
              "Do you wish to Skip this kit, or Ignore the error and keep the kit without what is missing?");
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_TRUE(list.kitAt(0)->getInstrument(3).isEmpty());
    EXPECT_EQ(list.kitAt(0)->getInstrument(4), QByteArray(30, '\x04') + "\xF7");
}

// --- damage ---------------------------------------------------------------------------------

TEST_F(BulkDump_, EveryKitOfADamagedDumpLoadsWholeOrIsAskedAbout)
{
    for (const DamagedDump& d : damagedDumps()) {
        SCOPED_TRACE(d.what);
        for (const int answer : kSkipIgnoreIgnoreAll) {
            SCOPED_TRACE(answerName(answer));
            answerEachWith(answer, 3);
            const auto result = readRealKits(d.bytes, d.module);
            EXPECT_TRUE(result.validated);
            EXPECT_EQ(prompts.shown, shownByARead(d, false, answer == BulkDump::IgnoreAll, answer == BulkDump::Skip))
                << prompts.shown.join('|').toStdString();
            EXPECT_EQ(loadedKits(list, d.module), d.loaded(answer));
        }
    }
}

// No sound dump asks a question, whatever its shape, on any model.
TEST_F(BulkDump_, SoundDumpsOfEveryShapeLoadWithoutAQuestion)
{
    for (const SoundShape& shape : soundShapes()) {
        SCOPED_TRACE(shape.what.toStdString());
        list.clear();
        prompts.shown.clear();
        readRealKits(shape.bytes, shape.module);
        EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('|').toStdString();
        EXPECT_EQ(list.rowCount(), shape.kits);
    }
}

// On every model: a kit without its first packet, then a later dump's copy
// of the same kit number with other data. The copies came one after another
// in a module's order: the first is asked about as short of its first
// packet, the later one loads unasked. Ignore keeps both, each as it came.
TEST_F(BulkDump_, AKitCompletedByALaterDumpIsAskedAboutAsShortOnEveryModel)
{
    for (const ModelKit& k : modelKits()) {
        SCOPED_TRACE(k.module);
        QByteArray later;
        for (int p = 0; p < k.packets.size(); ++p) {
            QByteArray data = k.packets[p];
            data.back() = static_cast<char>(data.back() == 'x' ? 'y' : 'x');
            later += message(k.modelId, k.a1, 0, p, data, p == k.namePacket ? 0xF4 : 0xF0);
        }
        const QByteArray dump = k.bytes().mid(k.startOf(1)) + later;
        for (const int answer : {0, 1}) {
            list.clear();
            prompts.shown.clear();
            prompts.answers.clear();
            prompts.answers << answer;
            readRealKits(dump, k.module);
            ASSERT_EQ(prompts.shown.size(), 1);
            // Named where its naming packet came (a TD-3 kit's name packet).
            static const QRegularExpression question(
                QStringLiteral("^Incomplete Kit \\(kit# 1( \"[^\"]*\")?: packet# 0x0 missing\\)\n\n"));
            EXPECT_TRUE(question.match(prompts.shown[0]).hasMatch()) << prompts.shown[0].toStdString();
            EXPECT_EQ(list.rowCount(), answer == 0 ? 1 : 2);
        }
    }
}

// On every model whose kit travels as several packets: two copies of kit 1
// sent out of a module's order beside each other, in the two shapes where
// Ignore once loaded a kit of both copies' packets. Read in a module's order
// they are three copies, though no packet came more than twice: copies taken
// in turn could send the same packet numbers in the same places, so the
// number is asked about; Skip loads no kit of it, Ignore each packet as a
// kit of its own.
TEST_F(BulkDump_, CopiesOutOfOrderBesideEachOtherLoadEachPacketApartOnEveryModel)
{
    for (const ModelKit& k : modelKits()) {
        const int n = static_cast<int>(k.packets.size());
        if (k.namePacket >= 0 || n < 8)
            continue;   // a TD-3 kit is one packet
        SCOPED_TRACE(k.module);
        const auto sent = [&](char copy, int p) {
            QByteArray data = k.packets[p];
            if (copy == 'B')
                data.back() = static_cast<char>(data.back() == 'x' ? 'y' : 'x');
            return message(k.modelId, k.a1, 0, p, data);
        };
        const auto run = [&](char copy, int first, int last, int without = -1) {
            QByteArray bytes;
            for (int p = first; p <= last; ++p) {
                if (p != without)
                    bytes += sent(copy, p);
            }
            return bytes;
        };
        const int h = n / 2;
        const struct {
            const char* what;
            QByteArray bytes;
        } shapes[] = {
            // A short of packet h, B's 0-2, A's packet h, the rest of B short of h.
            {"A's packet h between B's packets 2 and 3",
             run('A', 0, n - 1, h) + run('B', 0, 2) + sent('A', h) + run('B', 3, n - 1, h)},
            // A's last four packets, B's all but its last two, A's packet 0, B's last.
            {"a cut copy, then A's packet 0 between B's packets",
             run('A', n - 4, n - 1) + run('B', 0, n - 3) + sent('A', 0) + sent('B', n - 1)},
        };
        for (const auto& shape : shapes) {
            SCOPED_TRACE(shape.what);
            for (const int answer : kSkipIgnoreIgnoreAll) {
                SCOPED_TRACE(answerName(answer));
                answerEachWith(answer, 1);
                readRealKits(shape.bytes, k.module);
                ASSERT_EQ(prompts.shown.size(), 1);
                EXPECT_TRUE(prompts.shown[0].startsWith(QLatin1String("Mixed Kit (kit# 1 "))) << prompts.shown[0].toStdString();
                // A message's data are below 80h: its F0 counts it.
                EXPECT_EQ(list.rowCount(), answer == BulkDump::Skip ? 0 : shape.bytes.count(char(0xF0)));
            }
        }
    }
}

// Copy C of kit 1 with a stray packet or two of copy A taken in turn inside
// it, or blocks of copies A and B (SysexBuilder::strayShapes), on every
// model whose kit travels as packets, through File > Open's reader, a
// reception (the bytes in packets of 100 through the assembler, then read)
// and the .tdm reader: answered Ignore or Ignore All, no kit 1 loaded holds
// packets of two copies, and every packet that came loads in its place.
TEST_F(BulkDump_, AStrayPacketOfAnotherCopyJoinsNoKitOnEveryModelAndRoad)
{
    const auto received = [](const QByteArray& bytes) {
        SysexAssembler assembler;
        QByteArray out;
        for (qsizetype i = 0; i < bytes.size(); i += 100) {
            for (const QByteArray& m : assembler.feed(bytes.mid(i, 100)).messages)
                out += m;
        }
        return out + assembler.finish();
    };
    struct Road {
        QString what;
        int packets;
        std::function<QByteArray(char copy, int packet)> sent;
        std::function<void(const QByteArray&)> read;
    };
    QList<Road> roads;
    for (const ModelKit& k : modelKits()) {
        if (k.namePacket >= 0)
            continue;   // a TD-3 kit is one packet
        const QString module = QString::fromLatin1(k.module);
        // Copies A and B differ from C (and from each other) in one byte of
        // every packet.
        const auto sent = [k](char copy, int p) {
            QByteArray data = k.packets[p];
            if (copy != 'C')
                data[10] = static_cast<char>(data[10] ^ (copy == 'A' ? 1 : 2));
            return message(k.modelId, k.a1, 0, p, data);
        };
        const int n = static_cast<int>(k.packets.size());
        roads.append({module + " by File > Open", n, sent, [=, this](const QByteArray& b) { readRealKits(b, module); }});
        roads.append({module + " by a reception", n, sent,
                      [=, this](const QByteArray& b) { readRealKits(received(b), module); }});
    }
    roads.append({"TD-8 by the .tdm reader", Tdm::kPacketsPerKit,
                  [](char copy, int p) {
                      return TextDumpBuilder::line(1, p, TextDumpBuilder::block(p, copy == 'A' ? "Aa" : copy == 'B' ? "Bb" : "Cc"), "\r\n");
                  },
                  [this](const QByteArray& b) { Tdm::loadTDM8("Pelorian test dump\r\n" + b, "TD-8", list, prompts); }});

    // The blocks of every kit 1 loaded, by packet.
    const auto kit1Blocks = [this] {
        QList<QMap<qint64, QByteArray>> kits;
        for (int r = 0; r < list.rowCount(); ++r) {
            if (list.cell(r, 2) != QLatin1String("1"))
                continue;
            QMap<qint64, QByteArray> blocks;
            for (const SysexBlock& b : list.kitAt(r)->toSysexBlocks())
                blocks.insert(b.part, b.data);
            kits << blocks;
        }
        return kits;
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what.toStdString());
        // Each copy whole, read alone on the same road.
        const auto whole = [&](char copy) {
            QByteArray bytes;
            for (int p = 0; p < road.packets; ++p)
                bytes += road.sent(copy, p);
            answerEachWith(BulkDump::Skip, 1);
            road.read(bytes);
            const auto kits = kit1Blocks();
            return kits.size() == 1 ? kits[0] : QMap<qint64, QByteArray>();
        };
        const QMap<qint64, QByteArray> c = whole('C'), a = whole('A'), b = whole('B');
        ASSERT_EQ(c.size(), road.packets);
        for (int p = 0; p < road.packets; ++p) {
            ASSERT_NE(c.value(p), a.value(p)) << "packet " << p;
            ASSERT_NE(c.value(p), b.value(p)) << "packet " << p;
            ASSERT_NE(a.value(p), b.value(p)) << "packet " << p;
        }

        for (const StrayShape& shape : strayShapes(road.packets)) {
            SCOPED_TRACE(shape.what);
            QByteArray bytes;
            for (const auto& [copy, p] : shape.sent)
                bytes += road.sent(copy, p);
            for (const int answer : {BulkDump::Ignore, BulkDump::IgnoreAll}) {
                SCOPED_TRACE(answerName(answer));
                answerEachWith(answer, 5);
                road.read(bytes);
                ASSERT_FALSE(prompts.shown.isEmpty());
                EXPECT_TRUE(prompts.shown[0].startsWith(QLatin1String("Mixed Kit (kit# 1 ")))
                    << prompts.shown[0].toStdString();
                const auto kits = kit1Blocks();
                EXPECT_FALSE(kits.isEmpty());
                for (const auto& [copy, packet] : shape.sent) {
                    const int p = packet;   // a structured binding is not captured by clang 14's lambdas
                    const QByteArray block = (copy == 'C' ? c : copy == 'A' ? a : b).value(p);
                    EXPECT_TRUE(std::any_of(kits.begin(), kits.end(), [&](const auto& kit) { return kit.value(p) == block; }))
                        << copy << "'s packet " << p << " did not load";
                }
                for (const auto& kit : kits) {
                    int ofC = 0, ofA = 0, ofB = 0;
                    for (auto block = kit.begin(); block != kit.end(); ++block) {
                        ofC += block.value() == c.value(block.key()) ? 1 : 0;
                        ofA += block.value() == a.value(block.key()) ? 1 : 0;
                        ofB += block.value() == b.value(block.key()) ? 1 : 0;
                    }
                    EXPECT_LE(int(ofC > 0) + int(ofA > 0) + int(ofB > 0), 1)
                        << ofC << " of C's packets beside " << ofA << " of A's and " << ofB << " of B's";
                }
            }
        }
    }
}

// 999 kits in 50 kit numbers used again and again; now and then a copy of an
// even number lacks its first packet, which the next copy's first packet
// would fill. The copies came one after another in a module's order: each
// short one is asked about as short, and no kit of two copies loads. Skip
// All leaves out the short copies; Ignore All loads every copy as it came.
// 999 kits are under the bound: the read is not refused.
TEST_F(BulkDump_, ReusedKitNumbersWithShortCopiesAreAskedAboutAsShort)
{
    QByteArray dump;
    QList<LoadedKit> whole;
    QList<LoadedKit> asCame;   // every copy, a short one with the blank kit's packet 0
    const QByteArray blank = Resources::newBlankKit("TD-20")->toBinary();
    for (int i = 0; i < 999; ++i) {
        const int number = i % 50;
        // Every copy's packets differ from the copies next to it.
        QByteArray image = gen2Image("K" + QByteArray::number(i), 2188);
        for (qsizetype b = 12; b < image.size(); ++b)
            image[b] = static_cast<char>(image[b] ^ ((i / 50) * 11 + 1));
        QByteArray kit = gen2Kit(kTD20, number, image);
        const bool short0 = number % 2 == 0 && (i / 50) % 4 == 1;
        if (!short0)
            whole << LoadedKit{number + 1, image, {}};
        if (short0)
            kit.remove(0, message(kTD20, 0x72, number, 0, packBlocks(image)[0]).size());
        asCame << LoadedKit{number + 1, short0 ? withPackets(image, {0}, blank) : image, {}};
        dump += kit;
    }
    struct Case {
        const char* what;
        int answer;
        int kits;
    };
    for (const Case& c : {Case{"Skip All", 2, static_cast<int>(whole.size())}, Case{"Ignore All", 3, 999}}) {
        SCOPED_TRACE(c.what);
        list.clear();
        prompts.shown.clear();
        prompts.answers.clear();
        prompts.answers << c.answer;
        readRealKits(dump);
        // The first short copy is kit 1's second, without its name.
        EXPECT_EQ(prompts.shown, QStringList{"Incomplete Kit (kit# 1: packet# 0x0 missing)\n\n"
                                             + BulkDump::kitMissingExplanation(true)
                                             + " Kit# 1 then loads under the blank kit's name, \"New Kit\"."})
            << prompts.shown.join('|').toStdString();
        EXPECT_EQ(list.rowCount(), c.kits);
        // Ignored, every copy loads as it came, none joined to the next.
        EXPECT_EQ(loadedKits(list, "TD-20"), sortedKits(c.answer == 2 ? whole : asCame));
    }
}

// The variants of a kit's packet whose checksum is right but whose data are
// not as long as the packet's place: shorter and longer where the model's
// lengths are known; where they are not (the TD-10), shorter than what the
// kit reads of it.
QList<QPair<const char*, QByteArray>> misfits(const ModelKit& k, int p)
{
    const QByteArray& data = k.packets[p];
    if (!k.lengthsKnown)
        return {{"shorter than the kit reads", data.left(p == 0 ? 7 : 29)}};
    return {{"one byte short", data.chopped(1)}, {"one byte long", data + bytes({0x01})}};
}

QString at(qsizetype location) { return QStringLiteral("0x") + QString::number(location, 16).toUpper(); }

QString packetOf(int kit, int packet)
{
    return QStringLiteral(" (kit# %1, packet# %2)").arg(kit).arg(at(packet));
}

// A packet whose checksum is right but whose data are not as long as its
// place in the kit's layout is named too short or too long in the question
// about its kit, on every model whose kits travel as packets; Skip leaves the
// kit out.
TEST_F(BulkDump_, APacketNotAsLongAsItsPlaceIsAskedAboutOnEveryModel)
{
    for (const ModelKit& k : modelKits()) {
        SCOPED_TRACE(k.module);
        list.clear();
        prompts.shown.clear();
        readRealKits(k.bytes(), k.module);
        EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('|').toStdString();
        EXPECT_EQ(list.rowCount(), 1);
        const DrumKitPtr blankKit = Resources::newBlankKit(QString::fromLatin1(k.module));
        const bool blankKitShips = blankKit != nullptr;
        for (int p = 0; p < k.packets.size(); ++p) {
            for (const auto& [what, data] : misfits(k, p)) {
                SCOPED_TRACE(QStringLiteral("packet %1 %2").arg(p).arg(QLatin1String(what)).toStdString());
                list.clear();
                prompts.shown.clear();
                prompts.answers = QQueue<int>{{0}};
                readRealKits(k.bytes(p, data), k.module);
                // Named by its first packet where that came sound; a TD-3
                // kit by its name packet, or without it by its number.
                const bool td3 = k.namePacket >= 0;
                const QString name = td3 && p == k.namePacket ? td3DrumKit::kitNameForNumber(1) : QString(k.name);
                const QString kit = p == 0 && !td3 ? QStringLiteral("kit# 1") : QStringLiteral("kit# 1 \"%1\"").arg(name);
                const QString why = data.size() < k.packets[p].size() ? " too short" : " too long";
                // Nothing of a long or short packet loads: Ignore takes the
                // blank kit's in its place. Without its name the kit loads under
                // the blank kit's.
                const QString packet = "packet# " + at(p);
                QString explanation = "Do you wish to Skip this kit, or Ignore the error and "
                    + (blankKitShips ? "load it with " + packet + " taken from a blank kit"
                                     : "keep the kit without " + packet)
                    + ", leaving out what came" + why + "?";
                if (p == 0 && !td3)
                    explanation += blankKitShips
                        ? " Kit# 1 then loads under the blank kit's name, \"" + blankKit->getName() + "\"."
                        : QString(" Kit# 1 then loads with a blank name.");
                EXPECT_EQ(prompts.shown, QStringList{"Incomplete Kit (" + kit + ": " + packet + why + ")\n\n"
                                                     + explanation});
                EXPECT_EQ(list.rowCount(), 0);
            }
        }
    }
}

// A packet numbered past every packet a kit of the model carries joins no
// kit and begins none: it is named in the read's box of warnings.
TEST_F(BulkDump_, APacketNumberedPastTheLayoutJoinsNoKit)
{
    for (const ModelKit& k : modelKits()) {
        SCOPED_TRACE(k.module);
        list.clear();
        prompts.shown.clear();
        const QByteArray kit = k.bytes();
        const QByteArray past = message(k.modelId, k.a1, 0, k.carried, k.packets[0]);
        const QByteArray alone = message(k.modelId, k.a1, 1, 0x7F, k.packets[0]);
        readRealKits(kit + past + alone, k.module);
        EXPECT_EQ(prompts.shown, QStringList{"Warning: 2 errors in the data:\nUnknown Kit Packet at file location= "
                                             + at(kit.size()) + packetOf(1, k.carried)
                                             + "\nUnknown Kit Packet at file location= " + at(kit.size() + past.size())
                                             + packetOf(2, 0x7F)});
        ASSERT_EQ(list.rowCount(), 1);
        EXPECT_EQ(list.cell(0, 2), "1");
    }
}

// A kit whose first packet is damaged is kept when the error is ignored,
// its first packet taken from the blank kit; its later packets join no
// other kit.
TEST_F(BulkDump_, AKitWithADamagedFirstPacketIsNamedByNumber)
{
    const QByteArray k1 = whole(kTD20, 0, "One");
    const QByteArray k1p0 = message(kTD20, 0x72, 0, 0, "One");
    const QByteArray broken = k1p0.left(11) + bytes({0x90}) + k1p0.mid(11);
    const QByteArray k2 = whole(kTD20, 1, "Two");
    for (const int answer : {0, 1}) {
        list.clear();
        prompts.shown.clear();
        factory.made.clear();
        prompts.answers = QQueue<int>{{answer}};
        read(broken + k1.mid(k1p0.size()) + k2);
        EXPECT_EQ(prompts.shown, QStringList{"Damaged Message at file location= 0x0 (kit# 1, packet# 0x0)\n\n"
                                             "The kit's packet# 0x0 did not come whole. Do you wish to Skip this kit, "
                                             "or Ignore the error and load it without packet# 0x0? Kit# 1 then loads "
                                             "with a blank name."});
        EXPECT_EQ(column(2), answer == 0 ? QStringList({"2"}) : QStringList({"1", "2"}));
        // Nothing of a skipped kit is made; kit 2 gets its own 20 packets.
        ASSERT_EQ(factory.made.size(), answer == 0 ? 1 : 2);
        if (answer == 1) {
            EXPECT_EQ(factory.made[0]->packets.size(), 19);
        }
        EXPECT_EQ(factory.made.back()->packets.size(), 20);
    }
}

TEST_F(BulkDump_, AMessageCutOffByTheEndIsReported)
{
    // Kit 1 whole but its last packet, which the data end inside.
    const QByteArray all = whole(kTD20, 0, "One");
    const QByteArray packet = message(kTD20, 0x72, 0, 19, kitPacketData(kTD20, 19, "p19"));
    const QByteArray one = all.left(all.size() - packet.size());
    const QString at = "Warning: Incomplete Message at file location= 0x" + QString::number(one.size(), 16).toUpper();
    // Cut off after its address, the packet is known to be kit 1's: asked
    // about as a bad checksum is.
    const QString asks = "Incomplete Message at file location= 0x" + QString::number(one.size(), 16).toUpper()
        + " (kit# 1, packet# 0x13)\n\n" + BulkDump::kitDamageExplanation(KitPackets::PacketSet().set(19), false);
    // Cut off before, the kit is found short of it at the end.
    const QString short19 = "Incomplete Kit (kit# 1 \"One\": packet# 0x13 missing)\n\n"
        + BulkDump::kitMissingExplanation(false);
    struct Case {
        const char* what;
        QByteArray tail;
        QStringList shown;
    };
    const Case cases[] = {
        {"without its F7", packet.chopped(1), {asks}},
        {"inside the data", packet.left(12), {asks}},
        {"inside the address", packet.left(8), {at, short19}},
        {"inside the model ID", packet.left(4), {at, short19}},
        {"after the device ID", packet.left(3), {at, short19}},
        // Two bytes could be anyone's message.
        {"after 41h", packet.left(2), {short19}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.clear();
        prompts.shown.clear();
        read(one + c.tail);
        EXPECT_EQ(column(0), QStringList{"One"});
        EXPECT_EQ(prompts.shown, c.shown);
    }
}

// A message repeated right after itself, byte for byte, is one message (a
// MIDI server that reads a sender's buffer again after a late cycle gives
// that): it loads once, unasked, and the read's warnings name it. A packet
// that comes again with another message between is a copy of its own, as
// ever; so is a TD-3 kit message, a whole kit on its own.
TEST_F(BulkDump_, AMessageRepeatedRightAfterItselfIsReadOnce)
{
    const auto packets = [](const QByteArray& model, int a1, int a2, const QByteArray& name, int count) {
        QList<QByteArray> messages;
        for (int p = 0; p < count; ++p)
            messages << message(model, a1, a2, p, kitPacketData(model, p, p == 0 ? name : "p" + QByteArray::number(p)));
        return messages;
    };
    const QList<QByteArray> td20 = packets(kTD20, 0x72, 0, "One", 20) + packets(kTD20, 0x72, 1, "Two", 20);
    QList<QByteArray> badSeven = td20;
    badSeven[7][badSeven[7].size() - 2] = static_cast<char>((badSeven[7][badSeven[7].size() - 2] + 1) & 0x7F);
    const QByteArray td3Kit = message(kTD3, 0x01, 0, 0, kitPacketData(kTD3, 0, "kit"));
    const QByteArray td3Name = message(kTD3, 0x01, 0, 1, QByteArray("Brushes").leftJustified(16, ' '), 0xF4);
    // `messages` with message `i` sent again right after itself.
    const auto twice = [](QList<QByteArray> messages, int i) {
        messages.insert(i + 1, messages[i]);
        return messages;
    };
    const auto startOf = [](const QList<QByteArray>& messages, int i) {
        qsizetype at = 0;
        for (int j = 0; j < i; ++j)
            at += messages[j].size();
        return at;
    };
    const auto repeatAt = [&](const QList<QByteArray>& messages, int i, const QString& kitPart) {
        return "Repeated Message at file location= " + ::at(startOf(messages, i)) + kitPart + ", read once";
    };
    struct Case {
        const char* what;
        QString module;
        QList<QByteArray> sent;
        QList<QByteArray> asRead;   // the dump whose kits the read must load, byte for byte
        QStringList shown;
        int answer = BulkDump::Ignore;
    };
    QList<Case> cases;
    for (const auto& [what, i] : {std::pair{"a kit's first packet", 0}, std::pair{"a kit's middle packet", 10},
                                  std::pair{"a kit's last packet", 19}, std::pair{"the dump's last packet", 39}}) {
        const QList<QByteArray> sent = twice(td20, i);
        cases.append({what, "TD-20", sent, td20,
                      {"Warning: " + repeatAt(sent, i + 1, packetOf(i / 20 + 1, i % 20))}});
    }
    {
        // Asked about once, the warning after.
        const QList<QByteArray> sent = twice(badSeven, 7);
        cases.append({"a packet with a bad checksum", "TD-20", sent, td20,
                      {"Checksum Error at file location= " + ::at(startOf(sent, 8) - 2) + packetOf(1, 7) + "\n\n"
                           + BulkDump::kitChecksumExplanation(),
                       "Warning: " + repeatAt(sent, 8, packetOf(1, 7))}});
    }
    {
        const QList<QByteArray> sent = twice(twice(td20, 5), 6);
        cases.append({"a packet three times", "TD-20", sent, td20,
                      {"Warning: 2 repeated messages in the data, each read once:\n" + repeatAt(sent, 6, packetOf(1, 5))
                           + "\n" + repeatAt(sent, 7, packetOf(1, 5))}});
    }
    {
        // A repeat is no error: the heading counts each apart.
        QList<QByteArray> sent = twice(td20, 5);
        sent.insert(3, message(kTD20, 0x72, 0, 0x7F, kitPacketData(kTD20, 0, "x")));
        const QString unknown = "Unknown Kit Packet at file location= " + ::at(startOf(sent, 3)) + packetOf(1, 0x7F);
        cases.append({"a repeat after an error", "TD-20", sent, td20,
                      {"Warning: 1 error and 1 repeated message in the data:\n" + unknown + "\n"
                       + repeatAt(sent, 7, packetOf(1, 5))}});
        // Two errors, then packet 5 four times more: the first five named.
        QList<QByteArray> more = td20;
        more.insert(3, message(kTD20, 0x72, 0, 0x7F, kitPacketData(kTD20, 0, "x")));
        more.insert(4, message(kTD20, 0x72, 0, 0x7E, kitPacketData(kTD20, 0, "y")));
        for (int i = 0; i < 4; ++i)
            more.insert(8, more[7]);
        QString named;
        for (int i : {3, 4})
            named += "Unknown Kit Packet at file location= " + ::at(startOf(more, i)) + packetOf(1, i == 3 ? 0x7F : 0x7E) + "\n";
        cases.append({"repeats and errors, more than are named", "TD-20", more, td20,
                      {"Warning: 2 errors and 4 repeated messages in the data. The first 5:\n" + named
                       + repeatAt(more, 8, packetOf(1, 5)) + "\n" + repeatAt(more, 9, packetOf(1, 5)) + "\n"
                       + repeatAt(more, 10, packetOf(1, 5))}});
    }
    {
        // Packet 10 again after packet 11: a copy of its own, short, skipped.
        QList<QByteArray> sent = td20;
        sent.insert(12, td20[10]);
        cases.append({"a packet again with another between", "TD-20", sent, td20,
                      {"Incomplete Kit (kit# 1: packets# 0x0-0x9, 0xB-0x13 missing)\n\n"
                       + BulkDump::kitMissingExplanation(true)
                       + " Kit# 1 then loads under the blank kit's name, \"New Kit\"."},
                      BulkDump::Skip});
    }
    cases.append({"a TD-3 kit message", "TD-3", {td3Kit, td3Kit}, {td3Kit, td3Kit}, {}});
    {
        const QList<QByteArray> sent{td3Kit, td3Name, td3Name};
        cases.append({"a TD-3 name message", "TD-3", sent, {td3Kit, td3Name},
                      {"Warning: " + repeatAt(sent, 2, packetOf(1, 1))}});
    }
    const auto kitsOf = [this](const QByteArray& dump, const QString& module) {
        answerEachWith(BulkDump::Ignore, 3);
        readRealKits(dump, module);
        QList<QPair<QString, QByteArray>> kits;
        for (int r = 0; r < list.rowCount(); ++r)
            kits.append({list.cell(r, 2), list.kitAt(r)->toBinary()});
        return kits;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto expected = kitsOf(c.asRead.join(), c.module);
        ASSERT_FALSE(expected.isEmpty());
        answerEachWith(c.answer, 3);
        readRealKits(c.sent.join(), c.module);
        EXPECT_EQ(prompts.shown, c.shown);
        QList<QPair<QString, QByteArray>> loaded;
        for (int r = 0; r < list.rowCount(); ++r)
            loaded.append({list.cell(r, 2), list.kitAt(r)->toBinary()});
        EXPECT_EQ(loaded, expected);
    }
}

// The bound counts every kit a read would make: a kit number whose receptions
// S 5-9, T 0-4 and U 0-19 read as three copies, no packet more than twice,
// is 30 kits, one per packet, in the bytes of about one and a half whole
// kits. 35 such numbers (105 copies, 1,050 kits) load after Ignore All, every
// packet; 36 (1,080 kits, where the bytes could hold 54 whole kits and 1,000
// more are allowed) are refused, and the message says what it counted.
TEST_F(BulkDump_, TheBoundCountsEveryKitAReadWouldMake)
{
    const auto dumpOf = [](int numbers) {
        QByteArray dump;
        for (int n = 0; n < numbers; ++n) {
            for (const auto& [copy, first, last] : {std::tuple{1, 5, 9}, std::tuple{2, 0, 4}, std::tuple{3, 0, 19}}) {
                const QList<QByteArray> blocks = packBlocks(gen2Image("N" + QByteArray::number(n) + "C" + QByteArray::number(copy), 2188));
                for (int p = first; p <= last; ++p)
                    dump += message(kTD20, 0x72, n, p, blocks[p]);
            }
        }
        return dump;
    };
    for (const auto& [numbers, refused] : {std::pair{35, false}, std::pair{36, true}}) {
        SCOPED_TRACE(numbers);
        list.clear();
        prompts.shown.clear();
        prompts.answers.clear();
        prompts.answers << BulkDump::IgnoreAll;
        const auto result = readRealKits(dumpOf(numbers));
        EXPECT_EQ(result.tooManyKits, refused);
        if (refused) {
            EXPECT_EQ(prompts.shown, QStringList{FileBounds::tooManyKitsMessage(QString(), FileBounds::KitSource::NoSoundKit)});
            EXPECT_EQ(list.rowCount(), 0);
        } else {
            EXPECT_EQ(list.rowCount(), numbers * 30);
        }
    }
    EXPECT_TRUE(FileBounds::tooManyKitsMessage().contains(
        "Every copy of a kit counts, and so does every part of a mixed kit that would load as a kit of its own."));
}

TEST_F(BulkDump_, ADamagedFileOfTooManyKitsCostsOneBox)
{
    // 2,000 kits, each damaged, and an answer for all ready: the bound is
    // met before any kit is asked about.
    struct Case {
        const char* what;
        int badPacket;        // -1: every kit's packet 1 broken by a status byte instead
        int answer;
        QStringList shown;    // the first words of each box
    };
    const QString tooMany = FileBounds::tooManyKitsMessage(QString(), FileBounds::KitSource::NoSoundKit);
    const Case cases[] = {
        {"bad packet 0, Skip All", 0, 2, {tooMany}},
        {"bad packet 0, Ignore All", 0, 3, {tooMany}},
        {"bad packet 1, Skip All", 1, 2, {tooMany}},
        {"broken packet 1, Skip All", -1, 2, {tooMany}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.clear();
        prompts.shown.clear();
        prompts.answers.clear();
        prompts.answers << c.answer;
        QByteArray dump;
        for (int k = 0; k < 2000; ++k) {
            Dt1 m;
            m.a2 = k % 128;
            m.data = kitPacketData(kTD20, 0, "K" + QByteArray::number(k));   // copies alike would still count
            m.checksumDelta = c.badPacket == 0 ? 1 : 0;
            dump += m.build();
            m.a3 = 1;
            m.data = kitPacketData(kTD20, 1, m.data);
            m.checksumDelta = c.badPacket == 1 ? 1 : 0;
            dump += c.badPacket < 0 ? m.build().left(11) + bytes({0xC0}) : m.build();
        }
        const auto result = read(dump);
        ASSERT_EQ(prompts.shown.size(), c.shown.size());
        for (int i = 0; i < c.shown.size(); ++i)
            EXPECT_TRUE(prompts.shown[i].startsWith(c.shown[i])) << prompts.shown[i].toStdString();
        EXPECT_TRUE(result.tooManyKits) << "skipped kits count toward the bound";
        EXPECT_EQ(list.rowCount(), 0);
    }
}

TEST_F(BulkDump_, AnswersForAllHoldForTheRestOfTheRead)
{
    // Kits 1 to 4; kits 1, 2 and 4 have a bad packet 1.
    Dump d;
    for (int k = 0; k < 4; ++k)
        d.wholeKit(kTD20, k, "K" + QByteArray::number(k + 1), 20, 0x72, k == 2 ? QList<int>{} : QList<int>{1});
    struct Case {
        const char* what;
        QList<int> answers;
        int asked;
        QStringList names;
    };
    const Case cases[] = {
        {"Skip All", {2}, 1, {"K3"}},
        {"Ignore All", {3}, 1, {"K1", "K2", "K3", "K4"}},
        {"Skip, then Ignore All", {0, 3}, 2, {"K2", "K3", "K4"}},
        {"Skip and Ignore ask again", {0, 1, 0}, 3, {"K2", "K3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.clear();
        prompts.shown.clear();
        prompts.answers.clear();
        for (int a : c.answers)
            prompts.answers << a;
        read(d.bytes);
        EXPECT_EQ(prompts.shown.size(), c.asked);
        EXPECT_EQ(column(0), c.names);
    }
}

TEST_F(BulkDump_, WarningsOfOneReadAreShownOnceWithTheFirstLocations)
{
    // 2,000 setup messages with a bad checksum, the first 900 each before
    // a kit.
    Dump d;
    for (int k = 0; k < 2000; ++k) {
        Dt1 setup;
        setup.a1 = 0x00;
        setup.checksumDelta = 1;
        d.add(setup.build());
        if (k < 900)
            d.wholeKit(kTD20, k % 128, "K");
    }
    read(d.bytes);
    // The last 1,100 stand in a row, byte for byte: one error, and 1,099
    // repeats read once.
    QString expected = "Warning: 901 errors and 1,099 repeated messages in the data. The first 5:";
    for (int i = 0; i < 5; ++i)   // setup messages stand at every 21st place
        expected += "\nChecksum Error at file location= 0x" + QString::number(d.checksumAt[21 * i], 16).toUpper();
    EXPECT_EQ(prompts.shown, QStringList{expected}) << prompts.shown.join("|").toStdString();
    EXPECT_EQ(list.rowCount(), 900);
}

// --- model check ----------------------------------------------------------------------------

TEST_F(BulkDump_, ModelIdAcceptanceTable)
{
    const QString unknown = BulkDump::unknownModelMessage();
    enum Outcome { Load, Offer, Refuse, Unknown };
    struct Case {
        QByteArray id;
        const char* dest;
        const char* module;
        Outcome outcome;
    };
    const Case cases[] = {
        {kTD20, "TD-20", "TD-20", Load},
        {kTD20, "td-20", "TD-20", Load},
        {kTD20, "TD-20EXP", "TD-20", Offer},
        {kTD20, "TD-12", "TD-20", Offer},
        {kTD12, "TD-20", "TD-12", Offer},
        {kTD12, "TD-20EXP", "TD-12", Offer},
        {kTD12, "TD-12", "TD-12", Load},
        {bytes({0, 0, 0x35}), "TD-20EXP", "TD-20EXP", Load},
        {bytes({0, 0, 0x35}), "TD-20", "TD-20EXP", Refuse},
        {bytes({0, 0x2D}), "TD-10", "TD-10EXP", Refuse},
        {kTD10, "TD-10EXP", "TD-10", Refuse},
        {kTD10, "TD-10", "TD-10", Load},
        {bytes({0, 0x20}), "TD-6", "TD-8", Offer},
        {bytes({0, 0x3F}), "TD-8", "TD-6", Offer},
        {bytes({0, 0x3F}), "TD-6", "TD-6", Load},
        {kTD3, "TD-3", "TD-3", Load},
        {kTD3, "TD-8", "TD-3", Refuse},
        {kTD20, "TD-9", "TD-20", Refuse},
        {kTD12, "TD-50", "TD-12", Refuse},
        {kTD12, "TD-25", "TD-12", Refuse},
        {bytes({0, 0x8F}), "TD-9", "Unknown", Unknown},
        {bytes({0, 0, 0x61}), "TD-30", "Unknown", Unknown},
        {bytes({0, 0, 0x07}), "TD-20", "Unknown", Unknown},
        {bytes({0, 0x7A, 0}), "TD-20", "Unknown", Unknown},
        {bytes({0, 0, 0x09, 0}), "TD-12", "Unknown", Unknown},
    };
    for (const Case& c : cases) {
        ScriptedPrompts p;
        p.answers << 1;   // decline any conversion
        QString source = "before";
        const bool ok = BulkDump::validSysex(c.id, c.dest, source, p);
        const QString what = QString::fromLatin1(c.id.toHex(' ')) + " -> " + c.dest;
        EXPECT_EQ(source, c.module) << qPrintable(what);
        EXPECT_EQ(ok, c.outcome == Load) << qPrintable(what);
        switch (c.outcome) {
        case Load:
            EXPECT_TRUE(p.shown.isEmpty()) << qPrintable(what);
            break;
        case Offer:
            EXPECT_EQ(p.shown, QStringList({BulkDump::conversionMessage(c.module, c.dest) + "\n\n"
                                            + BulkDump::conversionExplanation(c.module, c.dest)}))
                << qPrintable(what);
            EXPECT_EQ(p.askedButtons.value(0), QStringList({"Convert", "Cancel"}));
            break;
        case Refuse:
            EXPECT_EQ(p.shown, QStringList({QStringLiteral("Sorry, kits from a %1 module cannot be loaded into a %2 module.")
                                                .arg(c.module, c.dest)}))
                << qPrintable(what);
            break;
        case Unknown:
            EXPECT_EQ(p.shown, QStringList({unknown})) << qPrintable(what);
            break;
        }
    }
}

TEST_F(BulkDump_, MessageTexts)
{
    EXPECT_EQ(BulkDump::unknownModelMessage(),
              "This file is not a valid SysEx file.  Either your MIDI interface does not support Roland's long "
              "SysEx messages, or you installed the wrong driver.\n\nPlease check with the manufacturer of your "
              "MIDI interface to make sure that they have a driver for your OS that supports long SysEx messages.");
    EXPECT_EQ(BulkDump::conversionMessage("TD-12", "TD-20"),
              "This file contains kits for a TD-12 module.  Pelorian can convert them to TD-20 format.  Converted "
              "kits will sound very similar, but they may not sound identical due to differences in the modules.");
    EXPECT_EQ(BulkDump::conversionExplanation("TD-12", "TD-20"),
              "Do you wish to convert the TD-12 kits to TD-20 format?");
    EXPECT_EQ(BulkDump::noKitsMessage("a.syx"), "Sorry, No kits found in a.syx");
}

TEST_F(BulkDump_, RefusedDumpReadsNothing)
{
    // The check falls on the first message, a setup one here; nothing after
    // it is read and the rows already in the list are left alone.
    list.addRow({"earlier"});
    Dump d;
    d.add(message(bytes({0, 0, 0x35}), 0x00, 0, 0, "setup"));
    d.kit(bytes({0, 0, 0x35}), 0, 0, "Kit", 9);
    const auto result = read(d.bytes, "TD-20");
    EXPECT_FALSE(result.validated);
    EXPECT_EQ(result.sourceType, "TD-20EXP");
    EXPECT_FALSE(result.noKitsFound());
    EXPECT_EQ(prompts.shown.size(), 1) << "no checksum question after the refusal";
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_TRUE(factory.made.isEmpty());
}

TEST_F(BulkDump_, NoMessageKeepsTheSourceTypeAndFindsNoKits)
{
    for (const QByteArray& data : {bytes({1, 2, 3}), QByteArray(), bytes({0xF0, 0x41, 0x10, 0x00})}) {
        SCOPED_TRACE(data.toHex().toStdString());
        prompts.shown.clear();
        BulkDump::Hooks hooks;
        BulkDump::ReadSettings s = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel("TD-20"), "TD-20", "TD-12");
        const auto result = BulkDump::loadSysex(data, s, list, prompts, hooks);
        EXPECT_FALSE(result.checked);
        EXPECT_FALSE(result.validated);
        EXPECT_EQ(result.sourceType, "TD-12");
        EXPECT_TRUE(result.noKitsFound()) << "nothing told the user why";
        // A message the data end inside is reported, even one that never
        // showed its module.
        EXPECT_EQ(prompts.shown, data.startsWith('\xF0')
                                     ? QStringList{"Warning: Incomplete Message at file location= 0x0"}
                                     : QStringList());
    }
}

TEST_F(BulkDump_, AcceptedDumpWithoutKits)
{
    const auto result = read(message(kTD20, 0x00, 0, 0, "setup only"));
    EXPECT_TRUE(result.validated);
    EXPECT_TRUE(result.noKitsFound());
}

// --- conversion ------------------------------------------------------------------------------

// The caller's buffer grows (more data received) while the conversion
// question is open, its bytes moved elsewhere: the read goes on over the
// bytes it was given, the first message's data among them.
TEST_F(BulkDump_, ABufferGrownDuringTheReadChangesNothingOfIt)
{
    Chooser chooser;
    drumUtilities::state().padMapChooser = &chooser;
    Dump d;
    d.wholeKit(kTD12, 2, "Twelve", 16);
    d.wholeKit(kTD12, 3, "Other", 16);
    QByteArray received = d.bytes;
    received.squeeze();
    prompts.answers << 0;   // Convert
    BulkDump::Hooks hooks;
    hooks.makeKit = [this](const QString& m) { return factory(m); };
    hooks.focusMainWindow = [&received] {
        const QByteArray more = whole(kTD12, 4, "Late", 16);
        for (int i = 0; i < 50; ++i)
            received += more;
    };
    const auto s = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel("TD-20"), "TD-20", "TD-20");
    const auto result = BulkDump::loadSysex(received, s, list, prompts, hooks);

    EXPECT_TRUE(result.converted);
    EXPECT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(column(0), QStringList({"Twelve", "Other"}));
    EXPECT_EQ(column(2), QStringList({"3", "4"}));
}

TEST_F(BulkDump_, TD12DumpConvertedIntoTD20)
{
    Chooser chooser;
    drumUtilities::state().padMapChooser = &chooser;
    Dump d;
    d.wholeKit(kTD12, 2, "Twelve", 16);
    d.add(message(kTD12, 0x74, 0, 0, "pattern info"));
    d.add(message(kTD12, 0x75, 0, 0, "pattern data"));
    d.wholeKit(kTD12, 3, "Other", 16);
    prompts.answers << 0;   // Convert
    int focus = 0;
    BulkDump::Hooks hooks;
    hooks.makeKit = [this](const QString& m) { return factory(m); };
    hooks.focusMainWindow = [&focus] { ++focus; };
    const auto s = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel("TD-20"), "TD-20", "TD-20");
    const auto result = BulkDump::loadSysex(d.bytes, s, list, prompts, hooks);

    EXPECT_TRUE(result.validated);
    EXPECT_TRUE(result.converted);
    EXPECT_EQ(result.sourceType, "TD-12");
    EXPECT_EQ(focus, 1);
    EXPECT_EQ(chooser.calls, 1);
    EXPECT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(factory.modules, QStringList({"TD-12", "TD-12"})) << "read as the file's kits";
    EXPECT_EQ(drumUtilities::state().instrMap.size(), 15);
    // The rows keep the names and numbers read; their kits are TD-20 kits now.
    EXPECT_EQ(column(0), QStringList({"Twelve", "Other"}));
    EXPECT_EQ(column(2), QStringList({"3", "4"}));
    for (int r = 0; r < list.rowCount(); ++r) {
        auto* kit = dynamic_cast<gen2DrumKit*>(list.kitAt(r).get());
        ASSERT_NE(kit, nullptr) << r;
        EXPECT_EQ(kit->instrumentCount(), 15) << "a TD-20 kit's pads";
    }
}

TEST_F(BulkDump_, ConversionDeclinedLoadsNothing)
{
    Chooser chooser;
    drumUtilities::state().padMapChooser = &chooser;
    const QByteArray dump = message(kTD12, 0x72, 0, 0, "Twelve");
    struct Case { int answer; bool mapAnswer; int chooserCalls; };
    for (const Case c : {Case{1, true, 0}, Case{-1, true, 0}, Case{0, false, 1}}) {
        list.clear();
        chooser.calls = 0;
        chooser.answer = c.mapAnswer;
        prompts.answers.clear();
        prompts.answers << c.answer;
        const auto result = read(dump, "TD-20");
        EXPECT_TRUE(result.checked);
        EXPECT_FALSE(result.validated);
        EXPECT_FALSE(result.noKitsFound()) << "the user declined: nothing more to say";
        EXPECT_EQ(result.sourceType, "TD-12");
        EXPECT_EQ(list.rowCount(), 0);
        EXPECT_EQ(chooser.calls, c.chooserCalls);
    }
}
