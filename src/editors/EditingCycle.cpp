/*
 * Runs one editing session over a list's kits, from open through any number of selections and
 * renames to commit or cancel. An index counts kits, and m_kitRows turns it into a row of the
 * m_rows snapshot; m_copies, keyed by the same index, gains an entry the first time kit() is asked
 * for one. Edits land in those copies, and kitState lets each be compared with its own starting
 * state. commit tries commitChanged, then falls back to commitWhole, and both get the kit to put
 * back from kitBack. cancel resets the session and also ends commit.
 */
#include "editors/EditingCycle.h"

#include "backup/TD0SetupInfo.h"
#include "kits/Functions.h"
#include "kits/drumUtilities.h"
#include "library/KitListOps.h"

#include <algorithm>
#include <cmath>

// `show` is the last kit found by the time the scan reaches `row`. With kits in rows 1, 4 and 6,
// row 5 gives index 1, the kit in row 4; row 0, or a row outside the list, leaves it at 0.
bool EditingCycle::open(KitRowModel& list, int row)
{
    cancel();
    // Shared with the list: nothing is copied while neither changes.
    m_rows = list.allRows();
    int show = 0;
    for (int j = 0; j < rows().size(); ++j) {
        if (!rows()[j].tags.isEmpty() && rows()[j].tags[0].kit)
            m_kitRows.append(j);
        if (j == row && !m_kitRows.isEmpty())
            show = static_cast<int>(m_kitRows.size()) - 1;
    }
    if (m_kitRows.isEmpty()) {
        cancel();
        return false;
    }
    m_list = &list;
    m_numberFrom = list.numberedFrom();
    m_revision = list.revision();
    // Must be set before select, which makes the first copy through copyOf and so already depends
    // on it.
    m_erase = drumUtilities::state().erasePadPattern;
    select(show);
    return true;
}

const KitRow* EditingCycle::kitRow(int index) const
{
    return index >= 0 && index < m_kitRows.size() ? &rows()[m_kitRows[index]] : nullptr;
}

const drumKit* EditingCycle::listKit(int index) const
{
    const KitRow* r = kitRow(index);
    return r ? r->tags[0].kit.get() : nullptr;
}

DrumKitPtr EditingCycle::copyOf(drumKit& kit) const
{
    // Copied as it would have been as the cycle opened, whatever the
    // switch says since.
    return drumUtilities::cloneErasing(kit, m_erase);
}

// Asking again for the same index returns the same copy, so edits survive moving to another kit
// and back.
DrumKitPtr EditingCycle::kit(int index)
{
    const KitRow* r = kitRow(index);
    if (!r)
        return nullptr;
    const auto at = m_copies.find(index);
    if (at != m_copies.end())
        return at->second.kit;
    Copy c;
    c.kit = copyOf(*r->tags[0].kit);
    if (!c.kit)
        return nullptr;
    // Taken from the copy and not from the list's kit, so that patterns erased while copying do
    // not count as an edit.
    c.openedAs = kitState(*c.kit);
    return m_copies.emplace(index, std::move(c)).first->second.kit;
}

QString EditingCycle::selectorText(int index) const
{
    const KitRow* r = kitRow(index);
    if (!r)
        return QString();
    const auto at = m_copies.find(index);
    if (at != m_copies.end() && !at->second.entry.isNull())
        return at->second.entry;
    QString text = numberText(index) + QStringLiteral(" - ") + r->cells.value(0);
    if (m_options.selectorShowsComment)
        text += r->cells.value(1);
    return text;
}

qint64 EditingCycle::selectorTag(int index) const
{
    const KitRow* r = kitRow(index);
    return r ? Functions::parseLeadingNumber(numberText(index)) : 0;
}

QString EditingCycle::numberText(int index) const
{
    // A list that numbers its kits by place shows kit `index` as its first
    // number plus the index.
    if (m_numberFrom >= 0 && m_list && m_list->numberColumn() == 2)
        return QString::number(m_numberFrom + index);
    const KitRow* r = kitRow(index);
    return r ? r->cells.value(2) : QString();
}

qint64 EditingCycle::kitNumber() const { return selectorTag(m_current); }

bool EditingCycle::select(int index)
{
    const DrumKitPtr k = kit(index);
    if (!k)
        return false;
    m_current = index;
    m_kitToEdit = k;
    return true;
}

bool EditingCycle::up() { return m_current < kitCount() - 1 && select(m_current + 1); }

bool EditingCycle::down() { return m_current > 0 && select(m_current - 1); }

