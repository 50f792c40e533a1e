/*
 * Binds Qt widgets to values of the kit on show through getter and setter functions. A fill reads
 * the getter and changes the widget with its signals blocked, while a user's edit arrives by
 * signal at textChanged() or chosen(), which call the setter. Arrow clicks and the Up and Down
 * keys just change the field's text, so a step takes the same way into the kit as typing.
 */
#include "editors/KitControls.h"

#include "kits/Functions.h"
#include "kits/KitField.h"
#include "widgets/PopupComboBox.h"
#include "widgets/TextRoom.h"
#include "widgets/UnlistedMark.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

StepArrows::StepArrows(QWidget* parent) : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    // Neither the widget nor its buttons take the focus, so a click on an arrow does not end the
    // typing in the field beside it.
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton* b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setAutoRaise(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    connect(m_up, &QToolButton::clicked, this, &StepArrows::up);
    connect(m_down, &QToolButton::clicked, this, &StepArrows::down);
}

// --- numbers ----------------------------------------------------------------------

NumberDescriptor NumberDescriptor::forField(const KitField& field, bool clamp, std::function<qint64()> get,
                                            std::function<void(qint64)> set)
{
    return {field.editorMinimum(), field.editorMaximum(), clamp, std::move(get), std::move(set)};
}

NumberControl::NumberControl(QLineEdit* field, StepArrows* arrows, NumberDescriptor descriptor, QObject* parent)
    : QObject(parent), m_field(field), m_d(std::move(descriptor))
{
    connect(field, &QLineEdit::textChanged, this, &NumberControl::textChanged);
    // Once the typing ends the field shows the number the kit holds, not
    // the text it was read from ("127.5" shows 127).
    connect(field, &QLineEdit::editingFinished, this, [this] {
        // Goes through showValue(), whose blocked signals keep this correction from being written
        // to the kit as an edit.
        if (m_d.get)
            showValue(m_d.get());
    });
    if (arrows) {
        connect(arrows, &StepArrows::up, this, &NumberControl::stepUp);
        connect(arrows, &StepArrows::down, this, &NumberControl::stepDown);
        // The arrows take no focus; the field does, and its Up and Down
        // keys step it as the arrows do, read-only or not.
        field->installEventFilter(this);
    }
}

bool NumberControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_field && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Arrow keys of the number pad carry KeypadModifier and count as plain; with Shift, Ctrl
        // or Alt held the key goes on to the field.
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
            if (key->key() == Qt::Key_Up)
                stepUp();
            else
                stepDown();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void NumberControl::showValue(qint64 value)
{
    const QSignalBlocker block(m_field);
    m_field->setText(QString::number(value));
}

void NumberControl::fill()
{
    if (!m_d.get)
        return;
    m_filling = true;
    showValue(m_d.get());
    m_filling = false;
}

void NumberControl::textChanged(const QString& text)
{
    if (m_filling || !m_d.set)
        return;
    // With a range of 0 to 127, typing 200 under clamp rewrites the field to 127 and sets 127.
    // Without clamp it returns before the setter, and the field keeps 200 until the typing ends.
    qint64 v = Functions::parseLeadingNumber(text);
    if (v < m_d.minimum || v > m_d.maximum) {
        if (!m_d.clamp)
            return;
        v = v < m_d.minimum ? m_d.minimum : m_d.maximum;
        showValue(v);
    }
    m_d.set(v);
}

void NumberControl::stepUp()
{
    // setText() is left unblocked here: its textChanged signal is what writes the kit. A stored
    // 130 in a range of 0 to 127 cannot go up; one step down makes 129, which clamp turns into
    // 127.
    const qint64 n = Functions::parseLeadingNumber(m_field->text());
    if (n < m_d.maximum)
        m_field->setText(QString::number(n + 1));
}

void NumberControl::stepDown()
{
    const qint64 n = Functions::parseLeadingNumber(m_field->text());
    if (n > m_d.minimum)
        m_field->setText(QString::number(n - 1));
}

// --- choices ----------------------------------------------------------------------

void showChoice(QComboBox* popup, qint64 position)
{
    const QSignalBlocker block(popup);
    // Compared as 64 bits before the cast to int, so a huge value cannot wrap onto an entry. With
    // five items, position 9 gives index -1 and nearest entry 4, position -3 nearest entry 0.
    const bool listed = position >= 0 && position < popup->count();
    // The marked number where the pop-up holds it, else the number alone;
    // the tooltip says what the mark means either way.
    const QString number = QString::number(position);
    popup->setPlaceholderText(listed ? QString() : TextRoom::firstWhole(popup, {UnlistedMark::text(number), number}));
    popup->setToolTip(listed ? QString() : UnlistedMark::toolTip(number));
    if (!listed)
        UnlistedMark::drawReadable(popup);
    popup->setCurrentIndex(listed ? static_cast<int>(position) : -1);
    // Opened, it comes up on the nearest entry to a value it lacks.
    if (auto* menu = qobject_cast<PopupComboBox*>(popup))
        menu->setNearest(listed || popup->count() == 0 ? -1 : static_cast<int>(qBound<qint64>(0, position, qint64(popup->count()) - 1)));
}

ChoiceControl::ChoiceControl(QComboBox* popup, ChoiceDescriptor descriptor, QObject* parent)
    : QObject(parent), m_popup(popup), m_d(std::move(descriptor))
{
    {
        const QSignalBlocker block(popup);
        popup->clear();
        popup->addItems(m_d.items);
        // Qt chooses the first item added to an empty pop-up by itself; nothing is to look chosen
        // before fill() has read the kit.
        popup->setCurrentIndex(-1);
    }
    connect(popup, &QComboBox::currentIndexChanged, this, [this](int i) { chosen(i); });
}

ChoiceControl::ChoiceControl(QRadioButton* first, QRadioButton* second, ChoiceDescriptor descriptor,
                             QObject* parent)
    : QObject(parent), m_first(first), m_second(second), m_d(std::move(descriptor))
{
    // A change of pick toggles both buttons, one off and one on; acting on the one going on gives
    // a single write.
    connect(first, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chosen(0);
    });
    connect(second, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            chosen(1);
    });
}

void ChoiceControl::fill()
{
    if (!m_d.get)
        return;
    m_filling = true;
    const qint64 v = m_d.get();
    if (m_popup) {
        showChoice(m_popup, v);
    } else {
        const QSignalBlocker b1(m_first);
        const QSignalBlocker b2(m_second);
        m_first->setChecked(v == 0);
        m_second->setChecked(v == 1);
    }
    m_filling = false;
}

void ChoiceControl::chosen(qint64 position)
{
    // Positions count from 0 and go to the setter as they are; turning one into a stored value is
    // the setter's work.
    if (m_filling || position < 0 || !m_d.set)
        return;
    m_d.set(position);
}
