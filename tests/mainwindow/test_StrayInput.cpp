// A careless user in the shown main window: a turn of the wheel, an arrow
// key or a letter over a closed pop-up changes nothing; a change of model
// offers an unsaved new library for saving first; and retyping "First Kit #:"
// deletes no kit before the editing ends and the user agrees.

#include "ShellFixture.h"
#include "WindowInput.h"
#include "support/AllPopups.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

void turnWheel(QWidget* w, int delta)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QWheelEvent e(at, w->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &e);
}

struct ShownShell : Shell {
    explicit ShownShell(const QString& model)
    {
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        select(model);
    }
    QStringList numbers() const
    {
        QStringList out;
        const KitRowModel& rows = w.NewKitList->rows();
        for (int r = 0; r < rows.rowCount(); ++r)
            out << rows.cell(r, 2);
        return out;
    }
    void fillNew(int kits)
    {
        for (int k = 0; k < kits; ++k)
            TestWindow::addKitRow(w.NewKitList, QStringLiteral("Kit"));
        w.UpdateNewGroup();
    }
};

QStringList numbersFrom(int first, int count)
{
    QStringList out;
    for (int k = 0; k < count; ++k)
        out << QString::number(first + k);
    return out;
}

} // namespace

TEST(StrayInput, ClosedPopUpsIgnoreTheWheelKeysAndLetters)
{
    ShownShell s(QStringLiteral("TD-12"));
    TestWindow::addKitRow(s.w.OldKitList, QStringLiteral("Source"));
    TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("Unsaved"));
    s.w.whatToCopy->setCurrentIndex(1);
    const int moduleEntry = s.w.ModuleSelection->currentIndex();
    EXPECT_EQ(plainPopups(s.w), QStringList());

    for (QComboBox* box : {static_cast<QComboBox*>(s.w.ModuleSelection), static_cast<QComboBox*>(s.w.whatToCopy)}) {
        SCOPED_TRACE(qPrintable(box->objectName()));
        const int before = box->currentIndex();
        QSignalSpy activated(box, &QComboBox::activated);
        QSignalSpy changed(box, &QComboBox::currentIndexChanged);
        for (int delta : {120, -120, -360, 360}) {
            turnWheel(box, delta);
            EXPECT_EQ(box->currentIndex(), before) << "the wheel turned by " << delta;
        }
        box->setFocus();
        ASSERT_TRUE(box->hasFocus());
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left, Qt::Key_PageDown,
                            Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home})
            QTest::keyClick(box, key);
        EXPECT_EQ(box->currentIndex(), before) << "the arrow keys";
        QTest::keyClicks(box, QStringLiteral("TsB"));
        EXPECT_EQ(box->currentIndex(), before);
        EXPECT_EQ(activated.count(), 0);
        EXPECT_EQ(changed.count(), 0);
        EXPECT_FALSE(box->view()->isVisible());
    }
    EXPECT_EQ(s.w.ModuleSelection->currentIndex(), moduleEntry);
    EXPECT_EQ(s.w.destType, QStringLiteral("TD-12"));
    EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 1);
    EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 1);
    EXPECT_TRUE(s.prompts.shown.isEmpty());

    // Space opens the menu; there the arrows and Return pick as usual.
    s.w.whatToCopy->setFocus();
    QTest::keyClick(s.w.whatToCopy, Qt::Key_Space);
    ASSERT_TRUE(s.w.whatToCopy->view()->isVisible());
    QTest::keyClick(s.w.whatToCopy->view(), Qt::Key_Down);
    QTest::keyClick(s.w.whatToCopy->view(), Qt::Key_Return);
    EXPECT_EQ(s.w.whatToCopy->currentIndex(), 2);
}

TEST(StrayInput, ChangeOfModelOffersTheNewLibraryForSavingFirst)
{
    const QString question = QStringLiteral(
        "The New Library list contains 2 kits.  Do you want to save the new library before changing the module?"
        "\n\nIf you don't save, your changes will be lost.");
    const struct {
        const char* name;
        int answer;          // -1: dismissed
        bool saved;          // what the Save dialog reports
        int saveCalls;
        bool changed;
    } cases[] = {
        {"dismissed", -1, false, 0, false},
        {"cancel", 2, false, 0, false},
        {"don't save", 1, false, 0, true},
        {"save that did not happen", 0, false, 1, false},
        {"saved", 0, true, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ShownShell s(QStringLiteral("TD-12"));
        const int td12 = s.w.ModuleSelection->currentIndex();
        TestWindow::addKitRow(s.w.OldKitList, QStringLiteral("Source"));
        s.fillNew(2);
        const QString caption = s.w.NewLib->title();
        s.w.saveResult = c.saved;
        if (c.answer >= 0)
            s.prompts.answers.enqueue(c.answer);

        pickFromPopup(s.w.ModuleSelection, s.w.ModuleSelection->findText(QStringLiteral("TD-20")));
        EXPECT_EQ(s.prompts.shown, QStringList{question});
        EXPECT_EQ(s.prompts.askedButtons.value(0), (QStringList{QStringLiteral("Save"), QStringLiteral("Don't Save"),
                                                                QStringLiteral("Cancel")}));
        EXPECT_EQ(s.prompts.looks.value(0), PromptLook::caution());
        EXPECT_EQ(s.w.saveCalls, c.saveCalls);
        if (c.changed) {
            EXPECT_EQ(s.w.ModuleSelection->currentText(), QStringLiteral("TD-20"));
            EXPECT_EQ(s.w.destType, QStringLiteral("TD-20"));
            EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 0);
            EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 0);
        } else {
            EXPECT_EQ(s.w.ModuleSelection->currentIndex(), td12);
            EXPECT_EQ(s.w.destType, QStringLiteral("TD-12"));
            EXPECT_EQ(s.w.previousModuleSelection, td12);
            EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 2);
            EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 1);
            EXPECT_EQ(s.w.NewLib->title(), caption);
            // Picking the model shown again only reloads: no question.
            s.prompts.shown.clear();
            pickFromPopup(s.w.ModuleSelection, td12);
            EXPECT_TRUE(s.prompts.shown.isEmpty());
            EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 2);
        }
    }
}

