// Byte helpers, the row functions on a [setup, kit, pad, pad, kit] list, the
// leading-number reader and the document types.

#include "kits/FileTypes.h"
#include "kits/Functions.h"
#include "kits/drumUtilities.h"
#include "lists/core/KitRowModel.h"

#include <gtest/gtest.h>

using namespace Functions;

TEST(ReplaceByte, PositionsTable)
{
    const QByteArray s("ABCD");
    struct Case { qint64 pos; const char* expect; };
    const Case cases[] = {{1, "zBCD"}, {4, "ABCz"}, {5, "ABCD"}, {0, "ABCD"}, {-3, "ABCD"}};
    for (const Case& c : cases)
        EXPECT_EQ(replaceByte(s, 'z', c.pos), QByteArray(c.expect)) << c.pos;
    for (qint64 pos : {1, 2, 100})
        EXPECT_TRUE(replaceByte(QByteArray(), 1, pos).isEmpty());
    EXPECT_EQ(s, QByteArray("ABCD")) << "argument untouched";
}

TEST(ReplaceString, PositionsTable)
{
    const QByteArray s("0123456789");
    struct Case { qint64 pos; const char* part; const char* expect; };
    const Case cases[] = {
        {7, "wxyz", "012345wxyz"}, {8, "wxyz", "0123456789"}, {1, "wxyz", "wxyz456789"},
        {3, "", "0123456789"}, {0, "ab", "0123456789"}, {-1, "ab", "0123456789"},
        {11, "a", "0123456789"}, {10, "a", "012345678a"},
    };
    for (const Case& c : cases) {
        const QByteArray r = replaceString(s, c.part, c.pos);
        EXPECT_EQ(r, QByteArray(c.expect)) << c.pos << c.part;
        EXPECT_EQ(r.size(), s.size());
    }
}

TEST(ParseLeadingNumber, Table)
{
    struct Case { const char* text; qint64 value; };
    const Case cases[] = {{"12", 12}, {"007", 7}, {"12.9", 12}, {"-5", -5}, {"", 0}, {"abc", 0},
                          {"  42x", 42}, {"+3", 3}, {"-", 0}, {"99999999999999999999999", 0}};
    for (const Case& c : cases) {
        if (QByteArray(c.text).size() > 20)
            EXPECT_GT(parseLeadingNumber(c.text), 0) << "large numbers saturate instead of overflowing";
        else
            EXPECT_EQ(parseLeadingNumber(c.text), c.value) << c.text;
    }
}

namespace {

// Rows: [setup, kit, pad, pad, kit]; the setup row's tag is in column 1.
void fill(KitRowModel& m)
{
    m.addRow({"Setup", "", "TD0"});
    CellTag setup;
    setup.value = QStringLiteral("setup");
    m.setCellTag(0, 1, setup);
    for (int k = 0; k < 2; ++k) {
        const int r = m.addRow({QStringLiteral("Kit %1").arg(k), "", "old"}, true);
        CellTag t;
        t.kit = drumUtilities::newDrumKit("TD-30");
        m.setCellTag(r, 0, t);
        if (k == 0) {
            m.addRow({"pad 1", "", "p"}, false, 1);
            m.addRow({"pad 2", "", "p"}, false, 1);
        }
    }
}

} // namespace

