// A kit list's columns sized to their widest texts: the model's longest
// name and comment, and the highest kit number the list shows, which a
// whole file read into the Source Library takes past the module's own
// count (215,092 TD-3 kits in a 16 MB file). The digits shown are kept as
// rows come in, so that a read of a long list looks at each row once.

#include "widgets/KitListView.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTimer>
#include <QtMath>

#include <algorithm>

namespace {

int digitsOf(qint64 number) { return int(QString::number(number).size()); }

} // namespace

void KitListView::watchNumbers()
{
    connect(&m_rows, &KitRowModel::rowsInserted, this, [this](int first, int count) {
        if (m_rows.numberedFrom() >= 0)
            countNumberDigits();
        else
            growNumberDigits(first, count);
    });
    connect(&m_rows, &KitRowModel::rowChanged, this, [this](int row) {
        if (m_rows.numberedFrom() < 0)
            growNumberDigits(row, 1);
    });
    // Rows gone or all replaced may have taken the highest number with them:
    // counted again once the change is done, once for a burst of changes.
    const auto recount = [this] {
        if (m_rows.numberedFrom() >= 0) {
            countNumberDigits();
        } else if (!m_numbersPending) {
            m_numbersPending = true;
            QTimer::singleShot(0, this, [this] { countNumberDigits(); });
        }
    };
    connect(&m_rows, &KitRowModel::rowsRemoved, this, recount);
    connect(&m_rows, &KitRowModel::modelReset, this, recount);
    connect(&m_rows, &KitRowModel::numbersChanged, this, recount);
}

int KitListView::storedNumberDigits(int first, int end) const
{
    int most = 0;
    for (int r = first; r < end; ++r) {
        if (m_rows.depth(r) == 0 && m_rows.isKitRow(r))
            most = std::max(most, int(m_rows.row(r).cells.value(m_rows.numberColumn()).size()));
    }
    return most;
}

void KitListView::growNumberDigits(int first, int count)
{
    const int most = storedNumberDigits(first, std::min(first + count, m_rows.rowCount()));
    if (most > m_numberDigits)
        setNumberDigits(most);
}

void KitListView::countNumberDigits()
{
    m_numbersPending = false;
    if (m_rows.numberedFrom() >= 0) {
        const int kits = m_rows.kitRowCount();
        setNumberDigits(kits > 0 ? digitsOf(m_rows.numberedFrom() + kits - 1) : 0);
    } else {
        setNumberDigits(storedNumberDigits(0, m_rows.rowCount()));
    }
}

void KitListView::setNumberDigits(int digits)
{
    if (digits == m_numberDigits)
        return;
    const int before = widthToFit();
    m_numberDigits = digits;
    sizeColumns();
    if (widthToFit() != before)
        emit widthToFitChanged();
}

void KitListView::setWidestTexts(const QStringList& texts)
{
    m_widest = texts;
    sizeColumns();
}

QList<int> KitListView::columnNeeds(bool shownNumbers) const
{
    // A cell's text stands within the item's margins; the first column's
    // after the triangle of a top-level row.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const QFontMetricsF metrics(font());
    QList<int> needs;
    for (int c = 0; c < 3; ++c) {
        const QString text = m_widest.value(c);
        // The fractions of a pixel count: a text a fraction wider than its
        // room is drawn cut.
        int advance = qCeil(metrics.horizontalAdvance(text));
        if (c == 2 && shownNumbers && m_numberDigits > 0) {
            // As many of the widest digit as the highest number shown has.
            qreal digit = 0;
            for (char d = '0'; d <= '9'; ++d)
                digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(d)));
            advance = std::max(advance, qCeil(digit * m_numberDigits));
        }
        // No column is narrower than the header lets a section be.
        needs << (advance == 0 ? 0
                               : qMax(header()->minimumSectionSize(),
                                      advance + 2 * margin + (c == 0 ? kIndent : 0)));
    }
    return needs;
}

int KitListView::widthToFit(bool shownNumbers) const
{
    const QList<int> needs = columnNeeds(shownNumbers);
    // Room for the vertical scroll bar too, which a long list shows.
    return needs[0] + needs[1] + needs[2] + 2 * frameWidth()
           + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

void KitListView::sizeColumns()
{
    // Kit name, comment and kit number share the width 45 : 45 : 10 where
    // that holds their widest texts.
    const int w = viewport()->width();
    const int a = w * 45 / 100;
    const QList<int> needs = columnNeeds(true);
    if (a >= needs[0] && a >= needs[1] && w - 2 * a >= needs[2]) {
        setColumnWidth(0, a);
        setColumnWidth(1, a);
        setColumnWidth(2, w - 2 * a);
        return;
    }
    // Otherwise the name and the number take what they need, at least their
    // shares where the comment can spare it, and the comment the rest. Where
    // the window cannot grow to hold the numbers of a long list (a small
    // screen), the comment gives up the pixels: a comment of the model's
    // widest letters is cut at its end, the kit's number never.
    const int name = qMax(needs[0], qMin(a, w - needs[1] - needs[2]));
    const int number = qMax(needs[2], qMin(w - 2 * a, w - name - needs[1]));
    setColumnWidth(0, name);
    setColumnWidth(2, number);
    setColumnWidth(1, qMax(needs[1] - numberShortfall(needs), w - name - number));
}

int KitListView::numberShortfall(const QList<int>& needs) const
{
    // What the numbers shown need past the module's own numbers.
    return std::max(0, needs[2] - columnNeeds(false)[2]);
}
