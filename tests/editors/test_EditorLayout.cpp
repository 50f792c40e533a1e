// Every editor of every model, opened as the program opens it on the shipped
// instrument list and blank kit, shows each of its texts whole: labels,
// buttons, pop-ups, grid headings and cells, on every tab. A second kit then
// gets the list's longest instrument name on every instrument cell and every
// choice of every choice cell in turn, and each of those texts must show
// whole too, clear of the pop-up marker.
//
// With PELORIAN_SHOT_DIR set, each editor is grabbed to a PNG per tab there
// (run under a real display to see what a user sees).

#include "EditorFixtures.h"
#include "backup/Resources.h"
#include "formats/ModuleSettings.h"
#include "editors/EditorLayout.h"
#include "editors/KitEditors.h"
#include "editors/ParameterGridView.h"
#include "support/TextFits.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>

using namespace editorTest;

namespace {

// The instrument of the model's list whose name is the widest in `font`.
qint64 widestInstrument(const QFontMetrics& fm)
{
    qint64 best = -1;
    int widest = -1;
    const auto& table = drumUtilities::state().instruments;
    if (!table)
        return best;
    for (auto it = table->cbegin(); it != table->cend(); ++it) {
        const int w = fm.horizontalAdvance(it.value().name);
        if (w > widest) {
            widest = w;
            best = it.key();
        }
    }
    return best;
}

class EditorTexts : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        drumUtilities::resetState();
        drumUtilities::setSelectedModel(model());
        drumUtilities::initInstruments(Resources::instrumentListXml(model()));
        owner.resize(300, 200);
        owner.show();
    }
    void TearDown() override
    {
        if (editor)
            delete editor;
        drumUtilities::resetState();
    }

    QString model() const { return QLatin1String(GetParam()); }

    EditorPrompts prompts;
    QWidget owner;
    KitRowModel list;
    QDialog* editor = nullptr;

    // Opens the editor on two blank kits, as Edit opens it; with `widest`,
    // both kits hold the longest name and comment their class keeps, in the
    // widest letter, and stand at the model's last kit numbers.
    void open(bool widest = false)
    {
        const DrumKitPtr blank = Resources::newBlankKit(model());
        ASSERT_TRUE(blank) << model().toStdString();
        int first = 1;
        if (widest) {
            blank->changeName(QString(64, QLatin1Char('W')));
            // A comment is typed into the list 16 letters at most.
            blank->changeComment(QString(16, QLatin1Char('W')));
            first = ModuleSettingsTable::forModel(model()).maxKitCount - 1;
        }
        fillList(list, {blank, blank->clone()}, first);
        ASSERT_TRUE(KitEditors::openKitEditor(contextFor(model(), &prompts), list, 0, &owner));
        editor = owner.findChild<QDialog*>();
        ASSERT_TRUE(editor);
        QTest::qWait(1);
        QApplication::processEvents();
    }

    // What is cut off on each page of every tab panel (all at once without
    // one); `check` lists what is wrong in the window as it stands.
    QStringList cutOffOnEveryTab(const QString& shot,
                                 const std::function<QStringList(QWidget*)>& check = textFits::textsCutOff)
    {
        QStringList out;
        const QList<QTabWidget*> tabs = editor->findChildren<QTabWidget*>();
        if (tabs.isEmpty()) {
            QApplication::processEvents();
            out << check(editor);
            grab(shot);
            return out;
        }
        for (QTabWidget* tab : tabs) {
            for (int i = 0; i < tab->count(); ++i) {
                tab->setCurrentIndex(i);
                QApplication::processEvents();
                for (const QString& s : check(editor))
                    out << tab->tabText(i) + QStringLiteral(": ") + s;
                grab(shot + QStringLiteral("-tab%1").arg(i + 1));
            }
            tab->setCurrentIndex(0);
        }
        return out;
    }

    void grab(const QString& shot)
    {
        const QString dir = qEnvironmentVariable("PELORIAN_SHOT_DIR");
        if (!dir.isEmpty())
            editor->grab().save(QDir(dir).filePath(shot + QStringLiteral(".png")));
    }

    // Every choice of every choice cell of the kit on show is picked in
    // turn, and each must show whole where it stands; then every instrument
    // cell gets the widest instrument of the list.
    QStringList cutOffWithWidestTexts()
    {
        QStringList out;
        for (ParameterGridView* view : editor->findChildren<ParameterGridView*>()) {
            ParameterGrid& grid = view->grid();
            for (int c = 1; c < grid.columnCount(); ++c) {
                for (int r = 0; r < grid.rowCount(); ++r) {
                    if (grid.cell(r, c).kind != GridCell::Kind::Choice || !grid.columns()[c].commit)
                        continue;
                    const QStringList choices = grid.cell(r, c).choices.split(QLatin1Char(','));
                    for (int k = 0; k < choices.size(); ++k) {
                        grid.columns()[c].commit(r + 1, k, choices[k]);
                        grid.fill();
                        const GridCell& cell = grid.cell(r, c);
                        QStringList one;
                        textFits::checkGrid(view, one);
                        for (const QString& s : one) {
                            if (s.contains(QStringLiteral("\"%1\"").arg(cell.text)))
                                out << s;
                        }
                    }
                }
            }
            const qint64 widest = widestInstrument(view->fontMetrics());
            for (int c = 1; c < grid.columnCount(); ++c) {
                for (int r = 0; r < grid.rowCount(); ++r) {
                    if (grid.cell(r, c).kind == GridCell::Kind::Instrument && grid.columns()[c].commit)
                        grid.columns()[c].commit(r + 1, widest, QString::number(widest));
                }
            }
            grid.fill();
            textFits::checkGrid(view, out);
        }
        out.removeDuplicates();
        return out;
    }
};

} // namespace

