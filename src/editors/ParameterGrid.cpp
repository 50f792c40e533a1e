/*
 * Keeps a table of cells with one row per pad, computed by its columns from the kit, and turns
 * clicks and typed text into kit writes. A click is served in two steps: cellClick() records the
 * cell and what it needs, then selectionChange() opens the menu, the chooser or the inline edit
 * once the row is selected. Picks are written by commitPick(), typed numbers by cellAction()
 * through commitTyped(), and afterChange() then shows what the kit really holds. Rows count from
 * 0, while the column and commit functions take pads from 1. GridFields builds such functions from
 * field descriptors.
 */
#include "editors/ParameterGrid.h"

#include "editors/EditingCycle.h"

#include "library/UserPrompts.h"
#include "kits/Functions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Everything a kit holds, to tell whether a commit changed it.
QByteArray kitState(drumKit* kit) { return kit ? EditingCycle::kitState(*kit) : QByteArray(); }

// The caption of the chooser's entry with `tag`; empty when none has it.
QString captionOfTag(const drumUtilities::InstrumentMenuItem& menu, const QString& tag)
{
    // Searched depth first, the first match winning. A match with an empty caption looks like no
    // match to the caller's loop, which goes on to the next child.
    if (menu.tag && *menu.tag == tag)
        return menu.caption;
    for (const drumUtilities::InstrumentMenuItem& child : menu.children) {
        const QString caption = captionOfTag(child, tag);
        if (!caption.isEmpty())
            return caption;
    }
    return QString();
}

} // namespace

ParameterGrid::ParameterGrid(UserPrompts* prompts, QObject* parent) : QObject(parent), m_prompts(prompts) {}

void ParameterGrid::setColumns(QVector<GridColumn> columns)
{
    m_columns = std::move(columns);
    // Rebuilds the cells at the new column count; fill() indexes each row by that count and would
    // run past rows of the old width.
    setPadNames(m_padNames);
}

void ParameterGrid::setPadNames(const QStringList& names)
{
    m_padNames = names;
    m_cells = QVector<QVector<GridCell>>(names.size(), QVector<GridCell>(m_columns.size()));
    for (int r = 0; r < names.size(); ++r) {
        if (!m_columns.isEmpty())
            m_cells[r][0] = GridCell::readOnly(names[r]);
    }
    if (m_selected >= rowCount())
        m_selected = -1;
    emit cellsChanged();
}

void ParameterGrid::fill()
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 1; c < columnCount(); ++c) {
            // Column 0 is skipped because setPadNames() has put the pad's name there. A column
            // without a cell function gets a default cell.
            const GridColumn& col = m_columns[c];
            m_cells[r][c] = col.cell ? col.cell(r + 1) : GridCell();
        }
    }
    emit cellsChanged();
}

QStringList ParameterGrid::typedTexts(int editKind) const
{
    const auto it = m_typed.constFind(editKind);
    if (it == m_typed.constEnd() || !it->field || it->anyValue)
        return {};
    const qint64 low = it->field->editorMinimum();
    const qint64 high = it->field->editorMaximum();
    QStringList texts;
    // A span of up to 2000 is listed in full: 0 to 127 gives 128 texts. A wider one gives its two
    // ends, so 0 to 5000 with one decimal yields ".0" and "500.0".
    if (high - low > 2000)
        return {GridFields::decimalText(low, it->decimals), GridFields::decimalText(high, it->decimals)};
    for (qint64 v = low; v <= high; ++v)
        texts << GridFields::decimalText(v, it->decimals);
    return texts;
}

void ParameterGrid::setSelectedRow(int row)
{
    if (row < -1 || row >= rowCount())
        row = -1;
    if (row == m_selected)
        return;
    m_selected = row;
    emit selectedRowChanged(row);
    selectionChange();
}

