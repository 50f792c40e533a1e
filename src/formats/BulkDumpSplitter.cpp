#include "formats/BulkDumpSplitter.h"

#include "formats/DumpWarnings.h"
#include "formats/KitPackets.h"
#include "formats/RepeatedMessages.h"
#include "formats/TdmReader.h"
#include "kits/drumUtilities.h"
#include "sysex/SysexCodec.h"

#include <QStringList>

#include <bitset>
#include <vector>

namespace BulkDumpSplitter {

namespace {

constexpr Part Setup = Part::Setup;
constexpr Part Trig = Part::TriggerBanks;
constexpr Part Kits = Part::DrumKits;
constexpr Part Perc = Part::Percussion;
constexpr Part Patt = Part::Patterns;

constexpr std::array<PartInfo, kPartCount> kParts{{
    {Setup, "Setup Info:", "_Setup.syx"},
    {Trig, "Trigger Banks:", "_Trig.syx"},
    {Kits, "Drum Kits:", "_Kits.syx"},
    {Perc, "Percussion Groups:", "_Perc.syx"},
    {Patt, "User Patterns:", "_Patt.syx"},
}};

// First address bytes of each part, tried in this order. The user patterns
// take two: the pattern information and the pattern data after it.
constexpr PartAddress kTD20Family[] = {
    {0x70, Setup, true}, {0x71, Trig, true}, {0x72, Kits, true},
    {0x73, Perc, true},  {0x74, Patt, true}, {0x75, Patt, false},
};
constexpr PartAddress kTD10Family[] = {
    {0x40, Setup, true}, {0x00, Trig, true}, {0x41, Kits, true},
    {0x44, Perc, true},  {0x10, Patt, true}, {0x11, Patt, false},
};

// Model IDs in the order they are tried. The TD-3 is known and refused: its
// dumps hold nothing to split.
constexpr SplitterModel kModels[] = {
    {QByteArrayView("\x00\x00\x35", 3), "TD-20EXP", kTD20Family},
    {QByteArrayView("\x00\x7A", 2), "TD-20", kTD20Family},
    {QByteArrayView("\x00\x00\x09", 3), "TD-12", kTD20Family},
    {QByteArrayView("\x00\x2D", 2), "TD-10EXP", kTD10Family},
    {QByteArrayView("\x00\x0A", 2), "TD-10", kTD10Family},
    {QByteArrayView("\x00\x20", 2), "TD-8", kTD10Family},
    {QByteArrayView("\x00\x3F", 2), "TD-6", kTD10Family},
    {QByteArrayView("\x00\x76", 2), "TD-3", {}},
};

constexpr qsizetype kExtension = 4;   // ".syx"

// What a file without a Roland message is.
enum class NoSysex { Other, TextDump };

// Whether `input` holds a line the text-dump reader takes as a kit's record
// ("number,hexdata,rest" numbered 147 to 978): a TD-8 text dump, the bulk
// dump of a TD-8 written as text.
bool holdsTextDumpRecord(const QByteArray& input)
{
    for (qsizetype at = 0; at < input.size();) {
        qsizetype end = input.indexOf('\n', at);
        if (end < 0)
            end = input.size();
        const QByteArrayView view = QByteArrayView(input).sliced(at, end - at);
        at = end + 1;
        // A record has two commas at least: any other line is passed over
        // uncopied, as a long file of short lines would cost a copy each.
        if (view.count(',') < 2)
            continue;
        QByteArray line = view.toByteArray();
        line.replace('\r', QByteArray());
        qint64 record = 0;
        QByteArray bytes;
        if (Tdm::parseLine(line, record, bytes) && record >= Tdm::kFirstRecord && record <= Tdm::kLastRecord)
            return true;
    }
    return false;
}

// Why a file gives nothing to split: `refused` is the module of its first
// Roland message, null where the table lacks it; `rolandMessage` false for a
// file without any, which `noSysex` tells more of.
QString notSplitText(const SplitterModel* refused, bool rolandMessage = true, NoSysex noSysex = NoSysex::Other)
{
    QStringList modules;
    for (const SplitterModel& m : kModels) {
        if (!m.refused())
            modules << QLatin1String(m.module);
    }
    const QString last = modules.takeLast();
    const QString splits = QStringLiteral("Split Bulk Dump splits the Sysex bulk dumps of the ")
        + modules.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last + QStringLiteral(". Nothing was split.");
    if (!rolandMessage && noSysex == NoSysex::TextDump)
        return QStringLiteral("The file is a TD-8 text dump, which Split Bulk Dump does not take. ") + splits;
    if (!rolandMessage)
        return QStringLiteral("The file holds no Roland Sysex message: it is no Sysex bulk dump. ") + splits;
    if (refused)
        return QStringLiteral("The file is a ") + QLatin1String(refused->module)
            + QStringLiteral(" dump, which holds nothing but kits. ") + splits;
    return QStringLiteral("The file is a Sysex dump of a module Split Bulk Dump does not know. ") + splits;
}

// What a scan that went to the end of the dump says: its warnings, or why it
// gave nothing to split.
QString endText(const QByteArray& input, const ScanResult& result, const DumpWarnings& warnings)
{
    if (!result.model)
        return notSplitText(nullptr, false, holdsTextDumpRecord(input) ? NoSysex::TextDump : NoSysex::Other);
    const QString text = warnings.text();
    if (text.isEmpty() && !result.filesAvailable)
        return QStringLiteral("The dump holds no message of its setup, trigger banks, kits, percussion groups or "
                              "patterns: there is nothing to save.");
    return text;
}

} // namespace

std::span<const PartInfo, kPartCount> parts() { return kParts; }

const SplitterModel* modelFor(QByteArrayView modelId)
{
    for (const SplitterModel& m : kModels) {
        if (m.modelId == modelId)
            return &m;
    }
    return nullptr;
}

std::optional<PartAddress> classify(const SplitterModel& model, quint8 firstByte)
{
    for (const PartAddress& a : model.addresses) {
        if (a.firstByte == firstByte)
            return a;
    }
    return std::nullopt;
}

std::array<QString, kPartCount> partFileNames(const QString& fileName)
{
    const bool syx = fileName.size() >= kExtension && fileName.right(kExtension).toLower() == QLatin1String(".syx");
    const QString base = syx ? fileName.left(fileName.size() - kExtension) : fileName;
    std::array<QString, kPartCount> names;
    for (const PartInfo& p : kParts)
        names[static_cast<size_t>(p.part)] = base + QLatin1String(p.suffix);
    return names;
}


namespace {

// The message as the parts keep it: status, device ID and model ID as read,
// the address, the data (checksum included), F7h.
QByteArray storedForm(const Sysex::Message& m)
{
    QByteArray stored = Sysex::header(m.modelId, m.status, m.device);
    for (const quint8 b : m.address)
        stored += static_cast<char>(b);
    stored += m.data;
    stored += static_cast<char>(Sysex::kEnd);
    return stored;
}

// The first thing found wrong with a kit of the dump.
struct KitFault {
    enum Kind : quint8 { None, Checksum, Damaged };
    qint64 location = 0;   // the checksum byte, or the damaged message's first byte
    int occurrence = -1;   // the packet's, for the kit it is sorted into
    Kind kind = None;
    quint8 packet = 0;
    Sysex::Damage damage = Sysex::Damage::None;
};

// The kit messages of the dump, sorted by the kit their address names.
class KitSorter {
public:
    KitSorter(const QByteArray& dump, const SplitterModel& model, DumpWarnings& warnings)
        : m_dump(dump), m_model(model), m_warnings(warnings), m_kits(QLatin1String(model.module))
    {
    }

