/*
 * Compares each message with the one kept from just before it, and lets a repeated kit message
 * through when it is a whole kit alone.
 */
#include "formats/RepeatedMessages.h"

#include "formats/KitPackets.h"

bool RepeatedMessages::repeats(const Sysex::Message& m)
{
    const bool whole = m.isDT1() && m.closed;
    const bool repeat = whole && m_before && m_before->status == m.status && m_before->device == m.device
        && m_before->modelId == m.modelId && m_before->address == m.address && m_before->data == m.data;
    if (whole)
        m_before = m;
    else
        m_before.reset();
    return repeat;
}

bool RepeatedMessages::readOnce(const Sysex::Message& m, bool kitMessage, const QString& module)
{
    // repeats() stands first so that it runs, and remembers `m`, for every message.
    return repeats(m) && !(kitMessage && KitPackets::Layout(module).wholeAlone(m.address[2]));
}
