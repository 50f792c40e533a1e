#include "formats/BulkDumpReader.h"

#include "formats/BulkDumpSplitter.h"
#include "formats/DumpWarnings.h"
#include "formats/KitPackets.h"
#include "formats/KitQuestion.h"
#include "formats/ReadProgress.h"
#include "formats/RepeatedMessages.h"
#include "backup/Resources.h"
#include "sysex/SysexCodec.h"
#include "kits/FileBounds.h"
#include "library/KitRows.h"
#include "formats/ModuleSettings.h"
#include "library/UserPrompts.h"
#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"

#include <cstring>
#include <optional>
#include <vector>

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


QString noKitsMessage(const QString& shownName)
{
    return QStringLiteral("Sorry, No kits found in ") + shownName;
}

namespace {

// Hands one packet to its kit. A TD-3 kit names itself from its number, which
// travels in front of the first packet's data.
void deliver(drumKit& kit, bool td3, int kitNumber, int packet, QByteArray payload)
{
    if (td3 && packet == 0)
        payload.prepend(static_cast<char>(kitNumber + 1));
    kit.addSysex(packet, payload);
}

// A kit packet read, for building its kit later: its data stand in the dump
// between the message's header and its F7h, unless bytes the framing drops
// (real-time bytes) stood among them; then a copy of them is kept.
struct KeptPacket {
    qsizetype dataAt = -1;  // where its data start in the dump; -1: `copy` holds them
    qsizetype length = 0;   // its data, checksum included
    QByteArray copy;        // its payload, when not in the dump as they are

    // What a kit's addSysex takes: the data with F7h for the checksum.
    QByteArray payload(const QByteArray& bytes) const
    {
        return dataAt < 0 ? copy : Sysex::Message::payloadOf(QByteArrayView(bytes).sliced(dataAt, length));
    }
    // The same, written into `buffer`, which one packet after another reuses:
    // no allocation per packet (a kit that keeps the payload shares the
    // buffer, and the next packet's write leaves it the old bytes).
    const QByteArray& payload(const QByteArray& bytes, QByteArray& buffer) const
    {
        if (dataAt < 0)
            return copy;
        buffer.resize(length);
        char* const out = buffer.data();
        std::memcpy(out, bytes.constData() + dataAt, size_t(length - 1));
        out[length - 1] = static_cast<char>(Sysex::kEnd);
        return buffer;
    }
};

KeptPacket keep(const QByteArray& bytes, const Sysex::Message& m)
{
    KeptPacket k;
    const qsizetype n = m.data.size();
    const qsizetype at = m.end - 1 - n;
    if (m.closed && n > 0 && at > m.start
        && (m.data.constData() == bytes.constData() + at
            || QByteArrayView(bytes).sliced(at, n) == QByteArrayView(m.data))) {
        k.dataAt = at;
        k.length = n;
    } else {
        k.copy = m.payload();
    }
    return k;
}

} // namespace

QString everyKitLeftOutMessage(const QString& shownName)
{
    return QStringLiteral("Every kit in ") + shownName + QStringLiteral(" was left out.");
}

namespace {

// A kit packet with a bad checksum or damaged, asked about once the packets
// are sorted into copies. One whole but not as long as its place is not
// asked about here: its kit is asked about as short of it at the end.
struct Fault {
    int occurrence;
    bool checksum;           // a bad checksum; otherwise damaged
    Sysex::Damage damage;
    qint64 location;         // the checksum byte, or the message's first byte
    quint8 a2, a3;

    QString question() const
    {
        return (checksum ? DumpWarnings::checksumText(location) : DumpWarnings::damageText(damage, location))
            + DumpWarnings::kitPacketText(a2, a3);
    }
};

// What one read of a dump hands from phase to phase.
struct DumpRead {
    DumpRead(UserPrompts& prompts, const QString& sourceType) : answer(prompts) { result.sourceType = sourceType; }

