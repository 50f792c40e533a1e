// The main window's menu enabling, as a table over its inputs, and the
// order in which the focused list's rules and the window's meet.

#include "ShellFixture.h"

#include "kits/drumUtilities.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Tri-state expectation: on, off, or left as the starting state says.
enum E { Off, On, Untouched };

// The window shown and active for the TD-20, with kits K1 and K2 in the New
// Library.
void showWithTwoKits(Shell& s)
{
    s.select(QStringLiteral("TD-20"));
    s.w.show();
    s.w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    for (const char* name : {"K1", "K2"})
        TestWindow::addKitRow(s.w.NewKitList, QLatin1String(name));
}

} // namespace

TEST(MenuEnabling, WindowRulesTable)
{
    struct Case {
        const char* name;
        MainWindowMenuInputs in;
        E save, individual, sysex, all, kit;
    };
    auto in = [](int rows, int newKits, bool setup, int srcKits, const char* model, bool midi) {
        MainWindowMenuInputs i;
        i.newRowCount = rows;
        i.newKitRows = newKits;
        i.newRow0HasSetup = setup;
        i.sourceKitRows = srcKits;
        i.destType = QLatin1String(model);
        i.sendMidiEnabled = midi;
        return i;
    };
    const Case cases[] = {
        {"empty lists, MIDI model", in(0, 0, false, 0, "TD-12", true), Untouched, Untouched, On, Untouched, Untouched},
        {"empty lists, no MIDI", in(0, 0, false, 0, "TD-30", false), Untouched, Untouched, Off, Off, Off},
        {"kits in new library", in(2, 2, false, 0, "TD-12", true), On, Off, On, On, Untouched},
        {"kits in source only", in(0, 0, false, 3, "TD-8", true), Untouched, Untouched, On, On, Untouched},
        {"TD-17 setup row", in(1, 0, true, 0, "TD-17", false), On, On, Off, Off, Off},
        {"TD-17 kits without setup", in(2, 2, false, 0, "td-17", false), On, Off, Off, Off, Off},
        {"TD-50 setup row", in(3, 2, true, 0, "TD-50", false), On, On, Off, Off, Off},
        {"TD-50 kits without setup", in(2, 2, false, 0, "TD-50", false), On, Off, Off, Off, Off},
        {"TD-30 setup row", in(2, 1, true, 0, "TD-30", false), On, Off, Off, Off, Off},
    };
    for (const Case& c : cases) {
        for (bool start : {false, true}) {
            SCOPED_TRACE(QStringLiteral("%1, items starting %2").arg(QLatin1String(c.name)).arg(start).toStdString());
            MenuState st;
            for (const char* n : {"FileSave", "FileSaveIndividualKits", "MIDISendSysex", "MIDIGetSysex",
                                  "MIDISendAll", "MIDISendKit", "EditCopy"})
                st.set(QLatin1String(n), start);
            mainWindowMenuRules(c.in, st);
            auto expect = [start](E e) { return e == Untouched ? start : e == On; };
            EXPECT_EQ(st.isEnabled(QStringLiteral("FileSave")), expect(c.save));
            EXPECT_EQ(st.isEnabled(QStringLiteral("FileSaveIndividualKits")), expect(c.individual));
            EXPECT_EQ(st.isEnabled(QStringLiteral("MIDISendSysex")), expect(c.sysex));
            EXPECT_EQ(st.isEnabled(QStringLiteral("MIDIGetSysex")), expect(c.sysex));
            EXPECT_EQ(st.isEnabled(QStringLiteral("MIDISendAll")), expect(c.all));
            EXPECT_EQ(st.isEnabled(QStringLiteral("MIDISendKit")), expect(c.kit));
            EXPECT_EQ(st.isEnabled(QStringLiteral("EditCopy")), start);   // not the window's item
        }
    }
}

