#pragma once
// What the selected drum-module model decides for the whole program: kit
// count, SysEx addresses and model ID, kit-name length, pad names, resource
// names, and which tools the main window offers. Pure data; the main window
// applies a row when the module selection changes.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

struct ModuleSettings {
    QString model;                 // the row's model name; "other" for the fallback row
    int maxKitCount = 0;           // number of user kits
    int kitBaseAddress = 0;        // first address byte of kit messages written
    int kitAlternateBaseAddress = 0; // a second first address byte read as kit data
    int kitNameLen = 0;            // longest kit name
    QByteArray moduleID;           // SysEx model-ID bytes, 1 to 4
    QString instrumentList;        // instrument-list resource ("XML_TD12" -> "XML_TD12.txt")
    QString blankKitResource;      // blank-kit resource ("UserKit_TD20" -> ".bin"); empty: none
    QString blankKitModel;         // model name handed to the kit factory; empty: no blank kit
    QString padLayoutModel;        // the model whose pad-name list this row uses
    bool editEnabled = false;      // the toolbar's Edit button
    bool hasMidiTransfer = false;  // Send Via MIDI, and the Open button's drop-down
    bool mainSubLayers = false;    // Edit menu speaks of Main/Sub instead of Head/Rim
    QString openFileType;          // label of the document type the Open dialog offers

    // The pad names in pad order, each kept exactly (blanks included).
    QStringList padNames() const;
    // The Edit-menu captions of Paste Head, Paste Rim and Swap, in that order.
    QStringList layerCaptions() const;
    bool isOther() const { return model == QLatin1String("other"); }
};

namespace ModuleSettingsTable {

// The row for `model`, letter case ignored; unknown names (and "TD-25") get
// the "other" row.
const ModuleSettings& forModel(const QString& model);
// Every named row followed by the "other" row.
const QVector<ModuleSettings>& rows();
// The module pop-up's entries in menu order.
QStringList moduleMenu();

} // namespace ModuleSettingsTable
