#include "formats/SysexWriter.h"

#include <algorithm>
#include <cstring>

#include "backup/TD0SetupInfo.h"
#include "sysex/SysexCodec.h"
#include "library/KitRowModel.h"

namespace LibraryWriter {

namespace {

// Kit numbers an address byte can carry (a2 = number - 1 must be 7-bit).
constexpr qint64 lastAddressableKit = 128;

// The list holds the setup row and nothing else but its own item rows.
bool onlySetupRow(const KitRowModel& list)
{
    if (!setupOf(list))
        return false;
    for (int r = 1; r < list.rowCount(); ++r) {
        if (list.isKitRow(r) || list.depth(r) == 0)
            return false;
    }
    return true;
}

QByteArray patternMessages(const TD0SetupInfo& setup, const QByteArray& moduleID)
{
    QByteArray out;
    const QByteArray info = setup.toSysexString(QStringLiteral("patternInfo"));
    const QByteArray data = setup.toSysexString(QStringLiteral("patternData"));
    if (!info.isEmpty()) {
        for (const QByteArray& m : Sysex::messagesFor(moduleID, info, Sysex::patternInfoAddress))
            out += m;
    }
    if (!data.isEmpty()) {
        for (const QByteArray& m : Sysex::messagesFor(moduleID, data, Sysex::patternDataAddress))
            out += m;
    }
    return out;
}

} // namespace

QByteArray renderSysex(const KitRowModel& list, bool all, const WriterContext& context, StreamKits* kits)
{
    if (kits)
        kits->clear();
    // Each message is written once, straight into a dump of its final size.
    // The kits are measured first and their blocks asked for again to be
    // written, so that only one kit's blocks are held at a time: the dump
    // is the only large buffer a write takes.
    const quint8 base = static_cast<quint8>(context.kitBaseAddress & 0x7F);
    const QByteArray& id = context.moduleID;
    // The bytes of the messages of a plain run of blocks: one per data block.
    const auto plainLength = [&](QByteArrayView bytes) {
        qsizetype n = 0;
        Sysex::forEachDataBlock(bytes, [&](qsizetype, qsizetype length) { n += Sysex::dt1Length(id.size(), length); });
        return n;
    };
    struct Sent {
        DrumKitPtr kit;
        qint64 number;
    };
    QList<Sent> sent;
    qsizetype size = 0;
    const int rows = list.rowCount();
    for (int r = 0; r < rows; ++r) {
        const DrumKitPtr kit = list.kitAt(r);
        if (!kit || (!all && !list.isSelected(r)))
            continue;
        const SysexRendering rendering = kit->sysexRendering();
        if (rendering.blocks.isEmpty())
            continue;
        const qint64 number = kitNumberOf(list, r);
        if (number < 1 || number > lastAddressableKit)
            continue;
        for (const SysexBlockView& block : rendering.blocks)
            size += block.grouped ? Sysex::dt1Length(id.size(), Sysex::groupedLength(block.data.size()))
                                  : plainLength(block.data);
        size += plainLength(kit->toSysexExtra());
        sent.append({kit, number});
    }
    const QByteArray patterns =
        rendersSetupPatterns(list, context) ? patternMessages(*setupOf(list), context.moduleID) : QByteArray();
    size += patterns.size();

    QByteArray out(size, Qt::Uninitialized);
    char* const first = out.data();
    char* o = first;
    // The messages of `bytes` cut after each F7h, from packet `packet` on.
    const auto writePlain = [&](qint64 number, QByteArrayView bytes, qint64 packet, quint8 status) {
        Sysex::forEachDataBlock(bytes, [&](qsizetype start, qsizetype length) {
            o = Sysex::writeDt1(o, id, Sysex::kitAddress(base, number, packet++), bytes.sliced(start, length), status);
        });
    };
    for (const Sent& k : sent) {
        const qint64 begin = o - first;
        // Each block keeps the packet number its kit gives it: a first-
        // generation kit leaves an empty pad out without moving later pads.
        // The extension packets follow the highest.
        const SysexRendering rendering = k.kit->sysexRendering();
        qint64 nextPacket = 0;
        for (const SysexBlockView& block : rendering.blocks) {
            if (block.grouped)
                o = Sysex::writeDt1(o, id, Sysex::kitAddress(base, k.number, block.part), block.data, Sysex::kStatus,
                                    true);
            else
                writePlain(k.number, block.data, block.part, Sysex::kStatus);
            nextPacket = std::max(nextPacket, block.part + 1);
        }
        writePlain(k.number, k.kit->toSysexExtra(), nextPacket, Sysex::kExtensionStatus);
        if (kits)
            kits->append({k.number, k.kit->getName().trimmed(), begin, o - first});
    }
    if (!patterns.isEmpty()) {
        std::memcpy(o, patterns.constData(), patterns.size());
        o += patterns.size();
    }
    Q_ASSERT(o - first == size);
    return out;
}

bool rendersSetupPatterns(const KitRowModel& list, const WriterContext& context)
{
    return context.sysexTransfer && onlySetupRow(list)
        && !setupOf(list)->toSysexString(QStringLiteral("patternInfo")).isEmpty();
}

WriteResult saveSysex(const KitRowModel& list, const WriterContext& context)
{
    const QByteArray bytes = renderSysex(list, true, context);
    if (bytes.isEmpty()) {
        bool hasKits = false;
        for (int r = 0; r < list.rowCount() && !hasKits; ++r)
            hasKits = list.isKitRow(r);
        return WriteResult::refused(nothingToSaveAsSysex(context.model, hasKits));
    }
    return {bytes, QString()};
}

} // namespace LibraryWriter
