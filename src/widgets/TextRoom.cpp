#include "widgets/TextRoom.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>

#include <QtMath>

#include <algorithm>

namespace TextRoom {

namespace {
// A text's width in whole pixels, its fractions rounded up.
int advance(const QWidget* w, const QString& text) { return qCeil(QFontMetricsF(w->font()).horizontalAdvance(text)); }
} // namespace

int comboWidthFor(const QComboBox* combo, const QString& text)
{
    // The text is drawn a pixel in from each side of the field beside the
    // arrow.
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.frame = combo->hasFrame();
    const int field =
        combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width();
    return advance(combo, text) + 2 + combo->width() - field;
}

QString firstWhole(const QComboBox* combo, const QStringList& texts)
{
    for (const QString& t : texts) {
        if (comboWidthFor(combo, t) <= combo->width())
            return t;
    }
    return texts.isEmpty() ? QString() : texts.last();
}

int lineEditWidthFor(const QLineEdit* edit, const QString& text)
{
    // The text and the cursor after it stand inside the frame, the text
    // margins and the field's own 2 pixels a side.
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = edit->contentsRect();
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.state |= QStyle::State_Sunken;
    const QMargins margins = edit->textMargins();
    const int room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit).width() - margins.left()
                     - margins.right() - 2 * 2;
    return advance(edit, text) + 1 + edit->width() - room;
}

int labelWidthFor(const QLabel* label, const QString& text)
{
    return advance(label, text) + label->width() - label->contentsRect().width() + 2 * label->margin();
}

int widenInLine(QWidget* w, int needed)
{
    const int grow = needed - w->width();
    QWidget* parent = w->parentWidget();
    if (grow <= 0 || !parent)
        return 0;
    QList<QWidget*> line;
    for (QWidget* s : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (s != w && !s->isWindow() && s->x() > w->geometry().right() && s->y() <= w->geometry().bottom()
            && s->geometry().bottom() >= w->y())
            line << s;
    }
    std::sort(line.begin(), line.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    // The line keeps its distance to the parent's right edge, up to 20 pixels.
    int oldRight = w->geometry().right();
    for (QWidget* s : line)
        oldRight = qMax(oldRight, s->geometry().right());
    const int margin = qBound(10, parent->width() - 1 - oldRight, 20);
    oldRight = w->geometry().right();
    w->resize(needed, w->height());
    int newRight = w->geometry().right();
    int rightmost = newRight;
    for (QWidget* s : line) {
        const int gap = qMin(s->x() - oldRight, 6);
        oldRight = s->geometry().right();
        s->move(qMax(s->x(), newRight + gap), s->y());
        newRight = s->geometry().right();
        rightmost = qMax(rightmost, newRight);
    }
    // The width the window must have: the line, its margin and whatever
    // of the window lies beside the parent. A window system may apply a
    // resize later, so the width asked for before (kept as the least) counts
    // as the window's.
    QWidget* window = w->window();
    const int target = rightmost + 1 + margin + window->width() - parent->width();
    const int current = qMax(window->width(), window->minimumWidth());
    if (target <= current)
        return 0;
    window->setMaximumWidth(qMax(window->maximumWidth(), target));
    window->setMinimumWidth(target);
    window->resize(target, window->height());
    return target - current;
}

QString spoken(const QString& text)
{
    return QString(text).remove(QChar(0x2060));
}

namespace {
// A message box as a screen reader reads it: what Qt's own reading gives
// (an alert, named by its title or else its text, its text as its value,
// its informative text as its help), in plain words.
class PlainWordsBox : public QAccessibleWidget {
public:
    explicit PlainWordsBox(QMessageBox* box) : QAccessibleWidget(box, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override
    {
        const auto* box = static_cast<const QMessageBox*>(widget());
        switch (t) {
        case QAccessible::Name: {
            const QString name = QAccessibleWidget::text(t);
            return spoken(name.isEmpty() ? box->text() : name);
        }
        case QAccessible::Description:
            return spoken(box->accessibleDescription());
        case QAccessible::Value:
            return spoken(box->text());
        case QAccessible::Help:
            return spoken(box->informativeText());
        default:
            return spoken(QAccessibleWidget::text(t));
        }
    }
};

QAccessibleInterface* plainWordsBoxes(const QString& className, QObject* object)
{
    // Asked by class name from the most derived up: a box of a class of its
    // own is read as a message box too.
    if (className == QLatin1String("QMessageBox"))
        if (auto* box = qobject_cast<QMessageBox*>(object))
            return new PlainWordsBox(box);
    return nullptr;
}
} // namespace

void speakBoxesPlainly()
{
    // The factories installed last are asked first: this one comes before
    // Qt's own, which the application installs as it starts.
    [[maybe_unused]] static const bool installed = (QAccessible::installFactory(plainWordsBoxes), true);
}

} // namespace TextRoom