void ParameterGrid::cellClick(int row, int column, bool contextual)
{
    // A contextual click records its position and nothing more: with m_cellClicked left as it was,
    // it starts no menu or edit of its own.
    if (contextual) {
        m_popRow = row;
        m_popColumn = column;
        return;
    }
    if (!validCell(row, column))
        return;
    const GridCell& c = m_cells[row][column];
    switch (c.kind) {
    case GridCell::Kind::ReadOnly:
        return;
    case GridCell::Kind::Instrument:
        // Without an instrument list there is nothing to choose, and an
        // instrument cell never takes typed numbers.
        m_popInstruments = drumUtilities::instrumentPopup();
        if (!m_popInstruments)
            return;
        m_pending = Pending::Instruments;
        break;
    case GridCell::Kind::Choice:
        m_pending = Pending::Choices;
        // Undoes the comma join made in GridFields::choice(). The index in this list is the
        // position committed, so a comma inside a choice's text would shift those after it.
        m_popChoices = c.choices.split(QLatin1Char(','));
        break;
    case GridCell::Kind::Typed:
        m_pending = Pending::Typing;
        break;
    }
    m_cellClicked = true;
    m_popRow = row;
    m_popColumn = column;
}

void ParameterGrid::click(int row, int column)
{
    // The click must be recorded first, since setSelectedRow() serves it through
    // selectionChange(). On the row already selected setSelectedRow() would return early, hence
    // the direct call.
    cellClick(row, column);
    if (row == m_selected)
        selectionChange();
    else
        setSelectedRow(row);
}

void ParameterGrid::openFromKeyboard(int row, int column, const QPoint& menuAt)
{
    m_menuAt = menuAt;
    click(row, column);
    // A read-only cell leaves the position untaken; kept, it would place the menu of a later mouse
    // click.
    m_menuAt.reset();
}

void ParameterGrid::selectionChange()
{
    if (!m_cellClicked || m_popRow == -1)
        return;
    // Served or dropped: either way the click waits no longer.
    m_cellClicked = false;
    const std::optional<QPoint> menuAt = std::exchange(m_menuAt, std::nullopt);
    // A click is dropped when the selection ended up on another row, or when its cell is no longer
    // in the table.
    if (m_selected != m_popRow || !validCell(m_popRow, m_popColumn))
        return;
    // Copied because cellClick() overwrites the members: the pick goes to the cell the prompt was
    // opened for.
    const int row = m_popRow;
    const int column = m_popColumn;
    switch (m_pending) {
    case Pending::Typing:
        if (startInlineEdit)
            startInlineEdit(row, column);
        // Nothing has changed yet; the refresh comes when the typed text reaches cellAction().
        return;
    case Pending::Choices: {
        // The menu opens on what the cell holds, or the nearest choice to a
        // value its list lacks.
        const GridCell& cell = m_cells[row][column];
        int held = static_cast<int>(m_popChoices.indexOf(cell.currentChoice()));
        if (held < 0)
            held = cell.nearest;
        const int chosen = !m_prompts ? -1
            : menuAt                  ? m_prompts->chooseFromMenuAt(m_popChoices, *menuAt, held)
                                      : m_prompts->chooseFromMenu(m_popChoices);
        if (chosen < 0 || chosen >= m_popChoices.size())
            return;
        commitPick(row, column, chosen, m_popChoices[chosen], m_popChoices[chosen], m_popChoices[chosen]);
        break;
    }
    case Pending::Instruments: {
        const QString tag = !m_prompts ? QString()
            : menuAt ? m_prompts->chooseInstrumentAt(*m_popInstruments, *menuAt, m_cells[row][column].current)
                                       : m_prompts->chooseInstrument(*m_popInstruments);
        if (tag.isEmpty())
            return;
        // For an instrument the committed value is the number that leads its tag; for a choice it
        // is the position in the list.
        const qint64 id = Functions::parseLeadingNumber(tag);
        const QString caption = captionOfTag(*m_popInstruments, tag);
        commitPick(row, column, id, tag, drumUtilities::getInstrName(id), caption.isEmpty() ? tag : caption);
        break;
    }
    }
    afterChange();
}

