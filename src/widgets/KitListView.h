#pragma once
// A kit list on screen: a view over the flat KitRowModel. The view only turns
// clicks, key presses, edits and drags into calls on the row model and into
// events for the window; every list operation works on the row model.

#include "widgets/Menu.h"
#include "library/KitRowModel.h"

#include <QAbstractTableModel>
#include <QItemSelection>
#include <QPointer>
#include <QTreeView>
#include <functional>

// Presents the rows of a KitRowModel to Qt's item views, one Qt row per row.
class KitListAdapter : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit KitListAdapter(KitRowModel* rows, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Which cells may be edited in place (none unless set).
    void setEditable(std::function<bool(int row, int column)> f) { m_editable = std::move(f); }
    // The one cell that editCell() opens, whatever setEditable says.
    void setEditingCell(int row, int column) { m_editRow = row; m_editColumn = column; }
    void setDraggable(bool on) { m_draggable = on; }
    // Runs each in-place edit (the text stored, then cellEdited) through
    // `scope`, which calls it: the whole edit is then one change to whoever
    // keeps a history of the rows. Unset: the edit runs as it is.
    void setEditScope(std::function<void(const std::function<void()>& edit)> scope) { m_editScope = std::move(scope); }
    // Whether the row model is between announcing a change of its rows and
    // reporting it done.
    bool changingRows() const { return m_changing > 0; }

signals:
    // A cell's text was changed by an in-place edit (already stored).
    void cellEdited(int row, int column);

private:
    KitRowModel* m_rows;
    int m_changing = 0;
    std::function<bool(int, int)> m_editable;
    std::function<void(const std::function<void()>&)> m_editScope;
    int m_editRow = -1;
    int m_editColumn = -1;
    bool m_draggable = false;
};

class KitListView : public QTreeView, public MenuCommandTarget {
    Q_OBJECT
public:
    explicit KitListView(QWidget* parent = nullptr);

    // The width of the open/closed triangle and of one level of depth: a
    // row's first cell starts this far in for each level, plus one.
    static constexpr int kIndent = 16;

    KitRowModel& rows() { return m_rows; }
    const KitRowModel& rows() const { return m_rows; }
    KitListAdapter& adapter() { return m_adapter; }

    // Rows may be dragged and reordered by dragging (the new library).
    void setDragReorder(bool on);
    void setCellEditable(std::function<bool(int row, int column)> f) { m_adapter.setEditable(std::move(f)); }
    // Starts editing one cell in place; the result arrives as cellAction.
    // The editor takes printable ASCII only (typed or pasted), at most
    // `maxLength` characters when it is above 0.
    void editCell(int row, int column, int maxLength = 0);
    int editMaxLength() const { return m_editMaxLength; }
    // Ends the in-place edit open in this list, if any, as if the focus had
    // left it: the text goes to its cell, then the editor closes. The
    // window's toolbar buttons and menu commands take no focus, so nothing
    // else would end the typing before they read or change the list.
    void commitOpenEdit();
    // Whether a cell is open for typing with a text other than its own.
    bool openEditChanged() const;
    // Makes the first selected row the keyboard's current row, in sight
    // (a list put back as a whole keeps no current row of its own).
    void currentToSelection();

    // Whether the last press on a cell was a contextual click (the secondary
    // button, or the primary one with the Control key of a Mac keyboard).
    bool lastClickContextual() const { return m_contextual; }

    // Where rows dropped into the gap before row `gap` (rowCount: after the
    // last row) land: `index` is the row the first moved row takes once the
    // move is done, `parent` the folder among whose children the drop falls
    // (-1 at top level). Selected kit rows move when there are any; else the
    // one selected row (a pad) does.
    struct DropTarget {
        int index = -1;
        int parent = -1;
    };
    static DropTarget dropTarget(const KitRowModel& rows, int gap);
    // What a drop of this list's own rows into that gap does: the drag
    // reorder handler with the drop target, else the list's own move.
    void dropRowsAtGap(int gap);

    // The widest text each column must show whole: for a kit row, the
    // model's longest name, its longest comment and its highest kit number,
    // each in its widest letters. The columns share the width 45 : 45 : 10
    // where those shares hold these texts; otherwise each column takes what
    // its text needs and the comment column what is left.
    void setWidestTexts(const QStringList& texts);
    // The width the list needs (its frame and a vertical scroll bar
    // included) to show each column's widest text without a horizontal
    // scroll; with shownNumbers, the highest kit number it now shows too.
    int widthToFit(bool shownNumbers = true) const;

    // Toggles a kit row open or closed as a click on its triangle does.
    void toggleExpanded(int row);

    // Events that answer something: each returns whether it handled the
    // event (for dragRow: whether the drag may start). Unset: not handled.
    std::function<bool(int row, int column, int x, int y)> cellClickHandler;
    std::function<bool(int newPosition, int parentRow)> dragReorderHandler;
    std::function<bool(int row)> dragRowHandler;

    // Menu items this list answers itself and its enabling rules, set by the
    // list controls.
    MenuHandlers& menuHandlers() override { return m_handlers; }
    std::function<void(MenuState&)> enableRules;
    void enableMenuItems(MenuState& state) override
    {
        if (enableRules)
            enableRules(state);
    }

    // Moves the selected top-level rows (with the rows under them) so that
    // they stand before `newPosition`; the default reorder of a drag.
    void moveSelectedRows(int newPosition);

signals:
    void collapseRow(int row);
    void rowDoubleClicked();
    void selectionChange();
    void cellAction(int row, int column);
    // The highest kit number shown has more or fewer digits: widthToFit
    // changed.
    void widthToFitChanged();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    // With the keyboard and no current row (an empty list, or one where no
    // row was reached yet) the list frames its whole area, so the keyboard
    // is never where nothing shows it.
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void rowsAboutToBeRemoved(const QModelIndex& parent, int start, int end) override;

private:
    KitRowModel m_rows;
    KitListAdapter m_adapter;
    MenuHandlers m_handlers;
    bool m_syncing = false;
    bool m_contextual = false;
    int m_editMaxLength = 0;
    QStringList m_widest;
    int m_numberDigits = 0;   // of the highest kit number the list shows
    bool m_numbersPending = false;

    // Row model -> view, every row.
    void pullSelection();
    // Row model -> view for rows just inserted; the rows around them are as
    // the view has them.
    void pullInsertedRows(int first, int count);
    // The row model's selected rows from `first` up to `end`, each run of
    // neighbouring rows one range.
    QItemSelection selectedRanges(int first, int end) const;
    void pushSelection();   // view -> row model
    void sizeColumns();
    // What each column needs to show its widest text.
    QList<int> columnNeeds(bool shownNumbers) const;
    int numberShortfall(const QList<int>& needs) const;
    void watchNumbers();
    int storedNumberDigits(int first, int end) const;
    void growNumberDigits(int first, int count);
    void countNumberDigits();
    void setNumberDigits(int digits);
    bool onTriangle(const QModelIndex& index, const QPoint& pos) const;
};
