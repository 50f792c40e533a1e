// A careless user in every kit editor: the wheel turned over every pop-up and
// grid cell, keys pressed where the focus happens to be, the kit arrows
// clicked while a cell is still open, the window closed mid-edit. None of it
// may change a kit the user did not edit, or lose one. The kits are the
// model's real blank kits from the built Resources folder.

#include "EditorFixtures.h"
#include "EditorWindows.h"
#include "app/App.h"
#include "editors/COSMEditor.h"
#include "editors/KitControls.h"
#include "editors/ParameterGridView.h"
#include "editors/td3Editor.h"
#include "editors/td6Editor.h"
#include "editors/td9Editor.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace editorTest;

namespace {

struct CarelessShell {
    QTemporaryDir prefsDir;
    EditorPrompts prompts;
    App app{prompts};
    Window1 w{app, prompts, prefsDir.path()};
    QString model;

    explicit CarelessShell(const QString& m) : model(m)
    {
        drumUtilities::resetState();
        app.setMainWindow(&w);
        w.show();
        const int at = w.ModuleSelection->findText(model);
        EXPECT_GE(at, 0) << model.toStdString();
        w.selectModuleEntry(at);
    }
    ~CarelessShell() { drumUtilities::resetState(); }

    KitRowModel& library() { return w.NewKitList->rows(); }

    // Two blank kits of the model, the second renamed so the two differ.
    void fillWithBlankKits()
    {
        ASSERT_TRUE(w.blankKit) << "no blank kit for " << model.toStdString();
        const DrumKitPtr first = w.blankKit->clone();
        const DrumKitPtr second = w.blankKit->clone();
        second->changeName(QStringLiteral("Second"));
        fillList(library(), {first, second}, 1);
    }

