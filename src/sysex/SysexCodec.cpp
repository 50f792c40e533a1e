#include "sysex/SysexCodec.h"

namespace Sysex {

namespace {

quint8 at(const QByteArray& b, qsizetype i) { return static_cast<quint8>(b[i]); }

int sumOf(const QByteArray& bytes)
{
    int s = 0;
    for (const char c : bytes)
        s = (s + static_cast<quint8>(c)) & 0x7F;
    return s;
}

QByteArray addressBytes(const Address& a)
{
    QByteArray r;
    for (const quint8 b : a)
        r.append(static_cast<char>(b));
    return r;
}

} // namespace

// --- checksum ------------------------------------------------------------------

quint8 checksum(const QByteArray& addressAndData)
{
    return static_cast<quint8>((128 - sumOf(addressAndData)) & 0x7F);
}

quint8 checksum(const Address& address, const QByteArray& data)
{
    return checksum(addressBytes(address) + data);
}

bool checksumValid(const QByteArray& addressDataAndChecksum) { return sumOf(addressDataAndChecksum) == 0; }

// --- building ------------------------------------------------------------------

QByteArray header(const QByteArray& modelId, quint8 status, quint8 device)
{
    QByteArray h;
    h.append(static_cast<char>(status));
    h.append(static_cast<char>(kRoland));
    h.append(static_cast<char>(device));
    h.append(modelId);
    h.append(static_cast<char>(kDT1));
    return h;
}

QByteArray dt1Message(const QByteArray& modelId, const Address& address, const QByteArray& data,
                      quint8 status)
{
    const QByteArray body = addressBytes(address) + data;
    QByteArray m = header(modelId, status);
    m.append(body);
    m.append(static_cast<char>(checksum(body)));
    m.append(static_cast<char>(kEnd));
    return m;
}

QList<QByteArray> dataBlocks(const QByteArray& rendering)
{
    QList<QByteArray> blocks;
    qsizetype i = 0;
    while (i < rendering.size()) {
        // The opening byte is data whatever it is.
        qsizetype j = i + 1;
        while (j < rendering.size() && at(rendering, j) != kEnd)
            ++j;
        blocks.append(rendering.mid(i, j - i));
        i = j + 1;
    }
    return blocks;
}

QList<QByteArray> messagesFor(const QByteArray& modelId, const QByteArray& rendering,
                              const std::function<Address(qsizetype k)>& addressOf, quint8 status)
{
    QList<QByteArray> messages;
    const QList<QByteArray> blocks = dataBlocks(rendering);
    for (qsizetype k = 0; k < blocks.size(); ++k)
        messages.append(dt1Message(modelId, addressOf(k), blocks[k], status));
    return messages;
}

Address kitAddress(quint8 baseAddress, qint64 kitNumber, qint64 packet)
{
    return {baseAddress, static_cast<quint8>(kitNumber - 1), static_cast<quint8>(packet), 0};
}

Address patternInfoAddress(qint64 n) { return {0x74, 0, static_cast<quint8>(n), 0}; }

Address patternDataAddress(qint64 k)
{
    return {0x75, static_cast<quint8>(k / 128), static_cast<quint8>(k % 128), 0};
}

QList<QByteArray> kitMessages(const QByteArray& modelId, quint8 baseAddress, qint64 kitNumber,
                              const QByteArray& rendering, qint64 firstPacket, quint8 status)
{
    return messagesFor(
        modelId, rendering,
        [&](qsizetype k) { return kitAddress(baseAddress, kitNumber, firstPacket + k); }, status);
}

// --- reading -------------------------------------------------------------------

bool Message::checksumValid() const { return Sysex::checksumValid(addressBytes(address) + data); }

QByteArray Message::dataWithoutChecksum() const { return data.isEmpty() ? data : data.chopped(1); }

QByteArray Message::payload() const
{
    return dataWithoutChecksum() + QByteArray(1, static_cast<char>(kEnd));
}

std::optional<Message> nextMessage(const QByteArray& stream, qsizetype& pos)
{
    const qsizetype n = stream.size();
    while (pos < n) {
        const qsizetype start = pos;
        const quint8 status = at(stream, pos++);
        if (status != kStatus && status != kExtensionStatus)
            continue;
        if (pos >= n)
            return std::nullopt;
        if (at(stream, pos++) != kRoland)
            continue;
        if (pos >= n)
            return std::nullopt;
        const quint8 device = at(stream, pos++);
        if (device >= kDeviceIdLimit)
            continue;
        if (pos + 2 > n) {
            pos = n;
            return std::nullopt;
        }
        QByteArray model = stream.mid(pos, 2);
        pos += 2;
        if (model.at(0) == 0 && model.at(1) == 0) {
            if (pos >= n)
                return std::nullopt;
            model.append(stream.at(pos++));
        }
        if (pos >= n)
            return std::nullopt;
        Message m;
        m.status = status;
        m.device = device;
        m.modelId = model;
        m.start = start;
        m.command = at(stream, pos++);
        if (!m.isDT1()) {
            m.end = pos;
            return m;
        }
        if (pos + 4 > n) {
            pos = n;
            return std::nullopt;
        }
        for (int i = 0; i < 4; ++i)
            m.address[i] = at(stream, pos++);
        // Data: the first byte is always taken; then up to F7h or the end,
        // where the last byte read is not taken.
        if (pos < n) {
            quint8 b = at(stream, pos++);
            for (;;) {
                if (b < 0xF8)
                    m.data.append(static_cast<char>(b));
                if (pos >= n)
                    break;
                b = at(stream, pos++);
                if (b == kEnd) {
                    m.closed = true;
                    break;
                }
                if (pos >= n)
                    break;
            }
        }
        m.end = pos;
        return m;
    }
    return std::nullopt;
}

std::optional<Message> parseMessage(const QByteArray& bytes)
{
    qsizetype pos = 0;
    if (bytes.isEmpty() || (at(bytes, 0) != kStatus && at(bytes, 0) != kExtensionStatus))
        return std::nullopt;
    auto m = nextMessage(bytes, pos);
    if (!m || m->start != 0 || !m->isDT1() || !m->closed || m->end != bytes.size())
        return std::nullopt;
    // At least one data byte plus the checksum, nothing filtered out, and no
    // F7h inside the data.
    const qsizetype headerLength = 1 + 1 + 1 + m->modelId.size() + 1 + 4;
    if (m->data.size() < 2 || headerLength + m->data.size() + 1 != bytes.size()
        || m->data.contains(static_cast<char>(kEnd)))
        return std::nullopt;
    return m;
}

// --- 7-bit groups ----------------------------------------------------------------

QByteArray packGroups(const QByteArray& data, int groupsPerBlock)
{
    QByteArray out;
    if (groupsPerBlock < 1)
        groupsPerBlock = 1;
    quint8 head = 0;
    QByteArray group;
    qint64 groups = 0;
    for (const char c : data) {
        const quint8 b = static_cast<quint8>(c);
        if (b > 0x7F)
            head |= static_cast<quint8>(1u << group.size());
        group.append(static_cast<char>(b & 0x7F));
        if (group.size() == 7) {
            out.append(static_cast<char>(head));
            out.append(group);
            group.clear();
            head = 0;
            ++groups;
            if (groups % groupsPerBlock == 0)
                out.append(static_cast<char>(kEnd));
        }
    }
    if (!group.isEmpty()) {
        out.append(static_cast<char>(head));
        out.append(group);
        out.append(static_cast<char>(kEnd));
    } else if (groups % groupsPerBlock != 0) {
        out.append(static_cast<char>(kEnd));
    }
    return out;
}

QByteArray unpackGroups(const QByteArray& packed)
{
    QByteArray out;
    quint8 head = 0;
    int k = -1; // -1: a header is due; else the place in the group
    for (const char c : packed) {
        const quint8 b = static_cast<quint8>(c);
        if (b == kEnd)
            continue;
        if (k < 0) {
            head = b;
            k = 0;
            continue;
        }
        const quint8 v = (head & (1u << k)) ? static_cast<quint8>(b | 0x80) : b;
        out.append(static_cast<char>(v));
        if (++k == 7)
            k = -1;
    }
    return out;
}

} // namespace Sysex