TEST(MenuEnabling, FocusedListCannotTurnOnMidiForModelsWithout)
{
    Shell s;
    s.w.show();
    s.w.activateWindow();
    s.select(QStringLiteral("TD-30"));
    s.w.NewKitList->enableRules = [](MenuState& st) {
        st.set(QStringLiteral("MIDISendKit"), true);
        st.set(QStringLiteral("MIDISendAll"), true);
        st.set(QStringLiteral("EditPasteToAllKits"), true);
    };
    s.w.NewKitList->setFocus();
    ASSERT_EQ(s.w.focusedList(), s.w.NewKitList);
    s.w.updateMenuEnabling();
    EXPECT_FALSE(s.w.menu->item(QStringLiteral("MIDISendKit"))->isEnabled());
    EXPECT_FALSE(s.w.menu->item(QStringLiteral("MIDISendAll"))->isEnabled());
    EXPECT_TRUE(s.w.menu->item(QStringLiteral("EditPasteToAllKits"))->isEnabled());
    // With MIDI transfer the list's word stands, where the list has a
    // selected kit to send.
    s.select(QStringLiteral("TD-20"));
    TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("K1"));
    s.w.NewKitList->rows().setSelected(0, true);
    s.w.updateMenuEnabling();
    EXPECT_TRUE(s.w.menu->item(QStringLiteral("MIDISendKit"))->isEnabled());
    s.w.NewKitList->rows().clear();
    // Without focus on a list only the flags and the window's rules count.
    s.w.ModuleSelection->setFocus();
    s.w.updateMenuEnabling();
    EXPECT_FALSE(s.w.menu->item(QStringLiteral("MIDISendKit"))->isEnabled());
    EXPECT_FALSE(s.w.menu->item(QStringLiteral("EditPasteToAllKits"))->isEnabled());
    // No list takes Select All from the pop-up.
    EXPECT_FALSE(s.w.menu->item(QStringLiteral("EditSelectAll"))->isEnabled());
    EXPECT_FALSE(s.w.menu->item(QStringLiteral("FileSave"))->isEnabled());
}

// The paste items paste into the list that has the keyboard. With a kit on
// the clipboard they are on there, and off where the keyboard is in First
// Kit # (typing or not) or a pop-up, where nothing would take the paste;
// the items that do act there stay on.
TEST(MenuEnabling, PasteIsOnOnlyWhereAListTakesIt)
{
    Shell s;
    ASSERT_NO_FATAL_FAILURE(showWithTwoKits(s));
    s.w.NewKitList->setFocus();
    s.w.NewKitList->rows().setSelected(0, true);
    ASSERT_TRUE(s.w.chooseMenuItem(QStringLiteral("EditCopy")));
    ASSERT_TRUE(s.w.kitClip);

    struct Case {
        const char* where;
        QWidget* keyboard;
        const char* typed;   // into the field, not applied; null: nothing typed
        bool paste;
    };
    const Case cases[] = {
        {"the New Library", s.w.NewKitList, nullptr, true},
        {"First Kit #", s.w.kitNumber, nullptr, false},
        {"First Kit # while typing", s.w.kitNumber, "3", false},
        {"the model pop-up", s.w.ModuleSelection, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        c.keyboard->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), c.keyboard);
        if (c.typed)
            QTest::keyClicks(c.keyboard, QLatin1String(c.typed));
        s.w.updateMenuEnabling();
        for (const char* name : {"EditPaste", "EditPasteSpecial"})
            EXPECT_EQ(s.w.menu->item(QLatin1String(name))->isEnabled(), c.paste) << name;
        // Paste Head Only and Rim Only take a pad instrument: none is on the clipboard.
        for (const char* name : {"EditPasteHead", "EditPasteRim"})
            EXPECT_FALSE(s.w.menu->item(QLatin1String(name))->isEnabled()) << name;
        // Rename acts on the New Library's selected kit from anywhere;
        // Select All only where a list has the keyboard.
        EXPECT_TRUE(s.w.menu->item(QStringLiteral("EditRename"))->isEnabled());
        EXPECT_EQ(s.w.menu->item(QStringLiteral("EditSelectAll"))->isEnabled(), c.paste);
    }
    // Where it is on, Paste pastes: a copy of the clipboard's kit over K2.
    KitRowModel& rows = s.w.NewKitList->rows();
    rows.selectNone();
    rows.setSelected(1, true);
    const DrumKitPtr k2 = rows.kitAt(1);
    s.w.NewKitList->setFocus(Qt::TabFocusReason);
    s.w.updateMenuEnabling();
    s.w.menu->item(QStringLiteral("EditPaste"))->trigger();
    ASSERT_NE(rows.kitAt(1), k2);
    EXPECT_EQ(rows.kitAt(1)->toBinary(), s.w.kitClip->toBinary());
}

