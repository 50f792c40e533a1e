// The TD-6/TD-8 editor: its two layouts, the pad and MIDI grids (typed
// entries, choices, COSM cells, drag), the kit-wide settings, kit switching
// and renaming, Send, and closing.

#include "EditorFixtures.h"
#include "EditorWindows.h"
#include "editors/EditorSend.h"
#include "editors/KitControls.h"
#include "editors/ParameterGridView.h"
#include "editors/td6Columns.h"
#include "editors/td6Editor.h"
#include "formats/ModuleSettings.h"
#include "kits/test_gen1Fixtures.h"
#include "widgets/PopupComboBox.h"
#include "widgets/ShellDialogs.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace editorTest;

namespace {

// Instrument IDs by the TD-8's COSM type.
constexpr int kTD8Kick = 10, kTD8Snare = 150, kTD8Tom = 400, kTD8Other = 300;

// A TD-6/TD-8 kit with every byte telling its place; pad p's head holds
// `heads[p - 1]` when given.
std::shared_ptr<gen1DrumKit> gen1Kit(const QString& model, const QByteArray& name, const QList<int>& heads = {})
{
    // Pad numbers start at 1 and `heads` at index 0, so a list of three entries sets pads 1 to 3
    // and leaves the later pads as `fullKit` made them. The flag `true` picks the head; rims are
    // not touched.
    auto k = gen1test::fullKit(model, name);
    for (int p = 1; p <= heads.size(); ++p)
        k->changeInstrument(p, true, heads[p - 1]);
    return k;
}

// `prompts` supplies queued answers to menus and questions and records what was asked, while
// `dialogs` records sends, so a test never waits for a user. An answer must be queued before the
// click that asks for it. The editor gets the addresses of both, so they have to outlive it.
class TD6Editor : public ::testing::Test {
protected:
    EditorPrompts prompts;
    RecordingSends dialogs;
    KitRowModel list;
    std::unique_ptr<td6Editor> ed;

    void SetUp() override
    {
        // The instrument list and the selected model are shared by the whole process, so each test
        // starts from a reset state and loads its own instruments. The reset has to come first, or
        // it would drop the list just loaded.
        drumUtilities::resetState();
        drumUtilities::initInstruments(QString::fromLatin1(kInstrumentList));
    }
    void TearDown() override
    {
        // The editor goes first, while the shared instrument state it was opened with is still in
        // place.
        ed.reset();
        drumUtilities::resetState();
    }