TEST(RowFunctions, ParentRowsAndCounts)
{
    KitRowModel m;
    fill(m);
    ASSERT_EQ(m.rowCount(), 5);
    struct Case { int row; int parent; };
    const Case cases[] = {{-1, -1}, {0, -1}, {1, 1}, {2, 1}, {3, 1}, {4, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(getParentRow(m, c.row), c.parent) << c.row;
    EXPECT_EQ(folderCount(m), 2);
    m.setSelected(0, true);
    m.setSelected(2, true);
    EXPECT_EQ(SelectedFolderCount(m), 0) << "setup and pad rows do not count";
    m.setSelected(4, true);
    EXPECT_EQ(SelectedFolderCount(m), 1);
    KitRowModel empty;
    EXPECT_EQ(folderCount(empty), 0);
    EXPECT_EQ(getParentRow(empty, 0), -1);
}

TEST(RowFunctions, RenumberWritesOnlyKitRows)
{
    for (qint64 start : {1, 33}) {
        KitRowModel m;
        fill(m);
        renumberColumn(m, 2, start);
        EXPECT_EQ(m.cell(0, 2), "TD0");
        EXPECT_EQ(m.cell(1, 2), QString::number(start));
        EXPECT_EQ(m.cell(2, 2), "p");
        EXPECT_EQ(m.cell(3, 2), "p");
        EXPECT_EQ(m.cell(4, 2), QString::number(start + 1));
    }
}

TEST(RowModel, ExpandInsertsChildrenAndCollapseRemovesThem)
{
    KitRowModel m;
    fill(m);
    m.setExpandHandler([](KitRowModel& model, int row) {
        model.insertRow(row + 1, {"child"}, false, 1);
    });
    m.setExpanded(4, true);
    EXPECT_EQ(m.rowCount(), 6);
    EXPECT_EQ(m.cell(5, 0), "child");
    m.setExpanded(1, true); // rows already there were added by hand; flag only
    m.setExpanded(1, false);
    EXPECT_EQ(m.rowCount(), 4) << "the two pad rows under kit 1 are gone";
    EXPECT_EQ(m.cell(2, 0), "Kit 1");
    m.setExpanded(0, true); // not a folder: nothing happens
    EXPECT_FALSE(m.isExpanded(0));
}

TEST(FileTypesTable, LabelsExtensionsAndFilters)
{
    struct Case { const FileType& t; const char* name; const char* ext; const char* type; const char* creator; };
    const Case cases[] = {
        {FileTypes::syx(), "Sysex File", ".syx", ".syx", "Pmrn"},
        {FileTypes::td1(), "Setporter File", ".td1", "stpr", "Pmrn"},
        {FileTypes::Td0(), "TD0 Backup File", ".td0", ".td0", "Pmrn"},
        {FileTypes::TD20(), "TD-20 Files", ".td0;.syx", "midi", "Pmrn"},
        {FileTypes::TD10(), "TD-10 Files", ".syx;.td1", "midi", "Pmrn"},
        {FileTypes::TD8(), "TD-8 Files", ".syx;.tdm", "midi", "Pmrn"},
        {FileTypes::TDM8(), "TDM8 File", ".tdm", "midi", "Pmrn"},
        {FileTypes::TD9(), "TD-9 Backup", ".td9", ".td9", "Pmrn"},
        {FileTypes::TextFile(), "Text File", ".txt", ".txt", ""},
        {FileTypes::CakeWalkINS(), "CakeWalk Instrument Definition", ".ins", ".ins", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.t.name, c.name);
        EXPECT_EQ(c.t.extensionText(), c.ext);
        EXPECT_EQ(c.t.macType, c.type);
        EXPECT_EQ(c.t.macCreator, c.creator);
    }
    EXPECT_EQ(&FileTypes::TD20(), &FileTypes::TD20());
    EXPECT_EQ(FileTypes::All(), "Sysex File;Setporter File;TD0 Backup File;TD-20 Files;TD-10 Files;"
                                "TD-8 Files;TDM8 File;TD-9 Backup;Text File;CakeWalk Instrument Definition");
    EXPECT_EQ(FileTypes::TD20().filter(), "TD-20 Files (*.td0 *.TD0 *.syx *.SYX)");
    EXPECT_TRUE(FileTypes::TD20().matches("KIT.TD0"));
    EXPECT_FALSE(FileTypes::TD9().matches("kit.td0"));
    EXPECT_TRUE(FileTypes::isDocument("dump.TdM"));
    EXPECT_FALSE(FileTypes::isDocument("song.mid"));
}