TEST(StrayInput, FirstKitNumberAppliesWhenEditingEnds)
{
    // 40 kits of a 50-kit model, numbered from 1.
    ShownShell s(QStringLiteral("TD-20"));
    s.fillNew(40);
    ASSERT_EQ(s.w.kitNumber->text(), QStringLiteral("1"));
    QLineEdit* field = s.w.kitNumber;

    // The user means 5: Backspace, then 5. Nothing happens while typing.
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_End);
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(field->text(), QString());
    QTest::keyClick(field, Qt::Key_5);
    EXPECT_EQ(field->text(), QStringLiteral("5"));
    EXPECT_EQ(s.numbers(), numbersFrom(1, 40));
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (40 kits, 10 slots remaining)"));
    // Return applies it: every kit stays.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(s.numbers(), numbersFrom(5, 40));
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (40 kits, 6 slots remaining)"));
    EXPECT_TRUE(s.prompts.shown.isEmpty());

    // 15 would push four kits past kit 50: asked first, Tab ends the editing,
    // Cancel puts 5 back and keeps them all.
    const QString question = QStringLiteral("The maximum kit number supported by your module is 50.  Starting at "
                                            "kit 15, the last 4 kits of your kit library do not fit.  Delete them?");
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("15"));
    s.prompts.answers.enqueue(0);
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(s.prompts.shown, QStringList{question});
    EXPECT_EQ(field->text(), QStringLiteral("5"));
    EXPECT_EQ(s.numbers(), numbersFrom(5, 40));
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (40 kits, 6 slots remaining)"));

    // Again, left by a click into the list, and agreed to.
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("15"));
    s.prompts.answers.enqueue(1);
    QTest::mouseClick(s.w.NewKitList->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 5));
    // Asked once the click is known to be no double-click.
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_EQ(s.prompts.shown,
              (QStringList{question, question,
                           QStringLiteral("The maximum kit number supported by your module is 50.  4 kits were "
                                          "deleted from the end of your kit library.")}));
    EXPECT_EQ(field->text(), QStringLiteral("15"));
    EXPECT_EQ(s.numbers(), numbersFrom(15, 36));
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (36 kits, 0 slots remaining)"));
}

// "First Kit #:" retyped and the Edit button clicked before the typing
// ended: the number is applied (and the question of kits that no longer fit
// answered) before the editor copies the kits, so its OK numbers the kits
// as the field says and brings back no kit the user agreed to delete.
// A first kit number still being typed when a menu shortcut saves: the
// library is saved numbered from it, not from the number before.
TEST(StrayInput, FirstKitNumberStillBeingTypedIsAppliedBeforeAMenuCommand)
{
    ShownShell s(QStringLiteral("TD-20"));
    s.fillNew(5);
    QLineEdit* field = s.w.kitNumber;
    QTest::mouseClick(field, Qt::LeftButton);
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, QStringLiteral("3"));
    // File > Save as its shortcut runs it, the field keeping the focus; the
    // save dialog is cancelled.
    s.w.chooseMenuItem(QStringLiteral("FileSave"));
    EXPECT_FALSE(field->isModified());
    EXPECT_EQ(s.numbers(), numbersFrom(3, 5));
}

TEST(StrayInput, FirstKitNumberStillBeingTypedIsAppliedBeforeTheEditorOpens)
{
    struct Case {
        int answer;            // to "Delete them?": 0 Cancel, 1 OK
        const char* field;     // "First Kit #:" afterwards
        int first, count;      // the kits after the editor's OK
    };
    for (const Case& c : {Case{0, "1", 1, 40}, Case{1, "15", 15, 36}}) {
        SCOPED_TRACE(c.answer);
        ShownShell s(QStringLiteral("TD-20"));
        s.fillNew(40);
        QTest::mouseClick(s.w.NewKitList->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(40, 5));
        ASSERT_EQ(s.w.NewKitList->rows().selectedRow(), 0);
        QLineEdit* field = s.w.kitNumber;
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("15"));
        s.prompts.answers.enqueue(c.answer);

        QTest::mouseClick(s.w.bvlEditCosm, Qt::LeftButton);
        ASSERT_TRUE(pressOkInShownDialog(s.w)) << "the Edit button opens the kit editor";

        EXPECT_EQ(s.prompts.shown.size(), c.answer == 0 ? 1 : 2) << s.prompts.shown.join('|').toStdString();
        EXPECT_EQ(field->text(), QLatin1String(c.field));
        EXPECT_EQ(s.numbers(), numbersFrom(c.first, c.count));
    }
}
