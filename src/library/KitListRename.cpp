/*
 * Decides what a double-click, a rename or an instrument change means in the new library, and
 * carries the result into the kit. The selected row and the last clicked column together choose
 * the action: a kit row yields a CellEdit for the view to open, the setup row a message, a pad row
 * the instrument menu. Text typed into an opened cell comes back through newKitListCellAction.
 * Kits are altered through KitRows::changeKitOf, and the rows are brought up to date afterwards.
 */
#include "library/KitListOps.h"

#include "library/KitListOpsDetail.h"
#include "library/KitRows.h"

#include "backup/TD0SetupInfo.h"
#include "library/UserPrompts.h"
#include "kits/Functions.h"
#include "kits/KitText.h"
#include "library/RowFunctions.h"
#include "kits/drumUtilities.h"

#include <algorithm>

using namespace ListOpsDetail;

// --- renaming and instruments --------------------------------------------------------------

int KitListOps::commentLength() const
{
    if (oneOf(settings.destType, {"TD-9", "TD-9v2", "TD-50"}))
        return 16;
    if (oneOf(settings.destType, {"TD-11", "TD-15"}))
        return 14;
    // Zero sends a rename in the comment column to the kit's name instead.
    return 0;
}

QString KitListOps::cleanName(const QString& text, int maxLength)
{
    const QString out = KitText::toNameText(text);
    // A negative length means no cut; zero gives an empty text.
    return maxLength >= 0 ? out.left(maxLength) : out;
}

// Only columns 0 and 1 open an edit here; a click in another column, or none yet (-1), gives
// nothing. editRenameAction handles that case itself before calling this.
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

std::optional<KitListOps::CellEdit> KitListOps::newKitListDoubleClick()
{
    const int row = m_new.selectedRow();
    if (row == -1)
        return std::nullopt;
    if (m_new.isKitRow(row))
        return renameSelectedKit();
    // Kit rows have been dealt with above, so a tag in column 1 marks the setup row; what is left
    // is treated as a pad row.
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
    // Kit rows are excluded explicitly, so a kit row that also has a tag in column 1 is still
    // renamed.
    if (m_new.isValidRow(row) && m_new.cellTag(row, 1).isSet() && !m_new.isKitRow(row)) {
        showBackupNameInstructions();
        return std::nullopt;
    }
    // The command says what it does: a kit last clicked in its number column,
    // or not clicked at all, has its name edited. (A double-click there
    // stays a double-click on the number.)
    if (m_new.isKitRow(row) && m_clickedColumn != 0 && m_clickedColumn != 1)
        return CellEdit{row, 0, static_cast<int>(std::max<qint64>(0, settings.kitNameLen))};
    return renameSelectedKit();
}

QString KitListOps::newKitListCellAction(int row, int column, const QString& text)
{
    // Text for another column, or for a row without a kit, goes back as typed and changes nothing.
    if (column != 0 && column != 1)
        return text;
    const DrumKitPtr kit = m_new.kitAt(row);
    if (!kit)
        return text;
    int limit = static_cast<int>(std::max<qint64>(0, settings.kitNameLen));
    // A model without a comment field still gets a limit of 16 here, since a limit of 0 would wipe
    // the comment.
    if (column == 1)
        limit = commentLength() > 0 ? commentLength() : 16;
    const QString clean = cleanName(text, limit);
    // A renamed copy takes the kit's place: the clipboard and the Undo
    // history keep the kit under the name it had.
    KitRows::changeKitOf(m_new, row, [&](drumKit& k) {
        if (column == 0)
            k.changeName(clean);
        else
            k.changeComment(clean);
        return true;
    });
    // The cell gets the same cleaned text as the kit, so the list shows what was stored and not
    // what was typed.
    m_new.setCell(row, column, clean);
    return clean;
}

void KitListOps::changeInstrument()
{
    // The selection may be on a pad row; the kit that owns it is the row to change.
    const int k = Functions::getParentRow(m_new, m_new.selectedRow());
    if (k == -1)
        return;
    // On a pad row column 0 is the head and column 1 the rim; a click elsewhere opens no menu.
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
    // Pad rows follow their kit row in pad order, so the distance is the pad number: kit row 5 and
    // selected row 8 give pad 3. A distance of 0 is the kit row itself and is refused below.
    const qint64 pad = static_cast<qint64>(m_new.selectedRow()) - kitRow;
    if (pad < 1 || pad > kit->instrumentCount())
        return;
    if (!head && !kit->hasRim(pad))
        return;
    const auto menu = drumUtilities::instrumentPopup();
    if (!menu)
        return;
    const QString tag = m_prompts.chooseInstrument(*menu);
    // An empty tag means nothing was chosen, and the kit stays as it is.
    if (tag.isEmpty())
        return;
    KitRows::changeKitOf(m_new, kitRow, [&](drumKit& k) {
        k.changeInstrument(pad, head, Functions::parseLeadingNumber(tag));
        return true;
    });
    // The pad rows hold texts made when the kit was unfolded, so they must be built again to show
    // the new instrument.
    rebuildRow(m_new, kitRow);
}

void KitListOps::showBackupNameInstructions()
{
    // Only the opening paragraph depends on the model (8 or 12 characters); the note about the
    // flash drive is common to them.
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
