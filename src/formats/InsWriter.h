#pragma once
// A CakeWalk instrument definition (.ins): one patch-name list and one
// instrument, both "Roland " + the model, patch p naming the kit numbered
// p + 1.

#include "formats/LibraryWriter.h"

class KitRowModel;

namespace LibraryWriter {

// ".Patch Names", "[Roland <model>]", one "patch=namecomment" line per kit
// row (every one when `all` is true, else the selected ones; patch = kit
// number - 1), an empty line, ".Instrument Definitions", "[Roland <model>]",
// "Patch[*]=Roland <model>". Names and comments are bytes (see textBytes).
QByteArray renderCakeWalkINS(const KitRowModel& list, bool all, const QString& model);
WriteResult saveCakeWalkINS(const KitRowModel& list, const WriterContext& context);

} // namespace LibraryWriter
