// The Edit commands on the shown main window: chosen by their shortcuts on
// the focused list, from the lists' contextual menus and from the toolbar,
// checked on the rows and the kits' bytes.

#include "ReadingFixture.h"
#include "WindowInput.h"

#include "backup/TD0SetupInfo.h"
#include "library/KitEditorLauncher.h"
#include "library/KitListOps.h"
#include "library/RowFunctions.h"
#include "library/PasteSpecialChooser.h"
#include "support/SysexBuilder.h"
#include "widgets/CopyListboxes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace SysexBuilder;

namespace {

const QByteArray kTD20 = bytes({0x00, 0x7A});

QPoint cellPoint(KitListView* v, int row, int column, bool triangle = false)
{
    const QRect r = v->visualRect(v->model()->index(row, column));
    const int indent = 16 * (1 + v->rows().depth(row));
    if (triangle)
        return QPoint(r.left() + 8, r.center().y());
    return QPoint(column == 0 ? r.left() + indent + 10 : r.center().x(), r.center().y());
}

void click(KitListView* v, int row, int column = 0, bool triangle = false)
{
    QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, cellPoint(v, row, column, triangle));
}

// A contextual click on a cell: the press the list sees, then the request
// for the menu. Returns the menu shown, or null.
QMenu* contextClick(KitListView* v, int row, int column = 0)
{
    const QPoint p = cellPoint(v, row, column);
    QTest::mouseClick(v->viewport(), Qt::RightButton, Qt::NoModifier, p);
    QContextMenuEvent request(QContextMenuEvent::Mouse, p, v->viewport()->mapToGlobal(p));
    QApplication::sendEvent(v->viewport(), &request);
    return static_cast<CopyListboxBase*>(v)->shownContextMenu();
}

QStringList entries(const QMenu* m)
{
    QStringList out;
    for (const QAction* a : m->actions())
        out << a->objectName() + QLatin1Char('=') + a->text();
    return out;
}

// Chooses the entry of that item name and closes the menu.
void choose(QMenu* m, const char* name)
{
    for (QAction* a : m->actions()) {
        if (a->objectName() == QLatin1String(name)) {
            a->trigger();
            m->close();
            return;
        }
    }
    ADD_FAILURE() << "no entry " << name;
}

struct Chooser : PasteSpecialChooser {
    QVector<qint64>* map = nullptr;
    int shown = 0;
    bool showPasteSpecial(const DrumKitPtr&, const QStringList& pads, QVector<qint64>& m, const QString&) override
    {
        ++shown;
        map = &m;
        m = QVector<qint64>(2 * pads.size(), 0);
        m[0] = 3;   // pad 1 head from the clipboard's pad 2 head
        m[2] = 1;   // pad 2 head from its pad 1 head
        return true;
    }
};

struct Launcher : KitEditorLauncher {
    QList<QPair<QString, int>> opened;
    const KitRowModel* list = nullptr;
    bool openEditor(const QString& model, KitRowModel& l, int row) override
    {
        opened.append({model, row});
        list = &l;
        return true;
    }
};

struct ShownLists : ReadingShell<> {
    KitListView* src;
    KitListView* dst;
    ShownLists() : ReadingShell<>(QStringLiteral("TD-20"))
    {
        w.show();
        w.activateWindow();
        select(QStringLiteral("TD-20"));
        QByteArray dump;
        for (int k = 0; k < 5; ++k)
            dump += gen2Kit(kTD20, k, gen2Image("K" + QByteArray::number(k + 1), 2188));
        w.loadFile(write(QStringLiteral("kits.syx"), dump));
        src = w.OldKitList;
        dst = w.NewKitList;
        w.bvlSelectAllNewKits1->click();
        w.CopyButton->click();
    }
    KitRowModel& fresh() { return dst->rows(); }
    void key(KitListView* v, Qt::Key k, Qt::KeyboardModifiers m = Qt::ControlModifier)
    {
        v->setFocus();
        QTest::keyClick(v, k, m);
    }
};

} // namespace

