#pragma once
// The widget of a parameter grid: shows the cells of a ParameterGrid, paints
// the pop-up mark, and turns the mouse into the grid's events. A plain click
// is handed over when the button comes up (so a press can still become a
// drag); a drag of a row drops it on the row under the pointer; a contextual
// click records the cell and asks the owner for a context menu.
//
// A typed cell opens for typing from a click (through the grid), from Tab or
// Shift+Tab in the cell before it, with the platform's edit key (F2; Return
// on macOS), or with a digit, minus sign or decimal point, which starts the
// new text. A pop-up cell's menu opens from a click, or at the cell from the edit key,
// Space, Alt+Down or F4, on the item the cell holds (or the nearest when its
// list lacks it); the arrows move in it, Return picks, Escape leaves the
// cell as it was. No other key moves the current cell: typed letters and
// digits search nothing (the item view's type-to-search would jump to
// another pad, where the next digit would change it), and on a pop-up or
// read-only cell they do nothing. The current cell is framed while the grid has the
// keyboard, and the keyboard arriving finds the first cell that can change.
// Return or Enter on a cell not open for typing presses no button of the
// window around the grid.
//
// The grid is one stop of its window's Tab order: the arrows move among its
// cells, and Tab and Shift+Tab leave it, except from a cell open for typing,
// where they go on to the next or previous cell. Past the last cell (or
// before the first) they leave the grid, as Ctrl+Tab and Ctrl+Shift+Tab
// always do, committing the typing first. However it was opened, the open cell is found from the
// view's own editing state, and its typing goes to the kit and pad it was
// typed for before anything reads or refills the grid or leaves the kit.

#include <QHash>
#include <QTableWidget>
#include <functional>

class ParameterGrid;
class QMenu;

class ParameterGridView : public QTableWidget {
    Q_OBJECT
public:
    explicit ParameterGridView(ParameterGrid& grid, QWidget* parent = nullptr);

    ParameterGrid& grid() { return m_grid; }
    // Gives the grid the keyboard on a cell to act on (the one current, or
    // the first that can change), as Tab into it does: the window opening
    // and a page coming to the front start the keyboard here.
    void takeKeyboard();
    // Keys never search the cells: see above.
    void keyboardSearch(const QString& search) override;
    // Fills a context menu for a contextual click on (row, column); an empty
    // menu is not shown.
    std::function<void(QMenu& menu, int row, int column)> fillContextMenu;
    // The context menu last shown (tests trigger its actions); null before.
    QMenu* contextMenu() const { return m_contextMenu; }

    // The width of the columns as shares of the view's width, each at least
    // as wide as its widest text (see minimumColumnWidth).
    void applyColumnWidths();
    // The narrowest a column shows every text it has shown or may show
    // whole, whatever kit is on show: its heading, "N/A", each cell's text,
    // each number of a typed cell's range, each choice a choice cell offers,
    // the column's own further texts and the longest name of the instrument
    // list for instrument cells, with the marker's room in marked cells. It
    // only grows while the font stays.
    int minimumColumnWidth(int column) const { return column < m_minimumWidths.size() ? m_minimumWidths[column] : 0; }
    // The narrowest the view can be without scrolling: every column at its
    // minimum (the shares of the width apply to what is wider).
    int widthToFit() const;
    // The height of the view that shows the heading and every row whole,
    // with the horizontal scroll bar (always shown) below them.
    int heightToFit() const;
    // Ends the typing of the cell open in this grid, if any, as if the focus
    // had left it: the text goes to the grid's commit for that cell, then the
    // cell closes. Escape in the cell is the one way to drop the typing.
    void commitOpenEdit();
    // The same for every grid of `window`. Every command that reads or
    // refills a grid, or leaves the kit on show, runs this first: kit
    // arrows and selector, OK, Send, menu commands and their shortcuts. The
    // arrows, menu bars and shortcuts take no focus, so nothing else would
    // end the typing before they act.
    static void commitOpenEdits(QWidget* window);

protected slots:
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ParameterGrid& m_grid;
    bool m_syncing = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    int m_pressRow = -1;
    int m_pressColumn = -1;
    QMenu* m_contextMenu = nullptr;
    bool m_committing = false;  // an open cell's text is on its way to the grid

    QVector<int> m_minimumWidths;
    int m_widestInstrument = -1;  // text width of the list's longest name; -1 not measured
    QHash<int, int> m_widestTyped;  // text width of each edit kind's widest number

    void rebuild();
    // The focus goes to the window's next (or previous) control.
    void leave(bool forward);
    void showSelection(int row);
    // Makes a cell that can change current when none is, or only a pad name.
    void findCellToActOn();
    void measureColumns();
    // A key on the current cell: a pop-up cell's opening key opens its menu,
    // a digit, minus sign or decimal point starts typing into a typed cell. False when the
    // key is left to the table.
    bool openCurrentCell(QKeyEvent& event);
};
