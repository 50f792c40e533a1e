#pragma once
// The files of whole kits the benchmarks open (as many kits of a model as a
// number asks, or as the 16 MB file bound holds) and the memory they measure.

#include "kits/FileBounds.h"
#include "support/SysexBuilder.h"

#include <QByteArray>
#include <QFile>

#include <cstring>

// A size a benchmark runs at: its name, the model, and how many whole kits
// (0: as many as 16 MB hold).
struct BenchSize {
    const char* name;
    const char* model;
    int kits;
};

// `kits` whole kits of the model `m` (0: as many as 16 MB hold), as the
// module sends them; `unnamed`: without the name packet, the densest. Each
// 128 kits the last byte of every packet changes, so that copies of one
// number can be told apart; with `eachKitOwn` it changes from each kit to
// the next as well, so that a kit put over its neighbour changes the list.
inline QByteArray wholeKitsDump(const SysexBuilder::ModelKit& m, bool unnamed, int kits = 0, bool eachKitOwn = false)
{
    QByteArray dump;
    dump.reserve(FileBounds::kMaxFileBytes);
    for (int k = 0; kits == 0 || k < kits; ++k) {
        QByteArray kit;
        for (int p = 0; p < m.packets.size(); ++p) {
            if (unnamed && p == m.namePacket)
                continue;
            QByteArray data = m.packets[p];
            data.back() = static_cast<char>('A' + (k / 128 + (eachKitOwn ? k : 0)) % 26);
            kit += SysexBuilder::message(m.modelId, m.a1, k % 128, p, data, p == m.namePacket ? 0xF4 : 0xF0);
        }
        if (dump.size() + kit.size() > FileBounds::kMaxFileBytes)
            return dump;
        dump += kit;
    }
    return dump;
}

// `kits` whole kits of the model named `model` ("TD-20"; 0: as many as 16 MB
// hold); the TD-3's without the name packet, its densest. Empty for a model
// with no kit messages.
inline QByteArray modelKitsDump(const char* model, int kits = 0)
{
    const QLatin1String name(model);
    for (const SysexBuilder::ModelKit& m : SysexBuilder::modelKits()) {
        if (name == QLatin1String(m.module))
            return wholeKitsDump(m, name == QLatin1String("TD-3"), kits);
    }
    return {};
}

// The kilobytes of a line of /proc/self/status ("VmRSS", "VmHWM").
inline long statusKb(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(std::strlen(field)) + 1).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}