TEST(MenuCommands, DispatchByNameToListWindowOrApplication)
{
    Shell s;
    s.w.show();
    s.w.activateWindow();
    int listCopies = 0;
    s.w.NewKitList->menuHandlers().bind(QStringLiteral("EditCopy"), [&] { ++listCopies; return true; });
    s.w.NewKitList->setFocus();
    EXPECT_TRUE(s.w.chooseMenuItem(QStringLiteral("EditCopy")));
    EXPECT_EQ(listCopies, 1);
    s.w.OldKitList->setFocus();   // its own copy, with nothing selected in it
    EXPECT_TRUE(s.w.chooseMenuItem(QStringLiteral("EditCopy")));
    EXPECT_EQ(listCopies, 1);
    // Bound by the window under another letter case.
    EXPECT_TRUE(s.w.chooseMenuItem(QStringLiteral("FileSaveIndividualKits")));
    // Nobody binds Test Bulk Dump.
    EXPECT_FALSE(s.w.chooseMenuItem(QStringLiteral("FileTestBulkDump")));
    // The application's: Receive Sysex Data always saves to a file.
    EXPECT_TRUE(s.w.chooseMenuItem(QStringLiteral("MIDIGetSysex")));
    ASSERT_EQ(s.dialogs.receives.size(), 1);
    EXPECT_TRUE(s.dialogs.receives[0].first);
    EXPECT_EQ(s.dialogs.receives[0].second, nullptr);
}

TEST(MenuCommands, OpenButtonWithAndWithoutMenu)
{
    Shell s;
    s.select(QStringLiteral("TD-12"));
    ASSERT_TRUE(s.w.bvlOpenFileHasMenu());
    s.w.bvlOpenFile_MouseDown();
    s.w.bvlOpenFile_MouseDown();   // rebuilt, not added to
    QStringList rows;
    for (QAction* a : s.w.bvlOpenFile->menu()->actions())
        rows << a->text();
    EXPECT_EQ(rows, (QStringList{QStringLiteral("File From Computer"), QStringLiteral("MIDI From Module")}));
    s.w.bvlOpenFile_Action(1);
    ASSERT_EQ(s.dialogs.receives.size(), 1);
    EXPECT_FALSE(s.dialogs.receives[0].first);
    EXPECT_EQ(s.dialogs.receives[0].second, &s.w);
    s.select(QStringLiteral("TD-30"));
    EXPECT_FALSE(s.w.bvlOpenFileHasMenu());
}

TEST(MenuCommands, SplitBulkDumpHandsOverTheChosenFile)
{
    Shell s;
    s.prompts.openAnswers.enqueue(QStringLiteral("/d/dump.syx"));
    EXPECT_TRUE(s.w._FileSplitBulkDump_Action());
    EXPECT_TRUE(s.w._FileSplitBulkDump_Action());   // cancelled
    EXPECT_EQ(s.dialogs.splits, (QStringList{QStringLiteral("/d/dump.syx"), QString()}));
    // Every file is listed too: a dump is split whatever its name.
    EXPECT_EQ(s.prompts.filtersOffered[0], QStringLiteral("All Files (*);;Sysex File (*.syx *.SYX)"));
}

