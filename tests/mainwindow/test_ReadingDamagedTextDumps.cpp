// A table of damaged TD-8 text dumps through File > Open. Every kit that
// loads equals its original byte for byte, or the user was asked about it by
// number: skipped, it stays out; ignored, what it lacks comes from the TD-8
// blank kit, never from another kit.

#include "ReadingFixture.h"

#include "backup/Resources.h"
#include "formats/BulkDumpReader.h"
#include "formats/KitQuestion.h"
#include "formats/TdmReader.h"
#include "support/TextDumpBuilder.h"

#include <QGroupBox>

#include <gtest/gtest.h>

namespace {

constexpr int kSkip = BulkDump::Skip;
constexpr int kIgnore = BulkDump::Ignore;
constexpr int kIgnoreAll = BulkDump::IgnoreAll;
constexpr int kKits = 5;

// The data of record `packet` of kit `kit` (1 to 5), as long as the TD-8
// sends it, different in every record.
QByteArray block(int kit, int packet)
{
    // The name field of the common block, then a pattern.
    const QByteArray content = packet == 0 ? (QByteArray("Kit ") + QByteArray::number(kit)).leftJustified(8, ' ')
                                           : QByteArray();
    QByteArray b = TextDumpBuilder::block(packet, content);
    for (qsizetype i = content.size(); i < b.size(); ++i)
        b[i] = static_cast<char>(((kit * 13 + packet) * 7 + i) & 0x7F);
    return b;
}

QByteArray line(int kit, int packet, const QByteArray& data) { return TextDumpBuilder::line(kit, packet, data, "\r\n"); }

// Record `packet` of a second copy of kit `kit`, "Later N", with other data.
QByteArray laterBlock(int kit, int packet)
{
    const QByteArray content = packet == 0 ? (QByteArray("Later ") + QByteArray::number(kit)).leftJustified(8, ' ')
                                           : QByteArray();
    QByteArray b = TextDumpBuilder::block(packet, content);
    for (qsizetype i = content.size(); i < b.size(); ++i)
        b[i] = static_cast<char>(((kit * 13 + packet) * 5 + i + 1) & 0x7F);
    return b;
}

// Kit 1 as the records `sent` (each a copy, 'A' the first or 'B' the later,
// and a record), then kits 2 to 5 whole.
QByteArray textDumpWithKit1(const QList<QPair<char, int>>& sent)
{
    QByteArray text = "Pelorian test dump\r\n";
    for (const auto& [copy, p] : sent)
        text += line(1, p, copy == 'A' ? block(1, p) : laterBlock(1, p));
    for (int k = 2; k <= kKits; ++k) {
        for (int p = 0; p < Tdm::kPacketsPerKit; ++p)
            text += line(k, p, block(k, p));
    }
    return text;
}

QList<QPair<char, int>> records(char copy, const QList<int>& packets)
{
    QList<QPair<char, int>> list;
    for (int p : packets)
        list.append({copy, p});
    return list;
}

QList<int> range(int first, int last)
{
    QList<int> list;
    for (int p = first; p <= last; ++p)
        list << p;
    return list;
}

// Kits 1 to 5, every record of each, with a record `drop` of kit `dropKit`
// left out and, when `cut` is set, written one byte short instead.
QByteArray textDump(int dropKit = 0, int drop = -1, bool cut = false)
{
    QByteArray text = "Pelorian test dump\r\n";
    for (int k = 1; k <= kKits; ++k) {
        for (int p = 0; p < Tdm::kPacketsPerKit; ++p) {
            if (k == dropKit && p == drop) {
                if (cut)
                    text += line(k, p, block(k, p).chopped(1));
                continue;
            }
            text += line(k, p, block(k, p));
        }
    }
    return text;
}

// A kit's blocks as the kit hands them back, F7h closing each.
QList<QByteArray> blocksOf(const DrumKitPtr& kit)
{
    QList<QByteArray> out;
    for (const SysexBlock& b : kit->toSysexBlocks())
        out << QByteArray::number(b.part) + ':' + b.data.toHex();
    return out;
}

struct Row {
    const char* what;
    QByteArray text;
    QString question;        // empty: none
    int askedKit = 0;        // the kit it names
    QList<int> lacking;      // the records an ignored kit takes from the blank kit
    // Asked about as mixed: the bytes cannot show which records are whose,
    // and Ignore loads each record of kit 1 as a kit of its own.
    bool mixed = false;
    int apart = 0;   // kit 1's records
};

TEST(DamagedTextDumps, FileOpen)
{
    const QString explanation = QStringLiteral("\n\n") + BulkDump::kitMissingExplanation(true);
    const auto mixedExplanation
        = [](int kits) { return QStringLiteral("\n\n") + BulkDump::kitMixedExplanation(true, kits); };
    const Row rows[] = {
        {"a whole file", textDump(), {}, 0, {}},
        {"short of its first pad record", textDump(2, 1),
         QStringLiteral("Incomplete Kit (kit# 2 \"Kit 2\": packet# 0x1 missing)"), 2, {1}},
        {"short of a middle pad record", textDump(3, 6),
         QStringLiteral("Incomplete Kit (kit# 3 \"Kit 3\": packet# 0x6 missing)"), 3, {6}},
        {"short of its last pad record, the file's last line", textDump(5, 12),
         QStringLiteral("Incomplete Kit (kit# 5 \"Kit 5\": packet# 0xC missing)"), 5, {12}},
        {"short of its common block", textDump(4, 0),
         QStringLiteral("Incomplete Kit (kit# 4: packet# 0x0 missing)"), 4, {0}},
        {"a pad record one byte short", textDump(1, 9, true),
         QStringLiteral("Incomplete Kit (kit# 1 \"Kit 1\": packet# 0x9 missing)"), 1, {9}},
        // Two copies of kit 1, the first's record 6 sent after the second's
        // records 0-2, the second short of record 6: no kit joins that
        // record to either copy's others.
        {"copy A short of record 6, B's records 0-2, A's record 6, the rest of B short of 6",
         textDumpWithKit1(records('A', range(0, 5) + range(7, 12)) + records('B', range(0, 2)) + records('A', {6})
                          + records('B', range(3, 5) + range(7, 12))),
         BulkDump::kitMixedMessage(1, {"Kit 1", "Later 1"}), 1, {}, true, 25},
        // A cut copy (records 9-12), the second's records 0-10, the first's
        // common block, the second's record 12.
        {"copy A's records 9-12, B's records 0-10, A's record 0, B's record 12",
         textDumpWithKit1(records('A', range(9, 12)) + records('B', range(0, 10)) + records('A', {0})
                          + records('B', {12})),
         BulkDump::kitMixedMessage(1, {"Later 1", "Kit 1"}), 1, {}, true, 17},
    };
    const DrumKitPtr blankKit = Resources::newBlankKit(QStringLiteral("TD-8"));
    ASSERT_TRUE(blankKit);
    QMap<qint64, QByteArray> blank;
    for (const SysexBlock& b : blankKit->toSysexBlocks())
        blank.insert(b.part, b.data);
    ASSERT_EQ(blank.size(), Tdm::kPacketsPerKit);


    for (const int answer : {kSkip, kIgnore, kIgnoreAll}) {
        SCOPED_TRACE(answer == kSkip ? "Skip" : answer == kIgnore ? "Ignore" : "Ignore All");
        ReadingShell<> s(QStringLiteral("TD-8"));
        for (const Row& row : rows) {
            SCOPED_TRACE(row.what);
            s.prompts.shown.clear();
            s.prompts.answers.clear();
            s.prompts.answers.enqueue(answer);
            s.w.loadFile(s.write(QStringLiteral("kits.tdm"), row.text));
            // A kit without its common block loads under the blank kit's name.
            const QString unnamed = row.lacking.contains(0)
                ? QStringLiteral(" Kit# 4 then loads under the blank kit's name, \"%1\".").arg(blankKit->getName())
                : QString();
            EXPECT_EQ(s.prompts.shown, row.question.isEmpty() ? QStringList()
                                                              : QStringList{row.question + (row.mixed ? mixedExplanation(row.apart)
                                                                                                      : explanation + unnamed)});

            const KitRowModel& list = s.w.OldKitList->rows();
            QList<int> numbers;
            for (int k = 1; k <= kKits; ++k) {
                if (k != row.askedKit || (answer != kSkip && !row.mixed))
                    numbers << k;
            }
            // Ignored, a mixed kit 1's records come first, a kit each.
            const int apart = answer == kSkip ? 0 : row.apart;
            EXPECT_EQ(list.rowCount(), numbers.size() + apart);
            if (list.rowCount() != numbers.size() + apart)
                continue;
            for (int r = 0; r < apart; ++r)
                EXPECT_EQ(list.cell(r, 2), QStringLiteral("1"));
            for (int r = apart; r < list.rowCount(); ++r) {
                const int k = numbers[r - apart];
                SCOPED_TRACE(QStringLiteral("kit %1").arg(k).toStdString());
                EXPECT_EQ(list.cell(r, 2), QString::number(k));
                QList<QByteArray> expected;
                for (int p = 0; p < Tdm::kPacketsPerKit; ++p) {
                    const QByteArray data = k == row.askedKit && row.lacking.contains(p)
                        ? blank.value(p) : block(k, p) + '\xF7';
                    expected << QByteArray::number(p) + ':' + data.toHex();
                }
                EXPECT_EQ(blocksOf(list.kitAt(r)), expected);
                EXPECT_EQ(list.cell(r, 0), k == row.askedKit && row.lacking.contains(0)
                                               ? list.kitAt(r)->getName() : QStringLiteral("Kit %1").arg(k));
            }
            EXPECT_EQ(s.w.OldLib->title(),
                      QStringLiteral("%1 Kits: kits.tdm").arg(numbers.size() + apart));
        }
    }
}

// A read whose answers left out every kit it found says so, as a SysEx
// read does; one that found no kit at all shows nothing more.
TEST(DamagedTextDumps, AReadWhoseEveryKitWasLeftOutSaysSo)
{
    QByteArray short12 = "Pelorian test dump\r\n";
    for (int p = 0; p < 12; ++p)
        short12 += line(1, p, block(1, p));
    QByteArray mixed = "Pelorian test dump\r\n";
    for (const auto& [copy, p] : records('A', range(9, 12)) + records('B', range(0, 10)) + records('A', {0})
             + records('B', {12}))
        mixed += line(1, p, copy == 'A' ? block(1, p) : laterBlock(1, p));
    const struct {
        const char* what;
        QByteArray text;
        int answer;
        QStringList shown;
    } cases[] = {
        {"a kit short of a record, skipped", short12, kSkip,
         {"Incomplete Kit (kit# 1 \"Kit 1\": packet# 0xC missing)\n\n" + BulkDump::kitMissingExplanation(true),
          "Every kit in kits.tdm was left out."}},
        {"copies the bytes cannot tell apart, skipped", mixed, kSkip,
         {BulkDump::kitMixedMessage(1, {"Later 1", "Kit 1"}) + "\n\n" + BulkDump::kitMixedExplanation(true, 17),
          "Every kit in kits.tdm was left out."}},
        // No text dump at all: refused by name, before any question.
        {"no record of a kit", QByteArray("Pelorian test dump\r\n"), kSkip,
         {"Sorry, kits.tdm is not a TD-8 text dump"}},
    };
    ReadingShell<> s(QStringLiteral("TD-8"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.prompts.shown.clear();
        s.prompts.answers.clear();
        s.prompts.answers.enqueue(c.answer);
        s.w.loadFile(s.write(QStringLiteral("kits.tdm"), c.text));
        EXPECT_EQ(s.prompts.shown, c.shown);
        EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 0);
    }
}

// Skip All and Ignore All answer for every later kit of the same read; the
// same file twice in a row gives every kit twice, never one made of both.
TEST(DamagedTextDumps, AnswersForAllAndAFileTwice)
{
    ReadingShell<> s(QStringLiteral("TD-8"));
    // Kits 2 and 4 each short of a pad record.
    QByteArray text;
    for (int k = 1; k <= kKits; ++k) {
        for (int p = 0; p < Tdm::kPacketsPerKit; ++p) {
            if (!((k == 2 && p == 3) || (k == 4 && p == 11)))
                text += line(k, p, block(k, p));
        }
    }
    struct Case {
        int answer;
        QStringList names;
    };
    for (const Case& c : {Case{2, {"Kit 1", "Kit 3", "Kit 5"}}, Case{3, {"Kit 1", "Kit 2", "Kit 3", "Kit 4", "Kit 5"}}}) {
        s.prompts.shown.clear();
        s.prompts.answers.clear();
        s.prompts.answers.enqueue(c.answer);
        s.w.loadFile(s.write(QStringLiteral("kits.tdm"), text));
        EXPECT_EQ(s.prompts.shown.size(), 1);
        EXPECT_EQ(s.column(s.w.OldKitList->rows(), 0), c.names);
    }

    s.prompts.shown.clear();
    s.w.loadFile(s.write(QStringLiteral("twice.tdm"), textDump() + textDump()));
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
    const KitRowModel& list = s.w.OldKitList->rows();
    ASSERT_EQ(list.rowCount(), 2 * kKits);
    for (int r = 0; r < list.rowCount(); ++r) {
        const int k = r % kKits + 1;
        EXPECT_EQ(list.cell(r, 2), QString::number(k));
        EXPECT_EQ(list.kitAt(r)->toBinary(), list.kitAt(k - 1)->toBinary());
        EXPECT_EQ(list.kitAt(r)->getInstrument(7), block(k, 7) + '\xF7');
    }
}

} // namespace
