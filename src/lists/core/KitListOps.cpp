/*
 * Runs the user's actions on two kit lists, a source list that is copied from and a new library
 * that is built and edited. Clicks record the list, column and selection mode, and later copy,
 * drag, rename and toolbar actions act on that record. Row tags tell rows apart: a kit sits in the
 * tag of column 0, a setup in the tag of column 1, and child rows carry no tag. Edits go to the
 * kit or setup object first, and its child rows are then rebuilt from it. Changes to the number or
 * order of kits end in a renumbering that starts at the number in the settings. Work done
 * elsewhere, such as the clipboard, is reached through optional hooks.
 */
#include "lists/core/KitListOps.h"

#include "formats/KitRows.h"

#include "backup/TD0SetupInfo.h"
#include "formats/UserPrompts.h"
#include "kits/Functions.h"
#include "kits/drumUtilities.h"

#include <algorithm>

namespace {

// The whole name must match apart from case, so "td-9" equals "TD-9" but "TD-9v2" does not;
// callers therefore list both.
bool sameName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool oneOf(const QString& a, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (sameName(a, n))
            return true;
    }
    return false;
}

// A copy of `kit` through the current pad map. The copy is rebuilt from the
// kit's common block, which on many models holds no comment: the comment the
// list shows is carried over so the copy reads like its source.
DrumKitPtr arrangedCopy(const DrumKitPtr& kit)
{
    // The remap can yield null, which is passed on to the caller; appendCopy then adds no row for
    // it.
    DrumKitPtr copy = drumUtilities::remapInstruments(kit);
    if (copy && kit && copy->getComment() != kit->getComment())
        copy->changeComment(kit->getComment());
    return copy;
}

// " was " for one, "s were " for any other count, after the word "kit".
QString kitCountPhrase(qint64 count)
{
    // The phrase ends in a space so that the caller can add the verb: 1 gives "1 kit was ", 3
    // gives "3 kits were ".
    return QString::number(count) + QStringLiteral(" kit")
        + (count == 1 ? QStringLiteral(" was ") : QStringLiteral("s were "));
}

// Counts the row and the deeper rows that follow it (its children).
int extentOf(const KitRowModel& list, int row)
{
    // Stops at the first row that is not deeper than the starting one. An open kit at row 4 with
    // 10 pad rows gives 11; a closed one gives 1.
    int end = row + 1;
    while (end < list.rowCount() && list.depth(end) > list.depth(row))
        ++end;
    return end - row;
}

} // namespace

// Both lists and the prompts are held by reference and must outlive this object, whose destructor
// still calls into the lists.
KitListOps::KitListOps(KitRowModel& oldKitList, KitRowModel& newKitList, UserPrompts& prompts)
    : m_old(oldKitList), m_new(newKitList), m_prompts(prompts)
{
    // The handlers capture this object, and the flag tells expandRow which list is opening, since
    // selection is treated differently in the two.
    m_old.setExpandHandler([this](KitRowModel& list, int row) { expandRow(list, row, true); });
    m_new.setExpandHandler([this](KitRowModel& list, int row) { expandRow(list, row, false); });
    m_selectionConnection = QObject::connect(&m_new, &KitRowModel::selectionChanged,
                                             [this]() { newKitListChange(); });
}

// The connection has no receiver object that would end it, and the handlers hold a pointer to this
// object. All three are removed here so that a list that lives on cannot call into a destroyed
// object.
KitListOps::~KitListOps()
{
    QObject::disconnect(m_selectionConnection);
    m_old.setExpandHandler(nullptr);
    m_new.setExpandHandler(nullptr);
}

// --- rows -------------------------------------------------------------------------

int KitListOps::appendKitRow(KitRowModel& list, const DrumKitPtr& kit, const QString& number)
{
    return KitRows::appendKitRow(list, kit, number);
}

// Puts the setup in the tag of column 1, where hasSetupRow and setupAt look for it; kits use
// column 0. The row goes to the very top because other methods expect it at row 0 and its items at
// rows 1, 2 and so on.
void KitListOps::insertSetupRow(KitRowModel& list, const std::shared_ptr<TD0SetupInfo>& setup,
                                const QString& kind)
{
    list.insertRow(0, {setup ? setup->folderName : QString()}, true, 0);
    CellTag tag;
    tag.setup = setup;
    list.setCellTag(0, 1, tag);
    list.setCell(0, 1, setup ? setup->getInternalName() : QString());
    list.setCell(0, 2, kind);
}

// Looks at row 0 alone, which is enough as long as nothing is placed above the setup row; moveKits
// refuses such a drop.
bool KitListOps::hasSetupRow(const KitRowModel& list)
{
    return list.rowCount() > 0 && list.cellTag(0, 1).isSet();
}

