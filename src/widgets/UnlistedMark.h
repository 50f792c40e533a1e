#pragma once
// The one mark of a stored value that a pop-up's list does not offer, on a
// grid's pop-up cell and on a pop-up control alike: short where room is
// scarce ("121 (?)"), whole in the tooltip ("121 (not in the list)").

#include <QString>

namespace UnlistedMark {

inline QString shortText(const QString& value) { return value + QStringLiteral(" (?)"); }
inline QString wholeText(const QString& value) { return value + QStringLiteral(" (not in the list)"); }

} // namespace UnlistedMark
