#include "formats/BulkDumpSplitter.h"

#include "formats/DumpWarnings.h"
#include "sysex/SysexCodec.h"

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

std::optional<std::array<QString, kPartCount>> partFileNames(const QString& fileName)
{
    if (fileName.size() < kExtension || fileName.right(kExtension).toLower() != QLatin1String(".syx"))
        return std::nullopt;
    const QString base = fileName.left(fileName.size() - kExtension);
    std::array<QString, kPartCount> names;
    for (const PartInfo& p : kParts)
        names[static_cast<size_t>(p.part)] = base + QLatin1String(p.suffix);
    return names;
}


ScanResult scan(const QByteArray& dump, const ScanHooks& hooks)
{
    ScanResult result;
    DumpWarnings warnings;
    bool dropping = false;
    qsizetype pos = 0;
    while (auto m = Sysex::nextMessage(dump, pos)) {
        if (!result.model && m->modelIdWhole) {
            const SplitterModel* model = modelFor(m->modelId);
            if (!model || model->refused())
                return result;
            result.model = model;
            result.identified = true;
        }
        if (m->damaged()) {
            // Never stored, and the drop state is left alone: the damage
            // costs this message only. A message the dump ends inside is
            // reported too, or a part file would be saved short unawares.
            warnings.damagedMessage(*m);
            if (hooks.messageDone)
                hooks.messageDone();
            continue;
        }
        if (!m->isDT1())
            continue;

        const bool good = m->checksumValid();
        if (const auto target = classify(*result.model, m->address[0])) {
            if (hooks.partMessage)
                hooks.partMessage(target->part, target->namesPart);
            if (m->address[2] == 0x00)
                dropping = false;
            if (!good) {
                dropping = true;
                warnings.checksumError(m->checksumLocation());
            }
            if (!dropping) {
                QByteArray& part = result.parts[static_cast<size_t>(target->part)];
                part += Sysex::header(m->modelId, m->status, m->device);
                for (const quint8 b : m->address)
                    part += static_cast<char>(b);
                part += m->data;
                part += static_cast<char>(Sysex::kEnd);
                result.filesAvailable = true;
            }
        } else {
            if (hooks.unmatchedMessage)
                hooks.unmatchedMessage();
            if (!good)
                warnings.checksumError(m->checksumLocation());
        }
        if (hooks.messageDone)
            hooks.messageDone();
    }
    result.warning = warnings.text();
    return result;
}

} // namespace BulkDumpSplitter
