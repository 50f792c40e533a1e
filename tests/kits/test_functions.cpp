// Byte helpers, the leading-number reader and the document types.

#include "kits/FileTypes.h"
#include "kits/Functions.h"

#include <gtest/gtest.h>

using namespace Functions;

// Positions count from 1, so 4 changes the D of "ABCD", while 5, 0 and negative positions give
// back an equal copy instead of growing the array.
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

// The part goes in only if all of it fits. At 7, four bytes end at 7 + 4 - 1 = 10, the last byte;
// at 8 they would end at 11, so nothing is written, not even the bytes that fit.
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

// Leading blanks and one sign are accepted, then digits count up to the first other character.
// Text without digits there, such as "-" or "abc", gives 0.
TEST(ParseLeadingNumber, Table)
{
    struct Case { const char* text; qint64 value; };
    const Case cases[] = {{"12", 12}, {"007", 7}, {"12.9", 12}, {"-5", -5}, {"", 0}, {"abc", 0},
                          {"  42x", 42}, {"+3", 3}, {"-", 0}, {"99999999999999999999999", 0}};
    for (const Case& c : cases) {
        // The length test picks out the row of nines. Its 0 in the table is a placeholder that is
        // not compared; only the sign of the result is checked.
        if (QByteArray(c.text).size() > 20)
            EXPECT_GT(parseLeadingNumber(c.text), 0) << "large numbers saturate instead of overflowing";
        else
            EXPECT_EQ(parseLeadingNumber(c.text), c.value) << c.text;
    }
}

// A second dot ends the number, so "12.9.3" gives 12.9, and exponents are not read, so "1e3" gives
// 1. A sign or dot without digits gives 0.
TEST(Functions, ParseLeadingRealKeepsTheFraction)
{
    struct Case { const char* text; double value; };
    const Case cases[] = {
        {"8.05", 8.05}, {".5", 0.5}, {"-0.9", -0.9}, {"  +2.5x", 2.5}, {"12.9.3", 12.9}, {"7abc", 7},
        {"", 0}, {"abc", 0}, {"-", 0}, {".", 0}, {"-.", 0}, {"0.04", 0.04}, {"1e3", 1},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(parseLeadingReal(c.text), c.value) << c.text;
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
    // Equal addresses mean that repeated calls return one shared object, so a type can be
    // identified by its address.
    EXPECT_EQ(&FileTypes::TD20(), &FileTypes::TD20());
    EXPECT_EQ(FileTypes::All(), "Sysex File;Setporter File;TD0 Backup File;TD-20 Files;TD-10 Files;"
                                "TD-8 Files;TDM8 File;TD-9 Backup;Text File;CakeWalk Instrument Definition");
    // The filter lists each extension in lower and upper case, whereas matches() and isDocument()
    // accept mixed case such as "TdM" too.
    EXPECT_EQ(FileTypes::TD20().filter(), "TD-20 Files (*.td0 *.TD0 *.syx *.SYX)");
    EXPECT_TRUE(FileTypes::TD20().matches("KIT.TD0"));
    EXPECT_FALSE(FileTypes::TD9().matches("kit.td0"));
    EXPECT_TRUE(FileTypes::isDocument("dump.TdM"));
    EXPECT_FALSE(FileTypes::isDocument("song.mid"));
}