    // Opens an editor on the kits, numbered from `first`.
    td6Editor& open(const QString& model, const QList<DrumKitPtr>& kits, int first = 1, int row = 0)
    {
        // The model is selected before the list is filled and the editor built, so both steps run
        // under the model the test asks for.
        drumUtilities::setSelectedModel(model);
        fillList(list, kits, first);
        // Assigning here destroys the editor of an earlier call, so a reference that `open`
        // returned before must not be used afterwards.
        ed = std::make_unique<td6Editor>(contextFor(model, &prompts, &dialogs));
        EXPECT_TRUE(ed->initInstrument(list, row));
        ed->show();
        return *ed;
    }
    // Looks up the current kit on every call, so after a kit switch it gives the newly shown one,
    // while a reference kept from before still names the old kit. The cast needs the editor to
    // hold a `gen1DrumKit`.
    gen1DrumKit& shown() { return *dynamic_cast<gen1DrumKit*>(ed->kitToEdit().get()); }
};

// --- layouts ---------------------------------------------------------------------------

TEST_F(TD6Editor, LayoutFollowsTheModel)
{
    // `rim` is the index of the first rim column, not a count. It splits a row: on the TD-8, 9
    // head-side columns, 5 rim columns and the pan make 15; on the TD-6, 6 + 5 + 1 make 12.
    struct Case {
        const char* model;
        const char* title;
        int width, minimumWidth, columns, rim, rooms;
        // The boxes stand 15 pixels apart and end 10 pixels before the window's edge: on the TD-6,
        // 10 + 250 + 15 = 275 and 540 + 250 = 790 of 800; on the TD-8, 640 + 300 = 940 of 950.
        QRect box1, box2, box3;
        const char* row1;
    };
    const Case cases[] = {
        {"TD-6", "TD-6 Pad Editor", 800, 800, 12, 6, 10, {10, 45, 250, 145}, {275, 45, 250, 145}, {540, 45, 250, 145},
         "dummy"},
        {"TD-8", "TD-8 Pad Editor", 950, 950, 15, 9, 11, {10, 45, 300, 145}, {325, 45, 300, 145}, {640, 45, 300, 145},
         "2-Kick 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        list.clear();
        td6Editor& e = open(QLatin1String(c.model), {gen1Kit(c.model, "One")});
        EXPECT_EQ(e.windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(e.width(), c.width);
        // Never so narrow that the TD-8's wider group boxes leave the window.
        EXPECT_EQ(e.minimumWidth(), c.minimumWidth);
        EXPECT_EQ(e.padGrid().columnCount(), c.columns);
        EXPECT_EQ(e.editView->columnCount(), c.columns);
        EXPECT_EQ(e.rimIndex(), c.rim);
        EXPECT_EQ(e.PopupRoomType->count(), c.rooms);
        EXPECT_EQ(e.GroupBox1->geometry(), c.box1);
        EXPECT_EQ(e.GroupBox2->geometry(), c.box2);
        EXPECT_EQ(e.GroupBox3->geometry(), c.box3);
        EXPECT_EQ(e.padGrid().rowCount(), 12);
        EXPECT_EQ(e.midiGrid().rowCount(), 12);
        EXPECT_EQ(e.padGrid().cell(1, 0).text, QLatin1String(c.row1));
        EXPECT_EQ(e.midiGrid().cell(1, 0).text, QLatin1String(c.row1));
        EXPECT_EQ(e.midiBtn->text(), QStringLiteral("Send To ") + QLatin1String(c.model));
        // The window fits the rows: the grid's top, 15 lines and the space
        // below, or more where the grid needs it to show every row.
        const double h = QFontMetricsF(e.editView->font()).height();
        // The check is a lower bound because the font decides the row height. With a line height
        // of 16, for instance, it asks for 225 + 240 + 55 = 520 pixels.
        EXPECT_GE(e.minimumHeight(), static_cast<int>(225 + 15 * h + 55));
        EXPECT_EQ(e.height(), e.minimumHeight());
        // Pending layout work has to run before the item's rectangle is measured, or the geometry
        // could still be that of an unfinished layout.
        QApplication::processEvents();
        // Row 11 is the last of the twelve. Its rectangle is in viewport coordinates, which is why
        // it is compared with the viewport's height and not the window's.
        const QRect last = e.editView->visualItemRect(e.editView->item(11, 0));
        EXPECT_LE(last.bottom(), e.editView->viewport()->height()) << "the last row shows whole";
        ed.reset();
    }
}

// Both layouts render at their sizes; with PELORIAN_SCREENSHOT_DIR set (run
// under Xvfb) the pictures are saved there for a look.
TEST_F(TD6Editor, BothLayoutsRender)
{
    // An unset variable gives an empty string, and then the test renders and checks the size
    // without writing a file.
    const QString dir = qEnvironmentVariable("PELORIAN_SCREENSHOT_DIR");
    for (const char* model : {"TD-6", "TD-8"}) {
        list.clear();
        td6Editor& e = open(QLatin1String(model), {gen1Kit(model, "Rock", {kTD8Kick, kTD8Kick, kTD8Snare, kTD8Tom}),
                                                   gen1Kit(model, "Jazz")});
        e.show();
        QApplication::processEvents();
        const QImage image = e.grab().toImage();
        // A grabbed image is measured in device pixels. On a screen with a ratio of 2, an 800 wide
        // window gives an image 1600 wide, so the size is divided before it is compared.
        EXPECT_EQ(image.size() / image.devicePixelRatio(), e.size()) << model;
        if (!dir.isEmpty()) {
            image.save(dir + QStringLiteral("/td6editor-") + QLatin1String(model) + QStringLiteral(".png"));
            // The second tab holds the MIDI grid. It must be brought forward and its events
            // handled before the next grab, or the picture would not show it.
            e.TabPanel1->setCurrentIndex(1);
            QApplication::processEvents();
            e.grab().save(dir + QStringLiteral("/td6editor-") + QLatin1String(model) + QStringLiteral("-midi.png"));
        }
        ed.reset();
    }
}

TEST_F(TD6Editor, HeadingsOfBothGrids)
{
    td6Editor& e = open("TD-8", {gen1Kit("TD-8", "One")});
    QStringList pad, midi;
    for (const GridColumn& c : e.padGrid().columns())
        pad << c.heading;
    for (const GridColumn& c : e.midiGrid().columns())
        midi << c.heading;
    EXPECT_EQ(pad.join('|'), "Pad|Head Instr|Pitch|Decay/Muffl|Depth|Head|Snare|Lvl|Amb|Rim Instr|Pitch|Decay|Lvl|"
                             "Amb|Pan");
    EXPECT_EQ(midi.join('|'), "Pad|Hd Note|Hd Gate|Hd Ptrn|Hd Ptrn Vel|Hd Pitch|Rm Note|Rm Gate|Rm Ptrn|"
                              "Rm Ptrn Vel|Rm Pitch");
    QStringList td6;
    // The TD-6 headings come straight from the column builder, without opening an editor. The kit
    // getter returns null here, so building the columns and reading their headings must not need a
    // kit.
    for (const GridColumn& c : td6Columns::padColumns(false, [] { return nullptr; }))
        td6 << c.heading;
    EXPECT_EQ(td6.join('|'), "Pad|Head Instr|Pitch|Decay|Level|Amb|Rim Instr|Pitch|Decay|Level|Amb|Pan");
}

// --- the pad grid ----------------------------------------------------------------------

TEST_F(TD6Editor, PadsWithoutRimShowNAInTheRimBlockOfBothGrids)
{
    for (const char* model : {"TD-6", "TD-8"}) {
        SCOPED_TRACE(model);
        list.clear();
        td6Editor& e = open(QLatin1String(model), {gen1Kit(model, "One")});
        const int rim = e.rimIndex();
        for (int r = 0; r < 12; ++r) {
            // Rows count from 0, so these are pads 1, 2, 11 and 12. The checks below compare
            // against this flag in both directions: a pad with a rim fails if it shows "N/A", just
            // as a pad without one fails if it does not.
            const bool noRim = r == 0 || r == 1 || r == 10 || r == 11;
            for (int c = rim; c < rim + 5; ++c) {
                EXPECT_EQ(e.padGrid().cell(r, c).kind == GridCell::Kind::ReadOnly, noRim) << r << "," << c;
                EXPECT_EQ(e.padGrid().cell(r, c).text == "N/A", noRim) << r << "," << c;
            }
            // The MIDI grid has the same columns on both models, so its rim block is fixed at 6 to
            // 10, while the pad grid's block moves with `rimIndex()`.
            for (int c = 6; c <= 10; ++c)
                EXPECT_EQ(e.midiGrid().cell(r, c).text == "N/A", noRim) << r << "," << c;
            // The pan is a pop-up on every row; the head block is filled on
            // every row, the TD-6's "dummy" included.
            EXPECT_EQ(e.padGrid().cell(r, rim + 5).kind, GridCell::Kind::Choice);
            EXPECT_EQ(e.padGrid().cell(r, 2).kind, GridCell::Kind::Typed);
        }
        ed.reset();
    }
}

TEST_F(TD6Editor, TD8COSMColumnsFollowTheHeadInstrument)
{
    struct Case {
        int instrument;
        const char* kinds;  // columns 3..6: C choice, T typed, R read-only
        QStringList choices;
    };
    const Case cases[] = {
        {kTD8Snare, "CCCC",
         {"OFF,TAPE1,TAPE2,DONUTS1,DONUTS2", "NORMAL,DEEP1,DEEP2,DEEP3,DEEP4", "CLEAR,COATED,PINSTRIPE",
          "OFF,LOOSE,MEDIUM,TIGHT"}},
        {kTD8Kick, "CCCR", {"OFF,TAPE1,TAPE2,BLANKET,WEIGHT", "NORMAL,DEEP", "CLEAR,COATED,PINSTRIPE", ""}},
        {kTD8Tom, "CCCR", {"OFF,TAPE1,TAPE2,FELT1,FELT2", "NORMAL,DEEP", "CLEAR,COATED,PINSTRIPE", ""}},
        {kTD8Other, "TRRR", {"", "", "", ""}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.instrument);
        list.clear();
        // The heads are filled from pad 1 on, so three entries are needed to reach pad 3, which is
        // row 2 in the checks below.
        td6Editor& e = open("TD-8", {gen1Kit("TD-8", "One", {k.instrument, k.instrument, k.instrument})});
        for (int c = 3; c <= 6; ++c) {
            const GridCell& cell = e.padGrid().cell(2, c);
            const char kind = k.kinds[c - 3];
            EXPECT_EQ(cell.kind, kind == 'C'   ? GridCell::Kind::Choice
                                 : kind == 'T' ? GridCell::Kind::Typed
                                               : GridCell::Kind::ReadOnly)
                << c;
            // Compared for typed and read-only cells too, where the list must be empty, so that no
            // choices stay behind on a cell that has no menu.
            EXPECT_EQ(cell.choices, k.choices[c - 3]) << c;
            if (kind == 'R') {
                EXPECT_EQ(cell.text, "N/A") << c;
            }
        }
        // With an instrument outside the three COSM types, column 3 is the plain head decay, and
        // the cell must show the number the kit stores.
        if (k.instrument == kTD8Other) {
            EXPECT_EQ(e.padGrid().cell(2, 3).text, QString::number(shown().getDecay(3, true)));
        }
        ed.reset();
    }
}

TEST_F(TD6Editor, StoredCOSMValuesPastTheListShowAsOutsideIt)
{
    td6Editor& e = open("TD-8", {gen1Kit("TD-8", "One", {kTD8Tom, kTD8Tom, kTD8Tom})});
    // A tom's depth list has two entries, positions 0 and 1, so 3 lies past its end. Its muffling
    // list has five, so 4 is still inside and shows as FELT2. The pair tells a stored value that
    // is out of the list from one that is merely the last.
    shown().setShellDepth(3, 3);
    shown().setMuffling(3, 4);
    // The setters change the kit behind the grid's back, so the cells have to be refreshed before
    // they are read.
    e.updateParams();
    // The stored number with the mark of a value outside the list (not the
    // first entry, which the pad does not hold); its menu opens on the last.
    EXPECT_EQ(e.padGrid().cell(2, 4).text, "3 (?)");
    EXPECT_EQ(e.padGrid().cell(2, 4).kind, GridCell::Kind::Choice);
    EXPECT_EQ(e.padGrid().cell(2, 4).nearest, 1);
    EXPECT_EQ(e.padGrid().cell(2, 3).text, "FELT2");
    // Showing a value outside the list must not correct it in the kit.
    EXPECT_EQ(shown().getShellDepth(3), 3);
}

TEST_F(TD6Editor, TypedEntriesOfThePadGrid)
{
    // `value` counts only when `written` is true; a refused entry must leave the earlier number.
    // Out-of-range numbers are refused and not clamped, while loose text is read as far as it
    // goes: "12.9" gives 12, "7abc" gives 7, and "abc" or an empty entry gives 0.
    struct Case {
        int column;  // TD-6 layout
        const char* text;
        bool written;
        qint64 value;  // what the kit holds afterwards
    };
    // Pitch (2), decay (3), level (4), ambience (5), rim pitch (7).
    const Case cases[] = {
        {2, "480", true, 480},   {2, "-480", true, -480}, {2, "481", false, 0},  {2, "-481", false, 0},
        {3, "31", true, 31},     {3, "-31", true, -31},   {3, "32", false, 0},   {3, "-32", false, 0},
        {4, "127", true, 127},   {4, "128", false, 0},    {4, "-1", false, 0},   {5, "0", true, 0},
        {4, "12.9", true, 12},   {3, "-0.9", true, 0},    {4, "7abc", true, 7},  {4, "", true, 0},
        {4, "abc", true, 0},     {7, "-12", true, -12},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " in column " + std::to_string(k.column));
        list.clear();
        td6Editor& e = open("TD-6", {gen1Kit("TD-6", "One")});
        gen1DrumKit& kit = shown();
        const bool head = k.column < e.rimIndex();
        // Columns 2..5 of the head, 7..10 of the rim: pitch, decay, level, ambience.
        auto read = [&] {
            // The rim columns repeat the head's order five places further on, so rim pitch in
            // column 7 becomes 7 - 5 = 2 and shares the head's case.
            switch (head ? k.column : k.column - 5) {
            case 2: return kit.getPitch(4, head);
            case 3: return kit.getDecay(4, head);
            case 4: return kit.getLevel(4, head);
            default: return kit.getAmbSend(4, head);
            }
        };
        const qint64 before = read();
        // The neighbouring pad's whole record is kept to catch a write that lands on the wrong
        // pad.
        const QByteArray other = kit.getInstrument(5);
        // Row 3 is pad 4, the pad that `read` looks at.
        e.padGrid().cellAction(3, k.column, QLatin1String(k.text));
        EXPECT_EQ(read(), k.written ? k.value : before);
        // The cell must agree with the kit after a refusal as well, so the rejected text does not
        // stay on show.
        EXPECT_EQ(e.padGrid().cell(3, k.column).text, QString::number(read()));
        EXPECT_EQ(kit.getInstrument(5), other);
        ed.reset();
    }
}

TEST_F(TD6Editor, PanChoicesWriteTheirCodes)
{
    td6Editor& e = open("TD-8", {gen1Kit("TD-8", "One")});
    const struct {
        int position;
        qint64 code;
        const char* text;
    } cases[] = {{15, 15, "CNTR"}, {31, 31, "RAND"}, {32, 32, "ALT"}, {0, 0, "L15"}, {30, 30, "R15"}};
    for (const auto& k : cases) {
        prompts.menuAnswers.enqueue(k.position);
        // Each click starts with no row selected, so the round before has no influence on it.
        e.padGrid().setSelectedRow(-1);
        e.padGrid().click(4, 14);
        EXPECT_EQ(shown().getPadField(gen1Fields::Id::Pan, 5, true), k.code);
        EXPECT_EQ(e.padGrid().cell(4, 14).text, QLatin1String(k.text));
    }
    // The recorded menu text has its entries joined by "|". Positions 0 to 32 make 33 entries,
    // with the centre at 15 between the left and right halves.
    EXPECT_EQ(prompts.shown.last().split('|').size(), 33);
    // A dismissed menu writes nothing.
    const QByteArray before = shown().getInstrument(5);
    // The loop has used up every queued answer, so this click gets none, which stands for a menu
    // closed without a choice.
    e.padGrid().setSelectedRow(-1);
    e.padGrid().click(4, 14);
    EXPECT_EQ(shown().getInstrument(5), before);
}

TEST_F(TD6Editor, ChoosingAnInstrumentChangesTheCOSMCells)
{
    td6Editor& e = open("TD-8", {gen1Kit("TD-8", "One", {kTD8Kick, kTD8Kick, kTD8Snare})});
    // Depth 3 is valid for the snare now on pad 3, where it reads DEEP3. The same stored number
    // falls outside the list once a tom is chosen, and must survive the change.
    shown().setShellDepth(3, 3);
    e.updateParams();
    EXPECT_EQ(e.padGrid().cell(2, 4).text, "DEEP3");
    prompts.instrumentAnswers.enqueue(QString::number(kTD8Tom));
    e.padGrid().click(2, 1);
    EXPECT_EQ(prompts.instrumentMenus, 1);
    // The pad's COSM type follows from the instrument just chosen, and the cells checked next
    // depend on it: the tom's muffling list appears and the snare column closes.
    EXPECT_EQ(shown().getCOSMType(3), 3);
    EXPECT_EQ(e.padGrid().cell(2, 3).choices, "OFF,TAPE1,TAPE2,FELT1,FELT2");
    EXPECT_EQ(e.padGrid().cell(2, 6).text, "N/A");
    EXPECT_EQ(e.padGrid().cell(2, 4).text, "3 (?)") << "a tom's list has no depth 3";
    EXPECT_EQ(shown().getShellDepth(3), 3);
    // The COSM pop-ups write their positions.
    prompts.menuAnswers.enqueue(2);
    e.padGrid().click(2, 5);
    EXPECT_EQ(shown().getHeadType(3), 2);
}

TEST_F(TD6Editor, DragMovesThePadRecordAndRefreshesBothGrids)
{
    td6Editor& e = open("TD-8", {gen1Kit("TD-8", "One")});
    QList<QByteArray> records;
    // The records are copied before the drag, since afterwards the kit holds them in their new
    // order.
    for (int p = 1; p <= 12; ++p)
        records << shown().getInstrument(p);
    const QString note4 = e.midiGrid().cell(3, 1).text;
    // The selected row is the one that moves, and the call below names its target. Here pad 4 goes
    // to the top.
    e.padGrid().setSelectedRow(3);
    EXPECT_TRUE(e.padGrid().dragReorderRows(0));
    // Entry p - 1 names the old pad whose record pad p now holds. Old pad 4 comes first, pads 1 to
    // 3 each move down by one, and pads 5 to 12 stay where they are.
    const int order[] = {4, 1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int p = 1; p <= 12; ++p)
        EXPECT_EQ(shown().getInstrument(p), records[order[p - 1] - 1]) << p;
    EXPECT_EQ(e.padGrid().selectedRow(), 0);
    // The pad label belongs to the position and not to the record, so row 0 keeps its name while
    // its data changes.
    EXPECT_EQ(e.padGrid().cell(0, 0).text, "1-Kick 1");
    EXPECT_EQ(e.midiGrid().cell(0, 1).text, note4);
    // Row 0 has no rim: the moved record keeps its rim data behind "N/A".
    EXPECT_EQ(e.padGrid().cell(0, 9).text, "N/A");
    e.padGrid().setSelectedRow(-1);
    // With no row selected there is nothing to move, and the drag reports that by returning false.
    EXPECT_FALSE(e.padGrid().dragReorderRows(2));
}

TEST_F(TD6Editor, ACellStillOpenForTypingGoesToItsOwnKitWhenTheKitChanges)
{
    const auto a = gen1Kit("TD-6", "A");
    const auto b = gen1Kit("TD-6", "B");
    td6Editor& e = open("TD-6", {a, b});
    e.show();
    // The kits are taken from the editor's own cycle and not from `a` and `b`, because these are
    // the objects that `kitToEdit` returns and that the typing changes.
    auto* kitA = dynamic_cast<gen1DrumKit*>(e.cycle().kit(0).get());
    auto* kitB = dynamic_cast<gen1DrumKit*>(e.cycle().kit(1).get());
    const qint64 levelB = kitB->getLevel(4, true);
    e.padGrid().click(3, 4);
    auto* line = e.editView->viewport()->findChild<QLineEdit*>();
    // A fatal check, since the next line would use a null pointer if the click had opened no
    // field.
    ASSERT_NE(line, nullptr);
    // The text is set without Return, so the cell is still open when the kit changes. The switch
    // has to store the 55 in kit A before B is shown; any later and it would land in B.
    line->setText("55");
    QTest::mouseClick(e.nextkit->upButton(), Qt::LeftButton);
    EXPECT_EQ(e.kitToEdit().get(), kitB);
    EXPECT_EQ(kitA->getLevel(4, true), 55);
    EXPECT_EQ(kitB->getLevel(4, true), levelB);
    EXPECT_EQ(e.padGrid().cell(3, 4).text, QString::number(levelB));
}

TEST_F(TD6Editor, EscapeInAnOpenCellDropsTheTypingAndKeepsTheEditor)
{
    td6Editor& e = open("TD-6", {gen1Kit("TD-6", "A")});
    const qint64 level = shown().getLevel(4, true);
    // A real mouse event on the viewport opens the cell here, so focus and key handling are the
    // same as for a user. The Escape below depends on that path.
    QTest::mouseClick(e.editView->viewport(), Qt::LeftButton, {},
                      e.editView->visualItemRect(e.editView->item(3, 4)).center());
    auto* line = e.editView->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // With the old text selected, the typed "9" replaces it instead of being added to it.
    line->selectAll();
    QTest::keyClicks(line, "9");
    QTest::keyClick(line, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(shown().getLevel(4, true), level);
    // The item in the view is checked as well as the kit, because the dropped text could otherwise
    // remain on screen over an unchanged value.
    EXPECT_EQ(e.editView->item(3, 4)->text(), QString::number(level));
    // A second Escape, with no cell open, is Cancel.
    QTest::keyClick(e.editView, Qt::Key_Escape);
    EXPECT_FALSE(e.isVisible());
}

// --- the MIDI grid ---------------------------------------------------------------------

TEST_F(TD6Editor, TypedEntriesOfTheMIDIGrid)
{
    // Gate times are stored in tenths: "2.5" becomes 25 and "0.1" becomes 1, shown as ".1" without
    // the zero. The range is 0.1 to 8, and the typed number is judged before rounding, so "8.05"
    // and "0.04" are refused. Notes and patterns drop their fraction, so "60.7" gives 60.
    struct Case {
        int column;
        const char* text;
        bool written;
        qint64 stored;
        const char* shown;  // the cell afterwards when written
    };
    // Note (1), gate (2, rim 7), pattern (3).
    const Case cases[] = {
        {2, "8", true, 80, "8.0"},   {2, "0.1", true, 1, ".1"},  {2, "1", true, 10, "1.0"},
        {2, ".5", true, 5, ".5"},    {2, "8.1", false, 0, ""},   {2, "0", false, 0, ""},
        {2, "-1", false, 0, ""},     {2, "8.05", false, 0, ""},  {2, "0.04", false, 0, ""},
        {2, "abc", false, 0, ""},    {7, "2.5", true, 25, "2.5"}, {1, "60.7", true, 60, "60"},
        {1, "0", true, 0, "0"},      {1, "127", true, 127, "127"}, {1, "128", false, 0, ""},
        {1, "-0.5", true, 0, "0"},   {3, "250", true, 250, "250"}, {3, "251", false, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.text) + " in column " + std::to_string(k.column));
        list.clear();
        td6Editor& e = open("TD-8", {gen1Kit("TD-8", "One")});
        gen1DrumKit& kit = shown();
        const bool head = k.column < 6;
        // Head columns 1 to 5 and rim columns 6 to 10 hold the same five fields in the same order,
        // so the remainder names the field: 7 % 5 = 2 is the gate time, as in column 2.
        const gen1Fields::Id id = k.column % 5 == 1   ? gen1Fields::Id::MIDINote
                                  : k.column % 5 == 2 ? gen1Fields::Id::MIDIGateTime
                                                      : gen1Fields::Id::PadPatternNumber;
        const qint64 before = kit.getPadField(id, 4, head);
        const QString shownBefore = e.midiGrid().cell(3, k.column).text;
        e.midiGrid().cellAction(3, k.column, QLatin1String(k.text));
        EXPECT_EQ(kit.getPadField(id, 4, head), k.written ? k.stored : before);
        EXPECT_EQ(e.midiGrid().cell(3, k.column).text, k.written ? QLatin1String(k.shown) : shownBefore);
        ed.reset();
    }
}

TEST_F(TD6Editor, MIDISwitchesAndTheirHalves)
{
    td6Editor& e = open("TD-8", {gen1Kit("TD-8", "One")});
    gen1DrumKit& kit = shown();
    // A velocity of 5 is stored to show that the switch reads ON for a value other than 1.
    // Choosing OFF later writes 0.
    kit.setPadPatternVelocity(4, true, 5);
    kit.setPitchControl(4, false, 0);
    e.updateMIDI();
    EXPECT_EQ(e.midiGrid().cell(3, 4).text, "ON");
    EXPECT_EQ(e.midiGrid().cell(3, 10).text, "OFF");
    // Head and rim each have their own pitch switch, so the head's value is kept to prove that a
    // click on the rim's cell leaves it alone.
    const qint64 headPitch = kit.getPitchControl(4, true);
    prompts.menuAnswers.enqueue(1);
    e.midiGrid().click(3, 10);
    EXPECT_EQ(kit.getPitchControl(4, false), 1);
    EXPECT_EQ(kit.getPitchControl(4, true), headPitch);
    prompts.menuAnswers.enqueue(0);
    e.midiGrid().setSelectedRow(-1);
    e.midiGrid().click(3, 4);
    EXPECT_EQ(kit.getPadPatternVelocity(4, true), 0);
    EXPECT_EQ(prompts.shown.last(), "OFF|ON");
    // Rows without a rim have no rim switches to click.
    e.midiGrid().click(0, 9);
    // Pad 1 has no rim, so the click lands on a cell that takes no input and the grid must not
    // report it as clicked.
    EXPECT_FALSE(e.midiGrid().cellClicked());
}

// --- kit-wide settings -------------------------------------------------------------------

TEST_F(TD6Editor, KitCommonFieldsClampAndStep)
{
    td6Editor& e = open("TD-8", {gen1Kit("TD-8", "One")});
    gen1DrumKit& kit = shown();
    // `after` is the text left in the field and `value` what the kit stores; the two can differ.
    // "200" is replaced by "127", whereas "7.9", "ab" and an empty field keep their text while the
    // kit gets 7, 0 and 0. The member pointer lets each row name the getter to check.
    struct Typed {
        QLineEdit* field;
        const char* text;
        const char* after;
        qint64 (gen1DrumKit::*get)() const;
        qint64 value;
    };
    const Typed typed[] = {
        {e.editMasterVolume, "200", "127", &gen1DrumKit::getMasterVolume, 127},
        {e.editHHPedalVol, "16", "15", &gen1DrumKit::getHHPedalVolume, 15},
        {e.editStudioLevel, "", "", &gen1DrumKit::getAmbLevel, 0},
        {e.editGroupSendKit, "-5", "0", &gen1DrumKit::getGroupSendKit, 0},
        {e.editGroupSendPerc, "7.9", "7.9", &gen1DrumKit::getGroupSendPerc, 7},
        {e.editGroupSendOther, "ab", "ab", &gen1DrumKit::getGroupSendOther, 0},
        {e.editStudioLevel, "127", "127", &gen1DrumKit::getAmbLevel, 127},
    };
    for (const Typed& t : typed) {
        SCOPED_TRACE(t.text);
        t.field->setText(QLatin1String(t.text));
        EXPECT_EQ(t.field->text(), QLatin1String(t.after));
        EXPECT_EQ((kit.*t.get)(), t.value);
    }
    // Most rows start at a limit, where the arrow must change nothing: stepping down from -24
    // stays at -24. The others check an ordinary step, such as -23 to -24, and the crossing from
    // -1 to 0.
    struct Step {
        QLineEdit* field;
        StepArrows* arrows;
        bool up;
        const char* from;
        const char* to;
        qint64 (gen1DrumKit::*get)() const;
    };
    const Step steps[] = {
        {e.editEQLoGain, e.UpDownEQLoGain, true, "-1", "0", &gen1DrumKit::getEQLoGain},
        {e.editPedalPitch, e.UpDownPedalPitch, false, "-23", "-24", &gen1DrumKit::getPedalPitch},
        {e.editPedalPitch, e.UpDownPedalPitch, false, "-24", "-24", &gen1DrumKit::getPedalPitch},
        {e.editEQHiGain, e.UpDownEQHiGain, true, "12", "12", &gen1DrumKit::getEQHiGain},
        {e.editMasterVolume, e.UpDownMasterVol, true, "127", "127", &gen1DrumKit::getMasterVolume},
        {e.editHHPedalVol, e.UpDownHHPedal, false, "0", "0", &gen1DrumKit::getHHPedalVolume},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.from) + (s.up ? " up" : " down"));
        // Typing the start value stores it as well, so the click steps from a known number
        // whatever the row before left behind.
        s.field->setText(QLatin1String(s.from));
        QTest::mouseClick(s.up ? s.arrows->upButton() : s.arrows->downButton(), Qt::LeftButton);
        EXPECT_EQ(s.field->text(), QLatin1String(s.to));
        EXPECT_EQ((kit.*s.get)(), QString::fromLatin1(s.to).toLongLong());
    }
}

