#pragma once
// Real mouse and key input on an editor's parameter grid, for widget tests.

#include "editors/ParameterGridView.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace editorTest {

inline QPoint cellCenter(ParameterGridView* grid, int row, int column)
{
    return grid->visualItemRect(grid->item(row, column)).center();
}

inline void clickCell(ParameterGridView* grid, int row, int column)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellCenter(grid, row, column));
}

// The field of the cell open for typing; the editor of an earlier cell may
// linger, hidden, until it is deleted later.
inline QLineEdit* openCellEditor(ParameterGridView* grid)
{
    QLineEdit* line = nullptr;
    for (QLineEdit* l : grid->viewport()->findChildren<QLineEdit*>()) {
        if (l->isVisible())
            line = l;
    }
    return line;
}

// Clicks the cell, replaces its text by `text` and presses Return.
inline void typeIntoCell(ParameterGridView* grid, int row, int column, const char* text)
{
    clickCell(grid, row, column);
    QLineEdit* line = openCellEditor(grid);
    ASSERT_NE(line, nullptr) << "the cell opens for typing";
    line->selectAll();
    QTest::keyClicks(line, QLatin1String(text));
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
}

} // namespace editorTest
