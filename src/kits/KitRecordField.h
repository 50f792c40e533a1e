#pragma once
// A numeric parameter at a fixed place inside a kit record. The kit classes
// describe their parameters with these and keep their get/set pairs to one
// line each, so a field's position and byte order are written once.

#include <QByteArray>
#include <QtGlobal>

struct KitRecordField {
    qint64 pos;            // 1-based position of the first byte in the record
    int width;             // 1 or 2 bytes
    bool lowByteFirst;     // byte order of a 2-byte field

    // The field's unsigned value; bytes beyond the record's end read as 0.
    quint32 get(const QByteArray& record) const
    {
        quint32 value = 0;
        for (int k = 0; k < width; ++k) {
            const qint64 at = pos - 1 + k;
            const quint32 byte = (at >= 0 && at < record.size())
                ? static_cast<quint8>(record[static_cast<qsizetype>(at)]) : 0u;
            const int shift = lowByteFirst ? 8 * k : 8 * (width - 1 - k);
            value |= byte << shift;
        }
        return value;
    }

    // The record with the field's low bits set to `value`; a byte whose
    // position lies outside the record is left out, the length never changes.
    QByteArray set(const QByteArray& record, qint64 value) const
    {
        QByteArray r = record;
        const quint64 v = static_cast<quint64>(value);
        for (int k = 0; k < width; ++k) {
            const qint64 at = pos - 1 + k;
            if (at < 0 || at >= r.size())
                continue;
            const int shift = lowByteFirst ? 8 * k : 8 * (width - 1 - k);
            r[static_cast<qsizetype>(at)] = static_cast<char>((v >> shift) & 0xFF);
        }
        return r;
    }
};