TEST_P(EditorTexts, EveryTextShowsWhole)
{
    open();
    ASSERT_FALSE(HasFailure());
    const QString name = model();
    const QStringList blank = cutOffOnEveryTab(name + QStringLiteral("-blank"));
    EXPECT_TRUE(blank.isEmpty()) << blank.join(QLatin1Char('\n')).toStdString();

    auto* selector = editor->findChild<QComboBox*>(QStringLiteral("kitSelector"));
    ASSERT_TRUE(selector);
    selector->setCurrentIndex(1);
    QApplication::processEvents();
    const QStringList widest = cutOffWithWidestTexts();
    EXPECT_TRUE(widest.isEmpty()) << widest.join(QLatin1Char('\n')).toStdString();
    const QStringList after = cutOffOnEveryTab(name + QStringLiteral("-widest"));
    EXPECT_TRUE(after.isEmpty()) << after.join(QLatin1Char('\n')).toStdString();
}

// The kit selector, the name field and the comment field show the longest
// name and comment a kit of the model holds, in the widest letter: no
// letter under the selector's arrow, none scrolled out of a field.
TEST_P(EditorTexts, WidestNamesShowWhole)
{
    open(true);
    ASSERT_FALSE(HasFailure());
    auto* selector = editor->findChild<QComboBox*>(QStringLiteral("kitSelector"));
    ASSERT_TRUE(selector);
    const QString name = list.cell(0, 0);
    EXPECT_TRUE(name.size() >= 8 && name.count(QLatin1Char('W')) == name.size()) << name.toStdString();
    EXPECT_TRUE(selector->itemText(0).contains(name)) << selector->itemText(0).toStdString();
    const QStringList cut = cutOffOnEveryTab(model() + QStringLiteral("-widest-names"));
    EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    // Still within the smaller of the two screens the editors are used on.
    EXPECT_LE(editor->frameGeometry().width(), 1280);
}

// At its least size, with the longest names a kit holds, every editor fits
// the smallest screen it is used on (1024 x 768 less a title bar and a
// panel): on every tab every text shows whole and every control lies inside
// the window.
TEST_P(EditorTexts, LeastSizeFitsASmallScreen)
{
    open(true);
    ASSERT_FALSE(HasFailure());
    const QSize least = editor->minimumSize();
    EXPECT_LE(least.width(), 1024);
    EXPECT_LE(least.height(), 720);
    editor->resize(least);
    QApplication::processEvents();
    EXPECT_EQ(editor->size(), least);
    const QStringList wrong = cutOffOnEveryTab(model() + QStringLiteral("-least"), [](QWidget* w) {
        return textFits::textsCutOff(w) + textFits::controlsOutside(w);
    });
    EXPECT_TRUE(wrong.isEmpty()) << least.width() << " x " << least.height() << "\n"
                                 << wrong.join(QLatin1Char('\n')).toStdString();
}

