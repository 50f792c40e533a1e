// The Paste Special dialog on the offscreen platform: what it shows for a
// clipboard kit and a map, picks and Quick Select driven by real clicks,
// Paste/Cancel/close box, and the painted pop-up marker.

#include "dialogs/PasteSpecial.h"
#include "dialogs/wndConvertKits.h"

#include "PasteSpecialKit.h"
#include "kits/drumUtilities.h"
#include "support/KeyMenuPrompts.h"
#include "support/ScriptedPrompts.h"
#include "widgets/PopupCellDelegate.h"
#include "widgets/WidgetPrompts.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Codes 1..2n with -1 at the given map entries.
QVector<qint64> plain(int pads, std::initializer_list<int> noRim = {})
{
    QVector<qint64> map;
    for (int k = 0; k < 2 * pads; ++k)
        map << k + 1;
    for (int k : noRim)
        map[k] = -1;
    return map;
}

class PasteSpecialDialog : public ::testing::Test {
protected:
    ScriptedPrompts prompts;
    PasteSpecial dialog{&prompts};
    QVector<qint64> map;
    // Pads 1 and 10 answer that they have no rim, as TD-9 kits do.
    DrumKitPtr kit = std::make_shared<PasteSpecialKit>(QSet<qint64>{1, 10}, "Rock", "Live");

