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

private:
    std::optional<Sysex::Message> m_before;
};
