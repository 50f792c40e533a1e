// The TD-9 editor: the three grids' cells and commits, the Control Room
// controls, the editing cycle's TD-9 points, and the widgets driven by real
// mouse and key events.

#include "EditorFixtures.h"
#include "GridInput.h"
#include "TD9Fixtures.h"
#include "editors/KitControls.h"
#include "editors/ParameterGridView.h"
#include "editors/TD9Columns.h"
#include "editors/td9Editor.h"
#include "kits/Functions.h"
#include "widgets/PopupComboBox.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace td9Test;
using editorTest::clickCell;
using editorTest::openCellEditor;
using editorTest::typeIntoCell;
using editorTest::EditorPrompts;
using editorTest::fillList;

namespace {

// Tests the TD-9 editor against the kit it edits: an entry goes in through a grid, a field or a
// mouse event, and the result is read back from the kit's getters or raw bytes, from the grid's
// cells, or from the list once OK is clicked. The shared fixture loads the instrument list, fills
// the rows with kits, opens an editor on one of them and scripts menus and questions through the
// prompts. Answers have to be queued before the click that asks for them. Grid rows count from 0
// and pads from 1, so row 2 is pad 3.
class TD9 : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The instrument list lives in state shared by all tests, so it is emptied before loading
        // as well as in TearDown; a test never sees another's instruments.
        drumUtilities::resetState();
        drumUtilities::initInstruments(QString::fromLatin1(kInstrumentList));
    }
    void TearDown() override
    {
        // The editor goes first, while the instrument list it was opened with is still loaded.
        editor.reset();
        drumUtilities::resetState();
    }

    // `row` is a row of the list, not a kit index: with a setup row on top, the third kit is row
    // 3. The ASSERT inside ends only this helper, so a failed open does not stop the calling test.
    void open(const QList<DrumKitPtr>& kits, int row = 0, int firstNumber = 1,
              const std::shared_ptr<TD0SetupInfo>& setup = nullptr)
    {
        fillList(rows, kits, firstNumber, setup);
        EditorContext c;
        c.modelName = QStringLiteral("TD-9");
        c.kitNameLen = 8;
        // Differs from the default first number of 1, so a test can tell the numbers given on OK
        // from those the list was filled with.
        c.firstKitNumberText = QStringLiteral("5");
        c.prompts = &prompts;
        editor = std::make_unique<td9Editor>(c);
        ASSERT_TRUE(editor->initInstrument(rows, row));
    }
    void openOne(const std::shared_ptr<td9DrumKit>& k) { open({k}); }
    // Fetches the kit anew on each call, so after a kit change it means the newly chosen kit. The
    // cast is dereferenced unchecked: an editor has to be open on a td9DrumKit.
    td9DrumKit& shown() { return *std::dynamic_pointer_cast<td9DrumKit>(editor->kitToEdit()); }
    // The common byte at 1-based `pos` of the kit on show.
    quint8 commonByte(int pos) { return static_cast<quint8>(shown().getCommon()[pos - 1]); }
    // Both `pad` and `pos` count from 1. The cast to quint8 makes a negative byte compare as its
    // bit pattern, so -1 reads as FFh.
    quint8 padByte(int pad, int pos) { return static_cast<quint8>(shown().getInstrument(pad)[pos - 1]); }

    // Declared before the editor, and so destroyed after it: the editor's context holds a pointer
    // to these prompts.
    EditorPrompts prompts;
    KitRowModel rows;
    std::unique_ptr<td9Editor> editor;
};

QString kinds(const ParameterGrid& grid, int row, int from, int to)
{
    QString out;
    // The letter is picked by the enum's numeric value, so the string has to keep the order of
    // GridCell::Kind and needs a letter for any kind added to it.
    for (int c = from; c <= to; ++c)
        out += QString("RCIT").at(static_cast<int>(grid.cell(row, c).kind));
    return out;
}

// Both ends count, as in kinds(): 5 to 8 gives four texts, the rim half of an instrument row.
QStringList texts(const ParameterGrid& grid, int row, int from, int to)
{
    QStringList out;
    for (int c = from; c <= to; ++c)
        out << grid.cell(row, c).text;
    return out;
}

// --- Instruments ---------------------------------------------------------------------

