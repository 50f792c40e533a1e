/*
 * Keeps the New Library within the kit numbers the module supports. The first kit number is read
 * from the settings text whenever it is needed, and capacity and numbering both follow from it. A
 * changed number is stored and corrected first, then the library is checked against the new
 * capacity; kits that no longer fit are deleted from the end after a confirmation, and the
 * remaining ones are renumbered.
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

// --- numbering ---------------------------------------------------------------------------

qint64 KitListOps::firstKitNumber() const
{
    return Functions::parseLeadingNumber(settings.kitNumberText);
}

qint64 KitListOps::libraryCapacity() const
{
    // Both ends count: with a highest number of 50 and a first number of 41, kits 41 to 50 leave
    // room for 10.
    return settings.maxKitCount + 1 - firstKitNumber();
}

void KitListOps::renumberNewLibrary()
{
    Functions::renumberColumn(m_new, 2, firstKitNumber());
}

QString KitListOps::kitNumberTextChange(const QString& text)
{
    const QString previous = settings.kitNumberText;
    settings.kitNumberText = text;
    // Before a model is selected there is no range to correct into.
    if (settings.maxKitCount < 1)
        return text;

    // The start number is held to 99 even where the module has more kits; text already in range is
    // kept as typed.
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
        // Rows go one by one from the bottom, the pad rows of an open kit before the kit itself,
        // and only a kit row counts. With 12 kits and room for 10, the loop stops once two kit
        // rows are gone.
        for (int r = m_new.rowCount() - 1; r >= 0 && kits > capacity; --r) {
            if (m_new.isKitRow(r)) {
                --kits;
                ++deleted;
            }
            m_new.removeRow(r);
        }
        // The report speaks over the list as it now stands.
        afterNewLibraryChanged();
        m_prompts.showMessage(QStringLiteral("The maximum kit number supported by your module is ")
                              + QString::number(settings.maxKitCount) + QStringLiteral(".  ")
                              + kitCountPhrase(deleted)
                              + QStringLiteral("deleted from the end of your kit library."));
        return corrected;
    }
    afterNewLibraryChanged();
    return corrected;
}

// The question quotes the start number from the settings, so the new number must be stored there
// before this is called.
bool KitListOps::confirmKitDeletion(qint64 count)
{
    const QString kits = count == 1 ? QStringLiteral("the last kit of your kit library does not fit.  Delete it?")
                                    : QStringLiteral("the last ") + KitText::counted(count, QStringLiteral("kit"))
                                          + QStringLiteral(" of your kit library do not fit.  Delete them?");
    const int answer = m_prompts.ask(QStringLiteral("The maximum kit number supported by your module is ")
                                         + QString::number(settings.maxKitCount) + QStringLiteral(".  Starting at kit ")
                                         + settings.kitNumberText + QStringLiteral(", ") + kits,
                                     {QStringLiteral("Cancel"), QStringLiteral("Delete")});
    return answer == 1;
}
