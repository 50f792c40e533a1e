// Kit rows as the readers add them, and the source group's caption.

#include "library/KitRows.h"
#include "library/KitRowModel.h"
#include "formats/RecordingKit.h"

#include <gtest/gtest.h>

// Appending returns the new row's index, and cells show the texts without trailing spaces. The
// caption leaves out the file name while the list has no kits.
TEST(KitRows, AppendAndCaption)
{
    KitRowModel list;
    EXPECT_EQ(KitRows::sourceCaption(list, "a.syx"), "Source Library");
    auto kit = std::make_shared<RecordingKit>();
    kit->name = "Rock  ";
    kit->comment = "loud ";
    EXPECT_EQ(KitRows::appendKitRow(list, kit, 7), 0);
    EXPECT_EQ(list.row(0).cells, QStringList({"Rock", "loud", "7"}));
    EXPECT_EQ(list.kitAt(0), kit);
    EXPECT_TRUE(list.isFolder(0));
    EXPECT_FALSE(list.isExpanded(0));
    EXPECT_FALSE(list.cellTag(0, 1).isSet());
    EXPECT_EQ(KitRows::sourceCaption(list, "a.syx"), "1 Kit: a.syx");
    // A null kit gives -1 and adds no row; otherwise the last caption would not count exactly 2.
    EXPECT_EQ(KitRows::appendKitRow(list, nullptr, 8), -1);
    KitRows::appendKitRow(list, kit, QStringLiteral("9"));
    list.addRow({"pad"});   // a pad row is not counted
    EXPECT_EQ(KitRows::sourceCaption(list, "b.td0 (Name)"), "2 Kits: b.td0 (Name)");
}