// A window made wider (by the user, or by its own texts) spreads its grids'
// columns over the width and never pushes the last ones out of view.
TEST_P(EditorTexts, WiderWindowKeepsEveryColumnInView)
{
    open();
    ASSERT_FALSE(HasFailure());
    for (int extra : {17, 150, 400}) {
        SCOPED_TRACE(extra);
        editor->resize(editor->minimumWidth() + extra, editor->height());
        QApplication::processEvents();
        QStringList cut;
        for (QTabWidget* tab : editor->findChildren<QTabWidget*>()) {
            for (int i = 0; i < tab->count(); ++i) {
                tab->setCurrentIndex(i);
                QApplication::processEvents();
                for (ParameterGridView* view : tab->widget(i)->findChildren<ParameterGridView*>()) {
                    if (view->horizontalScrollBar()->maximum() > 0)
                        cut << tab->tabText(i) + QStringLiteral(": ") + view->objectName();
                }
            }
        }
        for (ParameterGridView* view : editor->findChildren<ParameterGridView*>()) {
            if (view->isVisible() && view->horizontalScrollBar()->maximum() > 0)
                cut << view->objectName();
        }
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
    }
}

TEST_P(EditorTexts, OneFontForEveryEditorAndItsGrids)
{
    open();
    ASSERT_FALSE(HasFailure());
    // The size the layouts were drawn for, on every control and grid (the
    // menus are windows of their own).
    for (QWidget* w : editor->findChildren<QWidget*>()) {
        if (!w->isWindow()) {
            EXPECT_EQ(w->font().pixelSize(), 12) << textFits::where(w).toStdString();
        }
    }
}

// A grid whose columns need more than the smallest screen's width scrolls
// sideways inside the window, which stops at that width; every column keeps
// its widest text whole, to be scrolled to.
TEST(EditorLayoutGrid, AGridWiderThanASmallScreenScrollsInsideTheWindow)
{
    drumUtilities::resetState();
    EditorPrompts prompts;
    ParameterGrid grid(&prompts);
    QList<GridColumn> columns{{"Pad", 10, nullptr, nullptr}};
    for (int c = 1; c < 12; ++c)
        columns.append({QStringLiteral("Column %1").arg(c), 8,
                        [](qint64) { return GridCell::readOnly(QStringLiteral("A rather long text, and more")); },
                        nullptr});
    grid.setColumns(columns);
    grid.setPadNames({"1", "2", "3"});
    grid.setKit(kit("TD-20", "Wide"));
    QDialog window;
    EditorLayout::prepare(&window);
    window.setMinimumSize(800, 300);
    window.resize(800, 300);
    auto* view = new ParameterGridView(grid, &window);
    view->setObjectName(QStringLiteral("wide"));
    view->setGeometry(0, 0, 800, 300);
    grid.fill();
    int needed = 0;
    for (int c = 0; c < grid.columnCount(); ++c)
        needed += view->minimumColumnWidth(c);
    ASSERT_GT(needed, 1100);
    window.show();
    QApplication::processEvents();
    EXPECT_LE(window.minimumWidth(), 1024);
    EXPECT_LE(window.width(), 1024);
    view->resize(window.width(), view->height());
    QApplication::processEvents();
    EXPECT_GT(view->horizontalScrollBar()->maximum(), 0) << "the grid scrolls sideways";
    for (int c = 0; c < grid.columnCount(); ++c)
        EXPECT_GE(view->columnWidth(c), view->minimumColumnWidth(c)) << c;
    drumUtilities::resetState();
}

INSTANTIATE_TEST_SUITE_P(EveryModel, EditorTexts,
                         ::testing::Values("TD-20", "TD-20EXP", "TD-12", "TD-6", "TD-8", "TD-9", "TD-9v2", "TD-3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             QString n = QLatin1String(info.param);
                             n.remove(QLatin1Char('-'));
                             return n.toStdString();
                         });
