// The kit listing (.txt), the raw kit images (.bin) and the CakeWalk
// instrument definition (.ins).

#include "formats/InsWriter.h"
#include "formats/ListingWriter.h"

#include "test_writer_kits.h"

#include <gtest/gtest.h>

using namespace LibraryWriter;
using namespace WriterTest;

namespace {

// Builds small kit lists in memory, has the three writers render them and compares the bytes with
// expectations written out by hand. padKit adds head and rim names to a kit from the shared
// helper, and lines puts expected text together. addKitRow returns the new kit's row index, which
// later steps use to expand or select rows, so the order of those steps matters. Without kits the
// instrument definition keeps its frame, while the listing and the raw images are refused.
std::shared_ptr<StandInKit> padKit(const QString& name, const QString& comment, const QStringList& heads,
                                   const QStringList& rims)
{
    auto k = kit(name, QByteArray(), comment);
    k->heads = heads;
    k->rims = rims;
    return k;
}

// The last line gets its newline too, and an empty element becomes a blank line: {"a", ""} gives
// "a\n\n".
QByteArray lines(const QList<QByteArray>& ls)
{
    QByteArray out;
    for (const QByteArray& l : ls)
        out += l + "\n";
    return out;
}

} // namespace

TEST(CakeWalkINS, WorkedExample)
{
    KitRowModel list;
    addSetupRow(list, std::make_shared<TD0SetupInfo>());
    const int rock = addKitRow(list, kit(QStringLiteral("Rock")), 1);
    addKitRow(list, kit(QStringLiteral("Jazz")), 2);
    // Rows are expanded from the bottom up: rock is 1 here, and the setup row's four children
    // would move that kit to row 5.
    addChildRows(list, rock, 15);   // the first kit expanded
    addChildRows(list, 0, 4);       // and the setup row

    // Patch numbers count from zero, so kits 1 and 2 become 0=Rock and 1=Jazz. The setup row and
    // the child rows give no line.
    EXPECT_EQ(renderCakeWalkINS(list, true, QStringLiteral("TD-20")),
              lines({".Patch Names", "[Roland TD-20]", "0=Rock", "1=Jazz", "", ".Instrument Definitions",
                     "[Roland TD-20]", "Patch[*]=Roland TD-20"}));
}

TEST(CakeWalkINS, KitLines)
{
    // The line is the kit number less one, then name and comment with trailing spaces cut and
    // nothing between them: "Funk    ", "Tight" and 5 give 4=FunkTight. Leading spaces, = and ]
    // stay. An empty or non-numeric number counts as 0, hence -1.
    const struct {
        QString name, comment, number, model;
        QByteArray line;
    } cases[] = {
        {"Funk    ", "Tight", "5", "TD-9", "4=FunkTight"},
        {"Rock", "", "10", "TD-20", "9=Rock"},
        {"", "", "3", "TD-20", "2="},
        {"  a=b]", "c  ", "1", "TD-20", "0=  a=b]c"},
        {"Rock", "", "", "TD-20", "-1=Rock"},
        {"Rock", "", "x", "TD-20", "-1=Rock"},
        // Names are bytes; a TD-3 byte of 80h or more is a space.
        {QString::fromLatin1("Caf\xe9"), "", "1", "TD-6", "0=Caf\xe9"},
        {QString::fromLatin1("Caf\xe9 Kit"), "", "1", "TD-3", "0=Caf  Kit"},
    };
    for (const auto& c : cases) {
        KitRowModel list;
        addKitRow(list, kit(c.name, QByteArray(), c.comment), c.number);
        const QByteArray out = renderCakeWalkINS(list, true, c.model);
        const QList<QByteArray> ls = out.split('\n');
        // ASSERT leaves the test on a wrong count, because ls[1] and ls[2] are read next.
        ASSERT_EQ(ls.size(), 8);   // seven lines and the end of the last
        EXPECT_EQ(ls[2], c.line) << qPrintable(c.name);
        EXPECT_EQ(ls[1], "[Roland " + c.model.toLatin1() + "]");
    }
}

