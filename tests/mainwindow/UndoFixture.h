#pragma once
// A shown main window with kits in both lists for the tests of Undo, Redo
// and the saved point, and the picture of everything Undo must give back.

#include "ReadingFixture.h"

#include "editors/EditingCycle.h"
#include "library/PasteSpecialChooser.h"
#include "mainwindow/UndoHistory.h"
#include "support/SysexBuilder.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace undotest {

using namespace SysexBuilder;

const QByteArray kTD20 = bytes({0x00, 0x7A});

// Everything Undo must give back, as the user sees it and as a file holds it.
struct Picture {
    QStringList newRows;      // per row: depth, cells, selected, open
    QStringList sourceRows;
    QList<QByteArray> newKits;     // every kit's full contents, in row order
    QList<QByteArray> sourceKits;
    QByteArray newBytes;      // the New Library as SysEx
    QString firstKit;
    QString newCaption;
    QString sourceCaption;

    bool operator==(const Picture& o) const
    {
        return newRows == o.newRows && sourceRows == o.sourceRows && newKits == o.newKits
            && sourceKits == o.sourceKits && newBytes == o.newBytes && firstKit == o.firstKit
            && newCaption == o.newCaption && sourceCaption == o.sourceCaption;
    }
};

inline void PrintTo(const Picture& p, std::ostream* os)
{
    *os << "new rows: " << p.newRows.join(QStringLiteral(" / ")).toStdString() << "\n  source rows: "
        << p.sourceRows.join(QStringLiteral(" / ")).toStdString() << "\n  first kit " << p.firstKit.toStdString()
        << ", " << p.newCaption.toStdString() << ", " << p.newBytes.size() << " bytes";
}

inline QStringList rowTexts(const KitRowModel& rows)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        out << QString::number(rows.depth(r)) + QLatin1Char('|') + rows.row(r).cells.join(QLatin1Char('|'))
                + (rows.isSelected(r) ? QStringLiteral("|sel") : QString())
                + (rows.isExpanded(r) ? QStringLiteral("|open") : QString());
    }
    return out;
}

inline QList<QByteArray> kitStates(const KitRowModel& rows)
{
    QList<QByteArray> out;
    for (int r = 0; r < rows.rowCount(); ++r)
        if (const DrumKitPtr kit = rows.kitAt(r))
            out << EditingCycle::kitState(*kit);
    return out;
}

inline Picture picture(Window1& w)
{
    Picture p;
    p.newRows = rowTexts(w.NewKitList->rows());
    p.sourceRows = rowTexts(w.OldKitList->rows());
    p.newKits = kitStates(w.NewKitList->rows());
    p.sourceKits = kitStates(w.OldKitList->rows());
    p.newBytes = w.saveSysex(w.NewKitList, true);
    p.firstKit = w.kitNumber->text();
    p.newCaption = w.NewLib->title();
    p.sourceCaption = w.OldLib->title();
    return p;
}

// What the lists hold, without what the user changed in between (the
// selection and the open kits of a list the step did not change).
inline Picture contents(Picture p)
{
    for (QStringList* rows : {&p.newRows, &p.sourceRows}) {
        QStringList top;
        for (const QString& r : *rows) {
            if (r.startsWith(QLatin1String("0|")))
                top << QString(r).remove(QStringLiteral("|sel")).remove(QStringLiteral("|open"));
        }
        *rows = top;
    }
    return p;
}

// The picture without the selection of either list.
inline Picture unselected(Picture p)
{
    for (QStringList* rows : {&p.newRows, &p.sourceRows})
        for (QString& r : *rows)
            r.remove(QStringLiteral("|sel"));
    return p;
}

inline QString caption(Window1& w, const char* item)
{
    QAction* a = w.menu->item(QLatin1String(item));
    return a ? QString(a->text()).remove(QLatin1Char('&')) : QString();
}

inline bool enabledNow(Window1& w, const char* item)
{
    w.updateMenuEnabling();
    return w.menu->item(QLatin1String(item))->isEnabled();
}

// Selects at random, `pick(n)` drawing from [0, n): some top rows, or one
// row, its kit opened now and then to pick a pad under it.
inline void randomSelection(KitRowModel& rows, const std::function<int(int)>& pick)
{
    rows.selectNone();
    const int n = rows.rowCount();
    if (n == 0)
        return;
    if (pick(3) == 0) {
        int r = pick(n);
        while (rows.depth(r) == 0 && rows.isFolder(r) && pick(2) == 0 && rows.isKitRow(r)) {
            rows.setExpanded(r, true);
            r = std::min(rows.rowCount() - 1, r + 1 + pick(5));
        }
        rows.setSelected(r, true);
        return;
    }
    for (int r = 0; r < n; ++r)
        if (rows.depth(r) == 0 && pick(3) == 0)
            rows.setSelected(r, true);
}

// Answers the Paste Special dialog with Paste: pad 1's head from the
// clipboard kit's pad 2, pad 2's head from its pad 1.
struct PasteChooser : PasteSpecialChooser {
    bool showPasteSpecial(const DrumKitPtr&, const QStringList& pads, QVector<qint64>& m, const QString&) override
    {
        m = QVector<qint64>(2 * pads.size(), 0);
        m[0] = 3;
        m[2] = 1;
        return true;
    }
};

// Every question is answered from `answers`, and with its last button
// (Delete, Replace...) once they are used up.
struct AgreeingPrompts : ReadingPrompts {
    int askWithLook(const QString& text, const QStringList& buttons, const PromptLook& look) override
    {
        const bool scripted = !answers.isEmpty();
        const int answer = ReadingPrompts::askWithLook(text, buttons, look);
        return scripted ? answer : static_cast<int>(buttons.size()) - 1;
    }
};

// A shown TD-20 window: five kits of distinct bytes in the source list, all
// five added to the New Library (its first step).
struct UndoWindow : ReadingShell<Window1, AgreeingPrompts> {
    PasteChooser chooser;

    // `shape` may change the source kits once they are read, before they
    // are added.
    explicit UndoWindow(int kits = 5, const std::function<void(KitRowModel&)>& shape = {})
        : ReadingShell<Window1, AgreeingPrompts>(QStringLiteral("TD-20"))
    {
        w.show();
        select(QStringLiteral("TD-20"));
        w.setPasteSpecialChooser(&chooser);
        QByteArray dump;
        for (int k = 0; k < kits; ++k) {
            QByteArray image = gen2Image("K" + QByteArray::number(k + 1), 2188);
            // Every pad record its own bytes, so that moving one shows.
            for (int i = 40; i < image.size(); i += 7)
                image[i] = char((i * (k + 3)) & 0x7F);
            dump += gen2Kit(kTD20, k, image);
        }
        w.loadFile(write(QStringLiteral("kits.syx"), dump));
        if (shape)
            shape(w.OldKitList->rows());
        w.bvlSelectAllNewKits1->click();
        w.CopyButton->click();
    }
    KitRowModel& fresh() { return w.NewKitList->rows(); }
    KitRowModel& source() { return w.OldKitList->rows(); }
    bool run(KitListView* list, const char* item)
    {
        return dispatchMenuItem(QLatin1String(item), {list, &w, &app});
    }
    void selectOnly(KitRowModel& rows, std::initializer_list<int> which)
    {
        rows.selectNone();
        for (int r : which)
            rows.setSelected(r, true);
    }
    // Opens kit row `row` and selects its pad `pad` (counted from 1).
    int pickPad(KitRowModel& rows, int row, int pad)
    {
        rows.setExpanded(row, true);
        selectOnly(rows, {row + pad});
        return row + pad;
    }
};

} // namespace undotest
