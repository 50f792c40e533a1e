#pragma once
// One parameter grid of a kit editor, without widgets: row r shows pad r + 1
// of the kit on show, column 0 the pad's name, and every other cell a text
// with a tag that says how the cell is edited:
//   read-only   nothing happens beyond the row being selected;
//   choice      a pop-up menu of the comma-separated choices;
//   instrument  the instrument chooser (never opens for typing);
//   typed       the cell opens for typing; the edit kind picks range and setter.
// A click is recorded first and served by the selection change that follows
// it (at once when the row is already selected): a menu through the prompts,
// or an inline edit through the view. Every commit goes parse -> range ->
// setter -> refill. Dragging a row moves the pad's record in the kit; the
// rows and their pad names stay.
//
// An editor describes each column once: heading, width, what its cells show
// for a pad, and the commit of a choice or instrument pick. Typed cells name
// an edit kind whose range comes from the kit class's field descriptor.

#include "widgets/UnlistedMark.h"
#include "kits/KitField.h"
#include "kits/drumKit.h"
#include "kits/drumUtilities.h"

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class UserPrompts;

struct GridCell {
    enum class Kind { ReadOnly, Choice, Instrument, Typed };

    QString text;
    Kind kind = Kind::ReadOnly;
    QString choices;   // choice cells: the choices separated by commas
    int editKind = 0;  // typed cells
    // Choice cells whose text dresses the choice ("Sizzle Off" for "Off"):
    // the choice as the menu names it; empty when the text is the choice.
    // Instrument cells: the tag (the ID as text) of the instrument held.
    QString current = {};
    // Choice cells holding a value their list lacks: the 0-based position of
    // the nearest choice, on which the menu opens; -1 for a listed value
    // (the menu opens on it).
    int nearest = -1;

    static GridCell readOnly(const QString& text) { return {text, Kind::ReadOnly, QString(), 0}; }
    static GridCell choice(const QString& text, const QString& choices, const QString& current = QString())
    {
        return {text, Kind::Choice, choices, 0, current};
    }
    // A choice cell whose stored value `value` (as the column writes a
    // number) is none of its list's: it reads as the value with the mark
    // every such cell shows, and its menu opens on choice `nearest`.
    static GridCell unlisted(const QString& value, const QString& choices, int nearest)
    {
        return {unlistedText(value), Kind::Choice, choices, 0, QString(), nearest};
    }
    // The text of a value outside a cell's list: "121 (?)".
    static QString unlistedText(const QString& value) { return UnlistedMark::text(value); }
    // The position of the entry of `count` nearest a stored position (the
    // last for one past the end, the first for one below).
    static int nearestPosition(qint64 position, qsizetype count)
    {
        return count <= 0 ? -1 : static_cast<int>(position < 0 ? 0 : position >= count ? count - 1 : position);
    }
    static GridCell instrument(const QString& name, qint64 id = -1)
    {
        return {name, Kind::Instrument, QString(), 0, id >= 0 ? QString::number(id) : QString()};
    }
    static GridCell typed(const QString& text, int editKind) { return {text, Kind::Typed, QString(), editKind}; }

    // Whether the cell carries the pop-up mark.
    bool hasMarker() const { return kind == Kind::Choice || kind == Kind::Instrument; }
    // What the cell holds, as a pick from its menu would name it.
    QString currentChoice() const { return current.isEmpty() ? text : current; }
    bool operator==(const GridCell&) const = default;
};

struct GridColumn {
    QString heading;
    int widthPercent = 10;
    // The cell for a pad (1-based) of the kit on show.
    std::function<GridCell(qint64 pad)> cell;
    // A pick from the cell's menu: the 0-based position and text of the
    // choice, or for an instrument cell the instrument ID and its tag text.
    std::function<void(qint64 pad, qint64 value, const QString& text)> commit;
    // Texts its cells may show that neither the kit on show nor the cells'
    // ranges and choices name: the choices of cells that read "N/A" for
    // this kit and offer a list for another. The column is made wide enough
    // for them too.
    QStringList texts = {};
};

// What an edit kind accepts and where it writes: the range is the field's
// (what an editor offers), the setter the kit's. An edit kind shared by the
// head and the rim columns gives `setInColumn` instead, which learns the
// column typed into.
struct TypedCommit {
    const KitField* field = nullptr;
    std::function<void(qint64 pad, qint64 value)> set;
    // Instead of `set`, for an edit kind shown in several columns (a head and
    // a rim column): the setter is told the column committed.
    std::function<void(qint64 pad, int column, qint64 value)> setInColumn = {};
    // Every number goes to the setter, which limits it itself; the field's
    // range is not tested (nor is a field needed).
    bool anyValue = false;
    // The field stores tenths (1) or hundredths (2): the typed text is read
    // with its fraction and rounded to the stored form (a half goes up)
    // before the range test.
    int decimals = 0;
};