    void take(const Sysex::Message& m)
    {
        const KitPackets::Sorter::Taken taken = m_kits.take(m, m_warnings);
        if (taken.kind != KitPackets::Sorter::Taken::Placed)
            return;
        // A whole packet not as long as its place is named by its length
        // with the packets its kit lacks.
        if (taken.flaw == KitPackets::Flaw::Damaged || (taken.sound && !m.checksumValid())) {
            m_faults.push_back(taken.sound ? KitFault{m.checksumLocation(), taken.occurrence, KitFault::Checksum,
                                                      quint8(m.address[2]), m.damage}
                                           : KitFault{m.start, taken.occurrence, KitFault::Damaged,
                                                      quint8(m.address[2]), m.damage});
        }
    }

    // The whole kits' messages, kit after kit in the order they began and
    // each kit's packets in packet order; every other kit is named in the
    // warnings with why it was left out, each copy of a mixed number too.
    QByteArray wholeKits()
    {
        // A dump of a million damaged tiny kits has as many faults: the room
        // the list grew by is given back before the kits are sorted.
        m_faults.shrink_to_fit();
        m_kits.finish();
        const KitPackets::Tracker& kits = m_kits.kits();
        // The first thing found wrong with each kit.
        std::vector<KitFault> faultOf(size_t(kits.kitCount()));
        for (const KitFault& f : m_faults) {
            const int k = kits.kitOf(f.occurrence);
            if (k >= 0 && faultOf[size_t(k)].kind == KitFault::None)
                faultOf[size_t(k)] = f;
        }
        QByteArray part;
        qint64 leftOut = 0;
        // Past the listed ones only their count shows: their texts are not
        // even made (a hostile dump leaves out a million kits).
        const auto listed = [&] { return leftOut < DumpWarnings::kKitsListed; };
        const auto leaveOut = [&](const QString& what) {
            m_warnings.kitLeftOut(listed() ? what : QString());
            ++leftOut;
        };
        std::bitset<KitPackets::kMaxKitNumbers> mixedNamed;
        for (int k = 0; k < kits.kitCount(); ++k) {
            const std::span<const KitPackets::Sorter::Packet> packets = m_kits.packetsOf(k);
            const KitFault& fault = faultOf[size_t(k)];
            const bool mixed = m_kits.mixed(k);
            if (fault.kind == KitFault::None && kits.whole(k) && !mixed) {
                for (const KitPackets::Sorter::Packet& p : packets)
                    part += storedForm(messageAt(p.start));
                continue;
            }
            const int number = kits.kitNumber(k);
            if (!listed() && !mixed) {
                leaveOut(QString());
                continue;
            }
            if (mixed) {
                // Every copy of the number that came, each by the name it
                // came with where its first packet names it.
                if (mixedNamed.test(size_t(number)))
                    continue;
                mixedNamed.set(size_t(number));
                QStringList names;
                for (const KitPackets::Sorter::Packet& p : m_kits.everyPacket(number, 0)) {
                    if (!listed())
                        break;
                    const Sysex::Message first = messageAt(p.start);
                    names << (first.checksumValid() ? nameIn(first) : QString());
                }
                for (int c = 0; c < kits.copies(number); ++c) {
                    const QString name = c < names.size() ? names[c] : QString();
                    leaveOut(listed() ? KitPackets::kitText(number + 1, name) + QStringLiteral(": ")
                                            + KitPackets::mixedText()
                                      : QString());
                }
                continue;
            }
            // Named by a first packet that came sound, its checksum right.
            QString name;
            if (!packets.empty() && packets.front().packet == 0) {
                if (const Sysex::Message first = messageAt(packets.front().start); first.checksumValid())
                    name = nameIn(first);
            }
            QStringList why;
            if (fault.kind != KitFault::None) {
                why << (fault.kind == KitFault::Checksum ? DumpWarnings::checksumText(fault.location)
                                                         : DumpWarnings::damageText(fault.damage, fault.location))
                           + QStringLiteral(" (") + KitPackets::packetsText(KitPackets::PacketSet().set(fault.packet))
                           + QLatin1Char(')');
            }
            using KitPackets::Flaw;
            if (const QString lacks = KitPackets::faultsText({}, kits.flawed(k, Flaw::TooShort),
                                                             kits.flawed(k, Flaw::TooLong), kits.missing(k));
                !lacks.isEmpty())
                why << lacks;
            leaveOut(KitPackets::kitText(number + 1, name) + QStringLiteral(": ") + why.join(QStringLiteral("; ")));
        }
        return part;
    }

private:
    Sysex::Message messageAt(qsizetype start) const
    {
        qsizetype pos = start;
        return *Sysex::nextMessage(m_dump, pos);
    }

