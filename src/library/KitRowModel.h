#pragma once
// The rows of a kit list exactly as the user sees them: a flat list where an
// expanded kit row is followed by its pad rows. Every list operation works on
// this model; the Qt view only turns clicks, drops and edits into calls here.

#include "kits/drumKit.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class TD0SetupInfo;

// What a cell carries besides its text: a kit (column 0 of a kit row), a
// backup's setup (column 1 of the setup row) or any other value. A setup is
// a value: nothing changes one in place (the other list, the clipboard's
// source or the Undo history may hold the same object); a change puts a
// changed copy into the row.
struct CellTag {
    DrumKitPtr kit;
    std::shared_ptr<const TD0SetupInfo> setup;
    QVariant value;

    bool isSet() const { return kit || setup || value.isValid(); }
};

struct KitRow {
    QStringList cells;       // one text per column
    QVector<CellTag> tags;   // one tag per column
    bool selected = false;
    bool folder = false;     // can be expanded (kit rows)
    bool expanded = false;
    int depth = 0;           // 0 top level, 1 a pad row under its kit
};

class KitRowModel : public QObject {
    Q_OBJECT
public:
    explicit KitRowModel(int columns = 3, QObject* parent = nullptr);

    int rowCount() const { return static_cast<int>(m_rows.size()); }
    int columnCount() const { return m_columns; }
    bool isValidRow(int row) const { return row >= 0 && row < rowCount(); }

    // Appends a row; returns its index.
    int addRow(const QStringList& cells, bool folder = false, int depth = 0);
    // Inserts a row before `at` (at == rowCount() appends); returns its index.
    int insertRow(int at, const QStringList& cells, bool folder = false, int depth = 0);
    int insertRow(int at, KitRow row);
    // Inserts a block of rows before `at`, announced as one change; returns
    // the index of the first.
    int insertRows(int at, QVector<KitRow> rows);
    void removeRow(int row);
    // Removes `count` rows from `first` on, announced as one change.
    void removeRows(int first, int count);
    // Removes the given rows (any order, repeats allowed): each run of
    // neighbouring rows is one change, from the last run up.
    void removeRowSet(QVector<int> rows);
    void clear();
    // Room for `rows` rows in all, so that a read appending many does not
    // grow the table again and again (each time with the old one still
    // held).
    void reserve(int rows) { m_rows.reserve(rows); }

    // A number that changes with every change of the top-level rows: one
    // inserted, removed or moved, a text or tag of one set, the list cleared
    // or replaced. Selecting and expanding leave it as it is. Whoever keeps
    // a picture of the list tells by it, without reading a kit, that
    // something put rows in or took them out behind its back.
    quint64 revision() const { return m_revision; }

    // Every row as it stands, and all of them replaced at once (a view
    // shows them anew, selection included).
    const QVector<KitRow>& allRows() const { return m_rows; }
    void resetRows(QVector<KitRow> rows);

    // Kits changed since they came into this list (by a kit editor's OK or
    // a command that changes a kit in place): their changes are in no file. The note stays with the kit object, so a kit that leaves
    // the list (deleted, or replaced by a load) no longer counts.
    void noteEditedKit(const DrumKitPtr& kit);
    bool isEditedKit(const DrumKitPtr& kit) const;
    // The kit rows whose kit carries that note.
    int editedKitCount() const;

    const KitRow& row(int row) const { return m_rows[row]; }
    KitRow takeRow(int row);
    // Puts `row` in the place of row `at` (its depth the one there), as a
    // change of that one row.
    void replaceRow(int at, KitRow row);

