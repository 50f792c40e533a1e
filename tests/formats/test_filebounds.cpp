// The most kits one read may add: every whole kit its bytes can hold, and
// 1,000 more. A dump or a text dump of more kits than that (kits that are
// only a packet each) is refused with a message and leaves no kit behind, and
// the way the message offers loads the file's whole kits.

#include "formats/BulkDumpReader.h"
#include "formats/BulkDumpSplitter.h"
#include "formats/KitQuestion.h"
#include "formats/ModuleSettings.h"
#include "formats/TdmReader.h"
#include "kits/FileBounds.h"
#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"
#include "support/ScriptedPrompts.h"
#include "support/SysexBuilder.h"
#include "support/TextDumpBuilder.h"

#include <gtest/gtest.h>

namespace {

const QByteArray kTD20 = SysexBuilder::bytes({0x00, 0x7A});

// `kits` whole TD-20 kits, each its 20 packets (blanks after a few bytes).
QByteArray td20Kits(int kits)
{
    QByteArray dump;
    for (int k = 0; k < kits; ++k) {
        for (int p = 0; p < 20; ++p)
            dump += SysexBuilder::message(kTD20, 0x72, k % 128, p,
                                          SysexBuilder::kitPacketData(kTD20, p, "k" + QByteArray::number(k)));
    }
    return dump;
}

// `kits` TD-20 kits that are each only their packet 0, each copy with data of
// its own: a kit per packet.
QByteArray td20Parts(int kits)
{
    QByteArray dump;
    for (int k = 0; k < kits; ++k)
        dump += SysexBuilder::message(kTD20, 0x72, k % 128, 0,
                                      SysexBuilder::kitPacketData(kTD20, 0, "p" + QByteArray::number(k)));
    return dump;
}

// The same for a TD-8 text dump: whole kits of 13 records, or kits of their
// common record alone.
QByteArray tdmKits(int kits) { return TextDumpBuilder::kits(kits, "KIT"); }
QByteArray tdmParts(int kits)
{
    QByteArray text;
    for (int k = 0; k < kits; ++k)
        text += TextDumpBuilder::line(k % 64 + 1, 0, TextDumpBuilder::block(0, "p" + QByteArray::number(k)));
    return text;
}

struct Reader {
    const char* name;
    // Reads `bytes` into `list`; true when the read reports the refusal.
    bool (*read)(const QByteArray& bytes, const QString& shownName, KitRowModel& list, ScriptedPrompts& prompts);
    QByteArray (*wholeKits)(int kits);
    QByteArray (*parts)(int kits);
    const char* shownName;   // the file read; empty: data received over MIDI
    // The whole kits are as dense as the reader's data can hold them (a
    // text dump's lines carry more than their data).
    bool exact;
    // The refusal: it names the file, says what was counted and what the
    // user can do.
    std::string refusal;
};

bool readDump(const QByteArray& bytes, const QString& shownName, KitRowModel& list, ScriptedPrompts& prompts)
{
    auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel("TD-20"), "TD-20", "TD-20");
    settings.shownName = shownName;
    const BulkDump::Result r = BulkDump::loadSysex(bytes, settings, list, prompts);
    EXPECT_FALSE(r.noKitsFound());
    EXPECT_TRUE(!r.tooManyKits || r.kitsAdded == 0);
    return r.tooManyKits;
}

bool readTdm(const QByteArray& bytes, const QString& shownName, KitRowModel& list, ScriptedPrompts& prompts)
{
    bool refused = false;
    Tdm::Hooks hooks;
    hooks.refused = [&refused] { refused = true; };
    Tdm::loadTDM8(bytes, "TD-8", list, prompts, hooks, shownName);
    return refused;
}

class KitBound : public ::testing::TestWithParam<Reader> {
protected:
    void SetUp() override { drumUtilities::resetState(); }
    void TearDown() override { drumUtilities::resetState(); }
};

// Twenty-one dumps joined: far inside the file bound, and every kit whole.
TEST_P(KitBound, AThousandAndTwentyWholeKitsLoadEveryKit)
{
    const Reader& r = GetParam();
    KitRowModel list;
    ScriptedPrompts prompts;
    EXPECT_FALSE(r.read(r.wholeKits(1020), r.shownName, list, prompts));
    EXPECT_EQ(list.rowCount(), 1020);
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('|').toStdString();
}

