#pragma once
// The per-module settings of the main window: what selecting a model in the
// module pop-up sets, as plain data, and the paste-map defaults per model.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

struct ModuleSettings {
    QString row;                    // the table row taken ("other" when none matched)
    qint64 maxKitCount = 0;
    qint64 kitBaseAddress = 0;
    qint64 kitAlternateBaseAddress = 0;
    qint64 kitNameLen = 0;
    QByteArray moduleID;
    QString instrumentListModel;    // whose instrument-list resource is read
    QString kitClassModel;          // model given to the kit factory; empty: no blank kit
    QString blankKitModel;          // whose blank-kit resource is read
    bool editEnabled = false;       // the toolbar Edit button
    QString padNamesModel;          // whose pad-name list is used
    bool midiTransfer = false;      // kits travel as SysEx: Send Via MIDI, Open menu
    bool mainSubLayers = false;     // Edit-menu captions say Main/Sub instead of Head/Rim
};

// The entries of the module pop-up, in menu order ("TD-50" first).
const QStringList& moduleMenuEntries();

// The settings row of a model name (letter case ignored); any name without a
// row of its own ("TD-25" among them) gets the "other" row.
ModuleSettings moduleSettingsFor(const QString& model);

// The default paste map of a model with `padCount` pads (two codes per pad:
// head, then rim); empty for the models without Paste Special.
QVector<qint64> defaultPasteMap(const QString& model, qsizetype padCount);
// Whether `map` holds two entries per pad and only codes that can mean
// something for a kit of `padCount` pads: -1 (no rim), 0 (keep) or a layer
// of one of its pads (1 .. 2 * padCount).
bool pasteMapFits(const QVector<qint64>& map, qsizetype padCount);
