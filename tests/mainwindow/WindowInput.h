#pragma once
// Small input helpers of the main-window tests: the cell editor open in a
// kit list, and OK in the dialog the Edit button opened.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

// The cell editor open in a kit list, or null.
inline QLineEdit* openCellEditor(QWidget* list)
{
    for (QLineEdit* e : list->findChildren<QLineEdit*>())
        if (e->isVisible())
            return e;
    return nullptr;
}

// Clicks OK in the dialog shown over `window` (the kit editor the Edit
// button opened); false when no dialog or no OK is there.
inline bool pressOkInShownDialog(QWidget& window)
{
    for (QDialog* d : window.findChildren<QDialog*>()) {
        if (!d->isVisible())
            continue;
        for (QPushButton* b : d->findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("OK")) {
                QTest::mouseClick(b, Qt::LeftButton);
                QApplication::processEvents();
                return true;
            }
        }
    }
    return false;
}
