// Runs one road over files, without libFuzzer: fuzz_replay <road> <file>...
// For reproducing a finding in an ordinary build, and for measuring what a
// large file costs (time and memory) on its road:
// fuzz_replay --write-large <folder> writes <folder>/<road>.<name> for every
// input of LargeInputs.h (see scripts/measure-large-files).

#include "FuzzRoads.h"
#include "LargeInputs.h"

#include <QDir>

#include <QFile>
#include <cstdio>

int main(int argc, char** argv)
{
    if (argc == 3 && QByteArray(argv[1]) == "--write-large") {
        const QDir dir(QString::fromLocal8Bit(argv[2]));
        if (!dir.mkpath(QStringLiteral(".")))
            return 1;
        for (const FuzzRoads::LargeInput& in : FuzzRoads::largeInputs()) {
            QFile f(dir.filePath(QLatin1String(in.road) + QLatin1Char('.') + QLatin1String(in.name)));
            if (!f.open(QIODevice::WriteOnly) || f.write(in.bytes) != in.bytes.size())
                return 1;
        }
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: fuzz_replay <road> <file>...\n");
        return 2;
    }
    const FuzzRoads::Road* road = FuzzRoads::road(argv[1]);
    if (!road) {
        std::fprintf(stderr, "no road named %s\n", argv[1]);
        return 2;
    }
    FuzzRoads::setResourcesFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
    for (int i = 2; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot open %s\n", argv[i]);
            return 1;
        }
        road->run(f.readAll());
    }
    return 0;
}
