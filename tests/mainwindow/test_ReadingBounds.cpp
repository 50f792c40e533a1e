// Opening a file past a bound: the user is told what was refused and the
// source list keeps what it held (rows, caption, source model, clipboard).

#include "ReadingFixture.h"

#include "dialogs/SplitBulkDump.h"
#include "kits/FileBounds.h"
#include "library/RowFunctions.h"
#include "support/SysexBuilder.h"
#include "support/TextDumpBuilder.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QProgressBar>
#include <QTimer>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// `kits` TD-20 kits, each its 20 packets (blanks after a few bytes).
QByteArray td20Dump(int kits)
{
    QByteArray dump;
    for (int k = 0; k < kits; ++k) {
        for (int p = 0; p < 20; ++p)
            dump += SysexBuilder::message(SysexBuilder::bytes({0x00, 0x7A}), 0x72, k % 128, p,
                                          SysexBuilder::kitPacketData(SysexBuilder::bytes({0x00, 0x7A}), p, "kkkk"));
    }
    return dump;
}

// `kits` TD-20 kits that are each only a packet 0 of data of its own.
QByteArray td20Parts(int kits)
{
    QByteArray dump;
    for (int k = 0; k < kits; ++k)
        dump += SysexBuilder::message(SysexBuilder::bytes({0x00, 0x7A}), 0x72, k % 128, 0,
                                      SysexBuilder::kitPacketData(SysexBuilder::bytes({0x00, 0x7A}), 0,
                                                                  "p" + QByteArray::number(k)));
    return dump;
}

// `kits` TD-8 kits, each its 13 records (blanks after a few bytes).
QByteArray td8Text(int kits) { return TextDumpBuilder::kits(kits, "KIT"); }

// `kits` TD-8 kits that are each only a common record of its own.
QByteArray td8Parts(int kits)
{
    QByteArray text;
    for (int k = 0; k < kits; ++k)
        text += TextDumpBuilder::line(k % 64 + 1, 0, TextDumpBuilder::block(0, "p" + QByteArray::number(k)));
    return text;
}

struct BoundCase {
    const char* model;
    const char* name;       // of the files opened
    QByteArray (*kits)(int);
    QByteArray (*parts)(int);
};

class ReadingBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ReadingBounds, FilesPastABoundLeaveTheSourceListAsItWas)
{
    const BoundCase& c = GetParam();
    ReadingShell<> s(QString::fromLatin1(c.model));
    const QString name = QString::fromLatin1(c.name);
    s.w.loadFile(s.write(name, c.kits(2)));
    const KitRowModel& rows = s.w.OldKitList->rows();
    ASSERT_EQ(rows.rowCount(), 2);
    const QStringList names = s.column(rows, 0);
    const DrumKitPtr first = rows.kitAt(0);
    const QString title = s.w.OldLib->title();
    const QString source = s.w.sourceType;
    ASSERT_TRUE(s.prompts.shown.isEmpty());
    s.w.kitClip = first;
    s.w.instrClip = "pad";
    s.w.td0Clip = 1;

    const struct {
        QByteArray bytes;
        QString message;
    } refused[] = {
        // One byte past the largest file: not even read.
        {QByteArray(FileBounds::kMaxFileBytes + 1, '\0'), FileBounds::fileTooLargeMessage(name)},
        // Kits of a packet each, far more than whole kits of the file's
        // size could number and 1,000 more.
        {c.parts(2000),
         FileBounds::tooManyKitsMessage(name, name.endsWith(".tdm") ? FileBounds::KitSource::TextDump
                                                                     : FileBounds::KitSource::NoSoundKit)},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.message.toStdString());
        s.prompts.shown.clear();
        s.w.loadFile(s.write(name, r.bytes));
        EXPECT_EQ(s.prompts.shown, QStringList{r.message});
        EXPECT_EQ(s.column(rows, 0), names);
        EXPECT_EQ(rows.kitAt(0), first);
        EXPECT_EQ(s.w.OldLib->title(), title);
        EXPECT_EQ(s.w.sourceType, source);
        // The clipboard as it was, the setup slot included: it names a row
        // of the list that stays.
        EXPECT_EQ(s.w.kitClip, first);
        EXPECT_EQ(s.w.instrClip, QByteArray("pad"));
        EXPECT_EQ(s.w.td0Clip, 1);
    }
    EXPECT_EQ(FileBounds::fileTooLargeMessage("x.syx"),
              "Sorry, x.syx is larger than 16 MB, more than any library file holds. Nothing was loaded.");

    // A file of exactly the largest size is read.
    s.prompts.shown.clear();
    QByteArray largest = c.kits(1);
    largest += QByteArray(FileBounds::kMaxFileBytes - largest.size(), '\n');
    s.w.loadFile(s.write(name, largest));
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
    EXPECT_EQ(rows.rowCount(), 1);
}

