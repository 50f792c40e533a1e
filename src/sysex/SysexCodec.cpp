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

namespace {

constexpr quint8 kFirstRealTime = 0xF8;
constexpr quint8 kFirstStatus = 0x80;

// The next byte from `pos` that is not a real-time byte; -1 at the end.
int nextByte(const QByteArray& stream, qsizetype& pos)
{
    while (pos < stream.size()) {
        const quint8 b = at(stream, pos++);
        if (b < kFirstRealTime)
            return b;
    }
    return -1;
}

} // namespace

std::optional<Message> nextMessage(const QByteArray& stream, qsizetype& pos)
{
    while (pos < stream.size()) {
        const qsizetype start = pos;
        const quint8 status = at(stream, pos++);
        if (status != kStatus && status != kExtensionStatus)
            continue;
        // Until the device ID is accepted the bytes may be anyone's: what does
        // not fit is dropped without a word, and a status byte begins anew.
        const int maker = nextByte(stream, pos);
        if (maker < 0)
            return std::nullopt;
        if (maker >= kFirstStatus) {
            --pos;
            continue;
        }
        if (maker != kRoland)
            continue;
        const int device = nextByte(stream, pos);
        if (device < 0)
            return std::nullopt;
        if (device >= kFirstStatus) {
            --pos;
            continue;
        }
        if (device >= kDeviceIdLimit)
            continue;

        Message m;
        m.status = status;
        m.device = static_cast<quint8>(device);
        m.start = start;
        // A byte of the message proper: false when the message ends there.
        // The status byte that breaks it is left for the next message.
        const auto take = [&](quint8& into) {
            const int b = nextByte(stream, pos);
            if (b < 0) {
                m.damage = Damage::Cut;
                return false;
            }
            if (b >= kFirstStatus) {
                m.damage = Damage::Broken;
                --pos;
                return false;
            }
            into = static_cast<quint8>(b);
            return true;
        };
        const auto finish = [&] {
            m.end = pos;
            return m;
        };

        quint8 b = 0;
        for (int i = 0; i < 2; ++i) {
            if (!take(b))
                return finish();
            m.modelId.append(static_cast<char>(b));
        }
        if (m.modelId.at(0) == 0 && m.modelId.at(1) == 0) {
            if (!take(b))
                return finish();
            m.modelId.append(static_cast<char>(b));
        }
        m.modelIdWhole = true;
        if (!take(m.command) || m.command != kDT1)
            return finish();
        for (quint8& a : m.address) {
            if (!take(a))
                return finish();
        }
        m.addressWhole = true;
        // Data up to the closing F7h. A message needs at least one data
        // byte: an F7h straight after the address breaks it like any other
        // status byte there.
        for (;;) {
            const int c = nextByte(stream, pos);
            if (c == kEnd && !m.data.isEmpty()) {
                m.closed = true;
                return finish();
            }
            if (c >= 0 && c < kFirstStatus) {
                m.data.append(static_cast<char>(c));
                continue;
            }
            if (c < 0) {
                m.damage = Damage::Cut;
            } else {
                m.damage = Damage::Broken;
                --pos;
            }
            return finish();
        }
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
    // At least one data byte plus the checksum, and nothing filtered out.
    const qsizetype headerLength = 1 + 1 + 1 + m->modelId.size() + 1 + 4;
    if (m->data.size() < 2 || headerLength + m->data.size() + 1 != bytes.size())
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