TEST_F(TD6Editor, KitCommonChoices)
{
    td6Editor& e = open("TD-8", {gen1Kit("TD-8", "One")});
    gen1DrumKit& kit = shown();
    // Entries are looked up by their text and the stored code is checked separately, so the test
    // notices if the list order and the codes drift apart.
    e.PopupRoomSize->setCurrentIndex(e.PopupRoomSize->findText("LARGE"));
    EXPECT_EQ(kit.getRoomSize(), 3);
    e.PopupRoomSize->setCurrentIndex(e.PopupRoomSize->findText("SMALL"));
    EXPECT_EQ(kit.getRoomSize(), 1);
    e.PopupEQHiFreq->setCurrentIndex(e.PopupEQHiFreq->findText("6 kHz"));
    EXPECT_EQ(kit.getEQHiFreq(), 1);
    e.PopupRoomType->setCurrentIndex(e.PopupRoomType->findText("BEACH"));
    EXPECT_EQ(kit.getStudio(), 1);
    e.PopupRoomType->setCurrentIndex(0);
    EXPECT_EQ(kit.getStudio(), 0);
    e.radioEQ[1]->click();
    EXPECT_EQ(kit.getEQSwitch(), 1);
    e.radioEQ[0]->click();
    EXPECT_EQ(kit.getEQSwitch(), 0);
    e.RadioBrush[1]->click();
    EXPECT_EQ(kit.getBrushSwitch(), 1);
    // No selection writes nothing: a position of -1 would be no room code.
    const QByteArray common = kit.getCommon();
    for (PopupComboBox* p : {e.PopupRoomType, e.PopupWallType, e.PopupRoomSize, e.PopupEQLoFreq})
        p->setCurrentIndex(-1);
    EXPECT_EQ(kit.getCommon(), common);
}

