#pragma once
// Reading a module backup (.td0) or a single-kit file (KIT-nnn.TD0) into a
// kit list. The file's first 8 bytes name the module (a TD-20-family backup
// has no tag: its version field tells a TD-20 from a TD-20EXP); the file is
// loaded only into its own module, except that a TD-20 backup may be
// converted for a selected TD-20EXP or TD-12. A backup loaded into its own
// module also gives the setup row, which keeps the backup's other chunks for
// a later save.
//
// The reader works on the file's bytes and the row model only; the main
// window supplies the selected model, its blank kit, the prompts and the
// conversion question.

#include "kits/drumKit.h"

#include <QByteArray>
#include <QString>
#include <functional>

class KitRowModel;
class UserPrompts;

namespace BackupReader {

struct Settings {
    QString destType;     // the selected model
    DrumKitPtr blankKit;  // the selected model's blank kit, or none
    QString shownName;    // the file's name as shown to the user
};

struct Hooks {
    // Asks whether to convert kits of `source` for `dest` and lets the user
    // choose the pad map (left in drumUtilities::state().instrMap). True:
    // convert. Unset: the reader asks through the prompts itself.
    std::function<bool(const QString& source, const QString& dest)> offerConversion;
    // Runs after each row is added, so the window can repaint.
    std::function<void()> processEvents;
};

struct Result {
    // The backup's name, shown in brackets in the source caption; empty when
    // nothing was loaded.
    QString backupName;
    // The model the file's tag names ("TD-25" included), also when the file
    // was refused; empty when the file was too short to be read at all.
    QString sourceType;
    int kitsAdded = 0;
    bool setupRowAdded = false;

    bool loaded() const { return kitsAdded > 0 || setupRowAdded; }
};

// Reads `file`, appending the setup row (at row 0) and the kit rows to
// `list`. A refused, declined or unreadable file adds nothing.
Result loadTD0(const QByteArray& file, const Settings& settings, KitRowModel& list,
               UserPrompts& prompts, const Hooks& hooks = {});

// The messages of the reader.
QString refusalMessage(const QString& sourceType, const QString& destType);
QString td25Message();
QString cannotOpenMessage(const QString& shownName);

} // namespace BackupReader
