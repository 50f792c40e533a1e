// Runs one road over files, without libFuzzer: fuzz_replay <road> <file>...
// For reproducing a finding in an ordinary build, and for measuring what a
// large file costs (time and memory) on its road.
// fuzz_replay --as-fuzzed <road> <file>... runs them as a fuzz target does
// (copied and rendered only where the input's bytes choose it) and prints
// the way each took, a line a file: the test of kept inputs compares these
// lines across processes.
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
    const bool asFuzzed = argc > 1 && QByteArray(argv[1]) == "--as-fuzzed";
    const int first = asFuzzed ? 2 : 1;
    if (argc < first + 2) {
        std::fprintf(stderr, "usage: fuzz_replay [--as-fuzzed] <road> <file>...\n");
        return 2;
    }
    const FuzzRoads::Road* road = FuzzRoads::road(argv[first]);
    if (!road) {
        std::fprintf(stderr, "no road named %s\n", argv[first]);
        return 2;
    }
    FuzzRoads::setResourcesFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
    FuzzRoads::renderEveryRead(!asFuzzed);
    for (int i = first + 1; i < argc; ++i) {
        QFile f(QString::fromLocal8Bit(argv[i]));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot open %s\n", argv[i]);
            return 1;
        }
        FuzzRoads::forgetWay();
        road->run(f.readAll());
        if (asFuzzed) {
            const FuzzRoads::Way& way = FuzzRoads::lastWay();
            QByteArray answers;
            for (int a : way.answers)
                answers += QByteArray::number(a);
            std::printf("%s: answers %s, %lld kits read, %s, %lld kits in the library\n", argv[i],
                        answers.constData(), static_cast<long long>(way.kitsRead),
                        way.wentOn ? "copied and written" : "not copied", static_cast<long long>(way.libraryKits));
        }
    }
    return 0;
}