    Result result;
    // Skip or Ignore, and the answers that hold for the rest of the read.
    KitQuestion answer;
    // Kits are told apart by their packets' addresses (KitPackets): the
    // module's layout is known once the first message was accepted.
    std::optional<KitPackets::Sorter> sorter;
    // The TD-3 sends a kit's name in a packet of its own.
    bool td3() const { return same(result.sourceType, QStringLiteral("TD-3")); }
    // Where each sound kit packet's data are found once the whole dump is
    // sorted, in the order the sorter took them: reading every kit message a
    // second time made the read a quarter slower, and holding a copy of each
    // made the next allocations fault in fresh pages.
    std::vector<KeptPacket> kept;
    std::vector<Fault> faults;
    DumpWarnings warnings;
    std::vector<char> skipped;   // per kit: the user chose to skip it
    RepeatedMessages repeats;
    // The most kits the read may make, known with the module's layout.
    qint64 kitBound = FileBounds::kSpareKits;
    ReadProgress progress{nullptr};
};

// The share of a read's time the walk over the messages takes; building the
// kits takes the rest.
constexpr double kWalkShare = 0.4;

// The most kits a dump of `bytes` bytes may make: each whole kit weighed by
// the fewest bytes its messages take (the shortest model ID, no byte the
// framing drops), so that every whole kit of any dump is within it.
qint64 kitBoundFor(qsizetype bytes, const KitPackets::Layout& layout)
{
    const qint64 wholeKit = layout.size() * Sysex::dt1Length(2, 0) + layout.wholeKitData();
    return FileBounds::maxKitsPerRead(bytes, layout.size() > 0 ? wholeKit : 0);
}

// The walk over the messages: the module check on the first one, then every
// kit packet sorted, kept or noted as a fault, and every other message's
// faults warned about. False when the read ends here: the module was refused
// or the conversion declined (the user has the answer), or the dump holds
// more kits than a read may add.
bool walkMessages(const QByteArray& bytes, const ReadSettings& settings, UserPrompts& prompts,
                  const Hooks& hooks, DumpRead& read)
{
    Result& result = read.result;
    QByteArray modelId;   // the module's, as the first whole one came
    const auto tooMany = [&] {
        // The refusal offers the splitter only for a dump it takes, and
        // only where its kits part would hold a kit.
        const BulkDumpSplitter::SplitterModel* split = BulkDumpSplitter::modelFor(modelId);
        FileBounds::KitSource source = FileBounds::KitSource::UnsplitDump;
        if (split && !split->refused())
            source = BulkDumpSplitter::scan(bytes).part(BulkDumpSplitter::Part::DrumKits).isEmpty()
                ? FileBounds::KitSource::NoSoundKit
                : FileBounds::KitSource::BulkDump;
        prompts.showMessage(FileBounds::tooManyKitsMessage(settings.shownName, source));
        result.tooManyKits = true;
        return false;
    };

    qsizetype pos = 0;
    read.progress.phase(kWalkShare, bytes.size());
    while (const auto m = Sysex::nextMessage(bytes, pos)) {
        read.progress.at(pos);
        if (read.progress.stopped())
            return false;
        // Only the first message whose model ID is whole is checked; every
        // later one is read as that module's.
        if (!result.validated && m->modelIdWhole) {
            modelId = m->modelId;
            result.checked = true;
            result.validated = validSysex(m->modelId, settings.destType, result.sourceType, prompts,
                                          hooks.focusMainWindow);
            if (!result.validated)
                return false;
        }
        const int a1 = m->address[0], a2 = m->address[1], a3 = m->address[2];
        const bool kitMessage
            = m->addressWhole && (a1 == settings.kitBaseAddress || a1 == settings.kitAlternateBaseAddress);
        if (read.repeats.readOnce(*m, kitMessage, result.sourceType)) {
            read.warnings.repeatedMessage(*m, kitMessage);
            continue;
        }
        if (m->damaged() && !kitMessage) {
            // Only this message is lost: the walk goes on at the byte that
            // broke it. A kit that loses a packet this way is asked about
            // at the end, as short of it.
            read.warnings.damagedMessage(*m);
            continue;
        }
        if (!m->damaged() && !m->isDT1())
            continue;
        const qint64 location = m->checksumLocation();

        if (!kitMessage) {
            // Setup, trigger, percussion and pattern data are not kept.
            if (!m->checksumValid())
                read.warnings.checksumError(location);
            continue;
        }

        if (!read.sorter) {
            read.sorter.emplace(result.sourceType);
            read.kitBound = kitBoundFor(bytes.size(), read.sorter->layout());
        }
        const KitPackets::Sorter::Taken taken = read.sorter->take(*m, read.warnings);
        if (taken.kind != KitPackets::Sorter::Taken::Placed)
            continue;
        if (taken.sound)
            read.kept.push_back(keep(bytes, *m));
        // The bound counts every kit the data hold, also those skipped: a
        // file of damaged kits is no cheaper to read than a whole one. A
        // file of many tiny kits would cost far more memory than its size:
        // past the bound nothing of it stays.
        if (taken.more && read.sorter->kits().kitsAtLeast() > read.kitBound)
            return tooMany();
        // A damaged packet of a kit is asked about as a bad checksum is: the
        // kit would otherwise load with a hole where the packet belongs.
        // Which copy it belongs to is known only at the end.
        if (taken.flaw == KitPackets::Flaw::Damaged || (taken.sound && !m->checksumValid()))
            read.faults.push_back({taken.occurrence, taken.sound, m->damage,
                                   taken.sound ? location : qint64(m->start), quint8(a2), quint8(a3)});
    }

    if (read.sorter) {
        read.sorter->finish();
        if (read.sorter->kits().kitCount() > read.kitBound)
            return tooMany();
        read.skipped.assign(size_t(read.sorter->kits().kitCount()), false);
    }
    return true;
}

// Makes the kit objects of one read. What a kit lacks comes from the
// module's blank kit, looked up once when a kit first needs it, never from
// another kit of the data.
class KitMaker {
public:
    KitMaker(const QByteArray& bytes, const Hooks& hooks, const DumpRead& read)
        : m_bytes(bytes), m_hooks(hooks), m_read(read), m_module(read.result.sourceType), m_td3(read.td3())
    {
    }

