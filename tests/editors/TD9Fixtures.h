#pragma once
// Fixtures of the TD-9 editor tests: an instrument list with one instrument
// of each COSM type (numbered as the module numbers them, ID = number - 1),
// and TD-9 kits whose bytes differ from pad to pad.

#include "kits/td9DrumKit.h"

#include <QString>
#include <memory>

namespace td9Test {

// IDs by COSM type: 0 kick, 59 snare, 149 tom, 269 hi-hat, 299 cymbal,
// 39 other; 900 is not in the list.
inline const char* kInstrumentList = R"(<?xml version="1.0"?>
<InstrumentList model="TD-9">
  <MenuItem>
    <InstrumentName>Instruments 1-300</InstrumentName>
    <MenuItem><InstrumentName ID="0" NUM="1">Kick 1</InstrumentName></MenuItem>
    <MenuItem><InstrumentName ID="39" NUM="40">Other 40</InstrumentName></MenuItem>
    <MenuItem><InstrumentName ID="59" NUM="60">Snare 60</InstrumentName></MenuItem>
    <MenuItem><InstrumentName ID="149" NUM="150">Tom 150</InstrumentName></MenuItem>
    <MenuItem><InstrumentName ID="269" NUM="270">HiHat 270</InstrumentName></MenuItem>
    <MenuItem><InstrumentName ID="299" NUM="300">Cymbal 300</InstrumentName></MenuItem>
  </MenuItem>
</InstrumentList>)";

constexpr int kKick = 0, kOther = 39, kSnare = 59, kTom = 149, kHiHat = 269, kCymbal = 299, kUnplaced = 900;

// A complete TD-9 kit: every byte of the common block and the records set
// to a pattern, then values in range for what the editor shows: a kick on
// every head, a snare on every rim, kit settings within their ranges.
inline std::shared_ptr<td9DrumKit> kit(const QString& name, const QString& comment = QString(), int seed = 0)
{
    auto k = std::make_shared<td9DrumKit>();
    QByteArray common(76, '\0');
    for (int i = 0; i < 76; ++i)
        common[i] = static_cast<char>((i * 3 + seed) & 0x3F);
    k->setCommon(common);
    k->changeName(name);
    k->changeComment(comment);
    for (int p = 1; p <= 11; ++p) {
        QByteArray r(96, '\0');
        for (int i = 0; i < 96; ++i)
            r[i] = static_cast<char>((p * 11 + i + seed) & 0x1F);
        k->setInstrument(p, r);
        k->changeInstrument(p, true, kKick);
        k->changeInstrument(p, false, kSnare);
        for (bool head : {true, false}) {
            k->setInstrMuffling(p, head, 1);
            k->setFixedHiHat(p, head, 2);
            k->setCymbalSize(p, head, 10 + p);
            k->setDecay_Sustain(p, head, 20 + p);
            k->setInstrTuning(p, head, head ? p : -p);
            k->setInstrPanning(p, head, 15);
        }
    }
    k->setEQSwitch(0);
    k->setEQLoGain(0);
    k->setEQHiGain(3);
    k->setXStickSwitch(1);
    return k;
}

} // namespace td9Test