TEST_F(TD9, InstrumentCellsFollowTheCOSMTypeOnEachSide)
{
    // One instrument per COSM type with the four cells it should give. The same expectations serve
    // head and rim, which differ only in where their columns start.
    struct Case {
        const char* what;
        int id;
        QStringList texts;  // instrument, pitch, muffle, cymbal size
        const char* kinds;
        QString choices;
    };
    const Case cases[] = {
        {"kick", kKick, {"Kick 1", "3", "TAPE1", "N/A"}, "ITCR", "OFF,TAPE1,TAPE2,BLANKET,WEIGHT"},
        {"snare", kSnare, {"Snare 60", "3", "TAPE1", "N/A"}, "ITCR", "OFF,TAPE1,TAPE2,DONUT1,DONUT2"},
        {"tom", kTom, {"Tom 150", "3", "TAPE1", "N/A"}, "ITCR", "OFF,TAPE1,TAPE2,FELT1,FELT2"},
        {"hi-hat", kHiHat, {"HiHat 270", "N/A", "FIXED2", "13\""}, "IRCT", "NORMAL,FIXED1,FIXED2,FIXED3,FIXED4"},
        {"cymbal", kCymbal, {"Cymbal 300", "N/A", "23", "13\""}, "IRTT", ""},
        {"other", kOther, {"Other 40", "3", "23", "N/A"}, "ITTR", ""},
        // The list cannot place it: not taken for a kick, nothing to edit.
        {"unplaced", kUnplaced, {"Invalid", "N/A", "N/A", "N/A"}, "IRRR", ""},
    };
    for (const Case& k : cases) {
        for (const bool head : {true, false}) {
            SCOPED_TRACE(std::string(k.what) + (head ? " head" : " rim"));
            auto theKit = kit("K");
            // The pitch is set after the instrument and for every type, even those whose pitch
            // cell reads "N/A": the cell has to follow the type, not whether a value is stored.
            theKit->changeInstrument(3, head, k.id);
            theKit->setInstrTuning(3, head, 3);
            // With the list emptied, row 0, which openOne opens, is this round's kit and not one
            // from an earlier round.
            rows.clear();
            openOne(theKit);
            const ParameterGrid& g = editor->instruments();
            // Head cells fill columns 1 to 4 and rim cells 5 to 8, so the rim's muffle list is at
            // 5 + 2 = 7.
            const int from = head ? 1 : 5;
            EXPECT_EQ(texts(g, 2, from, from + 3), k.texts);
            EXPECT_EQ(kinds(g, 2, from, from + 3), QLatin1String(k.kinds));
            EXPECT_EQ(g.cell(2, from + 2).choices, k.choices);
        }
    }
    // The pads without a rim never show one.
    const ParameterGrid& g = editor->instruments();
    // Rows 0 and 9 are pads 1 and 10. The editor is still the one from the last round; these rows
    // do not depend on which instrument pad 3 was given.
    for (int row : {0, 9}) {
        EXPECT_EQ(texts(g, row, 5, 8), QStringList({"N/A", "N/A", "N/A", "N/A"}));
        EXPECT_EQ(kinds(g, row, 5, 8), "RRRR");
    }
    EXPECT_EQ(g.cell(0, 0).text, "1-Kick");
    EXPECT_EQ(g.cell(10, 0).text, "11-Aux 1");
}

// Input outside a range is refused and the old value stays, while a fraction is cut and text
// without a number counts as 0. The cases run in order on one kit, so a refused entry is checked
// against what the earlier ones left.
TEST_F(TD9, TypedInstrumentParametersKeepToTheirRanges)
{
    auto theKit = kit("K");
    theKit->changeInstrument(2, true, kCymbal);  // decay and cymbal size on pad 2's head
    openOne(theKit);
    ParameterGrid& g = editor->instruments();
    struct Case {
        int row, column;
        const char* typed;
        // A pointer to the getter that reads the typed value back, so pitch, decay and cymbal size
        // can share one table.
        qint64 (td9DrumKit::*get)(qint64, bool) const;
        int pad;
        bool head;
        qint64 stored;
    };
    const Case cases[] = {
        {2, 2, "250", &td9DrumKit::getInstrTuning, 3, true, 3},  // refused: the stored value stays
        {2, 2, "-240", &td9DrumKit::getInstrTuning, 3, true, -240},
        {2, 2, "240", &td9DrumKit::getInstrTuning, 3, true, 240},
        {2, 2, "12.9", &td9DrumKit::getInstrTuning, 3, true, 12},
        {2, 2, "abc", &td9DrumKit::getInstrTuning, 3, true, 0},
        {2, 6, "-7", &td9DrumKit::getInstrTuning, 3, false, -7},  // the rim's column writes the rim
        {1, 3, "0", &td9DrumKit::getDecay_Sustain, 2, true, 22},
        {1, 3, "101", &td9DrumKit::getDecay_Sustain, 2, true, 22},
        {1, 3, "100", &td9DrumKit::getDecay_Sustain, 2, true, 100},
        {1, 4, "41", &td9DrumKit::getCymbalSize, 2, true, 12},
        {1, 4, "0", &td9DrumKit::getCymbalSize, 2, true, 12},
        {1, 4, "16\"", &td9DrumKit::getCymbalSize, 2, true, 16},
    };
    // From here on the test works on the editor's own kit; the list's kit stays as it is until OK,
    // so a pitch set there would not reach the cells under test.
    theKit = std::dynamic_pointer_cast<td9DrumKit>(editor->kitToEdit());
    // A known pitch for the first case: "250" is past 240, so this 3 has to survive it.
    theKit->setInstrTuning(3, true, 3);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed);
        g.cellAction(k.row, k.column, QLatin1String(k.typed));
        // Reads through shown() each time, so the value comes from the kit and not from the text
        // the cell displays.
        EXPECT_EQ((shown().*k.get)(k.pad, k.head), k.stored);
    }
    // The refill shows what the kit holds, and the other side is untouched.
    EXPECT_EQ(g.cell(2, 2).text, "0");
    EXPECT_EQ(g.cell(2, 6).text, "-7");
    EXPECT_EQ(g.cell(1, 4).text, "16\"");
    EXPECT_EQ(shown().getInstrTuning(2, false), -2);
}

