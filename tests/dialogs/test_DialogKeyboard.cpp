// The dialogs by keyboard: every push and bevel button is a stop of Tab
// that a click does not focus, and Space presses the focused one; Paste
// Special's Quick Select buttons come first, as the dialog reads. The
// splitter's questions belong to the splitter.

#include "dialogs/PasteSpecial.h"
#include "dialogs/SplitBulkDump.h"
#include "dialogs/wndConvertKits.h"

#include "PasteSpecialKit.h"
#include "kits/drumUtilities.h"
#include "support/RealBoxes.h"
#include "support/ScriptedPrompts.h"
#include "support/SysexBuilder.h"
#include "support/TabStops.h"
#include "widgets/WidgetPrompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

std::string joined(const QStringList& l) { return l.join(QLatin1Char(' ')).toStdString(); }

} // namespace

// Each dialog shown: Tab from its first control round to it meets every
// shown button, and no button takes the focus from a click.
TEST(DialogKeyboard, EveryButtonIsAStopOfTabAndNoneTakesAClick)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<QDialog>(ScriptedPrompts&)> make;
        int buttons;   // shown and enabled
    };
    const Case cases[] = {
        {"Paste Special", [](ScriptedPrompts& p) { return std::make_unique<PasteSpecial>(&p); }, 8},
        {"pad map", [](ScriptedPrompts& p) { return std::make_unique<wndConvertKits>(&p); }, 2},
        {"Split Bulk Dump", [](ScriptedPrompts& p) { return std::make_unique<SplitBulkDump>(p); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedPrompts prompts;
        std::unique_ptr<QDialog> d = c.make(prompts);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get()));
        d->activateWindow();
        QApplication::setActiveWindow(d.get());
        const QStringList buttons = shownButtons(*d);
        EXPECT_EQ(buttons.size(), c.buttons) << joined(buttons);
        QWidget* first = d->nextInFocusChain();
        while (!(first->focusPolicy() & Qt::TabFocus) || !first->isEnabled() || !first->isVisible())
            first = first->nextInFocusChain();
        const QStringList stops = tabRound(first);
        for (const QString& b : buttons)
            EXPECT_TRUE(stops.contains(b)) << "Tab never reaches " << b.toStdString() << ": " << joined(stops);
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>()) {
            if (b->inherits("QPushButton") || b->inherits("QToolButton")) {
                EXPECT_EQ(b->focusPolicy(), Qt::TabFocus) << b->objectName().toStdString();
            }
        }
    }
}

// Paste Special by keys: Tab goes Quick Select buttons, map list, Paste,
// Cancel; Space on a focused Quick Select button sets the map as a click
// does; a click on one leaves the keyboard in the list.
TEST(DialogKeyboard, QuickSelectByTabAndSpace)
{
    drumUtilities::resetState();
    ScriptedPrompts prompts;
    PasteSpecial dialog(&prompts);
    QVector<qint64> map;
    dialog.setup(std::make_shared<PasteSpecialKit>(QSet<qint64>{1, 10}), drumUtilities::padNameList("TD-9"), map,
                 QStringLiteral("TD-9"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);

    EXPECT_EQ(joined(tabRound(dialog.instrumentMapListBox)),
              "pbtnPaste pbtnCancel bvlBtnSelectAll bvlBtnSelectNone bvlBtnSelectKickAndSnare bvlBtnSelectAllToms "
              "bvlBtnSelectAllCymbals bvlBtnSelectAllAux instrumentMapListBox");

    // From the list: Tab three times to None, Space; then Tab twice to Toms.
    dialog.instrumentMapListBox->setFocus(Qt::TabFocusReason);
    auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.bvlBtnSelectNone);
    key(Qt::Key_Space);
    EXPECT_EQ(map, QVector<qint64>({0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0}));
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), dialog.bvlBtnSelectAllToms);
    key(Qt::Key_Space);
    EXPECT_EQ(map.mid(4, 6), QVector<qint64>({5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(map[10], 0);
    EXPECT_EQ(dialog.instrumentMapListBox->topLevelItem(2)->text(1), QStringLiteral("H3"));

    dialog.instrumentMapListBox->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(dialog.bvlBtnSelectAll, Qt::LeftButton);
    EXPECT_EQ(QApplication::focusWidget(), dialog.instrumentMapListBox);
    EXPECT_EQ(map[10], 11);
}

// The splitter's warnings and its close question with the real boxes, the
// splitter over a main window as File > Split Bulk Dump shows it: each box
// comes up window-modal over the splitter with the keyboard on its default
// button, and once answered the keyboard is back on the splitter's button
// that was pressed by Space.
TEST(SplitterQuestions, BelongToTheSplitterAndGiveTheKeyboardBack)
{
    using namespace realBoxes;
    QTemporaryDir dir;
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    const QByteArray td20 = SysexBuilder::bytes({0x00, 0x7A});
    // A first packet of its whole length, its checksum broken.
    const QByteArray bad = SysexBuilder::message(td20, 0x72, 0, 0,
                                                 SysexBuilder::kitPacketData(td20, 0, SysexBuilder::bytes({0x05, 0x7E})))
                               .replace(12, 1, QByteArray(1, '\0'));
    const QByteArray kit = SysexBuilder::gen2Kit(td20, 0, SysexBuilder::gen2Image("Rock", 2188));
    struct Case {
        const char* what;
        QByteArray file;
        bool splitFirst;
        QPushButton* SplitBulkDump::*pressed;
        Reply reply;
        QString text;
        QString defaultButton;
    };
    const Case cases[] = {
        {"the scan's warning, by Enter", bad, false, &SplitBulkDump::pbtnSplit, {Answer::Enter, {}},
         "Warning: 1 kit left out:", "OK"},
        {"the close question, Cancel clicked", kit, true, &SplitBulkDump::pbtnCancel,
         {Answer::Click, QStringLiteral("Cancel")}, "Save split files before quitting?", "Yes"},
        {"the close question, Escape", kit, true, &SplitBulkDump::pbtnCancel, {Answer::Escape, {}},
         "Save split files before quitting?", "Yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget main;
        main.resize(400, 300);
        main.show();
        WidgetPrompts prompts(&main);
        SplitBulkDump w(prompts, &main);
        ASSERT_TRUE(w.openOn(write(QStringLiteral("Dump.syx"), c.file)));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        activate(&w);
        if (c.splitFirst)
            QTest::mouseClick(w.pbtnSplit, Qt::LeftButton);
        QPushButton* had = w.*c.pressed;
        had->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), had);

        QList<BoxSeen> seen;
        answerBoxesInTurn(&w, {c.reply}, seen);
        typeKey(Qt::Key_Space);
        ASSERT_EQ(seen.size(), 1);
        EXPECT_TRUE(seen[0].text.startsWith(c.text)) << seen[0].text.toStdString();
        EXPECT_EQ(seen[0].owner, &w) << "the box belongs to the splitter";
        EXPECT_EQ(seen[0].modality, Qt::WindowModal);
        EXPECT_TRUE(seen[0].active) << "the box is the active window";
        EXPECT_EQ(seen[0].focused, c.defaultButton) << "the keyboard starts on the default button";
        EXPECT_FALSE(seen[0].stayedUp) << "the answer reached the box";
        QApplication::processEvents();
        ASSERT_TRUE(w.isVisible());
        EXPECT_EQ(QApplication::activeWindow(), &w) << "the splitter has the keyboard again";
        EXPECT_EQ(QApplication::focusWidget(), had) << "at the button pressed";
        w.filesAvailable = false;
    }
}