QString EditingCycle::entryText(qint64 number, const drumKit& kit) const
{
    QString text = QString::number(number) + QStringLiteral(" - ") + kit.getName();
    if (m_options.selectorShowsComment)
        text += kit.getComment();
    return text;
}

// Reads the name and comment back from the kit, so the entry shows the cleaned and cut text rather
// than what was typed.
void EditingCycle::rewriteEntry()
{
    const auto at = m_copies.find(m_current);
    if (at != m_copies.end())
        at->second.entry = entryText(selectorTag(m_current), *m_kitToEdit);
}

void EditingCycle::rename(const QString& text)
{
    if (!m_kitToEdit)
        return;
    m_kitToEdit->changeName(KitListOps::cleanName(text, m_options.nameWidth));
    rewriteEntry();
}

void EditingCycle::changeComment(const QString& text)
{
    if (!m_kitToEdit || m_options.commentWidth <= 0)
        return;
    m_kitToEdit->changeComment(KitListOps::cleanName(text, m_options.commentWidth));
    rewriteEntry();
}

bool EditingCycle::changed(const Copy& c) const { return kitState(*c.kit) != c.openedAs; }

namespace {

// The row `was` rebuilt as a collapsed kit row holding `kit` with these
// texts; the texts and tags it held already are kept as they were (shared).
KitRow rebuiltRow(const KitRow& was, int columns, const DrumKitPtr& kit, const QStringList& texts)
{
    KitRow r;
    r.cells = was.cells;
    if (r.cells.size() != columns)
        r.cells.resize(columns);
    for (int c = 0; c < texts.size() && c < columns; ++c) {
        if (r.cells.at(c) != texts[c])
            r.cells[c] = texts[c];
    }
    // The size test comes first because tags[0] may be read only when the row has tags. A row
    // whose kit was replaced, or that carries any other tag, gets fresh tags holding the kit
    // alone.
    bool onlyTheKit = was.tags.size() == columns && was.tags[0].kit == kit && !was.tags[0].setup
                      && !was.tags[0].value.isValid();
    for (int c = 1; onlyTheKit && c < columns; ++c)
        onlyTheKit = !was.tags[c].isSet();
    if (onlyTheKit) {
        r.tags = was.tags;
    } else {
        r.tags.resize(columns);
        r.tags[0].kit = kit;
    }
    r.folder = true;
    return r;
}

} // namespace

void EditingCycle::commit(const QString& firstKitNumberText)
{
    if (!m_list)
        return;
    const qint64 first = Functions::parseLeadingNumber(firstKitNumberText);
    // commitChanged gives up before it touches the list, so the full rebuild does not start from a
    // half-written one.
    if (!commitChanged(first))
        commitWhole(first);
    cancel();
}

// The kit that comes back for kit `i` (its copy where it changed here), noted
// in `list` as edited where it is.
DrumKitPtr EditingCycle::kitBack(int i, KitRowModel& list)
{
    const DrumKitPtr& own = rows()[m_kitRows[i]].tags[0].kit;
    DrumKitPtr kit = own;
    const auto at = m_copies.find(i);
    const bool edited = at != m_copies.end() && changed(at->second);
    // Without erasing, a copy that was looked at but not edited is dropped in favour of the list's
    // own kit. While erasing, an existing copy is reused and a kit not yet copied is copied now.
    if (edited || (m_erase && at != m_copies.end()))
        kit = at->second.kit;
    else if (m_erase)
        kit = copyOf(*own);
    if (kit != own && (edited || list.isEditedKit(own)))
        list.noteEditedKit(kit);
    return kit;
}

