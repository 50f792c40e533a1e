#pragma once
// Fixture builders for TD-20 / TD-20EXP / TD-12 kit tests.

#include "kits/drumUtilities.h"
#include "kits/gen2DrumKit.h"

#include <QByteArray>
#include <QList>

#include <memory>
#include <random>

namespace gen2Test {

using Gen2Ptr = std::shared_ptr<gen2DrumKit>;

inline QByteArray randomImage(qsizetype size, unsigned seed)
{
    std::mt19937 gen(seed);
    QByteArray b(size, '\0');
    for (auto& c : b)
        c = static_cast<char>(gen() & 0xFF);
    return b;
}

// A 148-byte common block: the name, then bytes that show their position.
inline QByteArray commonBlock(const QByteArray& name = "Test Kit")
{
    QByteArray c(148, '\0');
    for (int i = 0; i < 148; ++i)
        c[i] = static_cast<char>((i * 3 + 1) & 0xFF);
    const QByteArray n = name.left(12).leftJustified(12, ' ');
    c.replace(0, 12, n);
    return c;
}

// A 136-byte record whose every byte tells pad and position apart.
inline QByteArray padRecord(int pad)
{
    QByteArray r(136, '\0');
    for (int i = 0; i < 136; ++i)
        r[i] = static_cast<char>((pad * 40 + i) & 0xFF);
    return r;
}

// A record of one pad with the given head and rim instrument IDs.
inline QByteArray recordWithIds(int headId, int rimId, int pad = 1)
{
    QByteArray r = padRecord(pad);
    r[12] = static_cast<char>(headId & 0xFF);
    r[13] = static_cast<char>((headId >> 8) & 0xFF);
    r[80] = static_cast<char>(rimId & 0xFF);
    r[81] = static_cast<char>((rimId >> 8) & 0xFF);
    return r;
}

// A complete kit filled from an image, the way backups fill it.
inline Gen2Ptr kitFromImage(const QString& module, const QByteArray& image)
{
    auto kit = std::make_shared<gen2DrumKit>(module);
    kit->setCommon(image.left(148));
    for (qint64 n = 1; n <= kit->instrumentCount(); ++n)
        kit->setInstrument(n, image.mid(148 + 136 * (n - 1), 136));
    return kit;
}

// A complete kit with distinct records for each pad.
inline Gen2Ptr patternedKit(const QString& module, const QByteArray& name = "Test Kit")
{
    auto kit = std::make_shared<gen2DrumKit>(module);
    kit->setCommon(commonBlock(name));
    for (qint64 n = 1; n <= kit->instrumentCount(); ++n)
        kit->setInstrument(n, padRecord(static_cast<int>(n)));
    return kit;
}

// The parts of a packed rendering, each with its closing F7.
inline QList<QByteArray> partsOf(const QByteArray& rendering)
{
    QList<QByteArray> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i < rendering.size(); ++i) {
        if (static_cast<quint8>(rendering[i]) == 0xF7) {
            parts.append(rendering.mid(start, i - start + 1));
            start = i + 1;
        }
    }
    return parts;
}

// An instrument list of the given IDs, named "Inst <id>", shown as id + 1.
inline void loadInstruments(std::initializer_list<qint64> ids)
{
    drumUtilities::InstrumentTable table;
    for (qint64 id : ids)
        table.insert(id, {QStringLiteral("Inst %1").arg(id), id + 1});
    drumUtilities::state().instruments = table;
}

} // namespace gen2Test
