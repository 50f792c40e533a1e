#pragma once
// Fixture builders shared by the tests of the TD-11/15, TD-30, TD-50 and
// TD-17 kits.

#include "kits/drumUtilities.h"

#include <QBuffer>
#include <QByteArray>
#include <QString>

namespace newgen {

// `n` bytes of a pseudo-random sequence: no period a wrong offset could hide in.
inline QByteArray pattern(qsizetype n, quint32 seed)
{
    QByteArray b(n, '\0');
    quint32 x = seed * 2654435761u + 1;
    for (qsizetype i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = static_cast<char>(x >> 16);
    }
    return b;
}

// Bytes `from`..`to` (1-based, inclusive) of `data`.
inline QByteArray bytes(const QByteArray& data, qsizetype from, qsizetype to)
{
    return data.mid(from - 1, to - from + 1);
}

// A small instrument list: ID 0 "Silence", ID 291 (0x123) "Tight Snr" (nine
// letters), ID 300 "Maple Tom 12", ID 700 a name longer than 12 bytes.
inline void loadInstrumentList()
{
    drumUtilities::initInstruments(QStringLiteral(
        "<Instruments><Group>"
        "<InstrumentName ID=\"0\" NUM=\"1\">Silence</InstrumentName>"
        "<InstrumentName ID=\"291\" NUM=\"42\">Tight Snr</InstrumentName>"
        "<InstrumentName ID=\"300\" NUM=\"51\">Maple Tom 12</InstrumentName>"
        "<InstrumentName ID=\"700\" NUM=\"99\">Very Long Instrument</InstrumentName>"
        "</Group></Instruments>"));
}

// A read stream over `data`, placed at `position`.
struct ByteStream {
    QByteArray data;
    QBuffer buffer;
    ByteStream(const QByteArray& d, qint64 position) : data(d), buffer(&data)
    {
        buffer.open(QIODevice::ReadOnly);
        buffer.seek(position);
    }
};

} // namespace newgen
