// The dialogs by keyboard: every push and bevel button is a stop of Tab
// that a click does not focus, and Space presses the focused one; Paste
// Special's Quick Select buttons come first, as the dialog reads.

#include "dialogs/PasteSpecial.h"
#include "dialogs/SplitBulkDump.h"
#include "dialogs/wndConvertKits.h"

#include "PasteSpecialKit.h"
#include "kits/drumUtilities.h"
#include "support/ScriptedPrompts.h"
#include "support/TabStops.h"

#include <QAbstractButton>
#include <QApplication>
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