// One menu column serves two stored settings: a hi-hat's choice goes to the fixed hi-hat value, a
// tom's to the muffling. Each click is checked on both, so a write to the wrong one shows up.
TEST_F(TD9, MuffleChoicesGoWhereTheInstrumentKeepsThem)
{
    auto theKit = kit("K");
    theKit->changeInstrument(6, true, kHiHat);
    theKit->changeInstrument(3, false, kTom);
    // Zero the setting that each click must leave alone; after the pick of 2 or 4 it still has to
    // read 0.
    theKit->setInstrMuffling(6, true, 0);
    theKit->setFixedHiHat(3, false, 0);
    openOne(theKit);
    ParameterGrid& g = editor->instruments();
    // A hi-hat's list is its fixed hi-hat setting.
    prompts.menuAnswers << 2;
    // Row 5 is pad 6 and column 3 the head's muffle cell. The queued 2 is an index into the list,
    // where NORMAL is 0, so it picks FIXED2.
    g.click(5, 3);
    EXPECT_EQ(prompts.shown.last(), "NORMAL|FIXED1|FIXED2|FIXED3|FIXED4");
    EXPECT_EQ(shown().getFixedHiHat(6, true), 2);
    EXPECT_EQ(shown().getInstrMuffling(6, true), 0);
    EXPECT_EQ(g.cell(5, 3).text, "FIXED2");
    // A tom's muffling, on the rim.
    prompts.menuAnswers << 4;
    g.click(2, 7);
    EXPECT_EQ(prompts.shown.last(), "OFF|TAPE1|TAPE2|FELT1|FELT2");
    EXPECT_EQ(shown().getInstrMuffling(3, false), 4);
    EXPECT_EQ(shown().getFixedHiHat(3, false), 0);
    // A dismissed menu writes nothing.
    const QByteArray before = shown().toBinary();
    // No answer is queued, which the prompts treat as a menu closed without a choice.
    g.click(2, 3);
    EXPECT_EQ(shown().toBinary(), before);
    // A stored value past the list shows as its number with the mark of a
    // value outside the list, as every pop-up cell does, and still offers
    // the list, opening on its last entry.
    shown().setInstrMuffling(2, true, 9);
    // The 9 was written straight into the kit, past the grid, so the cells have to be refilled
    // before they can show it.
    editor->updateParams();
    EXPECT_EQ(g.cell(1, 3).text, "9 (?)");
    EXPECT_EQ(g.cell(1, 3).kind, GridCell::Kind::Choice);
    // The commas number one less than the entries, which is the index of the last one: five
    // entries have four commas and the last index is 4.
    EXPECT_EQ(g.cell(1, 3).nearest, g.cell(1, 3).choices.count(QLatin1Char(',')));
}

// Picking an instrument of another type has to rebuild the row's cells at once: from tom to
// cymbal, pitch becomes read-only and cymbal size can be typed. Picking a tom again brings the
// first kinds back.
TEST_F(TD9, InstrumentChooserChangesTheCellKinds)
{
    auto theKit = kit("K");
    theKit->changeInstrument(4, true, kTom);
    openOne(theKit);
    ParameterGrid& g = editor->instruments();
    EXPECT_EQ(kinds(g, 3, 1, 4), "ITCR");
    // The chooser is answered with an instrument id as text, unlike the other menus, which take an
    // index.
    prompts.instrumentAnswers << QString::number(kCymbal);
    g.click(3, 1);
    EXPECT_EQ(prompts.instrumentMenus, 1);
    EXPECT_EQ(shown().getInstrId(4, true), kCymbal);
    EXPECT_EQ(kinds(g, 3, 1, 4), "IRTT");
    prompts.instrumentAnswers << QString::number(kTom);
    g.click(3, 1);
    EXPECT_EQ(kinds(g, 3, 1, 4), "ITCR");
    // Dismissed: nothing changes.
    g.click(3, 5);
    EXPECT_EQ(shown().getInstrId(4, false), kSnare);
    // The rim of "1-Kick" offers nothing.
    const int menus = prompts.instrumentMenus;
    g.click(0, 5);
    EXPECT_EQ(prompts.instrumentMenus, menus);
}

// A drag shifts whole pad records and not single cells: with pad 3 dropped on pad 5, the records
// of pads 4 and 5 move up one place and pad 3's lands in slot 5.
TEST_F(TD9, DraggingPadThreeOntoPadFiveMovesTheRecordsOnEveryTab)
{
    auto theKit = kit("K");
    for (int p = 1; p <= 11; ++p) {
        // Gives each pad its own volume and note, 51 to 61 and 31 to 41, so a value seen after the
        // drag names the pad it came from.
        theKit->setInstrVolume(p, true, 50 + p);
        theKit->setMIDINote(p, true, 30 + p);
    }
    theKit->setHHClosedBowNote(77);
    openOne(theKit);
    // Copies taken before the drag, to compare whole records and not only the fields the grids
    // show.
    const QByteArray r3 = shown().getInstrument(3), r4 = shown().getInstrument(4), r5 = shown().getInstrument(5);
    ParameterGrid& g = editor->instruments();
    // The selected row is what gets dragged; dragReorderRows is given only the target.
    g.setSelectedRow(2);
    ASSERT_TRUE(g.dragReorderRows(4));
    EXPECT_EQ(shown().getInstrument(3), r4);
    EXPECT_EQ(shown().getInstrument(4), r5);
    EXPECT_EQ(shown().getInstrument(5), r3);
    EXPECT_EQ(g.selectedRow(), 4);
    EXPECT_EQ(g.cell(4, 0).text, "5-Tom 3") << "the labels stay";
    // Pad 3's volume, 50 + 3, now shows on pad 5's row. The drag was made in the Instruments grid,
    // so the other two grids have to be refilled by it.
    EXPECT_EQ(editor->mix().cell(4, 1).text, "53");
    EXPECT_EQ(editor->notes().cell(4, 1).text, "33");
    EXPECT_EQ(editor->notes().cell(5, 3).text, "77") << "kit-wide notes stay on the hi-hat row";
    // Outside the rows nothing moves.
    const QByteArray before = shown().toBinary();
    // The rows run from 0 to 10, so 11 is the first past the end and -1 lies just before the
    // start.
    EXPECT_FALSE(g.dragReorderRows(11));
    EXPECT_FALSE(g.dragReorderRows(-1));
    EXPECT_EQ(shown().toBinary(), before);
    // The other grids move no records.
    editor->mix().setSelectedRow(1);
    EXPECT_FALSE(editor->mix().dragReorderRows(3));
    editor->notes().setSelectedRow(1);
    EXPECT_FALSE(editor->notes().dragReorderRows(3));
    EXPECT_EQ(shown().toBinary(), before);
}

