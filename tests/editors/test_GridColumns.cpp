// Every column of every editor's grids fits every text it can show, not
// only those of the kit on show: "N/A", each number of its typed cells'
// ranges and the texts its description names (the choices of every COSM
// type), with the pop-up marker's room, while the grid is at its narrowest,
// as a small screen may leave it. Texts are measured as the grid draws them.

#include "EditorFixtures.h"
#include "EditorWindows.h"
#include "editors/ParameterGridView.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace editorTest;

namespace {

class GridColumns : public ::testing::TestWithParam<const char*> {};

TEST_P(GridColumns, FitEveryTextTheyCanShow)
{
    EditorShell<EditorPrompts> s{QString::fromLatin1(GetParam())};
    ASSERT_TRUE(s.w.blankKit);
    fillList(s.library(), {s.w.blankKit->clone()}, 1);
    QDialog* ed = s.open(0);
    ASSERT_NE(ed, nullptr);
    QApplication::processEvents();
    const QList<ParameterGridView*> views = ed->findChildren<ParameterGridView*>();
    ASSERT_FALSE(views.isEmpty());
    for (ParameterGridView* view : views)
        ASSERT_NO_FATAL_FAILURE(expectColumnsFitEveryText(view));
    ed->hide();
}

INSTANTIATE_TEST_SUITE_P(EveryModel, GridColumns, ::testing::ValuesIn(kEditorModels), modelTestName);

} // namespace