TEST_F(TD6Editor, ShowingAKitFillsTheFieldsWithWhatItStores)
{
    auto brushOn = gen1Kit("TD-8", "On");
    auto brushOff = gen1Kit("TD-8", "Off");
    drumUtilities::setSelectedModel("TD-8");
    brushOn->setBrushSwitch(1);
    brushOff->setBrushSwitch(0);
    brushOn->setEQLoGain(-12);
    brushOn->setEQHiGain(12);
    brushOn->setPedalPitch(-24);
    brushOn->setHHPedalVolume(40);
    // The volume is read back and not taken to be 40. The check after it stops the test if the
    // number is not above 15, since the case would then prove nothing about values out of range.
    const qint64 pedalVolume = brushOn->getHHPedalVolume();
    ASSERT_GT(pedalVolume, 15) << "a volume above the field's range";
    td6Editor& e = open("TD-8", {brushOn, brushOff});
    EXPECT_TRUE(e.RadioBrush[1]->isChecked());
    EXPECT_EQ(e.editEQLoGain->text(), "-12");
    EXPECT_EQ(e.editEQHiGain->text(), "12");
    EXPECT_EQ(e.editPedalPitch->text(), "-24");
    // Out of its range, shown as stored and kept until the user edits it.
    EXPECT_EQ(e.editHHPedalVol->text(), QString::number(pedalVolume));
    // Filling the field must not trigger the clamp that typing does, or merely opening a kit would
    // change it.
    EXPECT_EQ(shown().getHHPedalVolume(), pedalVolume);
    EXPECT_EQ(e.editKitName->text(), "On");
    QTest::mouseClick(e.nextkit->upButton(), Qt::LeftButton);
    EXPECT_TRUE(e.RadioBrush[0]->isChecked());
    EXPECT_EQ(e.editKitName->text(), "Off");
    EXPECT_EQ(brushOn->getName(), "On");
}

