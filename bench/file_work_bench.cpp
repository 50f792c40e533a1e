// Reading and writing the largest library of each kind, against a baseline
// of copying the same bytes and taking their MD5. The ratio column of each
// benchmark is its time divided by the baseline's for the same bytes.
//
// The benchmarks run one after another in one process, so a road measured
// after others finds a heap they have already grown (the C library keeps
// freed memory for reuse once a large block has come and gone). To measure
// a road on its own, run it alone in a fresh process, best of three:
//   build/bin/pelorian_bench --benchmark_filter='BM_ReadAndWrite/TD20EXP_bulk_dump$'
// The faults column counts the pages a road's iteration found unmapped. The
// C library hands the top of its heap back to the system when a large block
// is freed, so each iteration would map it again, at a cost larger than the
// work itself; the program keeps that memory (FileBounds::
// keepFreedMemoryForFiles, called at its start), and so does this benchmark.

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

#include <chrono>
#include <map>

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
    }
    return made.emplace(which, lib).first->second;
}

double baselineSeconds(const QByteArray& bytes)
{
    const auto start = std::chrono::steady_clock::now();
    constexpr int rounds = 50;
    for (int i = 0; i < rounds; ++i) {
        QByteArray copy(bytes.constData(), bytes.size());
        benchmark::DoNotOptimize(QCryptographicHash::hash(copy, QCryptographicHash::Md5));
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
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
        return LibraryWriter::saveTD9(list, QStringLiteral("bench.td9"), context).bytes;
    return LibraryWriter::saveTD0New(list, QStringLiteral("bench.td0"), context).bytes;
}

// Minor page faults of this process so far.
long pageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void reportRatio(benchmark::State& state, const Library& lib, double perIteration)
{
    const double base = baselineSeconds(lib.bytes);
    state.counters["bytes"] = double(lib.bytes.size());
    state.counters["baseline_us"] = base * 1e6;
    state.counters["ratio"] = perIteration / base;
}

void BM_Baseline(benchmark::State& state, const char* which)
{
    const Library& lib = library(QString::fromLatin1(which));
    for (auto _ : state) {
        QByteArray copy(lib.bytes.constData(), lib.bytes.size());
        benchmark::DoNotOptimize(QCryptographicHash::hash(copy, QCryptographicHash::Md5));
    }
    state.counters["bytes"] = double(lib.bytes.size());
}

void BM_Read(benchmark::State& state, const char* which)
{
    drumUtilities::setSelectedModel(QString::fromLatin1(which));
    const Library& lib = library(QString::fromLatin1(which));
    double total = 0;
    int kits = 0;
    const long faults = pageFaults();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        KitRowModel list;
        kits = readInto(lib, list);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["faults"] = double(pageFaults() - faults) / double(state.iterations());
    state.counters["kits"] = kits;
    reportRatio(state, lib, total / double(state.iterations()));
}

void BM_ReadAndWrite(benchmark::State& state, const char* which)
{
    drumUtilities::setSelectedModel(QString::fromLatin1(which));
    const Library& lib = library(QString::fromLatin1(which));
    double total = 0;
    qsizetype written = 0;
    const long faults = pageFaults();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        KitRowModel list;
        readInto(lib, list);
        written = writeBack(lib, list).size();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["faults"] = double(pageFaults() - faults) / double(state.iterations());
    state.counters["written"] = double(written);
    reportRatio(state, lib, total / double(state.iterations()));
}

} // namespace

#define PELORIAN_FILE_BENCH(name, which)                                                      \
    BENCHMARK_CAPTURE(BM_Baseline, name, which)->Unit(benchmark::kMicrosecond);                 \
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
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
