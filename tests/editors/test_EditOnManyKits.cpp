// Each editor opened by the window on a list of thousands of kits behaves as
// on five: it shows the kit asked for, moves by its arrows and its pop-up,
// and its OK writes back the one kit changed as one step that Undo takes
// back. What it costs follows the kits shown, not the list: a kit of the
// list is copied only once shown, and OK copies none.

#include "EditorFixtures.h"
#include "EditorWindows.h"
#include "kits/gen1DrumKit.h"
#include "kits/gen2DrumKit.h"
#include "kits/td3DrumKit.h"
#include "kits/td9DrumKit.h"
#include "mainwindow/UndoHistory.h"
#include "widgets/KitListView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

using namespace editorTest;

namespace {

using Shell = EditorShell<EditorPrompts>;

// A kit that counts the copies made of it.
template <class Kit>
struct Counting : Kit {
    Counting(const Kit& kit, int& copies) : Kit(kit), m_copies(&copies) {}
    DrumKitPtr clone() override
    {
        ++*m_copies;
        return Kit::clone();
    }
    int* m_copies;
};

template <class Kit>
DrumKitPtr countingAs(const DrumKitPtr& kit, int& copies)
{
    const auto* typed = dynamic_cast<const Kit*>(kit.get());
    return typed ? std::make_shared<Counting<Kit>>(*typed, copies) : nullptr;
}

DrumKitPtr counting(const DrumKitPtr& kit, int& copies)
{
    DrumKitPtr c = countingAs<gen2DrumKit>(kit, copies);
    c = c ? c : countingAs<gen1DrumKit>(kit, copies);
    c = c ? c : countingAs<td9DrumKit>(kit, copies);
    return c ? c : countingAs<td3DrumKit>(kit, copies);
}

// `count` kits of the model, named K0, K1, ..., numbered from `first`, in
// the Source Library (where big lists are read into).
QList<DrumKitPtr> fillSource(Shell& s, int count, int& copies, int first = 1)
{
    QList<DrumKitPtr> kits;
    QVector<KitRow> rows;
    for (int i = 0; i < count; ++i) {
        DrumKitPtr k = s.w.blankKit->clone();
        k->changeName(QStringLiteral("K%1").arg(i));
        k = counting(k, copies);
        EXPECT_TRUE(k) << "no counting kit of the model's kits";
        if (!k)
            return {};
        KitRow r;
        r.cells = QStringList{k->getName(), k->getComment(), QString::number(first + i)};
        r.tags.resize(3);
        r.tags[0].kit = k;
        r.folder = true;
        rows << r;
        kits << k;
    }
    s.w.OldKitList->rows().resetRows(rows);
    copies = 0;
    return kits;
}

QList<QByteArray> kitStates(const KitRowModel& list)
{
    QList<QByteArray> out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << (list.kitAt(r) ? EditingCycle::kitState(*list.kitAt(r)) : QByteArray());
    return out;
}

QStringList column(const KitRowModel& list, int c)
{
    QStringList out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << list.cell(r, c);
    return out;
}

class EditOnManyKits : public ::testing::TestWithParam<const char*> {};

TEST_P(EditOnManyKits, MovesOksAndUndoesAsOnFiveKitsCopyingOnlyTheKitsShown)
{
    const QString model = QLatin1String(GetParam());
    for (const int n : {5, 3000}) {
        SCOPED_TRACE(n);
        Shell s(model);
        ASSERT_TRUE(s.w.blankKit);
        int copies = 0;
        const QList<DrumKitPtr> kits = fillSource(s, n, copies);
        ASSERT_EQ(kits.size(), n);
        KitRowModel& list = s.w.OldKitList->rows();
        const QList<QByteArray> before = kitStates(list);
        const QStringList numbers = column(list, 2);

        ASSERT_TRUE(s.w.openEditor(model, list, n - 2));
        QPointer<QDialog> ed = openKitEditor(s.w);
        ASSERT_NE(ed, nullptr);
        ed->show();
        QApplication::processEvents();
        EditingCycle& cycle = *cycleOf(ed);
        auto* selector = ed->findChild<QComboBox*>(QStringLiteral("kitSelector"));
        ASSERT_NE(selector, nullptr);
        EXPECT_EQ(copies, 1) << "opening copies the kit shown alone";
        EXPECT_EQ(selector->count(), n);
        EXPECT_EQ(selector->currentIndex(), n - 2);
        EXPECT_EQ(selector->currentText().toStdString(), QStringLiteral("%1 - K%2").arg(n - 1).arg(n - 2).toStdString());
        EXPECT_EQ(selector->itemData(n - 1).toLongLong(), n);
        EXPECT_EQ(cycle.kitToEdit()->getName().trimmed(), QStringLiteral("K%1").arg(n - 2));

        // The arrows, stopping at the last kit; then the pop-up.
        StepArrows* arrows = kitArrows(ed);
        ASSERT_NE(arrows, nullptr);
        QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
        QTest::mouseClick(arrows->upButton(), Qt::LeftButton);
        EXPECT_EQ(selector->currentIndex(), n - 1);
        QTest::mouseClick(arrows->downButton(), Qt::LeftButton);
        QTest::mouseClick(arrows->downButton(), Qt::LeftButton);
        EXPECT_EQ(selector->currentIndex(), n - 3);
        EXPECT_EQ(cycle.kitToEdit()->getName().trimmed(), QStringLiteral("K%1").arg(n - 3));
        selector->setCurrentIndex(0);
        EXPECT_EQ(cycle.current(), 0);
        EXPECT_EQ(cycle.kitToEdit()->getName().trimmed(), QStringLiteral("K0"));
        EXPECT_EQ(copies, 4) << "one copy per kit shown";

        // A change of the kit shown, its entry rewritten as the name is typed.
        if (auto* name = ed->findChild<QLineEdit*>(QStringLiteral("editKitName"))) {
            name->setText(QStringLiteral("Edited"));
            EXPECT_EQ(selector->itemText(0).toStdString(), "1 - Edited");
            EXPECT_EQ(selector->currentText().toStdString(), "1 - Edited");
        } else {
            cycle.rename(QStringLiteral("Edited"));
        }
        QByteArray record = cycle.kitToEdit()->getInstrument(1);
        ASSERT_FALSE(record.isEmpty());
        record.back() = static_cast<char>(record.back() ^ 1);
        cycle.kitToEdit()->setInstrument(1, record);
        const QByteArray edited = EditingCycle::kitState(*cycle.kitToEdit());
        ASSERT_NE(edited, before[0]);
        EXPECT_EQ(cycle.changedKitCount(), 1);

        const int steps = s.w.history().doneCount();
        QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_TRUE(!ed || !ed->isVisible());
        EXPECT_EQ(copies, 4) << "OK copies no kit";
        EXPECT_EQ(s.w.history().doneCount(), steps + 1) << "not one step";
        QList<QByteArray> expected = before;
        expected[0] = edited;
        EXPECT_EQ(kitStates(list), expected);
        EXPECT_EQ(column(list, 2), numbers);
        EXPECT_EQ(list.cell(0, 0).trimmed(), QStringLiteral("Edited"));
        EXPECT_TRUE(list.isEditedKit(list.kitAt(0)));
        EXPECT_NE(list.kitAt(0), kits[0]);
        for (int r = 1; r < n; ++r) {
            ASSERT_EQ(list.kitAt(r), kits[r]) << "row " << r << ": a kit not changed stays the list's own";
            ASSERT_FALSE(list.isEditedKit(kits[r])) << "row " << r;
        }

        ASSERT_TRUE(s.w.undoStep());
        EXPECT_EQ(kitStates(list), before);
        EXPECT_EQ(column(list, 0).mid(0, 2), QStringList({"K0", "K1"}));
        ASSERT_TRUE(s.w.redoStep());
        EXPECT_EQ(kitStates(list), expected);
    }
}

// Cancel after a change far down a long list asks about that one kit; Keep
// Editing keeps it, Discard leaves every kit of the list the list's own, as
// it was, and makes no step.
TEST_P(EditOnManyKits, CancelAsksAboutTheKitChangedAndLeavesTheListAsItWas)
{
    const QString model = QLatin1String(GetParam());
    Shell s(model);
    ASSERT_TRUE(s.w.blankKit);
    int copies = 0;
    const QList<DrumKitPtr> kits = fillSource(s, 3000, copies);
    ASSERT_EQ(kits.size(), 3000);
    KitRowModel& list = s.w.OldKitList->rows();
    const QList<QByteArray> before = kitStates(list);
    ASSERT_TRUE(s.w.openEditor(model, list, 2500));
    QPointer<QDialog> ed = openKitEditor(s.w);
    ASSERT_NE(ed, nullptr);
    EditingCycle& cycle = *cycleOf(ed);
    ASSERT_EQ(cycle.current(), 2500);
    cycle.kitToEdit()->swapHeadAndRim(1);
    QByteArray record = cycle.kitToEdit()->getInstrument(2);
    record.back() = static_cast<char>(record.back() ^ 1);
    cycle.kitToEdit()->setInstrument(2, record);
    const int steps = s.w.history().doneCount();

    s.prompts.answers.enqueue(0);  // Keep Editing
    ed->reject();
    ASSERT_TRUE(ed && ed->isVisible());
    s.prompts.answers.enqueue(1);  // Discard
    ed->reject();
    QApplication::processEvents();
    EXPECT_TRUE(!ed || !ed->isVisible());
    EXPECT_EQ(s.prompts.shown,
              QStringList({"Discard the changes to 1 kit?", "Discard the changes to 1 kit?"}));
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(s.w.history().doneCount(), steps);
    EXPECT_EQ(kitStates(list), before);
    for (int r = 0; r < list.rowCount(); ++r)
        ASSERT_EQ(list.kitAt(r), kits[r]) << r;
}

// OK after one kit changed, on a list of 3,000 kits a step has pictured
// already: where the rows' numbers stand, the step holds about that one
// kit; where OK renumbers every row (numbers read from a file), a number
// per row more, not a copy of every row. (The list's view takes heap of
// its own as the rows are replaced: the history's count is what is read.)
TEST_P(EditOnManyKits, OkHoldsTheKitChangedAndTheNumbersItRewrites)
{
    const QString model = QLatin1String(GetParam());
    constexpr int kKits = 3000;
    struct Case {
        const char* name;
        int fileFirst;       // the list's numbers before OK
        qint64 perRow;       // the most OK may leave behind per row of the list
    };
    const Case cases[] = {
        {"numbers as they stand", 1, 0},
        {"numbers from a file", 101, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell s(model);
        ASSERT_TRUE(s.w.blankKit);
        int copies = 0;
        ASSERT_EQ(fillSource(s, kKits, copies, c.fileFirst).size(), kKits);
        KitRowModel& list = s.w.OldKitList->rows();
        UndoHistory& h = s.w.history();
        // A step that pictures the list, as the first after a read does.
        h.begin();
        list.setCell(5, 1, QStringLiteral("c"));
        ASSERT_TRUE(h.end(QStringLiteral("Rename")));

        ASSERT_TRUE(s.w.openEditor(model, list, 2000));
        QPointer<QDialog> ed = openKitEditor(s.w);
        ASSERT_NE(ed, nullptr);
        EditingCycle& cycle = *cycleOf(ed);
        QByteArray record = cycle.kitToEdit()->getInstrument(1);
        ASSERT_FALSE(record.isEmpty());
        record.back() = static_cast<char>(record.back() ^ 1);
        cycle.kitToEdit()->setInstrument(1, record);
        const qint64 kit = EditingCycle::kitState(*cycle.kitToEdit()).size();
        const qint64 held = h.heldBytes();
        QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton);
        QApplication::processEvents();
        const qint64 heldGrown = h.heldBytes() - held;
        EXPECT_EQ(list.cell(kKits - 1, 2), QString::number(kKits));
        EXPECT_EQ(list.cell(2000, 0), QStringLiteral("K2000"));
        // The kit's bytes a few times over (the list's copy, the step's,
        // their states) and a block of the row places around it.
        const qint64 oneKit = 8 * kit + 64 * 1024;
        EXPECT_LT(heldGrown, oneKit + c.perRow * kKits) << "the step holds " << heldGrown << " bytes";

        ASSERT_TRUE(s.w.undoStep());
        EXPECT_EQ(list.cell(kKits - 1, 2), QString::number(c.fileFirst + kKits - 1));
        EXPECT_EQ(list.cell(5, 1), QStringLiteral("c"));
    }
}

// What the view of a list is told while a command runs: the rows told
// changed (a row replaced, put in, taken out, or every row when the list is
// replaced), and apart from them how often the numbers of every kit were
// shown anew (a renumbering, which rewrites no row).
struct ViewTold {
    qint64 rows = 0;
    int renumberings = 0;
    QVector<QMetaObject::Connection> connections;

