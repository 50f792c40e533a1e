// The readers stop when asked: at any step of a read (the walk over the
// bytes, the kits built), a stopped read leaves the list as it found it and
// says it stopped; the bulk-dump scan keeps nothing.

#include "formats/BulkDumpReader.h"
#include "formats/BulkDumpSplitter.h"
#include "formats/ModuleSettings.h"
#include "formats/TdmReader.h"
#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"
#include "support/ScriptedPrompts.h"
#include "support/SysexBuilder.h"
#include "support/TextDumpBuilder.h"

#include <gtest/gtest.h>

using namespace SysexBuilder;

namespace {

QByteArray td20Kits(int count)
{
    QByteArray dump;
    for (int k = 0; k < count; ++k)
        dump += gen2Kit(bytes({0x00, 0x7A}), k % 128, gen2Image("Kit " + QByteArray::number(k), 2188));
    return dump;
}

// A list already holding a row the read must leave alone.
struct Listed {
    KitRowModel list;
    Listed() { list.addRow({QStringLiteral("Kept"), QString(), QStringLiteral("1")}); }
    QStringList names() const
    {
        QStringList out;
        for (int r = 0; r < list.rowCount(); ++r)
            out << list.cell(r, 0).trimmed();
        return out;
    }
};

// Stop at the `n`-th time the read asks (0: never).
std::function<bool()> stopAt(int n, int& asked)
{
    return [n, &asked] { return n > 0 && ++asked >= n; };
}

TEST(ReadStop, ABulkDumpReadStopsAtAnyStepAndLeavesTheListAsItWas)
{
    drumUtilities::resetState();
    const QByteArray dump = td20Kits(300);
    const auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel("TD-20"), "TD-20", "TD-20");
    const auto read = [&](Listed& l, ScriptedPrompts& prompts, std::function<bool()> stop) {
        BulkDump::Hooks hooks;
        hooks.stop = std::move(stop);
        return BulkDump::loadSysex(dump, settings, l.list, prompts, hooks);
    };
    // How often a whole read asks: its messages and its kits.
    int whole = 0;
    {
        Listed l;
        ScriptedPrompts prompts;
        const BulkDump::Result r = read(l, prompts, [&whole] {
            ++whole;
            return false;
        });
        EXPECT_FALSE(r.stopped);
        EXPECT_EQ(r.kitsAdded, 300);
        ASSERT_GT(whole, 300 * 20);   // each message, then each kit
    }
    // At the first message, in the walk, at the first kit, among the kits, at the last.
    for (const int n : {1, 2, 300 * 20 + 1, 300 * 20 + 150, whole}) {
        SCOPED_TRACE(n);
        Listed l;
        ScriptedPrompts prompts;
        int asked = 0;
        const BulkDump::Result r = read(l, prompts, stopAt(n, asked));
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(asked, n) << "asked again after it said stop";
        EXPECT_EQ(l.names(), QStringList({"Kept"}));
        EXPECT_EQ(r.kitsAdded, 0);
        EXPECT_FALSE(r.noKitsFound());
        EXPECT_FALSE(r.everyKitLeftOut());
        EXPECT_FALSE(r.converted);
        EXPECT_TRUE(prompts.shown.isEmpty());
    }
}

TEST(ReadStop, ATextDumpReadStopsAtAnyStepAndLeavesTheListAsItWas)
{
    drumUtilities::resetState();
    const QByteArray text = TextDumpBuilder::kits(200, "KIT");
    for (const int n : {1, 50, 400, 0}) {
        SCOPED_TRACE(n);
        Listed l;
        ScriptedPrompts prompts;
        int asked = 0;
        Tdm::Hooks hooks;
        hooks.stop = stopAt(n, asked);
        const bool added = Tdm::loadTDM8(text, QStringLiteral("TD-8"), l.list, prompts, hooks);
        EXPECT_TRUE(prompts.shown.isEmpty());
        if (n == 0) {
            EXPECT_TRUE(added);
            EXPECT_EQ(l.list.rowCount(), 201);
            continue;
        }
        EXPECT_FALSE(added);
        EXPECT_EQ(asked, n);
        EXPECT_EQ(l.names(), QStringList({"Kept"}));
    }
}

TEST(ReadStop, AStoppedScanKeepsNothing)
{
    const QByteArray dump = message(bytes({0x00, 0x7A}), 0x70, 0, 0, bytes({0x01})) + td20Kits(20);
    for (const int n : {1, 5, 100}) {
        SCOPED_TRACE(n);
        int asked = 0;
        BulkDumpSplitter::ScanHooks hooks;
        hooks.stop = stopAt(n, asked);
        const BulkDumpSplitter::ScanResult r = BulkDumpSplitter::scan(dump, hooks);
        EXPECT_TRUE(r.stopped);
        EXPECT_FALSE(r.identified);
        EXPECT_FALSE(r.filesAvailable);
        EXPECT_TRUE(r.warning.isEmpty());
        for (const QByteArray& part : r.parts)
            EXPECT_TRUE(part.isEmpty());
    }
    const BulkDumpSplitter::ScanResult whole = BulkDumpSplitter::scan(dump);
    EXPECT_FALSE(whole.stopped);
    EXPECT_TRUE(whole.identified);
}

} // namespace