TEST_F(TD6Editor, TD6KitShowsTheTD8OnlyControlsDisabled)
{
    td6Editor& e = open("TD-6", {gen1Kit("TD-6", "Six")});
    const QList<QWidget*> td8 = e.td8OnlyControls();
    // The count is fixed first, because the loop below would pass without checking anything if the
    // list were empty.
    ASSERT_EQ(td8.size(), 12);
    for (QWidget* w : td8)
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    for (QLineEdit* f : {e.editGroupSendKit, e.editGroupSendPerc, e.editGroupSendOther})
        EXPECT_TRUE(f->text().isEmpty());
    EXPECT_TRUE(e.StaticText14->isEnabled());
    EXPECT_TRUE(e.editMasterVolume->isEnabled());
    EXPECT_FALSE(e.editMasterVolume->text().isEmpty());
    EXPECT_TRUE(e.PopupRoomType->isEnabled());

    list.clear();
    // Opening the TD-8 kit destroys the TD-6 editor, so `e` and the widgets in `td8` are gone and
    // the checks go through `e8`.
    td6Editor& e8 = open("TD-8", {gen1Kit("TD-8", "Eight")});
    for (QWidget* w : e8.td8OnlyControls())
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
}

// --- kits, names, closing ------------------------------------------------------------------