TEST(ListControls, EditMenuByShortcutOnTheFocusedList)
{
    ShownLists s;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    KitRowModel& rows = s.fresh();
    ASSERT_EQ(s.column(rows, 0), QStringList({"K1", "K2", "K3", "K4", "K5"}));
    const DrumKitPtr k2 = rows.kitAt(1);

    // Cut kit 2 of 5: the rest numbered 1 to 4 from First Kit # 1.
    click(s.dst, 1);
    s.key(s.dst, Qt::Key_X);
    EXPECT_EQ(s.column(rows, 0), QStringList({"K1", "K3", "K4", "K5"}));
    EXPECT_EQ(s.column(rows, 2), QStringList({"1", "2", "3", "4"}));
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (4 kits, 46 slots remaining)"));
    EXPECT_EQ(s.w.kitClip, k2);

    // Pasted onto K5: a copy of the cut kit, byte for byte.
    click(s.dst, 3);
    s.key(s.dst, Qt::Key_V);
    EXPECT_EQ(s.column(rows, 0), QStringList({"K1", "K3", "K4", "K2"}));
    EXPECT_EQ(rows.kitAt(3)->toBinary(), k2->toBinary());
    EXPECT_NE(rows.kitAt(3), k2);

    // Copy in the source list: its own kit goes on the clipboard.
    click(s.src, 4);
    s.key(s.src, Qt::Key_C);
    EXPECT_EQ(s.w.kitClip, s.src->rows().kitAt(4));

    // With nothing selected in the source list Copy is off: its keys copy
    // nothing, to the program's clipboard or the system's.
    QGuiApplication::clipboard()->setText(QStringLiteral("marker"));
    s.src->rows().selectNone();
    s.key(s.src, Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("marker"));
    EXPECT_EQ(s.w.kitClip, s.src->rows().kitAt(4));
    // Cut and Paste reach no handler of the source list.
    click(s.src, 0);
    s.key(s.src, Qt::Key_X);
    s.key(s.src, Qt::Key_V);
    EXPECT_EQ(s.src->rows().rowCount(), 5);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("marker"));

    // Pads: copy pad 2 of K1, paste its head only onto pad 4, swap pad 4.
    click(s.dst, 0, 0, true);
    const DrumKitPtr k1 = rows.kitAt(0);
    click(s.dst, 2);
    s.key(s.dst, Qt::Key_C);
    EXPECT_EQ(s.w.instrClip, k1->getInstrument(2));
    const QString rim4 = k1->getInstrName(4, false);
    click(s.dst, 4);
    s.key(s.dst, Qt::Key_H);
    // Each pad command puts a changed copy of the kit into its row.
    const DrumKitPtr pasted = rows.kitAt(0);
    EXPECT_EQ(pasted->getInstrName(4, true), k1->getInstrName(2, true));
    EXPECT_EQ(pasted->getInstrName(4, false), rim4);
    EXPECT_EQ(rows.cell(4, 0), k1->getInstrName(2, true));
    const QByteArray before = pasted->getInstrument(4);
    s.key(s.dst, Qt::Key_W);
    EXPECT_NE(rows.kitAt(0)->getInstrument(4), before);
    EXPECT_EQ(rows.kitAt(0)->getInstrName(4, false), k1->getInstrName(2, true));
    EXPECT_EQ(rows.cell(4, 1), k1->getInstrName(2, true));
    EXPECT_EQ(rows.selectedRow(), 4);
    EXPECT_EQ(pasted->getInstrument(4), before);

    // Delete Selection on a pad row takes its kit, once the user agrees to
    // losing the whole kit; Delete All empties the list.
    s.key(s.dst, Qt::Key_L);
    EXPECT_EQ(s.prompts.shown.value(s.prompts.shown.size() - 1),
              QStringLiteral("Delete kit 1 (K1) with all its pads?  Edit > Undo takes it back."));
    EXPECT_EQ(rows.kitAt(0)->getName(), k1->getName());
    s.prompts.answers.enqueue(1);
    s.key(s.dst, Qt::Key_L);
    EXPECT_EQ(s.column(rows, 0), QStringList({"K3", "K4", "K2"}));
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (3 kits, 47 slots remaining)"));
    // Delete All asks first: a stray Ctrl+D answered with Cancel keeps the kits.
    s.key(s.dst, Qt::Key_D);
    EXPECT_EQ(s.prompts.shown.value(s.prompts.shown.size() - 1),
              QStringLiteral("Delete all 3 kits of the New Library?  Edit > Undo takes it back."));
    EXPECT_EQ(s.column(rows, 0), QStringList({"K3", "K4", "K2"}));
    s.prompts.answers.enqueue(1);
    s.key(s.dst, Qt::Key_D);
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (0 kits, 50 slots remaining)"));
}