    QDialog* open(int row = 0)
    {
        EXPECT_TRUE(w.openEditor(model, library(), row));
        return openKitEditor(w);
    }
};

// The kit arrows of the editor: the StepArrows holding the kit selector's
// arrows are named "nextkit" by every editor.
StepArrows* kitArrows(QDialog* ed)
{
    if (auto* e = qobject_cast<COSMEditor*>(ed))
        return e->nextkit;
    if (auto* e = qobject_cast<td6Editor*>(ed))
        return e->nextkit;
    if (auto* e = qobject_cast<td9Editor*>(ed))
        return e->nextkit;
    if (auto* e = qobject_cast<td3Editor*>(ed))
        return e->nextkit;
    return nullptr;
}

void wheel(QWidget* target, QPoint pos, int delta)
{
    QWheelEvent e(QPointF(pos), QPointF(target->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

// The wheel turned both ways over every pop-up and every grid cell, and the
// navigation keys pressed in every grid.
void strayInput(QDialog* ed)
{
    for (QComboBox* box : ed->findChildren<QComboBox*>()) {
        for (int delta : {120, -120, -120, -120, 120})
            wheel(box, box->rect().center(), delta);
    }
    for (ParameterGridView* grid : ed->findChildren<ParameterGridView*>()) {
        for (int r = 0; r < grid->rowCount(); ++r)
            for (int c = 0; c < grid->columnCount(); ++c)
                for (int delta : {120, -120})
                    wheel(grid->viewport(), grid->visualRect(grid->model()->index(r, c)).center(), delta);
        grid->setFocus();
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Up, Qt::Key_Left, Qt::Key_PageDown,
                            Qt::Key_PageUp, Qt::Key_End, Qt::Key_Home, Qt::Key_F2, Qt::Key_Space, Qt::Key_Delete,
                            Qt::Key_Backspace})
            QTest::keyClick(grid, key);
        QTest::keyClicks(grid, "7x-");
    }
    QApplication::processEvents();
}

// The first cell of a shown grid that opens for typing, as (grid, row, column).
struct TypedCell {
    ParameterGridView* grid = nullptr;
    int row = -1;
    int column = -1;
};

TypedCell firstTypedCell(QDialog* ed)
{
    for (ParameterGridView* grid : ed->findChildren<ParameterGridView*>()) {
        if (!grid->isVisible())
            continue;
        for (int r = 0; r < grid->grid().rowCount(); ++r)
            for (int c = 1; c < grid->grid().columnCount(); ++c)
                if (grid->grid().cell(r, c).kind == GridCell::Kind::Typed)
                    return {grid, r, c};
    }
    return {};
}

// Opens the cell for typing and types `text` over its value; the line edit.
QLineEdit* typeInto(const TypedCell& cell, const char* text)
{
    const QPoint at = cell.grid->visualRect(cell.grid->model()->index(cell.row, cell.column)).center();
    QTest::mouseClick(cell.grid->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    auto* line = cell.grid->viewport()->findChild<QLineEdit*>();
    if (!line)
        return nullptr;
    line->selectAll();
    QTest::keyClicks(line, text);
    return line;
}

const QStringList kModels = {QStringLiteral("TD-20"), QStringLiteral("TD-12"), QStringLiteral("TD-20EXP"),
                             QStringLiteral("TD-6"),  QStringLiteral("TD-8"),  QStringLiteral("TD-9"),
                             QStringLiteral("TD-9v2"), QStringLiteral("TD-3")};

class CarelessUser : public ::testing::TestWithParam<QString> {};

// Shown, walked through with the arrows, prodded by the wheel and the keys,
// and closed with OK: every kit keeps every byte.
TEST_P(CarelessUser, StrayInputThenOkLeavesEveryKitAsItWas)
{
    CarelessShell s(GetParam());
    s.fillWithBlankKits();
    const QList<QByteArray> before = kitBytes(s.library());
    QPointer<QDialog> ed = s.open(0);
    ASSERT_NE(ed, nullptr);
    StepArrows* arrows = kitArrows(ed);
    ASSERT_NE(arrows, nullptr);

    strayInput(ed);
    QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
    strayInput(ed);
    QTest::mouseClick(arrows->upButton(), Qt::LeftButton);  // past the end: nothing
    QTest::mouseClick(arrows->downButton(), Qt::LeftButton);
    QTest::mouseClick(arrows->downButton(), Qt::LeftButton);  // past the start: nothing
    ASSERT_TRUE(ed) << "stray input closed the editor";
    ASSERT_TRUE(ed->isVisible());

    QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(kitBytes(s.library()), before);
}

// A cell typed into for the first kit, then the kit arrow clicked while the
// cell is still open: the number belongs to the first kit, never the second,
// and is not dropped either.
TEST_P(CarelessUser, KitArrowWhileACellIsOpenNeverWritesTheNextKit)
{
    CarelessShell s(GetParam());
    s.fillWithBlankKits();
    const QList<QByteArray> before = kitBytes(s.library());
    QPointer<QDialog> ed = s.open(0);
    ASSERT_NE(ed, nullptr);
    const TypedCell cell = firstTypedCell(ed);
    ASSERT_NE(cell.grid, nullptr);
    const QString shown = cell.grid->item(cell.row, cell.column)->text();
    ASSERT_NE(typeInto(cell, "3"), nullptr) << "the typed cell opens";

    QTest::mouseClick(kitArrows(ed)->upButton(), Qt::LeftButton);
    QApplication::processEvents();
    // The second kit shows its own value, and any focus change later commits nothing.
    EXPECT_EQ(cell.grid->item(cell.row, cell.column)->text(), shown);
    QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
    QApplication::processEvents();
    const QList<QByteArray> after = kitBytes(s.library());
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[1], before[1]) << "the second kit was never edited";
    EXPECT_NE(after[0], before[0]) << "the number typed for the first kit is kept";
}

// Closing mid-edit in each of the three ways leaves the list as it was: the
// same kits, the same bytes.
TEST_P(CarelessUser, ClosingMidEditKeepsTheList)
{
    for (const char* how : {"escape", "closebox", "cancel"}) {
        SCOPED_TRACE(how);
        CarelessShell s(GetParam());
        s.fillWithBlankKits();
        const QList<QByteArray> before = kitBytes(s.library());
        const DrumKitPtr firstKit = s.library().kitAt(0);
        QPointer<QDialog> ed = s.open(0);
        ASSERT_NE(ed, nullptr);
        const TypedCell cell = firstTypedCell(ed);
        ASSERT_NE(cell.grid, nullptr);
        QLineEdit* line = typeInto(cell, "3");
        ASSERT_NE(line, nullptr);
        const QString how_ = QString::fromLatin1(how);
        if (how_ == "escape") {
            QTest::keyClick(line, Qt::Key_Escape);  // ends the cell edit only
            QApplication::processEvents();
            ASSERT_TRUE(ed && ed->isVisible());
            QTest::keyClick(cell.grid, Qt::Key_Escape);
        } else if (how_ == "closebox") {
            ed->close();
        } else {
            QTest::mouseClick(buttonNamed(ed, QStringLiteral("Cancel")), Qt::LeftButton);
        }
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!ed || !ed->isVisible());
        EXPECT_EQ(kitBytes(s.library()), before);
        EXPECT_EQ(s.library().kitAt(0), firstKit) << "the list's own kit objects stay";
    }
}

// A step field handled carelessly: the arrows clicked past both ends, the
// text erased digit by digit, a lone minus sign, letters and a huge number.
// The kit only ever holds a value of the range.
TEST(CarelessStepField, ArrowsAndTypingStayInTheRange)
{
    struct Case {
        qint64 minimum, maximum;
    };
    for (const Case& c : {Case{-12, 12}, Case{1, 16}, Case{0, 127}}) {
        SCOPED_TRACE(c.minimum);
        QWidget window;
        auto* field = new QLineEdit(&window);
        auto* arrows = new StepArrows(&window);
        arrows->setGeometry(200, 0, 13, 23);
        qint64 stored = c.minimum;
        QList<qint64> written;
        NumberControl control(field, arrows,
                              {c.minimum, c.maximum, true, [&] { return stored; },
                               [&](qint64 v) {
                                   stored = v;
                                   written << v;
                               }});
        control.fill();
        window.show();
        for (int i = 0; i < 3; ++i)
            QTest::mouseClick(arrows->downButton(), Qt::LeftButton);
        EXPECT_EQ(field->text(), QString::number(c.minimum));
        for (qint64 i = c.minimum; i < c.maximum + 3; ++i)
            QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
        EXPECT_EQ(field->text(), QString::number(c.maximum));
        EXPECT_EQ(stored, c.maximum);

        field->setFocus();
        field->end(false);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, "-");
        QTest::keyClicks(field, "abc");
        field->selectAll();
        QTest::keyClicks(field, "99999999999999999999999");
        QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
        for (qint64 v : written) {
            EXPECT_GE(v, c.minimum);
            EXPECT_LE(v, c.maximum);
        }
        EXPECT_EQ(stored, c.maximum) << "a huge number is clamped";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, CarelessUser, ::testing::ValuesIn(kModels),
                         [](const ::testing::TestParamInfo<QString>& info) {
                             QString name = info.param;
                             return name.remove(QLatin1Char('-')).toStdString();
                         });

} // namespace
