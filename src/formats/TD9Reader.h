#pragma once
// Reading a TD-9 backup (.td9) into a kit list: the setup row with the
// backup's setup information, then one kit row per kit slot up to the
// selected module's kit count. Only a selected TD-9 or TD-9v2 takes these
// files; their kits are never converted.

#include "kits/drumKit.h"

#include <QByteArray>
#include <QString>
#include <functional>

class KitRowModel;
class UserPrompts;

namespace TD9Reader {

struct Settings {
    QString destType;        // the selected model
    qint64 maxKitCount = 0;  // kit slots to read: 50 on the TD-9, 99 on the TD-9v2
    DrumKitPtr blankKit;     // the selected model's blank kit, or none
    QString shownName;       // the file's name as shown to the user
};

struct Result {
    QString backupName;      // empty when the file was refused
    int kitsAdded = 0;
    bool setupRowAdded = false;
};

// Offsets of kit slot k (1-based) in the file: its 76-byte common block and
// its 960-byte pad area.
qint64 commonOffset(qint64 k);
qint64 padAreaOffset(qint64 k);

// Reads `file`, appending the setup row (at row 0) and the kit rows to
// `list`. A refused or unreadable file adds nothing. `processEvents`, when
// given, runs after each row is added.
Result loadTD9(const QByteArray& file, const Settings& settings, KitRowModel& list,
               UserPrompts& prompts, const std::function<void()>& processEvents = {});

} // namespace TD9Reader