// Each grid keeps its own pending click. If they shared one, position (3, 3) would mean a pan in
// one grid and a muffling in the other.
TEST_F(TD9, AClickWaitsInItsOwnGrid)
{
    openOne(kit("K"));
    const QByteArray before = shown().toBinary();
    // A pan click is recorded in the Control Room grid ...
    editor->mix().cellClick(3, 3);
    ASSERT_TRUE(editor->mix().cellClicked());
    // ... and a selection change in the Instruments grid serves nothing of it:
    // no pan position reaches the muffling setter.
    prompts.menuAnswers << 4;
    editor->instruments().setSelectedRow(3);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(shown().toBinary(), before);
    prompts.menuAnswers.clear();
}

// --- Control Room --------------------------------------------------------------------

TEST_F(TD9, PanCellsShowAndStoreTheSignedByte)
{
    // The setter takes the menu position from 0 to 30, and the byte holds position - 15. Position
    // 0 gives -15, which is F1h, and position 20 gives 5.
    auto theKit = kit("K");
    theKit->setInstrPanning(2, true, 0);   // F1h
    theKit->setInstrPanning(3, true, 20);  // 5
    // Puts 20 into byte 12, the head's pan, directly: the menu ends at R15, so no pick could store
    // it.
    theKit->setInstrument(4, Functions::replaceByte(theKit->getInstrument(4), 20, 12));
    openOne(theKit);
    ParameterGrid& g = editor->mix();
    EXPECT_EQ(padByte(2, 12), 0xF1);
    EXPECT_EQ(g.cell(1, 3).text, "L15");
    EXPECT_EQ(g.cell(2, 3).text, "R5");
    EXPECT_EQ(g.cell(0, 3).text, "Center");
    EXPECT_EQ(g.cell(3, 3).text, "R20 (?)") << "outside the list, shown as the kit reads it, marked";
    EXPECT_EQ(g.cell(3, 3).nearest, 30) << "its menu opens on the last pan, R15";
    EXPECT_EQ(g.cell(3, 3).kind, GridCell::Kind::Choice);
    const struct {
        int item;
        const char* text;
        quint8 stored;
    } picks[] = {{14, "L1", 0xFF}, {15, "Center", 0x00}, {30, "R15", 0x0F}};
    // Position 14 stores 14 - 15 = -1 as FFh, 15 stores 0 and 30 stores 15. Column 6 is the rim's
    // pan at byte 60, which is 48 past the head's at byte 12.
    for (const auto& p : picks) {
        prompts.menuAnswers << p.item;
        g.click(1, 6);
        EXPECT_EQ(padByte(2, 60), p.stored) << p.text;
        EXPECT_EQ(g.cell(1, 6).text, p.text);
    }
    // 15 left positions, the centre and 15 right ones.
    EXPECT_EQ(prompts.shown.last().split('|').size(), 31);
    // Rimless rows show nothing to edit.
    EXPECT_EQ(texts(g, 0, 4, 6), QStringList({"N/A", "N/A", "N/A"}));
    EXPECT_EQ(kinds(g, 9, 4, 6), "RRR");
}

// As with the instrument parameters, a number out of range is refused and not clamped: after
// "100", both "101" and "-1" leave 100. Text without a number becomes 0.
TEST_F(TD9, MixVolumesAndSendsTakeZeroToHundred)
{
    openOne(kit("K"));
    ParameterGrid& g = editor->mix();
    const struct {
        int column;
        const char* typed;
        int pos;
        quint8 stored;
    } cases[] = {
        {1, "100", 1, 100}, {1, "101", 1, 100}, {1, "-1", 1, 100}, {1, "55.9", 1, 55},
        {1, "x", 1, 0},     {5, "42", 50, 42},  {2, "7", 2, 7},
    };
    for (const auto& k : cases) {
        g.cellAction(2, k.column, QLatin1String(k.typed));
        EXPECT_EQ(padByte(3, k.pos), k.stored) << k.typed;
    }
    EXPECT_EQ(g.cell(2, 5).text, "42");
}