    QTreeWidget* list() { return dialog.instrumentMapListBox; }
    int rows() { return list()->topLevelItemCount(); }
    QString cell(int row, int column) { return list()->topLevelItem(row)->text(column); }
    bool editable(int row, int column)
    {
        return list()->model()->index(row, column).data(Qt::UserRole).isValid();
    }
    QRect cellRect(int row, int column) { return list()->visualRect(list()->model()->index(row, column)); }
    void clickCell(int row, int column)
    {
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, cellRect(row, column).center());
    }
    void open(const QString& model, QVector<qint64> m, QStringList pads = {})
    {
        map = std::move(m);
        if (pads.isEmpty())
            pads = drumUtilities::padNameList(model);
        dialog.setup(kit, pads, map, model);
        dialog.show();
        QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(PasteSpecialDialog, SizesFromTextHeight)
{
    EXPECT_EQ(PasteSpecial::listHeightFor(15, 14.5), 234);
    EXPECT_EQ(PasteSpecial::listHeightFor(0, 14.5), 16);
    EXPECT_EQ(117 + PasteSpecial::listHeightFor(15, 14.5) + 10 + 20 + 15, 396);

    EXPECT_EQ(PopupCellDelegate::markerTriangle(QSize(150, 18)),
              QPolygon({QPoint(144, 6), QPoint(132, 6), QPoint(138, 12)}));
    EXPECT_EQ(PopupCellDelegate::markerTriangle(QSize(150, 17)),
              QPolygon({QPoint(145, 5), QPoint(135, 5), QPoint(140, 10)}));
}

TEST_F(PasteSpecialDialog, ShowsTheKitAndTheRebuiltMap)
{
    open("TD-9", {});
    EXPECT_EQ(map, plain(11, {1, 19})) << "an empty map is rebuilt";
    EXPECT_EQ(dialog.windowTitle(), "Paste instruments from \"Rock : Live\"");
    EXPECT_EQ(dialog.ConversionMessage->text(),
              "Choose the instruments from \"Rock : Live\" to paste into the selected kit(s).  "
              "Choose \"NONE\" to skip the paste operation for that instrument.\n\n"
              "Use the \"Quick Select\" buttons to select common Instrument groups.");
    EXPECT_EQ(list()->headerItem()->text(0), "Pad");
    EXPECT_EQ(list()->headerItem()->text(1), "Head");
    EXPECT_EQ(list()->headerItem()->text(2), "Rim");
    ASSERT_EQ(rows(), 11);
    const QStringList pads = drumUtilities::padNameList("TD-9");
    for (int i = 0; i < rows(); ++i) {
        EXPECT_EQ(cell(i, 0), pads[i]);
        EXPECT_EQ(cell(i, 1), QStringLiteral("H%1").arg(i + 1));
        EXPECT_TRUE(editable(i, 1));
        const bool rim = i != 0 && i != 9;
        EXPECT_EQ(cell(i, 2), rim ? QStringLiteral("R%1").arg(i + 1) : QStringLiteral("No Rim")) << i;
        EXPECT_EQ(editable(i, 2), rim) << i;
        EXPECT_FALSE(editable(i, 0));
    }

    // Sizes: one text line per row and the heading; buttons 10 below the list.
    const qreal h = QFontMetricsF(list()->font()).height();
    EXPECT_EQ(list()->geometry(), QRect(10, 117, 460, PasteSpecial::listHeightFor(11, h)));
    EXPECT_EQ(dialog.size(), QSize(480, 117 + list()->height() + 10 + 20 + 15));
    EXPECT_EQ(dialog.pbtnPaste->geometry(), QRect(288, list()->geometry().bottom() + 11, 80, 20));
    EXPECT_EQ(dialog.pbtnCancel->geometry(), QRect(380, list()->geometry().bottom() + 11, 80, 20));
    EXPECT_LE(cellRect(10, 2).bottom(), list()->viewport()->height()) << "every row shows";
    EXPECT_EQ(list()->columnWidth(0), 138);
    EXPECT_EQ(list()->columnWidth(1), 161);
    EXPECT_TRUE(dialog.pbtnPaste->isDefault());
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    const QStringList captions{"All", "None", "Kik/Snr", "Toms", "Cym", "Aux"};
    const QList<QToolButton*> bevels{dialog.bvlBtnSelectAll,     dialog.bvlBtnSelectNone,
                                     dialog.bvlBtnSelectKickAndSnare, dialog.bvlBtnSelectAllToms,
                                     dialog.bvlBtnSelectAllCymbals, dialog.bvlBtnSelectAllAux};
    for (int i = 0; i < bevels.size(); ++i) {
        EXPECT_EQ(bevels[i]->text(), captions[i]);
        EXPECT_EQ(bevels[i]->geometry(), QRect(96 + 63 * i, 90, 60, 22));
        EXPECT_EQ(bevels[i]->focusPolicy(), Qt::TabFocus) << "Tab reaches it, a click leaves the keyboard";
    }
}

TEST_F(PasteSpecialDialog, RimRuleAndStoredMaps)
{
    // A map of `size` zeros with some entries set.
    auto zeros = [](int size, std::initializer_list<std::pair<int, qint64>> set) {
        QVector<qint64> m(size, 0);
        for (const auto& [k, v] : set)
            m[k] = v;
        return m;
    };
    struct Case {
        const char* what;
        const char* model;
        QSet<qint64> rimless;    // what the clipboard kit's hasRim says
        QVector<qint64> stored;  // the caller's map
        QVector<qint64> expect;  // the map once shown
        QStringList firstRow;    // Head and Rim of row 0
    };
    const Case cases[] = {
        // The zone-layer models: pad 1 never has a rim, whatever the kit says.
        {"TD-50 rebuilt", "td-50", {}, {}, plain(14, {1}), {"H1", "No Rim"}},
        {"TD-17 rebuilt", "Td-17", {1, 3}, {1, 2}, plain(10, {1}), {"H1", "No Rim"}},
        // Elsewhere the kit decides.
        {"TD-20 all rims", "TD-20", {}, QVector<qint64>(31, 0), plain(15), {"H1", "R1"}},
        {"TD-9 pads 1 and 10", "TD-9", {1, 10}, {}, plain(11, {1, 19}), {"H1", "No Rim"}},
        {"right size used as it is", "TD-12", {}, zeros(24, {{0, 4}, {1, 1}}), zeros(24, {{0, 4}, {1, 1}}),
         {"R2", "H1"}},
        {"entries no cell could show are reset", "TD-9", {1, 10},
         zeros(22, {{1, -1}, {19, -1}, {4, 99}, {7, -1}}), zeros(22, {{1, -1}, {19, -1}, {4, 5}, {7, 8}}),
         {"NONE", "No Rim"}},
    };
    for (const Case& c : cases) {
        kit = std::make_shared<PasteSpecialKit>(c.rimless);
        open(c.model, c.stored);
        EXPECT_EQ(map, c.expect) << c.what;
        ASSERT_EQ(rows() * 2, c.expect.size()) << c.what;
        EXPECT_EQ(cell(0, 1), c.firstRow[0]) << c.what;
        EXPECT_EQ(cell(0, 2), c.firstRow[1]) << c.what;
        EXPECT_EQ(editable(0, 2), c.firstRow[1] != "No Rim") << c.what;
    }
    // The TD-50's pad 10 has a rim although the kit says otherwise.
    kit = std::make_shared<PasteSpecialKit>(QSet<qint64>{10});
    open("TD-50", {});
    EXPECT_EQ(cell(9, 2), "R10");
    EXPECT_TRUE(editable(9, 2));

    // No pad names: no rows, the single choice, an empty map.
    map = {1, 2, 3};
    dialog.setup(kit, {}, map, "TD-20");
    EXPECT_EQ(rows(), 0);
    ASSERT_EQ(dialog.sourceKitInstruments.size(), 1);
    EXPECT_EQ(dialog.sourceKitInstruments[0].name, "NONE");
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(list()->height(), PasteSpecial::listHeightFor(0, QFontMetricsF(list()->font()).height()));

    // Without a comment the kit is named by its name alone.
    kit = std::make_shared<PasteSpecialKit>(QSet<qint64>{}, "Jazz", "  ");
    open("TD-20", {});
    EXPECT_EQ(dialog.windowTitle(), "Paste instruments from \"Jazz\"");
}

TEST_F(PasteSpecialDialog, PicksByClickEditTheMapInPlace)
{
    open("TD-9", {});
    const QVector<qint64> before = map;

    // The Pad column neither selects nor opens anything.
    clickCell(3, 0);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(list()->selectedItems().isEmpty());

    // Row 3's Head writes entry 6; the pop-up offers every choice but "No Rim".
    prompts.menuAnswers << 0;
    clickCell(3, 1);
    ASSERT_EQ(prompts.shown.size(), 1);
    QStringList offered{"NONE"};
    for (int p = 1; p <= 11; ++p) {
        offered << QStringLiteral("H%1").arg(p);
        if (p != 1 && p != 10)
            offered << QStringLiteral("R%1").arg(p);
    }
    EXPECT_EQ(prompts.shown[0], offered.join('|'));
    EXPECT_EQ(map[6], 0);
    EXPECT_EQ(cell(3, 1), "NONE");
    EXPECT_TRUE(editable(3, 1)) << "a NONE cell stays editable";
    EXPECT_EQ(list()->currentItem(), list()->topLevelItem(3));
    EXPECT_EQ(dialog.columnClicked, -1);

    // Row 3's Rim writes entry 7; a head may go onto a rim.
    prompts.menuAnswers << 2;  // "H2": "NONE", "H1", "H2"
    clickCell(3, 2);
    EXPECT_EQ(map[7], 3);
    EXPECT_EQ(cell(3, 2), "H2");

    // A dismissed pop-up changes nothing.
    prompts.menuAnswers << -1;
    clickCell(5, 1);
    EXPECT_EQ(map[10], 11);
    EXPECT_EQ(cell(5, 1), "H6");
    EXPECT_EQ(dialog.columnClicked, -1);

    // A rim without a tag ("No Rim") opens nothing; keys and the wheel neither.
    const qsizetype shown = prompts.shown.size();
    clickCell(0, 2);
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Up);
    EXPECT_EQ(prompts.shown.size(), shown);

    // Pressing a heading does not reorder the rows.
    const QHeaderView* header = list()->header();
    for (int column = 0; column < 3; ++column)
        QTest::mouseClick(list()->header()->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    const QStringList pads = drumUtilities::padNameList("TD-9");
    for (int i = 0; i < rows(); ++i)
        EXPECT_EQ(cell(i, 0), pads[i]);

    QVector<qint64> expect = before;
    expect[6] = 0;
    expect[7] = 3;
    EXPECT_EQ(map, expect);
}

TEST_F(PasteSpecialDialog, QuickSelectButtons)
{
    open("TD-9", {});
    QTest::mouseClick(dialog.bvlBtnSelectNone, Qt::LeftButton);
    EXPECT_EQ(map, QVector<qint64>({0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}));
    for (int i = 0; i < rows(); ++i) {
        EXPECT_EQ(cell(i, 1), "NONE");
        EXPECT_EQ(cell(i, 2), i == 0 || i == 9 ? "No Rim" : "NONE") << i;
    }
    QTest::mouseClick(dialog.bvlBtnSelectAllToms, Qt::LeftButton);
    EXPECT_EQ(map.mid(4, 6), QVector<qint64>({5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(map[10], 0);
    EXPECT_EQ(cell(2, 1), "H3");
    EXPECT_EQ(cell(4, 2), "R5");
    EXPECT_EQ(cell(5, 1), "NONE");

    QTest::mouseClick(dialog.bvlBtnSelectAll, Qt::LeftButton);
    EXPECT_EQ(map, plain(11, {1, 19}));
    EXPECT_EQ(cell(10, 2), "R11");

    // TD-20 with 12 pads: "Aux" (entries 22-29) is out of reach and does not
    // even redraw the list.
    kit = std::make_shared<PasteSpecialKit>();
    open("TD-20", {}, drumUtilities::padNameList("TD-12"));
    QTest::mouseClick(dialog.bvlBtnSelectNone, Qt::LeftButton);
    list()->topLevelItem(11)->setText(1, "marker");
    QTest::mouseClick(dialog.bvlBtnSelectAllAux, Qt::LeftButton);
    EXPECT_EQ(map, QVector<qint64>(24, 0));
    EXPECT_EQ(cell(11, 1), "marker");
    QTest::mouseClick(dialog.bvlBtnSelectAllCymbals, Qt::LeftButton);
    EXPECT_EQ(map[21], 22);
    EXPECT_EQ(cell(11, 1), "NONE") << "redrawn from the map";
    EXPECT_EQ(cell(10, 2), "R11");
}

TEST_F(PasteSpecialDialog, PaintsPadNamesAndMarkers)
{
    open("TD-9", {});
    const QImage image = list()->viewport()->grab().toImage();
    const QRect pad = cellRect(0, 0);
    EXPECT_EQ(image.pixelColor(pad.topLeft() + QPoint(1, 1)), QColor(Qt::black)) << "pad cells are black";

    auto markerCentre = [&](int row, int column) {
        const QRect r = cellRect(row, column);
        const int t = r.height() / 3;
        return r.topLeft() + QPoint(r.width() - 2 * t, t + t / 3);
    };
    EXPECT_EQ(image.pixelColor(markerCentre(0, 1)), QColor(Qt::black)) << "a Head cell carries the marker";
    EXPECT_EQ(image.pixelColor(markerCentre(1, 2)), QColor(Qt::black)) << "a Rim cell with a rim too";
    EXPECT_NE(image.pixelColor(markerCentre(0, 2)), QColor(Qt::black)) << "no marker on No Rim";
}

TEST_F(PasteSpecialDialog, ModalUseReturnsHowItClosed)
{
    enum Close { Paste, Cancel, CloseBox };
    struct Case {
        const char* what;
        Close close;
        bool result;
    };
    const Case cases[] = {
        {"Paste", Paste, true},
        {"Cancel keeps the edits", Cancel, false},
        {"close box keeps the edits", CloseBox, false},
    };
    PasteSpecialChooser& chooser = dialog;
    for (const Case& c : cases) {
        map = plain(11, {1, 19});
        const qint64* data = map.constData();
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(dialog.isVisible()) << c.what;
            EXPECT_EQ(dialog.instrumentMap, &map) << c.what << ": the caller's own array";
            EXPECT_EQ(dialog.okToPaste, false) << c.what;
            prompts.menuAnswers << 0;
            clickCell(2, 1);
            QTest::keyClick(&dialog, Qt::Key_Escape);
            EXPECT_TRUE(dialog.isVisible()) << c.what << ": Escape closes nothing";
            if (c.close == Paste)
                QTest::mouseClick(dialog.pbtnPaste, Qt::LeftButton);
            else if (c.close == Cancel)
                QTest::mouseClick(dialog.pbtnCancel, Qt::LeftButton);
            else
                dialog.close();
        });
        const bool result = chooser.showPasteSpecial(kit, drumUtilities::padNameList("TD-9"), map, "TD-9");
        EXPECT_EQ(result, c.result) << c.what;
        EXPECT_FALSE(dialog.isVisible()) << c.what;
        EXPECT_EQ(map[4], 0) << c.what << ": the pick stays";
        EXPECT_EQ(map.constData(), data) << c.what << ": edited in place";
        EXPECT_EQ(dialog.instrumentMap, nullptr) << c.what;
    }

    // Return answers Paste; with no pads the map stays empty.
    map = {5};
    QTimer::singleShot(0, [&] { QTest::keyClick(&dialog, Qt::Key_Return); });
    EXPECT_TRUE(chooser.showPasteSpecial(kit, {}, map, "TD-20"));
    EXPECT_TRUE(map.isEmpty());
}

// The wheel over the cells picks nothing and moves no row away from its
// heading; the dialog closed while a cell's pop-up is open pastes nothing.
TEST_F(PasteSpecialDialog, WheelAndCloseDuringAPickChangeNothing)
{
    open("TD-9", plain(11, {1, 19}));
    const QVector<qint64> before = map;
    QStringList texts;
    for (int i = 0; i < rows(); ++i)
        texts << cell(i, 0) + cell(i, 1) + cell(i, 2);
    for (int row : {0, 3, 10}) {
        for (int column : {1, 2}) {
            const QPoint p = cellRect(row, column).center();
            for (int delta : {120, -120, -480, 480}) {
                QWheelEvent wheel(p, list()->viewport()->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(list()->viewport(), &wheel);
            }
        }
    }
    EXPECT_EQ(map, before);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_EQ(list()->verticalScrollBar()->value(), 0);
    for (int i = 0; i < rows(); ++i)
        EXPECT_EQ(cell(i, 0) + cell(i, 1) + cell(i, 2), texts[i]) << i;
    dialog.hide();

    // The close box pressed while the pop-up is open dismisses the pop-up
    // first: no pick, and the dialog answers as Cancel.
    struct ClosingPrompts : ScriptedPrompts {
        QDialog* dialog = nullptr;
        int chooseFromMenu(const QStringList&) override
        {
            dialog->close();
            return -1;
        }
    } closing;
    closing.dialog = &dialog;
    PasteSpecial modal(&closing);
    closing.dialog = &modal;
    map = plain(11, {1, 19});
    QTimer::singleShot(0, [&] {
        const QTreeWidget* l = modal.instrumentMapListBox;
        const QPoint p = l->visualRect(l->model()->index(2, 1)).center();
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, p);
    });
    EXPECT_FALSE(modal.ShowModal(kit, drumUtilities::padNameList("TD-9"), map, "TD-9"));
    EXPECT_FALSE(modal.isVisible());
    EXPECT_EQ(map, plain(11, {1, 19}));
    EXPECT_EQ(modal.instrumentMap, nullptr);
}

// The map list from the keyboard: Left and Right move the current cell among
// the Head and Rim cells, the edit key, Space and Alt+Down open the cell's
// pop-up (the program's own menu) on the choice it shows, Down and Return
// pick the next choice into the map, Escape leaves it; a cell without a
// choice opens nothing. The current cell is framed.
TEST(PasteSpecialKeyboard, ARowsChoiceChangesByKeys)
{
    KeyMenuPrompts<ScriptedPrompts> prompts;
    PasteSpecial dialog(&prompts);
    const DrumKitPtr kit = std::make_shared<PasteSpecialKit>(QSet<qint64>{1, 10}, "Rock", "Live");
    QVector<qint64> map = plain(11, {1, 19});
    dialog.setup(kit, drumUtilities::padNameList("TD-9"), map, "TD-9");
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QTreeWidget* list = dialog.instrumentMapListBox;
    list->setFocus(Qt::TabFocusReason);
    QApplication::processEvents();
    auto key = [&](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(list, k, m); };
    // Answers the next menu with `keys`; the text of its active item when it came up.
    auto answer = [](QList<Qt::Key> keys, QString& active) {
        active = QStringLiteral("(no menu)");
        QTimer::singleShot(20, [keys, &active] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            active = menu->activeAction() ? menu->activeAction()->text() : QString();
            for (Qt::Key k : keys)
                QTest::keyClick(menu, k);
        });
    };
    auto current = [&] { return std::make_pair(list->currentIndex().row(), list->currentIndex().column()); };

    for (int i = 0; i < 12 && current().first != 3; ++i)
        key(Qt::Key_Down);
    ASSERT_EQ(current().first, 3);

    // Head of row 3 ("H4", code 7) by the edit key: the next choice is "R4".
    QString active;
    answer({Qt::Key_Down, Qt::Key_Return}, active);
    key(Qt::Key_F2);
    EXPECT_EQ(active, "H4");
    EXPECT_EQ(map[6], 8);
    EXPECT_EQ(list->topLevelItem(3)->text(1), "R4");
    EXPECT_EQ(current(), std::make_pair(3, 1)) << "the pad name's row opens its first choice, which stays current";

    // Right to its Rim ("R4", code 8), by Space: "H5".
    key(Qt::Key_Right);
    EXPECT_EQ(current(), std::make_pair(3, 2));
    key(Qt::Key_Right);
    EXPECT_EQ(current(), std::make_pair(3, 2)) << "no column past the Rim";
    answer({Qt::Key_Down, Qt::Key_Return}, active);
    key(Qt::Key_Space);
    EXPECT_EQ(active, "R4");
    EXPECT_EQ(map[7], 9);
    EXPECT_EQ(list->topLevelItem(3)->text(2), "H5");

    // Alt+Down on the Head, then Escape: nothing changes.
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    EXPECT_EQ(current(), std::make_pair(3, 1)) << "the pad name is no stop";
    const QVector<qint64> before = map;
    answer({Qt::Key_Down, Qt::Key_Escape}, active);
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(active, "R4");
    EXPECT_EQ(map, before);
    EXPECT_EQ(list->topLevelItem(3)->text(1), "R4");
    EXPECT_TRUE(dialog.isVisible()) << "Escape closed the menu only";

    // The current cell is framed.
    const QImage image = list->viewport()->grab().toImage();
    const QRect r = list->visualRect(list->currentIndex());
    const QColor text = list->palette().color(QPalette::Active, QPalette::Text);
    EXPECT_EQ(image.pixelColor(r.left() + 1, r.center().y()), text);
    EXPECT_EQ(image.pixelColor(r.center().x(), r.top() + 1), text);

    // Row 0's Rim ("No Rim") has no choice: no key opens anything.
    for (int i = 0; i < 12 && current().first != 0; ++i)
        key(Qt::Key_Up);
    key(Qt::Key_Right);
    ASSERT_EQ(current(), std::make_pair(0, 2));
    const int menus = prompts.keyMenus;
    for (Qt::Key k : {Qt::Key_F2, Qt::Key_Space, Qt::Key_F4})
        key(k);
    key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(prompts.keyMenus, menus);
    EXPECT_EQ(map, before);
    dialog.hide();
}

// Both pad maps from the keyboard: each key pressed on each choice cell of
// a row, then Return or Escape, leaves that cell current and the map
// differing at most in that cell's own entry. The list's type-to-search made
// a letter or digit jump to another pad's cell beginning with it. A source
// the conversion map's list lacks opens the menu on the nearest entry.
TEST(PadMapKeyboard, AKeyActsOnTheCellItIsPressedOnOnly)
{
    const QList<Qt::Key> keys = {Qt::Key_0,     Qt::Key_1,      Qt::Key_4, Qt::Key_9,     Qt::Key_Minus,
                                 Qt::Key_Period, Qt::Key_H,     Qt::Key_R, Qt::Key_Space, Qt::Key_F2,
                                 Qt::Key_Return, Qt::Key_Escape};
    // The interval within which keys search together, made a millisecond:
    // each key is one typed after a pause.
    const int interval = QApplication::keyboardInputInterval();
    QApplication::setKeyboardInputInterval(1);
    KeyMenuPrompts<ScriptedPrompts> prompts;
    PasteSpecial paste(&prompts);
    const DrumKitPtr kit = std::make_shared<PasteSpecialKit>(QSet<qint64>{1, 10}, "Rock", "Live");
    QVector<qint64> pasteMap = plain(11, {1, 19});
    paste.setup(kit, drumUtilities::padNameList("TD-9"), pasteMap, "TD-9");
    wndConvertKits convert(&prompts);
    QVector<qint64> convertMap{0, 1, 2, 3, 4, 10, 5, 6, 7, 8, 9, 11, 11, 11, 20};
    bool erase = false;
    convert.setup({QStringLiteral("TD-12"), QStringLiteral("TD-20"), drumUtilities::padNameList("TD-12"),
                   drumUtilities::padNameList("TD-20")},
                  &convertMap, &erase);
    struct Case {
        const char* name;
        QDialog* dialog;
        QTreeWidget* list;
        QVector<qint64>* map;
        int columns;
    };
    const Case cases[] = {{"Paste Special", &paste, paste.instrumentMapListBox, &pasteMap, 2},
                          {"pad map", &convert, convert.kitMapListBox, &convertMap, 1}};
    for (const Case& c : cases) {
        c.dialog->show();
        c.dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.dialog));
        for (int row : {0, 3, c.list->topLevelItemCount() - 1}) {
            for (int column = 1; column <= c.columns; ++column) {
                for (Qt::Key key : keys) {
                    for (Qt::Key end : {Qt::Key_Return, Qt::Key_Escape}) {
                        SCOPED_TRACE(std::string(c.name) + " row " + std::to_string(row) + " column "
                                     + std::to_string(column) + " key " + QKeySequence(key).toString().toStdString()
                                     + (end == Qt::Key_Return ? " then Return" : " then Escape"));
                        c.list->setFocus(Qt::TabFocusReason);
                        const QModelIndex at = c.list->model()->index(row, column);
                        c.list->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
                        const QVector<qint64> before = *c.map;
                        int menus = 0;
                        QTimer answer;
                        QObject::connect(&answer, &QTimer::timeout, [&] {
                            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                                ++menus;
                                QTest::keyClick(menu, end);
                            }
                        });
                        answer.start(5);
                        QTest::qSleep(3);
                        QTest::keyClick(c.list, key);
                        if (menus == 0)
                            QTest::keyClick(c.list, end);
                        answer.stop();
                        EXPECT_TRUE(c.dialog->isVisible());
                        EXPECT_EQ(c.list->currentIndex(), at) << "the current cell stays";
                        const int entry = c.columns == 2 ? 2 * row + column - 1 : row;
                        for (int i = 0; i < c.map->size(); ++i) {
                            if (i != entry) {
                                EXPECT_EQ(c.map->at(i), before.at(i)) << "entry " << i;
                            }
                        }
                        if (HasFailure())
                            break;
                    }
                }
            }
        }
        c.dialog->hide();
    }

    // The last row's source (20) is none of the TD-12's pads: its menu opens
    // on the last, and Down, Return keeps it (the arrows stop there).
    convert.show();
    convert.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&convert));
    QTreeWidget* list = convert.kitMapListBox;
    const int last = list->topLevelItemCount() - 1;
    list->setFocus(Qt::TabFocusReason);
    list->selectionModel()->setCurrentIndex(list->model()->index(last, 1), QItemSelectionModel::NoUpdate);
    convertMap[last] = 20;
    list->topLevelItem(last)->setText(1, QString());
    QString active;
    QTimer::singleShot(20, [&active] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        active = menu->activeAction() ? menu->activeAction()->text() : QString();
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::keyClick(list, Qt::Key_F2);
    const QStringList sources = drumUtilities::padNameList("TD-12");
    EXPECT_EQ(active, sources.last());
    EXPECT_EQ(convertMap[last], sources.size() - 1);
    convert.hide();
    QApplication::setKeyboardInputInterval(interval);
}
