#include "formats/BulkDumpReader.h"

#include "kits/FileBounds.h"
#include "library/KitRows.h"
#include "formats/ModuleSettings.h"
#include "library/UserPrompts.h"
#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"

namespace BulkDump {

namespace {

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QByteArray bytesOf(std::initializer_list<int> values)
{
    QByteArray r;
    for (int v : values)
        r.append(static_cast<char>(v));
    return r;
}

QString hex(qint64 value) { return QString::number(value, 16).toUpper(); }

constexpr int kStatus = 0xF0;
constexpr int kExtension = 0xF4;
constexpr int kRoland = 0x41;
constexpr int kDeviceLimit = 0x20;
constexpr int kDT1 = 0x12;
constexpr int kEnd = 0xF7;
constexpr int kRealTime = 0xF8;

// Reads forward through the bytes; never past their end.
struct Cursor {
    const QByteArray& data;
    qsizetype pos = 0;

    bool atEnd() const { return pos >= data.size(); }
    qsizetype remaining() const { return data.size() - pos; }
    int read() { return atEnd() ? -1 : static_cast<quint8>(data[pos++]); }
};

// One DT1 message as read from the dump.
struct Message {
    int status = 0;
    QByteArray modelId;
    int a1 = 0, a2 = 0, a3 = 0, a4 = 0;
    QByteArray data;     // the checksum is its last byte
    int sum = 0;
    qsizetype end = 0;   // position just past the closing F7h