// A pop-up stores its item index as it is, and filling the controls must not trigger that store.
// Otherwise merely opening a kit with unlisted values would change it.
TEST_F(TD9, PopupsWriteTheirPositionAndShowingWritesNothing)
{
    auto theKit = kit("K");
    theKit->setRoomSize(3);
    theKit->setEQSwitch(0);
    // Values without an item, and an EQ switch of 2.
    QByteArray common = theKit->getCommon();
    // The array counts from 0 where commonByte counts from 1. The list has no item for 12, so the
    // pop-up has to show no selection rather than the nearest entry.
    common[29] = 12;  // room type
    common[35] = 2;   // EQ switch
    theKit->setCommon(common);
    const QByteArray before = theKit->toBinary();
    openOne(theKit);
    EXPECT_EQ(shown().toBinary(), before) << "showing the kit changed it";
    EXPECT_EQ(editor->PopupRoomSize->currentText(), "LARGE");
    EXPECT_EQ(editor->PopupRoomType->currentIndex(), -1);
    EXPECT_TRUE(editor->radioEQ[1]->isChecked());
    EXPECT_FALSE(editor->radioEQ[0]->isChecked());
    // "No selection" writes nothing.
    editor->PopupRoomSize->setCurrentIndex(-1);
    EXPECT_EQ(shown().getRoomSize(), 3);
    const struct {
        PopupComboBox* box;
        int index;
        qint64 (td9DrumKit::*get)() const;
    } picks[] = {
        {editor->PopupRoomSize, 4, &td9DrumKit::getRoomSize},
        {editor->PopupRoomType, 9, &td9DrumKit::getRoomType},
        {editor->PopupEQLoFreq, 17, &td9DrumKit::getEQLoFreq},
        {editor->PopupEQHiFreq, 9, &td9DrumKit::getEQHiFreq},
        {editor->PopupWallType, 2, &td9DrumKit::getWallType},
        {editor->PopupMicPosition, 1, &td9DrumKit::getMicPosition},
        {editor->PopupXStickSwitch, 0, &td9DrumKit::getXStickSwitch},
    };
    for (const auto& p : picks) {
        p.box->setCurrentIndex(p.index);
        EXPECT_EQ((shown().*p.get)(), p.index) << qPrintable(p.box->objectName());
    }
    // Button 1 is checked at this point, so clicking 0 first makes both clicks real changes of
    // state.
    editor->radioEQ[0]->click();
    EXPECT_EQ(shown().getEQSwitch(), 0);
    editor->radioEQ[1]->click();
    EXPECT_EQ(shown().getEQSwitch(), 1);
}

// Fields commit on every keystroke and clamp what is typed, whereas a stored value beyond the
// range is displayed and kept until someone edits it.
TEST_F(TD9, LevelFieldsClampTypeAndStep)
{
    auto theKit = kit("K");
    QByteArray common = theKit->getCommon();
    common[34] = 120;                     // studio level above its range
    // 200 does not fit a signed char and so needs the cast; the kit reads the byte back unsigned,
    // as 200.
    common[27] = static_cast<char>(200);  // X-Stick threshold above its range
    common[39] = 20;                      // EQ high gain above its range
    theKit->setCommon(common);
    const qint64 hiGain = theKit->getEQHiGain();
    // The rest of the check has meaning only if the kit's getter really reads the byte as more
    // than the gain's top value, so the test stops here otherwise.
    ASSERT_GT(hiGain, 12);
    openOne(theKit);
    // Out of their ranges, shown as stored and kept: only typing clamps.
    EXPECT_EQ(editor->editStudioLevel->text(), "120");
    EXPECT_EQ(shown().getStudioLevel(), 120);
    EXPECT_EQ(editor->editEQHiGain->text(), QString::number(hiGain));
    EXPECT_EQ(shown().getEQHiGain(), hiGain);
    EXPECT_EQ(editor->editXStickThresh->text(), "200");
    EXPECT_EQ(shown().getXStickThresh(), 200);

    QLineEdit* volume = editor->editMasterVolume;
    volume->clear();
    // The field passes through 2 and 25, both valid, and the third digit makes 250, which is cut
    // to 100 in the field and in the kit alike.
    QTest::keyClicks(volume, "250");
    EXPECT_EQ(volume->text(), "100");
    EXPECT_EQ(shown().getMasterVolume(), 100);

    QLineEdit* studio = editor->editStudioLevel;
    studio->clear();
    QTest::keyClick(studio, Qt::Key_7);
    EXPECT_EQ(shown().getStudioLevel(), 7);
    QTest::keyClick(studio, Qt::Key_5);
    EXPECT_EQ(shown().getStudioLevel(), 75);

    QLineEdit* shape = editor->editRoomShape;
    // An emptied field counts as 0 in the kit but stays empty on screen, so the user can go on
    // typing. Down from there has nowhere to go, and Up gives 1.
    shape->clear();
    EXPECT_EQ(shown().getRoomShape(), 0);
    EXPECT_EQ(shape->text(), "");
    editor->UpDownRoomShape->downButton()->click();
    EXPECT_EQ(shape->text(), "");
    editor->UpDownRoomShape->upButton()->click();
    EXPECT_EQ(shape->text(), "1");
    EXPECT_EQ(shown().getRoomShape(), 1);

    // EQ Lo Gain down from 0 stores FFh; it stops at -12.
    ASSERT_EQ(editor->editEQLoGain->text(), "0");
    editor->UpDownEQLoGain->downButton()->click();
    EXPECT_EQ(editor->editEQLoGain->text(), "-1");
    EXPECT_EQ(commonByte(38), 0xFF);
    // Eleven of the twenty clicks take -1 to -12; the other nine have to do nothing.
    for (int i = 0; i < 20; ++i)
        editor->UpDownEQLoGain->downButton()->click();
    EXPECT_EQ(editor->editEQLoGain->text(), "-12");
    // The gain field takes no typing, so its value changes through the arrows.
    EXPECT_TRUE(editor->editEQLoGain->isReadOnly());

    // The threshold above the kit's range: Up does nothing, Down shows what
    // the kit does not take until 127.
    editor->UpDownXStickThresh->upButton()->click();
    EXPECT_EQ(editor->editXStickThresh->text(), "200");
    editor->UpDownXStickThresh->downButton()->click();
    EXPECT_EQ(editor->editXStickThresh->text(), "199");
    EXPECT_EQ(shown().getXStickThresh(), 200);
    // 199 less 72 is 127, the first value on the way down that the kit accepts. Until then the
    // field and the kit differ.
    for (int i = 0; i < 72; ++i)
        editor->UpDownXStickThresh->downButton()->click();
    EXPECT_EQ(shown().getXStickThresh(), 127);

    // Stepping changes nothing else.
    EXPECT_EQ(editor->mix().cell(0, 1).text, QString::number(shown().getInstrVolume(1, true)));
}

