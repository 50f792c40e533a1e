#pragma once
// Whether every text of a window shows whole: each visible label, button,
// group-box caption, text field and pop-up item, every heading and every
// cell of its lists and grids, measured with the widget's own font metrics against the
// rectangle it is drawn in. A cell with a pop-up marker loses the marker's
// room (the triangle starts 3t from the cell's right edge, t a third of the
// cell's height). textsCutOff lists what does not fit, one line each.

#include "editors/ParameterGrid.h"
#include "editors/ParameterGridView.h"
#include "widgets/KitListView.h"
#include "widgets/PopupCellDelegate.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableWidget>
#include <QScrollBar>
#include <QTreeWidget>

namespace textFits {

inline int advance(const QWidget* w, const QString& text) { return w->fontMetrics().horizontalAdvance(text); }

// Whether a cell's text shows whole in `room` pixels: what the cell painter
// draws is the text elided to its room.
inline bool showsWhole(const QWidget* w, const QString& text, int room)
{
    return w->fontMetrics().elidedText(text, Qt::ElideRight, room) == text;
}

inline QString where(const QWidget* w)
{
    QString name = w->objectName();
    for (const QWidget* p = w->parentWidget(); p && name.isEmpty(); p = p->parentWidget())
        name = p->objectName();
    return QStringLiteral("%1 (%2)").arg(name, QLatin1String(w->metaObject()->className()));
}

// The room a cell's text has: the cell less the item's text margins (and
// the marker's room, with a marker).
inline int cellRoom(const QAbstractItemView* view, const QRect& cell, bool marker)
{
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    if (!marker)
        return cell.width() - 2 * margin;
    return cell.width() - 3 * (cell.height() / 3) - 2 * margin;
}

inline void checkHeader(const QHeaderView* header, const QStringList& headings, QStringList& out)
{
    if (header->isHidden())
        return;
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    for (int c = 0; c < headings.size(); ++c) {
        const int room = header->sectionSize(c) - 2 * margin;
        if (advance(header, headings[c]) > room)
            out << QStringLiteral("%1: heading \"%2\" needs %3 px, has %4")
                       .arg(where(header), headings[c])
                       .arg(advance(header, headings[c]))
                       .arg(room);
    }
}

inline void checkGrid(ParameterGridView* view, QStringList& out)
{
    ParameterGrid& grid = view->grid();
    QStringList headings;
    for (const GridColumn& c : grid.columns())
        headings << c.heading;
    checkHeader(view->horizontalHeader(), headings, out);
    const int line = view->showGrid() ? 1 : 0;
    for (int r = 0; r < grid.rowCount(); ++r) {
        for (int c = 0; c < grid.columnCount(); ++c) {
            const GridCell& cell = grid.cell(r, c);
            const QRect rect(0, 0, view->columnWidth(c) - line, view->rowHeight(r) - line);
            const int room = cellRoom(view, rect, c > 0 && cell.hasMarker());
            if (!showsWhole(view, cell.text, room))
                out << QStringLiteral("%1: cell %2,%3 \"%4\" needs %5 px, has %6")
                           .arg(where(view))
                           .arg(r)
                           .arg(c)
                           .arg(cell.text)
                           .arg(advance(view, cell.text))
                           .arg(room);
        }
    }
    if (view->horizontalScrollBar()->maximum() > 0)
        out << QStringLiteral("%1: the columns need a horizontal scroll").arg(where(view));
    int rows = 0;
    for (int r = 0; r < grid.rowCount(); ++r)
        rows += view->rowHeight(r);
    if (view->isVisible() && rows > view->viewport()->height())
        out << QStringLiteral("%1: %2 rows need %3 px, the grid shows %4")
                   .arg(where(view))
                   .arg(grid.rowCount())
                   .arg(rows)
                   .arg(view->viewport()->height());
}

inline void checkTree(QTreeWidget* tree, QStringList& out)
{
    QStringList headings;
    for (int c = 0; c < tree->columnCount(); ++c)
        headings << tree->headerItem()->text(c);
    checkHeader(tree->header(), headings, out);
    auto* delegate = dynamic_cast<PopupCellDelegate*>(tree->itemDelegate());
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        for (int c = 0; c < tree->columnCount(); ++c) {
            const QModelIndex index = tree->model()->index(r, c);
            const QString text = index.data().toString();
            const QRect rect = tree->visualRect(index);
            int room;
            if (delegate && c == 0)
                room = rect.width() - 5;  // the white-on-black pad column's own margins
            else
                room = cellRoom(tree, rect, delegate && (!delegate->showsMarker || delegate->showsMarker(index)));
            if (!showsWhole(tree, text, room))
                out << QStringLiteral("%1: cell %2,%3 \"%4\" needs %5 px, has %6")
                           .arg(where(tree))
                           .arg(r)
                           .arg(c)
                           .arg(text)
                           .arg(advance(tree, text))
                           .arg(room);
        }
    }
}

