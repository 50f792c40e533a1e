#include "sysex/SysexCodec.h"

#include <bit>
#include <cstring>
#include <algorithm>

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

namespace {

// The sum of `n` bytes at `p`, mod 128. Eight bytes are added at a time in
// four 16-bit lanes, folded before a lane can overflow.
unsigned byteSum(const char* p, qsizetype n)
{
    constexpr quint64 lanes = 0x00FF00FF00FF00FFull;
    unsigned sum = 0;
    qsizetype i = 0;
    while (n - i >= 8) {
        // 32 words add at most 32 * 510 to a lane: the four lanes together
        // stay below 65536, so folding them carries nothing out of a lane.
        quint64 acc = 0;
        const qsizetype stop = i + std::min<qsizetype>((n - i) / 8, 32) * 8;
        for (; i < stop; i += 8) {
            quint64 w;
            std::memcpy(&w, p + i, 8);
            acc += (w & lanes) + ((w >> 8) & lanes);
        }
        sum += static_cast<unsigned>((acc * 0x0001000100010001ull) >> 48);
    }
    for (; i < n; ++i)
        sum += static_cast<quint8>(p[i]);
    return sum & 0x7F;
}

// Writes `n` bytes at `in` as 7-bit groups at `out` (groupedLength(n)
// bytes); returns just past them.
char* writeGroups(char* out, const char* in, qsizetype n)
{
    qsizetype i = 0;
    if constexpr (std::endian::native == std::endian::little) {
        // A whole group at a time: bit 7 of each of the seven bytes gathered
        // into the header byte by one multiplication, the bytes shifted one
        // place up behind it, and the eight bytes stored at once.
        for (; n - i >= 7; i += 7) {
            quint64 x = 0;
            std::memcpy(&x, in + i, n - i >= 8 ? 8 : 7);
            x &= 0x00FFFFFFFFFFFFFFull;
            const quint64 head = ((x & 0x0080808080808080ull) * 0x0002040810204081ull) >> 56;
            const quint64 word = head | ((x & 0x007F7F7F7F7F7F7Full) << 8);
            std::memcpy(out, &word, 8);
            out += 8;
        }
    }
    while (i < n) {
        const qsizetype length = std::min<qsizetype>(7, n - i);
        char* const head = out++;
        quint8 bits = 0;
        for (qsizetype k = 0; k < length; ++k) {
            const quint8 b = static_cast<quint8>(in[i + k]);
            bits |= static_cast<quint8>((b >> 7) << k);
            *out++ = static_cast<char>(b & 0x7F);
        }
        *head = static_cast<char>(bits);
        i += length;
    }
    return out;
}

} // namespace

char* writeDt1(char* out, const QByteArray& modelId, const Address& address, QByteArrayView data, quint8 status,
               bool grouped)
{
    char* o = out;
    *o++ = static_cast<char>(status);
    *o++ = static_cast<char>(kRoland);
    *o++ = static_cast<char>(kDeviceId);
    std::memcpy(o, modelId.constData(), modelId.size());
    o += modelId.size();
    *o++ = static_cast<char>(kDT1);
    char* const summed = o;
    for (const quint8 a : address)
        *o++ = static_cast<char>(a);
    if (grouped) {
        o = writeGroups(o, data.data(), data.size());
    } else if (!data.isEmpty()) {
        std::memcpy(o, data.data(), data.size());
        o += data.size();
    }
    *o = static_cast<char>((128 - byteSum(summed, o - summed)) & 0x7F);
    *++o = static_cast<char>(kEnd);
    return o + 1;
}

QByteArray dt1Message(const QByteArray& modelId, const Address& address, const QByteArray& data,
                      quint8 status)
{
    QByteArray m(dt1Length(modelId.size(), data.size()), Qt::Uninitialized);
    writeDt1(m.data(), modelId, address, data, status);
    return m;
}

QList<QByteArray> dataBlocks(const QByteArray& rendering)
{
    QList<QByteArray> blocks;
    forEachDataBlock(rendering, [&](qsizetype start, qsizetype length) { blocks.append(rendering.mid(start, length)); });
    return blocks;
}