    // The kit's name as its first packet carries it.
    QString nameIn(const Sysex::Message& first) const
    {
        const DrumKitPtr kit = drumUtilities::newDrumKit(QLatin1String(m_model.module));
        if (!kit)
            return QString();
        kit->addSysex(0, first.payload());
        return kit->getName();
    }

    const QByteArray& m_dump;
    const SplitterModel& m_model;
    DumpWarnings& m_warnings;
    KitPackets::Sorter m_kits;
    std::vector<KitFault> m_faults;   // in dump order
};

// The dump's model, from the first message that names one whole; false
// when the splitter refuses it, with the result saying why.
bool identify(ScanResult& result, const Sysex::Message& m)
{
    const SplitterModel* model = modelFor(m.modelId);
    if (!model || model->refused()) {
        result.warning = notSplitText(model);
        return false;
    }
    result.model = model;
    result.identified = true;
    return true;
}

} // namespace

ScanResult scan(const QByteArray& input, const ScanHooks& hooks)
{
    // The walk's messages are views of these bytes, and the hooks may let
    // events run: a share of them holds still whatever the caller's buffer
    // does meanwhile, at no copy.
    const QByteArray dump = input;
    ScanResult result;
    DumpWarnings warnings;
    // Setup, trigger, percussion and pattern messages: a bad one withholds
    // the messages of these parts after it until a good first packet.
    bool dropping = false;
    std::optional<KitSorter> kits;
    RepeatedMessages repeats;
    const auto messageDone = [&hooks] {
        if (hooks.messageDone)
            hooks.messageDone();
    };
    qsizetype pos = 0;
    while (auto m = Sysex::nextMessage(dump, pos)) {
        // Stopped, the scan keeps nothing: no part is offered half full.
        if (hooks.stop && hooks.stop()) {
            ScanResult none;
            none.stopped = true;
            return none;
        }
        if (!result.model && m->modelIdWhole && !identify(result, *m))
            return result;
        // The part of a message whose address was read.
        PartAddress target{0, Setup, false};
        bool matched = false;
        if (m->addressWhole && result.model) {
            if (const auto found = classify(*result.model, m->address[0])) {
                target = *found;
                matched = true;
            }
        }
        // A repeat is stored once.
        const bool kitMessage = matched && target.part == Kits;
        if (repeats.readOnce(*m, kitMessage, result.model ? QLatin1String(result.model->module) : QString())) {
            warnings.repeatedMessage(*m, kitMessage);
            messageDone();
            continue;
        }
        if (kitMessage && (m->damaged() || m->isDT1())) {
            // Kit packets go to the kit their address names; only whole kits
            // reach the kits part, at the end.
            if (!m->damaged() && hooks.partMessage)
                hooks.partMessage(target.part, target.namesPart);
            if (!kits)
                kits.emplace(dump, *result.model, warnings);
            kits->take(*m);
            messageDone();
            continue;
        }
        if (m->damaged()) {
            // Never stored, and the drop state is left alone: the damage
            // costs this message only. A message the dump ends inside is
            // reported too, or a part file would be saved short unawares.
            warnings.damagedMessage(*m);
            messageDone();
            continue;
        }
        if (!m->isDT1())
            continue;

        const bool good = m->checksumValid();
        if (matched) {
            if (hooks.partMessage)
                hooks.partMessage(target.part, target.namesPart);
            if (m->address[2] == 0x00)
                dropping = false;
            if (!good) {
                dropping = true;
                warnings.checksumError(m->checksumLocation());
            }
            if (!dropping) {
                result.parts[static_cast<size_t>(target.part)] += storedForm(*m);
                result.filesAvailable = true;
            }
        } else {
            if (hooks.unmatchedMessage)
                hooks.unmatchedMessage();
            if (!good)
                warnings.checksumError(m->checksumLocation());
        }
        messageDone();
    }
    if (kits) {
        QByteArray& part = result.parts[static_cast<size_t>(Kits)];
        part = kits->wholeKits();
        result.filesAvailable = result.filesAvailable || !part.isEmpty();
    }
    result.warning = endText(input, result, warnings);
    return result;
}

} // namespace BulkDumpSplitter
