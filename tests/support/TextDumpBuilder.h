#pragma once
// TD-8 text dumps (.tdm) for reader tests: one line per record,
// "number,HEXDATA,rest".

#include <QByteArray>

namespace TextDumpBuilder {

// The line of record `packet` (0 the common block, 1-12 the pads) of kit
// `kit` (1 to 64) holding `data`.
QByteArray line(int kit, int packet, const QByteArray& data, const char* end = "\n");

// `content` followed by blanks up to the length of the TD-8's block
// `packet`: a record every read takes as sound, whatever it carries.
QByteArray block(int packet, const QByteArray& content);

// `kits` whole kits, every record of each carrying `content`; the kit
// numbers run from 1 to 64 and then again from 1.
QByteArray kits(int kits, const QByteArray& content);

} // namespace TextDumpBuilder