// --- MIDI ---------------------------------------------------------------------------------

TEST_F(TD9, NotesReachTheKitWhichLimitsThem)
{
    // Notes differ from the other grids' numbers: too large a value is not refused but limited by
    // the kit, so "200" becomes 128 and "-5" becomes 0. After the store the cell shows what the
    // kit kept.
    openOne(kit("K"));
    ParameterGrid& g = editor->notes();
    const struct {
        const char* typed;
        int stored;
    } cases[] = {{"200", 128}, {"-5", 0}, {"abc", 0}, {"", 0}, {"60.9", 60}, {"64x", 64}, {"128", 128}};
    for (const auto& k : cases) {
        g.cellAction(2, 1, QLatin1String(k.typed));
        EXPECT_EQ(shown().getMidiNote(3, true), k.stored) << k.typed;
        EXPECT_EQ(g.cell(2, 1).text, QString::number(k.stored));
    }
    g.cellAction(2, 2, "41");
    EXPECT_EQ(shown().getMidiNote(3, false), 41);
    // Kit-wide notes on their fixed rows, not the pads' own.
    const qint64 head2 = shown().getMidiNote(2, true), rim2 = shown().getMidiNote(2, false);
    g.cellAction(1, 6, "37");
    EXPECT_EQ(shown().getXStickNote(), 37);
    EXPECT_EQ(shown().getMidiNote(2, true), head2);
    EXPECT_EQ(shown().getMidiNote(2, false), rim2);
    g.cellAction(5, 3, "300");
    g.cellAction(5, 4, "45");
    g.cellAction(5, 5, "46");
    EXPECT_EQ(shown().getHHClosedBowNote(), 128);
    EXPECT_EQ(shown().getHHClosedEdgeNote(), 45);
    EXPECT_EQ(shown().getHHPedalNote(), 46);
    EXPECT_EQ(kinds(g, 5, 1, 6), "TTTTTR");
    EXPECT_EQ(kinds(g, 1, 1, 6), "TTRRRT");
    EXPECT_EQ(kinds(g, 0, 1, 6), "TRRRRR");
    EXPECT_EQ(kinds(g, 9, 1, 6), "TRRRRR");
    // A read-only cell opens nothing.
    const QByteArray before = shown().toBinary();
    // Row 0, column 2 is the rim note of pad 1, which has no rim. The action is sent directly, so
    // the grid itself has to turn it down.
    g.cellAction(0, 2, "9");
    EXPECT_EQ(shown().toBinary(), before);
}

// --- the editing cycle ---------------------------------------------------------------------

TEST_F(TD9, SelectorNameCommentAndOk)
{
    auto setup = std::make_shared<TD0SetupInfo>();
    setup->folderName = QStringLiteral("TD-9 Setup Info");
    // The setup entry takes row 0 and the kits rows 1 to 3. Row 3 is therefore "Pop", which the
    // selector, listing kits only, has at index 2.
    open({kit("Rock", "Big Room"), kit("Jazz", ""), kit("Pop", "Brushes")}, 3, 3, setup);
    EXPECT_EQ(editor->windowTitle(), "TD9 Pad Editor");
    EXPECT_EQ(editor->kitSelector->itemText(0), "3 - RockBig Room");
    EXPECT_EQ(editor->kitSelector->itemText(1), "4 - Jazz");
    EXPECT_EQ(editor->kitSelector->currentIndex(), 2);
    EXPECT_EQ(editor->editKitSubtitle->text(), "Brushes");
    EXPECT_TRUE(editor->editKitName->font().bold());
    EXPECT_EQ(editor->editKitName->maxLength(), 8);
    EXPECT_EQ(editor->editKitSubtitle->maxLength(), 16);

    // The selector follows each change of the name, and trailing spaces are dropped before the
    // comment is joined on, with no space between the two.
    editor->editKitName->setText(QStringLiteral("Fusion  "));
    EXPECT_EQ(editor->kitSelector->itemText(2), "5 - FusionBrushes");
    editor->editKitSubtitle->setText(QStringLiteral("Wires"));
    EXPECT_EQ(editor->kitSelector->itemText(2), "5 - FusionWires");
    EXPECT_EQ(rows.cell(3, 0), "Pop") << "the list changes on OK only";
    // Choosing a kit fills the fields and renames nothing.
    editor->nextkit->downButton()->click();
    EXPECT_EQ(editor->editKitName->text(), "Jazz");
    EXPECT_EQ(editor->kitSelector->itemText(2), "5 - FusionWires");

    editor->pbtnOkay->click();
    ASSERT_EQ(rows.rowCount(), 4);
    EXPECT_EQ(rows.cell(0, 0), "TD-9 Setup Info");
    EXPECT_EQ(rows.cell(0, 1), "TD9");
    EXPECT_EQ(rows.cell(0, 2), "");
    // The setup row goes back with the same setup object, not just the same text.
    EXPECT_EQ(rows.cellTag(0, 1).setup, setup);
    EXPECT_EQ(rows.cell(3, 0), "Fusion");
    EXPECT_EQ(rows.cell(3, 1), "Wires");
    // OK numbers the kits anew from the 5 in the editor's context, giving 5, 6 and 7, although the
    // list was filled from 3. The setup row gets no number.
    EXPECT_EQ(rows.cell(1, 2), "5");
    EXPECT_EQ(rows.cell(3, 2), "7");
}