bool EditingCycle::commitChanged(qint64 first)
{
    KitRowModel& list = *m_list;
    // Every kit comes back as a copy while pad patterns are erased: the
    // whole list is rebuilt.
    if (m_erase || list.revision() != m_revision)
        return false;
    // The top rows must be the setup row (first, if any) and kit rows alone.
    const int columns = list.columnCount();
    int setupRows = 0;
    for (int j = 0; j < rows().size(); ++j) {
        const KitRow& r = rows()[j];
        // Rows below a top row are skipped, since collapseAll removes them; row 0 is checked at
        // any depth.
        if (r.depth > 0 && j > 0)
            continue;
        const bool kitAlone = !r.tags.isEmpty() && r.tags[0].kit && !r.tags[0].setup && !r.tags[0].value.isValid()
            && std::none_of(r.tags.cbegin() + 1, r.tags.cend(), [](const CellTag& t) { return t.isSet(); });
        const bool setup = j == 0 && r.tags.size() > 1 && r.tags[1].setup;
        if (!kitAlone && !setup)
            return false;
        setupRows += setup ? 1 : 0;
    }
    // Open rows close: the rows under them go, in one change where many.
    list.collapseAll();
    if (setupRows > 0) {
        const std::shared_ptr<const TD0SetupInfo> setup = list.cellTag(0, 1).setup;
        if (m_options.setupKind.isEmpty() || columns < 2) {
            list.removeRow(0);
            setupRows = 0;
        } else {
            const QStringList texts{setup->folderName, m_options.setupKind, QString()};
            for (int c = 0; c < columns; ++c)
                if (list.cell(0, c) != texts.value(c))
                    list.setCell(0, c, texts.value(c));
        }
    }
    // Kits without a copy cannot have changed here, so they are not visited. After the collapse,
    // kit i stands in row setupRows + i: kit 3 is in row 4 below a setup row and in row 3 without
    // one.
    for (const auto& [index, copy] : m_copies) {
        const int row = setupRows + index;
        const DrumKitPtr kit = kitBack(index, list);
        if (kit == list.kitAt(row))
            continue;
        CellTag tag;
        tag.kit = kit;
        list.setCellTag(row, 0, tag);
        if (list.cell(row, 0) != kit->getName())
            list.setCell(row, 0, kit->getName());
        if (columns > 1 && list.cell(row, 1) != kit->getComment())
            list.setCell(row, 1, kit->getComment());
    }
    // Runs even when no kit was edited, as the first number may differ from before.
    list.numberKitsFrom(2, first);
    list.selectNone();
    return true;
}

void EditingCycle::commitWhole(qint64 first)
{
    KitRowModel& list = *m_list;
    const int columns = list.columnCount();
    QVector<KitRow> rebuilt;
    rebuilt.reserve(m_kitRows.size() + 1);
    // Taken from the snapshot, as are the kit rows below: the list may have changed since opening,
    // and its rows are replaced by these.
    const std::shared_ptr<const TD0SetupInfo> setup =
        !rows().isEmpty() && rows()[0].tags.size() > 1 ? rows()[0].tags[1].setup : nullptr;
    if (setup && !m_options.setupKind.isEmpty() && columns > 1) {
        KitRow r;
        r.cells = QStringList{setup->folderName, m_options.setupKind, QString()};
        r.cells.resize(columns);
        r.tags.resize(columns);
        r.tags[1].setup = setup;
        r.folder = true;
        rebuilt.append(r);
    }
    for (int i = 0; i < kitCount(); ++i) {
        const KitRow& was = rows()[m_kitRows[i]];
        const DrumKitPtr kit = kitBack(i, list);
        // The number column keeps the text it held: the list numbers its kits.
        rebuilt.append(rebuiltRow(was, columns, kit, {kit->getName(), kit->getComment()}));
    }
    list.resetRows(std::move(rebuilt));
    list.numberKitsFrom(2, first);
    list.selectNone();
}

void EditingCycle::cancel()
{
    m_list = nullptr;
    // Letting go of the snapshot ends the sharing, so later writes to the list need not copy its
    // rows on this account.
    m_rows.clear();
    m_kitRows.clear();
    m_copies.clear();
    m_erase = false;
    m_current = -1;
    m_kitToEdit.reset();
}

int EditingCycle::changedKitCount() const { return static_cast<int>(changedKits().size()); }

QVector<int> EditingCycle::changedKits() const
{
    QVector<int> out;
    // The map is ordered by index, which gives the selector's order without sorting. Each copy's
    // state is built anew on each call, so the cost grows with the number of kits copied.
    for (const auto& [index, copy] : m_copies) {
        if (changed(copy))
            out.append(index);
    }
    return out;
}

// The zero bytes keep neighbouring texts apart: name "AB" with comment "C" gives a different state
// from "A" with "BC".
QByteArray EditingCycle::kitState(drumKit& kit)
{
    // The name and comment as the kit reads them: a name written back as it
    // was is no change, whatever the kit kept of how it was set.
    QByteArray state = kit.getName().toUtf8() + '\0' + kit.getComment().toUtf8() + '\0' + kit.kitCommon;
    for (const QByteArray& record : kit.kitInstrument)
        state += '\0' + record;
    return state + '\0' + kit.toBinary();
}

int EditingCycle::windowHeight(double base, int rows, double lineHeight, double minimumSpan)
{
    // With base 100, 4 rows and line height 15.3 the span is 7 x 15.3 = 107.1 and the result 207;
    // a minimum span of 150 gives 250.
    const double span = std::max((rows + 3) * lineHeight, minimumSpan);
    return static_cast<int>(std::trunc(base + span));
}
