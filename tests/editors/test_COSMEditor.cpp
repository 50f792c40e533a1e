// The COSM editor: its grid's cells per COSM type, typed tuning, the
// clipboard and menus, and Send.

#include "support/AllPopups.h"
#include "EditorFixtures.h"
#include "editors/COSMColumns.h"
#include "editors/COSMEditor.h"
#include "editors/EditorSend.h"
#include "editors/KitControls.h"
#include "editors/ParameterGridView.h"
#include "formats/ModuleSettings.h"
#include "sysex/SysexCodec.h"
#include "widgets/ShellDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QToolButton>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace editorTest;

namespace {

// Base fixture of the COSM tests. The instrument data in drumUtilities is state shared by the
// whole process, so it is cleared both before and after each test: clearing only at one end would
// let a list loaded elsewhere leak in, or this one leak out.
class COSM : public ::testing::Test {
protected:
    void SetUp() override
    {
        drumUtilities::resetState();
        // Loads the eight-instrument list of the fixtures header. An ID it lacks, such as kNone
        // (999), then reads as number -1 and name "Invalid", which the "no COSM" case relies on.
        drumUtilities::initInstruments(QString::fromLatin1(kInstrumentList));
    }
    void TearDown() override { drumUtilities::resetState(); }
};

// --- the grid's cells --------------------------------------------------------------

// Kinds of columns 1..9: R read-only, C choice, I instrument, T typed.
struct RowCase {
    const char* what;
    Layer layer;
    QStringList texts;  // columns 1..9
    // One letter per column, so position 0 stands for column 1. The number of C letters must equal
    // the number of entries in choices.
    const char* kinds;
    // Each entry is the whole comma-joined list of one cell, not a single choice.
    QStringList choices;  // of the choice cells, left to right
};

// Runs a table of stored codes through the column definitions and checks text, kind and choices of
// all nine data columns, without opening an editor.
TEST_F(COSM, CellsFollowTheCOSMType)
{
    const QString buzz = "Off,1,2,3,4,5,6,7,8";
    const QString five = "Outside2,Outside1,Standard,Inside1,Inside2";
    // A Layer lists id, tuning, head, mic, muffling, depth, buzz, beater, but the columns show
    // muffling and depth before mic. In the kick case mic 2 gives "Standard" in column 7 and
    // muffling 3 gives "Blanket" in column 5. For hi-hat and cymbal the muffling code drives
    // column 9 instead: cymbal muffling 2 reads "Sizzle Chain". The extended kick's choices are
    // not in code order: mic 5 reads "Outside3", the second entry.
    const RowCase cases[] = {
        {"kick", {kKick, 5, 1, 2, 3, 1, 0, 2},
         {"1", "Kick A", "5", "Coated", "Blanket", "Deep1", "Standard", "Off", "Plastic Beater"}, "RITCCCCCC",
         {"Clear,Coated,Pinstripe", "Off,Tape1,Tape2,Blanket,Weight", "Normal,Deep1,Deep2", five, buzz,
          "Felt,Wood,Plastic"}},
        {"snare", {kSnare, -12, 0, 0, 4, 3, 0, 1},
         {"71", "Snare A", "-12", "Clear", "Donuts2", "2.5", "Outside2", "N/A", "Snare Loose"}, "RITCCRCRC",
         {"Clear,Coated,Pinstripe", "Off,Tape1,Tape2,Donuts1,Donuts2", five, "Off,Loose,Medium,Tight"}},
        {"tom", {kTom, 480, 2, 4, 0, 0, 8, 0},
         {"151", "Tom A", "480", "Pinstripe", "Off", "Normal", "Inside2", "8", "N/A"}, "RITCCCCCR",
         {"Clear,Coated,Pinstripe", "Off,Tape1,Tape2,Felt1,Felt2", "Normal,Deep1,Deep2", five, buzz}},
        {"hi-hat", {kHiHat, 9, 0, 1, 1, 0, 0, 0},
         {"293", "HiHat A", "N/A", "N/A", "N/A", "N/A", "Outside1", "N/A", "Sound Tamb"}, "RITRRRCRC",
         {five, "Off,Tamb"}},
        {"cymbal", {kCymbal, 0, 0, 0, 2, 0, 0, 0},
         {"311", "Crash A", "N/A", "N/A", "N/A", "N/A", "Outside2", "N/A", "Sizzle Chain"}, "RITRRRCRC",
         {five, "Off,Rivets,Chain"}},
        {"extended kick", {kKickX, 0, 0, 5, 0, 0, 0, 0},
         {"562", "Kick X", "0", "Clear", "Off", "Normal", "Outside3", "Off", "Felt Beater"}, "RITCCCCCC",
         {"Clear,Coated,Pinstripe", "Off,Tape1,Tape2,Blanket,Weight", "Normal,Deep1,Deep2",
          "Outside4,Outside3,Outside2,Outside1,Standard,Inside1,Inside2,Inside3,Inside4", buzz, "Felt,Wood,Plastic"}},
        {"type 11", {kOther, 0, 0, 0, 0, 0, 0, 0},
         {"582", "Perc X", "N/A", "N/A", "N/A", "N/A", "Outside2", "N/A", "N/A"}, "RITRRRCRR", {five}},
        {"no COSM", {kNone, 0, 0, 0, 0, 0, 0, 0},
         {"-1", "Invalid", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A", "N/A"}, "RITRRRRRR", {}},
        {"codes beyond the lists", {kKick, 0, 0, 9, 9, 9, 9, 9},
         {"1", "Kick A", "0", "Clear", "N/A", "N/A", "N/A", "N/A", "N/A Beater"}, "RITCRRRRR",
         {"Clear,Coated,Pinstripe"}},
    };
    for (const RowCase& k : cases) {
        // Each case runs once as the head layer and once as the rim, so a column that reads the
        // wrong side shows the other layer's kick and fails, except where both layers would give
        // the same text.
        for (const bool head : {true, false}) {
            // The layer under test on the side shown, a kick on the other.
            const Layer other{kKick, 1, 0, 0, 0, 0, 0, 0};
            auto theKit = std::make_shared<gen2DrumKit>(QStringLiteral("TD-20"));
            theKit->setCommon(QByteArray(148, ' '));
            for (int p = 1; p <= 15; ++p)
                theKit->setInstrument(p, record(p, head ? k.layer : other, head ? other : k.layer));
            ParameterGrid grid(nullptr);
            // The columns take two callbacks, one for the kit and one for the side on show, and
            // ask them when they need them. The kit pointer is captured by reference, so theKit
            // has to outlive the grid's use.
            grid.setColumns(COSMColumns::columns([&] { return theKit.get(); }, [head] { return head; }));
            grid.setPadNames(COSMColumns::padNames(true));
            grid.fill();
            QStringList texts, choices;
            QString kinds;
            for (int c = 1; c <= 9; ++c) {
                const GridCell& cell = grid.cell(3, c);
                texts << cell.text;
                // Turns the kind into a letter by its numeric value, so the order of "RCIT" must
                // match the order of the Kind enumerators. Reordering the enum without this string
                // would make the comparisons meaningless.
                kinds += QString("RCIT").at(static_cast<int>(cell.kind));
                if (cell.kind == GridCell::Kind::Choice)
                    choices << cell.choices;
            }
            EXPECT_EQ(texts, k.texts) << k.what << (head ? " head" : " rim");
            EXPECT_EQ(kinds, QLatin1String(k.kinds)) << k.what;
            EXPECT_EQ(choices, k.choices) << k.what;
            // Rows count from 0 and pads from 1, so row 3 is pad 4.
            EXPECT_EQ(grid.cell(3, 0).text, "4-Tom 2");
        }
    }
}

// Filling the grid can write to the kit: a head type code outside the three known ones is set to
// 0. This pins down that no other out-of-range code is touched, by comparing the complete kit
// image.
TEST_F(COSM, ShowingRepairsOnlyAHeadTypeBeyondTheList)
{
    auto theKit = std::make_shared<gen2DrumKit>(QStringLiteral("TD-20"));
    theKit->setCommon(QByteArray(148, ' '));
    // Pad 2 alone gets head code 7. Mic, muffling, depth, buzz and beater are 9 on every pad, and
    // the rims hold an instrument that is not in the list, so any wider repair would change
    // further bytes.
    for (int p = 1; p <= 15; ++p)
        theKit->setInstrument(p, record(p, Layer{kKick, 0, p == 2 ? 7 : 0, 9, 9, 9, 9, 9}, Layer{kNone}));
    // Taken before fill(), because fill() is what makes the repair.
    QByteArray expected = theKit->toBinary();
    // The image holds the 148-byte common block, then 136 bytes per pad. Pad 2's record starts at
    // 148 + 136 = 284, and offset 58 in it is the head layer's type, the place putLayer writes it:
    // byte 342.
    expected[148 + 136 + 58] = 0;  // pad 2's head type, and nothing else
    ParameterGrid grid(nullptr);
    grid.setColumns(COSMColumns::columns([&] { return theKit.get(); }, [] { return true; }));
    grid.setPadNames(COSMColumns::padNames(true));
    grid.fill();
    EXPECT_EQ(theKit->toBinary(), expected);
}

// The flag picks the 15-pad set or the 12-pad set. The names are indexed from 0, so entry 5 is pad
// 6.
TEST_F(COSM, PadRowsPerModel)
{
    EXPECT_EQ(COSMColumns::padNames(true).size(), 15);
    EXPECT_EQ(COSMColumns::padNames(true).last(), "15-Aux 4");
    EXPECT_EQ(COSMColumns::padNames(false).size(), 12);
    EXPECT_EQ(COSMColumns::padNames(false)[5], "6-Hi-Hat");
}

// --- the editor ------------------------------------------------------------------------

class Editor : public COSM {
protected:
    // Fills the list with kits named "Kit 1", "Kit 2" and so on, numbered from 1, and opens the
    // editor on the given row. It appends to rows, so a test that calls it twice must clear rows
    // in between. The ASSERT leaves only this helper, not the calling test.
    void open(const QString& model, int row = 0, int kits = 3)
    {
        QList<DrumKitPtr> list;
        for (int i = 0; i < kits; ++i)
            list << kit(model, QStringLiteral("Kit %1").arg(i + 1));
        fillList(rows, list, 1);
        editor = std::make_unique<COSMEditor>(contextFor(model, &prompts, &sends));
        ASSERT_TRUE(editor->initKit(rows, row));
    }
    // Asks the editor anew at each call, so after a switch of kits it yields the kit now on show.
    // Take it again after a switch rather than keeping the reference.
    gen2DrumKit& shown() { return *std::dynamic_pointer_cast<gen2DrumKit>(editor->kitToEdit()); }

    EditorPrompts prompts;
    RecordingSends sends;
    KitRowModel rows;
    // Declared last so that it is destroyed first: the editor was given pointers to prompts and
    // sends and was opened on rows, which must all still exist while it goes away.
    std::unique_ptr<COSMEditor> editor;
};

TEST_F(Editor, OpensSizedAndCaptionedForTheModel)
{
    struct Case { const char* model; int rows; };
    for (const Case& k : {Case{"TD-20", 15}, Case{"TD-20EXP", 15}, Case{"TD-12", 12}}) {
        // fillList appends, so without this the second model's kits would follow the first
        // model's, and row 1 would still be a kit of the old model.
        rows.clear();
        open(QLatin1String(k.model), 1);
        EXPECT_EQ(editor->windowTitle(), "Edit COSM Parameters");
        EXPECT_EQ(editor->grid().rowCount(), k.rows) << k.model;
        EXPECT_EQ(editor->midiBtn->text(), QStringLiteral("Send To ") + QLatin1String(k.model));
        EXPECT_EQ(editor->kitSelector->currentIndex(), 1);
        EXPECT_EQ(editor->kitSelector->itemText(1), "2 - Kit 2");
        EXPECT_EQ(editor->editKitName->text(), "Kit 2");
        const double h = QFontMetricsF(editor->instrList->font()).height();
        // A fixed 100 pixels plus one font height per pad row and three more: 18 font heights for
        // the 15-pad models, 15 for the TD-12.
        EXPECT_EQ(editor->fittedHeight(), static_cast<int>(100 + (k.rows + 3) * h));
        // The pad name column plus the nine data columns.
        EXPECT_EQ(editor->instrList->columnCount(), 10);
        EXPECT_EQ(editor->instrList->horizontalHeaderItem(9)->text(), "Other");
    }
}

TEST_F(Editor, AnEmptyListOpensNothing)
{
    editor = std::make_unique<COSMEditor>(contextFor("TD-20", &prompts, &sends));
    EXPECT_FALSE(editor->initKit(rows, 0));
}

TEST_F(Editor, TypedTuningThroughTheGrid)
{
    open("TD-20");
    struct Case { const char* typed; const char* shown; };
    // The range is -480 to 480 and values beyond it stop at the limit. Fractions are cut towards
    // zero, so "-7.5" gives -7 and not -8, and text that is no number gives 0.
    const Case cases[] = {{"480", "480"}, {"481", "480"}, {"-480", "-480"}, {"-481", "-480"},
                          {"12.9", "12"}, {"-7.5", "-7"}, {"x", "0"}};
    for (const Case& k : cases) {
        // Hands the text straight to the grid's model, as row 0 (pad 1) and column 3 (tuning),
        // with no cell editor involved.
        editor->grid().cellAction(0, 3, QLatin1String(k.typed));
        EXPECT_EQ(shown().getHeadTuning(1, true), QLatin1String(k.shown)) << k.typed;
        EXPECT_EQ(editor->grid().cell(0, 3).text, QLatin1String(k.shown)) << k.typed;
    }
    // kit() gives pad p the rim tuning -p, so pad 1's rim starts at -1.
    EXPECT_EQ(shown().getHeadTuning(1, false), "-1") << "the rim is untouched";
    editor->rdoBtnRim->click();
    editor->grid().cellAction(0, 3, "33");
    EXPECT_EQ(shown().getHeadTuning(1, false), "33");
    // The head keeps the 0 left by the last typed case, "x"; the same cell now writes to the rim.
    EXPECT_EQ(shown().getHeadTuning(1, true), "0");
}

TEST_F(Editor, TuningLeftOpenStaysWithItsKitWhenTheArrowsSwitch)
{
    open("TD-20");
    editor->show();
    ParameterGridView* grid = editor->instrList;
    const QPoint cell = grid->visualItemRect(grid->item(0, 3)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    auto* line = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(0, 3)));
    ASSERT_NE(line, nullptr);
    line->selectAll();
    // No Return follows, so the text is still uncommitted when the arrow is clicked. The switch
    // itself has to store it, and in the kit being left, not the one arriving.
    QTest::keyClicks(line, "25");
    // The arrows take no focus: the typing is still open when they switch.
    QTest::mouseClick(editor->nextkit->upButton(), Qt::LeftButton);
    EXPECT_EQ(editor->kitSelector->currentIndex(), 1);
    // Pad 1 of every fixture kit has head tuning 1, so a 25 here would mean the typing landed in
    // the new kit.
    EXPECT_EQ(shown().getHeadTuning(1, true), "1") << "kit 2 unchanged";
    // Compares the whole record with that of a fresh Kit 1 given the same tuning through the kit's
    // own setter, so a stray change to another byte of the pad fails too.
    EXPECT_EQ(editor->cycle().kit(0)->getInstrument(1),
              [] { auto k = kit("TD-20", "Kit 1"); k->setHeadTuning(1, true, 25); return k->getInstrument(1); }());
}

TEST_F(Editor, SideSurvivesAKitChangeAndRenameIsLive)
{
    open("TD-20");
    editor->rdoBtnRim->click();
    EXPECT_EQ(editor->grid().cell(0, 3).text, "-1");
    editor->nextkit->downButton()->click();  // at the first kit: nothing
    EXPECT_EQ(editor->kitSelector->currentIndex(), 0);
    editor->nextkit->upButton()->click();
    EXPECT_EQ(editor->kitSelector->currentIndex(), 1);
    EXPECT_EQ(editor->editKitName->text(), "Kit 2");
    // Row 1 is pad 2, whose rim is -2 and whose head is 2; the sign tells which side is on show.
    EXPECT_EQ(editor->grid().cell(1, 3).text, "-2") << "still the rims";
    EXPECT_EQ(editor->kitToEdit()->getName(), "Kit 2") << "showing a kit never renames it";
    editor->editKitName->clear();
    QTest::keyClicks(editor->editKitName, "Swing");
    // The accented letter arrives as a plain "e" and the tab as a blank. "Swing" thus becomes
    // "Swinge ", 7 characters, and of " Time Big" only " Time" fits into the 12.
    editor->editKitName->insert(QString::fromLatin1("\xe9\t"));
    QTest::keyClicks(editor->editKitName, " Time Big");
    EXPECT_EQ(editor->editKitName->text(), "Swinge  Time") << "printable ASCII, 12 characters";
    EXPECT_EQ(editor->kitSelector->itemText(1), "2 - Swinge  Time");
    EXPECT_EQ(editor->kitSelector->currentIndex(), 1);
    // The rename lives in the editor's kit and selector; the library row still shows the old name.
    EXPECT_EQ(rows.cell(1, 0), "Kit 2");
}

// A dressed choice ("Felt Beater" for "Felt") picked again as it stands is
// no refusal: the pick leaves the kit as it is and says nothing.
TEST_F(Editor, PickingTheChoiceACellHoldsSaysNothing)
{
    open("TD-20");
    ParameterGrid& g = editor->grid();
    const int other = 9;
    int row = -1;
    // Finds the first pad whose shown text differs from the bare choice, such as "Felt Beater" for
    // "Felt". Comparing the two strings is the point: only a dressed cell can be mistaken for a
    // changed one.
    for (int r = 0; r < g.rowCount() && row < 0; ++r)
        if (g.cell(r, other).kind == GridCell::Kind::Choice && g.cell(r, other).text != g.cell(r, other).currentChoice())
            row = r;
    ASSERT_GE(row, 0) << "a pad with a dressed choice in the Other column";
    const QStringList choices = g.cell(row, other).choices.split(',');
    const int held = choices.indexOf(g.cell(row, other).currentChoice());
    ASSERT_GE(held, 0);
    const QByteArray image = shown().toBinary();
    g.setSelectedRow(row);
    // Queued before the click because the click asks the prompts for the menu's answer at once.
    // The answer is the index of the choice already held.
    prompts.menuAnswers << held;
    g.click(row, other);
    EXPECT_EQ(shown().toBinary(), image);
    // What was shown is the menu itself, and no message after it.
    EXPECT_EQ(prompts.shown, QStringList{choices.join('|')});
}

TEST_F(Editor, ClipboardPasteAndSwap)
{
    open("TD-20");
    const QByteArray pad3 = shown().getInstrument(3);
    // Copy from the context menu of a cell on row 2, whatever row is selected.
    editor->grid().setSelectedRow(7);
    // The last argument marks a contextual click. It makes row 2 the target of the menu while row
    // 7 stays selected, so the copy below must take pad 3 and not pad 8.
    editor->grid().cellClick(2, 5, true);
    auto items = editor->contextMenuItems();
    ASSERT_EQ(items.size(), 5);
    EXPECT_FALSE(items[1].enabled) << "nothing to paste yet";
    editor->contextMenuAction("copy");
    EXPECT_EQ(editor->instrClipboard(), pad3);
    EXPECT_TRUE(editor->contextMenuItems()[1].enabled);
    EXPECT_TRUE(editor->COSMEditPaste->isEnabled());

    // Into pad 5 of another kit: bytes 25-28 and 93-96 stay the pad's own.
    editor->kitSelector->setCurrentIndex(2);
    // Kept before the paste, because eight of its bytes must survive it.
    const QByteArray pad5 = shown().getInstrument(5);
    editor->grid().setSelectedRow(4);
    editor->COSMEditPaste->trigger();
    QByteArray expected = pad3;
    // Offsets count from 0: 24 to 27 in the head layer, and 92 to 95, the same place 68 bytes on,
    // in the rim layer.
    expected.replace(24, 4, pad5.mid(24, 4));
    expected.replace(92, 4, pad5.mid(92, 4));
    EXPECT_EQ(shown().getInstrument(5), expected);
    // Pad 3's head tuning. Pad 5 held 5 before the paste.
    EXPECT_EQ(editor->grid().cell(4, 3).text, "3") << "refilled at once";

    // Paste rim only leaves the head; swap twice restores the record.
    const QByteArray pad6 = shown().getInstrument(6);
    editor->grid().setSelectedRow(5);
    editor->COSMEditPasteRim->trigger();
    // The first 68 bytes are the head layer, the second 68 the rim.
    EXPECT_EQ(shown().getInstrument(6).left(68), pad6.left(68));
    const QByteArray pasted = shown().getInstrument(6);
    editor->COSMEditSwapHeadRim->trigger();
    // Pad 6 now has its own head with tuning 6 and pad 3's rim with tuning -3. The two layers
    // differ, so one swap must change the record.
    EXPECT_NE(shown().getInstrument(6), pasted);
    editor->COSMEditSwapHeadRim->trigger();
    EXPECT_EQ(shown().getInstrument(6), pasted);

    // No row selected: the menu is off and its handlers do nothing.
    editor->grid().setSelectedRow(-1);
    EXPECT_FALSE(editor->COSMEditCopy->isEnabled());
    const QByteArray image = shown().toBinary();
    editor->COSMEditSwapHeadRim->trigger();
    EXPECT_EQ(shown().toBinary(), image);
}

TEST_F(Editor, ContextMenuOnTheClickedCellOnly)
{
    open("TD-20");
    editor->show();
    ParameterGridView* grid = editor->instrList;
    // Clicks the cell with the right button, then sends the menu event separately with a point of
    // its own. Keeping the two apart lets a test make the event land on another cell than the
    // click.
    auto contextClick = [&](int row, int column, QPoint at) {
        QTest::mousePress(grid->viewport(), Qt::RightButton, {}, grid->visualItemRect(grid->item(row, column)).center());
        QTest::mouseRelease(grid->viewport(), Qt::RightButton, {}, grid->visualItemRect(grid->item(row, column)).center());
        QContextMenuEvent e(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
        QApplication::sendEvent(grid->viewport(), &e);
    };
    const QPoint cell = grid->visualItemRect(grid->item(2, 4)).center();
    const int selected = editor->grid().selectedRow();
    contextClick(2, 4, cell);
    QMenu* menu = grid->contextMenu();
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    QList<bool> enabled;
    for (QAction* a : menu->actions()) {
        texts << a->text();
        enabled << a->isEnabled();
    }
    EXPECT_EQ(texts, QStringList({"Copy", "Paste", "Paste Head Only", "Paste Rim Only", "Swap Head/Rim"}));
    // The three paste entries are off because the clipboard is still empty; copy and swap need
    // none.
    EXPECT_EQ(enabled, QList<bool>({true, false, false, false, true}));
    menu->actions()[0]->trigger();
    EXPECT_EQ(editor->instrClipboard(), editor->kitToEdit()->getInstrument(3));
    EXPECT_EQ(editor->grid().selectedRow(), selected) << "a contextual click selects nothing";
    // Must be closed here, or the check below that no menu is visible would see this one.
    menu->close();

    // The menu event lands on another cell than the one clicked: no menu.
    contextClick(2, 4, grid->visualItemRect(grid->item(5, 4)).center());
    // The grid still returns the earlier menu, so the same pointer shows that none was built in
    // its place.
    EXPECT_EQ(grid->contextMenu(), menu) << "no new menu was built";
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(Editor, AFreshEditorHasAnEmptyClipboard)
{
    open("TD-20");
    editor->copyInstrument(0);
    EXPECT_FALSE(editor->instrClipboard().isEmpty());
    // The clipboard belongs to one editor: the copy made in the old one must not reach this one.
    editor = std::make_unique<COSMEditor>(contextFor("TD-20", &prompts, &sends));
    ASSERT_TRUE(editor->initKit(rows, 0));
    EXPECT_TRUE(editor->instrClipboard().isEmpty());
    // -1 means that no row has been the target of a context menu yet.
    EXPECT_EQ(editor->grid().popRow(), -1);
    const QByteArray image = editor->kitToEdit()->toBinary();
    // With nothing copied, a paste called directly must leave the kit as it is, even though no
    // disabled menu entry stands in the way.
    editor->pasteInstrument(0, 0);
    EXPECT_EQ(editor->kitToEdit()->toBinary(), image);
}

// --- Send ------------------------------------------------------------------------------

TEST_F(COSM, SendBytesAddressEveryBlockOfTheKit)
{
    // The expected opening bytes end in the address 72 02 00 00. Kit numbers count from 1 and the
    // address from 0, so kit 3 gives 02. The module ID in front is two bytes for the TD-20 and
    // three for the others.
    struct Case { const char* model; QByteArray start; };
    const Case cases[] = {
        {"TD-20", QByteArray::fromHex("f04110007a1272020000")},
        {"TD-20EXP", QByteArray::fromHex("f041100000351272020000")},
        {"TD-12", QByteArray::fromHex("f041100000091272020000")},
    };
    for (const Case& k : cases) {
        auto theKit = kit(QLatin1String(k.model), "Send");
        const QByteArray bytes = EditorSend::kitMessages(contextFor(QLatin1String(k.model)), *theKit, 3);
        EXPECT_TRUE(bytes.startsWith(k.start)) << k.model << " " << bytes.left(12).toHex().toStdString();
        // One message per block, at its own packet number, each checksum right.
        const QList<SysexBlock> blocks = theKit->toSysexBlocks();
        qsizetype pos = 0;
        int n = 0;
        // nextMessage moves pos past each message it returns, and the loop ends when it finds no
        // more.
        while (const auto m = Sysex::nextMessage(bytes, pos)) {
            // Stops before blocks[n] would be read past its end if there are more messages than
            // blocks; the count after the loop catches too few.
            ASSERT_LT(n, blocks.size());
            EXPECT_EQ(m->address, (Sysex::Address{0x72, 2, static_cast<quint8>(blocks[n].part), 0}));
            EXPECT_TRUE(m->checksumValid());
            // A block's data carries the closing F7 but the message data does not, so it is added
            // before comparing.
            EXPECT_EQ(m->dataWithoutChecksum() + QByteArray(1, '\xF7'), blocks[n].data);
            ++n;
        }
        EXPECT_EQ(n, blocks.size()) << k.model;
        EXPECT_FALSE(bytes.contains('\xF4'));
    }
}

TEST_F(Editor, SendGoesToTheDialogOrSaysWhy)
{
    // Row 2 is the third kit, hence number 3 in the name and in the kit entry below.
    open("TD-20", 2);
    editor->editKitName->setText(QStringLiteral("Edited"));
    editor->midiBtn->click();
    ASSERT_EQ(sends.sends.size(), 1);
    EXPECT_EQ(sends.sends[0].name, "3 - Edited");
    EXPECT_EQ(sends.sends[0].within, editor.get());
    EXPECT_TRUE(sends.sends[0].bytes.startsWith(QByteArray::fromHex("f04110007a1272020000")));
    // The bytes are the one kit's, as a send broken off names it.
    ASSERT_EQ(sends.sends[0].kits.size(), 1);
    EXPECT_EQ(sends.sends[0].kits[0].number, 3);
    EXPECT_EQ(sends.sends[0].kits[0].name, "Edited");
    EXPECT_EQ(sends.sends[0].kits[0].begin, 0);
    // The end is one past the last byte, so the range 0 to size covers the whole stream.
    EXPECT_EQ(sends.sends[0].kits[0].end, sends.sends[0].bytes.size());
    EXPECT_TRUE(prompts.shown.isEmpty());

    // Kit numbers the module cannot address send nothing.
    for (const qint64 number : {0, 51, 129, 256}) {
        const QString why = EditorSend::refusal(contextFor("TD-20"), number);
        EXPECT_FALSE(why.isEmpty()) << number;
        EditorSend::sendKit(contextFor("TD-20", &prompts, &sends), *editor->kitToEdit(), number, nullptr);
    }
    EXPECT_EQ(sends.sends.size(), 1);
    // One message for each of the four refused numbers, while the count of sends stays at 1.
    ASSERT_EQ(prompts.shown.size(), 4);
    EXPECT_EQ(prompts.shown[0], "Kit 0 cannot be sent: the TD-20 has kits 1 to 50.");
    EXPECT_TRUE(EditorSend::refusal(contextFor("TD-20"), 50).isEmpty());
    EXPECT_TRUE(EditorSend::refusal(contextFor("TD-20EXP"), 100).isEmpty());
}

// --- step arrows and choice controls -----------------------------------------------------

TEST(KitControls, NumbersStepWithinTheRangeAndClampOnlyWhereTold)
{
    // Starts above the field's range of 0 to 127 on purpose, as a kit may hold such a value.
    qint64 stored = 200;
    QList<qint64> writes;
    QLineEdit field;
    StepArrows arrows;
    const KitField level{"level", KitField::Block::Common, 5, 0, KitField::Encoding::U8, 0, 0, 127,
                         KitField::OutOfRange::Clamp};
    // The setter also updates stored, so the next step starts from the value just written, as it
    // would with a real kit.
    NumberControl n(&field, &arrows, NumberDescriptor::forField(level, true, [&] { return stored; }, [&](qint64 v) {
        writes << v;
        stored = v;
    }));
    n.fill();
    EXPECT_EQ(field.text(), "200") << "shown as stored";
    EXPECT_TRUE(writes.isEmpty()) << "showing writes nothing";
    arrows.upButton()->click();
    EXPECT_TRUE(writes.isEmpty()) << "no step past the top";
    // One below 200 is 199, still too high, so 127 is written. The next step starts from there and
    // gives 126.
    arrows.downButton()->click();
    EXPECT_EQ(writes, QList<qint64>({127})) << "a step from above the range is clamped";
    arrows.downButton()->click();
    EXPECT_EQ(writes, QList<qint64>({127, 126}));
    field.setText("500");
    EXPECT_EQ(field.text(), "127");
    EXPECT_EQ(writes.last(), 127);

    // Without clamping a value outside the range is shown and never written.
    writes.clear();
    stored = -3;
    QLineEdit plainField;
    // No arrows and no clamping, range 0 to 15. The setter only records, so stored stays at -3.
    NumberControl plain(&plainField, nullptr, {0, 15, false, [&] { return stored; }, [&](qint64 v) { writes << v; }});
    plain.fill();
    EXPECT_EQ(plainField.text(), "-3");
    plainField.setText("20");
    plainField.setText("7");
    EXPECT_EQ(writes, QList<qint64>({7}));
}

TEST(KitControls, ChoicesFillWithoutWritingAndIgnoreNoSelection)
{
    qint64 stored = 2;
    QList<qint64> writes;
    QComboBox popup;
    ChoiceControl c(&popup, {{"a", "b", "c"}, [&] { return stored; }, [&](qint64 v) { writes << v; }});
    c.fill();
    EXPECT_EQ(popup.currentIndex(), 2);
    // Beyond the three choices, so the popup must show no selection rather than keep the old one.
    stored = 9;
    c.fill();
    EXPECT_EQ(popup.currentIndex(), -1);
    EXPECT_TRUE(writes.isEmpty()) << "filling never writes";
    popup.setCurrentIndex(1);
    // Clearing the selection is not a choice, so only the 1 picked before it is written.
    popup.setCurrentIndex(-1);
    EXPECT_EQ(writes, QList<qint64>({1}));

    QRadioButton off("Off"), on("On");
    writes.clear();
    stored = 1;
    // The two-button form: the first button stands for 0 and the second for 1.
    ChoiceControl pair(&off, &on, {{"Off", "On"}, [&] { return stored; }, [&](qint64 v) { writes << v; }});
    pair.fill();
    EXPECT_TRUE(on.isChecked());
    off.click();
    EXPECT_EQ(writes, QList<qint64>({0}));
}

} // namespace

TEST_F(Editor, EveryPopUpIgnoresStrayWheelAndKeys)
{
    open(QStringLiteral("TD-20"), 1);
    // Comparing with an empty list, not just a count, makes a failure print the entries that were
    // found.
    EXPECT_EQ(plainPopups(*editor), QStringList());
}
