// Reading and writing the largest library of each kind, against a baseline
// of copying the same bytes and taking their MD5. The ratio column of each
// benchmark is its time divided by the baseline's for the same bytes.

#include "backup/BackupLayouts.h"
#include "backup/Resources.h"
#include "formats/BackupReader.h"
#include "formats/BackupWriter.h"
#include "formats/BulkDumpReader.h"
#include "formats/LibraryWriter.h"
#include "formats/ModuleSettings.h"
#include "formats/SysexWriter.h"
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
    if (which == QLatin1String("TD-50")) {
        lib.bytes = BackupBuilders::td50();
    } else if (which == QLatin1String("TD-30")) {
        lib.bytes = BackupBuilders::td30();
    } else {
        // A TD-20EXP bulk dump of 100 kits.
        lib.bulkDump = true;
        const QByteArray id("\x00\x00\x35", 3);
        for (int k = 0; k < 100; ++k)
            lib.bytes += SysexBuilder::gen2Kit(id, k, SysexBuilder::gen2Image("Kit " + QByteArray::number(k), 2188));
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
    return LibraryWriter::saveTD0New(list, QStringLiteral("bench.td0"), context).bytes;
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
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        KitRowModel list;
        kits = readInto(lib, list);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["kits"] = kits;
    reportRatio(state, lib, total / double(state.iterations()));
}

void BM_ReadAndWrite(benchmark::State& state, const char* which)
{
    drumUtilities::setSelectedModel(QString::fromLatin1(which));
    const Library& lib = library(QString::fromLatin1(which));
    double total = 0;
    qsizetype written = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        KitRowModel list;
        readInto(lib, list);
        written = writeBack(lib, list).size();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    state.counters["written"] = double(written);
    reportRatio(state, lib, total / double(state.iterations()));
}

} // namespace

BENCHMARK_CAPTURE(BM_Baseline, TD50_backup, "TD-50")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Read, TD50_backup, "TD-50")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAndWrite, TD50_backup, "TD-50")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Baseline, TD30_backup, "TD-30")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Read, TD30_backup, "TD-30")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAndWrite, TD30_backup, "TD-30")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Baseline, TD20EXP_bulk_dump, "TD-20EXP")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Read, TD20EXP_bulk_dump, "TD-20EXP")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadAndWrite, TD20EXP_bulk_dump, "TD-20EXP")->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