// Kits of one packet each: 1,000 more than whole kits of the data's size
// could number are read (asked about, and skipped); more are refused. A dump
// of whole kits as the module sends them is as dense as any: there the bound
// is exact, one kit more is refused.
TEST_P(KitBound, KitsOfOnePacketPastTheBoundAreRefusedAndLeaveNoKit)
{
    const Reader& r = GetParam();
    const qint64 wholeKit = r.wholeKits(2).size() / 2;
    int bound = FileBounds::kSpareKits;
    while (bound + 1 <= FileBounds::kSpareKits + r.parts(bound + 1).size() / wholeKit)
        ++bound;
    ASSERT_GT(bound, FileBounds::kSpareKits);
    {
        SCOPED_TRACE("at the bound");
        KitRowModel list;
        ScriptedPrompts prompts;
        prompts.answers << BulkDump::SkipAll;
        EXPECT_FALSE(r.read(r.parts(bound), r.shownName, list, prompts));
        EXPECT_FALSE(prompts.shown.contains(QString::fromStdString(r.refusal)));
    }
    {
        SCOPED_TRACE("past the bound");
        KitRowModel list;
        list.addRow({"kept", "", ""});   // rows before the read stay
        ScriptedPrompts prompts;
        EXPECT_TRUE(r.read(r.parts(r.exact ? bound + 1 : 2 * bound), r.shownName, list, prompts));
        ASSERT_EQ(list.rowCount(), 1);
        EXPECT_EQ(list.cell(0, 0), "kept");
        EXPECT_EQ(prompts.shown, QStringList{QString::fromStdString(r.refusal)});
    }
}

const std::string kCounted = " over 1,000 kits more than whole kits of its size could number: over 1,000 of them are "
                             "only parts of kits, from damaged packets or copies the bytes cannot tell apart, more "
                             "than Pelorian loads at once. Every copy of a kit counts, and so does every part of a "
                             "mixed kit that would load as a kit of its own. Nothing was loaded.\n\n";

std::string counted(const char* whose)
{
    std::string s = kCounted;
    if (std::string(whose) != "its")
        s.replace(s.find("its size"), 3, whose);
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    Readers, KitBound,
    ::testing::Values(
        // No kit of the parts loads without a question: a split of them
        // would save no kits file, and no way is offered.
        Reader{"SysExFile", &readDump, &td20Kits, &td20Parts, "big.syx", true,
               "Sorry, big.syx holds" + counted("its")
                   + "File > Split Bulk Dump would save no kits of big.syx either: not one of them loads without "
                     "a question. Pelorian has no way to load them."},
        Reader{"Reception", &readDump, &td20Kits, &td20Parts, "", true,
               "Sorry, the received data hold" + counted("their")
                   + "File > Split Bulk Dump would save no kits of these data either, once saved to a file: not "
                     "one of them loads without a question. Pelorian has no way to load them."},
        Reader{"Tdm", &readTdm, &tdmKits, &tdmParts, "big.tdm", false,
               "Sorry, big.tdm holds" + counted("its")
                   + "If big.tdm was joined from several dumps, load each on its own: a dump holds one copy of "
                     "each kit. Otherwise Pelorian has no way to load its kits."}),
    [](const auto& info) { return std::string(info.param.name); });

// Every model whose kits travel as packets: whole kits as the module sends
// them, as densely as a dump holds them, are within the bound at any count.
// A file of kits of the model's last packet alone, as many bytes, is refused,
// and File > Split Bulk Dump, as the refusal says, saves the file's whole kits
// into a part that loads every one of them; where the splitter does not take
// the model's dumps, the refusal does not offer it.
class WholeKitBound : public ::testing::TestWithParam<SysexBuilder::ModelKit> {
protected:
    void SetUp() override { drumUtilities::resetState(); }
    void TearDown() override { drumUtilities::resetState(); }

    // `kits` kits numbered 0-63, copies of a number apart by their data;
    // only the packets the module sends (not the TD-3's name packet).
    static QByteArray wholeKits(const SysexBuilder::ModelKit& m, int kits)
    {
        QByteArray dump;
        for (int k = 0; k < kits; ++k) {
            for (int p = 0; p < m.packets.size(); ++p) {
                if (p == m.namePacket)
                    continue;
                QByteArray data = m.packets[p];
                data.back() = static_cast<char>('A' + k / 64 % 26);
                dump += SysexBuilder::message(m.modelId, m.a1, k % 64, p, data);
            }
        }
        return dump;
    }

    // Kits numbered 64-127, each only the last packet a kit of the model
    // carries, in at least `bytes` bytes.
    static QByteArray parts(const SysexBuilder::ModelKit& m, qsizetype bytes)
    {
        QByteArray dump;
        const int p = int(m.packets.size()) - 1;
        for (int k = 0; dump.size() < bytes; ++k) {
            QByteArray data = m.packets[p];
            data.back() = static_cast<char>('A' + k / 64 % 26);
            dump += SysexBuilder::message(m.modelId, m.a1, 64 + k % 64, p, data, p == m.namePacket ? 0xF4 : 0xF0);
        }
        return dump;
    }