std::shared_ptr<TD0SetupInfo> KitListOps::setupAt(const KitRowModel& list, int row)
{
    return list.cellTag(row, 1).setup;
}

// Closing and reopening the row runs expandRow again, so the children are read afresh from the kit
// or setup. A folder that was closed ends up open, and a selection on a child row is lost, so
// callers that need it select the row again.
void KitListOps::rebuildRow(KitRowModel& list, int row)
{
    if (!list.isFolder(row))
        return;
    list.setExpanded(row, false);
    list.setExpanded(row, true);
}

void KitListOps::expandRow(KitRowModel& list, int row, bool sourceList)
{
    // While the counter is above zero, newKitListChange returns at once. Otherwise a selection
    // change made here could close the very row that is being opened.
    ++m_busy;
    // Read before the new library's kit row is deselected and before rows are inserted, as the
    // pads of a source kit take over this state.
    const bool wasSelected = list.isSelected(row);
    if (const DrumKitPtr kit = list.kitAt(row)) {
        // A kit row of the new library is never selected while it shows its
        // pads: selected kits are the ones a drag moves.
        if (!sourceList)
            list.setSelected(row, false);
        // Pads are numbered from 1, so pad p lands at row + p: for a kit at row 4, pad 1 is row 5.
        // Other methods get the pad number back by subtracting the kit row.
        const qint64 count = kit->instrumentCount();
        for (qint64 p = 1; p <= count; ++p) {
            // Column 0 shows the head and column 1 the rim; changeInstrument relies on the same
            // split to decide which of the two to change.
            const QString rim = kit->hasRim(p) ? kit->getInstrName(p, false) : QStringLiteral("No Rim");
            const int at = list.insertRow(row + static_cast<int>(p),
                                          {kit->getInstrName(p, true), rim, QString()}, false, 1);
            if (sourceList && wasSelected)
                list.setSelected(at, true);
        }
    } else if (list.cellTag(row, 1).isSet()) {
        // A tag can be set and still hold no setup pointer; the row then opens without children.
        if (const auto setup = setupAt(list, row)) {
            const qint64 count = setup->itemCount();
            for (qint64 i = 1; i <= count; ++i) {
                const QString s = setup->getItemName(i);
                // Splits at the first tab: "Name<tab>File" puts "Name" in column 0 and "File" in
                // column 2. Without a tab the whole text is the label and column 2 stays empty.
                const qsizetype tab = s.indexOf(QLatin1Char('\t'));
                const QString label = tab < 0 ? s : s.left(tab);
                const QString item = tab < 0 ? QString() : s.mid(tab + 1);
                list.insertRow(row + static_cast<int>(i), {label, QString(), item}, false, 1);
            }
        }
    }
    --m_busy;
}

// --- clicks, selection and keys -------------------------------------------------------

void KitListOps::oldKitListCellClick(int row)
{
    // Kits and the setup row are gathered to be copied together; a pad or a
    // setup item is copied alone.
    const bool folder = m_old.isKitRow(row) || m_old.cellTag(row, 1).isSet();
    m_oldMode = folder ? SelectionMode::Multiple : SelectionMode::Single;
    m_lastSelected = ListId::Source;
}

void KitListOps::newKitListCellClick(int row, int column, bool contextual)
{
    // A contextual click leaves the mode and the reorder flag as they were, but still records the
    // list and the column below.
    if (!contextual) {
        if (m_new.isKitRow(row)) {
            // Kits are never selected together with the setup row or its items.
            if (hasSetupRow(m_new)) {
                // Covers the setup row and, when it is open, its item rows, all of which lie at
                // the top of the list.
                const int extent = extentOf(m_new, 0);
                for (int r = 0; r < extent; ++r)
                    m_new.setSelected(r, false);
            }
            // Only a closed kit can be dragged as a whole; in an open one the pads are what moves.
            m_newReorder = !m_new.isExpanded(row);
            m_newMode = SelectionMode::Multiple;
        } else if (m_new.isValidRow(row) && Functions::getParentRow(m_new, row) != -1) {
            // A row that is no kit but has a kit above it is a pad, which moves alone within its
            // kit.
            m_newReorder = true;
            m_newMode = SelectionMode::Single;
        } else {
            // Reached for the setup row, its items and clicks outside the rows, none of which can
            // be reordered.
            m_newReorder = false;
            m_newMode = SelectionMode::Single;
        }
    }
    m_lastSelected = ListId::New;
    // Kept for renameSelectedKit and changeInstrument, which choose between name and comment, or
    // head and rim, by this column.
    m_clickedColumn = column;
}