void ParameterGrid::commitPick(int row, int column, qint64 value, const QString& text, const QString& shows,
                               const QString& caption)
{
    const GridColumn& col = m_columns[column];
    if (!col.commit)
        return;
    const QString before = m_cells[row][column].text;
    const GridCell& cell = m_cells[row][column];
    const QString held = cell.kind == GridCell::Kind::Instrument ? cell.text : cell.currentChoice();
    // Equal states before and after the commit mean that nothing was stored. Picking what the cell
    // already holds changes nothing either, so the pick is also compared with the held text, taken
    // before the commit can refresh the cells.
    const QByteArray kitBefore = kitState(m_kit.get());
    col.commit(row + 1, value, text);
    // A kit setter leaves the kit as it was when it cannot store a value;
    // the user hears of it rather than finding the pick gone.
    if (m_kit && m_prompts && shows != held && kitState(m_kit.get()) == kitBefore)
        m_prompts->showMessage(QStringLiteral("This kit cannot hold \"") + caption + QStringLiteral("\" (")
                               + col.heading + QStringLiteral(" of ") + m_padNames.value(row)
                               + QStringLiteral("): it keeps \"") + before + QStringLiteral("\"."));
}

void ParameterGrid::cellAction(int row, int column, const QString& text)
{
    if (!validCell(row, column))
        return;
    const GridCell& c = m_cells[row][column];
    // Only a typed cell commits a number; anything else is put back.
    if (c.kind == GridCell::Kind::Typed) {
        // The commit is found by the cell's edit kind, and the text is read with that commit's
        // decimals. A number out of range is refused, not clamped, and the refresh below brings
        // the kit's value back.
        const auto it = m_typed.constFind(c.editKind);
        if (it != m_typed.constEnd())
            commitTyped(*it, row, column, GridFields::storedFromText(text, it->decimals));
    }
    afterChange();
}

bool ParameterGrid::commitTyped(const TypedCommit& commit, int row, int column, qint64 value) const
{
    // Without anyValue a missing field means refusal, as there is no range to check against. True
    // says that a setter was called, not that the kit took the value.
    if (!commit.anyValue
        && (!commit.field || value < commit.field->editorMinimum() || value > commit.field->editorMaximum()))
        return false;
    if (commit.setInColumn)
        commit.setInColumn(row + 1, column, value);
    else if (commit.set)
        commit.set(row + 1, value);
    else
        return false;
    return true;
}

bool ParameterGrid::dragReorderRows(int newPosition)
{
    const int from = m_selected;
    if (!m_kit || from < 0 || from >= rowCount() || newPosition < 0 || newPosition >= rowCount())
        return false;
    m_kit->moveInstrument(from, newPosition);
    // The selection follows the moved instrument, and its listeners run before the cells are read
    // again.
    setSelectedRow(newPosition);
    if (refreshAfterDrag)
        refreshAfterDrag();
    else
        afterChange();
    return true;
}

void ParameterGrid::afterChange()
{
    // A refresh function replaces fill() here, so it has to see to the cells itself.
    if (refresh)
        refresh();
    else
        fill();
}