// A kit cut from the New Library, then another library of the model opened
// to find where it belongs: the kit and the pad wait on the clipboard; only
// the setup slot, which named a row of the old source list, empties.
TEST(ListControls, ClipboardKitsOutliveAnotherLibraryOfTheModel)
{
    ShownLists s;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    KitRowModel& rows = s.fresh();
    const DrumKitPtr k2 = rows.kitAt(1);
    click(s.dst, 1);
    s.key(s.dst, Qt::Key_X);
    ASSERT_EQ(s.w.kitClip, k2);
    click(s.dst, 0, 0, true);
    click(s.dst, 2);                    // pad 2 of K1
    s.key(s.dst, Qt::Key_C);
    const QByteArray pad = rows.kitAt(0)->getInstrument(2);
    ASSERT_EQ(s.w.instrClip, pad);
    s.w.td0Clip = 0;                    // as if the source's setup row was copied

    QByteArray other;
    for (int k = 0; k < 2; ++k)
        other += gen2Kit(kTD20, k, gen2Image("Other" + QByteArray::number(k + 1), 2188));
    s.w.loadFile(s.write(QStringLiteral("other.syx"), other));
    ASSERT_EQ(s.column(s.src->rows(), 0), QStringList({"Other1", "Other2"}));
    EXPECT_EQ(s.w.kitClip, k2);
    EXPECT_EQ(s.w.instrClip, pad);
    EXPECT_EQ(s.w.td0Clip, -1);

    // The cut kit goes where it belongs: over the kit after K1's pads.
    int k3 = 0;
    while (k3 < rows.rowCount() && !(rows.isKitRow(k3) && rows.cell(k3, 0) == QStringLiteral("K3")))
        ++k3;
    ASSERT_LT(k3, rows.rowCount());
    click(s.dst, k3);
    s.key(s.dst, Qt::Key_V);
    EXPECT_EQ(rows.cell(k3, 0), QStringLiteral("K2"));
    EXPECT_EQ(rows.kitAt(k3)->toBinary(), k2->toBinary());
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
}

// Edit > Rename edits the kit's name whatever column of it was clicked,
// its number column included.
TEST(ListControls, RenameByShortcutRenamesFromEveryColumn)
{
    ShownLists s;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    KitRowModel& rows = s.fresh();
    for (int column : {0, 1, 2}) {
        SCOPED_TRACE(column);
        click(s.dst, 1, column);
        s.key(s.dst, Qt::Key_N);
        QLineEdit* editor = openCellEditor(s.dst);
        ASSERT_NE(editor, nullptr) << "no cell editor open";
        EXPECT_EQ(editor->maxLength(), 12);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Renamed %1").arg(column));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(rows.cell(1, 0), QStringLiteral("Renamed %1").arg(column));
        EXPECT_EQ(rows.kitAt(1)->getName(), QStringLiteral("Renamed %1").arg(column));
        EXPECT_EQ(rows.cell(1, 2), QStringLiteral("2"));
    }
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
}

// Renames row `row` of the New Library by Ctrl+N and types `text` over its
// name, leaving the cell open; the cell's field, or null.
QLineEdit* startRenaming(ShownLists& s, int row, const char* text)
{
    click(s.dst, row);
    s.key(s.dst, Qt::Key_N);
    QLineEdit* editor = openCellEditor(s.dst);
    if (editor) {
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(text));
    }
    return editor;
}

// A name still being typed when the window is closed by its shortcut: the
// save question weighs, and Save would write, the library with that name.
TEST(ListControls, NameStillBeingTypedReachesItsKitBeforeTheSaveQuestion)
{
    ShownLists s;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    KitRowModel& rows = s.fresh();
    s.w.newLibrarySaved(QString());
    QLineEdit* editor = startRenaming(s, 1, "Typed");
    ASSERT_NE(editor, nullptr) << "no cell editor open";
    s.prompts.answers.enqueue(2);  // Cancel
    QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_EQ(s.prompts.shown.size(), 1) << "the renamed library is offered for saving";
    EXPECT_TRUE(s.prompts.shown[0].startsWith(QStringLiteral("The New Library list contains 5 kits.")));
    EXPECT_EQ(rows.kitAt(1)->getName().trimmed(), QStringLiteral("Typed"));
    EXPECT_TRUE(s.w.isVisible());
}