TEST(MenuCommands, SendAllTakesTheListThatHasKits)
{
    struct Recorder : TestWindow {
        using TestWindow::TestWindow;
        QStringList sent;
        void sendMIDI(KitListView* list, bool all) override
        {
            sent << list->objectName() + (all ? QStringLiteral(":all") : QStringLiteral(":sel"));
        }
    };
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    App app(prompts);
    Recorder w(app, prompts, dir.path());
    w._MIDISendAll_Action();
    EXPECT_TRUE(w.sent.isEmpty());
    TestWindow::addKitRow(w.NewKitList, QStringLiteral("N"));
    w._MIDISendAll_Action();
    TestWindow::addKitRow(w.OldKitList, QStringLiteral("O"));
    w._MIDISendAll_Action();
    w.lastSelectedList = w.NewKitList;
    w._MIDISendAll_Action();   // nothing selected there: still every kit of that list
    w._MIDISendKit_Action();   // nothing selected: nothing, and no other list
    w.NewKitList->rows().setSelected(0, true);
    w._MIDISendAll_Action();
    w._MIDISendKit_Action();
    w.lastSelectedList = w.OldKitList;
    w._MIDISendKit_Action();   // the list clicked last has no selection
    w.OldKitList->rows().clear();
    w._MIDISendAll_Action();   // the list clicked last has no kits: no fallback
    EXPECT_EQ(w.sent, (QStringList{QStringLiteral("NewKitList:all"), QStringLiteral("OldKitList:all"),
                                   QStringLiteral("NewKitList:all"), QStringLiteral("NewKitList:all"),
                                   QStringLiteral("NewKitList:sel")}));
}

TEST(MenuCommands, ShortcutSeesTheStateOfThisMoment)
{
    Shell s;
    s.w.show();
    s.w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    s.w.updateMenuEnabling();
    ASSERT_FALSE(s.w.menu->item(QStringLiteral("FileSave"))->isEnabled());
    // A kit arrives after the last update; Save's shortcut must find the item on.
    TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("N"));
    s.w.NewKitList->setFocus();
    QTest::keyClick(s.w.NewKitList, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(s.w.saveCalls, 1);
    // And the other way round: with the library emptied the shortcut does nothing.
    s.w.clearNewKits();
    QTest::keyClick(s.w.NewKitList, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(s.w.saveCalls, 1);
}

TEST(MenuCommands, SaveButtonFollowsFileSave)
{
    Shell s;
    s.w.show();
    auto saveItemOn = [&s] {
        s.w.updateMenuEnabling();
        return s.w.menu->item(QStringLiteral("FileSave"))->isEnabled();
    };
    // An empty New Library: both off, and a click saves nothing.
    EXPECT_FALSE(saveItemOn());
    EXPECT_FALSE(s.w.bvlSaveFile->isEnabled());
    QTest::mouseClick(s.w.bvlSaveFile, Qt::LeftButton);
    EXPECT_EQ(s.w.saveCalls, 0);
    // A kit arrives: both on.
    TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("N"));
    EXPECT_TRUE(saveItemOn());
    EXPECT_TRUE(s.w.bvlSaveFile->isEnabled());
    QTest::mouseClick(s.w.bvlSaveFile, Qt::LeftButton);
    EXPECT_EQ(s.w.saveCalls, 1);
    // Emptied again: both off.
    s.w.clearNewKits();
    EXPECT_FALSE(saveItemOn());
    EXPECT_FALSE(s.w.bvlSaveFile->isEnabled());
}