    // The blank kit's packets, looked up on the first call.
    const QList<SysexBlock>& blankBlocks()
    {
        if (!m_blankLooked) {
            m_blankLooked = true;
            const DrumKitPtr blank = m_hooks.makeBlankKit ? m_hooks.makeBlankKit(m_module)
                                                          : Resources::newBlankKit(m_module);
            if (blank) {
                m_blankBlocks = blank->toSysexBlocks();
                m_blankName = blank->getName();
            }
        }
        return m_blankBlocks;
    }

    // The kit object of kit `k`: its packets in packet order, whatever order
    // they came in (a TD-3 kit's name packet names it only after its kit
    // packet), and what it lacks from the blank kit.
    DrumKitPtr build(int k)
    {
        const DrumKitPtr kit = make();
        if (!kit)
            return kit;
        const KitPackets::Sorter& sorter = *m_read.sorter;
        const int number = sorter.kits().kitNumber(k);
        const KitPackets::PacketSet fromBlank = sorter.kits().lacking(k);
        const std::span<const KitPackets::Sorter::Packet> packets = sorter.packetsOf(k);
        auto next = packets.begin();
        const auto deliverPacketsBefore = [&](int packet) {
            for (; next != packets.end() && next->packet < packet; ++next)
                deliver(*kit, m_td3, number, next->packet, m_read.kept[next->taken].payload(m_bytes, m_payload));
        };
        for (const SysexBlock& b : fromBlank.any() ? blankBlocks() : m_blankBlocks) {
            if (b.part < 0 || b.part >= KitPackets::kMaxPackets || !fromBlank.test(size_t(b.part)))
                continue;
            deliverPacketsBefore(static_cast<int>(b.part));
            deliver(*kit, m_td3, number, static_cast<int>(b.part), b.data);
        }
        deliverPacketsBefore(KitPackets::kMaxPackets);
        return kit;
    }

    // The name kit `k` shows without its name packet: the blank kit's where
    // that fills it, else a new kit's. A TD-3 kit's name packet is not the
    // blank kit's to fill: the kit is built to see.
    QString nameWithout(int k)
    {
        if (m_td3) {
            const DrumKitPtr kit = build(k);
            return kit ? kit->getName() : QString();
        }
        if (!blankBlocks().isEmpty())
            return m_blankName;
        const DrumKitPtr kit = drumUtilities::newDrumKit(m_module);
        return kit ? kit->getName() : QString();
    }

