#pragma once
// Walking a window's Tab chain with key events, as a keyboard user does.

#include <QAbstractButton>
#include <QApplication>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Tab (Shift+Tab when not `forward`) from `from` round to it again: the
// object names of the stops met, `from` last; stops after 60 keys at most.
inline QStringList tabRound(QWidget* from, bool forward = true)
{
    from->setFocus(Qt::OtherFocusReason);
    QStringList stops;
    for (int i = 0; i < 60; ++i) {
        QWidget* at = QApplication::focusWidget();
        if (!at)
            break;
        if (forward)
            QTest::keyClick(at, Qt::Key_Tab);
        else
            QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier);
        QWidget* now = QApplication::focusWidget();
        stops << (now ? now->objectName() : QStringLiteral("(none)"));
        if (now == from)
            break;
    }
    return stops;
}

// The push and bevel buttons of `window` that are shown and enabled, by
// object name.
inline QStringList shownButtons(const QWidget& window)
{
    QStringList out;
    for (QAbstractButton* b : window.findChildren<QAbstractButton*>()) {
        const bool pushOrBevel = b->inherits("QPushButton") || b->inherits("QToolButton");
        if (pushOrBevel && b->isVisibleTo(&window) && b->isEnabled() && b->window() == &window)
            out << b->objectName();
    }
    return out;
}