    // `name` empty: data received over MIDI.
    BulkDump::Result read(const SysexBuilder::ModelKit& m, const QByteArray& bytes,
                          const QString& name = QStringLiteral("big.syx"))
    {
        list.clear();
        prompts.shown.clear();
        const QString module = QString::fromLatin1(m.module);
        auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel(module), module, module);
        settings.shownName = name;
        BulkDump::Hooks hooks;
        hooks.makeBlankKit = [](const QString&) { return DrumKitPtr(); };
        return BulkDump::loadSysex(bytes, settings, list, prompts, hooks);
    }

    KitRowModel list;
    ScriptedPrompts prompts;
};

TEST_P(WholeKitBound, EveryWholeKitOfTheFileLoads)
{
    const SysexBuilder::ModelKit& m = GetParam();
    for (const int kits : {1020, 3000}) {
        SCOPED_TRACE(kits);
        const BulkDump::Result r = read(m, wholeKits(m, kits));
        EXPECT_FALSE(r.tooManyKits);
        EXPECT_EQ(r.kitsAdded, kits);
        EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('|').toStdString();
    }
}

TEST_P(WholeKitBound, KitsOfOnePacketAreRefusedAndTheWayOfferedLoadsTheWholeKits)
{
    const SysexBuilder::ModelKit& m = GetParam();
    // 1,020 whole kits numbered 0-63, then kits of one packet numbered
    // 64-127 in as many bytes again.
    const QByteArray whole = wholeKits(m, 1020);
    const QByteArray file = whole + parts(m, whole.size());
    const BulkDump::Result refused = read(m, file);
    EXPECT_TRUE(refused.tooManyKits);
    EXPECT_EQ(list.rowCount(), 0);
    ASSERT_EQ(prompts.shown.size(), 1);
    const QString refusal = prompts.shown[0];

    // The splitter takes every model's dumps but the TD-3's.
    const BulkDumpSplitter::ScanResult split = BulkDumpSplitter::scan(file, {});
    const bool splits = std::string(m.module) != "TD-3";
    ASSERT_EQ(split.identified, splits);
    if (!splits) {
        EXPECT_EQ(refusal, FileBounds::tooManyKitsMessage("big.syx", FileBounds::KitSource::UnsplitDump));
        EXPECT_TRUE(refusal.endsWith("Nothing was loaded.\n\nIf big.syx was joined from several dumps, load each on "
                                     "its own: a dump holds one copy of each kit. Otherwise Pelorian has no way to "
                                     "load its kits."))
            << refusal.toStdString();
        return;
    }
    EXPECT_EQ(refusal, FileBounds::tooManyKitsMessage("big.syx"));
    const BulkDump::Result loaded = read(m, split.parts[static_cast<size_t>(BulkDumpSplitter::Part::DrumKits)]);
    EXPECT_FALSE(loaded.tooManyKits);
    EXPECT_EQ(loaded.kitsAdded, 1020);
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('|').toStdString();
}

// A file of nothing but kits of one packet: no kit of it loads without a
// question, so a split saves no kits file. The refusal says that no way
// loads them, of a file and of received data alike, and offers no split.
// A dump the splitter does not take offers its own dumps only if it was
// joined from some.
TEST_P(WholeKitBound, AFileOfPartsOnlyIsToldThatNoWayLoadsIt)
{
    const SysexBuilder::ModelKit& m = GetParam();
    const QByteArray file = parts(m, 2 * wholeKits(m, 1020).size());
    const BulkDumpSplitter::ScanResult split = BulkDumpSplitter::scan(file, {});
    const bool splits = std::string(m.module) != "TD-3";
    ASSERT_EQ(split.identified, splits);
    // The way a split would take, followed to its end: no kits to load.
    EXPECT_TRUE(split.part(BulkDumpSplitter::Part::DrumKits).isEmpty());
    const struct {
        const char* name;
        const char* ending;
    } cases[] = {
        {"big.syx", splits ? "File > Split Bulk Dump would save no kits of big.syx either: not one of them loads "
                             "without a question. Pelorian has no way to load them."
                           : "If big.syx was joined from several dumps, load each on its own: a dump holds one "
                             "copy of each kit. Otherwise Pelorian has no way to load its kits."},
        {"", splits ? "File > Split Bulk Dump would save no kits of these data either, once saved to a file: not "
                      "one of them loads without a question. Pelorian has no way to load them."
                    : "Receive one dump at a time: a dump holds one copy of each kit."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BulkDump::Result refused = read(m, file, QLatin1String(c.name));
        EXPECT_TRUE(refused.tooManyKits);
        EXPECT_EQ(list.rowCount(), 0);
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_TRUE(prompts.shown[0].endsWith(QLatin1String(c.ending))) << prompts.shown[0].toStdString();
        EXPECT_FALSE(prompts.shown[0].contains("can save")) << "no split is offered that saves nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Models, WholeKitBound, ::testing::ValuesIn(SysexBuilder::modelKits()),
                         [](const auto& info) {
                             std::string name = info.param.module;
                             name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                             return name;
                         });

} // namespace
