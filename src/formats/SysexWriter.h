#pragma once
// A kit list as a SysEx bulk dump: DT1 messages per kit at the selected
// model's kit base address (kit number - 1, packet number), each kit's extra
// data as extension packets under status F4h, and, for a list that holds only
// a setup row, that setup's pattern item as pattern information (74h) and
// pattern data (75h) messages. The same bytes serve a .syx file and a
// transmission over MIDI.

#include "formats/LibraryWriter.h"
#include "kits/StreamKits.h"

class KitRowModel;

namespace LibraryWriter {

// The messages of the list's kit rows in list order: every kit row when `all`
// is true, else only the kit rows that are selected themselves. A kit with no
// SysEx form gives nothing; so does a kit whose number (column 2) is outside
// 1..128, which no address can carry. A list whose only top-level row is the
// setup row gives its pattern messages when the model's kits travel as SysEx
// and the setup has a "Patt" item, whatever `all` and the selection say.
// With `kits`, it is given where each kit's messages lie in the bytes.
QByteArray renderSysex(const KitRowModel& list, bool all, const WriterContext& context,
                       StreamKits* kits = nullptr);

// Whether renderSysex gives the setup row's pattern messages for this list.
bool rendersSetupPatterns(const KitRowModel& list, const WriterContext& context);

// The .syx file of the whole list; refused, with the reason, when it would
// hold no bytes.
WriteResult saveSysex(const KitRowModel& list, const WriterContext& context);

} // namespace LibraryWriter