inline void checkLabel(QLabel* label, QStringList& out)
{
    if (label->text().isEmpty() || !label->pixmap().isNull())
        return;
    const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                      -label->margin());
    bool fits;
    if (label->wordWrap())
        fits = label->heightForWidth(label->width()) <= label->height();
    else
        fits = advance(label, label->text()) <= room.width()
               && label->fontMetrics().height() <= room.height();
    if (fits && !label->wordWrap()) {
        // Whole in its own place, but not under another control: the
        // text's span as the label aligns it, against every shown sibling.
        const int w = advance(label, label->text());
        int left = room.left();
        if (label->alignment() & Qt::AlignRight)
            left = room.right() + 1 - w;
        else if (label->alignment() & Qt::AlignHCenter)
            left = room.left() + (room.width() - w) / 2;
        const QRect text = QRect(left, room.top(), w, room.height()).translated(label->pos());
        // Only what is stacked above the label hides it.
        const QObjectList siblings = label->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(label) + 1; i < siblings.size(); ++i) {
            auto* sibling = qobject_cast<QWidget*>(siblings[i]);
            if (sibling && sibling != label && sibling->isVisible() && !sibling->isWindow()
                && sibling->geometry().intersects(text))
                out << QStringLiteral("%1: label \"%2\" lies under %3")
                           .arg(where(label), label->text(), where(sibling));
        }
    }
    if (!fits)
        out << QStringLiteral("%1: label \"%2\" needs %3 px, has %4 x %5")
                   .arg(where(label), label->text())
                   .arg(label->wordWrap() ? label->heightForWidth(label->width()) : advance(label, label->text()))
                   .arg(room.width())
                   .arg(room.height());
}

inline void checkButton(QAbstractButton* button, QStringList& out)
{
    if (button->text().isEmpty())
        return;
    QString text = button->text();
    text.remove(QLatin1Char('&'));
    int needs = 0;
    if (qobject_cast<QPushButton*>(button)) {
        const QStyle* s = button->style();
        needs = advance(button, text) + 2 * s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
                + 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    } else if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button)) {
        needs = button->sizeHint().width();
    } else {
        return;
    }
    if (needs > button->width())
        out << QStringLiteral("%1: button \"%2\" needs %3 px, has %4")
                   .arg(where(button), text)
                   .arg(needs)
                   .arg(button->width());
}

inline void checkCombo(QComboBox* combo, QStringList& out)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    // The closed pop-up draws its text a pixel in from each side of the
    // field beside the arrow.
    const int room =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width() - 2;
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    // With nothing chosen it shows its placeholder (a stored value that is
    // no choice of its list).
    if (combo->currentIndex() < 0 && !combo->placeholderText().isEmpty())
        texts << combo->placeholderText();
    for (const QString& text : std::as_const(texts)) {
        if (advance(combo, text) > room)
            out << QStringLiteral("%1: choice \"%2\" needs %3 px, has %4")
                       .arg(where(combo), text)
                       .arg(advance(combo, text))
                       .arg(room);
    }
}