// Twenty-one dumps joined, far inside the file bound: every kit loads, and
// the status line shows how far the read has come while it runs, and nothing
// once it is over.
TEST_P(ReadingBounds, AFileOfAThousandAndTwentyWholeKitsLoadsEveryKit)
{
    const BoundCase& c = GetParam();
    ReadingShell<> s(QString::fromLatin1(c.model));
    s.w.show();   // shown, it takes the first model: the one of the file again
    s.select(QString::fromLatin1(c.model));
    // The bar's values while shown: from the first time the window's events
    // ran during the read, every value it took.
    QList<int> shown;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        QProgressBar* bar = s.w.readProgress();
        if (!bar || !bar->isVisible() || !shown.isEmpty())
            return;
        shown << bar->value();
        QObject::connect(bar, &QProgressBar::valueChanged, bar, [&shown, bar](int v) {
            if (bar->isVisible())
                shown << v;
        });
    });
    watch.start(0);
    s.w.loadFile(s.write(QString::fromLatin1(c.name), c.kits(1020)));
    watch.stop();
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
    const KitRowModel& rows = s.w.OldKitList->rows();
    ASSERT_EQ(rows.rowCount(), 1020);
    EXPECT_EQ(rows.cell(1019, 2), QString::number(1019 % (c.name[5] == 's' ? 128 : 64) + 1));
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    EXPECT_LT(shown.front(), shown.back());
    ASSERT_NE(s.w.readProgress(), nullptr);
    EXPECT_FALSE(s.w.readProgress()->isVisible());
}

// A dump past the kit bound whatever its name: the refusal offers Split
// Bulk Dump, and that way ends with a file of the dump's whole kits, which
// opens with every one of them. The splitter knows the dump by its bytes.
TEST(ReadingBoundsWays, TheSplitterTheRefusalOffersTakesTheDumpWhateverItsName)
{
    // Three whole kits, then kits of other numbers that are only a packet each.
    QByteArray dump = td20Dump(3);
    for (int k = 0; k < 2000; ++k)
        dump += SysexBuilder::message(SysexBuilder::bytes({0x00, 0x7A}), 0x72, 3 + k % 100, 0,
                                      SysexBuilder::kitPacketData(SysexBuilder::bytes({0x00, 0x7A}), 0,
                                                                  "p" + QByteArray::number(k)));
    const struct {
        const char* name;
        const char* kitsFile;   // the name the splitter suggests for the kits
    } files[] = {{"x.td1", "x.td1_Kits.syx"}, {"x", "x_Kits.syx"}, {"x.syx", "x_Kits.syx"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ReadingShell<> s(QStringLiteral("TD-20"));
        const QString name = QString::fromLatin1(f.name);
        const QString file = s.write(name, dump);
        s.w.loadFile(file);
        ASSERT_EQ(s.prompts.shown.join("|").toStdString(),
                  FileBounds::tooManyKitsMessage(name, FileBounds::KitSource::BulkDump).toStdString());
        ASSERT_TRUE(s.prompts.shown[0].contains("File > Split Bulk Dump can save the kits of " + name));
        EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 0);

        // File > Split Bulk Dump on it: Split, then Save.
        ReadingPrompts splitting;
        SplitBulkDump split(splitting);
        ASSERT_TRUE(split.openOn(file));
        split.pbtnSplit->click();
        EXPECT_EQ(split.stxKitsFileName->text(), QLatin1String(f.kitsFile));
        ASSERT_TRUE(split.pbtnSave->isEnabled());
        ASSERT_FALSE(split.kitsSyx.isEmpty());
        const QString saved = s.write(QStringLiteral("saved.syx"), QByteArray());
        splitting.saveAnswers << saved;
        split.pbtnSave->click();
        EXPECT_EQ(splitting.suggestedNames, QStringList{split.stxKitsFileName->text()});

        // The saved kits file opens, with every whole kit.
        s.prompts.shown.clear();
        s.w.loadFile(saved);
        EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
        EXPECT_EQ(Functions::folderCount(s.w.OldKitList->rows()), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Readers, ReadingBounds,
                         ::testing::Values(BoundCase{"TD-20", "kits.syx", &td20Dump, &td20Parts},
                                           BoundCase{"TD-8", "kits.tdm", &td8Text, &td8Parts}),
                         [](const auto& info) { return std::string(info.param.model[3] == '2' ? "SysEx" : "Tdm"); });

} // namespace
