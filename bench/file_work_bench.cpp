// Reading and writing the largest library of each kind, against a baseline
// of copying the same bytes and taking their MD5.
//
// The ratio of a road is its CPU time over the CPU time of the baseline,
// both measured in the same process and interleaved: each iteration times
// the road once and the baseline once, in turn first, so a machine that
// slows down or speeds up during a run moves both alike. The road's time
// covers freeing what it made (the kit list, the written bytes). Before the
// timed loop the road's written bytes are compared once with the file it
// read; a road that does not give them back fails its benchmark.
//
// The benchmarks run one after another in one process, so a road measured
// after others finds a heap they have already grown (the C library keeps
// freed memory for reuse once a large block has come and gone). To measure
// a road on its own, run it alone in a fresh process, three times, and take
// the median; scripts/bench-file-roads does that for every road:
//   build/bin/pelorian_bench --benchmark_filter='^BM_ReadAndWrite/TD20EXP_bulk_dump$'
// The faults column counts the pages a road's iteration found unmapped. The
// C library hands the top of its heap back to the system when a large block
// is freed, so each iteration would map it again, at a cost larger than the
// work itself; the program keeps that memory (FileBounds::
// keepFreedMemoryForFiles, called at its start), and so does this benchmark.

#include "FailureNotingReporter.h"
#include "backup/BackupLayouts.h"
#include "backup/Resources.h"
#include "formats/BackupReader.h"
#include "formats/BackupWriter.h"
#include "formats/BulkDumpReader.h"
#include "kits/FileBounds.h"
#include "formats/LibraryWriter.h"
#include "formats/ModuleSettings.h"
#include "formats/SysexWriter.h"
#include "formats/TD9Reader.h"
#include "formats/TD9Writer.h"
#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"
#include "SilentPrompts.h"
#include "support/BackupBuilders.h"
#include "support/SysexBuilder.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <benchmark/benchmark.h>

#include <map>

#include <string>
#include <ctime>

#include <sys/resource.h>

namespace {

struct Library {
    QString model;
    QByteArray bytes;
    bool bulkDump = false;
};

const Library& library(const QString& which)
{
    static std::map<QString, Library> made;
    auto it = made.find(which);
    if (it != made.end())
        return it->second;
    Library lib;
    lib.model = which;
    if (which == QLatin1String("TD-20EXP dump")) {
        // A TD-20EXP bulk dump of 100 kits.
        lib.model = QStringLiteral("TD-20EXP");
        lib.bulkDump = true;
        const QByteArray id("\x00\x00\x35", 3);
        for (int k = 0; k < 100; ++k)
            lib.bytes += SysexBuilder::gen2Kit(id, k, SysexBuilder::gen2Image("Kit " + QByteArray::number(k), 2188));
    } else {
        // A whole backup of the model, every kit slot filled.
        static const std::map<QString, QByteArray (*)(const BackupBuilders::Options&)> backups{
            {QStringLiteral("TD-50"), &BackupBuilders::td50},
            {QStringLiteral("TD-30"), &BackupBuilders::td30},
            {QStringLiteral("TD-20EXP"), &BackupBuilders::td20exp},
            {QStringLiteral("TD-20"), &BackupBuilders::td20},
            {QStringLiteral("TD-9"), &BackupBuilders::td9},
            {QStringLiteral("TD-15"), &BackupBuilders::td15},
            {QStringLiteral("TD-11"), &BackupBuilders::td11},
        };
        if (which == QLatin1String("TD-17"))
            lib.bytes = BackupBuilders::build(BackupLayouts::td17());
        else
            lib.bytes = backups.at(which)(BackupBuilders::Options());
        if (which == QLatin1String("TD-9")) {
            // As a TD-9 backup written by the program: the name also at
            // offset 156, and the trailer sum. The sum counts the first
            // trailer byte as it stood, so it is taken until it holds still.
            const BackupLayouts::Layout& layout = BackupLayouts::td9();
            lib.bytes.replace(156, layout.nameLen, lib.bytes.mid(layout.nameLocation - 1, layout.nameLen));
            for (QByteArray summed = LibraryWriter::withTD9TrailerSum(lib.bytes); summed != lib.bytes;
                 summed = LibraryWriter::withTD9TrailerSum(lib.bytes))
                lib.bytes = summed;
        }
    }
    return made.emplace(which, lib).first->second;
}

// Reads the library into a kit list; returns the number of kit rows.
int readInto(const Library& lib, KitRowModel& list)
{
    SilentPrompts prompts;
    if (lib.bulkDump) {
        const ModuleSettings& m = ModuleSettingsTable::forModel(lib.model);
        const auto result = BulkDump::loadSysex(lib.bytes, BulkDump::ReadSettings::forModule(m, lib.model, lib.model),
                                                list, prompts);
        return result.kitsAdded;
    }
    if (lib.model == QLatin1String("TD-9")) {
        TD9Reader::Settings settings;
        settings.destType = lib.model;
        settings.maxKitCount = ModuleSettingsTable::forModel(lib.model).maxKitCount;
        settings.shownName = QStringLiteral("bench.td9");
        return TD9Reader::loadTD9(lib.bytes, settings, list, prompts).kitsAdded;
    }
    BackupReader::Settings settings;
    settings.destType = lib.model;
    settings.shownName = QStringLiteral("bench.td0");
    return BackupReader::loadTD0(lib.bytes, settings, list, prompts).kitsAdded;
}

// A backup is written under its own internal name, so that it comes back
// byte for byte, digest included.
QString backupFileName(const QString& extension)
{
    return QString::fromLatin1(BackupBuilders::Options().internalName) + extension;
}

QByteArray writeBack(const Library& lib, const KitRowModel& list)
{
    const ModuleSettings& m = ModuleSettingsTable::forModel(lib.model);
    LibraryWriter::WriterContext context;
    context.model = lib.model;
    context.moduleID = m.moduleID;
    context.kitBaseAddress = m.kitBaseAddress;
    context.maxKitCount = m.maxKitCount;
    context.sysexTransfer = m.hasMidiTransfer;
    if (lib.bulkDump)
        return LibraryWriter::renderSysex(list, true, context);
    if (lib.model == QLatin1String("TD-9"))
        return LibraryWriter::saveTD9(list, backupFileName(QStringLiteral(".td9")), context).bytes;
    return LibraryWriter::saveTD0New(list, backupFileName(QStringLiteral(".td0")), context).bytes;
}

// Minor page faults of this process so far.
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// CPU time of the calling thread, in seconds.
double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The baseline once: copy the bytes, take their MD5, free the copy.
void copyAndHash(const QByteArray& bytes)
{
    QByteArray copy(bytes.constData(), bytes.size());
    benchmark::DoNotOptimize(QCryptographicHash::hash(copy, QCryptographicHash::Md5));
}

// The index of the first byte where the two differ; -1 when they are equal.
qsizetype firstDifference(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i])
            return i;
    return a.size() == b.size() ? -1 : n;
}