TEST_F(TD6Editor, RenameIsEightCharactersAndRewritesTheEntry)
{
    td6Editor& e = open("TD-8", {gen1Kit("TD-8", "First"), gen1Kit("TD-8", "Second")}, 7);
    // The field is emptied and then typed into key by key, so the name goes through every
    // intermediate length, and the selector entry must keep up with it.
    e.editKitName->clear();
    QTest::keyClicks(e.editKitName, "Jazz");
    EXPECT_EQ(e.kitSelector->itemText(0), "7 - Jazz");
    // The name fills the first eight bytes of the common record, with spaces after a shorter one:
    // "Jazz" is stored with four.
    EXPECT_EQ(shown().getCommon().left(8), QByteArray("Jazz    "));
    // The typing continues after "Jazz", and only four more characters fit, so "Brushes!" is cut
    // to "Brus".
    QTest::keyClicks(e.editKitName, "Brushes!");
    EXPECT_EQ(e.editKitName->text(), "JazzBrus");
    EXPECT_EQ(shown().getName(), "JazzBrus");
    EXPECT_EQ(e.kitSelector->count(), 2);
    EXPECT_EQ(e.kitSelector->itemText(1), "8 - Second");
}

TEST_F(TD6Editor, OkRebuildsTheListCancelAndEscapeLeaveIt)
{
    for (const char* how : {"ok", "cancel", "escape", "return"}) {
        SCOPED_TRACE(how);
        list.clear();
        td6Editor& e = open("TD-8", {gen1Kit("TD-8", "First"), gen1Kit("TD-8", "Second")}, 5, 1);
        e.show();
        EXPECT_EQ(e.editKitName->text(), "Second");
        // A copy of the list's bytes from before the edit. The editor works apart from the list
        // until OK, so the other three ways must leave these bytes equal.
        const QList<QByteArray> before = kitBytes(list);
        e.editMasterVolume->setText("3");
        const std::string h = how;
        // Cancel and Escape discard the edit once the user agrees.
        prompts.shown.clear();
        // The answer is queued in every round, although OK and Return ask nothing. It is cleared
        // at the end of the round so that an unused one cannot answer a later question.
        prompts.answers.enqueue(1);
        if (h == "ok")
            QTest::mouseClick(e.pbtnOkay, Qt::LeftButton);
        else if (h == "cancel")
            QTest::mouseClick(e.pbtnCancel, Qt::LeftButton);
        else if (h == "escape")
            QTest::keyClick(e.editKitName, Qt::Key_Escape);
        else
            QTest::keyClick(e.editKitName, Qt::Key_Return);
        // Return in the name field must not act as OK: the window stays open and the list stays as
        // it was.
        EXPECT_EQ(e.isVisible(), h == "return");
        if (h == "ok") {
            EXPECT_EQ(e.result(), QDialog::Accepted);
            ASSERT_EQ(list.rowCount(), 2);
            EXPECT_EQ(list.cell(0, 2), "1");
            // The editor was opened on row 1, so the changed volume has to come back in the second
            // kit.
            EXPECT_EQ(dynamic_cast<gen1DrumKit*>(list.kitAt(1).get())->getMasterVolume(), 3);
        } else {
            EXPECT_EQ(kitBytes(list), before);
        }
        EXPECT_EQ(prompts.shown, h == "cancel" || h == "escape" ? QStringList{"Discard the changes to 1 kit?"}
                                                                : QStringList());
        prompts.answers.clear();
        ed.reset();
    }
}

