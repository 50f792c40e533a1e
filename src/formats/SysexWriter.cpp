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
    // Each message is written once, straight into a dump of its final size:
    // the kits' blocks are gathered first (views of the kits' own bytes) and
    // measured, then written.
    struct KitBlocks {
        qint64 number;
        QString name;
        SysexRendering rendering;
        QByteArray extra;
        qint64 extraPacket;   // the packet number the extension packets start at
    };
    QList<KitBlocks> gathered;
    const quint8 base = static_cast<quint8>(context.kitBaseAddress & 0x7F);
    const QByteArray& id = context.moduleID;
    const int rows = list.rowCount();
    for (int r = 0; r < rows; ++r) {
        const DrumKitPtr kit = list.kitAt(r);
        if (!kit || (!all && !list.isSelected(r)))
            continue;
        // Each block keeps the packet number its kit gives it: a first-
        // generation kit leaves an empty pad out without moving later pads.
        SysexRendering rendering = kit->sysexRendering();
        if (rendering.blocks.isEmpty())
            continue;
        const qint64 number = kitNumberOf(list, r);
        if (number < 1 || number > lastAddressableKit)
            continue;
        qint64 nextPacket = 0;
        for (const SysexBlockView& block : rendering.blocks)
            nextPacket = std::max(nextPacket, block.part + 1);
        gathered.append({number, kit->getName().trimmed(), std::move(rendering), kit->toSysexExtra(), nextPacket});
    }
    const QByteArray patterns =
        rendersSetupPatterns(list, context) ? patternMessages(*setupOf(list), context.moduleID) : QByteArray();

    // The bytes of a plain run of blocks: a message per data block.
    const auto plainLength = [&](QByteArrayView bytes) {
        qsizetype n = 0;
        Sysex::forEachDataBlock(bytes, [&](qsizetype, qsizetype length) { n += Sysex::dt1Length(id.size(), length); });
        return n;
    };
    qsizetype size = patterns.size();
    for (const KitBlocks& k : gathered) {
        for (const SysexBlockView& block : k.rendering.blocks)
            size += block.grouped ? Sysex::dt1Length(id.size(), Sysex::groupedLength(block.data.size()))
                                  : plainLength(block.data);
        size += plainLength(k.extra);
    }

    QByteArray out(size, Qt::Uninitialized);
    char* const first = out.data();
    char* o = first;
    // The messages of `bytes` cut after each F7h, from packet `packet` on.
    const auto writePlain = [&](qint64 number, QByteArrayView bytes, qint64 packet, quint8 status) {
        Sysex::forEachDataBlock(bytes, [&](qsizetype start, qsizetype length) {
            o = Sysex::writeDt1(o, id, Sysex::kitAddress(base, number, packet++), bytes.sliced(start, length), status);
        });
    };
    for (const KitBlocks& k : gathered) {
        const qint64 begin = o - first;
        for (const SysexBlockView& block : k.rendering.blocks) {
            if (block.grouped)
                o = Sysex::writeDt1(o, id, Sysex::kitAddress(base, k.number, block.part), block.data, Sysex::kStatus,
                                    true);
            else
                writePlain(k.number, block.data, block.part, Sysex::kStatus);
        }
        writePlain(k.number, k.extra, k.extraPacket, Sysex::kExtensionStatus);
        if (kits)
            kits->append({k.number, k.name, begin, o - first});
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