// A kit name still being typed in the New Library when a command that
// takes no focus runs (a toolbar button, a menu shortcut): the name goes to
// its kit first, so the command works on it. Without that, the Edit button
// opened the editor on the old name and its OK put the old name back, and
// Send sent the old name.
TEST(ListControls, NameStillBeingTypedReachesItsKitBeforeACommand)
{
    struct Sends : ShellDialogs {
        QList<QByteArray> sent;
        void sendSysex(const QString&, const QByteArray& bytes, QWidget*) override { sent << bytes; }
    };
    enum class Way { EditButtonThenOk, SendShortcut };
    for (Way way : {Way::EditButtonThenOk, Way::SendShortcut}) {
        SCOPED_TRACE(static_cast<int>(way));
        ShownLists s;
        Sends sends;
        s.w.setDialogs(&sends);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
        KitRowModel& rows = s.fresh();
        QLineEdit* editor = startRenaming(s, 1, "Typed");
        ASSERT_NE(editor, nullptr) << "no cell editor open";

        if (way == Way::EditButtonThenOk) {
            QTest::mouseClick(s.w.bvlEditCosm, Qt::LeftButton);
            ASSERT_TRUE(pressOkInShownDialog(s.w)) << "the Edit button opens the kit editor";
        } else {
            QTest::keyClick(editor, Qt::Key_M, Qt::ControlModifier);
            ASSERT_EQ(sends.sent.size(), 1) << "Send Selected Kits sends the kit";
            EXPECT_TRUE(sends.sent[0].contains("Typed"));
        }
        EXPECT_EQ(s.column(rows, 0), QStringList({"K1", "Typed", "K3", "K4", "K5"}));
        EXPECT_EQ(rows.kitAt(1)->getName().trimmed(), QStringLiteral("Typed"));
    }
}

// The Select All and Select None buttons, like every toolbar button, leave
// the keyboard focus where it was: Ctrl+V after a Select All over the source
// list still pastes into the New Library.
TEST(ListControls, SelectButtonsLeaveTheFocusWhereItWas)
{
    ShownLists s;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    KitRowModel& rows = s.fresh();
    click(s.src, 2);
    s.key(s.src, Qt::Key_C);            // K3 on the clipboard
    click(s.dst, 0);
    ASSERT_EQ(QApplication::focusWidget(), s.dst);
    QTest::mouseClick(s.w.bvlSelectAllNewKits1, Qt::LeftButton);
    EXPECT_EQ(s.src->rows().selectedCount(), 5);
    EXPECT_EQ(QApplication::focusWidget(), s.dst);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(s.column(rows, 0), QStringList({"K3", "K2", "K3", "K4", "K5"}));

    // The New Library's buttons, pressed while the source list has the focus.
    click(s.src, 0);
    ASSERT_EQ(QApplication::focusWidget(), s.src);
    for (QToolButton* b : {s.w.bvlSelectAllNewKits, s.w.bvlSelectNoneNewKits}) {
        QTest::mouseClick(b, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), s.src) << b->objectName().toStdString();
    }
    EXPECT_EQ(rows.selectedRow(), -1);
}

