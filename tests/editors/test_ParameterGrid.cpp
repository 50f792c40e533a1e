// The parameter grid without widgets: what a click records, how it is
// served, typed commits, drags, and the pop-up mark.

#include "EditorFixtures.h"
#include "editors/ParameterGrid.h"
#include "widgets/PopupMarker.h"

#include <gtest/gtest.h>

using namespace editorTest;

namespace {

// A three-column grid over a kit: column 1 a choice cell ("a,b,c"), column
// 2 an instrument cell, column 3 a typed cell of kind 7 on pad 1 and
// read-only elsewhere. Every commit is logged, and a pick is stored in the
// kit as an editor's commits store theirs.
class Grid : public ::testing::Test {
protected:
    // The drum utilities keep state outside the fixture, so each test starts from a reset: no
    // instrument list is loaded unless the test loads one, and
    // InstrumentCellsUseTheChooserOrNothing depends on that.
    void SetUp() override
    {
        drumUtilities::resetState();
        theKit = kit("TD-20", "Grid");
        grid.setColumns({
            {"Pad", 20, nullptr, nullptr},
            {"Choice", 20, [](qint64) { return GridCell::choice("b", "a,b, c"); },
             [this](qint64 pad, qint64 v, const QString& t) {
                 // The grid hands a commit the pad number, which is the row plus one, so a click
                 // in row 2 is logged as pad 3. The position counts from 0.
                 log << QString("choice %1 %2 %3").arg(pad).arg(v).arg(t);
                 // theKit is read when the commit runs, not when the columns are built, so a test
                 // may replace it between clicks.
                 theKit->changeName(t);
             }},
            {"Instrument", 30, [](qint64) { return GridCell::instrument("Kick A"); },
             [this](qint64 pad, qint64 v, const QString&) {
                 log << QString("instrument %1 %2").arg(pad).arg(v);
                 theKit->changeInstrument(pad, true, v);
             }},
            {"Typed", 30,
             [](qint64 pad) { return pad == 1 ? GridCell::typed("0", 7) : GridCell::readOnly("N/A"); }, nullptr},
        });
        grid.setPadNames({"1-Kick", "2-Snare", "3-Tom 1"});
        // Kind 7 ties the typed cells of the last column to this commit; that column has no commit
        // of its own. The field is passed by address, and its -480 to 480 decides which typed
        // values reach the lambda.
        grid.setTypedCommit(7, {&field, [this](qint64 pad, qint64 v) { log << QString("typed %1 %2").arg(pad).arg(v); }});
        grid.setKit(theKit);
        // Takes the place of the view that would open a line edit, so a test can see which cell
        // asked for typing.
        grid.startInlineEdit = [this](int r, int c) { log << QString("edit %1 %2").arg(r).arg(c); };
        // Counting here lets a test tell a click that wrote something from one that did not, since
        // a commit is followed by a refresh.
        grid.refresh = [this] {
            ++refreshes;
            grid.fill();
        };
        // Filled directly rather than through refresh, so the counter is still 0 when a test
        // begins.
        grid.fill();
    }
    void TearDown() override { drumUtilities::resetState(); }

