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

} // namespace SysexBuilder
