// The per-module settings table.

#include "formats/ModuleSettings.h"

#include <gtest/gtest.h>

using namespace ModuleSettingsTable;

namespace {

// Looks models up through forModel and compares the settings that come back with values written
// out here. The lookup ignores letter case, and a name without a row of its own, such as TD-25 or
// the empty name, gets the row other. id builds the expected module IDs, which run from one to
// four bytes. The later tests compare pad names, captions and file types exactly, odd spacing
// included, and hold the module menu against the rows.
QByteArray id(std::initializer_list<int> values)
{
    QByteArray r;
    // Appending byte by byte keeps the leading zeros. The values come in as int because 0x8F does
    // not fit a signed char and would be rejected as narrowing in a braced list.
    for (int v : values)
        r.append(static_cast<char>(v));
    return r;
}

} // namespace

TEST(ModuleSettings, RowsTable)
{
    struct Case {
        const char* model;
        // The row expected to answer, which can differ from the model asked for: td-9V2 finds
        // TD-9v2, and TD-99 finds other.
        const char* row;
        int kits, base, alternate, nameLen;
        QByteArray moduleID;
        const char* instruments;
        // Empty where the row has no blank kit; blankKitModel must then be empty too.
        const char* blank;
        bool edit, midi;
        int pads;
    };
    // A module ID does not single out a row: TD-9 and TD-9v2 share {0, 0x8F} but hold 50 and 99
    // kits. TD-50 and TD-17, TD-15 and TD-11, and TD-12 and other share theirs as well.
    const Case cases[] = {
        {"TD-50", "TD-50", 100, 0x04, 0x04, 12, id({0, 0, 0, 0x24}), "XML_TD50", "UserKit_TD50", false, false, 14},
        {"TD-30", "TD-30", 100, 0x72, 0x72, 12, id({0, 0, 0x61}), "XML_TD30", "UserKit_TD30", false, false, 15},
        {"TD-20EXP", "TD-20EXP", 100, 0x72, 0x72, 12, id({0, 0, 0x35}), "XML_TD20EXP", "UserKit_TD20", true, true, 15},
        {"TD-20", "TD-20", 50, 0x72, 0x72, 12, id({0, 0x7A}), "XML_TD12", "UserKit_TD20", true, true, 15},
        {"TD-17", "TD-17", 100, 0x04, 0x04, 12, id({0, 0, 0, 0x24}), "XML_TD17", "UserKit_TD17", false, false, 10},
        {"TD-15", "TD-15", 100, 0x72, 0x72, 12, id({0}), "XML_TD15", "UserKit_TD15", false, false, 11},
        {"TD-12", "TD-12", 50, 0x72, 0x72, 12, id({0, 0, 0x09}), "XML_TD12", "UserKit_TD12", true, true, 12},
        {"TD-11", "TD-11", 50, 0x72, 0x72, 12, id({0}), "XML_TD11", "UserKit_TD11", false, false, 11},
        {"TD-10EXP", "TD-10EXP", 50, 0x41, 0x01, 8, id({0, 0x2D}), "XML_TD10EXP", "UserKit_TD10exp", false, true, 12},
        {"TD-10", "TD-10", 50, 0x41, 0x01, 8, id({0, 0x0A}), "XML_TD10", "UserKit_TD10", false, true, 12},
        {"TD-9", "TD-9", 50, 0x41, 0x01, 8, id({0, 0x8F}), "XML_TD9", "UserKit_TD9", true, false, 11},
        {"TD-9v2", "TD-9v2", 99, 0x41, 0x01, 8, id({0, 0x8F}), "XML_TD9v2", "UserKit_TD9", true, false, 11},
        {"TD-8", "TD-8", 64, 0x41, 0x01, 8, id({0, 0x20}), "XML_TD8", "UserKit_TD8", true, true, 12},
        {"TD-6", "TD-6", 99, 0x41, 0x01, 8, id({0, 0x3F}), "XML_TD6", "UserKit_TD6", true, true, 12},
        {"TD-3", "TD-3", 32, 0x01, 0x01, 16, id({0, 0x76}), "XML_TD3", "UserKit_TD3", true, true, 9},
        {"TD-25", "other", 50, 0x72, 0x72, 12, id({0, 0, 0x09}), "XML_TD12", "", false, true, 12},
        {"td-9V2", "TD-9v2", 99, 0x41, 0x01, 8, id({0, 0x8F}), "XML_TD9v2", "UserKit_TD9", true, false, 11},
        {"TD-99", "other", 50, 0x72, 0x72, 12, id({0, 0, 0x09}), "XML_TD12", "", false, true, 12},
        {"", "other", 50, 0x72, 0x72, 12, id({0, 0, 0x09}), "XML_TD12", "", false, true, 12},
    };
    for (const auto& c : cases) {
        const ModuleSettings& s = forModel(c.model);
        EXPECT_EQ(s.model, c.row) << c.model;
        EXPECT_EQ(s.maxKitCount, c.kits) << c.model;
        EXPECT_EQ(s.kitBaseAddress, c.base) << c.model;
        EXPECT_EQ(s.kitAlternateBaseAddress, c.alternate) << c.model;
        EXPECT_EQ(s.kitNameLen, c.nameLen) << c.model;
        EXPECT_EQ(s.moduleID, c.moduleID) << c.model;
        EXPECT_EQ(s.instrumentList, c.instruments) << c.model;
        EXPECT_EQ(s.blankKitResource, c.blank) << c.model;
        // This compares emptiness alone; the text of blankKitModel is not checked.
        EXPECT_EQ(s.blankKitModel.isEmpty(), QString(c.blank).isEmpty()) << c.model;
        EXPECT_EQ(s.editEnabled, c.edit) << c.model;
        EXPECT_EQ(s.hasMidiTransfer, c.midi) << c.model;
        EXPECT_EQ(s.padNames().size(), c.pads) << c.model;
        EXPECT_GE(s.maxKitCount, 1) << c.model;
    }
}

