#pragma once
// Adding the top-level rows that readers put into a kit list: a kit row
// (name, comment, kit number; the kit in the column-0 tag) and the setup row
// of a backup (caption, internal name, file kind; the setup in the column-1
// tag). Both are added collapsed as folder rows.

#include "kits/drumKit.h"

#include <QString>
#include <functional>
#include <memory>

class KitRowModel;
class TD0SetupInfo;

namespace KitRows {

// Appends a kit row at the end; returns its index (-1 without a kit).
int appendKitRow(KitRowModel& list, const DrumKitPtr& kit, const QString& kitNumber);
int appendKitRow(KitRowModel& list, const DrumKitPtr& kit, qint64 kitNumber);

// Puts the setup row at row 0: inserted before any kit rows, or replacing a
// setup row already there. Returns 0, or -1 without a setup.
int putSetupRow(KitRowModel& list, const std::shared_ptr<const TD0SetupInfo>& setup,
                const QString& caption, const QString& internalName, const QString& kind);

// Changes the kit of kit row `row` the way a value changes: `change` runs
// on a copy of it (every byte, pad patterns included), and the copy takes
// the kit's place in the row, its texts and other tags left as they are.
// The kit itself stays as it was for whoever else holds it (the clipboard,
// the Undo history, an editor, the other list). A kit noted in the list as
// edited passes its note to the copy. Returns the copy, or null (nothing
// changed) when the row holds no kit or `change` answers false (it left
// the kit as it was).
DrumKitPtr changeKitOf(KitRowModel& list, int row, const std::function<bool(drumKit&)>& change);

// The source group's caption after a file was read: "Source Library" for an
// empty list, "1 Kit: " + name for a single row, else the kit-row count,
// " Kits: " and the name.
QString sourceCaption(const KitRowModel& list, const QString& shownName);

} // namespace KitRows
