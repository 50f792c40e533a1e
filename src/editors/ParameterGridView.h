#pragma once
// The widget of a parameter grid: shows the cells of a ParameterGrid, paints
// the pop-up mark, and turns the mouse into the grid's events. A plain click
// is handed over when the button comes up (so a press can still become a
// drag); a drag of a row drops it on the row under the pointer; a contextual
// click records the cell and asks the owner for a context menu.

#include <QTableWidget>
#include <functional>

class ParameterGrid;
class QMenu;

class ParameterGridView : public QTableWidget {
    Q_OBJECT
public:
    explicit ParameterGridView(ParameterGrid& grid, QWidget* parent = nullptr);

    ParameterGrid& grid() { return m_grid; }
    // Fills a context menu for a contextual click on (row, column); an empty
    // menu is not shown.
    std::function<void(QMenu& menu, int row, int column)> fillContextMenu;
    // The context menu last shown (tests trigger its actions); null before.
    QMenu* contextMenu() const { return m_contextMenu; }

    // The width of the columns as shares of the view's width.
    void applyColumnWidths();
    // Ends an inline edit that is still open, committing what was typed to
    // the kit it was opened on (before the editor shows another kit).
    void commitOpenEdit();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    ParameterGrid& m_grid;
    bool m_syncing = false;
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    int m_pressRow = -1;
    int m_pressColumn = -1;
    QMenu* m_contextMenu = nullptr;

    void rebuild();
    void showSelection(int row);
};