// Closes the selected kits of the new library so that a drag moves whole kits. The busy counter
// keeps selection changes caused by the closing from starting this method again.
void KitListOps::newKitListChange()
{
    if (m_busy || m_new.selectedRow() == -1)
        return;
    ++m_busy;
    // Goes from the bottom up because closing a kit removes the rows below it; the rows still to
    // be visited keep their indexes.
    for (int r = m_new.rowCount() - 1; r >= 0; --r) {
        if (m_new.isKitRow(r) && m_new.isSelected(r)) {
            m_new.setExpanded(r, false);
            m_newReorder = true;
        }
    }
    --m_busy;
}

bool KitListOps::newKitListCellKeyDown(int, int, const QString& key) const
{
    // Tests only the first UTF-16 unit: "é" (233) gives true, "a" (97) gives false, and an empty
    // key gives false.
    return !key.isEmpty() && key.at(0).unicode() >= 128;
}

// Selects the tagged rows, meaning kits and the setup row. Closing each one first takes its child
// rows away, and working upward keeps the remaining indexes valid.
void KitListOps::selectAllFolders(KitRowModel& list)
{
    for (int r = list.rowCount() - 1; r >= 0; --r) {
        if (list.cellTag(r, 0).isSet() || list.cellTag(r, 1).isSet()) {
            list.setExpanded(r, false);
            list.setSelected(r, true);
        }
    }
}

void KitListOps::selectAllOld()
{
    selectAllFolders(m_old);
    m_lastSelected = ListId::Source;
}

void KitListOps::selectAllNew()
{
    selectAllFolders(m_new);
    m_lastSelected = ListId::New;
}

void KitListOps::selectNoneNew() { m_new.selectNone(); }

// Forgets the list if it was the last one used, so that the toolbar's copy and edit do not act on
// a list that has just been emptied.
void KitListOps::listCleared(ListId list)
{
    if (m_lastSelected == list)
        m_lastSelected = ListId::None;
}

// --- dragging ---------------------------------------------------------------------------

bool KitListOps::newKitListDragRow(int row) const
{
    // With kits selected the drag concerns them, whichever row it starts on. Otherwise it must
    // start on a row with a kit at or above it, which rules out the setup row and its items.
    if (Functions::SelectedFolderCount(m_new) > 0)
        return true;
    return m_new.isValidRow(row) && Functions::getParentRow(m_new, row) != -1;
}

// Selected kits take precedence over a pad. The result is true even when moveKits or movePad turns
// the drop down and leaves the list unchanged.
bool KitListOps::newKitListDragReorderRows(int dropIndex, int dropParent)
{
    if (Functions::SelectedFolderCount(m_new) > 0)
        moveKits(dropIndex, dropParent);
    else
        movePad(dropIndex, dropParent);
    return true;
}

// Moves the selected kits to index d, counted among the rows that stay; q is the drop parent, and
// -1 stands for the top level. All checks come before the first removal, so a refused drop changes
// nothing.
void KitListOps::moveKits(int d, int q)
{
    if (q != -1 || d < 0)
        return;
    // The setup row must keep row 0.
    if (d == 0 && hasSetupRow(m_new))
        return;
    // The rows that stay, as they will stand once the kits are taken out (a
    // moved kit takes any pad rows it shows with it). The kits must land at
    // top level: not past the end, not between a folder and its children.
    QVector<int> staying;
    // The jump, together with the loop's own step, passes over the kit and its visible pads: a kit
    // at row 2 with extent 5 moves r to 6, and the loop goes on at 7.
    for (int r = 0; r < m_new.rowCount(); ++r) {
        if (m_new.isKitRow(r) && m_new.isSelected(r)) {
            r += extentOf(m_new, r) - 1;
            continue;
        }
        staying.append(r);
    }
    // An index equal to the number of staying rows is allowed and appends at the end.
    if (d > staying.size())
        return;
    if (d < staying.size() && m_new.depth(staying[d]) > 0)
        return;

    // Kits are gathered from the bottom up and each is inserted at the same index, which restores
    // their order. With A B C D, B and D selected and d = 1, A and C stay and D, B are gathered;
    // inserting D gives A D C, then B gives A B D C.
    QVector<DrumKitPtr> moved;
    for (int r = m_new.rowCount() - 1; r >= 0; --r) {
        if (m_new.isKitRow(r) && m_new.isSelected(r)) {
            moved.append(m_new.kitAt(r));
            // Closed before removal so that no pad rows are left behind without their kit.
            m_new.setExpanded(r, false);
            m_new.removeRow(r);
        }
    }
    for (const DrumKitPtr& kit : moved) {
        m_new.insertRow(d, {kit->getName(), kit->getComment(), QString()}, true, 0);
        CellTag tag;
        tag.kit = kit;
        m_new.setCellTag(d, 0, tag);
        m_new.setSelected(d, true);
    }
    renumberNewLibrary();
    for (int i = 0; i < m_new.rowCount(); ++i) {
        if (m_new.isExpanded(i))
            rebuildRow(m_new, i);
    }
}