// The window has to hold both the eleven grid rows and the Control Room controls, so the taller of
// the two sets its height, and that height is also the minimum.
TEST_F(TD9, HeightFitsTheRowsOrTheControlRoom)
{
    openOne(kit("K"));
    EXPECT_EQ(editor->controlRoomSpan(), 209);
    // Row height depends on the font of the machine running the test, so the expected height is
    // worked out from the same font.
    const double h = QFontMetricsF(editor->editView->font()).height();
    const int expected = EditingCycle::windowHeight(125, 11, h, 209);
    EXPECT_EQ(editor->height(), expected);
    EXPECT_EQ(editor->minimumHeight(), expected);
    EXPECT_EQ(editor->minimumWidth(), 800);
    // The rule's two ends.
    EXPECT_EQ(EditingCycle::windowHeight(125, 11, 16, editor->controlRoomSpan()), 349);
    EXPECT_EQ(EditingCycle::windowHeight(125, 11, 14, editor->controlRoomSpan()), 334);

    // Wider: the EQ pair keeps its distance to the right edge, the rest its place.
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->TabPanel1->setCurrentIndex(1);
    // Lets the layout of the newly shown tab finish, so the positions noted next are settled ones.
    QApplication::processEvents();
    const QPoint on = editor->radioEQ[1]->pos(), level = editor->editEQLoGain->pos();
    const QPoint ok = editor->pbtnOkay->pos();
    editor->resize(editor->width() + 100, editor->height() + 40);
    QApplication::processEvents();
    EXPECT_EQ(editor->radioEQ[1]->pos(), on + QPoint(100, 0));
    EXPECT_EQ(editor->editEQLoGain->pos(), level);
    // OK is tied to the bottom right corner and so moves by the whole size change, 100 across and
    // 40 down.
    EXPECT_EQ(editor->pbtnOkay->pos(), ok + QPoint(100, 40));
    EXPECT_EQ(editor->TabPanel1->width(), editor->width());
}

TEST_F(TD9, ControlRoomControlsSitAtTheirWindowPlaces)
{
    // The places are window coordinates, whatever height the tab bar takes.
    openOne(kit("K"));
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->TabPanel1->setCurrentIndex(1);
    QApplication::processEvents();
    // The EQ pair keeps its distance to the right edge of the 800-pixel
    // design, where the kit fields widened the window.
    const int right = editor->width() - 800;
    // Where the page starts inside the tab panel's frame past the layout's
    // top-left control (0, 70), every control moves in by as much, so
    // that none reaches past the page.
    const QPoint page = editor->StaticTextTop->parentWidget()->mapTo(editor.get(), QPoint());
    // A page starting at (2, 73) gives an inset of (2, 3), while one starting at or above y = 70
    // gives none in that direction.
    const QPoint in(qMax(0, page.x()), qMax(0, page.y() - 70));
    EXPECT_LE(in.x(), 4);
    EXPECT_LE(in.y(), 4);
    const struct {
        QWidget* control;
        QPoint place;
    } cases[] = {
        {editor->StaticTextTop, {0, 70}},          {editor->PopupRoomType, {84, 70}},
        {editor->radioEQ[0], {615 + right, 70}},   {editor->radioEQ[1], {708 + right, 70}},
        {editor->editEQHiGain, {693, 170}},        {editor->PopupXStickSwitch, {693, 205}},
        {editor->editXStickThresh, {693, 259}},    {editor->StaticTextBottom, {609, 259}},
    };
    for (const auto& c : cases) {
        // Mapped to the window because pos() would be relative to the tab page, whose own offset
        // is the thing that varies.
        EXPECT_EQ(c.control->mapTo(editor.get(), QPoint()), c.place + in) << c.control->objectName().toStdString();
        EXPECT_GE(c.control->x(), 0) << c.control->objectName().toStdString();
        EXPECT_GE(c.control->y(), 0) << c.control->objectName().toStdString();
    }
}

// Runs Cancel, Escape and the close box over the same two edits; each has to ask once, hide the
// editor and leave the list's kits byte for byte as they were.
TEST_F(TD9, CancelEscapeAndTheCloseBoxLeaveTheList)
{
    for (int way = 0; way < 3; ++way) {
        rows.clear();
        open({kit("One"), kit("Two")});
        const QList<QByteArray> before = editorTest::kitBytes(rows);
        editor->show();
        editor->editKitName->setText("Gone");
        // Both edits fall on the first kit, which is why the question speaks of 1 kit.
        editor->mix().cellAction(1, 1, "3");
        // Each way out asks first; the edits go once the user agrees.
        prompts.shown.clear();
        // Queued ahead of the action, since the question is asked while the click, key or close is
        // being handled.
        prompts.answers.enqueue(1);
        if (way == 0)
            editor->pbtnCancel->click();
        else if (way == 1)
            QTest::keyClick(editor.get(), Qt::Key_Escape);
        else
            editor->close();
        EXPECT_EQ(prompts.shown, QStringList{"Discard the changes to 1 kit?"}) << way;
        EXPECT_FALSE(editor->isVisible()) << way;
        EXPECT_EQ(editorTest::kitBytes(rows), before) << way;
        EXPECT_EQ(rows.cell(0, 0), "One");
    }
}

// --- the widgets, with real events ------------------------------------------------------------

