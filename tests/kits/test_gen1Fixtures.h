#pragma once
// Builders for first-generation kit fixtures. Every data byte depends on its
// position and on a seed, so a field read or written at a wrong offset, or a
// byte taken from the wrong record, shows.

#include "kits/drumUtilities.h"
#include "kits/gen1DrumKit.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <memory>

namespace gen1test {

// Data bytes per block. The TD-8 pad block is 2B hex bytes long; the TD-8
// common block and the TD-6 blocks take the lengths the TD-8/TD-6
// conversion works with. The TD-10 lengths are long enough for every field
// the kit touches (the TD-10EXP tail fields end at byte 59).
constexpr int kTD8CommonData = 25;
constexpr int kTD8PadData = 43;
constexpr int kTD10PadData = 60;

// `dataLength` bytes 1..n holding (seed * 11 + n) mod 112, then F7. Within one
// block every byte differs; two seeds below 112 apart differ at every byte.
inline QByteArray block(int dataLength, int seed)
{
    QByteArray b;
    for (int n = 1; n <= dataLength; ++n)
        b.append(static_cast<char>((seed * 11 + n) % 112));
    b.append(char(0xF7));
    return b;
}

// A common block whose first 8 bytes are `name` padded with blanks.
inline QByteArray commonBlock(const QByteArray& name, int dataLength = kTD8CommonData, int seed = 50)
{
    QByteArray b = block(dataLength, seed);
    QByteArray field = name.left(8);
    field.append(QByteArray(8 - field.size(), ' '));
    b.replace(0, 8, field);
    return b;
}

// The byte at 1-based `pos`.
inline int at(const QByteArray& b, int pos) { return static_cast<quint8>(b[pos - 1]); }

// Length of one pad record's data for `model`.
inline int padDataLength(const QString& model)
{
    return model.startsWith(QLatin1String("TD-10")) ? kTD10PadData : kTD8PadData;
}

// A complete kit: the common block and 12 pad records (pad p with seed p),
// fed through addSysex as the SysEx reader does.
inline std::shared_ptr<gen1DrumKit> fullKit(const QString& model, const QByteArray& name = "Kit One")
{
    auto kit = std::make_shared<gen1DrumKit>();
    kit->addSysex(0, commonBlock(name));
    for (int pad = 1; pad <= 12; ++pad)
        kit->addSysex(pad, block(padDataLength(model), pad));
    return kit;
}

// Every test starts and ends with a fresh kit-model state.
class Gen1Test : public ::testing::Test {
protected:
    void SetUp() override { drumUtilities::resetState(); }
    void TearDown() override { drumUtilities::resetState(); }
    static void select(const QString& model) { drumUtilities::setSelectedModel(model); }
};

} // namespace gen1test
