/*
 * Drives the source list and the New Library behind their clicks, selection changes and toolbar.
 * Kits and setups live in the cell tags of top-level rows, a kit in column 0 and a setup in column
 * 1; child rows hold only texts and are made anew by expandRow when a folder opens. Clicks record
 * the list last used, which the copy and edit actions consult later. A busy counter keeps the
 * selection follower quiet while rows are being rebuilt. Clipboard work, deletion and the editor
 * are left to hooks, which may be unset.
 */
#include "library/KitListOps.h"

#include "kits/KitText.h"
#include "library/KitListOpsDetail.h"
#include "library/KitRows.h"

#include "backup/TD0SetupInfo.h"
#include "library/UserPrompts.h"
#include "kits/Functions.h"
#include "library/RowFunctions.h"
#include "kits/drumUtilities.h"

#include <algorithm>

using namespace ListOpsDetail;

// The lists and prompts are kept by reference and must outlive this object. Only the New Library
// gets a selection follower; the two expand handlers differ in the flag that lets source pads take
// over their kit's selection.
KitListOps::KitListOps(KitRowModel& oldKitList, KitRowModel& newKitList, UserPrompts& prompts)
    : m_old(oldKitList), m_new(newKitList), m_prompts(prompts)
{
    m_old.setExpandHandler([this](KitRowModel& list, int row) { expandRow(list, row, true); });
    m_new.setExpandHandler([this](KitRowModel& list, int row) { expandRow(list, row, false); });
    m_selectionConnection = QObject::connect(&m_new, &KitRowModel::selectionChanged,
                                             [this]() { newKitListChange(); });
}

// The handlers and the connection capture this object, so they are taken off before it goes; a
// list that lives on would otherwise call into a destroyed object.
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

// The setup goes to row 0 with its tag in column 1, which is where hasSetupRow looks for it. A
// null setup gives a row with empty name cells.
void KitListOps::insertSetupRow(KitRowModel& list, const std::shared_ptr<const TD0SetupInfo>& setup,
                                const QString& kind)
{
    list.insertRow(0, {setup ? setup->folderName : QString()}, true, 0);
    CellTag tag;
    tag.setup = setup;
    list.setCellTag(0, 1, tag);
    list.setCell(0, 1, setup ? setup->getInternalName() : QString());
    list.setCell(0, 2, kind);
}

bool KitListOps::hasSetupRow(const KitRowModel& list)
{
    return list.rowCount() > 0 && list.cellTag(0, 1).isSet();
}

std::shared_ptr<const TD0SetupInfo> KitListOps::setupAt(const KitRowModel& list, int row)
{
    return list.cellTag(row, 1).setup;
}

bool KitListOps::replaceSetupItem(KitRowModel& list, qint64 item, const QByteArray& bytes, const QString& name)
{
    const auto was = setupAt(list, 0);
    if (!was || item < 1 || item > was->itemCount())
        return false;
    // The held setup is const and may be shared, so the change is made on a copy that then
    // replaces the pointer in the tag; other holders keep the old contents.
    auto changed = std::make_shared<TD0SetupInfo>(*was);
    changed->setItem(item, bytes, name);
    // The item it already holds: the row keeps its setup, and no step says
    // otherwise.
    if (sameSetup(*changed, *was))
        return true;
    CellTag tag = list.cellTag(0, 1);
    tag.setup = std::move(changed);
    list.setCellTag(0, 1, tag);
    return true;
}

// Compares the setups member by member. A member added to TD0SetupInfo that setItem can change
// must be added here too, or replaceSetupItem would take such a change for none and drop it.
bool KitListOps::sameSetup(const TD0SetupInfo& a, const TD0SetupInfo& b)
{
    return a.internalName == b.internalName && a.drumKits == b.drumKits && a.names == b.names
        && a.folderName == b.folderName && a.version == b.version && a.nameLen == b.nameLen
        && a.nameLocation == b.nameLocation && a.verLen == b.verLen && a.verLocation == b.verLocation
        && a.kitLength == b.kitLength && a.kitCount == b.kitCount && a.kitCommon == b.kitCommon
        && a.hashNeeded == b.hashNeeded && a.itemNames == b.itemNames && a.items == b.items
        && a.kitItem == b.kitItem && a.postHash == b.postHash;
}

void KitListOps::rebuildRow(KitRowModel& list, int row)
{
    if (!list.isFolder(row))
        return;
    // Child rows are made only on opening, so closing and opening again is what shows changed
    // contents. The row ends up open even if it was closed, and its children do not get their own
    // selection back, so callers select again.
    list.setExpanded(row, false);
    list.setExpanded(row, true);
}