// Delete Selection and the other Edit items a list has no command for are
// off while that list has the keyboard, whatever the other list shows
// selected; where they are on, their keys act on the list their words name.
TEST(MenuEnabling, AnEditItemIsOnOnlyWhereItActs)
{
    struct Case {
        const char* where;
        bool sourceFocused;
        int sourceRow;        // selected in the source list, -1 none
        bool deleteOn;        // Delete Selection, and whether Ctrl+L deletes
    };
    const Case cases[] = {
        {"source list, a kit selected in it", true, 0, false},
        {"source list, nothing selected in it", true, -1, false},
        {"New Library", false, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Shell s;
        s.select(QStringLiteral("TD-20"));
        s.w.show();
        s.w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
        TestWindow::addKitRow(s.w.OldKitList, QStringLiteral("Source"));
        for (const char* name : {"K1", "K2"})
            TestWindow::addKitRow(s.w.NewKitList, QLatin1String(name));
        KitListView* list = c.sourceFocused ? s.w.OldKitList : s.w.NewKitList;
        list->setFocus(Qt::TabFocusReason);
        s.w.NewKitList->rows().selectAll();
        if (c.sourceRow >= 0)
            s.w.OldKitList->rows().setSelected(c.sourceRow, true);
        s.w.updateMenuEnabling();
        EXPECT_EQ(s.w.menu->item(QStringLiteral("EditDeleteSelection"))->isEnabled(), c.deleteOn);
        if (c.sourceFocused) {
            for (const char* name : {"EditCut", "EditPaste", "EditPasteSpecial", "EditPasteHead", "EditPasteRim",
                                     "EditPasteToAllKits", "EditDeleteAll", "EditSwapHeadandRim",
                                     "EditChangeRideBell", "EditRename", "EditChangeInstrument"})
                EXPECT_FALSE(s.w.menu->item(QLatin1String(name))->isEnabled()) << name;
        }
        s.prompts.answers.enqueue(1);   // Delete, if asked
        QTest::keyClick(list, Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(s.w.NewKitList->rows().rowCount(), c.deleteOn ? 0 : 2);
        EXPECT_EQ(s.prompts.shown.size(), c.deleteOn ? 1 : 0);
    }
}

namespace {

// What a command can change, seen from outside: both lists' rows and
// selections, the clipboard, the questions asked, the keyboard's place and
// the first kit number. A command that changes none of it did nothing.
QString effectSeen(Shell& s)
{
    QString seen;
    for (KitListView* list : {s.w.OldKitList, s.w.NewKitList}) {
        const KitRowModel& rows = list->rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            seen += QStringLiteral("%1%2:").arg(quintptr(rows.kitAt(r).get())).arg(rows.isSelected(r));
        seen += QLatin1Char('|');
    }
    seen += QStringLiteral("%1|%2/%3|%4|%5|%6")
                .arg(quintptr(s.w.kitClip.get()))
                .arg(s.prompts.shown.size())
                .arg(s.prompts.instrumentChoosers)
                .arg(quintptr(QApplication::focusWidget()))
                .arg(quintptr(QApplication::activePopupWidget()))
                .arg(s.w.kitNumber->text());
    return seen;
}

} // namespace

// With the keyboard outside both lists (First Kit #, a pop-up, a button, or
// nowhere) every Edit item either acts when chosen or is off: Delete All,
// Select All and the other list commands have no list to act on there.
TEST(MenuEnabling, AnEnabledEditItemActsWhereverTheKeyboardIs)
{
    struct Place {
        const char* where;
        QWidget* (*widget)(TestWindow&);   // null result: nothing focused
    };
    const Place places[] = {
        {"First Kit #", [](TestWindow& w) -> QWidget* { return w.kitNumber; }},
        {"the model pop-up", [](TestWindow& w) -> QWidget* { return w.ModuleSelection; }},
        {"the What to Copy pop-up", [](TestWindow& w) -> QWidget* { return w.whatToCopy; }},
        {"the Copy button", [](TestWindow& w) -> QWidget* { return w.CopyButton; }},
        {"nothing focused", [](TestWindow&) -> QWidget* { return nullptr; }},
    };
    const char* const items[] = {"EditUndo", "EditRedo", "EditChangeInstrument", "EditRename", "EditCut",
                                 "EditCopy", "EditPaste", "EditPasteSpecial", "EditPasteHead", "EditPasteRim",
                                 "EditPasteToAllKits", "EditSelectAll", "EditSelectNone", "EditDeleteAll",
                                 "EditDeleteSelection", "EditKit", "EditSwapHeadandRim", "EditChangeRideBell"};
    int acted = 0;
    for (const bool padSelected : {false, true}) {
    for (const Place& p : places) {
        for (const char* item : items) {
            SCOPED_TRACE(std::string(p.where) + (padSelected ? ", a pad row selected, " : ", a kit selected, ")
                         + item);
            // The instrument list loaded below goes with the window.
            struct DropInstruments {
                ~DropInstruments() { drumUtilities::initInstruments(QString()); }
            } dropInstruments;
            Shell s;
            ASSERT_NO_FATAL_FAILURE(showWithTwoKits(s));
            TestWindow::addKitRow(s.w.OldKitList, QStringLiteral("Source"));
            // A kit on the clipboard and the first kit selected, so that
            // the paste items and Rename have something to work with.
            s.w.NewKitList->setFocus();
            s.w.NewKitList->rows().setSelected(0, true);
            ASSERT_TRUE(s.w.chooseMenuItem(QStringLiteral("EditCopy")));
            if (padSelected) {
                // The first pad's head instrument clicked: Change Instrument
                // offers the head's chooser.
                KitRowModel& rows = s.w.NewKitList->rows();
                rows.setExpanded(0, true);
                rows.selectNone();
                rows.setSelected(1, true);
                s.w.NewKitList_CellClick(1, 0, 0, 0);
                ASSERT_EQ(rows.selectedRow(), 1);
                // An instrument list for the chooser to show.
                drumUtilities::initInstruments(QStringLiteral(
                    "<Instruments><InstrumentName NUM=\"1\" ID=\"1\">Kick</InstrumentName></Instruments>"));
            }
            if (QWidget* w = p.widget(s.w)) {
                w->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(QApplication::focusWidget(), w);
            } else {
                s.w.NewKitList->clearFocus();
                ASSERT_EQ(s.w.focusWidget(), nullptr);
            }
            s.w.updateMenuEnabling();
            if (!s.w.menu->item(QLatin1String(item))->isEnabled())
                continue;
            for (int i = 0; i < 3; ++i)
                s.prompts.answers.enqueue(1);
            const QString before = effectSeen(s);
            s.w.chooseMenuItem(QLatin1String(item));
            EXPECT_NE(effectSeen(s).toStdString(), before.toStdString()) << "an enabled item did nothing";
            ++acted;
            // Rename leaves a cell editor open: end it while the window lives.
            s.w.commitListEdits();
        }
    }
    }
    // Rename acts on the New Library's selected kit, and Change Instrument
    // on its selected pad, from every place.
    EXPECT_GE(acted, 10);
}

// Delete All's own key with the cursor in First Kit #: it is off there and
// the key neither asks nor deletes; from the New Library it asks and empties
// it.
TEST(MenuEnabling, DeleteAllKeyActsOnlyFromTheNewLibrary)
{
    Shell s;
    ASSERT_NO_FATAL_FAILURE(showWithTwoKits(s));
    s.w.kitNumber->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), s.w.kitNumber);
    s.prompts.answers.enqueue(1);
    QTest::keyClick(s.w.kitNumber, Qt::Key_D, Qt::ControlModifier);
    const bool on = s.w.menu->item(QStringLiteral("EditDeleteAll"))->isEnabled();
    const bool acted = !s.prompts.shown.isEmpty() || s.w.NewKitList->rows().rowCount() != 2;
    EXPECT_TRUE(!on || acted) << "Delete All was on and did nothing";
    EXPECT_FALSE(on);
    EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 2);
    // From the New Library the same key asks, and Delete empties it.
    s.w.NewKitList->setFocus(Qt::TabFocusReason);
    QTest::keyClick(s.w.NewKitList, Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(s.prompts.shown.size(), 1);
    EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 0);
}

