#pragma once
// Fixtures of the editor tests: an instrument list with one instrument of
// each COSM type, TD-20 / TD-20EXP / TD-12 kits whose pads hold chosen
// instruments and COSM codes, kit lists in the row model, and prompts that
// also script the instrument chooser.

#include "backup/TD0SetupInfo.h"
#include "editors/EditorContext.h"
#include "formats/ModuleSettings.h"
#include "widgets/ShellDialogs.h"
#include "kits/drumUtilities.h"
#include "kits/gen2DrumKit.h"
#include "library/KitRowModel.h"
#include "support/ScriptedPrompts.h"

#include <QQueue>
#include <memory>

namespace editorTest {

// IDs by COSM type (on a TD-20 kit): 0 kick, 70 snare, 150 tom, 292 hi-hat,
// 310 cymbal, 561 extended kick, 581 type 11, 999 none of them.
inline const char* kInstrumentList = R"(<?xml version="1.0"?>
<Instruments>
  <MenuItem>
    <InstrumentName>Drums</InstrumentName>
    <MenuItem><InstrumentName ID="0" NUM="1">Kick A</InstrumentName></MenuItem>
    <MenuItem><InstrumentName ID="1" NUM="2">Kick B</InstrumentName></MenuItem>
    <MenuItem><InstrumentName ID="70" NUM="71">Snare A</InstrumentName></MenuItem>
    <MenuItem><InstrumentName ID="150" NUM="151">Tom A</InstrumentName></MenuItem>
  </MenuItem>
  <MenuItem><InstrumentName ID="292" NUM="293">HiHat A</InstrumentName></MenuItem>
  <MenuItem><InstrumentName ID="310" NUM="311">Crash A</InstrumentName></MenuItem>
  <MenuItem><InstrumentName ID="561" NUM="562">Kick X</InstrumentName></MenuItem>
  <MenuItem><InstrumentName ID="581" NUM="582">Perc X</InstrumentName></MenuItem>
</Instruments>)";

constexpr int kKick = 0, kSnare = 70, kTom = 150, kHiHat = 292, kCymbal = 310, kKickX = 561, kOther = 581,
              kNone = 999;

// COSM codes of one layer (as stored).
struct Layer {
    int id = kKick;
    int tuning = 0;
    int head = 0, mic = 0, muffling = 0, depth = 0, buzz = 0, beater = 0;
};

inline void putLayer(QByteArray& r, int base, const Layer& l)
{
    r[base + 12] = static_cast<char>(l.id & 0xFF);
    r[base + 13] = static_cast<char>((l.id >> 8) & 0xFF);
    r[base + 56] = static_cast<char>(l.tuning & 0xFF);
    r[base + 57] = static_cast<char>((l.tuning >> 8) & 0xFF);
    r[base + 58] = static_cast<char>(l.head);
    r[base + 59] = static_cast<char>(l.mic);
    r[base + 60] = static_cast<char>(l.muffling);
    r[base + 61] = static_cast<char>(l.depth);
    r[base + 62] = static_cast<char>(l.buzz);
    r[base + 63] = static_cast<char>(l.beater);
}

// A pad record with the two layers; the bytes no layer sets tell pads apart.
inline QByteArray record(int pad, const Layer& head, const Layer& rim = Layer{})
{
    QByteArray r(136, '\0');
    for (int i = 0; i < 136; ++i)
        r[i] = static_cast<char>((pad * 7 + i) & 0x7F);
    putLayer(r, 0, head);
    putLayer(r, 68, rim);
    return r;
}

// A complete kit; pad p holds a kick with tuning p on both layers unless
// `layers` names its head layer.
inline std::shared_ptr<gen2DrumKit> kit(const QString& module, const QString& name,
                                        const QList<Layer>& heads = {})
{
    auto k = std::make_shared<gen2DrumKit>(module);
    QByteArray common(148, '\0');
    for (int i = 0; i < 148; ++i)
        common[i] = static_cast<char>((i * 5 + 3) & 0x7F);
    common.replace(0, 12, name.toLatin1().leftJustified(12, ' ', true));
    k->setCommon(common);
    for (int p = 1; p <= k->instrumentCount(); ++p) {
        Layer h;
        h.tuning = p;
        if (p <= heads.size())
            h = heads[p - 1];
        Layer rim;
        rim.tuning = -p;
        k->setInstrument(p, record(p, h, rim));
    }
    return k;
}

// The bytes of every kit of a list, row by row (empty for rows without one).
inline QList<QByteArray> kitBytes(const KitRowModel& list)
{
    QList<QByteArray> out;
    for (int r = 0; r < list.rowCount(); ++r)
        out << (list.kitAt(r) ? list.kitAt(r)->toBinary() : QByteArray());
    return out;
}

// A list of kit rows numbered from `firstNumber`, with a setup row first
// when `setup` is given.
inline void fillList(KitRowModel& list, const QList<DrumKitPtr>& kits, int firstNumber = 1,
                     const std::shared_ptr<TD0SetupInfo>& setup = nullptr)
{
    if (setup) {
        list.addRow({QStringLiteral("TD-20 Setup"), QStringLiteral("BACKUP1"), QStringLiteral("TD0")}, true);
        CellTag tag;
        tag.setup = setup;
        list.setCellTag(0, 1, tag);
    }
    for (int i = 0; i < kits.size(); ++i) {
        const int r = list.addRow({kits[i]->getName(), kits[i]->getComment(), QString::number(firstNumber + i)},
                                  true);
        CellTag tag;
        tag.kit = kits[i];
        list.setCellTag(r, 0, tag);
    }
}

class EditorPrompts : public ScriptedPrompts {
public:
    QQueue<QString> instrumentAnswers;  // tags chosen; empty: dismissed
    int instrumentMenus = 0;
    QString chooseInstrument(const drumUtilities::InstrumentMenuItem&) override
    {
        ++instrumentMenus;
        return instrumentAnswers.isEmpty() ? QString() : instrumentAnswers.dequeue();
    }
};

// The context the main window hands an editor: the model's own settings,
// "First Kit #:" at 1.
inline EditorContext contextFor(const QString& model, UserPrompts* prompts = nullptr,
                                ShellDialogs* dialogs = nullptr)
{
    const ModuleSettings& s = ModuleSettingsTable::forModel(model);
    EditorContext c;
    c.modelName = model;
    c.moduleID = s.moduleID;
    c.kitBaseAddress = s.kitBaseAddress;
    c.maxKitCount = s.maxKitCount;
    c.kitNameLen = s.kitNameLen;
    c.firstKitNumberText = QStringLiteral("1");
    c.prompts = prompts;
    c.dialogs = dialogs;
    return c;
}

// A send dialog that keeps what each Send hands it.
class RecordingSends : public ShellDialogs {
public:
    struct Send { QString name; QByteArray bytes; QWidget* within; StreamKits kits = {}; };
    QList<Send> sends;
    void sendSysex(const QString& name, const QByteArray& bytes, QWidget* within) override
    {
        sends.append({name, bytes, within});
    }
    void sendKits(const QString& name, const QByteArray& bytes, const StreamKits& kits, QWidget* within) override
    {
        sends.append({name, bytes, within, kits});
    }
};

} // namespace editorTest
