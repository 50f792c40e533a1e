#pragma once
// A message repeated right after itself, byte for byte, is one message. A
// module never sends a message twice in a row, but a MIDI server that reads a
// sender's buffer again after a late cycle hands the receiver the same message
// twice; read as a second copy of its packet, the repeat would make a kit of
// that one packet beside a kit that came whole. The dump reader and the
// splitter pass every message through one of these, read a repeat once and
// name it in their warnings.

#include "sysex/SysexCodec.h"

#include <optional>

class RepeatedMessages {
public:
    // True when `m` is a whole DT1 message with the same bytes as the message
    // right before it: status, device ID, model ID, address and data, the
    // checksum among them. Either way `m` is then the message before the
    // next. A damaged message repeats nothing and is repeated by none.
    bool repeats(const Sysex::Message& m);
    // What a read and a split do with `m`: true when it is a repeat to be
    // read once. A kit message (`kitMessage`, of `module`) that is a whole
    // kit on its own is a whole copy of that kit when it repeats
    // (KitPackets), and is read. Like repeats(), it is called for every
    // message.
    bool readOnce(const Sysex::Message& m, bool kitMessage, const QString& module);

private:
    std::optional<Sysex::Message> m_before;
};