QList<QByteArray> messagesFor(const QByteArray& modelId, const QByteArray& rendering,
                              const std::function<Address(qsizetype k)>& addressOf, quint8 status)
{
    QList<QByteArray> messages;
    forEachDataBlock(rendering, [&](qsizetype start, qsizetype length) {
        QByteArray m(dt1Length(modelId.size(), length), Qt::Uninitialized);
        writeDt1(m.data(), modelId, addressOf(messages.size()), QByteArrayView(rendering).sliced(start, length),
                 status);
        messages.append(m);
    });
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

bool Message::checksumValid() const
{
    unsigned s = 0;
    for (const quint8 a : address)
        s += a;
    return ((s + byteSum(data.constData(), data.size())) & 0x7F) == 0;
}

QByteArray Message::dataWithoutChecksum() const { return data.isEmpty() ? data : data.chopped(1); }

QByteArray Message::payloadOf(QByteArrayView data)
{
    // The data as they are, with F7h in place of the checksum; built whole.
    if (data.isEmpty())
        return QByteArray(1, static_cast<char>(kEnd));
    QByteArray p(data.data(), data.size());
    p[p.size() - 1] = static_cast<char>(kEnd);
    return p;
}

namespace {

constexpr quint8 kFirstRealTime = 0xF8;
constexpr quint8 kFirstStatus = 0x80;

// `length` bytes of `stream` from `at`, not copied: valid while the stream's
// bytes are. Changing it (or appending to it) makes it a copy of its own.
QByteArray viewOf(const QByteArray& stream, qsizetype at, qsizetype length)
{
    return QByteArray::fromRawData(stream.constData() + at, length);
}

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

// Finds the next message's start: its status byte, Roland's maker ID and a
// device ID that may be a module's. Until the device ID is accepted the
// bytes may be anyone's: what does not fit is dropped without a word, and a
// status byte begins anew. False at the end of the stream.
bool findStart(const QByteArray& stream, qsizetype& pos, Message& m)
{
    while (pos < stream.size()) {
        const qsizetype start = pos;
        const quint8 status = at(stream, pos++);
        if (status != kStatus && status != kExtensionStatus)
            continue;
        const int maker = nextByte(stream, pos);
        if (maker < 0)
            return false;
        if (maker >= kFirstStatus) {
            --pos;
            continue;
        }
        if (maker != kRoland)
            continue;
        const int device = nextByte(stream, pos);
        if (device < 0)
            return false;
        if (device >= kFirstStatus) {
            --pos;
            continue;
        }
        if (device >= kDeviceIdLimit)
            continue;
        m.status = status;
        m.device = static_cast<quint8>(device);
        m.start = start;
        return true;
    }
    return false;
}

// The rest of a message whose start was accepted, read from `pos` on. A
// step that answers false ends the message: it was cut or broken there (its
// damage says which), or it is no DT1 message.
class MessageBody {
public:
    MessageBody(const QByteArray& stream, qsizetype& pos, Message& m) : m_stream(stream), m_pos(pos), m_message(m) {}

    bool readModelId();
    bool readCommandAndAddress();
    void readData();

private:
    // A byte of the message proper: false when the message ends there.
    // The status byte that breaks it is left for the next message.
    bool take(quint8& into)
    {
        const int b = nextByte(m_stream, m_pos);
        if (b < 0) {
            m_message.damage = Damage::Cut;
            return false;
        }
        if (b >= kFirstStatus) {
            m_message.damage = Damage::Broken;
            --m_pos;
            return false;
        }
        into = static_cast<quint8>(b);
        return true;
    }

    const QByteArray& m_stream;
    qsizetype& m_pos;
    Message& m_message;
};

bool MessageBody::readModelId()
{
    // The model ID is a view of its bytes where they stand together (no
    // real-time byte among them); otherwise a copy of the bytes read.
    char model[3];
    qsizetype modelLength = 0;
    const qsizetype modelAt = m_pos;
    quint8 b = 0;
    const auto modelId = [&] {
        return m_pos - modelAt == modelLength ? viewOf(m_stream, modelAt, modelLength)
                                              : QByteArray(model, modelLength);
    };
    const auto keepModelSoFar = [&] {
        if (modelLength > 0)
            m_message.modelId = modelId();
        return false;
    };
    for (int i = 0; i < 2; ++i) {
        if (!take(b))
            return keepModelSoFar();
        model[modelLength++] = static_cast<char>(b);
    }
    if (model[0] == 0 && model[1] == 0) {
        if (!take(b))
            return keepModelSoFar();
        model[modelLength++] = static_cast<char>(b);
    }
    m_message.modelId = modelId();
    m_message.modelIdWhole = true;
    return true;
}

bool MessageBody::readCommandAndAddress()
{
    if (!take(m_message.command) || m_message.command != kDT1)
        return false;
    for (quint8& a : m_message.address) {
        if (!take(a))
            return false;
    }
    m_message.addressWhole = true;
    return true;
}

// Where the run of data bytes (bit 7 clear) from `from` ends.
qsizetype endOfDataRun(const char* bytes, qsizetype from, qsizetype size)
{
    qsizetype run = from;
    // Eight data bytes at a time while no byte has bit 7 set.
    for (quint64 w; size - run >= 8; run += 8) {
        std::memcpy(&w, bytes + run, 8);
        if (w & 0x8080808080808080ull)
            break;
    }
    while (run < size && static_cast<quint8>(bytes[run]) < kFirstStatus)
        ++run;
    return run;
}

void MessageBody::readData()
{
    // Data up to the closing F7h, taken a run of data bytes at a time: a
    // message without real-time bytes in it is a view of the stream's
    // bytes and costs no copy; a later run makes it a copy that grows. A
    // message needs at least one data byte: an F7h straight after the
    // address breaks it like any other status byte there.
    const char* const bytes = m_stream.constData();
    const qsizetype size = m_stream.size();
    for (;;) {
        const qsizetype run = endOfDataRun(bytes, m_pos, size);
        if (run > m_pos) {
            if (m_message.data.isEmpty())
                m_message.data = viewOf(m_stream, m_pos, run - m_pos);
            else
                m_message.data.append(bytes + m_pos, run - m_pos);
        }
        m_pos = run;
        if (m_pos == size) {
            m_message.damage = Damage::Cut;
            return;
        }
        const quint8 c = static_cast<quint8>(bytes[m_pos++]);
        if (c >= kFirstRealTime)
            continue;
        if (c == kEnd && !m_message.data.isEmpty()) {
            m_message.closed = true;
            return;
        }
        m_message.damage = Damage::Broken;
        --m_pos;
        return;
    }
}

} // namespace

std::optional<Message> nextMessage(const QByteArray& stream, qsizetype& pos)
{
    Message m;
    if (!findStart(stream, pos, m))
        return std::nullopt;
    MessageBody body(stream, pos, m);
    if (body.readModelId() && body.readCommandAndAddress())
        body.readData();
    m.end = pos;
    return std::optional<Message>(std::move(m));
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
    // The message outlives the bytes it was parsed from: it keeps copies.
    m->modelId = QByteArray(m->modelId.constData(), m->modelId.size());
    m->data = QByteArray(m->data.constData(), m->data.size());
    return m;
}

// --- 7-bit groups ----------------------------------------------------------------

QByteArray packGroups(const QByteArray& data, int groupsPerBlock)
{
    if (groupsPerBlock < 1)
        groupsPerBlock = 1;
    const qsizetype n = data.size();
    const qsizetype groups = (n + 6) / 7;
    // Every data byte, a header per group, an F7h per block and one more.
    QByteArray out(n + groups + groups / groupsPerBlock + 1, Qt::Uninitialized);
    const char* in = data.constData();
    char* o = out.data();
    // F7h closes every full block, and the last group (full or not).
    const qsizetype block = 7 * static_cast<qsizetype>(groupsPerBlock);
    for (qsizetype i = 0; i < n; i += block) {
        o = writeGroups(o, in + i, std::min(block, n - i));
        *o++ = static_cast<char>(kEnd);
    }
    out.truncate(o - out.constData());
    return out;
}

qsizetype unpackGroupsInto(const QByteArray& packed, char* out, qsizetype capacity)
{
    const char* p = packed.constData();
    const char* const end = p + packed.size();
    qsizetype written = 0;
    while (p < end && written < capacity) {
        if constexpr (std::endian::native == std::endian::little) {
            // Whole groups with no F7h (no byte with bit 7 set), as many as
            // the input holds and the room takes: the header's bits spread
            // to bit 7 of the seven bytes by one multiplication, the group
            // stored at once (never a byte past them: the caller's bytes
            // there may be decoded ones). The first group that is not such
            // is taken byte by byte below.
            for (qsizetype groups = std::min<qsizetype>((end - p) / 8, (capacity - written) / 7); groups > 0;
                 --groups) {
                quint64 x;
                std::memcpy(&x, p, 8);
                if (x & 0x8080808080808080ull)
                    break;
                const quint64 high = ((x & 0x7F) << 7) * 0x0002040810204081ull & 0x0080808080808080ull;
                const quint64 word = (x >> 8) | high;
                std::memcpy(out + written, &word, 7);
                written += 7;
                p += 8;
            }
            if (p == end || written == capacity)
                break;
        }
        const quint8 head = static_cast<quint8>(*p++);
        if (head == kEnd)
            continue;
        for (int k = 0; k < 7 && p < end && written < capacity;) {
            const quint8 b = static_cast<quint8>(*p++);
            if (b == kEnd)
                continue;
            out[written++] = static_cast<char>(b | (((head >> k) & 1u) << 7));
            ++k;
        }
    }
    return written;
}

QByteArray unpackGroups(const QByteArray& packed)
{
    // At most 7 data bytes for every 8 packed ones, and 7 for a last group
    // cut short.
    QByteArray out(packed.size() / 8 * 7 + 7, Qt::Uninitialized);
    out.truncate(unpackGroupsInto(packed, out.data(), out.size()));
    return out;
}

} // namespace Sysex