TEST_F(TD6Editor, AListWithoutKitsOpensNothing)
{
    drumUtilities::setSelectedModel("TD-8");
    KitRowModel empty;
    // The row carries no kit, so the list is not empty but still offers nothing to edit. The
    // editor must report failure and leave the row in place.
    empty.addRow({"Setup", "", "TD0"}, true);
    td6Editor e(contextFor("TD-8"));
    EXPECT_FALSE(e.initInstrument(empty, 0));
    EXPECT_EQ(empty.rowCount(), 1);
}

// --- Send ----------------------------------------------------------------------------------

TEST_F(TD6Editor, SendVectors)
{
    drumUtilities::setSelectedModel("TD-8");
    // The kit gets just two short blocks, so the messages can be worked out by hand. Each block
    // ends in F7, and the checksum has to go in before that byte.
    auto two = std::make_shared<gen1DrumKit>();
    two->addSysex(0, QByteArray::fromHex("0102F7"));
    two->addSysex(1, QByteArray::fromHex("7FF7"));
    // The checksum brings address and data to a multiple of 128. For the first message, 41 + 01 +
    // 02 is hex 44, or 68, and 128 - 68 = 60, hex 3C. The address holds the kit number less one
    // and then the block number, which is 01 in the second message.
    EXPECT_EQ(EditorSend::kitMessages(contextFor("TD-8"), *two, 1).toHex(' ').toUpper(),
              "F0 41 10 00 20 12 41 00 00 00 01 02 3C F7 F0 41 10 00 20 12 41 00 01 00 7F 3F F7");
    drumUtilities::setSelectedModel("TD-6");
    auto one = std::make_shared<gen1DrumKit>();
    one->addSysex(0, QByteArray::fromHex("3BF7"));
    // Kit 5 is sent as 04. Here 41 + 04 + 3B comes to exactly 128, so the checksum must wrap to
    // 00; a plain 128 - 0 would give 80, which is not a valid data byte.
    EXPECT_EQ(EditorSend::kitMessages(contextFor("TD-6"), *one, 5).toHex(' ').toUpper(),
              "F0 41 10 00 3F 12 41 04 00 00 3B 00 F7");
}

