/*
 * Paints a cell in layers: the style's background first, then the marker, the frame of the current
 * cell and last the text, so that no layer hides one that must stay readable. Column 0 leaves this
 * path at once with its own two colours. Where the triangle lies and how much room the text keeps
 * both come from the PopupMarker helpers, which have to agree on the same cell rectangle.
 */
#include "widgets/PopupCellDelegate.h"
#include "widgets/PopupMarker.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>

QPolygon PopupCellDelegate::markerTriangle(const QSize& size) { return popupMarkerTriangle(size); }

void PopupCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const
{
    if (index.column() == 0) {
        painter->save();
        painter->fillRect(option.rect, Qt::black);
        painter->setPen(Qt::white);
        painter->drawText(option.rect.adjusted(3, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data().toString());
        painter->restore();
        return;
    }

    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget* widget = opt.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();

    // Background, selection and focus first, without the text.
    const QString text = opt.text;
    // The style would draw the text over the full cell and under the marker; the copy taken above
    // is put back once the marker is down.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    // An unset std::function is tested first, since calling an empty one throws.
    const bool marked = !showsMarker || showsMarker(index);
    if (marked)
        paintPopupMarker(painter, option.rect);

    // The current cell of the list with the keyboard is framed: the row's
    // highlight alone does not say which of its cells the keys open.
    const auto* view = qobject_cast<const QAbstractItemView*>(widget);
    // A null widget, or one that is not an item view, gives a null cast and so no frame.
    const bool current = view && view->hasFocus() && view->currentIndex() == index;
    if (current)
        paintCurrentCellFrame(painter, option.rect, option.palette);

    if (text.isEmpty())
        return;
    // Kept clear of the marker where there is one.
    opt.text = text;
    const int margin = itemTextMargin(widget);
    const QRect textRect = marked ? popupMarkerTextRect(option.rect, widget)
                                  : option.rect.adjusted(margin, 0, -margin, 0);
    const bool selected = opt.state & QStyle::State_Selected;
    // Disabled is asked first, so a disabled cell in the active window still gets the greyed
    // colours.
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
        : (opt.state & QStyle::State_Active)                               ? QPalette::Normal
                                                                            : QPalette::Inactive;
    painter->save();
    painter->setPen(opt.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    painter->drawText(textRect, int(opt.displayAlignment),
                      opt.fontMetrics.elidedText(text, opt.textElideMode, textRect.width()));
    painter->restore();
}

QSize PopupCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Only the width of the base hint counts; a larger font or an icon cannot make one row higher
    // than the others.
    s.setHeight(rowHeight);
    return s;
}
