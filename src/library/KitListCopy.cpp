#include "library/KitListOps.h"

#include "library/KitListOpsDetail.h"
#include "library/KitRows.h"

#include "backup/TD0SetupInfo.h"
#include "library/UserPrompts.h"
#include "kits/Functions.h"
#include "library/RowFunctions.h"
#include "kits/drumUtilities.h"

#include <algorithm>

using namespace ListOpsDetail;

namespace {

// A copy of `kit` through the current pad map. The copy is rebuilt from the
// kit's common block, which on many models holds no comment: the comment the
// list shows is carried over so the copy reads like its source.
DrumKitPtr arrangedCopy(const DrumKitPtr& kit)
{
    DrumKitPtr copy = drumUtilities::remapInstruments(kit);
    if (copy && kit && copy->getComment() != kit->getComment())
        copy->changeComment(kit->getComment());
    return copy;
}

} // namespace

// --- copying ------------------------------------------------------------------------------

QStringList KitListOps::whatToCopyItems()
{
    return {QStringLiteral("Selected Items"), QStringLiteral("Selected Items w/Custom Pad Arrangement"),
            QStringLiteral("Blank Kit"), QStringLiteral("Blank Kit w/Custom Pad Arrangement")};
}

void KitListOps::appendCopy(const DrumKitPtr& copy)
{
    if (copy)
        appendKitRow(m_new, copy);
}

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
    if (selectedKits == 0 && selectedRow != -1) {
        copySingleRow(selectedRow);
        return;
    }

    const int rows = m_old.rowCount();
    const qint64 capacity = libraryCapacity();
    qint64 kits = Functions::folderCount(m_new);
    qint64 left = selectedKits;
    // One pad map serves every kit of this copy; a cancelled dialog leaves
    // no map, and the copies are then plain ones.
    if (left > 0 && customArrangement)
        drumUtilities::getMap(settings.destType, settings.destType);

    for (int i = 0; i < rows; ++i) {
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
    // The heading counts the kits the library now holds while the box
    // says how many of them came and how many did not.
    afterNewLibraryChanged();
    if (left > 0)
        m_prompts.showMessage(libraryFullText(selectedKits - left, selectedKits));
}

QString KitListOps::libraryFullText(qint64 copied, qint64 selected)
{
    const QString came = copied == 0 ? QStringLiteral("No selected kit was copied; ")
                                     : KitText::grouped(copied) + QStringLiteral(" of the ")
                                           + KitText::counted(selected, QStringLiteral("selected kit"))
                                           + (copied == 1 ? QStringLiteral(" was copied; ")
                                                          : QStringLiteral(" were copied; "));
    return QStringLiteral("Your new kit library is full.  ") + came + kitCountPhrase(selected - copied)
        + QStringLiteral("not copied.");
}

void KitListOps::copySetupRow(int sourceRow, bool keepExpandedState)
{
    bool expanded = false;
    // The setup the New Library already holds, under the same texts: it
    // stays, and nothing makes a step that takes nothing back.
    const auto held = setupAt(m_new, 0);
    const auto from = setupAt(m_old, sourceRow);
    if (hasSetupRow(m_new) && held && from && sameSetup(*held, *from)
        && m_new.row(0).cells == m_old.row(sourceRow).cells) {
        if (!keepExpandedState)
            m_new.setExpanded(0, false);
        return;
    }
    if (hasSetupRow(m_new)) {
        expanded = m_new.isExpanded(0);
        m_new.setExpanded(0, false);
        m_new.removeRow(0);
    }
    // A setup of its own: a later paste onto the New Library's setup leaves
    // the source's as it was read.
    m_new.insertRow(0, {m_old.cell(sourceRow, 0), m_old.cell(sourceRow, 1), m_old.cell(sourceRow, 2)},
                    true, 0);
    CellTag tag = m_old.cellTag(sourceRow, 1);
    if (tag.setup)
        tag.setup = std::make_shared<const TD0SetupInfo>(*tag.setup);
    m_new.setCellTag(0, 1, tag);
    if (keepExpandedState && expanded)
        m_new.setExpanded(0, true);
}

void KitListOps::copySingleRow(int r)
{
    if (m_old.cellTag(r, 1).isSet()) {
        copySetupRow(r, true);
        return;
    }
    const int p = Functions::getParentRow(m_old, r);
    const int d = m_new.selectedRow();
    if (d == -1 || m_new.isKitRow(d))
        return;
    if (p == -1) {
        // A setup item goes onto the same-numbered item of the new library.
        if (Functions::getParentRow(m_new, d) != -1 || d != r)
            return;
        const auto src = setupAt(m_old, 0);
        if (!src || d > src->itemCount() || !replaceSetupItem(m_new, d, src->getItem(d), m_old.cell(r, 0)))
            return;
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
    const QByteArray record = source->getInstrument(r - p);
    if (record.isEmpty() || d - q > dest->instrumentCount())
        return;
    KitRows::changeKitOf(m_new, q, [&](drumKit& k) {
        k.pasteInstrument(d - q, record, 0);
        return true;
    });
    rebuildRow(m_new, q);
    m_new.setSelected(d, true);
}