void KitListOps::expandRow(KitRowModel& list, int row, bool sourceList)
{
    // While this counter is above zero newKitListChange returns at once; otherwise the selection
    // changes made here could make it close the very row being opened.
    ++m_busy;
    const bool wasSelected = list.isSelected(row);
    // The child rows go in as one block, each with its selection.
    QVector<KitRow> children;
    const auto child = [&list](const QStringList& cells, bool selected) {
        KitRow r;
        r.cells = cells;
        r.tags.resize(list.columnCount());
        r.depth = 1;
        r.selected = selected;
        return r;
    };
    if (const DrumKitPtr kit = list.kitAt(row)) {
        // A kit row of the new library is never selected while it shows its
        // pads: selected kits are the ones a drag moves.
        if (!sourceList)
            list.setSelected(row, false);
        const qint64 count = kit->instrumentCount();
        for (qint64 p = 1; p <= count; ++p) {
            const QString rim = kit->hasRim(p) ? kit->getInstrName(p, false) : QStringLiteral("No Rim");
            children.append(child({kit->getInstrName(p, true), rim, QString()}, sourceList && wasSelected));
        }
    } else if (list.cellTag(row, 1).isSet()) {
        if (const auto setup = setupAt(list, row)) {
            const qint64 count = setup->itemCount();
            for (qint64 i = 1; i <= count; ++i) {
                const QString s = setup->getItemName(i);
                // Only the first tab splits: a name made of Kit, a tab and Rock gives Kit in
                // column 0 and Rock in column 2, while a name without a tab fills column 0 alone.
                const qsizetype tab = s.indexOf(QLatin1Char('\t'));
                const QString label = tab < 0 ? s : s.left(tab);
                const QString item = tab < 0 ? QString() : s.mid(tab + 1);
                children.append(child({label, QString(), item}, false));
            }
        }
    }
    list.insertRows(row + 1, std::move(children));
    --m_busy;
}

// --- clicks, selection and keys -------------------------------------------------------

void KitListOps::oldKitListCellClick(int row, bool contextual)
{
    // Kits and the setup row are gathered to be copied together; a pad or a
    // setup item is copied alone. A contextual click changes no mode.
    if (!contextual) {
        const bool folder = m_old.isKitRow(row) || m_old.cellTag(row, 1).isSet();
        m_oldMode = folder ? SelectionMode::Multiple : SelectionMode::Single;
    }
    m_lastSelected = ListId::Source;
}

void KitListOps::newKitListCellClick(int row, int column, bool contextual)
{
    if (!contextual) {
        if (m_new.isKitRow(row)) {
            // Kits are never selected together with the setup row or its items.
            if (hasSetupRow(m_new)) {
                const int extent = extentOf(m_new, 0);
                for (int r = 0; r < extent; ++r)
                    m_new.setSelected(r, false);
            }
            // A click on an open kit does not allow dragging by itself; newKitListChange turns
            // dragging on when it closes a selected kit.
            m_newReorder = !m_new.isExpanded(row);
            m_newMode = SelectionMode::Multiple;
        } else if (m_new.isValidRow(row) && Functions::getParentRow(m_new, row) != -1) {
            m_newReorder = true;
            m_newMode = SelectionMode::Single;
        } else {
            m_newReorder = false;
            m_newMode = SelectionMode::Single;
        }
    }
    m_lastSelected = ListId::New;
    m_clickedColumn = column;
}

// Closes the kits that are selected and marks the list as ready for dragging. Closing rows can
// change the selection, so the busy counter stops this from running inside itself. Going from the
// bottom up keeps the indices still to visit valid as pad rows vanish.
void KitListOps::newKitListChange()
{
    if (m_busy || m_new.selectedRow() == -1)
        return;
    ++m_busy;
    for (int r = m_new.rowCount() - 1; r >= 0; --r) {
        if (m_new.isKitRow(r) && m_new.isSelected(r)) {
            m_new.setExpanded(r, false);
            m_newReorder = true;
        }
    }
    --m_busy;
}