TEST(ListControls, ContextualMenusOnTheShownWindow)
{
    ShownLists s;
    KitRowModel& rows = s.fresh();
    Chooser chooser;
    s.w.setPasteSpecialChooser(&chooser);

    // A pad row clicked in the source list gathers nothing; a contextual
    // click on a kit row afterwards leaves that mode.
    click(s.src, 0, 0, true);
    click(s.src, 2);
    ASSERT_EQ(s.src->selectionMode(), QAbstractItemView::SingleSelection);
    QMenu* m = contextClick(s.src, 0);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(s.src->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(entries(m), QStringList({"EditCopy=&Copy"}));
    choose(m, "EditCopy");
    EXPECT_EQ(s.w.kitClip, s.src->rows().kitAt(0));

    // The new library's kit row: paste the copied kit over K3.
    m = contextClick(s.dst, 2);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(entries(m),
              QStringList({"EditRename=Rename", "EditCut=Cu&t", "EditCopy=&Copy", "EditPaste=&Paste",
                           "EditPasteSpecial=Paste Special", "EditDeleteSelection=De&lete Selection",
                           "EditKit=&Edit COSM", "EditSelectNone=Select &None", "EditDeleteAll=&Delete All"}));
    choose(m, "EditPaste");
    EXPECT_EQ(s.column(rows, 0), QStringList({"K1", "K2", "K1", "K4", "K5"}));
    EXPECT_EQ(rows.kitAt(2)->toBinary(), s.w.kitClip->toBinary());

    // Paste Special over two selected kits through the window's own map.
    rows.selectNone();
    rows.setSelected(3, true);
    rows.setSelected(4, true);
    const DrumKitPtr clip = s.w.kitClip;
    m = contextClick(s.dst, 4);
    ASSERT_NE(m, nullptr);
    choose(m, "EditPasteSpecial");
    EXPECT_EQ(chooser.shown, 1);
    EXPECT_EQ(chooser.map, &s.w.pasteMap);
    for (int r : {3, 4}) {
        EXPECT_EQ(rows.kitAt(r)->getInstrName(1, true), clip->getInstrName(2, true)) << r;
        EXPECT_EQ(rows.kitAt(r)->getInstrName(2, true), clip->getInstrName(1, true)) << r;
    }
    EXPECT_EQ(s.w.pasteMap[0], 3);
    // The map as the dialog left it is what the preferences keep.
    s.w.writePreferences();
    QFile prefs(QDir(s.prefsDir.path()).filePath(QStringLiteral("pref.txt")));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    EXPECT_TRUE(prefs.readAll().contains("pasteMap,3:0:1:0:0:")) << "pasteMap not saved";

    // An empty new library offers no menu; with rows and no selection only
    // Select None and Delete All. (A click below the last row selects none.)
    rows.selectNone();
    const QPoint below(10, s.dst->viewport()->height() - 5);
    QContextMenuEvent request(QContextMenuEvent::Mouse, below, s.dst->viewport()->mapToGlobal(below));
    QApplication::sendEvent(s.dst->viewport(), &request);
    m = static_cast<CopyListboxBase*>(s.dst)->shownContextMenu();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(entries(m), QStringList({"EditSelectNone=Select &None", "EditDeleteAll=&Delete All"}));
    s.prompts.answers.enqueue(1);
    choose(m, "EditDeleteAll");
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (0 kits, 50 slots remaining)"));
}

TEST(ListControls, ToolbarButtonsAct)
{
    ShownLists s;
    KitRowModel& rows = s.fresh();
    Launcher launcher;
    s.w.setKitEditorLauncher(&launcher);
    const DrumKitPtr k2 = rows.kitAt(1);
    click(s.dst, 1);
    s.w.bvlCut->click();
    EXPECT_EQ(s.w.kitClip, k2);
    EXPECT_EQ(rows.rowCount(), 4);
    click(s.dst, 0);
    s.w.bvlPaste->click();
    EXPECT_EQ(rows.kitAt(0)->toBinary(), k2->toBinary());
    s.w.bvlCopy->click();               // the new library was worked in last
    EXPECT_EQ(s.w.kitClip, rows.kitAt(0));

    // Swap on a pad row of the new library.
    click(s.dst, 1, 0, true);
    click(s.dst, 4);                    // pad 3 of the second kit
    const DrumKitPtr kit = rows.kitAt(1);
    const QString head = kit->getInstrName(3, true);
    s.w.bvlSwapRim->click();
    EXPECT_EQ(kit->getInstrName(3, false), head);

    // Edit opens the model's editor on the list worked in last.
    ASSERT_TRUE(s.w.bvlEditCosm->isEnabled());
    s.w.bvlEditCosm->click();
    ASSERT_EQ(launcher.opened.size(), 1);
    EXPECT_EQ(launcher.opened[0], qMakePair(QStringLiteral("TD-20"), 4));
    EXPECT_EQ(launcher.list, &rows);

    // Delete: the selected pad's kit goes, once the user agrees.
    s.prompts.answers.enqueue(1);
    s.w.DeleteButton->click();
    EXPECT_EQ(s.prompts.shown.value(s.prompts.shown.size() - 1),
              QStringLiteral("Delete kit 2 (K3) with all its pads?  Edit > Undo takes it back."));
    EXPECT_EQ(Functions::folderCount(rows), 3);

    // Select All, then Delete by the button, its menu or the shortcut: each
    // asks what Delete All asks, and a Cancel keeps every kit.
    const QString all3 = QStringLiteral("Delete all 3 kits of the New Library?  Edit > Undo takes it back.");
    s.prompts.shown.clear();
    s.w.bvlSelectAllNewKits->click();
    ASSERT_EQ(rows.selectedCount(), 3);
    s.w.DeleteButton->click();
    s.w.bvlDelete_MouseDown();
    s.w.bvlDelete_Action(0);            // its "Delete Selection" row
    s.key(s.dst, Qt::Key_L);
    EXPECT_EQ(s.prompts.shown, QStringList({all3, all3, all3}));
    EXPECT_EQ(Functions::folderCount(rows), 3);
    s.prompts.answers.enqueue(1);
    s.key(s.dst, Qt::Key_L);
    EXPECT_EQ(rows.rowCount(), 0);
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (0 kits, 50 slots remaining)"));
}

// A careless user: every Edit key pressed on rows where it does not apply,
// menus dismissed, and a full library. Nothing may lose or change a kit.
TEST(ListControls, StrayEditKeysAndMenusLoseNothing)
{
    ShownLists s;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    KitRowModel& rows = s.fresh();
    KitRowModel& source = s.src->rows();
    Chooser chooser;
    s.w.setPasteSpecialChooser(&chooser);
    auto images = [](const KitRowModel& list) {
        QList<QByteArray> out;
        for (int r = 0; r < list.rowCount(); ++r)
            if (const DrumKitPtr k = list.kitAt(r))
                out << k->toBinary();
        return out;
    };
    // Something on every slot, so that a stray paste would show.
    click(s.dst, 1, 0, true);
    click(s.dst, 3);
    s.key(s.dst, Qt::Key_C);
    click(s.dst, 1, 0, true);
    click(s.src, 4);
    s.key(s.src, Qt::Key_C);
    ASSERT_FALSE(s.w.instrClip.isEmpty());
    const DrumKitPtr clip = s.w.kitClip;
    ASSERT_EQ(clip, source.kitAt(4));

    // The setup row of a backup, in front of the kits.
    auto setup = std::make_shared<TD0SetupInfo>();
    for (const char* n : {"Info", "Trig"})
        setup->addItem(QLatin1String(n), QByteArray(8, 's'), QStringLiteral("SETUP"));
    KitListOps::insertSetupRow(rows, setup, QStringLiteral("TD0"));

    const QStringList names = s.column(rows, 0);
    const QList<QByteArray> kits = images(rows);
    const QList<QByteArray> sourceKits = images(source);
    const QString title = s.w.NewLib->title();

    struct Case {
        const char* what;
        KitListView* list;
        int selected;   // -1: none
    };
    const Case cases[] = {
        {"nothing selected in the new library", s.dst, -1},
        // Its own setup is never copied, so no paste can replace it.
        {"the setup row of the new library", s.dst, 0},
        {"nothing selected in the source list", s.src, -1},
        {"a kit of the source list", s.src, 2},
    };
    const Qt::Key keys[] = {Qt::Key_C, Qt::Key_X, Qt::Key_V, Qt::Key_H, Qt::Key_R, Qt::Key_K, Qt::Key_W,
                            Qt::Key_B, Qt::Key_I};
    QGuiApplication::clipboard()->setText(QStringLiteral("marker"));
    for (const Case& c : cases) {
        c.list->rows().selectNone();
        if (c.selected >= 0)
            click(c.list, c.selected);
        for (Qt::Key k : keys)
            s.key(c.list, k);
        s.key(c.list, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
        s.key(c.list, Qt::Key_Delete, Qt::NoModifier);
        s.key(c.list, Qt::Key_Backspace, Qt::NoModifier);
        if (c.selected == -1 && c.list == s.dst)
            s.key(c.list, Qt::Key_L);  // Delete Selection with nothing selected
        QCoreApplication::processEvents();
        EXPECT_EQ(s.column(rows, 0), names) << c.what;
        EXPECT_EQ(images(rows), kits) << c.what;
        EXPECT_EQ(images(source), sourceKits) << c.what;
        // Copy on a kit of the source list is the one key here that acts.
        EXPECT_EQ(s.w.kitClip, c.list == s.src && c.selected >= 0 ? source.kitAt(c.selected) : clip) << c.what;
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("marker")) << c.what;
        EXPECT_EQ(rows.cellTag(0, 1).setup, setup) << c.what;
        EXPECT_EQ(s.w.NewLib->title(), title) << c.what;
        EXPECT_EQ(chooser.shown, 0) << c.what << ": Paste Special needs a selected kit";
        EXPECT_EQ(s.prompts.shown, QStringList()) << c.what;
    }

    // Escape closes a contextual menu and chooses nothing.
    click(s.dst, 2);
    QMenu* m = contextClick(s.dst, 2);
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(QApplication::activePopupWidget(), m);
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_EQ(static_cast<CopyListboxBase*>(s.dst)->shownContextMenu(), nullptr);
    // The offscreen platform leaves no window active once a pop-up closes;
    // a desktop hands the activation back to the main window.
    s.w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    EXPECT_EQ(s.column(rows, 0), names);
    EXPECT_EQ(images(rows), kits);
    // A right-click below the rows of the source list, nothing selected:
    // no menu, the selection mode and the rows as they were.
    source.selectNone();
    const auto mode = s.src->selectionMode();
    const QPoint below(10, s.src->viewport()->height() - 5);
    QTest::mouseClick(s.src->viewport(), Qt::RightButton, Qt::NoModifier, below);
    QContextMenuEvent request(QContextMenuEvent::Mouse, below, s.src->viewport()->mapToGlobal(below));
    QApplication::sendEvent(s.src->viewport(), &request);
    EXPECT_EQ(static_cast<CopyListboxBase*>(s.src)->shownContextMenu(), nullptr);
    EXPECT_EQ(s.src->selectionMode(), mode);
    EXPECT_EQ(images(source), sourceKits);

    // Fill the library to the model's last slot (50 on the TD-20).
    rows.setExpanded(0, false);
    rows.removeRow(0);
    s.w.bvlSelectAllNewKits1->click();
    while (Functions::folderCount(rows) < 50)
        s.w.CopyButton->click();
    ASSERT_EQ(Functions::folderCount(rows), 50);
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (50 kits, 0 slots remaining)"));
    s.w.CopyButton->click();
    EXPECT_EQ(s.prompts.shown.value(0).left(29), QStringLiteral("Your new kit library is full."));
    // A paste replaces the kit it lands on; none is ever added past the end.
    rows.selectNone();
    rows.setSelected(49, true);
    s.key(s.dst, Qt::Key_V);
    rows.selectNone();
    s.key(s.dst, Qt::Key_V);
    s.w.bvlPaste->click();
    EXPECT_EQ(Functions::folderCount(rows), 50);
    EXPECT_EQ(rows.rowCount(), 50);
    EXPECT_EQ(rows.kitAt(49)->toBinary(), s.w.kitClip->toBinary());
    EXPECT_EQ(rows.cell(49, 2), QStringLiteral("50"));

    // Cut the last kit, then the keys again with nothing selected.
    rows.selectNone();
    rows.setSelected(49, true);
    s.key(s.dst, Qt::Key_X);
    EXPECT_EQ(Functions::folderCount(rows), 49);
    EXPECT_EQ(rows.selectedRow(), -1);
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (49 kits, 1 slot remaining)"));
    for (Qt::Key k : {Qt::Key_X, Qt::Key_V, Qt::Key_L})
        s.key(s.dst, k);
    EXPECT_EQ(Functions::folderCount(rows), 49);
    EXPECT_EQ(rows.cell(48, 2), QStringLiteral("49"));
}

namespace {

// A backup's setup row put in front of the new library's kits.
std::shared_ptr<TD0SetupInfo> insertSetup(KitRowModel& rows)
{
    auto setup = std::make_shared<TD0SetupInfo>();
    setup->folderName = QStringLiteral("TD-20 Setup");
    for (const char* n : {"Info", "Trig"})
        setup->addItem(QLatin1String(n), QByteArray(8, 's'), QStringLiteral("SETUP"));
    KitListOps::insertSetupRow(rows, setup, QStringLiteral("TD0"));
    return setup;
}

} // namespace

// Select All, then Ctrl+V with a kit on the clipboard: the box names the kit
// the paste would replace, and Cancel keeps it. With the setup row leading
// the selection the paste cannot land, and the status line says why.
TEST(ListControls, APasteOverASelectionOfManyAsksAndASetupRowFirstSaysWhy)
{
    ShownLists s;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    KitRowModel& rows = s.fresh();
    click(s.src, 4);
    s.key(s.src, Qt::Key_C);
    const DrumKitPtr clip = s.w.kitClip;
    ASSERT_EQ(clip, s.src->rows().kitAt(4));
    const DrumKitPtr first = rows.kitAt(0);
    const QString question = QStringLiteral("Replace kit 1 (K1) with the copied kit K5?  Edit > Undo takes it back.");

    for (const int answer : {0, -1, 1}) {   // Cancel, the box dismissed, Replace
        SCOPED_TRACE(answer);
        s.prompts.shown.clear();
        s.prompts.answers.enqueue(answer);
        s.w.bvlSelectAllNewKits->click();
        ASSERT_EQ(rows.selectedCount(), 5);
        s.key(s.dst, Qt::Key_V);
        EXPECT_EQ(s.prompts.shown, QStringList{question});
        EXPECT_EQ(s.prompts.askedButtons.value(s.prompts.askedButtons.size() - 1),
                  QStringList({"Cancel", "Replace"}));
        if (answer != 1) {
            EXPECT_EQ(rows.kitAt(0), first);
            EXPECT_EQ(s.column(rows, 0), QStringList({"K1", "K2", "K3", "K4", "K5"}));
        }
    }
    EXPECT_EQ(rows.kitAt(0)->toBinary(), clip->toBinary());
    EXPECT_EQ(s.column(rows, 0), QStringList({"K5", "K2", "K3", "K4", "K5"}));

    // The setup row first: nothing pasted, no box, the reason on the status line.
    insertSetup(rows);
    const QList<QByteArray> before = [&] {
        QList<QByteArray> out;
        for (int r = 0; r < rows.rowCount(); ++r)
            out << (rows.kitAt(r) ? rows.kitAt(r)->toBinary() : QByteArray());
        return out;
    }();
    s.prompts.shown.clear();
    s.w.statusBar()->clearMessage();
    s.w.bvlSelectAllNewKits->click();
    ASSERT_TRUE(rows.isSelected(0));
    for (const bool byToolbar : {false, true}) {
        SCOPED_TRACE(byToolbar ? "toolbar" : "Ctrl+V");
        s.w.statusBar()->clearMessage();
        if (byToolbar)
            s.w.bvlPaste->click();
        else
            s.key(s.dst, Qt::Key_V);
        EXPECT_EQ(s.w.statusBar()->currentMessage(),
                  QStringLiteral("Nothing pasted: the selection begins with the setup row, and a kit replaces only "
                                 "a kit. Select the kit to replace."));
        EXPECT_TRUE(s.prompts.shown.isEmpty());
        QList<QByteArray> after;
        for (int r = 0; r < rows.rowCount(); ++r)
            after << (rows.kitAt(r) ? rows.kitAt(r)->toBinary() : QByteArray());
        EXPECT_EQ(after, before);
    }
}

// Deleting the selected setup row, and Delete All with only the setup row
// left, name it and ask; Cancel keeps it.
TEST(ListControls, DeletesThatTakeTheSetupRowNameItAndAsk)
{
    ShownLists s;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&s.w));
    KitRowModel& rows = s.fresh();
    const std::shared_ptr<TD0SetupInfo> setup = insertSetup(rows);

    click(s.dst, 0);
    s.prompts.answers.enqueue(0);   // Cancel
    s.key(s.dst, Qt::Key_L);
    EXPECT_EQ(s.prompts.shown, QStringList{"Delete the setup row (TD-20 Setup)?  Edit > Undo takes it back."});
    EXPECT_EQ(rows.cellTag(0, 1).setup, setup);
    EXPECT_EQ(Functions::folderCount(rows), 5);

    // The kits go (the setup row stays), then Delete All asks about the setup row.
    rows.selectNone();
    for (int r = 1; r <= 5; ++r)
        rows.setSelected(r, true);
    s.prompts.answers.enqueue(1);
    s.key(s.dst, Qt::Key_L);
    ASSERT_EQ(rows.rowCount(), 1);
    ASSERT_EQ(rows.cellTag(0, 1).setup, setup);
    const QString question = QStringLiteral("Delete the setup row (TD-20 Setup) of the New Library?  Edit > Undo "
                                            "takes it back.");
    s.prompts.shown.clear();
    s.prompts.answers.enqueue(0);
    s.key(s.dst, Qt::Key_D);
    EXPECT_EQ(s.prompts.shown, QStringList{question});
    EXPECT_EQ(rows.rowCount(), 1);
    s.prompts.answers.enqueue(1);
    s.key(s.dst, Qt::Key_D);
    EXPECT_EQ(s.prompts.shown, QStringList({question, question}));
    EXPECT_EQ(rows.rowCount(), 0);
}
