#pragma once
// The controls of a kit editor that are not grids, each described by a small
// descriptor and bound to its widgets once:
//   StepArrows     an up and a down arrow (13 x 23), never taking the focus;
//                  the Up and Down keys in the field beside them step it;
//   NumberControl  a text field, optionally with step arrows: a number in a
//                  range, read from and written to the kit on show;
//   ChoiceControl  a pop-up menu (or a pair of radio buttons) whose position
//                  is a kit value.
// A number field reads what is typed as it is typed (its leading number) and
// shows the kit's value once the typing ends. Filling a control from the kit
// never runs its handler and never writes the kit: a stored value outside
// the range is shown as it is (a number as the number, a position without a
// choice as the number in an empty pop-up), so that merely showing a kit
// changes none of its bytes. Only the user's own edit writes. A handler
// given no selection (position -1) writes nothing.

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>
#include <functional>

class QToolButton;

class StepArrows : public QWidget {
    Q_OBJECT
public:
    explicit StepArrows(QWidget* parent = nullptr);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void up();
    void down();

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

struct KitField;

struct NumberDescriptor {
    qint64 minimum = 0;
    qint64 maximum = 127;
    // Out-of-range text typed or stepped to: true puts the nearest limit into
    // the field and the kit; false leaves the kit as it is. A kit's own value
    // outside the range is shown as it is either way.
    bool clamp = true;
    std::function<qint64()> get;          // the value of the kit on show
    std::function<void(qint64)> set;      // writes the kit on show

    // The range a field's descriptor offers to an editor.
    static NumberDescriptor forField(const KitField& field, bool clamp, std::function<qint64()> get,
                                     std::function<void(qint64)> set);
};

class NumberControl : public QObject {
    Q_OBJECT
public:
    // `arrows` may be null (a field changed by typing only).
    NumberControl(QLineEdit* field, StepArrows* arrows, NumberDescriptor descriptor, QObject* parent = nullptr);

    // Shows the kit's value as it is, inside the range or not.
    void fill();
    // The field's text changed (by the user, or by the arrows).
    void textChanged(const QString& text);
    void stepUp();
    void stepDown();

protected:
    // Up and Down in a field with arrows.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* m_field;
    NumberDescriptor m_d;
    bool m_filling = false;

    void showValue(qint64 value);
};

// Puts `popup` on `position` without running its handlers; a position
// without an item leaves nothing chosen and shows the number, marked as no
// choice of the list, so a kit's unusual value is shown and kept as it is.
// The mark is the grids' " (?)" where the pop-up's width holds it, drawn
// as readable as a chosen entry, and its tooltip says what it means.
void showChoice(QComboBox* popup, qint64 position);

struct ChoiceDescriptor {
    QStringList items;                    // in position order
    std::function<qint64()> get;          // position of the kit's value; outside the items: none
    std::function<void(qint64)> set;      // writes the position
};

class ChoiceControl : public QObject {
    Q_OBJECT
public:
    // A pop-up menu of the items.
    ChoiceControl(QComboBox* popup, ChoiceDescriptor descriptor, QObject* parent = nullptr);
    // Two radio buttons for positions 0 and 1.
    ChoiceControl(QRadioButton* first, QRadioButton* second, ChoiceDescriptor descriptor,
                  QObject* parent = nullptr);

    void fill();
    // The user picked a position (-1: none).
    void chosen(qint64 position);

private:
    QComboBox* m_popup = nullptr;
    QRadioButton* m_first = nullptr;
    QRadioButton* m_second = nullptr;
    ChoiceDescriptor m_d;
    bool m_filling = false;
};
