#pragma once
// Roland SysEx in and out: the DT1 (data set) message, its checksum, and the
// 7-bit groups in which 8-bit data travels. Pure functions of bytes; nothing
// here knows about kits, lists or files.
//
// A DT1 message:
//   status (F0h, or F4h for this program's extension packets), 41h (Roland),
//   device ID (10h when written), model ID (2 bytes, or 3 when the first two
//   are 00 00), 12h (DT1), 4 address bytes, data, checksum, F7h.
// The checksum makes the sum of the address bytes, the data bytes and the
// checksum a multiple of 128.
//
// A "rendering" is what a kit (or a setup's pattern item) gives for SysEx: a
// run of data blocks, each closed by F7h. Each block becomes the data of one
// message.
//
// 7-bit groups: one header byte whose bit k (k = 0..6) holds bit 7 of the
// group's k-th data byte, followed by up to 7 data bytes with bit 7 cleared.

#include <QByteArray>
#include <QList>

#include <array>
#include <cstring>
#include <functional>
#include <optional>

namespace Sysex {

constexpr quint8 kStatus = 0xF0;          // start of every message
constexpr quint8 kExtensionStatus = 0xF4; // this program's extension packets
constexpr quint8 kEnd = 0xF7;
constexpr quint8 kRoland = 0x41;
constexpr quint8 kDeviceId = 0x10;        // written in every message
constexpr quint8 kDeviceIdLimit = 0x20;   // device IDs read: below this
constexpr quint8 kDT1 = 0x12;

using Address = std::array<quint8, 4>;

// --- checksum ------------------------------------------------------------------

// The checksum byte (00h..7Fh) for the given address and data bytes:
// (128 - sum mod 128) mod 128. Never 80h.
quint8 checksum(const QByteArray& addressAndData);
// Overload for a separate address.
quint8 checksum(const Address& address, const QByteArray& data);
// True when the bytes (address, data and checksum together) sum to a multiple
// of 128: the test a receiver makes.
bool checksumValid(const QByteArray& addressDataAndChecksum);

// --- building ------------------------------------------------------------------

// The five header fields: status, 41h, device, model ID, 12h.
QByteArray header(const QByteArray& modelId, quint8 status = kStatus, quint8 device = kDeviceId);

// One whole DT1 message: header, address, data, checksum, F7h. The data are
// written as given (no masking to 7 bits).
QByteArray dt1Message(const QByteArray& modelId, const Address& address, const QByteArray& data,
                      quint8 status = kStatus);

// The data blocks of a rendering, each without its closing F7h. The byte that
// opens a block is always data (a block has at least one byte), and the block
// runs to the next F7h. Bytes after the last F7h form one last block.
QList<QByteArray> dataBlocks(const QByteArray& rendering);

// One DT1 message per data block of the rendering; the address of the k-th
// block (k from 0) comes from `addressOf(k)`.
QList<QByteArray> messagesFor(const QByteArray& modelId, const QByteArray& rendering,
                              const std::function<Address(qsizetype k)>& addressOf,
                              quint8 status = kStatus);

// Addresses by message kind.
// Kit message: base address, kit number - 1, packet number, 00h.
Address kitAddress(quint8 baseAddress, qint64 kitNumber, qint64 packet);
// Pattern information message n: 74 00 n 00.
Address patternInfoAddress(qint64 n);
// Pattern data message k: 75 (k div 128) (k mod 128) 00.
Address patternDataAddress(qint64 k);

// The kit messages of one kit: one message per block of `rendering`, at
// kitAddress(baseAddress, kitNumber, firstPacket + k). Extension packets use
// status kExtensionStatus and continue the packet numbers.
QList<QByteArray> kitMessages(const QByteArray& modelId, quint8 baseAddress, qint64 kitNumber,
                              const QByteArray& rendering, qint64 firstPacket = 0,
                              quint8 status = kStatus);

// --- writing in place ----------------------------------------------------------
// A dump is written message by message straight into one buffer sized first:
// the lengths below say how much room each message takes.

// Bytes that `n` 8-bit data bytes take in 7-bit groups (no F7h counted).
constexpr qsizetype groupedLength(qsizetype n) { return n + (n + 6) / 7; }

// Bytes of a whole DT1 message under a model ID of `modelIdLength` bytes
// carrying `dataLength` data bytes (checksum and F7h included).
constexpr qsizetype dt1Length(qsizetype modelIdLength, qsizetype dataLength)
{
    return 3 + modelIdLength + 1 + 4 + dataLength + 2;
}

// Writes one whole DT1 message at `out`, which has room for its dt1Length();
// returns just past its F7h. The data are written as given, or, when
// `grouped`, as 8-bit bytes packed in 7-bit groups (groupedLength(data.size())
// data bytes, the same groups packGroups makes).
char* writeDt1(char* out, const QByteArray& modelId, const Address& address, QByteArrayView data,
               quint8 status = kStatus, bool grouped = false);

// Calls `block(start, length)` for each data block of a rendering, as
// dataBlocks() cuts it, without copying a byte.
template <typename Block>
void forEachDataBlock(QByteArrayView rendering, Block&& block)
{
    const char* const bytes = rendering.data();
    const qsizetype size = rendering.size();
    qsizetype i = 0;
    while (i < size) {
        // The opening byte is data whatever it is.
        const void* f7 = size - i > 1 ? std::memchr(bytes + i + 1, kEnd, size - i - 1) : nullptr;
        const qsizetype j = f7 ? static_cast<const char*>(f7) - bytes : size;
        block(i, j - i);
        i = j + 1;
    }
}

// --- reading -------------------------------------------------------------------

// How a message read from a dump came to its end.
enum class Damage : quint8 {
    None,    // closed by its F7h (or a command other than DT1 was read)
    Broken,  // another status byte stood where a data byte belongs
    Cut,     // the input ended before its F7h
};

// A message nextMessage() reads is a view of the stream it was read from:
// its model ID and data share the stream's bytes (QByteArray::fromRawData)
// wherever those stand together, and hold only while the stream's bytes do.
// A message to keep longer than its stream takes copies of them.
struct Message {
    quint8 status = 0;      // F0h or F4h
    quint8 device = 0;
    QByteArray modelId;     // 2 bytes, or 3 when the first two are 00 00
    bool modelIdWhole = false; // modelId was read to its last byte
    quint8 command = 0;     // 12h for DT1; address and data are read only then
    Address address{};
    bool addressWhole = false; // a DT1 address was read to its last byte
    QByteArray data;        // the bytes between address and F7h; checksum last
    qsizetype start = 0;    // offset of the status byte
    qsizetype end = 0;      // offset just past the message (past F7h when present)
    bool closed = false;    // the message ended with F7h
    Damage damage = Damage::None;