// Moves the selected pad to row d, only within its own open kit at row q. With nothing selected,
// getParentRow gives -1 and the move is refused.
void KitListOps::movePad(int d, int q)
{
    if (q == -1)
        return;
    const int selected = m_new.selectedRow();
    const int k = Functions::getParentRow(m_new, selected);
    if (k == -1 || k != q || selected == k || !m_new.isExpanded(q))
        return;
    const DrumKitPtr kit = m_new.kitAt(q);
    if (!kit)
        return;
    const qint64 count = kit->instrumentCount();
    // moveInstrument counts pads from 0, unlike the name and rim calls, hence the extra 1. For a
    // kit at row 3, a drag from row 5 to row 7 moves position 1 to position 3.
    const qint64 from = selected - q - 1;
    const qint64 to = static_cast<qint64>(d) - q - 1;
    if (from < 0 || from >= count || to < 0 || to >= count)
        return;
    kit->moveInstrument(from, to);
    // The rebuild replaces the pad rows, so the selection has to be set again afterwards; the
    // moved pad now stands at row d.
    rebuildRow(m_new, q);
    m_new.selectNone();
    m_new.setSelected(d, true);
}

// --- copying ------------------------------------------------------------------------------

QStringList KitListOps::whatToCopyItems()
{
    // The order is fixed: the index of an entry is the value copyButtonAction takes, with 0 and 1
    // for the selection and 2 and 3 for the blank kit.
    return {QStringLiteral("Selected Items"), QStringLiteral("Selected Items w/Custom Pad Arrangement"),
            QStringLiteral("Blank Kit"), QStringLiteral("Blank Kit w/Custom Pad Arrangement")};
}

void KitListOps::appendCopy(const DrumKitPtr& copy)
{
    if (copy)
        appendKitRow(m_new, copy);
}

// Numbers are brought up to date before the hook runs, so the hook sees the finished list.
void KitListOps::afterNewLibraryChanged()
{
    renumberNewLibrary();
    if (hooks.updateNewGroup)
        hooks.updateNewGroup();
}

void KitListOps::copyButtonAction(int whatToCopy)
{
    switch (whatToCopy) {
    case 0:
    case 1:
        drumUtilities::state().erasePadPattern = false;
        copyKits(whatToCopy == 1);
        return;
    case 2:
    case 3: {
        // Checked before a copy is made; the pad map is therefore not asked for when there is no
        // room.
        if (Functions::folderCount(m_new) >= libraryCapacity()) {
            m_prompts.showMessage(QStringLiteral("Your new kit library is full.  No kits were copied."));
            return;
        }
        if (!settings.blankKit) {
            m_prompts.showMessage(QStringLiteral("There is no blank kit for the ") + settings.destType
                                  + QStringLiteral(" module.  No kits were copied."));
            return;
        }
        DrumKitPtr copy;
        // The copy is a kit of its own, so edits in the library do not alter the blank kit kept in
        // the settings.
        if (whatToCopy == 2) {
            copy = settings.blankKit->clone();
        } else {
            drumUtilities::getMap(settings.destType, settings.destType);
            copy = arrangedCopy(settings.blankKit);
        }
        appendCopy(copy);
        afterNewLibraryChanged();
        return;
    }
    default:
        return;
    }
}

void KitListOps::copyKits(bool customArrangement)
{
    const int selectedKits = Functions::SelectedFolderCount(m_old);
    const int selectedRow = m_old.selectedRow();
    // Without a selected kit the one selected row is copied alone: a setup row, a setup item or a
    // pad.
    if (selectedKits == 0 && selectedRow != -1) {
        copySingleRow(selectedRow);
        return;
    }

    const int rows = m_old.rowCount();
    const qint64 capacity = libraryCapacity();
    qint64 kits = Functions::folderCount(m_new);
    // Counts the selected kits still to be copied. With 5 selected and room for 3 it ends at 2,
    // and the message says "2 kits were not copied."
    qint64 left = selectedKits;
    // One pad map serves every kit of this copy; a cancelled dialog leaves
    // no map, and the copies are then plain ones.
    if (left > 0 && customArrangement)
        drumUtilities::getMap(settings.destType, settings.destType);

    for (int i = 0; i < rows; ++i) {
        // Once the library is full, the remaining selected rows are passed over, a setup row
        // included.
        if (!m_old.isSelected(i) || kits >= capacity)
            continue;
        if (const DrumKitPtr kit = m_old.kitAt(i)) {
            appendCopy(customArrangement ? arrangedCopy(kit) : kit->clone());
            --left;
            ++kits;
        } else if (!m_old.isKitRow(i) && m_old.cellTag(i, 1).isSet()) {
            copySetupRow(i, false);
        }
    }
    renumberNewLibrary();
    if (left > 0)
        m_prompts.showMessage(QStringLiteral("Your new kit library is full.  ") + kitCountPhrase(left)
                              + QStringLiteral("not copied."));
    if (hooks.updateNewGroup)
        hooks.updateNewGroup();
}