TEST_F(TD9, CarelessHandsChangeNothing)
{
    openOne(kit("K"));
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->TabPanel1->setCurrentIndex(1);
    QApplication::processEvents();
    const QByteArray before = shown().toBinary();
    // The wheel and the arrow keys over every pop-up.
    for (PopupComboBox* box : editor->findChildren<PopupComboBox*>()) {
        // A plain combo box changes its index on the wheel and the arrow keys, so scrolling past
        // one would edit the kit unnoticed. The index has to be the same after one notch of wheel
        // and both keys.
        const int index = box->currentIndex();
        QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120), Qt::NoButton,
                          {}, Qt::NoScrollPhase, false);
        QApplication::sendEvent(box, &wheel);
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QTest::keyClick(box, Qt::Key_Up);
        EXPECT_EQ(box->currentIndex(), index) << qPrintable(box->objectName());
    }
    // Typed letters in a read-only field.
    editor->editEQHiGain->setFocus();
    QTest::keyClicks(editor->editEQHiGain, "9");
    // One comparison of the whole kit covers the pop-ups as well as the read-only field.
    EXPECT_EQ(shown().toBinary(), before);
    // Escape while a grid cell is open for typing only ends the typing.
    editor->TabPanel1->setCurrentIndex(2);
    QApplication::processEvents();
    clickCell(editor->editMIDINotes, 2, 1);
    auto* line = editor->editMIDINotes->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    QTest::keyClicks(line, "99");
    // Sent to the cell's line edit, Escape has to stop there. If it reached the window, it would
    // ask to close the editor.
    QTest::keyClick(line, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(shown().toBinary(), before);
}

// Goes through real clicks and keys on the view's widgets, so it also covers the path from a mouse
// position to the right cell, which the direct cellAction calls skip.
TEST_F(TD9, TheMouseEditsEachTab)
{
    auto theKit = kit("K");
    // A tom has a typed pitch and a muffle menu, the two kinds of cell used next.
    theKit->changeInstrument(3, true, kTom);
    openOne(theKit);
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));

    // Instruments: a tom's pitch typed in place, its muffling from the menu.
    ASSERT_EQ(editor->TabPanel1->currentIndex(), 0);
    typeIntoCell(editor->editView, 2, 2, "-100");
    EXPECT_EQ(shown().getInstrTuning(3, true), -100);
    prompts.menuAnswers << 3;
    clickCell(editor->editView, 2, 3);
    EXPECT_EQ(shown().getInstrMuffling(3, true), 3);
    EXPECT_EQ(editor->editView->item(2, 3)->text(), "FELT1");

    // Control Room: a pan from the menu, a volume typed, a pop-up picked.
    editor->TabPanel1->setCurrentIndex(1);
    // The page has to be laid out before a click aimed by coordinates can hit its cell.
    QApplication::processEvents();
    prompts.menuAnswers << 0;
    clickCell(editor->editVolumes, 4, 6);
    EXPECT_EQ(editor->editVolumes->item(4, 6)->text(), "L15");
    typeIntoCell(editor->editVolumes, 4, 1, "64");
    EXPECT_EQ(shown().getInstrVolume(5, true), 64);
    QTest::mouseClick(editor->radioEQ[1], Qt::LeftButton);
    EXPECT_EQ(shown().getEQSwitch(), 1);
    QTest::mouseClick(editor->UpDownHHPedal->upButton(), Qt::LeftButton);
    // The starting volume is not fixed here, so the field is compared with the kit rather than
    // with a number.
    EXPECT_EQ(editor->editHHPedalVol->text(), QString::number(shown().getHHPedalVolume()));

    // MIDI: a note typed.
    editor->TabPanel1->setCurrentIndex(2);
    QApplication::processEvents();
    typeIntoCell(editor->editMIDINotes, 5, 5, "44");
    EXPECT_EQ(shown().getHHPedalNote(), 44);
}

// Text still open in a cell has to be committed before OK writes the kits to the list, or the last
// entry would be lost without a word.
TEST_F(TD9, OkWhileACellIsOpenKeepsWhatWasTyped)
{
    open({kit("One")});
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    editor->TabPanel1->setCurrentIndex(2);
    QApplication::processEvents();
    clickCell(editor->editMIDINotes, 3, 1);
    QLineEdit* line = openCellEditor(editor->editMIDINotes);
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, "99");
    // No Return: the mouse goes straight to OK.
    QTest::mouseClick(editor->pbtnOkay, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(rows.rowCount(), 1);
    // Reads the list's kit and not the editor's, so both the commit and the write on OK are
    // proven.
    EXPECT_EQ(std::dynamic_pointer_cast<td9DrumKit>(rows.kitAt(0))->getMidiNote(4, true), 99);
}

// The open text has to be committed before the editor switches kits. Committed afterwards, the 99
// would land on the same pad of the second kit.
TEST_F(TD9, ACellStillOpenGoesToItsOwnKitWhenAnArrowChangesTheKit)
{
    open({kit("One"), kit("Two")});
    editor->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    // Taken from the editing cycle up front, because shown() would follow the switch and could no
    // longer reach the first kit.
    auto* first = dynamic_cast<td9DrumKit*>(editor->cycle().kit(0).get());
    auto* second = dynamic_cast<td9DrumKit*>(editor->cycle().kit(1).get());
    const qint64 secondNote = second->getMidiNote(4, true);
    editor->TabPanel1->setCurrentIndex(2);
    QApplication::processEvents();
    clickCell(editor->editMIDINotes, 3, 1);
    QLineEdit* line = openCellEditor(editor->editMIDINotes);
    ASSERT_NE(line, nullptr);
    line->selectAll();
    QTest::keyClicks(line, "99");
    // The arrows take no focus: nothing but the kit change ends the typing.
    QTest::mouseClick(editor->nextkit->upButton(), Qt::LeftButton);
    QApplication::processEvents();
    // Makes sure the arrow did change the kit; without that, the two note checks below would prove
    // nothing.
    ASSERT_EQ(editor->kitToEdit().get(), second);
    EXPECT_EQ(first->getMidiNote(4, true), 99);
    EXPECT_EQ(second->getMidiNote(4, true), secondNote);
}

} // namespace
