#include "formats/SysexWriter.h"

#include <algorithm>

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
    // The messages are gathered first and joined once: the dump is written
    // into one buffer of its final size, not grown message by message.
    QList<QByteArray> messages;
    qint64 rendered = 0;   // the bytes of the messages gathered so far
    const quint8 base = static_cast<quint8>(context.kitBaseAddress & 0x7F);
    const int rows = list.rowCount();
    for (int r = 0; r < rows; ++r) {
        const DrumKitPtr kit = list.kitAt(r);
        if (!kit || (!all && !list.isSelected(r)))
            continue;
        // Each block keeps the packet number its kit gives it: a first-
        // generation kit leaves an empty pad out without moving later pads.
        const QList<SysexBlock> blocks = kit->toSysexBlocks();
        if (blocks.isEmpty())
            continue;
        const qint64 number = kitNumberOf(list, r);
        if (number < 1 || number > lastAddressableKit)
            continue;
        const qsizetype firstMessage = messages.size();
        qint64 nextPacket = 0;
        for (const SysexBlock& block : blocks) {
            messages.append(Sysex::kitMessages(context.moduleID, base, number, block.data, block.part));
            nextPacket = std::max(nextPacket, block.part + 1);
        }
        const QByteArray extra = kit->toSysexExtra();
        if (!extra.isEmpty())
            messages.append(
                Sysex::kitMessages(context.moduleID, base, number, extra, nextPacket, Sysex::kExtensionStatus));
        const qint64 begin = rendered;
        for (qsizetype m = firstMessage; m < messages.size(); ++m)
            rendered += messages[m].size();
        if (kits)
            kits->append({number, kit->getName().trimmed(), begin, rendered});
    }
    if (rendersSetupPatterns(list, context))
        messages.append(patternMessages(*setupOf(list), context.moduleID));
    qsizetype size = 0;
    for (const QByteArray& m : messages)
        size += m.size();
    QByteArray out;
    out.reserve(size);
    for (const QByteArray& m : messages)
        out.append(m);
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
