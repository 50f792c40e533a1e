// A libFuzzer target over one road, or over a few roads in one process (the
// first input byte then chooses the road, the rest is that road's input).
// PELORIAN_FUZZ_ROADS names them: "sysex" or "resources,preferences".

#include "FuzzRoads.h"

#include "kits/FileBounds.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

namespace {
QList<const FuzzRoads::Road*>& chosen()
{
    static QList<const FuzzRoads::Road*> list;
    return list;
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzRoads::setResourcesFolder(QStringLiteral(PELORIAN_FUZZ_RESOURCES));
    for (const QByteArray& name : QByteArray(PELORIAN_FUZZ_ROADS).split(',')) {
        const FuzzRoads::Road* r = FuzzRoads::road(name.constData());
        if (!r)
            __builtin_trap();
        chosen() << r;
    }
    FuzzRoads::renderEveryRead(false);
    FuzzRoads::warmUp();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The open paths refuse anything larger before a reader sees it.
    if (size > std::size_t(FileBounds::kMaxFileBytes))
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (chosen().size() == 1) {
        chosen().first()->run(input);
    } else if (!input.isEmpty()) {
        chosen()[static_cast<std::uint8_t>(input.at(0)) % chosen().size()]->run(input.mid(1));
    }
    return 0;
}