    bool checksumOk() const { return sum % 128 == 0; }
    // The kit's share of the message: the data without the checksum, closed by F7h.
    QByteArray payload() const
    {
        QByteArray p = data.left(data.size() - 1);
        p.append(static_cast<char>(kEnd));
        return p;
    }
};

} // namespace

// --- model recognition ------------------------------------------------------------------

const QVector<ModelIdEntry>& modelIdTable()
{
    static const QVector<ModelIdEntry> table = {
        {bytesOf({0x00, 0x00, 0x35}), QStringLiteral("TD-20EXP"), {QStringLiteral("TD-20EXP")}},
        {bytesOf({0x00, 0x7A}), QStringLiteral("TD-20"),
         {QStringLiteral("TD-20"), QStringLiteral("TD-20EXP"), QStringLiteral("TD-12")}},
        {bytesOf({0x00, 0x00, 0x09}), QStringLiteral("TD-12"),
         {QStringLiteral("TD-20"), QStringLiteral("TD-20EXP"), QStringLiteral("TD-12")}},
        {bytesOf({0x00, 0x2D}), QStringLiteral("TD-10EXP"), {QStringLiteral("TD-10EXP")}},
        {bytesOf({0x00, 0x0A}), QStringLiteral("TD-10"), {QStringLiteral("TD-10")}},
        {bytesOf({0x00, 0x20}), QStringLiteral("TD-8"), {QStringLiteral("TD-8"), QStringLiteral("TD-6")}},
        {bytesOf({0x00, 0x3F}), QStringLiteral("TD-6"), {QStringLiteral("TD-6"), QStringLiteral("TD-8")}},
        {bytesOf({0x00, 0x76}), QStringLiteral("TD-3"), {QStringLiteral("TD-3")}},
    };
    return table;
}

QString moduleForModelId(const QByteArray& modelId)
{
    for (const ModelIdEntry& e : modelIdTable())
        if (e.modelId == modelId)
            return e.module;
    return QStringLiteral("Unknown");
}

QString unknownModelMessage()
{
    return QStringLiteral("This file is not a valid SysEx file.  Either your MIDI interface does not "
                          "support Roland's long SysEx messages, or you installed the wrong driver.")
        + QStringLiteral("\n\n")
        + QStringLiteral("Please check with the manufacturer of your MIDI interface to make sure that "
                         "they have a driver for your OS that supports long SysEx messages.");
}

QString refusalMessage(const QString& sourceType, const QString& destType)
{
    return QStringLiteral("Sorry, kits from a ") + sourceType + QStringLiteral(" module cannot be loaded into a ")
        + destType + QStringLiteral(" module.");
}

QString conversionMessage(const QString& sourceType, const QString& destType)
{
    return QStringLiteral("This file contains kits for a ") + sourceType
        + QStringLiteral(" module.  Pelorian can convert them to ") + destType
        + QStringLiteral(" format.  Converted kits will sound very similar, but they may not sound "
                         "identical due to differences in the modules.");
}

QString conversionExplanation(const QString& sourceType, const QString& destType)
{
    return QStringLiteral("Do you wish to convert the ") + sourceType + QStringLiteral(" kits to ") + destType
        + QStringLiteral(" format?");
}

bool cnvrtDialog(const QString& sourceType, const QString& destType, UserPrompts& prompts,
                 const std::function<void()>& focusMainWindow)
{
    const int answer = prompts.askWithExplanation(conversionMessage(sourceType, destType),
                                                  conversionExplanation(sourceType, destType),
                                                  {QStringLiteral("Convert"), QStringLiteral("Cancel")});
    if (focusMainWindow)
        focusMainWindow();
    if (answer != 0)
        return false;
    drumUtilities::getMap(sourceType, destType);
    return drumUtilities::state().instrMap.size() > 1;
}

bool validSysex(const QByteArray& modelId, const QString& destType, QString& sourceType,
                UserPrompts& prompts, const std::function<void()>& focusMainWindow)
{
    sourceType = QStringLiteral("Unknown");
    bool verdict = false;
    for (const ModelIdEntry& e : modelIdTable()) {
        if (e.modelId != modelId)
            continue;
        sourceType = e.module;
        for (const QString& accepting : e.acceptedBy)
            verdict = verdict || same(accepting, destType);
        break;
    }
    if (verdict) {
        if (same(sourceType, destType))
            return true;
        return cnvrtDialog(sourceType, destType, prompts, focusMainWindow);
    }
    if (sourceType == QLatin1String("Unknown"))
        prompts.showMessage(unknownModelMessage());
    else
        prompts.showMessage(refusalMessage(sourceType, destType));
    return false;
}

// --- the reader ------------------------------------------------------------------------------

ReadSettings ReadSettings::forModule(const ModuleSettings& module, const QString& destType,
                                     const QString& sourceType)
{
    ReadSettings s;
    s.destType = destType;
    s.sourceType = sourceType;
    s.kitBaseAddress = module.kitBaseAddress;
    s.kitAlternateBaseAddress = module.kitAlternateBaseAddress;
    return s;
}

QString checksumWarning(qint64 location)
{
    return QStringLiteral("Warning: Checksum Error at file location= 0x") + hex(location);
}

QString kitChecksumMessage(qint64 location, int a2, int a3)
{
    return QStringLiteral("Checksum Error at file location= 0x") + hex(location) + QStringLiteral(" (kit# ")
        + QString::number(a2 + 1) + QStringLiteral(", packet# 0x") + hex(a3) + QStringLiteral(")");
}

QString kitChecksumExplanation()
{
    return QStringLiteral("Do you wish to Skip this kit, or just Ignore the error?");
}

QString noKitsMessage(const QString& shownName)
{
    return QStringLiteral("Sorry, No kits found in ") + shownName;
}

Result loadSysex(const QByteArray& bytes, const ReadSettings& settings, KitRowModel& list,
                 UserPrompts& prompts, const Hooks& hooks)
{
    Result result;
    result.sourceType = settings.sourceType;
    const int firstRow = list.rowCount();

    bool skipping = false;
    DrumKitPtr current;
    int currentKitNumber = -1;   // a2 of the current kit
    int kitsStarted = 0;

    Cursor in{bytes};
    while (!in.atEnd()) {
        Message m;
        // Header: F0h (or F4h for our own extension packets), 41h, a device
        // ID below 20h, the model ID. Anything else is dropped byte by byte;
        // a header cut off by the end of the bytes ends the read.
        m.status = in.read();
        if (m.status != kStatus && m.status != kExtension)
            continue;
        if (in.atEnd())
            break;
        if (in.read() != kRoland)
            continue;
        if (in.atEnd())
            break;
        if (in.read() >= kDeviceLimit)
            continue;
        if (in.remaining() < 2)
            break;
        m.modelId.append(static_cast<char>(in.read()));
        m.modelId.append(static_cast<char>(in.read()));
        if (m.modelId == bytesOf({0, 0})) {
            if (in.atEnd())
                break;
            m.modelId.append(static_cast<char>(in.read()));
        }

        // Only the first message that gets this far is checked; every later
        // one is read as that module's.
        if (!result.validated) {
            result.checked = true;
            result.validated = validSysex(m.modelId, settings.destType, result.sourceType, prompts,
                                          hooks.focusMainWindow);
            if (!result.validated)
                break;
        }

        if (in.atEnd())
            break;
        if (in.read() != kDT1)
            continue;
        if (in.remaining() < 4)
            break;
        m.a1 = in.read();
        m.a2 = in.read();
        m.a3 = in.read();
        m.a4 = in.read();
        m.sum = m.a1 + m.a2 + m.a3 + m.a4;

        // Data up to the closing F7h. The first byte is always data, even an
        // F7h; real-time bytes (F8h and up) are neither stored nor summed.
        if (in.atEnd())
            break;
        int b = in.read();
        bool closed = false;
        for (;;) {
            if (b < kRealTime) {
                m.data.append(static_cast<char>(b));
                m.sum += b;
            }
            if (in.atEnd())
                break;
            b = in.read();
            if (b == kEnd) {
                closed = true;
                break;
            }
        }
        if (!closed)
            break;   // cut off by the end of the bytes: dropped
        m.end = in.pos;
        const qint64 location = m.end - 2;

        const bool kitMessage = m.a1 == settings.kitBaseAddress || m.a1 == settings.kitAlternateBaseAddress;
        if (!kitMessage) {
            // Setup, trigger, percussion and pattern data are not kept.
            if (!m.checksumOk())
                prompts.showMessage(checksumWarning(location));
            continue;
        }

        if (m.a3 == 0)
            skipping = false;
        // The rest of a kit the user chose to skip goes unread: one question
        // per kit, however many of its packets are damaged.
        if (skipping)
            continue;
        if (!m.checksumOk()) {
            const int answer = prompts.askWithExplanation(kitChecksumMessage(location, m.a2, m.a3),
                                                          kitChecksumExplanation(),
                                                          {QStringLiteral("Skip"), QStringLiteral("Ignore")});
            if (answer == 0) {
                skipping = true;
                // A partly read kit goes away with its bad packet.
                const int last = list.rowCount() - 1;
                if (m.a3 != 0 && last >= firstRow && list.cell(last, 2) == QString::number(m.a2 + 1))
                    list.removeRow(last);
                continue;
            }
        }

        if (m.a3 != 0) {
            // A packet belongs to the kit begun by the last packet 0 of the
            // same kit number; anything else (its packet 0 missing or
            // skipped) is dropped rather than written into another kit.
            if (!current || m.a2 != currentKitNumber)
                continue;
            current->addSysex(m.a3, m.payload());
            if (m.status == kExtension) {
                // An extension packet may carry the kit's name.
                for (int r = list.rowCount() - 1; r >= firstRow; --r) {
                    if (list.kitAt(r) == current) {
                        list.setCell(r, 0, current->getName());
                        break;
                    }
                }
            }
            continue;
        }

        if (kitsStarted == FileBounds::kMaxKitsPerRead) {
            // A file of many tiny kits would cost far more memory than its
            // size: past the bound nothing of it stays.
            while (list.rowCount() > firstRow)
                list.removeRow(list.rowCount() - 1);
            prompts.showMessage(FileBounds::tooManyKitsMessage());
            result.tooManyKits = true;
            return result;
        }
        const DrumKitPtr kit = hooks.makeKit ? hooks.makeKit(result.sourceType)
                                             : drumUtilities::newDrumKit(result.sourceType);
        if (!kit)
            continue;
        ++kitsStarted;
        current = kit;
        currentKitNumber = m.a2;
        QByteArray payload = m.payload();
        if (same(result.sourceType, QStringLiteral("TD-3")))
            payload.prepend(static_cast<char>(m.a2 + 1));   // the kit names itself from its number
        kit->addSysex(0, payload);
        KitRows::appendKitRow(list, kit, qint64(m.a2) + 1);
        if (hooks.processEvents)
            hooks.processEvents();
    }

    // Kits of a related module become kits of the selected one.
    if (list.rowCount() > firstRow && !same(result.sourceType, settings.destType)) {
        for (int r = firstRow; r < list.rowCount(); ++r) {
            const DrumKitPtr kit = list.kitAt(r);
            if (!kit)
                continue;
            CellTag tag = list.cellTag(r, 0);
            tag.kit = drumUtilities::convertKitForLibrary(result.sourceType, settings.destType, kit);
            list.setCellTag(r, 0, tag);
            result.converted = true;
        }
    }

    for (int r = firstRow; r < list.rowCount(); ++r)
        result.kitsAdded += list.isKitRow(r) ? 1 : 0;
    return result;
}

} // namespace BulkDump
