// The pad-map dialog: what it builds from its lists, picks that edit the
// caller's map in place, Convert/Cancel and the pad-pattern check box.

#include "dialogs/wndConvertKits.h"
#include "kits/drumUtilities.h"
#include "support/ScriptedPrompts.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using drumUtilities::PadMapRequest;

namespace {

// The index is a TD-20 pad and the value the TD-12 pad assigned to it, both counted from 0. Entry
// 5 holds 10, so the row "6-Tom 4" shows "11-Aux 1". A source may serve several pads: the last
// four entries all hold 11, "12-Aux 2".
const QVector<qint64> kTD12toTD20{0, 1, 2, 3, 4, 10, 5, 6, 7, 8, 9, 11, 11, 11, 11};

PadMapRequest request(const QString& from, const QString& to)
{
    // The order is the two model names, then the source's pad names, then the destination's. Any
    // casing of TD-12 looks up the one spelling "TD-12", while the name passed in goes into the
    // request unchanged.
    return {from, to, drumUtilities::padNameList(from.compare("TD-12", Qt::CaseInsensitive) == 0 ? "TD-12" : from),
            drumUtilities::padNameList(to)};
}

QVector<qint64> identity(int n)
{
    QVector<qint64> m;
    for (int i = 0; i < n; ++i)
        m << i;
    return m;
}

// One dialog serves a whole test, so opening it again also checks that setup replaces what the
// previous use left. The dialog works on map and erase through pointers, and the tests read its
// results there.
class ConvertKits : public ::testing::Test {
protected:
    void SetUp() override { drumUtilities::resetState(); }
    // Runs before the fixture's members are destroyed, so the shared state is reset while the
    // dialog whose address a test may have stored there still exists.
    void TearDown() override { drumUtilities::resetState(); }

    ScriptedPrompts prompts;
    // Declared after prompts because it keeps their address: members are destroyed in reverse
    // order, so the prompts outlive the dialog.
    wndConvertKits dialog{&prompts};
    QVector<qint64> map;
    bool erase = false;