// Columns over one pad-record field of the kit on show, built from the kit
// class's descriptor: its position, encoding and range. `appliesTo` (when
// given) names the pads that have the parameter; the others read "N/A" and
// are read-only. `head` picks the field's head or rim copy. The field is
// held by reference: the kit classes' tables outlive every grid.
namespace GridFields {

// Typed cells showing the value in decimal, committed by the edit kind
// through typedCommit() below. With `decimals` the stored value counts
// tenths or hundredths and shows as decimalText() gives it.
GridColumn typed(const QString& heading, int widthPercent, const KitField& field, bool head, int editKind,
                 std::function<drumKit*()> kit, std::function<bool(qint64 pad)> appliesTo = {},
                 int decimals = 0);
TypedCommit typedCommit(const KitField& field, bool head, std::function<drumKit*()> kit, int decimals = 0);

// A stored number of tenths (hundredths) as "#.0" ("#.00") shows it: the
// integer digits without a leading zero, then exactly `decimals` digits
// (5 tenths ".5", 0 ".0", 80 "8.0"). Without decimals the plain number.
QString decimalText(qint64 stored, int decimals);
// The stored form of a typed text: its leading number with its fraction,
// times 10^decimals, rounded to the nearest whole number (a half goes up).
qint64 storedFromText(const QString& text, int decimals);

// Choice cells: choice k stands for the value editorMinimum() + k; a value
// without a choice reads "N/A" and is read-only.
GridColumn choice(const QString& heading, int widthPercent, const KitField& field, bool head,
                  const QStringList& choices, std::function<drumKit*()> kit,
                  std::function<bool(qint64 pad)> appliesTo = {});

} // namespace GridFields

class ParameterGrid : public QObject {
    Q_OBJECT
public:
    explicit ParameterGrid(UserPrompts* prompts, QObject* parent = nullptr);

    // --- description ---------------------------------------------------------
    void setColumns(QVector<GridColumn> columns);
    // Column 0 of each row; the row count.
    void setPadNames(const QStringList& names);
    void setTypedCommit(int editKind, TypedCommit commit) { m_typed.insert(editKind, std::move(commit)); }
    // The kit whose records a drag moves (the kit on show).
    void setKit(const DrumKitPtr& kit) { m_kit = kit; }
    // Run after every commit and drag instead of fill(), when the editor has
    // other controls to refresh along with the grid.
    std::function<void()> refresh;
    // Run after a drag instead of `refresh`, when a drag changes more than a
    // commit does (it moves every parameter of the pad).
    std::function<void()> refreshAfterDrag;
    // Opens the cell for typing; the view ends the edit with cellAction().
    std::function<void(int row, int column)> startInlineEdit;

    const QVector<GridColumn>& columns() const { return m_columns; }
    int rowCount() const { return static_cast<int>(m_cells.size()); }
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const GridCell& cell(int row, int column) const { return m_cells[row][column]; }
    // Every text a typed cell of `editKind` may show: each number of its
    // range as the cell writes it (only the two ends of a range of
    // thousands). Empty for a kind that takes any number.
    QStringList typedTexts(int editKind) const;

    // Rewrites the text and tag of every cell from the column descriptors.
    void fill();

    // --- selection ---------------------------------------------------------------
    int selectedRow() const { return m_selected; }
    // The grid's selection change: runs selectionChange() when the row changes.
    void setSelectedRow(int row);

    // --- events ----------------------------------------------------------------
    // Records a click (a contextual one only moves popRow and popColumn).
    void cellClick(int row, int column, bool contextual = false);
    // A click as a view delivers it: recorded, then the row selected, and the
    // click served at once when the row was selected already.
    void click(int row, int column);
    // The keyboard's way into a cell: as a click on it, with the cell's
    // menu at `menuAt` (global coordinates), on the item the cell holds.
    void openFromKeyboard(int row, int column, const QPoint& menuAt);
    // Serves a waiting click when the selected row is the clicked one.
    void selectionChange();
    // The end of an inline edit with the text typed.
    void cellAction(int row, int column, const QString& text);
    // A drag begins: a waiting click is dropped.
    void dragRow() { m_cellClicked = false; }
    // The selected row dropped at `newPosition`; false when not handled.
    bool dragReorderRows(int newPosition);

    bool cellClicked() const { return m_cellClicked; }
    int popRow() const { return m_popRow; }
    int popColumn() const { return m_popColumn; }

signals:
    void cellsChanged();
    void selectedRowChanged(int row);

private:
    UserPrompts* m_prompts;
    QVector<GridColumn> m_columns;
    QStringList m_padNames;
    QVector<QVector<GridCell>> m_cells;
    QMap<int, TypedCommit> m_typed;
    DrumKitPtr m_kit;
    int m_selected = -1;

    // The click state.
    bool m_cellClicked = false;
    int m_popRow = -1;
    int m_popColumn = -1;
    enum class Pending { Typing, Choices, Instruments } m_pending = Pending::Typing;
    QStringList m_popChoices;
    // Where a menu opened from the keyboard goes; none: at the pointer.
    std::optional<QPoint> m_menuAt;
    std::optional<drumUtilities::InstrumentMenuItem> m_popInstruments;

    bool validCell(int row, int column) const
    {
        return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
    }
    void afterChange();
    bool commitTyped(const TypedCommit& commit, int row, int column, qint64 value) const;
    // Runs the column's commit of a pick from its menu; `shows` is what the
    // cell would read with the pick stored, `caption` the pick as the menu
    // showed it.
    void commitPick(int row, int column, qint64 value, const QString& text, const QString& shows,
                    const QString& caption);
};
