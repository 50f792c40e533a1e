// Copy, cut and paste of kits, pads and setup items through the program's
// own clipboard. A copied kit is the row's own object, cloned at each paste.
// Nothing changes a kit in place (a command puts a changed copy into its
// row), so what is pasted is the kit as it stood at the copy, whatever was
// done to its row since.

#include "library/ListControls.h"

#include "backup/TD0SetupInfo.h"
#include "kits/Functions.h"
#include "library/KitListOps.h"
#include "library/KitRowModel.h"
#include "library/ListMenuRules.h"
#include "library/RowFunctions.h"

ListControls::ListControls(KitRowModel& sourceList, KitRowModel& newList, ListClipboard clipboard,
                           QVector<qint64>& pasteMap)
    : m_source(sourceList), m_new(newList), m_clip(clipboard), m_pasteMap(pasteMap)
{
}

qint64 ListControls::firstKitNumber() const
{
    return Functions::parseLeadingNumber(hooks.firstKitText ? hooks.firstKitText() : QStringLiteral("1"));
}

void ListControls::renumber() { Functions::renumberColumn(m_new, 2, firstKitNumber()); }

void ListControls::updateNewGroup()
{
    if (hooks.updateNewGroup)
        hooks.updateNewGroup();
}

void ListControls::refresh(KitRowModel& list, int row)
{
    if (!list.isFolder(row))
        return;
    list.setExpanded(row, false);
    list.setExpanded(row, true);
}

void ListControls::refreshIfExpanded(KitRowModel& list, int row)
{
    if (list.isExpanded(row))
        refresh(list, row);
}

void ListControls::selectOnly(KitRowModel& list, int row)
{
    list.selectNone();
    list.setSelected(row, true);
}

bool ListControls::copyToClip(Which w)
{
    const KitRowModel& list = this->list(w);
    const int r = list.selectedRow();
    switch (rowKindOf(list, r)) {
    case RowKind::None:
        return false;
    case RowKind::Kit:
        m_clip.kitClip = list.kitAt(r);
        return true;
    case RowKind::Pad: {
        const int p = Functions::getParentRow(list, r);
        m_clip.instrClip = list.kitAt(p)->getInstrument(r - p);
        return true;
    }
    case RowKind::Setup:
    case RowKind::SetupItem:
        break;
    }
    // Only the source list's setup row or one of its items. The setup slot
    // names a row of the source list, and the new library's own setup has
    // nowhere to go but back onto itself: copying it would make a later
    // paste put the source's setup under the new library's caption.
    if (w != Which::Source || !m_source.cellTag(0, 1).isSet())
        return false;
    m_clip.td0Clip = r;
    return true;
}

bool ListControls::cutToClip()
{
    const int r = m_new.selectedRow();
    if (rowKindOf(m_new, r) != RowKind::Kit)
        return false;
    m_clip.kitClip = m_new.kitAt(r);
    m_new.setExpanded(r, false);
    m_new.removeRow(r);
    renumber();
    updateNewGroup();
    return true;
}

bool ListControls::pasteFromClip()
{
    const int r = m_new.selectedRow();
    switch (rowKindOf(m_new, r)) {
    case RowKind::None:
        return false;
    case RowKind::Kit: {
        if (!m_clip.kitClip)
            return false;
        // With more rows selected (Select All) the user may not see which
        // kit goes: the question names it.
        if (m_new.selectedCount() > 1 && hooks.confirmReplaceKit && !hooks.confirmReplaceKit(r))
            return false;
        // The kit classes clear the copy's pad patterns when the user asked for it.
        const DrumKitPtr k = m_clip.kitClip->clone();
        CellTag tag = m_new.cellTag(r, 0);
        tag.kit = k;
        m_new.setCellTag(r, 0, tag);
        m_new.setCell(r, 0, k->getName());
        m_new.setCell(r, 1, k->getComment());
        if (m_new.isExpanded(r)) {
            refresh(m_new, r);
            selectOnly(m_new, r);
        }
        return true;
    }
    case RowKind::Pad: {
        if (m_clip.instrClip.isEmpty())
            return false;
        const int p = Functions::getParentRow(m_new, r);
        pastePad(p, r - p, 0);
        refresh(m_new, p);
        selectOnly(m_new, r);
        return true;
    }
    case RowKind::Setup:
    case RowKind::SetupItem:
        break;
    }
    if (pasteSetup(r))
        return true;
    if (m_clip.kitClip && hooks.showStatus) {
        hooks.showStatus(QStringLiteral("Nothing pasted: the selection begins with ")
                         + (rowKindOf(m_new, r) == RowKind::Setup ? QStringLiteral("the setup row")
                                                                  : QStringLiteral("a setup item"))
                         + QStringLiteral(", and a kit replaces only a kit. Select the kit to replace."));
    }
    return false;
}

bool ListControls::pasteSetup(int r)
{
    const std::shared_ptr<const TD0SetupInfo> d = m_new.cellTag(0, 1).setup;
    const std::shared_ptr<const TD0SetupInfo> s = m_source.cellTag(0, 1).setup;
    // A paste never creates setup information in the new library, nor
    // replaces it by nothing when the source list no longer holds any (its
    // own setup row copied, then another library opened without one).
    if (!m_new.cellTag(0, 1).isSet() || !d || !s)
        return false;
    const qint64 item = m_clip.td0Clip;
    if (item == 0) {
        // The setup it already holds, under the same texts: nothing to do,
        // and no step that would take nothing back.
        bool same = KitListOps::sameSetup(*d, *s);
        for (int c = 0; c < 3; ++c)
            same = same && m_new.cell(0, c) == m_source.cell(0, c);
        if (same)
            return true;
        // A copy: the source's setup and the New Library's are two.
        CellTag tag = m_new.cellTag(0, 1);
        tag.setup = std::make_shared<const TD0SetupInfo>(*s);
        m_new.setCellTag(0, 1, tag);
        // The row shows what it now holds: the caption, internal name and
        // kind of the source's setup, so that no save writes one backup's
        // setup under another's name.
        for (int c = 0; c < 3; ++c)
            m_new.setCell(0, c, m_source.cell(0, c));
        refreshIfExpanded(m_new, 0);
        return true;
    }
    if (item < 1 || item != r || item > s->itemCount() || item > d->itemCount())
        return false;
    // Display name, a Tab, the item name. An item goes only onto an item of
    // the same name, under the name it has in the source setup (the source
    // list's row may have changed since the copy).
    const QString from = s->getItemName(item);
    const QString onto = d->getItemName(item);
    const QString fromKind = from.section(QLatin1Char('\t'), 1);
    if (fromKind != onto.section(QLatin1Char('\t'), 1))
        return false;
    if (!KitListOps::replaceSetupItem(m_new, item, s->getItem(item), from.section(QLatin1Char('\t'), 0, 0)))
        return false;
    refreshIfExpanded(m_new, 0);
    return true;
}
