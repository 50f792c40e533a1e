// The TD-3 editor: its grid's cells and commits, the ambience, the editing
// cycle on a list, Send, and an edit made with the mouse from the main window.

#include "EditorFixtures.h"
#include "GridInput.h"
#include "app/App.h"
#include "editors/EditorSend.h"
#include "editors/KitControls.h"
#include "editors/KitEditors.h"
#include "editors/ParameterGridView.h"
#include "editors/TD3Columns.h"
#include "editors/td3Editor.h"
#include "formats/ModuleSettings.h"
#include "kits/td3DrumKit.h"
#include "mainwindow/Window1.h"
#include "sysex/SysexCodec.h"
#include "widgets/PopupComboBox.h"
#include "widgets/ShellDialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace editorTest;

namespace {

// A TD-3 kit whose values differ per pad and per `seed`: pad p holds
// instrument Kick A on the head and Kick B on the rim, volume (p + seed) % 16
// on the head and p on the rim, note 30 + p + seed on the head and 60 + p on
// the rim, pan code p + seed; ambience seed % 15.
std::shared_ptr<td3DrumKit> td3Kit(const QString& name, int seed = 0)
{
    auto k = std::make_shared<td3DrumKit>();
    // setCommon expects one byte ahead of the common block, hence the length plus 1; getCommon
    // gives the block without it. The block and each record are laid down as zeros before the
    // setters write values into them.
    k->setCommon(QByteArray(1 + td3DrumKit::commonLength, '\0'));
    k->changeName(name);
    for (int p = 1; p <= td3DrumKit::padCount; ++p) {
        k->setInstrument(p, QByteArray(2 * td3DrumKit::halfLength, '\0'));
        k->changeInstrument(p, true, kKick);
        k->changeInstrument(p, false, 1);
        // The remainder keeps the head volume within the 0 to 15 the grid offers, whatever the
        // seed.
        k->setInstrVolume(p, true, (p + seed) % 16);
        k->setInstrVolume(p, false, p);
        k->setMidiNote(p, true, 30 + p + seed);
        k->setMidiNote(p, false, 60 + p);
        k->setInstrPanning(p, p + seed);
    }
    // There are 15 ambience types, so the remainder keeps the code at 0 to 14, where the pop-up
    // has an entry for it.
    k->setKitAmbience(seed % 15);
    return k;
}

class TD3 : public ::testing::Test {
protected:
    // The reset comes first so that the only instruments known are those of the test list, which
    // the names in the expected cells come from.
    void SetUp() override
    {
        drumUtilities::resetState();
        drumUtilities::initInstruments(QString::fromLatin1(kInstrumentList));
    }
    void TearDown() override { drumUtilities::resetState(); }

    // Kit i + 1 is built with seed i, so the kits of one list differ and a test can tell which one
    // is on show: pad 1's head volume reads 1, 2 and 3 in turn.
    void open(int row = 0, int kits = 3, int firstNumber = 1)
    {
        QList<DrumKitPtr> list;
        for (int i = 0; i < kits; ++i)
            list << td3Kit(QStringLiteral("Kit %1").arg(i + 1), i);
        fillList(rows, list, firstNumber);
        editor = std::make_unique<td3Editor>(contextFor(QStringLiteral("TD-3"), &prompts, &sends));
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(editor->initInstrument(rows, row));
    }
    // Gives the editor's working copy of the kit on show, not the list's kit. Writing to it
    // directly does not refill the grid; updateParams does. Call it again after switching kits, as
    // a reference kept from before belongs to the earlier kit.
    td3DrumKit& shown() { return *editor->kitToEdit(); }
    QStringList rowTexts(int row)
    {
        QStringList out;
        for (int c = 0; c < editor->grid().columnCount(); ++c)
            out << editor->grid().cell(row, c).text;
        return out;
    }

