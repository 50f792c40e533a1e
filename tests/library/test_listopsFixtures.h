#pragma once
// Fixtures of the list-operation tests: two row models with the operations
// over them, scripted prompts that also answer the instrument chooser, TD-30
// kits whose pads carry distinct instruments and bytes, and setup objects.

#include "kits/newGenKitFixtures.h"
#include "support/ScriptedPrompts.h"

#include "backup/TD0SetupInfo.h"
#include "kits/Functions.h"
#include "library/RowFunctions.h"
#include "kits/TD30DrumKit.h"
#include "kits/drumUtilities.h"
#include "library/KitListOps.h"
#include "library/KitRowModel.h"

#include <gtest/gtest.h>

namespace listops {

// Prompts that also answer the instrument chooser from a queue and record
// the top-level captions of each chooser shown.
class Prompts : public ScriptedPrompts {
public:
    QQueue<QString> instrumentAnswers;
    int choosersShown = 0;
    QString chooseInstrument(const drumUtilities::InstrumentMenuItem&) override
    {
        ++choosersShown;
        return instrumentAnswers.isEmpty() ? QString() : instrumentAnswers.dequeue();
    }
};

// A pad-map dialog that answers with a fixed map (or cancels).
class MapChooser : public drumUtilities::PadMapChooser {
public:
    QVector<qint64> answer;   // empty: cancel
    bool erase = false;
    int shown = 0;
    bool choosePadMap(const drumUtilities::PadMapRequest&, QVector<qint64>& map,
                      bool& erasePadPattern) override
    {
        ++shown;
        if (answer.isEmpty())
            return false;
        map = answer;
        erasePadPattern = erase;
        return true;
    }
};

// Instruments "Inst 0" ... "Inst 59" with IDs 0 ... 59, in two groups.
inline void loadInstruments()
{
    QString xml = QStringLiteral("<InstrumentList><MenuItem><InstrumentName>Low</InstrumentName>");
    for (int id = 0; id < 60; ++id) {
        if (id == 30)
            xml += QStringLiteral("</MenuItem><MenuItem><InstrumentName>High</InstrumentName>");
        xml += QStringLiteral("<MenuItem><InstrumentName ID=\"%1\" NUM=\"%2\">Inst %1</InstrumentName></MenuItem>")
                   .arg(id)
                   .arg(id + 1);
    }
    xml += QStringLiteral("</MenuItem></InstrumentList>");
    drumUtilities::initInstruments(xml);
}

// A TD-30 kit named `name`: pad p has head instrument `seed + p` and rim
// `seed + p + 20` (IDs), over bytes that differ per kit and pad.
inline DrumKitPtr td30Kit(const QString& name, int seed = 0)
{
    auto kit = std::make_shared<TD30DrumKit>();
    kit->setCommon(newgen::pattern(TD30DrumKit::commonLength, 1000 + seed));
    kit->changeName(name);
    for (int p = 1; p <= TD30DrumKit::padCount; ++p) {
        kit->setInstrument(p, newgen::pattern(TD30DrumKit::recordLength, 100 * seed + p));
        kit->changeInstrument(p, true, seed + p);
        kit->changeInstrument(p, false, seed + p + 20);
    }
    return kit;
}

inline std::shared_ptr<TD0SetupInfo> setup(const QString& label, int items = 3)
{
    auto s = std::make_shared<TD0SetupInfo>();
    s->folderName = QStringLiteral("TD-30 Setup Info");
    s->internalName = label;
    const char* names[] = {"Info", "Trig", "Perc", "Patt"};
    for (int i = 0; i < items; ++i)
        s->addItem(QLatin1String(names[i % 4]), QByteArray(8, char('a' + i)), label);
    return s;
}

// Column `column` of every row, top to bottom.
inline QStringList column(const KitRowModel& m, int column)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.cell(r, column);
    return out;
}

inline QList<int> selectedRows(const KitRowModel& m)
{
    QList<int> out;
    for (int r = 0; r < m.rowCount(); ++r)
        if (m.isSelected(r))
            out << r;
    return out;
}

class ListOpsTest : public ::testing::Test {
protected:
    KitRowModel oldList;
    KitRowModel newList;
    Prompts prompts;
    MapChooser chooser;
    KitListOps ops{oldList, newList, prompts};
    int captionUpdates = 0;
    QStringList fieldTexts;

    void SetUp() override
    {
        drumUtilities::resetState();
        drumUtilities::state().padMapChooser = &chooser;
        loadInstruments();
        useModel("TD-30", 100);
        ops.hooks.updateNewGroup = [this] { ++captionUpdates; };
        ops.hooks.setKitNumberField = [this](const QString& t) { fieldTexts << t; };
    }
    void TearDown() override { drumUtilities::resetState(); }

    void useModel(const QString& model, qint64 maxKits)
    {
        ops.settings.destType = model;
        ops.settings.sourceType = model;
        ops.settings.maxKitCount = maxKits;
        ops.settings.padNames = drumUtilities::padNameList(model);
    }

    // Source list: [setup?] then kits "Src 1" ... "Src n" numbered 1 ... n.
    void fillSource(int kits, bool withSetup = false)
    {
        for (int k = 1; k <= kits; ++k)
            KitListOps::appendKitRow(oldList, td30Kit(QStringLiteral("Src %1").arg(k), k),
                                     QString::number(k));
        if (withSetup)
            KitListOps::insertSetupRow(oldList, setup(QStringLiteral("SRCBACKUP")), QStringLiteral("TD0"));
    }

    // New library: [setup?] then kits named by `names`, numbered from 1.
    void fillNew(const QStringList& names, bool withSetup = false)
    {
        int seed = 30;
        for (const QString& n : names)
            KitListOps::appendKitRow(newList, td30Kit(n, seed++));
        if (withSetup)
            KitListOps::insertSetupRow(newList, setup(QStringLiteral("NEWBACKUP")), QStringLiteral("TD0"));
        ops.renumberNewLibrary();
    }

    int rowOf(const KitRowModel& m, const QString& name) const
    {
        for (int r = 0; r < m.rowCount(); ++r)
            if (m.isKitRow(r) && m.cell(r, 0) == name)
                return r;
        return -1;
    }
};

} // namespace listops
