#include "editors/EditorLayout.h"

#include "editors/ParameterGridView.h"
#include "widgets/LayoutFont.h"
#include "widgets/TextRoom.h"
#include "widgets/WindowPlacement.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace EditorLayout {

namespace {

// Widens each label, push button, radio button and check box of `root`
// whose caption does not fit: right-aligned labels and push buttons keep
// their right edge, the others their left edge.
void fitCaptions(QWidget* root);
// Widens `window` (and its minimum width) until the columns of every grid
// in it fit their grid without scrolling, as far as the smallest screen's
// width, and makes it taller (and its
// minimum height) until every row of each grid shows.
void fitToGrids(QWidget* window);

// Widens the kit selector and the name fields to their widest texts.
void fitKitFieldsNow(QComboBox* selector, const QString& entry, const QList<QPointer<QLineEdit>>& fields);

const char* const kFitterName = "editorLayoutFitter";

// Fits the window to its texts the first time it is shown: only then are
// the controls on tab pages and the grids' viewports laid out.
class FitOnFirstShow : public QObject {
public:
    explicit FitOnFirstShow(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kFitterName)); }

    QPointer<QComboBox> selector;
    QString entry;
    QList<QPointer<QLineEdit>> fields;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            if (selector)
                fitKitFieldsNow(selector, entry, fields);
            fitCaptions(window);
            fitToGrids(window);
            // At its fitted size, before it appears: wholly on the screen.
            WindowPlacement::place(window, window->parentWidget(), window->size().expandedTo(window->minimumSize()));
            window->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }
};

// The width a caption needs in its control; 0 for a control without one.
int captionWidth(QWidget* w)
{
    const QFontMetrics fm = w->fontMetrics();
    if (auto* label = qobject_cast<QLabel*>(w)) {
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
            return 0;
        return fm.horizontalAdvance(label->text()) + 2 * label->margin() + label->width()
               - label->contentsRect().width();
    }
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button || button->text().isEmpty())
        return 0;
    if (qobject_cast<QPushButton*>(button)) {
        QString text = button->text();
        text.remove(QLatin1Char('&'));
        const QStyle* s = button->style();
        return fm.horizontalAdvance(text) + 2 * s->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button)
               + 2 * s->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
    }
    if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
        return button->sizeHint().width();
    return 0;
}

bool keepsRightEdge(QWidget* w)
{
    if (auto* label = qobject_cast<QLabel*>(w))
        return label->alignment() & Qt::AlignRight;
    return qobject_cast<QPushButton*>(w) != nullptr;
}

void fitCaptions(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>()) {
        const int extra = captionWidth(w) - w->width();
        if (extra <= 0)
            continue;
        QRect g = w->geometry();
        if (keepsRightEdge(w))
            g.setLeft(g.left() - extra);
        else
            g.setRight(g.right() + extra);
        w->setGeometry(g);
    }
}

void fitKitFieldsNow(QComboBox* selector, const QString& entry, const QList<QPointer<QLineEdit>>& fields)
{
    TextRoom::widenInLine(selector, TextRoom::comboWidthFor(selector, entry));
    for (QLineEdit* edit : fields) {
        if (edit && edit->maxLength() > 0)
            TextRoom::widenInLine(edit, TextRoom::lineEditWidthFor(edit, QString(edit->maxLength(), QLatin1Char('W'))));
    }
}

void fitToGrids(QWidget* window)
{
    int wider = 0;
    int taller = 0;
    for (ParameterGridView* grid : window->findChildren<ParameterGridView*>()) {
        // A grid on a tab page not shown yet has not been laid out: it will
        // fill the nearest shown widget above it, as the grids on the shown
        // pages fill theirs.
        const QWidget* shown = grid;
        while (!shown->isVisible() && shown->parentWidget() && shown != window)
            shown = shown->parentWidget();
        wider = qMax(wider, grid->widthToFit() - shown->width());
        taller = qMax(taller, grid->heightToFit() - shown->height());
    }
    // Never past the smallest screen the editors are used on: a grid wider
    // than that scrolls sideways inside the window.
    wider = qMin(wider, qMax(WindowPlacement::kLeastScreenWidth, window->minimumWidth()) - window->width());
    if (wider <= 0 && taller <= 0)
        return;
    wider = qMax(wider, 0);
    taller = qMax(taller, 0);
    const QSize size = window->size() + QSize(wider, taller);
    window->setMinimumSize(window->minimumSize() + QSize(wider, taller));
    window->resize(size);
}

} // namespace

void prepare(QWidget* window)
{
    window->setFont(layoutFont(window->font()));
    window->installEventFilter(new FitOnFirstShow(window));
}

QString widestEntry(int maxKitCount, int letters)
{
    return QString::number(qMax(1, maxKitCount)) + QStringLiteral(" - ") + QString(qMax(0, letters), QLatin1Char('W'));
}

void fitKitFields(QWidget* window, QComboBox* selector, const QString& entry, const QList<QLineEdit*>& fields)
{
    auto* fitter = dynamic_cast<FitOnFirstShow*>(window->findChild<QObject*>(QLatin1String(kFitterName),
                                                                              Qt::FindDirectChildrenOnly));
    if (!fitter)
        return;
    fitter->selector = selector;
    fitter->entry = entry;
    fitter->fields.clear();
    for (QLineEdit* f : fields)
        fitter->fields << f;
}

} // namespace EditorLayout