TEST_F(TD6Editor, SendAddressesTheKitByItsSelectorNumber)
{
    td6Editor& e = open("TD-8", {gen1Kit("TD-8", "Rock")}, 12);
    // The kit is renamed before sending, so the recorded name shows whether Send uses the edited
    // kit or the one first opened.
    e.editKitName->setText("Roll");
    QTest::mouseClick(e.midiBtn, Qt::LeftButton);
    ASSERT_EQ(dialogs.sends.size(), 1);
    EXPECT_EQ(dialogs.sends[0].name, "12 - Roll");
    const QByteArray& bytes = dialogs.sends[0].bytes;
    // One message for the common block and one for each of the twelve pads make 13. Counting F0 is
    // enough, since the data bytes inside a SysEx message stay below 80 hex.
    EXPECT_EQ(bytes.count(char(0xF0)), 13);
    EXPECT_EQ(bytes.mid(0, 10).toHex(' ').toUpper(), "F0 41 10 00 20 12 41 0B 00 00");
    // The last message is the twelfth pad's.
    const qsizetype last = bytes.lastIndexOf(char(0xF0));
    // Kit 12 gives 0B in the address, and block 0C is pad 12, as block 00 is the common data.
    EXPECT_EQ(bytes.mid(last, 10).toHex(' ').toUpper(), "F0 41 10 00 20 12 41 0B 0C 00");

    // A kit number the TD-8 does not have is refused with a message.
    list.clear();
    dialogs.sends.clear();
    // 65 is the first number past the TD-8's 64 kits, so this tests the limit itself.
    td6Editor& far = open("TD-8", {gen1Kit("TD-8", "Far")}, 65);
    QTest::mouseClick(far.midiBtn, Qt::LeftButton);
    EXPECT_TRUE(dialogs.sends.isEmpty());
    EXPECT_EQ(prompts.shown.last(), "Kit 65 cannot be sent: the TD-8 has kits 1 to 64.");
}

} // namespace

// Every column of both TD-8 grids is as wide as the widest text it can
// show, whatever the kit on show: "N/A" (the rim "Lvl" beside pads whose
// levels have two digits), every number of a typed cell's range, every
// choice of every COSM type, with the pop-up marker's room. The texts are
// measured as the grid draws them, with each grid at its narrowest (as a
// small screen may leave it).
TEST_F(TD6Editor, ColumnsFitEveryTextTheyCanShow)
{
    auto k = gen1Kit("TD-8", "Levels");
    for (int p = 1; p <= k->instrumentCount(); ++p) {
        // The levels run from 11 and 21 upwards and so have two digits on every pad, while the
        // pitches are a single 0. The kit on show is thus narrower than the ranges allow, and a
        // column sized from its current texts would fail.
        k->setLevel(p, true, 10 + p);
        k->setLevel(p, false, 20 + p);
        k->setPitch(p, true, 0);
        k->setPitch(p, false, 0);
    }
    td6Editor& e = open("TD-8", {k});
    QApplication::processEvents();
    // Finds the pad grid and the MIDI grid alike. The wrapper is needed because a fatal failure
    // inside the helper only leaves the helper; without it the loop would go on.
    for (ParameterGridView* view : e.findChildren<ParameterGridView*>())
        ASSERT_NO_FATAL_FAILURE(expectColumnsFitEveryText(view));
    // Instrument, pitch and decay come before the level in the rim block, so on the TD-8 this is 9
    // + 3 = 12.
    const int rimLevel = e.rimIndex() + 3;
    EXPECT_EQ(e.padGrid().columns()[rimLevel].heading, "Lvl");
    EXPECT_EQ(e.padGrid().cell(0, rimLevel).text, "N/A");
    EXPECT_EQ(e.padGrid().cell(2, rimLevel).text.size(), 2) << "a level of two digits";
    // The COSM columns offer every type's choices.
    EXPECT_TRUE(e.padGrid().columns()[3].texts.contains("BLANKET"));
    // DEEP4 occurs just in the snare's list, as BLANKET does in the kick's, so finding both shows
    // that the widths do not depend on the instrument a pad holds.
    EXPECT_TRUE(e.padGrid().columns()[4].texts.contains("DEEP4"));
}
