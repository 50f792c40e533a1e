// Every input a fuzz target found a fault with is kept in
// tests/fuzz-findings/<road>/ and replayed here through the same road the
// target takes, whole for every input (read, copy into a new library, every
// writer), without libFuzzer: under the sanitizers a fault that comes back fails the build's
// tests, and in any build a crash or a hang does.

#include "FuzzRoads.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

const QString kFindings = QStringLiteral(PELORIAN_FUZZ_FINDINGS);

TEST(FuzzReplay, EveryFindingsFolderNamesARoad)
{
    const QDir root(kFindings);
    ASSERT_TRUE(root.exists()) << kFindings.toStdString();
    for (const QString& folder : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        EXPECT_NE(FuzzRoads::road(folder.toLatin1().constData()), nullptr) << folder.toStdString();
}

TEST(FuzzReplay, FindingsRunThroughTheirRoads)
{
    FuzzRoads::setResourcesFolder(QStringLiteral(PELORIAN_RESOURCES_DIR));
    std::size_t count = 0;
    const FuzzRoads::Road* all = FuzzRoads::roads(&count);
    int replayed = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const QDir dir(kFindings + QLatin1Char('/') + QLatin1String(all[i].name));
        for (const QString& name : dir.entryList(QDir::Files)) {
            SCOPED_TRACE(qPrintable(dir.filePath(name)));
            QFile f(dir.filePath(name));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            all[i].run(f.readAll());
            ++replayed;
        }
    }
    RecordProperty("replayed", replayed);
}

// Each kept input, run as a fuzz target runs it (copied and written only
// where its bytes choose it), takes the same way in ten processes: the same
// answer to every question, the same kits read and the same copy. Qt seeds
// its hashes afresh in every process (QT_HASH_SEED unset), so a choice made
// by anything but the input's bytes shows here as two ways.
TEST(FuzzReplay, EveryFindingTakesTheSameWayInEveryProcess)
{
    std::size_t count = 0;
    const FuzzRoads::Road* all = FuzzRoads::roads(&count);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("QT_HASH_SEED"));
    for (std::size_t i = 0; i < count; ++i) {
        const QDir dir(kFindings + QLatin1Char('/') + QLatin1String(all[i].name));
        QStringList args{QStringLiteral("--as-fuzzed"), QLatin1String(all[i].name)};
        for (const QString& name : dir.entryList(QDir::Files))
            args << dir.filePath(name);
        if (args.size() == 2)
            continue;
        SCOPED_TRACE(all[i].name);
        QByteArray first;
        for (int run = 0; run < 10; ++run) {
            QProcess replay;
            replay.setProcessEnvironment(env);
            replay.start(QStringLiteral(PELORIAN_FUZZ_REPLAY), args);
            ASSERT_TRUE(replay.waitForFinished(120000)) << replay.errorString().toStdString();
            ASSERT_EQ(replay.exitStatus(), QProcess::NormalExit);
            ASSERT_EQ(replay.exitCode(), 0) << replay.readAllStandardError().toStdString();
            const QByteArray ways = replay.readAllStandardOutput();
            ASSERT_EQ(ways.count('\n'), args.size() - 2) << ways.toStdString();
            if (run == 0)
                first = ways;
            else
                EXPECT_EQ(ways.toStdString(), first.toStdString()) << "process " << run + 1 << " of 10";
        }
    }
}

} // namespace