namespace GridFields {

namespace {

const QString kNotApplicable = QStringLiteral("N/A");

bool hasPad(drumKit* k, qint64 pad, const std::function<bool(qint64)>& appliesTo)
{
    // The order matters: appliesTo is asked just about pads the kit has. An empty appliesTo
    // accepts them all.
    return k && pad >= 1 && pad <= k->instrumentCount() && (!appliesTo || appliesTo(pad));
}

} // namespace

GridColumn typed(const QString& heading, int widthPercent, const KitField& field, bool head, int editKind,
                 std::function<drumKit*()> kit, std::function<bool(qint64 pad)> appliesTo, int decimals)
{
    // The field is captured by reference and must outlive the column. The kit is asked for at
    // every call, so the column follows a change of kit. No commit is given: typed cells are
    // written through the TypedCommit of their edit kind.
    return {heading, widthPercent,
            [&field, head, editKind, kit, appliesTo, decimals](qint64 pad) {
                drumKit* k = kit();
                if (!hasPad(k, pad, appliesTo))
                    return GridCell::readOnly(kNotApplicable);
                return GridCell::typed(decimalText(field.read(k->getInstrument(pad), head), decimals), editKind);
            },
            nullptr};
}

TypedCommit typedCommit(const KitField& field, bool head, std::function<drumKit*()> kit, int decimals)
{
    TypedCommit commit;
    commit.field = &field;
    commit.set = [&field, head, kit](qint64 pad, qint64 value) {
        drumKit* k = kit();
        // No range check here, as commitTyped() makes it through commit.field. Pads a column does
        // not apply to show a read-only cell, which cellAction() never commits.
        if (hasPad(k, pad, {}))
            k->setInstrument(pad, field.write(k->getInstrument(pad), head, value));
    };
    commit.decimals = decimals;
    return commit;
}

QString decimalText(qint64 stored, int decimals)
{
    if (decimals <= 0)
        return QString::number(stored);
    qint64 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    const qint64 magnitude = stored < 0 ? -stored : stored;
    const qint64 whole = magnitude / unit;
    // The sign is written apart because a whole part of 0 would lose it: -5 with one decimal gives
    // "-.5". With two decimals 805 splits into 8 and 5, padded to "8.05".
    QString text = stored < 0 ? QStringLiteral("-") : QString();
    if (whole != 0)
        text += QString::number(whole);
    return text + QLatin1Char('.') + QString::number(magnitude % unit).rightJustified(decimals, QLatin1Char('0'));
}

qint64 storedFromText(const QString& text, int decimals)
{
    if (decimals <= 0)
        return Functions::parseLeadingNumber(text);
    // Rounds to the nearest stored step, halves upward: "8.05" with one decimal becomes 80.5 and
    // is stored as 81, "-8.05" as -80.
    double v = Functions::parseLeadingReal(text);
    for (int i = 0; i < decimals; ++i)
        v *= 10;
    // Far outside any field's range either way; keeps the cast defined.
    v = std::clamp(v, -1e15, 1e15);
    // A typed half ("8.05") may land a hair below .5 in binary: the small
    // allowance keeps it going up as typed.
    return static_cast<qint64>(std::floor(v + 0.5 + 1e-9));
}

GridColumn choice(const QString& heading, int widthPercent, const KitField& field, bool head,
                  const QStringList& choices, std::function<drumKit*()> kit,
                  std::function<bool(qint64 pad)> appliesTo)
{
    return {heading, widthPercent,
            [&field, head, choices, kit, appliesTo](qint64 pad) {
                drumKit* k = kit();
                if (!hasPad(k, pad, appliesTo))
                    return GridCell::readOnly(kNotApplicable);
                // Positions count from the field's minimum: with a minimum of 1, a stored 3 is
                // position 2, the third choice, and committing position 2 writes 3 again.
                const qint64 at = field.read(k->getInstrument(pad), head) - field.editorMinimum();
                // A stored value without a choice gives a read-only cell, so no click can replace
                // it.
                if (at < 0 || at >= choices.size())
                    return GridCell::readOnly(kNotApplicable);
                return GridCell::choice(choices[at], choices.join(QLatin1Char(',')));
            },
            [&field, head, kit, appliesTo](qint64 pad, qint64 position, const QString&) {
                drumKit* k = kit();
                if (hasPad(k, pad, appliesTo))
                    k->setInstrument(pad, field.write(k->getInstrument(pad), head, field.editorMinimum() + position));
            }};
}

} // namespace GridFields