    // Members are destroyed in reverse order, so the editor goes before the rows, sends and
    // prompts it was handed. Keep it declared last.
    EditorPrompts prompts;
    RecordingSends sends;
    KitRowModel rows;
    std::unique_ptr<td3Editor> editor;
};

// --- the grid ---------------------------------------------------------------------------

TEST_F(TD3, RowsShowThePadsAndRimlessPadsAreReadOnly)
{
    open(1);
    ParameterGrid& g = editor->grid();
    ASSERT_EQ(g.rowCount(), 9);
    ASSERT_EQ(g.columnCount(), 8);
    QStringList headings;
    for (const GridColumn& c : g.columns())
        headings << c.heading;
    EXPECT_EQ(headings, QStringList({"Pad", "Head Instrument", "Vol.", "MIDI", "Rim Instrument", "Vol.", "MIDI",
                                     "Panning"}));
    // Kit 2 (seed 1): pad 1 has no rim, pad 2 has one.
    EXPECT_EQ(rowTexts(0), QStringList({"1-Kick", "Kick A", "2", "32", "N/A", "N/A", "N/A", "L13"}));
    // Pad 2 with seed 1: head volume 2 + 1 = 3, head note 30 + 2 + 1 = 33, rim volume 2, rim note
    // 60 + 2 = 62. Pan code 3 lies 12 steps left of the center code 15, hence L12.
    EXPECT_EQ(rowTexts(1), QStringList({"2-Snare", "Kick A", "3", "33", "Kick B", "2", "62", "L12"}));
    EXPECT_EQ(g.cell(8, 0).text, "9-Ride");

    using K = GridCell::Kind;
    const QString volumes = "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15";
    for (int r = 0; r < 9; ++r) {
        // Rows 0, 3, 4 and 5 are pads 1, 4, 5 and 6, the ones without a rim; their three rim cells
        // are read-only.
        const bool rim = r != 0 && r != 3 && r != 4 && r != 5;
        EXPECT_EQ(g.cell(r, 0).kind, K::ReadOnly);
        EXPECT_EQ(g.cell(r, 1).kind, K::Instrument);
        // The cell's own text goes into the expected value, so this line checks the kind and the
        // list of choices, not the number shown.
        EXPECT_EQ(g.cell(r, 2), GridCell::choice(g.cell(r, 2).text, volumes));
        EXPECT_EQ(g.cell(r, 3).kind, K::Typed);
        EXPECT_EQ(g.cell(r, 3).editKind, 1);
        EXPECT_EQ(g.cell(r, 4).kind, rim ? K::Instrument : K::ReadOnly) << r;
        EXPECT_EQ(g.cell(r, 5).kind, rim ? K::Choice : K::ReadOnly) << r;
        EXPECT_EQ(g.cell(r, 6).kind, rim ? K::Typed : K::ReadOnly) << r;
        EXPECT_EQ(g.cell(r, 6).hasMarker(), false);
        EXPECT_EQ(g.cell(r, 7).choices, TD3Columns::panChoices().join(','));
    }
    // 15 steps left, the center and 15 steps right, so a pan code is the position in this list.
    EXPECT_EQ(TD3Columns::panChoices().size(), 31);
    EXPECT_EQ(TD3Columns::panChoices()[15], "Center");

    // A rimless cell opens nothing and drops a waiting click.
    g.cellClick(1, 5);
    // The first click waits on pad 2, which has a rim. The second lands on pad 4, whose rim volume
    // is read-only, and must clear the waiting click although it records none itself.
    EXPECT_TRUE(g.cellClicked());
    g.click(3, 5);
    EXPECT_FALSE(g.cellClicked());
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(prompts.instrumentMenus, 0);

    // A volume the module does not offer shows as its number, marked as
    // outside the list; its menu opens on the nearest volume, the last.
    shown().setInstrVolume(3, true, 20);
    editor->updateParams();
    EXPECT_EQ(g.cell(2, 2), GridCell::unlisted("20", volumes, 15));
    EXPECT_EQ(g.cell(2, 2).text, "20 (?)");
}

TEST_F(TD3, TypedMidiNotesOnHeadAndRim)
{
    open(0);
    struct Case { const char* typed; qint64 stored; };
    // Notes run from 1 to 127. A refused entry leaves the 50 set before it: 0 and 128 are just
    // outside, and "abc" counts as 0. "60.9" is cut to 60, and a leading space does no harm.
    const Case cases[] = {{"0", 50}, {"128", 50}, {"127", 127}, {"60.9", 60}, {"abc", 50}, {" 5", 5}, {"1", 1}};
    for (const bool head : {true, false}) {
        const int column = head ? 3 : 6;
        for (const Case& c : cases) {
            // Both sides are set anew for each case, with different notes, so a write to the wrong
            // side or a value left from the case before cannot pass unseen.
            shown().setMidiNote(2, head, 50);
            shown().setMidiNote(2, !head, 40);
            editor->grid().cellAction(1, column, QLatin1String(c.typed));
            EXPECT_EQ(shown().getMidiNote(2, head), c.stored) << c.typed << " head " << head;
            EXPECT_EQ(shown().getMidiNote(2, !head), 40) << "the other side is untouched";
            EXPECT_EQ(editor->grid().cell(1, column).text, QString::number(c.stored)) << "refilled";
        }
    }
    // A rimless pad's rim note takes nothing, even typed straight at it.
    const QByteArray before = shown().getInstrument(1);
    // cellAction skips the click that would have refused to open this cell, so the commit itself
    // has to turn the value away. The whole record is compared to show that no other byte moved
    // either.
    editor->grid().cellAction(0, 6, QStringLiteral("77"));
    EXPECT_EQ(shown().getInstrument(1), before);
    EXPECT_EQ(editor->grid().cell(0, 6).text, "N/A");
}

TEST_F(TD3, ChoicesAndInstrumentsCommitThePickedValue)
{
    open(0);
    ParameterGrid& g = editor->grid();
    // stored is a function because the kit must be read after the click, not when the table is
    // built. Rows count from 0 and pads from 1, so row 8 is read back as pad 9.
    struct Case { int row, column; int pick; const char* shows; std::function<qint64()> stored; qint64 expected; };
    const Case cases[] = {
        {1, 7, 15, "Center", [this] { return shown().getPanCode(2); }, 15},
        {1, 7, 0, "L15", [this] { return shown().getPanCode(2); }, 0},
        {8, 7, 30, "R15", [this] { return shown().getPanCode(9); }, 30},
        {1, 2, 12, "12", [this] { return shown().getInstrVolume(2, true); }, 12},
        {6, 5, 0, "0", [this] { return shown().getInstrVolume(7, false); }, 0},
        // The value already shown is stored again.
        {6, 5, 0, "0", [this] { return shown().getInstrVolume(7, false); }, 0},
    };
    for (const Case& c : cases) {
        // One answer per click: the menu opens and takes it inside click().
        prompts.menuAnswers << c.pick;
        g.click(c.row, c.column);
        EXPECT_EQ(c.stored(), c.expected) << c.row << "," << c.column;
        EXPECT_EQ(g.cell(c.row, c.column).text, QLatin1String(c.shows));
    }
    // Menus are logged in the order they opened. The first belongs to a panning cell with 31
    // choices, the fourth to the first volume cell with 16.
    EXPECT_EQ(prompts.shown[0].split('|').size(), 31);
    EXPECT_EQ(prompts.shown[3].split('|').size(), 16);

    // Dismissing the menu changes nothing.
    const QByteArray kitBefore = shown().toBinary();
    // All queued answers are used up by now, so this menu is dismissed and the kit must keep each
    // byte.
    g.click(2, 2);
    EXPECT_EQ(shown().toBinary(), kitBefore);

    // Instruments through the chooser, head and rim apart.
    prompts.instrumentAnswers << QString::number(kSnare) << QString::number(kKick);
    g.click(1, 1);
    g.click(1, 4);
    EXPECT_EQ(shown().getInstrIndex(2, true), kSnare);
    EXPECT_EQ(shown().getInstrIndex(2, false), kKick);
    EXPECT_EQ(g.cell(1, 1).text, "Snare A");
    EXPECT_EQ(prompts.instrumentMenus, 2);
}

TEST_F(TD3, AnInstrumentTheKitCannotHoldIsReportedNotDropped)
{
    // A list of another model offers IDs past the TD-3's 7-bit byte: the
    // kit refuses them, and the pick says so.
    open(0);
    ParameterGrid& g = editor->grid();
    const QByteArray kitBefore = shown().toBinary();
    // Three clicks on the same cell take these in turn: an ID too large to hold, the instrument
    // already there, and one that fits.
    prompts.instrumentAnswers << QString::number(kTom) << QString::number(kKick) << QString::number(kSnare);
    g.click(1, 1);   // Tom A, ID 150: refused
    EXPECT_EQ(shown().toBinary(), kitBefore);
    EXPECT_EQ(g.cell(1, 1).text, "Kick A");
    // The message numbers the instrument from 1, so ID 150 reads 151. It also names the column,
    // the pad and the instrument that stays.
    EXPECT_EQ(prompts.shown,
              QStringList{"This kit cannot hold \"151 Tom A\" (Head Instrument of 2-Snare): it keeps \"Kick A\"."});
    // The kit ends up holding what was picked, so there is no mismatch to report even though
    // nothing changed.
    g.click(1, 1);   // the instrument it holds: nothing to say
    EXPECT_EQ(prompts.shown.size(), 1);
    g.click(1, 1);   // Snare A, ID 70: stored
    EXPECT_EQ(shown().getInstrIndex(2, true), kSnare);
    EXPECT_EQ(prompts.shown.size(), 1);
}

TEST_F(TD3, DraggingTheSnareOntoPadOneMovesItsRecordButNotThePanning)
{
    open(0);
    td3DrumKit& k = shown();
    // All pads start with the same instruments; giving pad 2 the snare makes its record easy to
    // recognize after the move.
    k.changeInstrument(2, true, kSnare);
    editor->updateParams();
    const QByteArray snare = k.getInstrument(2);
    const qint64 pan1 = k.getPanCode(1), pan2 = k.getPanCode(2);
    // The drag takes the selected row as its source, so the selection has to be set before the
    // drop.
    editor->grid().setSelectedRow(1);
    ASSERT_TRUE(editor->grid().dragReorderRows(0));
    EXPECT_EQ(k.getInstrument(1), snare);
    EXPECT_EQ(editor->grid().selectedRow(), 0);
    // Volume 2 and note 32 were pad 2's values and came along with the record, while the pad name
    // in the first column stays with the row.
    EXPECT_EQ(rowTexts(0).mid(0, 4), QStringList({"1-Kick", "Snare A", "2", "32"}));
    // Pad 1 has no rim of its own, so its rim cells stay read-only although the whole record of
    // pad 2, rim half included, was moved there.
    EXPECT_EQ(rowTexts(0).mid(4, 3), QStringList({"N/A", "N/A", "N/A"}));
    EXPECT_EQ(k.getPanCode(1), pan1);
    EXPECT_EQ(k.getPanCode(2), pan2);
}

TEST_F(TD3, AmbienceShowsAndStoresTheKitsCode)
{
    open(0, 2);
    const QStringList types = TD3Columns::ambienceTypes();
    ASSERT_EQ(editor->ambience->count(), 15);
    EXPECT_EQ(editor->ambience->itemText(0), "n1 - Natural Room Reverb");
    EXPECT_EQ(editor->ambience->itemText(9), "c1 - Boosted Attack w/Warm Reverb");
    EXPECT_EQ(editor->ambience->itemText(14), "C3 - Boosted Attack w/Shallow Room Reverb");
    EXPECT_EQ(editor->ambience->currentIndex(), 0);

    // Picking an entry stores its position.
    editor->ambience->setCurrentIndex(7);
    EXPECT_EQ(shown().getKitAmbience(), 7);

    // Kit 2 stores 20: no type is chosen, the pop-up names the code, and
    // neither the clone nor the list's kit changes by being shown.
    QByteArray common = rows.kitAt(1)->getCommon();
    // Byte 0 of the common block is the ambience code; 20 is beyond the last type, 14. The block
    // then needs its leading byte again before setCommon can take it.
    common[0] = 20;
    rows.kitAt(1)->setCommon(QByteArray(1, '\2') + common);
    rows.kitAt(1)->changeName(QStringLiteral("Kit 2"));
    // A new editor is opened on the changed list. The 7 picked above lived only in the first
    // editor's copy of kit 1 and goes with it, which is why kit 1 shows type 0 again at the end of
    // the test.
    editor = std::make_unique<td3Editor>(contextFor(QStringLiteral("TD-3"), &prompts, &sends));
    ASSERT_TRUE(editor->initInstrument(rows, 0));
    editor->nextkit->upButton()->click();
    EXPECT_EQ(editor->ambience->currentIndex(), -1);
    EXPECT_EQ(editor->ambience->placeholderText(), "20 (?)");
    // The code is read from both the editor's copy and the list's kit, because showing it must
    // alter neither.
    EXPECT_EQ(static_cast<quint8>(editor->kitToEdit()->getCommon()[0]), 20);
    EXPECT_EQ(static_cast<quint8>(rows.kitAt(1)->getCommon()[0]), 20);
    // Back on kit 1 the pop-up shows its type again.
    editor->nextkit->downButton()->click();
    EXPECT_EQ(editor->ambience->currentIndex(), 0);
}

// --- the editing cycle --------------------------------------------------------------------

TEST_F(TD3, OpensOnTheRowsKitSizedToTheRows)
{
    open(2);
    EXPECT_EQ(editor->windowTitle(), "TD3 Pad Editor");
    EXPECT_EQ(editor->midiBtn->text(), "Send To TD-3");
    EXPECT_EQ(editor->kitSelector->count(), 3);
    EXPECT_EQ(editor->kitSelector->currentText(), "3 - Kit 3");
    // The item's data is the kit number, which is separate from its position in the pop-up:
    // position 2 holds number 3.
    EXPECT_EQ(editor->kitSelector->itemData(2).toLongLong(), 3);
    EXPECT_EQ(rowTexts(0)[2], "3") << "kit 3's values";
    // The height is worked out from the grid's own font and its 9 rows, because font metrics
    // differ from one machine to the next and a fixed number would not hold.
    const int h = EditingCycle::windowHeight(100, 9, QFontMetricsF(editor->editView->font()).height());
    EXPECT_EQ(editor->fittedHeight(), h);
    EXPECT_EQ(editor->minimumHeight(), h);
    EXPECT_EQ(editor->height(), h);
    EXPECT_EQ(editor->width(), 800);
    // Qt makes push buttons in a dialog auto-default, and Return would then press one. Return
    // confirms a typed cell here, so it must not also close the editor or send the kit.
    for (QPushButton* b : {editor->pbtnOkay, editor->pbtnCancel, editor->midiBtn})
        EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->text().toStdString();

    // The arrows stop at the ends.
    editor->nextkit->upButton()->click();
    EXPECT_EQ(editor->kitSelector->currentIndex(), 2);
    // Two steps reach the first kit; the other two must leave it there rather than wrap around to
    // the last.
    for (int i = 0; i < 4; ++i)
        editor->nextkit->downButton()->click();
    EXPECT_EQ(editor->kitSelector->currentIndex(), 0);
    EXPECT_EQ(rowTexts(0)[2], "1");
}

TEST_F(TD3, ListsWithoutTD3KitsOpenNothing)
{
    td3Editor empty(contextFor(QStringLiteral("TD-3"), &prompts));
    KitRowModel none;
    EXPECT_FALSE(empty.initInstrument(none, 0));
    KitRowModel foreign;
    // Row 0 is a TD-3 kit and is the one asked for, yet the TD-20 kit beside it is enough for the
    // whole list to be refused.
    fillList(foreign, {td3Kit("Fine"), kit("TD-20", "Other")});
    const QList<QByteArray> before = kitBytes(foreign);
    EXPECT_FALSE(KitEditors::openKitEditor(contextFor(QStringLiteral("TD-3"), &prompts), foreign, 0, nullptr));
    EXPECT_EQ(kitBytes(foreign), before);
    EXPECT_TRUE(KitEditors::hasEditor("TD-3"));
}

TEST_F(TD3, OkKeepsEditsOfEveryKitAndCancelOrEscapeNone)
{
    for (const char* how : {"ok", "cancel", "escape"}) {
        // Each pass opens a new editor on a list built afresh, so the edits of the pass before
        // cannot count toward this one. Numbering starts at 5 to show what OK does to the numbers.
        rows.clear();
        open(0, 3, 5);
        const QList<QByteArray> before = kitBytes(rows);
        // The pointer is kept to tell replacement from editing in place: after OK the row holds
        // another kit object, after Cancel or Escape this very one.
        const DrumKitPtr firstKit = rows.kitAt(0);
        prompts.menuAnswers << 4;
        editor->grid().click(1, 2);
        // A second kit is edited and the first shown again before closing, so two copies carry
        // changes and the third has none.
        editor->nextkit->upButton()->click();
        editor->grid().cellAction(1, 3, QStringLiteral("99"));
        editor->kitSelector->setCurrentIndex(0);
        EXPECT_EQ(shown().getInstrVolume(2, true), 4) << "switching kits loses no edit";

        const std::string h = how;
        if (h == "ok") {
            editor->pbtnOkay->click();
            ASSERT_EQ(rows.rowCount(), 3);
            // The list was numbered 5 to 7; after OK its rows are numbered from 1.
            EXPECT_EQ(rows.cell(0, 2), "1");
            EXPECT_EQ(rows.cell(2, 2), "3");
            EXPECT_EQ(rows.cell(1, 0), "Kit 2");
            auto k1 = std::dynamic_pointer_cast<td3DrumKit>(rows.kitAt(0));
            auto k2 = std::dynamic_pointer_cast<td3DrumKit>(rows.kitAt(1));
            ASSERT_TRUE(k1 && k2);
            EXPECT_NE(k1, firstKit);
            EXPECT_EQ(k1->getInstrVolume(2, true), 4);
            EXPECT_EQ(k2->getMidiNote(2, true), 99);
            // The kit without edits must come back with the same bytes.
            EXPECT_EQ(rows.kitAt(2)->toBinary(), before[2]);
        } else {
            // Discarded once the user agrees.
            prompts.shown.clear();
            // Answer 1 agrees to discard. It has to be queued before the button or key, which asks
            // at once.
            prompts.answers.enqueue(1);
            if (h == "cancel")
                editor->pbtnCancel->click();
            else
                QTest::keyClick(editor.get(), Qt::Key_Escape);
            EXPECT_EQ(prompts.shown, QStringList{"Discard the changes to 2 kits?"}) << how;
            EXPECT_EQ(editor->result(), QDialog::Rejected);
            EXPECT_EQ(kitBytes(rows), before) << how;
            EXPECT_EQ(rows.kitAt(0), firstKit);
            EXPECT_EQ(rows.cell(0, 2), "5");
        }
    }
}

// --- Send ---------------------------------------------------------------------------------

// All data bytes 00: the checksum is 128 minus the address bytes' sum.
TEST_F(TD3, SendVectors)
{
    auto zero = std::make_shared<td3DrumKit>();
    zero->setCommon(QByteArray(1 + td3DrumKit::commonLength, '\0'));
    for (int p = 1; p <= 9; ++p)
        zero->setInstrument(p, QByteArray(8, '\0'));
    // The second address byte is the kit number less 1, so kit 32 gives 1f. Its checksum is 128 -
    // (1 + 31) = 96, or 0x60.
    struct Case { qint64 number; QByteArray address; quint8 checksum; };
    const Case cases[] = {
        {1, QByteArray::fromHex("01000000"), 0x7F},
        {2, QByteArray::fromHex("01010000"), 0x7E},
        {32, QByteArray::fromHex("011f0000"), 0x60},
    };
    for (const Case& c : cases) {
        const QByteArray m = EditorSend::kitMessages(contextFor(QStringLiteral("TD-3")), *zero, c.number);
        // 6 header bytes, 4 address bytes, 66 data bytes, the checksum at position 76 and the
        // closing F7 at 77 make 78.
        ASSERT_EQ(m.size(), 78) << c.number;
        EXPECT_EQ(m.left(6), QByteArray::fromHex("f04110007612"));
        EXPECT_EQ(m.mid(6, 4), c.address);
        EXPECT_EQ(m.mid(10, 66), QByteArray(66, '\0'));
        EXPECT_EQ(static_cast<quint8>(m[76]), c.checksum) << c.number;
        EXPECT_EQ(static_cast<quint8>(m[77]), 0xF7);
    }
    // A checksum that comes to 128 is 00.
    zero->setMidiNote(1, true, 127);  // nibbles 07 0F: s = 1 + 7 + 15 = 23
    zero->setInstrument(2, QByteArray::fromHex("6900000000000000"));  // + 105 = 128
    const QByteArray m = EditorSend::kitMessages(contextFor(QStringLiteral("TD-3")), *zero, 1);
    // The sum is an exact multiple of 128. Written as 128 the checksum would not fit the 7 bits of
    // a SysEx data byte, so 0 is sent.
    EXPECT_EQ(static_cast<quint8>(m[76]), 0x00);
}

TEST_F(TD3, SendTheCloneWithItsEditsAndRefuseKitsTheModuleLacks)
{
    // The kits are numbered 31 to 33 and the middle one is shown, so Send is tried on the last
    // number the module has and then, one arrow step on, on the first it lacks.
    open(1, 3, 31);
    editor->grid().cellAction(0, 3, QStringLiteral("100"));
    editor->midiBtn->click();
    ASSERT_EQ(sends.sends.size(), 1);
    EXPECT_EQ(sends.sends[0].name, "32 - Kit 2");
    EXPECT_EQ(sends.sends[0].within, editor.get());
    const QByteArray& bytes = sends.sends[0].bytes;
    EXPECT_EQ(bytes.size(), 78) << "one message, no name message";
    EXPECT_EQ(bytes.mid(6, 4), QByteArray::fromHex("011f0000"));
    // The data equals the editor's copy, so the note just typed is sent although OK has not been
    // pressed.
    EXPECT_EQ(bytes.mid(10, 66), editor->kitToEdit()->toBinary());
    qsizetype pos = 0;
    // Reading the message back with the codec checks the framing and the checksum apart from the
    // fixed positions above.
    const auto msg = Sysex::nextMessage(bytes, pos);
    ASSERT_TRUE(msg);
    EXPECT_TRUE(msg->checksumValid());
    EXPECT_TRUE(prompts.shown.isEmpty());

    // Kit 33: only the refusal.
    editor->nextkit->upButton()->click();
    editor->midiBtn->click();
    EXPECT_EQ(sends.sends.size(), 1);
    EXPECT_EQ(prompts.shown, QStringList({"Kit 33 cannot be sent: the TD-3 has kits 1 to 32."}));
}

// --- from the main window, with the mouse ----------------------------------------------------

QLineEdit* typeIntoCell(ParameterGridView* grid, int row, int column, const char* text)
{
    clickCell(grid, row, column);
    // The cell's own editor (closed ones linger until deleted later).
    auto* line = qobject_cast<QLineEdit*>(grid->indexWidget(grid->model()->index(row, column)));
    // Stays null when the click opened no line edit, and the caller has to assert on that before
    // using the result. Selecting all makes the typing replace the old value instead of adding to
    // it.
    if (line) {
        line->selectAll();
        QTest::keyClicks(line, QLatin1String(text));
    }
    return line;
}

// The whole application around the editor: a main window with its preferences in a temporary
// folder. The members are built in the order written, and the window needs the folder, the prompts
// and the app to exist already.
struct TD3Shell {
    QTemporaryDir prefsDir;
    EditorPrompts prompts;
    App app{prompts};
    Window1 w{app, prompts, prefsDir.path()};
    RecordingSends sends;