// Replaces the setup row of the new library, so it holds at most one. The old row is closed before
// removal so that its items go with it, and its open state is read before that because the new row
// starts out closed.
void KitListOps::copySetupRow(int sourceRow, bool keepExpandedState)
{
    bool expanded = false;
    if (hasSetupRow(m_new)) {
        expanded = m_new.isExpanded(0);
        m_new.setExpanded(0, false);
        m_new.removeRow(0);
    }
    // The same setup object: what is changed through either list shows in both.
    m_new.insertRow(0, {m_old.cell(sourceRow, 0), m_old.cell(sourceRow, 1), m_old.cell(sourceRow, 2)},
                    true, 0);
    m_new.setCellTag(0, 1, m_old.cellTag(sourceRow, 1));
    if (keepExpandedState && expanded)
        m_new.setExpanded(0, true);
}

// Copies one row onto the selected row of the new library. A setup row replaces the setup there, a
// setup item needs a matching item as its target, and a pad can go onto a pad of any kit.
// Unsuitable targets leave the library unchanged.
void KitListOps::copySingleRow(int r)
{
    if (m_old.cellTag(r, 1).isSet()) {
        copySetupRow(r, true);
        return;
    }
    const int p = Functions::getParentRow(m_old, r);
    // The target must be a selected row that is not a kit, since items and pads only replace their
    // own kind.
    const int d = m_new.selectedRow();
    if (d == -1 || m_new.isKitRow(d))
        return;
    // No kit lies at or above the source row, so it belongs to the setup at the top.
    if (p == -1) {
        // A setup item goes onto the same-numbered item of the new library.
        if (Functions::getParentRow(m_new, d) != -1 || d != r)
            return;
        const auto src = setupAt(m_old, 0);
        const auto dst = setupAt(m_new, 0);
        // With the setup at row 0, an item's row is also its number: row 3 is item 3. Both setups
        // must have that item.
        if (!src || !dst || d > src->itemCount() || d > dst->itemCount())
            return;
        dst->setItem(d, src->getItem(d), m_old.cell(r, 0));
        rebuildRow(m_new, 0);
        m_new.setSelected(d, true);
        return;
    }
    const int q = Functions::getParentRow(m_new, d);
    if (q == -1)
        return;
    const DrumKitPtr source = m_old.kitAt(p);
    const DrumKitPtr dest = m_new.kitAt(q);
    if (!source || !dest)
        return;
    // The distance from the kit row is the pad number: with the kit at row 4, row 6 is pad 2. The
    // target pad is worked out the same way from d and q, so source and target pad may differ.
    const QByteArray record = source->getInstrument(r - p);
    if (record.isEmpty() || d - q > dest->instrumentCount())
        return;
    dest->pasteInstrument(d - q, record, 0);
    rebuildRow(m_new, q);
    m_new.setSelected(d, true);
}

// --- numbering ---------------------------------------------------------------------------

qint64 KitListOps::firstKitNumber() const
{
    return Functions::parseLeadingNumber(settings.kitNumberText);
}

// Counts the kit numbers from the first one up to the module's highest. With a maximum of 100, a
// start at 1 leaves room for 100 kits and a start at 98 for 3 (98, 99 and 100).
qint64 KitListOps::libraryCapacity() const
{
    return settings.maxKitCount + 1 - firstKitNumber();
}

void KitListOps::renumberNewLibrary()
{
    Functions::renumberColumn(m_new, 2, firstKitNumber());
}

