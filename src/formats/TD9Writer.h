#pragma once
// The TD-9 / TD-9v2 backup (.td9): the setup block, the trigger block, 99
// kit slots (all 76-byte kit commons, then all 960-byte pad areas) and a
// 4-byte trailer sum, 113188 bytes in all.

#include "formats/LibraryWriter.h"

class KitRowModel;

namespace LibraryWriter {

constexpr qint64 td9FileLength = 113188;
constexpr qint64 td9KitImageLength = 1036;

// The base image is the setup row's record (a copy: the list's record is not
// changed) or, without a setup row, the TD-9 backup template; it must be
// exactly 113188 bytes long. The backup name, taken from the file name
// (".td9" dropped, cut or filled with blanks to 8 bytes), goes to offsets 12
// and 156; each kit row's image goes to the slot of its kit number; then the
// trailer sum is renewed. Refused, with nothing written, for a missing or
// wrong-sized base image, a kit image that is not 1036 bytes long and a kit
// number outside 1..maxKitCount.
WriteResult saveTD9(const KitRowModel& list, const QString& fileName, const WriterContext& context);

// The trailer sum of a TD-9 image, as the file stores it: the bytes from
// offset 20 up to and including offset size - 4 (the first trailer byte as it
// stands) added as unsigned values, then bits 31..0 of the sum written most
// significant byte first into the last four bytes. Images of 24 bytes or
// fewer come back unchanged.
QByteArray withTD9TrailerSum(const QByteArray& image);

} // namespace LibraryWriter
