#pragma once
// Module backups (.td0) of the TD-11, TD-15, TD-17, TD-20, TD-20EXP, TD-30
// and TD-50: the setup chunks of the setup row's record (or of the model's
// backup template), the internal name from the file name, every kit row's
// image in the slot of its kit number, and the MD5 digest where the format
// has one.

#include "formats/LibraryWriter.h"

class KitRowModel;

namespace LibraryWriter {

// The models whose libraries are saved as module backups.
bool hasModuleBackup(const QString& model);

// Writes into a copy of the setup row's record, so that neither the source
// list's record nor the next save sees this save's kits or name; without a
// setup row the record is read from the model's backup template (its slots
// filled with the blank kit when the model has one). Refused, before anything
// is written, when there is no setup row and no template, when the setup is
// incomplete, when a kit image is not one slot long or when a kit number lies
// outside the slots (and beyond maxKitCount).
WriteResult saveTD0New(const KitRowModel& list, const QString& fileName, const WriterContext& context);

// The older TD-20 / TD-20EXP writer that patches a whole base image: the
// setup row's image (kit block at 7700 when its version begins "2.", else
// 7540) or the TD-20 template (7540) when "TD-20" is selected, else the
// TD-20EXP template (7700); the backup name (".td0" dropped, cut or filled to
// 12 bytes) at offsets 0 and 1080; kit k at the kit block start + 2188 (k - 1).
// No digest. Refused like saveTD0New.
WriteResult saveTD0(const KitRowModel& list, const QString& fileName, const WriterContext& context);

} // namespace LibraryWriter
