// Paste Special: the user edits the paste map in the chooser, then the
// clipboard kit's layers go into every selected kit of the new library.

#include "library/ListControls.h"

#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"
#include "library/KitRows.h"
#include "library/PasteSpecialChooser.h"

namespace {

// A copy of the kit as it stands, pad patterns and all.
DrumKitPtr snapshotOf(const DrumKitPtr& kit)
{
    bool& erase = drumUtilities::state().erasePadPattern;
    const bool saved = erase;
    erase = false;
    DrumKitPtr copy = kit->clone();
    erase = saved;
    return copy;
}

} // namespace

bool ListControls::pasteSpecial()
{
    if (!m_clip.kitClip || !pasteSpecialChooser)
        return false;
    // The chooser edits the window's own map, so its edits stay after a
    // Cancel too and reach the preferences.
    // The kit the map is chosen for is held here: the clipboard may be
    // emptied while the dialog is open (the source list cleared).
    const DrumKitPtr shown = m_clip.kitClip;
    const QStringList pads = hooks.padNames ? hooks.padNames() : QStringList();
    if (!pasteSpecialChooser->showPasteSpecial(shown, pads, m_pasteMap, moduleName()))
        return false;
    // The clipboard kit may itself be one of the targets: every kit takes its
    // layers from the kit as it was before the first paste, so an exchange of
    // two pads neither duplicates one nor loses the other. Each target gets
    // a changed copy in its row.
    const DrumKitPtr source = snapshotOf(shown);
    bool pasted = false;
    for (int i = 0; i < m_new.rowCount(); ++i) {
        if (!m_new.kitAt(i) || !m_new.isSelected(i))
            continue;
        KitRows::changeKitOf(m_new, i, [&](drumKit& kit) {
            kit.pasteSpecial(source, m_pasteMap);
            return true;
        });
        pasted = true;
        refreshIfExpanded(m_new, i);
    }
    return pasted;
}