    QTreeWidget* list() { return dialog.kitMapListBox; }
    int rows() { return list()->topLevelItemCount(); }
    QString cell(int row, int column) { return list()->topLevelItem(row)->text(column); }
    int listHeight(int rowCount)
    {
        // One text line for the header and one for each row, plus 2 pixels. The cut to whole
        // pixels comes after the sum: 15 rows at a line height of 17.3 give 16 * 17.3 + 2 = 278.8,
        // hence 278.
        return static_cast<int>((rowCount + 1) * QFontMetricsF(list()->font()).height() + 2);
    }
    void clickCell(int row, int column)
    {
        const QRect r = list()->visualRect(list()->model()->index(row, column));
        // visualRect answers in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, r.center());
    }
    void open(const PadMapRequest& r, QVector<qint64> m)
    {
        // The map must be filled before setup, which takes its address and builds the rows from
        // it.
        map = std::move(m);
        dialog.setup(r, &map, &erase);
        dialog.show();
        // Lets the pending show and layout events run, so that sizes and cell positions are
        // settled before a test measures or clicks.
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(ConvertKits, ConvertLayout)
{
    open(request("TD-12", "TD-20"), kTD12toTD20);
    EXPECT_EQ(dialog.windowTitle(), "Convert TD-12 kits to TD-20 kits");
    EXPECT_EQ(dialog.ConversionMessage->text(),
              "Select the TD-12 instruments that you want to assign to each TD-20 pad.");
    EXPECT_EQ(dialog.pbtnConvert->text(), "Convert");
    EXPECT_EQ(dialog.pbtnCancel->text(), "Cancel");
    EXPECT_EQ(dialog.chkPattern->text(), "Erase Pad Pattern Numbers");
    EXPECT_FALSE(dialog.chkPattern->isHidden());
    EXPECT_FALSE(dialog.chkPattern->isChecked());
    EXPECT_EQ(list()->headerItem()->text(0), "TD-20");
    EXPECT_EQ(list()->headerItem()->text(1), "TD-12 Instruments");
    ASSERT_EQ(rows(), 15);
    EXPECT_EQ(cell(0, 0), "1-Kick");
    EXPECT_EQ(cell(5, 0), "6-Tom 4");
    EXPECT_EQ(cell(5, 1), "11-Aux 1");
    EXPECT_EQ(cell(14, 1), "12-Aux 2");
    EXPECT_EQ(list()->height(), listHeight(15));
    EXPECT_EQ(dialog.height(), list()->height() + 140);
    EXPECT_EQ(dialog.width(), 320);
    EXPECT_TRUE(dialog.pbtnConvert->isEnabled());
    EXPECT_TRUE(dialog.pbtnConvert->isDefault());
    // Buttons and check box keep their distance to the lower edge.
    EXPECT_EQ(dialog.height() - dialog.pbtnConvert->geometry().bottom() - 1, 16);
    EXPECT_EQ(dialog.height() - dialog.chkPattern->geometry().bottom() - 1, 48);
    // Every row is visible without scrolling.
    const QRect last = list()->visualRect(list()->model()->index(14, 1));
    EXPECT_LE(last.bottom(), list()->viewport()->height());
}

TEST_F(ConvertKits, CaseTable)
{
    struct Case {
        const char* from;
        const char* to;
        const char* title;
        const char* button;
        // Whether the pad-pattern box is hidden. The cases hide it only for rearranging certain
        // models; TD-17 to TD-50 shows it, though both models hide it when rearranged.
        bool hidden;
    };
    const Case cases[] = {
        {"TD-20", "TD-20", "Rearrange TD-20 instruments ", "Rearrange", false},
        {"TD-20", "td-20", "Rearrange td-20 instruments ", "Rearrange", false},
        {"TD-50", "TD-50", "Rearrange TD-50 instruments ", "Rearrange", true},
        {"TD-9v2", "TD-9v2", "Rearrange TD-9v2 instruments ", "Rearrange", true},
        {"TD-3", "TD-3", "Rearrange TD-3 instruments ", "Rearrange", true},
        {"TD-17", "TD-17", "Rearrange TD-17 instruments ", "Rearrange", true},
        {"TD-12", "TD-12", "Rearrange TD-12 instruments ", "Rearrange", false},
        {"TD-17", "TD-50", "Convert TD-17 kits to TD-50 kits", "Convert", false},
        {"TD-6", "TD-8", "Convert TD-6 kits to TD-8 kits", "Convert", false},
    };
    for (const Case& c : cases) {
        const QStringList names = drumUtilities::padNameList(c.to);
        // The destination's names stand in for the source's too, and the identity map has one
        // entry per name, so the map fits the pads and the rows get built.
        open({c.from, c.to, names, names}, identity(static_cast<int>(names.size())));
        EXPECT_EQ(dialog.windowTitle(), c.title) << c.from << c.to;
        EXPECT_EQ(dialog.pbtnConvert->text(), c.button) << c.from << c.to;
        EXPECT_EQ(dialog.chkPattern->isHidden(), c.hidden) << c.from << c.to;
        EXPECT_EQ(rows(), names.size());
        // Without the check box the dialog is 25 pixels shorter.
        EXPECT_EQ(dialog.height(), list()->height() + (c.hidden ? 115 : 140)) << c.from << c.to;
    }
    // The TD-50's seventh pad keeps its trailing blank.
    const QStringList f = drumUtilities::padNameList("TD-50");
    open({"TD-50", "TD-50", f, f}, identity(14));
    EXPECT_EQ(cell(6, 0), "7-Hi-Hat ");
}

TEST_F(ConvertKits, RowsOnlyWhenMapAndPadsAgree)
{
    // Twelve entries against the fifteen pads of the TD-20: the sizes differ, so no row is built.
    open(request("TD-12", "TD-20"), identity(12));
    EXPECT_EQ(rows(), 0);
    EXPECT_EQ(list()->height(), listHeight(0));
    EXPECT_FALSE(dialog.pbtnConvert->isEnabled()) << "nothing to convert with";
    dialog.pbtnCancel->click();
    // Cancelling cuts the map to a single entry, which tells the caller that there is no map to
    // use.
    EXPECT_EQ(map.size(), 1);

    // A map value past the last source pad leaves the cell empty.
    QVector<qint64> m = kTD12toTD20;
    // The TD-12 has 12 pads, indexes 0 to 11, so 12 is the first value out of range. Only that
    // cell goes blank; the row stays and Convert remains available.
    m[2] = 12;
    open(request("TD-12", "TD-20"), m);
    EXPECT_EQ(cell(2, 1), "");
    EXPECT_EQ(cell(3, 1), "4-Tom 2");
    EXPECT_TRUE(dialog.pbtnConvert->isEnabled());
}

TEST_F(ConvertKits, PickingASourcePadEditsTheMapInPlace)
{
    open(request("TD-12", "TD-20"), kTD12toTD20);
    // A click on a destination name selects and opens nothing.
    clickCell(3, 0);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(list()->selectedItems().isEmpty());

    // The answer is queued before the click, because the pop-up takes it while the click is being
    // handled. It is an index into the source pads, counted from 0.
    prompts.menuAnswers << 10;
    clickCell(5, 1);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_EQ(prompts.shown[0], drumUtilities::padNameList("TD-12").join('|')) << "the source pads, in order";
    EXPECT_EQ(map[5], 10);
    EXPECT_EQ(cell(5, 1), "11-Aux 1");
    EXPECT_EQ(list()->currentItem(), list()->topLevelItem(5));

    // A dismissed pop-up changes nothing.
    prompts.menuAnswers << -1;
    clickCell(0, 1);
    EXPECT_EQ(map[0], 0);
    EXPECT_EQ(cell(0, 1), "1-Kick");

    // Arrow keys move the selection without opening anything.
    QTest::keyClick(list(), Qt::Key_Down);
    // The two pop-ups are those of the clicks above, so the key press added none.
    EXPECT_EQ(prompts.shown.size(), 2);

    dialog.pbtnCancel->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(map, QVector<qint64>({0}));
    EXPECT_FALSE(erase);
}

TEST_F(ConvertKits, ConvertKeepsThePicks)
{
    open(request("TD-12", "TD-20"), kTD12toTD20);
    prompts.menuAnswers << 0;
    clickCell(14, 1);
    dialog.pbtnConvert->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Only the picked entry may differ: row 14 goes from 11 to 0 and the other fourteen stay.
    QVector<qint64> expect = kTD12toTD20;
    expect[14] = 0;
    EXPECT_EQ(map, expect);
}

TEST_F(ConvertKits, CheckBoxTable)
{
    enum Button { Convert, Cancel, Close };
    struct Case {
        const char* what;
        // The caller's flag when the dialog opens, which Cancel and closing must bring back.
        bool before;
        bool tick;
        Button button;
        bool after;
    };
    const Case cases[] = {
        {"ticked, Convert", false, true, Convert, true},
        {"clear, Convert clears", true, false, Convert, false},
        {"ticked, Cancel restores", false, true, Cancel, false},
        {"untouched, Cancel keeps", true, false, Cancel, true},
        {"ticked, window closed", false, true, Close, false},
    };
    for (const Case& c : cases) {
        // Set before opening, since the dialog has to know the value it may need to restore.
        erase = c.before;
        open(request("TD-12", "TD-20"), kTD12toTD20);
        EXPECT_FALSE(dialog.chkPattern->isChecked()) << c.what << ": every use starts clear";
        // The box starts clear even when the flag is true, and opening alone must not write that
        // back. The flag follows the box on a change or on Convert, which is why an untouched box
        // still clears it there.
        EXPECT_EQ(erase, c.before) << c.what;
        if (c.tick) {
            // Aims near the left edge, at the box itself, as the widget may be wider than its
            // clickable part.
            QTest::mouseClick(dialog.chkPattern, Qt::LeftButton, {}, QPoint(5, dialog.chkPattern->height() / 2));
            EXPECT_TRUE(erase) << c.what << ": a change takes effect at once";
        }
        if (c.button == Convert)
            dialog.pbtnConvert->click();
        else if (c.button == Cancel)
            dialog.pbtnCancel->click();
        else
            dialog.close();
        EXPECT_EQ(erase, c.after) << c.what;
        // Closing the window counts as Cancel: the map shrinks to one entry, while Convert keeps
        // all 15.
        EXPECT_EQ(map.size(), c.button == Convert ? 15 : 1) << c.what;
        EXPECT_FALSE(dialog.isVisible()) << c.what;
    }

    // A hidden box (rearranging a model without pad patterns) never erases.
    erase = true;
    const QStringList f = drumUtilities::padNameList("TD-50");
    open({"TD-50", "TD-50", f, f}, identity(14));
    dialog.pbtnConvert->click();
    EXPECT_FALSE(erase);
}

TEST_F(ConvertKits, OnlyTheButtonsClose)
{
    open(request("TD-12", "TD-20"), kTD12toTD20);
    // A plain QDialog rejects on Escape, which here would cut the map to one entry.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(map.size(), 15);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    dialog.pbtnConvert->setFocus();
    QTest::keyClick(dialog.pbtnConvert, Qt::Key_Return);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(ConvertKits, ModalThroughGetMap)
{
    drumUtilities::state().padMapChooser = &dialog;
    // Queued before getMap, which blocks in the dialog's modal loop; the timer fires inside that
    // loop. Queued afterwards, it would come too late to press a button.
    QTimer::singleShot(0, [this] {
        prompts.menuAnswers << 10;
        clickCell(5, 1);
        QTest::mouseClick(dialog.chkPattern, Qt::LeftButton, {}, QPoint(5, dialog.chkPattern->height() / 2));
        dialog.pbtnConvert->click();
    });
    drumUtilities::getMap("TD-12", "TD-20");
    QVector<qint64> expect = kTD12toTD20;
    expect[5] = 10;
    // getMap hands its result over through the shared state, so the picks and the flag are read
    // from there.
    EXPECT_EQ(drumUtilities::state().instrMap, expect);
    EXPECT_TRUE(drumUtilities::state().erasePadPattern);

    // The next use starts from the default map again, and Cancel reports it.
    QTimer::singleShot(0, [this] {
        // The source is now the TD-20, so index 6 in its pad list is "7-Hi-Hat".
        EXPECT_EQ(cell(5, 1), "7-Hi-Hat") << "TD-12 pad 6 starts on the TD-20 hi-hat";
        EXPECT_FALSE(dialog.chkPattern->isChecked());
        dialog.pbtnCancel->click();
    });
    drumUtilities::getMap("TD-20", "TD-12");
    EXPECT_EQ(drumUtilities::state().instrMap.size(), 1);
    // The first use left the flag true, and Cancel returns to that value although the box was
    // clear.
    EXPECT_TRUE(drumUtilities::state().erasePadPattern) << "as it was before the dialog";
}
