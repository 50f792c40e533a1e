// Every input a fuzz target found a fault with is kept in
// tests/fuzz-findings/<road>/ and replayed here through the same road the
// target takes, whole for every input (read, copy into a new library, every
// writer), without libFuzzer: under the sanitizers a fault that comes back fails the build's
// tests, and in any build a crash or a hang does.

#include "FuzzRoads.h"

#include <QDir>
#include <QFile>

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

} // namespace
