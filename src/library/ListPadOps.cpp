// The pad instrument operations: swap head and rim, change the ride bell,
// paste one layer of the instrument clipboard, and paste it into the same
// pad of every kit. Each puts a changed copy of the kit into its row
// (KitRows::changeKitOf): the kit copied to the clipboard, pictured by the
// Undo history or held by the other list stays as it was. The row's pad
// rows are rebuilt and the pad row selected again. The two the source list
// offers (swap and ride bell) leave a kit there that no file holds: like a
// kit changed in an editor, it counts as edited, so that nothing drops it
// from the source list unasked.

#include "library/ListControls.h"

#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"
#include "library/KitRows.h"
#include "library/RowFunctions.h"

namespace {

// The selected row when it is a pad row: its kit row, else -1.
int padParent(const KitRowModel& list, int r)
{
    if (r == -1 || list.isKitRow(r))
        return -1;
    const int k = Functions::getParentRow(list, r);
    return list.kitAt(k) ? k : -1;
}

} // namespace

void ListControls::changePad(KitRowModel& list, int kitRow, qint64 pad,
                             const std::function<void(drumKit&, qint64)>& change)
{
    const DrumKitPtr changed = KitRows::changeKitOf(list, kitRow, [&](drumKit& kit) {
        const QByteArray before = kit.getInstrument(pad);
        change(kit, pad);
        return kit.getInstrument(pad) != before;
    });
    if (changed)
        list.noteEditedKit(changed);
}

void ListControls::pastePad(int kitRow, qint64 pad, qint64 mode)
{
    KitRows::changeKitOf(m_new, kitRow, [&](drumKit& kit) {
        kit.pasteInstrument(pad, m_clip.instrClip, mode);
        if (drumUtilities::state().erasePadPattern)
            kit.erasePattern(pad);
        return true;
    });
}

bool ListControls::swapHeadRim(Which w)
{
    KitRowModel& l = list(w);
    const int r = l.selectedRow();
    const int k = padParent(l, r);
    if (k == -1)
        return false;
    changePad(l, k, r - k, [](drumKit& kit, qint64 pad) { kit.swapHeadAndRim(pad); });
    refresh(l, k);
    selectOnly(l, r);
    return true;
}

bool ListControls::pasteInstrument(qint64 mode)
{
    if (m_clip.instrClip.isEmpty())
        return false;
    const int r = m_new.selectedRow();
    const int k = padParent(m_new, r);
    if (k == -1)
        return false;
    pastePad(k, r - k, mode);
    refresh(m_new, k);
    selectOnly(m_new, r);
    return true;
}

void ListControls::changeRideBell(Which w)
{
    // A kit row would address pad 0, which no kit has: only a pad row counts.
    KitRowModel& l = list(w);
    const int r = l.selectedRow();
    const int k = padParent(l, r);
    if (k == -1)
        return;
    changePad(l, k, r - k, [](drumKit& kit, qint64 pad) { kit.changeRideBell(pad); });
    refresh(l, k);
    selectOnly(l, r);
}

bool ListControls::pasteToAllKits()
{
    const int r = m_new.selectedRow();
    const int k = padParent(m_new, r);
    if (k == -1 || m_clip.instrClip.isEmpty())
        return false;
    const qint64 pad = r - k;
    // The row count is read anew at each step: a rebuilt kit's pad rows
    // follow it and are passed over.
    for (int i = 0; i < m_new.rowCount(); ++i) {
        if (!m_new.kitAt(i))
            continue;
        pastePad(i, pad, 0);
        refreshIfExpanded(m_new, i);
    }
    selectOnly(m_new, r);
    return true;
}