// MIDI > Send Selected Kits (its key, Ctrl+M) and Send All Kits act on the
// list the keyboard is in, as the Edit items do, whichever list was clicked
// last; each is off where that list has no kit to send, and the send dialog
// names the list.
TEST(MenuEnabling, SendItemsActOnTheListTheKeyboardIsIn)
{
    struct Case {
        const char* where;
        bool sourceFocused;   // the list the keyboard is in; the other was clicked last
        QList<int> sourceSelected;
        QList<int> newSelected;
        int newKits;
        const char* kitSent;   // the send dialog's caption; empty: off, nothing sent
        const char* allSent;
    };
    const Case cases[] = {
        {"source list, three selected there and one in the New Library", true, {0, 1, 2}, {1}, 2,
         "3 Selected Kits of the Source Library", "All 5 Kits of the Source Library"},
        {"source list, three selected there and none in the New Library", true, {0, 1, 2}, {}, 2,
         "3 Selected Kits of the Source Library", "All 5 Kits of the Source Library"},
        {"source list, none selected there", true, {}, {1}, 2, "", "All 5 Kits of the Source Library"},
        {"New Library, one selected there", false, {0, 1, 2}, {1}, 2, "1 Selected Kit of the New Library",
         "All 2 Kits of the New Library"},
        {"New Library, none selected there", false, {0, 1, 2}, {}, 2, "", "All 2 Kits of the New Library"},
        {"New Library, empty", false, {0, 1, 2}, {}, 0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Shell s;
        s.w.show();
        s.w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
        s.select(QStringLiteral("TD-20"));
        for (int k = 0; k < 5; ++k)
            TestWindow::addKitRow(s.w.OldKitList, QStringLiteral("S%1").arg(k + 1));
        for (int k = 0; k < c.newKits; ++k)
            TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("N%1").arg(k + 1));
        for (int r : c.sourceSelected)
            s.w.OldKitList->rows().setSelected(r, true);
        for (int r : c.newSelected)
            s.w.NewKitList->rows().setSelected(r, true);
        KitListView* keyboard = c.sourceFocused ? s.w.OldKitList : s.w.NewKitList;
        s.w.lastSelectedList = c.sourceFocused ? s.w.NewKitList : s.w.OldKitList;
        keyboard->setFocus(Qt::BacktabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), keyboard);
        s.w.updateMenuEnabling();
        EXPECT_EQ(s.w.menu->item(QStringLiteral("MIDISendKit"))->isEnabled(), *c.kitSent != 0);
        EXPECT_EQ(s.w.menu->item(QStringLiteral("MIDISendAll"))->isEnabled(), *c.allSent != 0);
        const QByteArray from = keyboard->objectName().toLatin1();

        QTest::keyClick(keyboard, Qt::Key_M, Qt::ControlModifier);
        s.w.chooseMenuItem(QStringLiteral("MIDISendAll"));
        QStringList sent;
        QList<QByteArray> bytes;
        for (const RecordingDialogs::Send& send : s.dialogs.sends) {
            sent << send.name;
            bytes << send.bytes;
        }
        QStringList expected;
        QList<QByteArray> expectedBytes;
        if (*c.kitSent) {
            expected << QLatin1String(c.kitSent);
            expectedBytes << "SYSEX:" + from + ":selected";
        }
        if (*c.allSent) {
            expected << QLatin1String(c.allSent);
            expectedBytes << "SYSEX:" + from + ":all";
        }
        EXPECT_EQ(sent, expected);
        EXPECT_EQ(bytes, expectedBytes);
    }
}
