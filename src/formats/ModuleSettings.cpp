/*
 * Holds one table of settings per drum-module model and looks a model up in it. The table is built
 * on first use and then shared as a const reference, so a lookup copies nothing. A name that
 * matches no named row ends at the fallback row, which must therefore stay last. The menu list is
 * kept apart from the table, and pad names come from drumUtilities by the row's padLayoutModel.
 */
#include "formats/ModuleSettings.h"

#include "kits/drumUtilities.h"

QStringList ModuleSettings::padNames() const
{
    return drumUtilities::padNameList(padLayoutModel);
}

QStringList ModuleSettings::layerCaptions() const
{
    if (mainSubLayers)
        return {QStringLiteral("Paste Main Only"), QStringLiteral("Paste Sub  Only"),
                QStringLiteral("Swap Main/Sub")};
    return {QStringLiteral("Paste Head Only"), QStringLiteral("Paste Rim Only"),
            QStringLiteral("Swap Head/Rim")};
}

namespace ModuleSettingsTable {

namespace {

// Appends byte by byte, so zero bytes are kept; read as a C string, an ID such as 0, 0, 0x61 would
// end at its first zero. The cast keeps the bit pattern of values above 7Fh, such as 8Fh.
QByteArray id(std::initializer_list<int> bytes)
{
    QByteArray r;
    for (int b : bytes)
        r.append(static_cast<char>(b));
    return r;
}

// Arguments are matched by position only: kits, base, alternate and nameLen are all int, so two
// swapped values still compile.
ModuleSettings row(const char* model, int kits, int base, int alternate, int nameLen,
                   QByteArray moduleID, const char* instruments, const char* blank,
                   const char* blankModel, const char* padModel, bool edit, bool midi,
                   const char* openType)
{
    ModuleSettings s;
    s.model = QLatin1String(model);
    s.maxKitCount = kits;
    s.kitBaseAddress = base;
    s.kitAlternateBaseAddress = alternate;
    s.kitNameLen = nameLen;
    s.moduleID = moduleID;
    s.instrumentList = QLatin1String(instruments);
    s.blankKitResource = QLatin1String(blank);
    s.blankKitModel = QLatin1String(blankModel);
    s.padLayoutModel = QLatin1String(padModel);
    s.editEnabled = edit;
    s.hasMidiTransfer = midi;
    // Derived from the name, not passed in: a row added for another model with Main/Sub layers
    // must be named here too. The comparison minds letter case, so it relies on the spelling in
    // buildRows().
    s.mainSubLayers = s.model == QLatin1String("TD-17") || s.model == QLatin1String("TD-50");
    s.openFileType = QLatin1String(openType);
    return s;
}

const char* const kTD0 = "TD0 Backup File";

QVector<ModuleSettings> buildRows()
{
    // Tested in this order; the last row takes every other name.
    return {
        row("TD-50", 100, 0x04, 0x04, 12, id({0, 0, 0, 0x24}), "XML_TD50", "UserKit_TD50", "TD-50", "TD-50", false, false, kTD0),
        row("TD-30", 100, 0x72, 0x72, 12, id({0, 0, 0x61}), "XML_TD30", "UserKit_TD30", "TD-30", "TD-30", false, false, kTD0),
        row("TD-20EXP", 100, 0x72, 0x72, 12, id({0, 0, 0x35}), "XML_TD20EXP", "UserKit_TD20", "TD-20EXP", "TD-20EXP", true, true, "TD-20 Files"),
        row("TD-20", 50, 0x72, 0x72, 12, id({0, 0x7A}), "XML_TD12", "UserKit_TD20", "TD-20", "TD-20", true, true, "TD-20 Files"),
        row("TD-17", 100, 0x04, 0x04, 12, id({0, 0, 0, 0x24}), "XML_TD17", "UserKit_TD17", "TD-17", "TD-17", false, false, kTD0),
        row("TD-15", 100, 0x72, 0x72, 12, id({0}), "XML_TD15", "UserKit_TD15", "TD-15", "TD-15", false, false, kTD0),
        row("TD-12", 50, 0x72, 0x72, 12, id({0, 0, 0x09}), "XML_TD12", "UserKit_TD12", "TD-12", "TD-12", true, true, "TD-20 Files"),
        row("TD-11", 50, 0x72, 0x72, 12, id({0}), "XML_TD11", "UserKit_TD11", "TD-11", "TD-11", false, false, kTD0),
        row("TD-10EXP", 50, 0x41, 0x01, 8, id({0, 0x2D}), "XML_TD10EXP", "UserKit_TD10exp", "TD-10EXP", "TD-10EXP", false, true, "TD-10 Files"),
        row("TD-10", 50, 0x41, 0x01, 8, id({0, 0x0A}), "XML_TD10", "UserKit_TD10", "TD-10", "TD-10", false, true, "TD-10 Files"),
        row("TD-9", 50, 0x41, 0x01, 8, id({0, 0x8F}), "XML_TD9", "UserKit_TD9", "TD-9", "TD-9", true, false, "TD-9 Backup"),
        row("TD-9v2", 99, 0x41, 0x01, 8, id({0, 0x8F}), "XML_TD9v2", "UserKit_TD9", "TD-9v2", "TD-9v2", true, false, "TD-9 Backup"),
        row("TD-8", 64, 0x41, 0x01, 8, id({0, 0x20}), "XML_TD8", "UserKit_TD8", "TD-8", "TD-8", true, true, "TD-8 Files"),
        row("TD-6", 99, 0x41, 0x01, 8, id({0, 0x3F}), "XML_TD6", "UserKit_TD6", "TD-6", "TD-6", true, true, "Sysex File"),
        row("TD-3", 32, 0x01, 0x01, 16, id({0, 0x76}), "XML_TD3", "UserKit_TD3", "TD-3", "TD-3", true, true, "Sysex File"),
        // "TD-25" and any unknown name: TD-12 values, no blank kit, so no
        // library loads into it. Its backups open through the backup filter.
        row("other", 50, 0x72, 0x72, 12, id({0, 0, 0x09}), "XML_TD12", "", "", "TD-12", false, true, kTD0),
    };
}

} // namespace

const QVector<ModuleSettings>& rows()
{
    // Initialised once, at the first call, and alive until the program ends, so the references
    // forModel() hands out stay valid.
    static const QVector<ModuleSettings> table = buildRows();
    return table;
}

const ModuleSettings& forModel(const QString& model)
{
    const QVector<ModuleSettings>& table = rows();
    // The whole name must match, so "TD-20" does not take the "TD-20EXP" row; "td-9V2" gives the
    // TD-9v2 row with 99 kits, while "TD-25" matches none and falls through to the last row.
    for (const ModuleSettings& s : table)
        if (!s.isOther() && s.model.compare(model, Qt::CaseInsensitive) == 0)
            return s;
    return table.last();
}

// Not derived from rows(): a model added to the table appears in the menu only when it is added
// here too. "TD-25" has no row of its own, so choosing it gives the fallback settings.
QStringList moduleMenu()
{
    return {QStringLiteral("TD-50"), QStringLiteral("TD-30"), QStringLiteral("TD-25"),
            QStringLiteral("TD-20EXP"), QStringLiteral("TD-20"), QStringLiteral("TD-17"),
            QStringLiteral("TD-12"), QStringLiteral("TD-15"), QStringLiteral("TD-11"),
            QStringLiteral("TD-10EXP"), QStringLiteral("TD-10"), QStringLiteral("TD-9"),
            QStringLiteral("TD-9v2"), QStringLiteral("TD-8"), QStringLiteral("TD-6"),
            QStringLiteral("TD-3")};
}

} // namespace ModuleSettingsTable