void KitListOps::selectAllFolders(KitRowModel& list)
{
    // The rows are selected as one change: a view and the new library's
    // follower each take it in once, however long the list.
    KitRowModel::SelectionBatch batch(list);
    // Folders close from the bottom up, so the rows that vanish lie below those still to be
    // visited. A tag in column 1 counts as well, so the setup row is selected along with the kits.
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

void KitListOps::listCleared(ListId list)
{
    // Forgetting the cleared list makes copy and edit do nothing until a list is used again; a
    // mark on the other list stays.
    if (m_lastSelected == list)
        m_lastSelected = ListId::None;
}

// --- toolbar --------------------------------------------------------------------------------------

void KitListOps::bvlCutAction()
{
    if (hooks.cutToClip)
        hooks.cutToClip();
}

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

bool KitListOps::confirmDeleteAll(UserPrompts& prompts, const KitRowModel& newList)
{
    QList<int> kitRows;
    for (int r = 0; r < newList.rowCount(); ++r) {
        if (newList.isKitRow(r))
            kitRows << r;
    }
    return confirmDelete(prompts, newList, true, kitRows, false);
}

// Builds one question from the parts to be deleted and returns whether the user chose Delete. With
// nothing to delete it returns true without asking, so the caller goes on. kitRows must hold
// distinct kit rows, because its size alone decides whether the question speaks of all kits.
bool KitListOps::confirmDelete(UserPrompts& prompts, const KitRowModel& newList, bool setupRow,
                               const QList<int>& kitRows, bool forPads)
{
    setupRow = setupRow && newList.rowCount() > 0 && newList.cellTag(0, 1).isSet();
    if (!setupRow && kitRows.isEmpty())
        return true;
    QStringList what;
    if (setupRow) {
        const QString name = newList.cell(0, 0).trimmed();
        what << QStringLiteral("the setup row") + (name.isEmpty() ? QString() : QStringLiteral(" (") + name + QLatin1Char(')'));
    }
    const int allKits = Functions::folderCount(newList);
    QString question;
    // With three kits and a setup row named X, this asks to delete all 3 kits and the setup row
    // (X). With no kits at all both counts are 0, and only the setup row is named.
    if (kitRows.size() == allKits) {
        // The library empties (but for a setup row that stays).
        if (allKits == 1)
            what.prepend(QStringLiteral("the kit"));
        else if (allKits > 1)
            what.prepend(QStringLiteral("all ") + KitText::counted(allKits, QStringLiteral("kit")));
        question = QStringLiteral("Delete ") + what.join(QStringLiteral(" and ")) + QStringLiteral(" of the New Library?");
    } else {
        // A box names a few kits; many more would not fit on the screen.
        constexpr int kNamed = 5;
        QStringList kits;
        for (int row : kitRows.mid(0, kNamed))
            kits << newList.cell(row, 2) + QStringLiteral(" (") + newList.cell(row, 0).trimmed() + QLatin1Char(')');
        // Three kits read as 1 (A), 2 (B) and 3 (C); seven read as the first five joined by
        // commas, followed by "and 2 more".
        QString named;
        if (kitRows.size() > kNamed)
            named = kits.join(QStringLiteral(", ")) + QStringLiteral(" and ") + KitText::grouped(kitRows.size() - kNamed)
                + QStringLiteral(" more");
        else if (!kits.isEmpty()) {
            named = kits.takeLast();
            if (!kits.isEmpty())
                named = kits.join(QStringLiteral(", ")) + QStringLiteral(" and ") + named;
        }
        const bool one = kitRows.size() == 1;
        if (!kitRows.isEmpty()) {
            what << (one ? QStringLiteral("kit ") : QStringLiteral("kits ")) + named
                    + (!forPads ? QString()
                       : one    ? QStringLiteral(" with all its pads")
                                : QStringLiteral(" with all their pads"));
        }
        question = QStringLiteral("Delete ") + what.join(QStringLiteral(" and ")) + QLatin1Char('?');
    }
    return prompts.ask(question + QStringLiteral("  Edit > Undo takes it back."),
                       {QStringLiteral("Cancel"), QStringLiteral("Delete")})
        == 1;
}

bool KitListOps::confirmReplaceKit(UserPrompts& prompts, const KitRowModel& newList, int kitRow,
                                   const drumKit& pasted)
{
    return prompts.ask(QStringLiteral("Replace kit ") + newList.cell(kitRow, 2) + QStringLiteral(" (")
                           + newList.cell(kitRow, 0).trimmed() + QStringLiteral(") with the copied kit ")
                           + pasted.getName().trimmed() + QStringLiteral("?  Edit > Undo takes it back."),
                       {QStringLiteral("Cancel"), QStringLiteral("Replace")})
        == 1;
}

// Offers only the deletions that have something to work on. bvlDeleteAction recognises the choice
// by its caption, so both must be given the same texts.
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

void KitListOps::bvlDeleteAction(const QString& chosenRow, const QString& deleteSelectionCaption,
                                 const QString& deleteAllCaption)
{
    if (chosenRow.isEmpty())
        return;
    // Clearing the whole library is confirmed here before the hook runs, while deleting the
    // selection goes straight to its hook.
    if (chosenRow.compare(deleteAllCaption, Qt::CaseInsensitive) == 0) {
        if (hooks.clearNewKits && confirmDeleteAll(m_prompts, m_new))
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

void KitListOps::bvlEditAction()
{
    if (m_lastSelected == ListId::None || !hooks.editKits)
        return;
    const bool newLibrary = m_lastSelected == ListId::New;
    // The list last used may have lost its selection since the click, and then there is no row to
    // open the editor on.
    if ((newLibrary ? m_new : m_old).selectedRow() == -1)
        return;
    hooks.editKits(newLibrary);
}

void KitListOps::bvlSwapRimAction()
{
    if (hooks.swapHeadRim)
        hooks.swapHeadRim();
}