// Takes a new first kit number, brings it into range and shortens the library if its end no longer
// fits. Returns the text that is then in effect: the one typed, a corrected one, or the previous
// one if the user declines the deletion.
QString KitListOps::kitNumberTextChange(const QString& text)
{
    const QString previous = settings.kitNumberText;
    // Stored before anything is worked out, because libraryCapacity and the confirmation text read
    // the number from the settings.
    settings.kitNumberText = text;
    // Before a model is selected there is no range to correct into.
    if (settings.maxKitCount < 1)
        return text;

    // With a maximum of 50, "70" becomes "50" and "0" becomes "1"; a number within the range keeps
    // the text as typed.
    const qint64 highest = std::min<qint64>(99, settings.maxKitCount);
    const qint64 v = Functions::parseLeadingNumber(text);
    QString corrected = text;
    if (v <= 0)
        corrected = QStringLiteral("1");
    else if (v > highest)
        corrected = QString::number(highest);
    if (corrected != text) {
        settings.kitNumberText = corrected;
        if (hooks.setKitNumberField)
            hooks.setKitNumberField(corrected);
    }

    // For a maximum of 50 and a start at 45 the capacity is 6, so a library of 8 kits has 2 too
    // many.
    const qint64 capacity = libraryCapacity();
    qint64 kits = Functions::folderCount(m_new);
    if (capacity < kits) {
        // Kits are never deleted on a number alone: the user confirms it, and
        // a cancel puts the number in effect before back.
        if (!confirmKitDeletion(kits - std::max<qint64>(capacity, 0))) {
            settings.kitNumberText = previous;
            if (hooks.setKitNumberField)
                hooks.setKitNumberField(previous);
            return previous;
        }
        qint64 deleted = 0;
        // Removes rows from the end. The pads of an open kit go first, and the count drops only
        // when the kit row itself is reached. The corrected start leaves a capacity of at least 1,
        // so the loop ends before it gets to the setup row.
        for (int r = m_new.rowCount() - 1; r >= 0 && kits > capacity; --r) {
            if (m_new.isKitRow(r)) {
                --kits;
                ++deleted;
            }
            m_new.removeRow(r);
        }
        m_prompts.showMessage(QStringLiteral("The maximum kit number supported by your module is ")
                              + QString::number(settings.maxKitCount) + QStringLiteral(".  ")
                              + kitCountPhrase(deleted)
                              + QStringLiteral("deleted from the end of your kit library."));
    }
    afterNewLibraryChanged();
    return corrected;
}

// "Cancel" comes first and is thus the default button. A dismissed box answers -1, so only an
// explicit "Delete" (index 1) lets the kits go.
bool KitListOps::confirmKitDeletion(qint64 count)
{
    const QString kits = count == 1 ? QStringLiteral("the last kit of your kit library does not fit.  Delete it?")
                                    : QStringLiteral("the last ") + QString::number(count)
                                          + QStringLiteral(" kits of your kit library do not fit.  Delete them?");
    const int answer = m_prompts.ask(QStringLiteral("The maximum kit number supported by your module is ")
                                         + QString::number(settings.maxKitCount) + QStringLiteral(".  Starting at kit ")
                                         + settings.kitNumberText + QStringLiteral(", ") + kits,
                                     {QStringLiteral("Cancel"), QStringLiteral("Delete")});
    return answer == 1;
}

// --- renaming and instruments --------------------------------------------------------------

int KitListOps::commentLength() const
{
    // A length of 0 makes renameSelectedKit offer the name in place of the comment, while
    // newKitListCellAction then limits a comment to 16.
    if (oneOf(settings.destType, {"TD-9", "TD-9v2", "TD-50"}))
        return 16;
    if (oneOf(settings.destType, {"TD-11", "TD-15"}))
        return 14;
    return 0;
}

// Keeps printable ASCII only (space to "~"). Dropped characters do not use up the length because
// the cut comes last: "Kück" with a limit of 3 gives "Kck". A negative limit means no cut, and 0
// gives an empty text.
QString KitListOps::cleanName(const QString& text, int maxLength)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() >= 0x20 && c.unicode() <= 0x7E)
            out.append(c);
    }
    return maxLength >= 0 ? out.left(maxLength) : out;
}

// Tells the caller which cell to open for editing and how long the text may be; the typed text is
// then handled by newKitListCellAction. Only a selected kit row qualifies, and only for a click in
// column 0 or 1.
std::optional<KitListOps::CellEdit> KitListOps::renameSelectedKit() const
{
    const int row = m_new.selectedRow();
    if (!m_new.isKitRow(row))
        return std::nullopt;
    const int nameLength = static_cast<int>(std::max<qint64>(0, settings.kitNameLen));
    if (m_clickedColumn == 0)
        return CellEdit{row, 0, nameLength};
    if (m_clickedColumn == 1) {
        const int comment = commentLength();
        return comment > 0 ? CellEdit{row, 1, comment} : CellEdit{row, 0, nameLength};
    }
    return std::nullopt;
}

// A kit yields a cell to edit, the setup row shows how backups get their names, and other rows go
// to changeInstrument, which does nothing for a setup item because no kit lies above it.
std::optional<KitListOps::CellEdit> KitListOps::newKitListDoubleClick()
{
    const int row = m_new.selectedRow();
    if (row == -1)
        return std::nullopt;
    if (m_new.isKitRow(row))
        return renameSelectedKit();
    if (m_new.cellTag(row, 1).isSet()) {
        showBackupNameInstructions();
        return std::nullopt;
    }
    changeInstrument();
    return std::nullopt;
}