// A text field shows its whole text when the text and the cursor fit
// between the field's frame and its own margins of 2 pixels a side; a longer
// text scrolls, and its first letters leave the field.
inline void checkLineEdit(QLineEdit* edit, QStringList& out)
{
    const QString text = edit->displayText();
    if (text.isEmpty())
        return;
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = edit->contentsRect();
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QMargins margins = edit->textMargins();
    const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit).width()
                     - margins.left() - margins.right() - 2 * 2;
    const int needs = advance(edit, text) + 1;
    if (needs > room)
        out << QStringLiteral("%1: field \"%2\" needs %3 px, has %4").arg(where(edit), text).arg(needs).arg(room);
}

// A kit list: every cell of every row in its column, the first column less
// the triangle's indent of the row's depth, and no horizontal scroll.
inline void checkKitList(KitListView* list, QStringList& out)
{
    const KitRowModel& rows = list->rows();
    for (int r = 0; r < rows.rowCount(); ++r) {
        for (int c = 0; c < list->model()->columnCount(); ++c) {
            const QString text = rows.cell(r, c);
            QRect cell(0, 0, list->columnWidth(c), 20);
            if (c == 0)
                cell.setLeft(KitListView::kIndent * (1 + rows.depth(r)));
            const int room = cellRoom(list, cell, false);
            if (!showsWhole(list, text, room))
                out << QStringLiteral("%1: cell %2,%3 \"%4\" needs %5 px, has %6")
                           .arg(where(list))
                           .arg(r)
                           .arg(c)
                           .arg(text)
                           .arg(advance(list, text))
                           .arg(room);
        }
    }
    if (list->header()->length() > list->viewport()->width())
        out << QStringLiteral("%1: the columns need %2 px (%4, %5, %6), the list shows %3")
                   .arg(where(list))
                   .arg(list->header()->length())
                   .arg(list->viewport()->width())
                   .arg(list->columnWidth(0))
                   .arg(list->columnWidth(1))
                   .arg(list->columnWidth(2));
}

inline void checkGroupBox(QGroupBox* box, QStringList& out)
{
    const int needs = advance(box, box->title()) + 16;
    if (!box->title().isEmpty() && needs > box->width())
        out << QStringLiteral("%1: caption \"%2\" needs %3 px, has %4")
                   .arg(where(box), box->title())
                   .arg(needs)
                   .arg(box->width());
}

// Every text of `root` and its visible children that does not show whole.
inline QStringList textsCutOff(QWidget* root)
{
    QStringList out;
    const QList<QWidget*> widgets = root->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (!w->isVisibleTo(root))
            continue;
        if (auto* grid = qobject_cast<ParameterGridView*>(w))
            checkGrid(grid, out);
        else if (auto* tree = qobject_cast<QTreeWidget*>(w))
            checkTree(tree, out);
        else if (auto* list = qobject_cast<KitListView*>(w))
            checkKitList(list, out);
        else if (auto* edit = qobject_cast<QLineEdit*>(w))
            checkLineEdit(edit, out);
        else if (auto* label = qobject_cast<QLabel*>(w))
            checkLabel(label, out);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            checkButton(button, out);
        else if (auto* combo = qobject_cast<QComboBox*>(w))
            checkCombo(combo, out);
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            checkGroupBox(box, out);
    }
    return out;
}

// Every shown control of `root` that reaches past its parent's edges, and so
// is cut off or out of reach (a control of a grid's scrolled viewport
// excepted: the grid scrolls it into view).
inline QStringList controlsOutside(QWidget* root)
{
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(root))
            continue;
        QWidget* parent = w->parentWidget();
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent ? parent->parentWidget() : nullptr);
            area && area->viewport() == parent)
            continue;
        if (!parent->rect().contains(w->geometry()))
            out << QStringLiteral("%1 at %2,%3 %4 x %5 reaches past %6 (%7 x %8)")
                       .arg(where(w))
                       .arg(w->x())
                       .arg(w->y())
                       .arg(w->width())
                       .arg(w->height())
                       .arg(where(parent))
                       .arg(parent->width())
                       .arg(parent->height());
    }
    return out;
}

} // namespace textFits