TEST(ModuleSettings, PadNamesKeepTheirQuirks)
{
    // value(6) is the seventh name, and its trailing space is part of the expected text. Past the
    // end of a list value() returns an empty string, so a list that is too short fails the
    // comparison without an out-of-range access.
    EXPECT_EQ(forModel("TD-50").padNames().value(6), "7-Hi-Hat ");
    EXPECT_EQ(forModel("TD-17").padNames().value(5), "6-Hi-Hat ");
    EXPECT_EQ(forModel("TD-6").padNames().value(1), "dummy");
    // TD-25 is answered by the row other, whose pad names must stay equal to those of TD-12.
    EXPECT_EQ(forModel("TD-25").padNames(), forModel("TD-12").padNames());
    EXPECT_EQ(forModel("TD-9").padNames().join(','),
              "1-Kick,2-Snare,3-Tom 1,4-Tom 2,5-Tom 3,6-Hi-Hat,7-Crash 1,8-Crash 2,9-Ride,10-Bell,11-Aux 1");
}

TEST(ModuleSettings, CaptionsFiltersAndMenu)
{
    // The two spaces after Sub belong to the caption, so tidying the table's text would fail here.
    EXPECT_EQ(forModel("TD-50").layerCaptions(),
              QStringList({"Paste Main Only", "Paste Sub  Only", "Swap Main/Sub"}));
    EXPECT_EQ(forModel("td-17").layerCaptions().value(1), "Paste Sub  Only");
    EXPECT_EQ(forModel("TD-20").layerCaptions(), QStringList({"Paste Head Only", "Paste Rim Only", "Swap Head/Rim"}));

    struct Case { const char* model; const char* type; };
    // Models share file types: TD-12 opens TD-20 Files, and TD-25 takes its type from the row
    // other.
    const Case cases[] = {{"TD-10", "TD-10 Files"}, {"TD-10EXP", "TD-10 Files"}, {"TD-12", "TD-20 Files"},
                          {"TD-20EXP", "TD-20 Files"}, {"TD-8", "TD-8 Files"}, {"TD-9v2", "TD-9 Backup"},
                          {"TD-25", "TD0 Backup File"}, {"TD-17", "TD0 Backup File"}, {"TD-3", "Sysex File"},
                          {"TD-6", "Sysex File"}};
    for (const Case& c : cases)
        EXPECT_EQ(forModel(c.model).openFileType, c.type) << c.model;

    const QStringList menu = moduleMenu();
    EXPECT_EQ(menu.size(), 16);
    EXPECT_EQ(menu.first(), "TD-50");
    EXPECT_EQ(menu.value(2), "TD-25");
    // Equal sizes do not mean equal names: TD-25 is on the menu without a row of its own, which is
    // why the loop below lets it through.
    EXPECT_EQ(rows().size(), 16);
    for (const QString& m : menu)
        EXPECT_TRUE(forModel(m).model == m || m == "TD-25") << qPrintable(m);
}
