#pragma once
// The rows of a kit list exactly as the user sees them: a flat list where an
// expanded kit row is followed by its pad rows. Every list operation works on
// this model; the Qt view only turns clicks, drops and edits into calls here.

#include "kits/drumKit.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>

class TD0SetupInfo;

// What a cell carries besides its text: a kit (column 0 of a kit row), a
// backup's setup (column 1 of the setup row) or any other value.
struct CellTag {
    DrumKitPtr kit;
    std::shared_ptr<TD0SetupInfo> setup;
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
    // A command is about to change a kit of the list in place (a pad of
    // it): whoever keeps the kit as it was takes its copy now.
    void kitWillChange(const DrumKitPtr& kit) { emit kitAboutToChange(kit); }
    bool isEditedKit(const DrumKitPtr& kit) const;
    // The kit rows whose kit carries that note.
    int editedKitCount() const;

    const KitRow& row(int row) const { return m_rows[row]; }
    KitRow takeRow(int row);

    QString cell(int row, int column) const;
    void setCell(int row, int column, const QString& text);
    CellTag cellTag(int row, int column) const;
    void setCellTag(int row, int column, const CellTag& tag);

    // A kit row is a row whose column-0 tag holds a kit.
    bool isKitRow(int row) const;
    DrumKitPtr kitAt(int row) const;

    bool isFolder(int row) const;
    int depth(int row) const;
    bool isExpanded(int row) const;
    // Expanding a folder asks the expand handler to insert its child rows
    // right after it; collapsing removes the deeper rows that follow it.
    void setExpanded(int row, bool expanded);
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
    void kitAboutToChange(const DrumKitPtr& kit);
    void selectionChanged();
    void modelAboutToBeReset();
    void modelReset();

private:
    int m_columns;
    QVector<KitRow> m_rows;
    std::function<void(KitRowModel&, int)> m_expandHandler;
    quint64 m_revision = 0;
    QVector<std::weak_ptr<drumKit>> m_editedKits;
    int m_selectionHeld = 0;
    bool m_selectionPending = false;

    KitRow blankRow(const QStringList& cells, bool folder, int depth) const;
    void topLevelChanged(int depth) { m_revision += depth == 0 ? 1 : 0; }
    void fillRow(KitRow& row) const;
    void announceSelection();
};