// Reads the library and writes it back once, untimed: the written bytes must
// be the library's own. False (and the benchmark marked failed) otherwise.
bool writesTheReference(benchmark::State& state, const Library& lib)
{
    KitRowModel list;
    readInto(lib, list);
    const QByteArray written = writeBack(lib, list);
    const qsizetype at = firstDifference(written, lib.bytes);
    if (at < 0)
        return true;
    const std::string message = "written bytes differ from the file read, first at byte " + std::to_string(at)
        + " (" + std::to_string(written.size()) + " bytes written, " + std::to_string(lib.bytes.size())
        + " read)";
    state.SkipWithError(message.c_str());
    return false;
}

// Times `road` against the baseline over the library's bytes, both in CPU
// time, one after the other in every iteration (each goes first in turn);
// the baseline runs with the benchmark's own clock paused.
template <typename Road>
void measureAgainstBaseline(benchmark::State& state, const Library& lib, Road road)
{
    double roadTotal = 0;
    double baseTotal = 0;
    bool baseFirst = false;
    const long faults = pageFaults();
    for (auto _ : state) {
        if (baseFirst) {
            state.PauseTiming();
            const double b = threadSeconds();
            copyAndHash(lib.bytes);
            baseTotal += threadSeconds() - b;
            state.ResumeTiming();
        }
        const double r = threadSeconds();
        road();
        roadTotal += threadSeconds() - r;
        if (!baseFirst) {
            state.PauseTiming();
            const double b = threadSeconds();
            copyAndHash(lib.bytes);
            baseTotal += threadSeconds() - b;
            state.ResumeTiming();
        }
        baseFirst = !baseFirst;
    }
    const double n = double(state.iterations());
    state.counters["faults"] = double(pageFaults() - faults) / n;
    state.counters["bytes"] = double(lib.bytes.size());
    state.counters["road_cpu_us"] = roadTotal / n * 1e6;
    state.counters["baseline_cpu_us"] = baseTotal / n * 1e6;
    state.counters["ratio"] = baseTotal > 0 ? roadTotal / baseTotal : 0.0;
}

void BM_Read(benchmark::State& state, const char* which)
{
    drumUtilities::setSelectedModel(QString::fromLatin1(which));
    const Library& lib = library(QString::fromLatin1(which));
    if (!writesTheReference(state, lib))
        return;
    int kits = 0;
    measureAgainstBaseline(state, lib, [&] {
        KitRowModel list;
        kits = readInto(lib, list);
    });
    state.counters["kits"] = kits;
}

void BM_ReadAndWrite(benchmark::State& state, const char* which)
{
    drumUtilities::setSelectedModel(QString::fromLatin1(which));
    const Library& lib = library(QString::fromLatin1(which));
    if (!writesTheReference(state, lib))
        return;
    qsizetype written = 0;
    measureAgainstBaseline(state, lib, [&] {
        KitRowModel list;
        readInto(lib, list);
        written = writeBack(lib, list).size();
    });
    state.counters["written"] = double(written);
}

} // namespace

#define PELORIAN_FILE_BENCH(name, which)                                                      \
    BENCHMARK_CAPTURE(BM_Read, name, which)->Unit(benchmark::kMillisecond);                     \
    BENCHMARK_CAPTURE(BM_ReadAndWrite, name, which)->Unit(benchmark::kMillisecond)

PELORIAN_FILE_BENCH(TD50_backup, "TD-50");
PELORIAN_FILE_BENCH(TD30_backup, "TD-30");
PELORIAN_FILE_BENCH(TD20EXP_backup, "TD-20EXP");
PELORIAN_FILE_BENCH(TD20_backup, "TD-20");
PELORIAN_FILE_BENCH(TD9_backup, "TD-9");
PELORIAN_FILE_BENCH(TD15_backup, "TD-15");
PELORIAN_FILE_BENCH(TD11_backup, "TD-11");
PELORIAN_FILE_BENCH(TD17_backup, "TD-17");
PELORIAN_FILE_BENCH(TD20EXP_bulk_dump, "TD-20EXP dump");

int main(int argc, char** argv)
{
    // As the program itself does at its start.
    FileBounds::keepFreedMemoryForFiles();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    FailureNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.failed() == 0 ? 0 : 1;
}