    bool isDT1() const { return command == kDT1 && damage == Damage::None; }
    bool damaged() const { return damage != Damage::None; }
    // Address plus data (checksum included) sum to a multiple of 128.
    bool checksumValid() const;
    // The data without the checksum byte.
    QByteArray dataWithoutChecksum() const;
    // What a kit's addSysex takes: the data with the checksum replaced by F7h.
    QByteArray payload() const { return payloadOf(data); }
    // The payload made of data that stand elsewhere (a kit packet's data
    // in the dump they were read from).
    static QByteArray payloadOf(QByteArrayView data);
    // Offset of the checksum byte as a reader reports it: end - 2.
    qsizetype checksumLocation() const { return end - 2; }
};

// Strict check of one complete message (and nothing else): status F0h/F4h,
// 41h, device ID below 20h, model ID, 12h, four address bytes, at least one
// data byte, the checksum and a final F7h with no F7h before it. The checksum
// is not judged here; ask the result's checksumValid(). The result holds
// copies of its bytes.
std::optional<Message> parseMessage(const QByteArray& bytes);

// The bulk-dump walk that every reader of dumps shares: from `pos`, finds the
// next message and leaves `pos` just past what was consumed.
//  - Bytes before an F0h/F4h are skipped. After it, MIDI real-time bytes
//    (F8h..FFh) are dropped wherever they stand: never kept, never summed.
//  - A header that is not ours is dropped without a result: a byte other than
//    41h after the status (dropped with it), or a device ID of 20h or more.
//  - The model ID is 2 bytes, or 3 when the first two are 00 00.
//  - A command other than 12h gives a Message whose isDT1() is false (address
//    and data empty), `pos` just after the command byte: the caller can still
//    look at its model ID, then drops it.
//  - A data byte is below 80h. Any other status byte where the header, the
//    address or the data goes on ends the message as Damage::Broken, and the
//    walk resumes at that byte, so an F0h or F4h there begins the next
//    message. An F7h straight after the address (a message without data)
//    breaks it as well.
//  - A Roland message the input ends inside is Damage::Cut.
// A damaged message is reported (with its start) only once its device ID was
// accepted; before that the bytes are dropped like any other foreign bytes.
// The message's model ID and data are views of `stream` (see Message): keep
// the stream, unchanged, while the message is used.
std::optional<Message> nextMessage(const QByteArray& stream, qsizetype& pos);

// --- 7-bit groups ----------------------------------------------------------------

// Packs 8-bit data into 7-bit groups; F7h closes every `groupsPerBlock` full
// groups and the last group. Empty data give an empty result. With the
// default 16 groups a block stands for 112 data bytes and takes 128 bytes.
QByteArray packGroups(const QByteArray& data, int groupsPerBlock = 16);

// Unpacks 7-bit groups: the first byte is a header, the next 7 its group,
// then a header again. F7h bytes anywhere are skipped (they count neither as
// header nor as data). A group cut short gives the bytes it has.
QByteArray unpackGroups(const QByteArray& packed);
// The same into `out`, stopping once `capacity` bytes are written; returns
// how many were.
qsizetype unpackGroupsInto(const QByteArray& packed, char* out, qsizetype capacity);

} // namespace Sysex