    // The name each copy of a mixed number came with, in dump order: from
    // its first packet (a TD-3 kit's from its name packet).
    QStringList copyNames(int number) const
    {
        QStringList names;
        for (const KitPackets::Sorter::Packet& p : m_read.sorter->everyPacket(number, m_td3 ? 1 : 0)) {
            const DrumKitPtr kit = make();
            if (!kit)
                break;
            deliver(*kit, m_td3, number, p.packet, m_read.kept[p.taken].payload(m_bytes));
            names << kit->getName();
        }
        return names;
    }

private:
    DrumKitPtr make() const
    {
        return m_hooks.makeKit ? m_hooks.makeKit(m_module) : drumUtilities::newDrumKit(m_module);
    }

    const QByteArray& m_bytes;
    const Hooks& m_hooks;
    const DumpRead& m_read;
    const QString m_module;
    const bool m_td3;
    QList<SysexBlock> m_blankBlocks;
    QString m_blankName;
    bool m_blankLooked = false;
    QByteArray m_payload;   // a packet's data where they do not stand whole in the dump
};

// The questions about faults, in the order they came, until the user skips
// the kit; then every warning of the read in one box.
void askAboutFaults(UserPrompts& prompts, DumpRead& read, KitMaker& maker)
{
    // Ignored, a damaged packet is not whole enough to go into the kit (what
    // it should have held comes from a blank kit at the end, and its question
    // says so); a bad checksum's data are taken as they are. A packet no copy
    // surely holds goes into no kit: nothing to ask.
    for (const Fault& f : read.faults) {
        const int k = read.sorter->kits().kitOf(f.occurrence);
        if (k < 0 || read.skipped[size_t(k)])
            continue;
        // The blank kit fills the packets of a kit's layout, not an
        // extension packet (a TD-3 kit's name).
        const auto damageExplanation = [&] {
            const bool fromBlank = f.a3 < read.sorter->layout().size() && !maker.blankBlocks().isEmpty();
            QString text
                = kitDamageExplanation(KitPackets::PacketSet().set(f.a3 & (KitPackets::kMaxPackets - 1)), fromBlank);
            // The packet that names the kit: the question says the name
            // Ignore loads it under.
            if (f.a3 == (read.td3() ? 1 : 0))
                text += kitNameNote(read.sorter->kits().kitNumber(k) + 1, maker.nameWithout(k), fromBlank);
            return text;
        };
        const auto explanation = [&] { return f.checksum ? kitChecksumExplanation() : damageExplanation(); };
        if (read.answer([&] { return f.question(); }, explanation) == Skip) {
            read.skipped[size_t(k)] = true;
            ++read.result.kitsLeftOut;
        }
    }

    // Every warning of the read in one box, before the questions about kits
    // short of packets that the warnings may explain.
    if (read.warnings.count() > 0)
        prompts.showMessage(read.warnings.text());
}

// The kits built and asked about: every kit met, in the order each began,
// whole or asked about by number, appended to the list. A mixed number is
// asked about once, for all its kits.
void buildAndAskAboutKits(const Hooks& hooks, KitRowModel& list, DumpRead& read, KitMaker& maker)
{
    Result& result = read.result;
    // The question about a mixed number names each copy that came and says
    // how many kits Ignore loads: every kit of the number not skipped yet
    // that holds a packet that came sound. It says where what they lack
    // comes from.
    const auto askAboutMixed = [&](int number) {
        const KitPackets::Tracker& kits = read.sorter->kits();
        return read.answer(
            [&] {
                const QStringList names = maker.copyNames(number);
                return kitMixedMessage(number + 1, names, kits.copies(number) - int(names.size()),
                                       kits.fewestCopies(number));
            },
            [&] {
                return kitMixedExplanation(!maker.blankBlocks().isEmpty(), kits.kitsOnIgnore(number, read.skipped));
            });
    };

    constexpr int kNotAsked = -2;   // a dismissed question answers -1
    std::vector<int> mixedAnswers(KitPackets::kMaxKitNumbers, kNotAsked);
    read.progress.phase(1.0, qint64(read.skipped.size()));
    list.reserve(list.rowCount() + static_cast<int>(read.skipped.size()));
    for (int k = 0; k < static_cast<int>(read.skipped.size()); ++k) {
        read.progress.at(k);
        if (read.progress.stopped())
            return;
        if (read.skipped[size_t(k)])
            continue;
        const KitPackets::Tracker& kits = read.sorter->kits();
        const int number = kits.kitNumber(k);
        if (read.sorter->mixed(k)) {
            int& a = mixedAnswers[size_t(number)];
            if (a == kNotAsked)
                a = askAboutMixed(number);
            if (a == Skip || !kits.loadsOnIgnore(k)) {
                ++result.kitsLeftOut;
                continue;
            }
        }
        const DrumKitPtr kit = maker.build(k);
        if (!kit)
            continue;
        if (!read.sorter->mixed(k)) {
            // Asked about where it lacks a packet nobody asked about yet (one
            // that never came, or came too short or too long); the question
            // names every packet Ignore takes from the blank kit, damaged
            // ones asked about already among them.
            using KitPackets::Flaw;
            const KitPackets::PacketSet tooShort = kits.flawed(k, Flaw::TooShort), tooLong = kits.flawed(k, Flaw::TooLong);
            if ((kits.missing(k) | tooShort | tooLong).any()) {
                // Named when the packet that names it came (the blank kit fills
                // neither): a TD-3 kit's name packet, or any kit's first packet.
                const bool named = kits.holds(k, 0) || (read.td3() && kits.holds(k, 1));
                const auto explanation = [&] {
                    const bool fromBlank = !maker.blankBlocks().isEmpty();
                    QString text = kitMissingExplanation(fromBlank, kits.lacking(k), tooLong, tooShort);
                    if (!named)
                        text += kitNameNote(number + 1, kit->getName(), fromBlank && !read.td3());
                    return text;
                };
                const auto question = [&] {
                    return kitMissingMessage(number + 1, named ? kit->getName() : QString(), kits.lacking(k), tooShort,
                                             tooLong, kits.flawed(k, Flaw::Damaged));
                };
                if (read.answer(question, explanation) == Skip) {
                    ++result.kitsLeftOut;
                    continue;
                }
            }
        }
        KitRows::appendKitRow(list, kit, qint64(number) + 1);
        if (hooks.processEvents)
            hooks.processEvents();
    }
}

// The conversion: kits of a related module become kits of the selected one.
// Then the kit rows this read left in the list are counted.
void convertKits(const ReadSettings& settings, KitRowModel& list, int firstRow, Result& result)
{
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
}

} // namespace

