/*
 * Gives buttons a Tab-only focus policy and chains widgets for Tab pair by pair.
 */
#include "widgets/ButtonFocus.h"

#include <QAbstractButton>
#include <QWidget>

namespace ButtonFocus {

void reachByTab(QAbstractButton* button) { button->setFocusPolicy(Qt::TabFocus); }

void tabOrder(std::initializer_list<QWidget*> order)
{
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        // The first widget has nothing before it: {a, b, c} links a to b, then b to c.
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

} // namespace ButtonFocus
