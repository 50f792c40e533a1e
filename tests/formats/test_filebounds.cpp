// The most kits one read may add: a dump or a text dump of many tiny kits is
// refused with a message and leaves no kit behind; one at the bound is read.

#include "formats/BulkDumpReader.h"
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

// `kits` TD-20 kits, each its 20 packets (blanks after a few bytes).
QByteArray tinyDump(int kits)
{
    QByteArray dump;
    for (int k = 0; k < kits; ++k) {
        for (int p = 0; p < 20; ++p)
            dump += SysexBuilder::message(SysexBuilder::bytes({0x00, 0x7A}), 0x72, k % 128, p,
                                          SysexBuilder::kitPacketData(SysexBuilder::bytes({0x00, 0x7A}), p, "kkkk"));
    }
    return dump;
}

// `kits` kits of a TD-8 text dump, each its 13 records (blanks after a few bytes).
QByteArray tinyTdm(int kits) { return TextDumpBuilder::kits(kits, "KIT"); }

struct Reader {
    const char* name;
    // Reads `kits` tiny kits into `list`; true when the read reports the refusal.
    bool (*read)(int kits, const QString& shownName, KitRowModel& list, ScriptedPrompts& prompts);
    const char* shownName;   // the file read; empty: data received over MIDI
    // The refusal: it names the file, says what was counted and what the
    // user can do.
    std::string refusal;
};

bool readDump(int kits, const QString& shownName, KitRowModel& list, ScriptedPrompts& prompts)
{
    auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel("TD-20"), "TD-20", "TD-20");
    settings.shownName = shownName;
    const BulkDump::Result r = BulkDump::loadSysex(tinyDump(kits), settings, list, prompts);
    EXPECT_FALSE(r.noKitsFound());
    EXPECT_EQ(r.kitsAdded, r.tooManyKits ? 0 : kits);
    return r.tooManyKits;
}

bool readTdm(int kits, const QString& shownName, KitRowModel& list, ScriptedPrompts& prompts)
{
    bool refused = false;
    Tdm::Hooks hooks;
    hooks.refused = [&refused] { refused = true; };
    const bool added = Tdm::loadTDM8(tinyTdm(kits), "TD-8", list, prompts, hooks, shownName);
    EXPECT_EQ(added, !refused);
    return refused;
}

class KitBound : public ::testing::TestWithParam<Reader> {
protected:
    void SetUp() override { drumUtilities::resetState(); }
    void TearDown() override { drumUtilities::resetState(); }
};

TEST_P(KitBound, AtTheBoundEveryKitIsRead)
{
    KitRowModel list;
    ScriptedPrompts prompts;
    EXPECT_FALSE(GetParam().read(FileBounds::kMaxKitsPerRead, GetParam().shownName, list, prompts));
    EXPECT_EQ(list.rowCount(), FileBounds::kMaxKitsPerRead);
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('|').toStdString();
}

TEST_P(KitBound, OnePastTheBoundIsRefusedAndLeavesNoKit)
{
    KitRowModel list;
    list.addRow({"kept", "", ""});   // rows before the read stay
    ScriptedPrompts prompts;
    EXPECT_TRUE(GetParam().read(FileBounds::kMaxKitsPerRead + 1, GetParam().shownName, list, prompts));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.cell(0, 0), "kept");
    EXPECT_EQ(prompts.shown, QStringList{QString::fromStdString(GetParam().refusal)});
}

const std::string kCounted = " more than 1,000 kits, more than Pelorian loads at once. Every copy of a kit counts, and so "
                             "does every part of a mixed kit that would load as a kit of its own. Nothing was loaded."
                             "\n\n";

INSTANTIATE_TEST_SUITE_P(
    Readers, KitBound,
    ::testing::Values(
        Reader{"SysExFile", &readDump, "big.syx",
               std::string("Sorry, big.syx holds") + kCounted
                       + "File > Split Bulk Dump can save the kits of big.syx that load without a question into a "
                         "file of their own, which may hold fewer. Or load a smaller file, such as each dump big.syx "
                         "was joined from."},
        Reader{"Reception", &readDump, "",
               std::string("Sorry, the received data hold") + kCounted
                       + "Save the data to a file; then File > Split Bulk Dump can save its kits that load without a "
                         "question into a file of their own, which may hold fewer. Or receive fewer kits at a time."},
        Reader{"Tdm", &readTdm, "big.tdm",
               std::string("Sorry, big.tdm holds") + kCounted
                       + "Load a smaller file, such as each dump big.tdm was joined from."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