TEST(CakeWalkINS, SelectedKitsOnlyAndNoKits)
{
    KitRowModel list;
    const int a = addKitRow(list, kit(QStringLiteral("A")), 1);
    addKitRow(list, kit(QStringLiteral("B")), 2);
    const int c = addKitRow(list, kit(QStringLiteral("C")), 3);
    addChildRows(list, a, 2);
    // Selecting a child row does not select its kit, so the result has the frame and no patch
    // line.
    list.setSelected(a + 1, true);   // a pad row
    const QByteArray none = renderCakeWalkINS(list, false, QStringLiteral("TD-6"));
    EXPECT_EQ(none, lines({".Patch Names", "[Roland TD-6]", "", ".Instrument Definitions", "[Roland TD-6]",
                           "Patch[*]=Roland TD-6"}));
    // A's two child rows have moved C from row 2 to row 4.
    list.setSelected(c + 2, true);
    // C keeps its own number, 3 less one, whatever its place in the selection. The newlines on
    // both sides make the match a whole line.
    EXPECT_TRUE(renderCakeWalkINS(list, false, QStringLiteral("TD-6")).contains("\n2=C\n"));
    EXPECT_FALSE(renderCakeWalkINS(list, false, QStringLiteral("TD-6")).contains("1=B"));
    // The file always has its frame, so saving never refuses.
    EXPECT_TRUE(saveCakeWalkINS(KitRowModel(), context(QStringLiteral("TD-6"))).ok());
}

TEST(TextListing, KitLinesAndPadLines)
{
    KitRowModel list;
    addSetupRow(list, std::make_shared<TD0SetupInfo>());
    const int jazz = addKitRow(list, padKit(QStringLiteral("Jazz"), QStringLiteral("Brushes"),
                                            {"Kick", "Snare"}, {"", "Rimshot"}),
                               5);
    // An empty number prints as 0, and an empty comment still leaves the tab before it.
    addKitRow(list, padKit(QStringLiteral("Empty"), QString(), {}, {}), QString());
    addKitRow(list, padKit(QStringLiteral("Twelve"), QString(), {"Tom"}, {"Rim"}), 12);
    const QByteArray expected = lines({"5\tJazz\tBrushes", "\tKick\tNo Rim", "\tSnare\tRimshot", "0\tEmpty\t",
                                       "12\tTwelve\t", "\tTom\tRim"});
    EXPECT_EQ(renderText(list, true, QStringLiteral("TD-20")), expected);

    // Expanded rows change nothing: pad lines come from the kit.
    addChildRows(list, jazz, 2);
    addChildRows(list, 0, 4);
    EXPECT_EQ(renderText(list, true, QStringLiteral("TD-20")), expected);

    // Only the kit rows selected themselves.
    list.setSelected(jazz + 1, true);   // a pad row of Jazz
    list.setSelected(0, true);          // the setup row
    EXPECT_TRUE(renderText(list, false, QStringLiteral("TD-20")).isEmpty());
    // Twelve is still the last row, since the child rows went in above it.
    list.setSelected(list.rowCount() - 1, true);
    EXPECT_EQ(renderText(list, false, QStringLiteral("TD-20")), lines({"12\tTwelve\t", "\tTom\tRim"}));
}

TEST(RawKitImages, ImagesInListOrderWhateverTheNumbers)
{
    KitRowModel list;
    addSetupRow(list, std::make_shared<TD0SetupInfo>());
    const int first = addKitRow(list, kit(QStringLiteral("A"), "AAA"), 9);
    // A kit without an image adds no bytes and does not make the save refuse.
    addKitRow(list, kit(QStringLiteral("None")), 1);
    addKitRow(list, kit(QStringLiteral("B"), "BB"), 2);
    addChildRows(list, first, 3);
    EXPECT_EQ(renderBin(list), QByteArray("AAABB"));
    EXPECT_TRUE(saveBin(list, context(QStringLiteral("TD-30"))).ok());

    KitRowModel noKits;
    addSetupRow(noKits, std::make_shared<TD0SetupInfo>());
    EXPECT_TRUE(renderBin(noKits).isEmpty());
    EXPECT_EQ(saveBin(noKits, context(QStringLiteral("TD-30"))).refusal, noKitsToSave());
    EXPECT_EQ(saveText(noKits, context(QStringLiteral("TD-30"))).refusal, noKitsToSave());
}
