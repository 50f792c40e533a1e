#include "support/SysexBuilder.h"

namespace SysexBuilder {

QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray r;
    for (int v : values)
        r.append(static_cast<char>(v));
    return r;
}

quint8 checksum(const QByteArray& addressAndData)
{
    int sum = 0;
    for (char c : addressAndData)
        sum += static_cast<quint8>(c);
    return static_cast<quint8>((128 - sum % 128) % 128);
}

QByteArray Dt1::build() const
{
    QByteArray body = bytes({a1, a2, a3, a4}) + data;
    QByteArray r;
    r.append(static_cast<char>(status));
    r.append('\x41');
    r.append(static_cast<char>(device));
    r.append(modelId);
    r.append('\x12');
    r.append(body);
    r.append(static_cast<char>((checksum(body) + checksumDelta) & 0x7F));
    r.append('\xF7');
    return r;
}

QByteArray message(const QByteArray& modelId, int a1, int a2, int a3, const QByteArray& data, int status)
{
    Dt1 m;
    m.modelId = modelId;
    m.a1 = a1;
    m.a2 = a2;
    m.a3 = a3;
    m.data = data;
    m.status = status;
    return m.build();
}

QList<QByteArray> packBlocks(const QByteArray& image)
{
    QList<QByteArray> blocks;
    QByteArray block;
    int groups = 0;
    for (qsizetype at = 0; at < image.size(); at += 7) {
        const QByteArray group = image.mid(at, 7);
        quint8 high = 0;
        QByteArray low;
        for (qsizetype i = 0; i < group.size(); ++i) {
            const quint8 b = static_cast<quint8>(group[i]);
            if (b & 0x80)
                high |= static_cast<quint8>(1u << i);
            low.append(static_cast<char>(b & 0x7F));
        }
        block.append(static_cast<char>(high));
        block.append(low);
        if (++groups == 16) {
            blocks << block;
            block.clear();
            groups = 0;
        }
    }
    if (!block.isEmpty())
        blocks << block;
    return blocks;
}

QByteArray gen2Kit(const QByteArray& modelId, int kitIndex, const QByteArray& image, int a1)
{
    QByteArray r;
    const QList<QByteArray> blocks = packBlocks(image);
    for (int p = 0; p < blocks.size(); ++p)
        r += message(modelId, a1, kitIndex, p, blocks[p]);
    return r;
}

QByteArray gen2Image(const QByteArray& name, int size)
{
    QByteArray image(size, '\0');
    for (int i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 37 + 11) & 0xFF);
    QByteArray n = name.left(12);
    n.append(QByteArray(12 - n.size(), ' '));
    image.replace(0, 12, n);
    return image;
}

QList<DamagedDump> damagedDumps()
{
    const QByteArray td20 = bytes({0x00, 0x7A});
    const QByteArray setup = message(td20, 0x70, 0, 0, "setup");
    const QByteArray trig = message(td20, 0x71, 0, 0, "trig");
    const QByteArray k1p0 = message(td20, 0x72, 0, 0, "One");
    const QByteArray k1p1 = message(td20, 0x72, 0, 1, "pad1");
    // An extension packet long enough to rename its kit.
    const QByteArray k1ext = message(td20, 0x72, 0, 2, "Renamed Kit      ", 0xF4);
    const QByteArray k2p0 = message(td20, 0x72, 1, 0, "Two");
    const QByteArray k2p1 = message(td20, 0x72, 1, 1, "pad1");

    // Kit 1's packet 1 damaged in various ways (its address ends at byte 10).
    const QByteArray cut = k1p1.left(k1p1.size() - 3);
    const QByteArray noData = k1p1.left(10) + bytes({0xF7});
    const QByteArray f7InAddress = k1p1.left(8) + bytes({0xF7});
    const QByteArray realTimeAfterAddress = k1p1.left(10) + bytes({0xF8, 0xF7});
    const QByteArray statusInData = k1p1.left(11) + bytes({0x90}) + k1p1.mid(11);
    const QByteArray realTimeInAddress = k1p1.left(8) + bytes({0xFE}) + k1p1.mid(8);
    const QByteArray strayF0 = bytes({0xF0});

    const auto damagedAt = [](qsizetype at) {
        return QStringLiteral("Warning: Damaged Message at file location= 0x") + QString::number(at, 16).toUpper();
    };
    // Kit 1's packet 1, asked about as a bad checksum is.
    const auto asksAt = [](qsizetype at) {
        return QStringLiteral("Damaged Message at file location= 0x") + QString::number(at, 16).toUpper()
            + QStringLiteral(" (kit# 1, packet# 0x1)");
    };
    return {
        {"a packet cut mid-dump before the next kit", setup + k1p0 + cut + k2p0 + k2p1, {"One", "Two"}, setup, {},
         k1p0 + k2p0 + k2p1, damagedAt(setup.size() + k1p0.size()), asksAt(setup.size() + k1p0.size())},
        {"a packet without data before a trigger message", k1p0 + noData + trig + k2p0, {"One", "Two"}, {}, trig,
         k1p0 + k2p0, damagedAt(k1p0.size()), asksAt(k1p0.size())},
        {"a stray F0 before the setup message", k1p0 + strayF0 + setup + k2p0, {"One", "Two"}, setup, {},
         k1p0 + k2p0, {}, {}},
        {"a stray F0 before a kit", k1p0 + strayF0 + k2p0 + k2p1, {"One", "Two"}, {}, {}, k1p0 + k2p0 + k2p1, {}, {}},
        {"an F4 packet after a cut one", k1p0 + cut + k1ext + k2p0, {"Renamed Kit", "Two"}, {}, {},
         k1p0 + k1ext + k2p0, damagedAt(k1p0.size()), asksAt(k1p0.size())},
        {"an F7 in the address", k1p0 + f7InAddress + k2p0, {"One", "Two"}, {}, {}, k1p0 + k2p0,
         damagedAt(k1p0.size()), {}},
        {"a status byte in the data", k1p0 + statusInData + k2p0 + k2p1, {"One", "Two"}, {}, {}, k1p0 + k2p0 + k2p1,
         damagedAt(k1p0.size()), asksAt(k1p0.size())},
        {"a real-time byte after the address", k1p0 + realTimeAfterAddress + k2p0 + k2p1, {"One", "Two"}, {}, {},
         k1p0 + k2p0 + k2p1, damagedAt(k1p0.size()), asksAt(k1p0.size())},
        // Real-time bytes are dropped wherever they stand, in the header too.
        {"a real-time byte in the address", k1p0 + realTimeInAddress + k2p0, {"One", "Two"}, {}, {},
         k1p0 + k1p1 + k2p0, {}, {}},
    };
}

} // namespace SysexBuilder