std::optional<KitListOps::CellEdit> KitListOps::editRenameAction()
{
    const int row = m_new.selectedRow();
    if (m_new.isValidRow(row) && m_new.cellTag(row, 1).isSet() && !m_new.isKitRow(row)) {
        showBackupNameInstructions();
        return std::nullopt;
    }
    return renameSelectedKit();
}

// Returns the text the cell should show. For a kit's name or comment it is the cleaned text,
// written to both the kit and the cell so that the two agree; for other cells the text comes back
// unchanged and nothing is stored.
QString KitListOps::newKitListCellAction(int row, int column, const QString& text)
{
    if (column != 0 && column != 1)
        return text;
    const DrumKitPtr kit = m_new.kitAt(row);
    if (!kit)
        return text;
    int limit = static_cast<int>(std::max<qint64>(0, settings.kitNameLen));
    if (column == 1)
        limit = commentLength() > 0 ? commentLength() : 16;
    const QString clean = cleanName(text, limit);
    if (column == 0)
        kit->changeName(clean);
    else
        kit->changeComment(clean);
    m_new.setCell(row, column, clean);
    return clean;
}

// Column 0 changes the head and column 1 the rim. With no selection, or on a setup item, there is
// no parent kit and nothing happens.
void KitListOps::changeInstrument()
{
    const int k = Functions::getParentRow(m_new, m_new.selectedRow());
    if (k == -1)
        return;
    if (m_clickedColumn == 0)
        instrumentPopUpMenu(k, true);
    else if (m_clickedColumn == 1)
        instrumentPopUpMenu(k, false);
}

void KitListOps::instrumentPopUpMenu(int kitRow, bool head)
{
    const DrumKitPtr kit = m_new.kitAt(kitRow);
    if (!kit)
        return;
    // The distance from the kit row is the pad number, starting at 1. The kit row itself would
    // give 0 and is turned away by the check that follows.
    const qint64 pad = static_cast<qint64>(m_new.selectedRow()) - kitRow;
    if (pad < 1 || pad > kit->instrumentCount())
        return;
    if (!head && !kit->hasRim(pad))
        return;
    const auto menu = drumUtilities::instrumentPopup();
    if (!menu)
        return;
    const QString tag = m_prompts.chooseInstrument(*menu);
    if (tag.isEmpty())
        return;
    // The tag is the instrument ID as text, so it is turned into a number first. The row is
    // rebuilt afterwards to show the new name.
    kit->changeInstrument(pad, head, Functions::parseLeadingNumber(tag));
    rebuildRow(m_new, kitRow);
}

// The wording depends on the target module: 8 characters for the TD-9, TD-11 and TD-15 groups, 12
// for the rest. The closing note is common to all.
void KitListOps::showBackupNameInstructions()
{
    QString first;
    if (oneOf(settings.destType, {"TD-9", "TD-9v2"}))
        first = QStringLiteral(
            "When you save your backup, the first 8 characters of the file name will also be used as "
            "the backup name that appears on your TD-9 LCD screen when you load it from the flash drive.");
    else if (oneOf(settings.destType, {"TD-11", "TD-15"}))
        first = QStringLiteral(
            "When you save your backup, the first 8 characters of the file name will also be used as "
            "the backup name that appears on your TD LCD screen when you load it from the flash drive.");
    else
        first = QStringLiteral(
            "When you save your backup, the first 12 characters of the file name will also be used as "
            "the backup name that appears on your TD LCD screen when you load it from the flash drive.");
    m_prompts.showMessage(first + QStringLiteral("\n\n")
                          + QStringLiteral("NOTE: Remember to rename the copy on your Flash drive to conform "
                                           "to Roland's file naming format when you copy the backup file to "
                                           "your flash drive for transfer to your TD module."));
}

// --- paste map ----------------------------------------------------------------------------------

bool KitListOps::pasteMapFits(const QVector<qint64>& map, int padCount)
{
    // A map has two entries per pad, the head at an even index and the rim at the odd one after
    // it. For 11 pads that makes 22 entries.
    if (padCount < 0 || map.size() != 2 * padCount)
        return false;
    for (qsizetype i = 0; i < map.size(); ++i) {
        const qint64 code = map[i];
        // Codes count heads and rims from 1, so 11 pads allow 1 to 22; besides these, 0 leaves an
        // entry alone and -1 marks a missing rim.
        if (code < -1 || code > 2 * padCount)
            return false;
        if (code == -1 && i % 2 == 0)
            return false;  // only a rim can be missing
    }
    return true;
}

