#pragma once
// The kit listing (.txt) and the raw kit images (.bin).

#include "formats/LibraryWriter.h"

class KitRowModel;

namespace LibraryWriter {

// Per kit row (every one when `all` is true, else the selected ones) a line
// "kit number TAB name TAB comment", then one line per instrument record
// "TAB head name TAB rim name" ("No Rim" when the pad has none). Only kit
// rows count: pad rows and the setup row write nothing.
QByteArray renderText(const KitRowModel& list, bool all, const QString& model);
WriteResult saveText(const KitRowModel& list, const WriterContext& context);

// The images of every kit row in list order, back to back.
QByteArray renderBin(const KitRowModel& list);
WriteResult saveBin(const KitRowModel& list, const WriterContext& context);

} // namespace LibraryWriter
