/*
 * Keeps the paste map in step with the model's pads: initPasteMap tests the stored map with
 * pasteMapFits and, when it fails, puts in what defaultPasteMap builds. A map is flat, so an even
 * index is a pad's head and the odd one after it the same pad's rim. The pad count comes from
 * settings.padNames, which must already hold the model's pads when initPasteMap runs.
 */
#include "library/KitListOps.h"

#include "library/KitListOpsDetail.h"
#include "library/KitRows.h"

#include "backup/TD0SetupInfo.h"
#include "library/UserPrompts.h"
#include "kits/Functions.h"
#include "library/RowFunctions.h"
#include "kits/drumUtilities.h"

#include <algorithm>

using namespace ListOpsDetail;

// --- paste map ----------------------------------------------------------------------------------

bool KitListOps::pasteMapFits(const QVector<qint64>& map, int padCount)
{
    if (padCount < 0 || map.size() != 2 * padCount)
        return false;
    for (qsizetype i = 0; i < map.size(); ++i) {
        const qint64 code = map[i];
        if (code < -1 || code > 2 * padCount)
            return false;
        if (code == -1 && i % 2 == 0)
            return false;  // only a rim can be missing
    }
    return true;
}

QVector<qint64> KitListOps::defaultPasteMap(const QString& modelName, int padCount)
{
    // Each default passes the hi-hat and cymbals through from the same pads
    // of the copied kit and leaves the drums alone.
    auto passThrough = [](int size, int first, int last) {
        QVector<qint64> map(size, 0);
        // Codes count from 1, so index 12 gets 13, the same head or rim in the copied kit; 0
        // leaves a drum alone.
        for (int i = first; i <= last && i < size; ++i)
            map[i] = i + 1;
        return map;
    };
    if (oneOf(modelName, {"TD-20", "TD-20EXP", "TD-30"}))
        return passThrough(30, 12, 21);
    if (sameName(modelName, "TD-12"))
        return passThrough(24, 10, 19);
    if (oneOf(modelName, {"TD-9", "TD-9v2", "TD-11", "TD-15"})) {
        QVector<qint64> map = passThrough(22, 10, 18);
        map[1] = -1;
        map[19] = -1;
        return map;
    }
    if (oneOf(modelName, {"TD-17", "TD-50"})) {
        const int n = std::max(0, padCount);
        // With 10 pads, TD-17 passes indexes 10 to 17 (codes 11 to 18) and TD-50 indexes 8 to 15.
        // Below two pads s goes negative, hence the clamp in the call.
        const int s = sameName(modelName, "TD-17") ? n : n - 2;
        QVector<qint64> map = passThrough(2 * n, std::max(0, s), s + 7);
        if (map.size() > 1)
            map[1] = -1;
        return map;
    }
    return {};
}

void KitListOps::initPasteMap(const QString& modelName)
{
    const int pads = static_cast<int>(settings.padNames.size());
    if (pasteMapFits(settings.pasteMap, pads))
        return;
    settings.pasteMap = defaultPasteMap(modelName, pads);
}
