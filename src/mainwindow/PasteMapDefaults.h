#pragma once
// The paste map (two layer codes per pad of the selected model: head, then
// rim) that each model starts with, and the rule by which a map fits.

#include <QString>
#include <QVector>

namespace PasteMapDefaults {

// The default map of a model with `padCount` pads; empty for the models
// without Paste Special.
QVector<qint64> forModel(const QString& model, qsizetype padCount);
// Whether `map` holds two entries per pad and only codes that can mean
// something for a kit of `padCount` pads: -1 (no rim), 0 (keep) or a layer
// of one of its pads (1 .. 2 * padCount).
bool fits(const QVector<qint64>& map, qsizetype padCount);

} // namespace PasteMapDefaults