Result loadSysex(const QByteArray& input, const ReadSettings& settings, KitRowModel& list,
                 UserPrompts& prompts, const Hooks& hooks)
{
    // The walk's messages are views of these bytes, and the questions let
    // events run: a caller's buffer that grows meanwhile (data received)
    // must not move them. Holding a share costs no copy.
    const QByteArray bytes = input;
    const int firstRow = list.rowCount();
    DumpRead read(prompts, settings.sourceType);
    read.progress = ReadProgress(hooks.progress, hooks.stop);
    // A stopped read leaves the list as it found it.
    const auto stopped = [&] {
        if (list.rowCount() > firstRow)
            list.removeRows(firstRow, list.rowCount() - firstRow);
        read.result.stopped = true;
        read.result.kitsLeftOut = 0;
        return read.result;
    };
    if (!walkMessages(bytes, settings, prompts, hooks, read))
        return read.progress.stopped() ? stopped() : read.result;
    KitMaker maker(bytes, hooks, read);
    askAboutFaults(prompts, read, maker);
    buildAndAskAboutKits(hooks, list, read, maker);
    if (read.progress.stopped())
        return stopped();
    convertKits(settings, list, firstRow, read.result);
    return read.result;
}

} // namespace BulkDump

qint64 BulkDump::mostKitsOfADump(const QString& module)
{
    return kitBoundFor(FileBounds::kMaxFileBytes, KitPackets::Layout(module));
}