    EditorPrompts prompts;
    ParameterGrid grid{&prompts};
    KitField field{"kind7", KitField::Block::Pad, 1, 0, KitField::Encoding::S16LE, 0, -480, 480,
                   KitField::OutOfRange::LowBits};
    std::shared_ptr<gen2DrumKit> theKit;
    QStringList log;
    int refreshes = 0;
};

TEST_F(Grid, ReadOnlyCellsRecordNothing)
{
    grid.click(1, 0);  // the pad name
    grid.click(1, 3);  // "N/A"
    EXPECT_EQ(grid.selectedRow(), 1) << "the row is still selected";
    EXPECT_FALSE(grid.cellClicked());
    EXPECT_EQ(grid.popRow(), -1);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Grid, ChoiceMenuCommitsPositionAndTextThenRefills)
{
    // The answer has to be queued before the click, because the menu opens and is answered inside
    // click(). Position 2 is the third choice, " c", and its leading space is why the log line has
    // two spaces before the c.
    prompts.menuAnswers << 2;
    grid.click(2, 1);
    EXPECT_EQ(prompts.shown, QStringList({"a|b| c"})) << "choices as they are, not trimmed";
    EXPECT_EQ(log, QStringList({"choice 3 2  c"}));
    EXPECT_EQ(refreshes, 1);
    EXPECT_FALSE(grid.cellClicked());
}

TEST_F(Grid, DismissedMenuWritesAndRefillsNothing)
{
    // With no answer queued the menu counts as dismissed. The one entry in shown proves that it
    // did open.
    grid.click(0, 1);
    EXPECT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(refreshes, 0);
}

TEST_F(Grid, AClickOnTheSelectedRowIsServedAtOnce)
{
    // Row 1 is selected beforehand, so neither click changes the selection; a grid that served
    // clicks only on a change of row would leave both waiting.
    grid.setSelectedRow(1);
    prompts.menuAnswers << 0 << 1;
    grid.click(1, 1);
    grid.click(1, 1);
    EXPECT_EQ(log, QStringList({"choice 2 0 a", "choice 2 1 b"}));
}

TEST_F(Grid, AWaitingClickIsDroppedWhenAnotherRowIsSelected)
{
    // cellClick alone records the click and leaves it waiting, because row 0 is not the selected
    // row. Selecting row 2 must discard it, and the later return to row 0 would bring up its menu
    // if it were still held.
    grid.cellClick(0, 1);
    EXPECT_TRUE(grid.cellClicked());
    grid.setSelectedRow(2);
    EXPECT_FALSE(grid.cellClicked());
    EXPECT_TRUE(prompts.shown.isEmpty());
    grid.setSelectedRow(0);
    EXPECT_TRUE(prompts.shown.isEmpty()) << "the dropped click stays dropped";
}

TEST_F(Grid, ContextualClickOnlyMovesTheCell)
{
    // The third argument marks the click as contextual: popRow and popColumn move to the cell, yet
    // nothing is left waiting for the row to be selected.
    grid.cellClick(2, 3, true);
    EXPECT_EQ(grid.popRow(), 2);
    EXPECT_EQ(grid.popColumn(), 3);
    EXPECT_FALSE(grid.cellClicked());
    grid.setSelectedRow(2);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(Grid, InstrumentCellsUseTheChooserOrNothing)
{
    // No instrument list: nothing is recorded and nothing opens for typing.
    grid.click(0, 2);
    EXPECT_EQ(prompts.instrumentMenus, 0);
    EXPECT_TRUE(log.isEmpty());

    // From here the chooser has a list to offer. One answer serves two clicks: the first stores ID
    // 70 and refills, the second finds the queue empty and counts as dismissed, which leaves
    // refreshes at 1.
    drumUtilities::initInstruments(QString::fromLatin1(kInstrumentList));
    prompts.instrumentAnswers << "70";
    grid.click(1, 2);
    grid.click(1, 2);  // dismissed
    EXPECT_EQ(prompts.instrumentMenus, 2);
    EXPECT_EQ(log, QStringList({"instrument 2 70"}));
    EXPECT_EQ(refreshes, 1);
}

TEST_F(Grid, TypedCellsOpenAndCommitWithinTheFieldRange)
{
    // Row 0 is pad 1, the only pad whose last column is typed, so this click asks for an inline
    // edit instead of a menu.
    grid.click(0, 3);
    EXPECT_EQ(log, QStringList({"edit 0 3"}));
    log.clear();
    // A null logged means the value is refused. The limits themselves are accepted and one step
    // past them is not. Fractions are cut toward zero, so -7.5 gives -7, and text that is no
    // number counts as 0, which lies inside this field's range and is therefore written.
    struct Case { const char* text; const char* logged; };
    const Case cases[] = {
        {"480", "typed 1 480"}, {"-480", "typed 1 -480"}, {"481", nullptr}, {"-481", nullptr},
        {"12.9", "typed 1 12"}, {"-7.5", "typed 1 -7"},   {"abc", "typed 1 0"}, {"", "typed 1 0"},
    };
    for (const Case& k : cases) {
        log.clear();
        // Taken anew for each case, so the check asks for exactly one refill per entry. A refused
        // value needs it too, to put the old text back in the cell.
        const int before = refreshes;
        grid.cellAction(0, 3, QString::fromLatin1(k.text));
        EXPECT_EQ(log, k.logged ? QStringList({k.logged}) : QStringList()) << k.text;
        EXPECT_EQ(refreshes, before + 1) << "refilled either way";
    }
    // Typed into a cell that takes no numbers: refilled, nothing written.
    log.clear();
    // Row 1 of the typed column is read-only and column 1 is a choice cell; cellAction is called
    // directly here, past the click that would not have opened them.
    grid.cellAction(1, 3, "5");
    grid.cellAction(0, 1, "5");
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(Grid, TwoGridsKeepTheirOwnClicks)
{
    // Both grids share one prompts object, so the queued answer could serve either; only the click
    // state has to be separate.
    ParameterGrid other(&prompts);
    QStringList otherLog;
    other.setColumns({{"Pad", 50, nullptr, nullptr},
                      {"X", 50, [](qint64) { return GridCell::choice("x", "x,y"); },
                       [&](qint64 pad, qint64 v, const QString&) { otherLog << QString("%1 %2").arg(pad).arg(v); }}});
    other.setPadNames({"1", "2"});
    other.fill();
    grid.cellClick(0, 1);  // waits in the first grid
    prompts.menuAnswers << 1;
    other.click(1, 1);
    EXPECT_EQ(otherLog, QStringList({"2 1"}));
    EXPECT_TRUE(log.isEmpty()) << "a click in one grid never writes another's parameter";
    EXPECT_TRUE(grid.cellClicked());
}

TEST_F(Grid, DragMovesRecordsAndKeepsRows)
{
    // pads lists, for pads 1 to 3, which pad's old record ends up there. For 0 -> 2 the list 2, 3,
    // 1 means pad 1 now holds what pad 2 held. A drop on its own row counts as handled but moves
    // nothing.
    struct Case { int from, to; QList<int> pads; };
    // Records A, B, C of pads 1-3: 0 -> 2 gives B, C, A; 2 -> 0 gives C, A, B.
    const Case cases[] = {{0, 2, {2, 3, 1}}, {2, 0, {3, 1, 2}}, {1, 1, {1, 2, 3}}};
    for (const Case& k : cases) {
        theKit = kit("TD-20", "Drag");
        grid.setKit(theKit);
        QList<QByteArray> before;
        for (int p = 1; p <= 3; ++p)
            before << theKit->getInstrument(p);
        grid.setSelectedRow(k.from);
        // Leaves a click waiting on purpose. If dragRow did not drop it, the selection change of
        // the drop could open its menu, which the check after the loop would catch.
        grid.cellClick(k.from, 1);
        grid.dragRow();
        EXPECT_FALSE(grid.cellClicked()) << "a drag drops the waiting click";
        EXPECT_TRUE(grid.dragReorderRows(k.to));
        EXPECT_EQ(grid.selectedRow(), k.to);
        for (int p = 1; p <= 3; ++p)
            EXPECT_EQ(theKit->getInstrument(p), before[k.pads[p - 1] - 1]) << k.from << "->" << k.to << " pad " << p;
        EXPECT_EQ(grid.cell(0, 0).text, "1-Kick") << "the rows stay";
    }
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(Grid, DropsOutsideTheRowsAreNotHandled)
{
    // The whole image is compared, so a change to any byte of the kit would show, not just one in
    // the records.
    const QByteArray image = theKit->toBinary();
    grid.setSelectedRow(0);
    EXPECT_FALSE(grid.dragReorderRows(-1));
    // Three rows mean valid targets 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(grid.dragReorderRows(3));
    // Without a selected row there is no record to move, even though the target itself is valid.
    grid.setSelectedRow(-1);
    EXPECT_FALSE(grid.dragReorderRows(1));
    EXPECT_EQ(theKit->toBinary(), image);
    EXPECT_EQ(refreshes, 0);
}

TEST(PopupMarker, Corners)
{
    // With t as a third of the height, at most whole pixels, the corners are (w - t, t), (w - 3t,
    // t) and (w - 2t, 2t). For 120 x 18, t is 6, giving x values 114, 102 and 108 and y values 6
    // and 12.
    struct Case { int w, h; QPolygon p; };
    const Case cases[] = {
        {120, 18, QPolygon({{114, 6}, {102, 6}, {108, 12}})},
        {100, 18, QPolygon({{94, 6}, {82, 6}, {88, 12}})},
        {60, 17, QPolygon({{55, 5}, {45, 5}, {50, 10}})},  // t = 17 / 3 cut to 5
    };
    for (const Case& k : cases)
        EXPECT_EQ(popupMarkerTriangle(QSize(k.w, k.h)), k.p) << k.w << "x" << k.h;
}

} // namespace

namespace {

// Columns made from a field descriptor alone: a typed level on the heads of
// pads 1-2, and a three-way choice on the rims.
TEST(GridFieldColumns, ReadRangeAndWriteThroughTheDescriptor)
{
    // The two positions are for head and rim and count from 1, so head position 30 is byte 29 of
    // the record. The 0 before the range is what is added when storing.
    const KitField level{"level", KitField::Block::Pad, 30, 98, KitField::Encoding::U8, 0, 0, 127,
                         KitField::OutOfRange::Clamp};
    // Rim position 99 is byte 98. The stored byte is the value plus 1, so the values 0 to 2 are
    // held as 1 to 3.
    const KitField mode{"mode", KitField::Block::Pad, 31, 99, KitField::Encoding::U8, 1, 0, 2,
                        KitField::OutOfRange::Refuse};
    auto k = kit("TD-12", "Fields");
    for (int p = 1; p <= 3; ++p) {
        QByteArray r = k->getInstrument(p);
        r[29] = static_cast<char>(100 + p);  // head level
        r[98] = static_cast<char>(p);        // rim mode, stored + 1: values 0, 1, 2
        k->setInstrument(p, r);
    }
    EditorPrompts prompts;
    ParameterGrid grid(&prompts);
    auto theKit = [&] { return static_cast<drumKit*>(k.get()); };
    grid.setColumns({{"Pad", 20, nullptr, nullptr},
                     GridFields::typed("Level", 40, level, true, 3, theKit, [](qint64 pad) { return pad <= 2; }),
                     GridFields::choice("Mode", 40, mode, false, {"Off", "Soft", "Hard"}, theKit)});
    // The kind given here must be the 3 the Level column was made with; it is the link by which a
    // typed value finds its commit.
    grid.setTypedCommit(3, GridFields::typedCommit(level, true, theKit));
    grid.setPadNames({"1", "2", "3"});
    grid.fill();
    EXPECT_EQ(grid.cell(0, 1), GridCell::typed("101", 3));
    EXPECT_EQ(grid.cell(2, 1), GridCell::readOnly("N/A")) << "pad 3 has no level";
    EXPECT_EQ(grid.cell(0, 2), GridCell::choice("Off", "Off,Soft,Hard"));
    EXPECT_EQ(grid.cell(2, 2).text, "Hard");

    grid.cellAction(1, 1, "127");
    grid.cellAction(0, 1, "128");  // beyond what the editor offers: not written
    EXPECT_EQ(static_cast<quint8>(k->getInstrument(2)[29]), 127);
    EXPECT_EQ(static_cast<quint8>(k->getInstrument(1)[29]), 101);
    // Row 2 is pad 3, which showed Hard (stored 3). Picking position 1 has to store 2 and refill
    // the cell.
    prompts.menuAnswers << 1;
    grid.click(2, 2);
    EXPECT_EQ(static_cast<quint8>(k->getInstrument(3)[98]), 2) << "Soft is value 1, stored + 1";
    EXPECT_EQ(grid.cell(2, 2).text, "Soft");
}

TEST(GridFieldColumns, TenthsShowAsTypedAndRoundHalfUp)
{
    // Stored numbers count tenths, and the text carries no zero before the point: 5 shows as ".5"
    // and -5 as "-.5".
    struct Shown { qint64 stored; const char* text; };
    for (const Shown& c : {Shown{0, ".0"}, {5, ".5"}, {10, "1.0"}, {80, "8.0"}, {123, "12.3"}, {-5, "-.5"}})
        EXPECT_EQ(GridFields::decimalText(c.stored, 1), c.text) << c.stored;
    EXPECT_EQ(GridFields::decimalText(7, 2), ".07");
    EXPECT_EQ(GridFields::decimalText(-42, 0), "-42");
    // Halves go up: "8.05" is 80.5 tenths and becomes 81, while "2.449" is 24.49 and becomes 24.
    // Text that is no number gives 0.
    struct Typed { const char* text; qint64 stored; };
    for (const Typed& c : {Typed{"8", 80}, {"0.1", 1}, {".5", 5}, {"8.05", 81}, {"0.04", 0}, {"0.05", 1},
                           {"2.449", 24}, {"-1", -10}, {"x", 0}})
        EXPECT_EQ(GridFields::storedFromText(c.text, 1), c.stored) << c.text;
    EXPECT_EQ(GridFields::storedFromText("12.9", 0), 12) << "without decimals: truncated as before";
}

} // namespace