    TD3Shell()
    {
        drumUtilities::resetState();
        app.setMainWindow(&w);
        w.setDialogs(&sends);
        w.show();
        w.selectModuleEntry(w.ModuleSelection->findText(QStringLiteral("TD-3")));
        // Loaded after the module is chosen, so the instrument names the test checks come from
        // this list.
        drumUtilities::initInstruments(QString::fromLatin1(kInstrumentList));
    }
    ~TD3Shell() { drumUtilities::resetState(); }
    // Looks the editor up each time and gives null once it is closed and deleted, which the end of
    // the test relies on.
    td3Editor* editor() { return w.findChild<td3Editor*>(); }
};

TEST(TD3EndToEnd, EditWithMouseAndKeysThenOk)
{
    TD3Shell s;
    KitRowModel& library = s.w.NewKitList->rows();
    // First has seed 0 and Second seed 1, so their notes and ambience differ: pad 1's head note is
    // 31 in one and 32 in the other.
    fillList(library, {td3Kit("First"), td3Kit("Second", 1)}, 1);

    const QRect r = s.w.NewKitList->visualRect(s.w.NewKitList->model()->index(1, 0));
    QTest::mouseClick(s.w.NewKitList->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseClick(s.w.bvlEditCosm, Qt::LeftButton);
    td3Editor* ed = s.editor();
    ASSERT_NE(ed, nullptr);
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(ed->windowModality(), Qt::WindowModal);
    EXPECT_EQ(ed->kitSelector->currentText(), "2 - Second");
    ParameterGridView* grid = ed->editView;

    // Snare instrument on pad 2's head, its rim volume 9, pan Center.
    s.prompts.instrumentAnswers << QString::number(kSnare);
    clickCell(grid, 1, 1);
    s.prompts.menuAnswers << 9;
    clickCell(grid, 1, 5);
    s.prompts.menuAnswers << 15;
    clickCell(grid, 1, 7);
    EXPECT_EQ(grid->item(1, 1)->text(), "Snare A");
    EXPECT_EQ(grid->item(1, 5)->text(), "9");
    EXPECT_EQ(grid->item(1, 7)->text(), "Center");

    // The rim note typed digit by digit and confirmed; a refused note put back.
    QLineEdit* line = typeIntoCell(grid, 1, 6, "1");
    ASSERT_NE(line, nullptr) << "the MIDI cell opens for typing";
    // These keys go to the same open line without a new selection, so they are added to the "1"
    // and make 108.
    QTest::keyClicks(line, "08");
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(grid->item(1, 6)->text(), "108");
    line = typeIntoCell(grid, 2, 3, "200");
    ASSERT_NE(line, nullptr);
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    // 200 is above 127, so pad 3 gets back its own note, 30 + 3 + 1 = 34.
    EXPECT_EQ(grid->item(2, 3)->text(), "34");

    // The wheel over a pop-up changes nothing; its menu does.
    QWheelEvent wheel(QPointF(5, 5), ed->ambience->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ed->ambience, &wheel);
    QApplication::sendEvent(ed->kitSelector, &wheel);
    // On the closed pop-up even the Down key must leave the type at 1. Once the list is open, two
    // steps down and Return lead to 3.
    QTest::keyClick(ed->ambience, Qt::Key_Down);
    EXPECT_EQ(ed->ambience->currentIndex(), 1);
    EXPECT_EQ(ed->kitSelector->currentIndex(), 1);
    ed->ambience->showPopup();
    QTest::keyClick(ed->ambience->view(), Qt::Key_Down);
    QTest::keyClick(ed->ambience->view(), Qt::Key_Down);
    QTest::keyClick(ed->ambience->view(), Qt::Key_Return);
    EXPECT_EQ(ed->ambience->currentIndex(), 3);

    // Typing left open while the arrows switch kits belongs to the kit typed for.
    line = typeIntoCell(grid, 0, 3, "77");
    ASSERT_NE(line, nullptr);
    // The note 77 is not confirmed with Return; changing kits has to commit it to Second before
    // First is shown. Pad 1 then reads First's own 31, and 77 is looked for in Second at the end.
    QTest::mouseClick(ed->nextkit->downButton(), Qt::LeftButton);
    EXPECT_EQ(ed->kitSelector->currentText(), "1 - First");
    EXPECT_EQ(grid->item(0, 3)->text(), "31");

    // Escape in an open cell drops only the typing; OK with a cell still
    // open keeps what was typed.
    line = typeIntoCell(grid, 2, 6, "5");
    ASSERT_NE(line, nullptr);
    // The key goes to the open line, not to the dialog, so the editor stays up and pad 3's rim
    // note is still 60 + 3 = 63.
    QTest::keyClick(line, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(ed->isVisible());
    EXPECT_EQ(grid->item(2, 6)->text(), "63");
    line = typeIntoCell(grid, 2, 6, "99");
    ASSERT_NE(line, nullptr);
    QTest::mouseClick(ed->pbtnOkay, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(s.editor(), nullptr) << "closed and gone";
    ASSERT_EQ(library.rowCount(), 2);
    // The expected First is built from scratch with the single note 99. Comparing all bytes shows
    // that neither the dropped "5" nor an edit meant for Second ended up in it.
    const DrumKitPtr first = td3Kit("First");
    dynamic_cast<td3DrumKit&>(*first).setMidiNote(3, false, 99);
    EXPECT_EQ(library.kitAt(0)->toBinary(), first->toBinary());
    auto k = std::dynamic_pointer_cast<td3DrumKit>(library.kitAt(1));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->getInstrIndex(2, true), kSnare);
    EXPECT_EQ(k->getInstrVolume(2, false), 9);
    EXPECT_EQ(k->getPanCode(2), 15);
    EXPECT_EQ(k->getMidiNote(2, false), 108);
    // The refused 200 left this note as it was built.
    EXPECT_EQ(k->getMidiNote(3, true), 34);
    EXPECT_EQ(k->getMidiNote(1, true), 77);
    EXPECT_EQ(k->getKitAmbience(), 3);
}

} // namespace
