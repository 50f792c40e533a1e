#include "formats/BulkDumpReader.h"

#include "formats/DumpWarnings.h"
#include "sysex/SysexCodec.h"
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

// What the checksum question offers. The answers for all hold for the rest
// of the read, so a damaged file costs one answer, not one per kit.
enum Answer { Skip, Ignore, SkipAll, IgnoreAll };

QStringList checksumAnswers()
{
    return {QStringLiteral("Skip"), QStringLiteral("Ignore"), QStringLiteral("Skip All"),
            QStringLiteral("Ignore All")};
}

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


QString kitChecksumMessage(qint64 location, int a2, int a3)
{
    return QStringLiteral("Checksum Error at file location= 0x") + hex(location) + QStringLiteral(" (kit# ")
        + QString::number(a2 + 1) + QStringLiteral(", packet# 0x") + hex(a3) + QStringLiteral(")");
}

QString kitDamageMessage(const Sysex::Message& m)
{
    return DumpWarnings::damageText(m) + QStringLiteral(" (kit# ") + QString::number(m.address[1] + 1)
        + QStringLiteral(", packet# 0x") + hex(m.address[2]) + QStringLiteral(")");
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
    int standing = -1;           // Skip or Ignore once the user answered for all
    DrumKitPtr current;
    int currentKitNumber = -1;   // a2 of the current kit
    int kitsRead = 0;            // packet-0 kit messages, skipped ones included
    DumpWarnings warnings;

    qsizetype pos = 0;
    while (const auto m = Sysex::nextMessage(bytes, pos)) {
        // Only the first message whose model ID is whole is checked; every
        // later one is read as that module's.
        if (!result.validated && m->modelIdWhole) {
            result.checked = true;
            result.validated = validSysex(m->modelId, settings.destType, result.sourceType, prompts,
                                          hooks.focusMainWindow);
            if (!result.validated)
                return result;
        }
        const int a1 = m->address[0], a2 = m->address[1], a3 = m->address[2];
        const bool kitMessage
            = m->addressWhole && (a1 == settings.kitBaseAddress || a1 == settings.kitAlternateBaseAddress);
        if (m->damaged() && !kitMessage) {
            // Only this message is lost: the walk goes on at the byte that
            // broke it.
            warnings.damagedMessage(*m);
            continue;
        }
        if (!m->damaged() && !m->isDT1())
            continue;
        const qint64 location = m->checksumLocation();

        if (!kitMessage) {
            // Setup, trigger, percussion and pattern data are not kept.
            if (!m->checksumValid())
                warnings.checksumError(location);
            continue;
        }

        if (a3 == 0) {
            skipping = false;
            // The bound counts every kit the data holds, also those skipped:
            // a file of damaged kits is no cheaper to read than a whole one.
            if (kitsRead == FileBounds::kMaxKitsPerRead) {
                // A file of many tiny kits would cost far more memory than
                // its size: past the bound nothing of it stays.
                while (list.rowCount() > firstRow)
                    list.removeRow(list.rowCount() - 1);
                prompts.showMessage(FileBounds::tooManyKitsMessage());
                result.tooManyKits = true;
                return result;
            }
            ++kitsRead;
        }
        // The rest of a kit the user chose to skip goes unread: one question
        // per kit, however many of its packets are damaged.
        if (skipping)
            continue;
        // A damaged packet of a kit is asked about as a bad checksum is: the
        // kit would otherwise load with a hole where the packet belongs.
        if (m->damaged() || !m->checksumValid()) {
            int answer = standing;
            if (answer < 0) {
                const QString question = m->damaged() ? kitDamageMessage(*m) : kitChecksumMessage(location, a2, a3);
                answer = prompts.askWithExplanation(question, kitChecksumExplanation(), checksumAnswers());
                if (answer == SkipAll || answer == IgnoreAll) {
                    answer -= SkipAll;
                    standing = answer;
                }
            }
            if (answer == Skip) {
                skipping = true;
                // A partly read kit goes away with its bad packet.
                const int last = list.rowCount() - 1;
                if (a3 != 0 && last >= firstRow && list.cell(last, 2) == QString::number(a2 + 1))
                    list.removeRow(last);
                continue;
            }
            // Ignored: what was read of a damaged packet is not whole enough
            // to write into the kit; the kit keeps its other packets. Without
            // its first packet there is no kit to keep: that is said at the
            // end, and the rest of it is not read into another kit.
            if (m->damaged()) {
                if (a3 == 0) {
                    skipping = true;
                    warnings.damagedMessage(*m);
                }
                continue;
            }
        }

        if (a3 != 0) {
            // A packet belongs to the kit begun by the last packet 0 of the
            // same kit number; anything else (its packet 0 missing or
            // skipped) is dropped rather than written into another kit.
            if (!current || a2 != currentKitNumber)
                continue;
            current->addSysex(a3, m->payload());
            if (m->status == Sysex::kExtensionStatus) {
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

        const DrumKitPtr kit = hooks.makeKit ? hooks.makeKit(result.sourceType)
                                             : drumUtilities::newDrumKit(result.sourceType);
        if (!kit)
            continue;
        current = kit;
        currentKitNumber = a2;
        QByteArray payload = m->payload();
        if (same(result.sourceType, QStringLiteral("TD-3")))
            payload.prepend(static_cast<char>(a2 + 1));   // the kit names itself from its number
        kit->addSysex(0, payload);
        KitRows::appendKitRow(list, kit, qint64(a2) + 1);
        if (hooks.processEvents)
            hooks.processEvents();
    }

    // Every warning of the read in one box.
    if (warnings.count() > 0)
        prompts.showMessage(warnings.text());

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
