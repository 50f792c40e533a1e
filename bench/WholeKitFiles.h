#pragma once
// The files of whole kits the benchmarks open: as many kits of a model as a
// number asks, or as the 16 MB file bound holds.

#include "kits/FileBounds.h"
#include "support/SysexBuilder.h"

#include <QByteArray>

// `kits` whole kits of the model `m` (0: as many as 16 MB hold), as the
// module sends them; `unnamed`: without the name packet, the densest. Each
// 128 kits the last byte of every packet changes, so that copies of one
// number can be told apart.
inline QByteArray wholeKitsDump(const SysexBuilder::ModelKit& m, bool unnamed, int kits = 0)
{
    QByteArray dump;
    dump.reserve(FileBounds::kMaxFileBytes);
    for (int k = 0; kits == 0 || k < kits; ++k) {
        QByteArray kit;
        for (int p = 0; p < m.packets.size(); ++p) {
            if (unnamed && p == m.namePacket)
                continue;
            QByteArray data = m.packets[p];
            data.back() = static_cast<char>('A' + k / 128 % 26);
            kit += SysexBuilder::message(m.modelId, m.a1, k % 128, p, data, p == m.namePacket ? 0xF4 : 0xF0);
        }
        if (dump.size() + kit.size() > FileBounds::kMaxFileBytes)
            return dump;
        dump += kit;
    }
    return dump;
}
