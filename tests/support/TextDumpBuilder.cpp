/*
 * Builds dump text in stages: content becomes a packet's record, the record a numbered hex line,
 * and the lines are joined kit by kit.
 */
#include "support/TextDumpBuilder.h"

#include "support/SysexBuilder.h"

namespace TextDumpBuilder {

QByteArray line(int kit, int packet, const QByteArray& data, const char* end)
{
    // Each kit takes 13 consecutive numbers, so kit 2, packet 0 gives 147 + 13 = 160.
    return QByteArray::number(147 + (kit - 1) * 13 + packet) + ',' + data.toHex().toUpper() + ",x" + end;
}

QByteArray block(int packet, const QByteArray& content)
{
    return SysexBuilder::kitPacketData(SysexBuilder::bytes({0x00, 0x20}), packet, content);
}

QByteArray kits(int kits, const QByteArray& content)
{
    QByteArray text;
    for (int k = 0; k < kits; ++k) {
        for (int p = 0; p < 13; ++p)
            text += line(k % 64 + 1, p, block(p, content));
    }
    return text;
}

} // namespace TextDumpBuilder
