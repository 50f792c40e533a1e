#pragma once
// Small helpers shared by the files of KitListOps: model-name comparisons,
// the "N kit(s) was/were" phrase and a row's extent with its children.

#include "kits/KitText.h"
#include "library/KitRowModel.h"

#include <QString>
#include <initializer_list>

namespace ListOpsDetail {

inline bool sameName(const QString& a, const char* b)
{
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

inline bool oneOf(const QString& a, std::initializer_list<const char*> names)
{
    for (const char* n : names) {
        if (sameName(a, n))
            return true;
    }
    return false;
}

// " was " for one, "s were " for any other count, after the word "kit".
inline QString kitCountPhrase(qint64 count)
{
    return KitText::counted(count, QStringLiteral("kit"))
        + (count == 1 ? QStringLiteral(" was ") : QStringLiteral(" were "));
}

// Counts the row and the deeper rows that follow it (its children).
inline int extentOf(const KitRowModel& list, int row)
{
    int end = row + 1;
    while (end < list.rowCount() && list.depth(end) > list.depth(row))
        ++end;
    return end - row;
}

} // namespace ListOpsDetail
