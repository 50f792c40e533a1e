#pragma once
// The one mark of a stored value that a pop-up's list does not offer, on a
// grid's pop-up cell and on a pop-up control alike: the value followed by
// " (?)" ("121 (?)"), explained by its tooltip. It is the value the kit
// holds, drawn as readable as any other value: a pop-up draws its empty
// text greyed, which would make it look disabled.

#include <QComboBox>
#include <QPalette>
#include <QString>

namespace UnlistedMark {

inline QString text(const QString& value) { return value + QStringLiteral(" (?)"); }

inline QString toolTip(const QString& value)
{
    return text(value) + QStringLiteral(": the kit holds a value that is not in this list; it is kept as it is "
                                        "until another is chosen");
}

// `popup`, showing no entry, draws its text (the mark) in the colour of a
// chosen entry's.
inline void drawReadable(QComboBox* popup)
{
    QPalette palette = popup->palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::PlaceholderText, palette.brush(group, QPalette::ButtonText));
    popup->setPalette(palette);
}

} // namespace UnlistedMark