QVector<qint64> KitListOps::defaultPasteMap(const QString& modelName, int padCount)
{
    // Each default passes the hi-hat and cymbals through from the same pads
    // of the copied kit and leaves the drums alone.
    auto passThrough = [](int size, int first, int last) {
        // Entries start at 0, which leaves the pad alone. Code i + 1 at index i names the same
        // head or rim in the copied kit, and the size check keeps a range that is too long inside
        // the map.
        QVector<qint64> map(size, 0);
        for (int i = first; i <= last && i < size; ++i)
            map[i] = i + 1;
        return map;
    };
    // Indexes 12 to 21 receive codes 13 to 22, which are the heads and rims of pads 7 to 11.
    if (oneOf(modelName, {"TD-20", "TD-20EXP", "TD-30"}))
        return passThrough(30, 12, 21);
    if (sameName(modelName, "TD-12"))
        return passThrough(24, 10, 19);
    if (oneOf(modelName, {"TD-9", "TD-9v2", "TD-11", "TD-15"})) {
        // Indexes 1 and 19 are the rims of pads 1 and 10, marked as missing; the range ends at 18,
        // the head of pad 10.
        QVector<qint64> map = passThrough(22, 10, 18);
        map[1] = -1;
        map[19] = -1;
        return map;
    }
    if (oneOf(modelName, {"TD-17", "TD-50"})) {
        const int n = std::max(0, padCount);
        // The range is placed by the pad count. A TD-17 with 10 pads has 20 entries, of which 10
        // to 17 receive codes 11 to 18; a TD-50 starts two entries earlier. With no pads the map
        // stays empty, hence the size check before index 1 is written.
        const int s = sameName(modelName, "TD-17") ? n : n - 2;
        QVector<qint64> map = passThrough(2 * n, std::max(0, s), s + 7);
        if (map.size() > 1)
            map[1] = -1;
        return map;
    }
    return {};
}

// Keeps the map in the settings if it fits the current pads and otherwise replaces it with the
// model's default. The pad names must be filled in beforehand, as their number is the pad count;
// an unknown model gets an empty map.
void KitListOps::initPasteMap(const QString& modelName)
{
    const int pads = static_cast<int>(settings.padNames.size());
    if (pasteMapFits(settings.pasteMap, pads))
        return;
    settings.pasteMap = defaultPasteMap(modelName, pads);
}

// --- toolbar --------------------------------------------------------------------------------------

void KitListOps::bvlCutAction()
{
    if (hooks.cutToClip)
        hooks.cutToClip();
}

// The list used last decides what is copied, and the hook is told true for the new library. When
// no list has been used, or the last one was cleared, nothing is copied.
void KitListOps::bvlCopyAction()
{
    if (!hooks.copyToClip)
        return;
    if (m_lastSelected == ListId::New)
        hooks.copyToClip(true);
    else if (m_lastSelected == ListId::Source)
        hooks.copyToClip(false);
}

void KitListOps::bvlPasteAction()
{
    if (hooks.pasteFromClip)
        hooks.pasteFromClip();
}

// Offers only what can be done: deleting the selection needs a selected row, deleting all needs at
// least one row. An empty library gives an empty menu.
QStringList KitListOps::bvlDeleteMenuRows(const QString& deleteSelectionCaption,
                                          const QString& deleteAllCaption) const
{
    QStringList rows;
    if (m_new.selectedRow() != -1)
        rows << deleteSelectionCaption;
    if (m_new.rowCount() > 0)
        rows << deleteAllCaption;
    return rows;
}

// The choice is recognised by its text, not its position, because bvlDeleteMenuRows may leave out
// a row. The captions must therefore be the same ones that were passed there; an empty choice does
// nothing.
void KitListOps::bvlDeleteAction(const QString& chosenRow, const QString& deleteSelectionCaption,
                                 const QString& deleteAllCaption)
{
    if (chosenRow.isEmpty())
        return;
    if (chosenRow.compare(deleteAllCaption, Qt::CaseInsensitive) == 0) {
        if (hooks.clearNewKits)
            hooks.clearNewKits();
    } else if (chosenRow.compare(deleteSelectionCaption, Qt::CaseInsensitive) == 0) {
        if (hooks.deleteSelection)
            hooks.deleteSelection();
    }
}

void KitListOps::deleteButtonAction()
{
    if (hooks.deleteSelection)
        hooks.deleteSelection();
}

// Opens the editor for the list used last, and only if that list has a selected row; a selection
// in the other list does not count.
void KitListOps::bvlEditAction()
{
    if (m_lastSelected == ListId::None || !hooks.editKits)
        return;
    const bool newLibrary = m_lastSelected == ListId::New;
    if ((newLibrary ? m_new : m_old).selectedRow() == -1)
        return;
    hooks.editKits(newLibrary);
}

void KitListOps::bvlSwapRimAction()
{
    if (hooks.swapHeadRim)
        hooks.swapHeadRim();
}