    // The text a cell shows: a kit row's number computed where the list
    // numbers its kits (numberKitsFrom), else the text the row holds.
    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);

    // Numbers every kit row from `first` by its place among the kit rows,
    // in column `column`: the number is worked out as a cell is read, so a
    // renumbering rewrites no row and costs the same on any list. The
    // texts the rows hold in that column stay as they were, unshown, till
    // keepStoredNumbers() shows them again (clear() does too). A change of
    // the numbering is announced as numbersChanged().
    void numberKitsFrom(int column, qint64 first);
    void keepStoredNumbers();
    // The first number, or -1 while the rows' own texts are shown.
    qint64 numberedFrom() const { return m_numberFrom; }
    int numberColumn() const { return m_numberColumn; }
    // A kit row's place among the kit rows (0 for the first); -1 for any
    // other row.
    int kitOrdinal(int row) const;
    CellTag cellTag(int row, int column) const;
    void setCellTag(int row, int column, const CellTag& tag);

    // A kit row is a row whose column-0 tag holds a kit.
    bool isKitRow(int row) const;
    // The kit rows, and those of them selected. Asked each time the menus
    // are brought up to date (every key the window takes): counted once
    // after a change, then kept till the next one.
    int kitRowCount() const;
    int selectedKitCount() const;
    DrumKitPtr kitAt(int row) const;

    bool isFolder(int row) const;
    int depth(int row) const;
    bool isExpanded(int row) const;
    // Expanding a folder asks the expand handler to insert its child rows
    // right after it; collapsing removes the deeper rows that follow it.
    void setExpanded(int row, bool expanded);
    // Marks a row open or closed, leaving the rows after it as they are:
    // whoever puts the rows under it in (or has taken them out) says so.
    void setExpandedMark(int row, bool expanded);
    // Closes every open row. The rows under a few go as a change each; under
    // many, all at once, as the list replaced (one pass over a long list
    // rather than one per open row).
    void collapseAll();
    void setExpandHandler(std::function<void(KitRowModel&, int)> handler)
    {
        m_expandHandler = std::move(handler);
    }

    bool isSelected(int row) const;
    void setSelected(int row, bool selected);
    // The first selected row, or -1 (the list's "ListIndex").
    int selectedRow() const;
    int selectedCount() const;
    void selectAll();
    void selectNone();

    // While one lives, selection changes of the model are gathered and
    // announced once, as it ends (when there were any): a command that
    // selects thousands of rows reaches a view as one change, not as a
    // change per row. Batches may nest; the outermost one announces.
    class SelectionBatch {
    public:
        explicit SelectionBatch(KitRowModel& model) : m_model(model) { ++m_model.m_selectionHeld; }
        ~SelectionBatch();
        SelectionBatch(const SelectionBatch&) = delete;
        SelectionBatch& operator=(const SelectionBatch&) = delete;

    private:
        KitRowModel& m_model;
    };

signals:
    // Every change of the rows is announced before it is made and reported
    // once it is done, so that a view can keep its own picture (its
    // selection above all) attached to the rows rather than to positions.
    // A row carries its selection with it wherever it moves.
    void rowsAboutToBeInserted(int first, int count);
    void rowsInserted(int first, int count);
    void rowsAboutToBeRemoved(int first, int count);
    void rowsRemoved(int first, int count);
    void rowChanged(int row);
    void selectionChanged();
    void modelAboutToBeReset();
    void modelReset();
    // The numbers a numbered list shows changed (numberKitsFrom).
    void numbersChanged();

private:
    int m_columns;
    QVector<KitRow> m_rows;
    std::function<void(KitRowModel&, int)> m_expandHandler;
    quint64 m_revision = 0;
    // By the kit's address, checked against the kit itself: a kit that went
    // and another made at its address are not taken for one another.
    QHash<const drumKit*, std::weak_ptr<drumKit>> m_editedKits;
    qint64 m_numberFrom = -1;
    int m_numberColumn = 2;
    // The rows that are not kit rows, in order, while m_ordinalsKnown:
    // a kit row's place is its row less those above it.
    mutable QVector<int> m_notKits;
    mutable bool m_ordinalsKnown = false;
    // The counts the menus ask for, while m_countsKnown.
    struct Counts {
        int kitRows = 0;
        int selected = 0;
        int selectedKits = 0;
        int firstSelected = -1;
    };
    mutable Counts m_counts;
    mutable bool m_countsKnown = false;
    int m_selectionHeld = 0;
    bool m_selectionPending = false;

    KitRow blankRow(const QStringList& cells, bool folder, int depth) const;
    void topLevelChanged(int depth) { m_revision += depth == 0 ? 1 : 0; }
    void rowsMoved()
    {
        m_ordinalsKnown = false;
        m_countsKnown = false;
    }
    const Counts& counts() const;
    void fillRow(KitRow& row) const;
    void announceSelection();
};