    explicit ViewTold(const KitListAdapter& a)
    {
        connections << QObject::connect(&a, &QAbstractItemModel::dataChanged,
                                        [this](const QModelIndex& from, const QModelIndex& to) {
                                            if (from.column() == 2 && to.column() == 2 && from.row() == 0
                                                && to.row() > 0)
                                                ++renumberings;
                                            else
                                                rows += to.row() - from.row() + 1;
                                        })
                    << QObject::connect(&a, &QAbstractItemModel::rowsInserted,
                                        [this](const QModelIndex&, int f, int l) { rows += l - f + 1; })
                    << QObject::connect(&a, &QAbstractItemModel::rowsRemoved,
                                        [this](const QModelIndex&, int f, int l) { rows += l - f + 1; })
                    << QObject::connect(&a, &QAbstractItemModel::modelReset,
                                        [this, &a] { rows += a.rowCount(); });
    }
    ~ViewTold()
    {
        for (const auto& c : connections)
            QObject::disconnect(c);
    }
};

// OK on a long Source Library, then Undo and Redo, cost the kit changed:
// the step holds as many rows and the view is told of as many rows on
// 40,000 kits as on 2,000, though OK renumbers every kit from First Kit #
// (the file numbered them from 101). So with no kit changed, where the
// step is the renumbering alone.
TEST(EditOnManyKitsCost, OkUndoAndRedoCostTheKitChangedNotTheList)
{
    const QString model = QStringLiteral("TD-3");
    struct Cost {
        qint64 held = 0;
        qint64 told[3] = {};
        int renumberings[3] = {};
        double ms[3] = {};
    };
    const struct {
        const char* what;
        bool rename;
    } cases[] = {{"a kit renamed", true}, {"the numbers alone", false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        std::map<int, Cost> costs;
        for (const int n : {2000, 40000}) {
            SCOPED_TRACE(n);
            Shell s(model);
            ASSERT_TRUE(s.w.blankKit);
            int copies = 0;
            ASSERT_EQ(fillSource(s, n, copies, 101).size(), n);
            KitRowModel& list = s.w.OldKitList->rows();
            UndoHistory& h = s.w.history();
            // The first step after a read pictures the list.
            h.begin();
            list.setCell(5, 1, QStringLiteral("c"));
            ASSERT_TRUE(h.end(QStringLiteral("Rename")));
            const QString kitWas = list.cell(n / 2, 0);
            const QString kitNow = k.rename ? QStringLiteral("Changed") : kitWas;

            ASSERT_TRUE(s.w.openEditor(model, list, n / 2));
            QPointer<QDialog> ed = openKitEditor(s.w);
            ASSERT_NE(ed, nullptr);
            EditingCycle& cycle = *cycleOf(ed);
            if (k.rename)
                cycle.rename(kitNow);
            Cost& c = costs[n];
            const qint64 held = h.heldRows();
            const quint64 steps = h.stepsMade();
            QElapsedTimer clock;
            const auto timed = [&](int i, const std::function<void()>& run) {
                ViewTold told(s.w.OldKitList->adapter());
                clock.start();
                run();
                QApplication::processEvents();
                c.ms[i] = double(clock.nsecsElapsed()) / 1e6;
                c.told[i] = told.rows;
                c.renumberings[i] = told.renumberings;
            };
            timed(0, [&] { QTest::mouseClick(buttonNamed(ed, QStringLiteral("OK")), Qt::LeftButton); });
            c.held = h.heldRows() - held;
            EXPECT_EQ(h.stepsMade(), steps + 1) << "OK made no step";
            EXPECT_EQ(list.cell(n / 2, 0), kitNow);
            EXPECT_EQ(list.cell(n - 1, 2), QString::number(n));
            timed(1, [&] { EXPECT_TRUE(s.w.undoStep()); });
            EXPECT_EQ(list.cell(n / 2, 0), kitWas);
            EXPECT_EQ(list.cell(n - 1, 2), QString::number(100 + n));
            EXPECT_EQ(list.cell(5, 1), QStringLiteral("c"));
            timed(2, [&] { EXPECT_TRUE(s.w.redoStep()); });
            EXPECT_EQ(list.cell(n / 2, 0), kitNow);
            EXPECT_EQ(list.cell(n - 1, 2), QString::number(n));
            EXPECT_EQ(list.rowCount(), n);
        }
        const Cost& small = costs[2000];
        const Cost& large = costs[40000];
        // The row changed (before and after): a few rows, whatever the list.
        EXPECT_LE(large.held, 4);
        EXPECT_EQ(large.held, small.held);
        const char* const what[] = {"OK", "Undo", "Redo"};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(what[i]);
            EXPECT_LE(large.told[i], 4);
            EXPECT_EQ(large.told[i], small.told[i]);
            EXPECT_LE(large.renumberings[i], 1);
            std::printf("%s, %s: %.1f ms on 2,000 kits, %.1f ms on 40,000\n", k.what, what[i], small.ms[i],
                        large.ms[i]);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEditor, EditOnManyKits, ::testing::Values("TD-20", "TD-6", "TD-9", "TD-3"),
                         modelTestName);

} // namespace
