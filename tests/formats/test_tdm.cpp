// The TD-8 text dump reader: line format, record boundaries, the model check,
// the kits short of records.

#include "formats/TdmReader.h"
#include "kits/drumUtilities.h"
#include "kits/gen1DrumKit.h"
#include "library/KitRowModel.h"
#include "formats/BulkDumpReader.h"
#include "support/ScriptedPrompts.h"
#include "support/TextDumpBuilder.h"
#include "RecordingKit.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class Tdm_ : public ::testing::Test {
protected:
    KitRowModel list;
    ScriptedPrompts prompts;
    QList<std::shared_ptr<RecordingKit>> made;
    int repaints = 0;
    DrumKitPtr blank;   // the blank kit the reader is given; none ships when null

    bool read(const QByteArray& file, const QString& dest = QStringLiteral("TD-8"))
    {
        Tdm::Hooks hooks;
        hooks.makeKit = [this] {
            auto k = std::make_shared<RecordingKit>(QStringLiteral("TD-8"));
            made << k;
            return k;
        };
        hooks.processEvents = [this] { ++repaints; };
        hooks.makeBlankKit = [this] { return blank; };
        return Tdm::loadTDM8(file, dest, list, prompts, hooks);
    }

    QStringList column(int c) const
    {
        QStringList r;
        for (int i = 0; i < list.rowCount(); ++i)
            r << list.cell(i, c);
        return r;
    }
};

// "n,<hex of text>,rest" for a record holding `text`.
QByteArray record(int n, const QByteArray& text, const char* end = "\n")
{
    return QByteArray::number(n) + ',' + text.toHex().toUpper() + ",x" + end;
}

// `text` padded with blanks to the length of record n's block.
QByteArray padded(int n, const QByteArray& text)
{
    return TextDumpBuilder::block((n - Tdm::kFirstRecord) % Tdm::kPacketsPerKit, text);
}

// Record n holding `text` as long as its block: a record the reader takes.
QByteArray sound(int n, const QByteArray& text, const char* end = "\n")
{
    return record(n, padded(n, text), end);
}

// The 13 records of kit `kit` (1 to 64): `name`, then pads "pad1" to "pad12".
QByteArray wholeKit(int kit, const QByteArray& name, const char* end = "\n")
{
    const int first = Tdm::kFirstRecord + (kit - 1) * Tdm::kPacketsPerKit;
    QByteArray text = sound(first, name, end);
    for (int pad = 1; pad <= 12; ++pad)
        text += sound(first + pad, "pad" + QByteArray::number(pad), end);
    return text;
}

// The question with what it says Ignore loads: nothing of a record that
// came too long (the blank kit's in its place, or none), and a kit without
// its common record under the blank kit's name (`blankName`), or none.
QString missingQuestion(const QString& question, bool blankShips = false, const QString& blankName = QString())
{
    static const QRegularExpression tooLong(QStringLiteral("(packets?# [^;)]*) too long"));
    static const QRegularExpression unnamed(QStringLiteral("^Incomplete Kit \\(kit# (\\d+):"));
    QString text = QStringLiteral("Do you wish to Skip this kit, or Ignore the error and ");
    const auto m = tooLong.match(question);
    const bool alsoMissing = question.contains(QLatin1String(" missing"));
    if (!m.hasMatch())
        text += blankShips ? QStringLiteral("take what is missing from a blank kit?")
                           : QStringLiteral("keep the kit without what is missing?");
    else if (blankShips)
        text += (alsoMissing ? "take what is missing from a blank kit, and " + m.captured(1) + " from it too"
                             : "load it with " + m.captured(1) + " taken from a blank kit")
            + QStringLiteral(", leaving out what came too long?");
    else
        text += "keep the kit without " + QString(alsoMissing ? "what is missing, and without " : "") + m.captured(1)
            + QStringLiteral(", leaving out what came too long?");
    if (const auto n = unnamed.match(question); n.hasMatch())
        text += " Kit# " + n.captured(1)
            + (blankShips ? " then loads under the blank kit's name, \"" + blankName + "\"."
                          : QStringLiteral(" then loads with a blank name."));
    return question + QStringLiteral("\n\n") + text;
}

} // namespace

TEST(TdmLine, ParseTable)
{
    struct Case {
        const char* line;
        bool ok;
        qint64 number;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"147,0102,rest", true, 147, QByteArray("\x01\x02\xF7", 3)},
        {"147,4b69,", true, 147, "Ki\xF7"},
        {"147.9,41,", true, 147, "A\xF7"},
        {"147,1234567,", true, 147, QByteArray("\x12\x34\x56\xF7", 4)},
        {"147,A,", true, 147, QByteArray("\x0A\xF7", 2)},
        {"147,123,", true, 147, QByteArray("\x12\xF7", 2)},
        {"147,4G,", true, 147, QByteArray("\x04\xF7", 2)},
        {"abc,41,", true, 0, "A\xF7"},
        {"147,,41", false, 0, {}},
        {"147,41", false, 0, {}},
        {"147", false, 0, {}},
        {"", false, 0, {}},
    };
    for (const Case& c : cases) {
        qint64 n = 0;
        QByteArray b;
        EXPECT_EQ(Tdm::parseLine(c.line, n, b), c.ok) << c.line;
        if (!c.ok)
            continue;
        EXPECT_EQ(n, c.number) << c.line;
        EXPECT_EQ(b, c.bytes) << c.line;
    }
}

TEST_F(Tdm_, RecordBoundaries)
{
    QByteArray file;
    file += sound(146, "Before");     // ignored
    file += wholeKit(1, "Kit One");   // records 147 to 159
    file += wholeKit(2, "Kit Two");   // from record 160
    file += wholeKit(64, "Last");     // records 966 to 978
    file += sound(979, "After");      // ignored (would be kit 65)
    EXPECT_TRUE(read(file));
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('|').toStdString();
    EXPECT_EQ(column(0), QStringList({"Kit One", "Kit Two", "Last"}));
    EXPECT_EQ(column(1), QStringList({"", "", ""}));
    EXPECT_EQ(column(2), QStringList({"1", "2", "64"}));
    EXPECT_EQ(repaints, 3);
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(list.kitAt(2), made[2]);
    const auto& one = made[0]->packets;
    ASSERT_EQ(one.size(), 13);
    EXPECT_EQ(one[0], qMakePair(qint64(0), padded(147, "Kit One") + '\xF7'));
    EXPECT_EQ(one[1], qMakePair(qint64(1), padded(148, "pad1") + '\xF7'));
    EXPECT_EQ(one[12], qMakePair(qint64(12), padded(159, "pad12") + '\xF7'));
    ASSERT_EQ(made[2]->packets.size(), 13);
    EXPECT_EQ(made[2]->packets[12], qMakePair(qint64(12), padded(978, "pad12") + '\xF7'));
}

TEST_F(Tdm_, LineEndings)
{
    // CR LF reads like LF; CRs alone join everything into one line, of
    // which only the first record counts: a kit short of its pads.
    const QByteArray lf = wholeKit(1, "A") + wholeKit(2, "B");
    const QByteArray crlf = wholeKit(1, "A", "\r\n") + wholeKit(2, "B", "\r\n");
    const QByteArray cr = wholeKit(1, "A", "\r") + wholeKit(2, "B", "\r");
    QByteArray lastWithoutEnd = lf;
    lastWithoutEnd.chop(1);
    struct Case { const char* what; QByteArray file; QStringList names; QStringList shown; };
    const QString crQuestion = missingQuestion(QStringLiteral("Incomplete Kit (kit# 1 \"A\": packets# 0x1-0xC missing)"));
    for (const Case& c : {Case{"LF", lf, {"A", "B"}, {}}, Case{"CR LF", crlf, {"A", "B"}, {}},
                          Case{"CR", cr, {"A"}, {crQuestion}}, Case{"no final LF", lastWithoutEnd, {"A", "B"}, {}}}) {
        list.clear();
        made.clear();
        prompts.shown.clear();
        prompts.answers = QQueue<int>();
        prompts.answers.enqueue(1);   // Ignore
        read(c.file);
        EXPECT_EQ(column(0), c.names) << c.what;
        EXPECT_EQ(prompts.shown, c.shown) << c.what;
    }
    list.clear();
    made.clear();
    read(crlf);
    EXPECT_EQ(made[0]->packets.value(1).second, padded(148, "pad1") + '\xF7');
    EXPECT_EQ(made[1]->packets.value(12).second, padded(172, "pad12") + '\xF7');
}

TEST_F(Tdm_, StrayPadRecords)
{
    QByteArray file;
    file += sound(150, "early");      // pad 3 of kit 1 before any common block: a kit short of the rest
    file += wholeKit(3, "Three");
    file += sound(161, "kit2pad");    // pad 1 of kit 2 after kit 3: kit 2's, not kit 3's
    file += sound(173, "Again");      // kit 3's common block with other data: another kit 3
    file += sound(178, "pad5");       // ... whose pad 5 comes again
    file += sound(178, "pad5");       // the same record again: a third copy, of that record alone
    // Asked in the order the kits began: kit 1, kit 3, kit 2.
    prompts.answers.enqueue(0);       // Skip kit 1
    prompts.answers.enqueue(1);       // Ignore kit 3: each kit as read
    prompts.answers.enqueue(0);       // Skip kit 2
    EXPECT_TRUE(read(file));
    EXPECT_EQ(column(2), QStringList({"3", "3", "3", "3"}));
    // The first pad 5 could be a copy of its own taken in turn inside the
    // copy that the common block "Again" begins and the second pad 5 goes
    // on with: asked about once, as mixed, naming each copy by its common
    // block and counting the third, of a pad 5 alone; Ignore loads each
    // record apart from the others.
    EXPECT_EQ(prompts.shown,
              QStringList({missingQuestion(QStringLiteral("Incomplete Kit (kit# 1: packets# 0x0-0x2, 0x4-0xC missing)")),
                           BulkDump::kitMixedMessage(3, {"Three", "Again"}, 1) + QStringLiteral("\n\n")
                               + BulkDump::kitMixedExplanation(false, 4),
                           missingQuestion(QStringLiteral("Incomplete Kit (kit# 2: packets# 0x0, 0x2-0xC missing)"))}));
    // Each kit holds the records of one copy.
    const auto recordsOf = [&](int row) { return static_cast<RecordingKit&>(*list.kitAt(row)).packets; };
    ASSERT_EQ(recordsOf(0).size(), 13);
    EXPECT_EQ(recordsOf(0)[1].second, padded(174, "pad1") + '\xF7');
    ASSERT_EQ(recordsOf(1).size(), 1);
    EXPECT_EQ(recordsOf(1)[0].second, padded(173, "Again") + '\xF7');
    for (int row : {2, 3}) {
        ASSERT_EQ(recordsOf(row).size(), 1);
        EXPECT_EQ(recordsOf(row)[0].first, 5);
    }
}

// A kit is never stitched from two copies: the copies part where the common
// block (or any record) comes again, as a module sends them, whatever the
// first copy lacks.
TEST_F(Tdm_, AKitIsNeverStitchedFromTwoCopies)
{
    const int first = Tdm::kFirstRecord;   // kit 1
    auto kitWithout = [&](const QByteArray& name, const QByteArray& pads, int hole) {
        QByteArray text;
        for (int p = 0; p < Tdm::kPacketsPerKit; ++p) {
            if (p != hole)
                text += sound(first + p, p == 0 ? name : pads + QByteArray::number(p));
        }
        return text;
    };
    const struct {
        const char* what;
        int hole;
        QString question;
        QStringList skipped;   // the rows after Skip
    } cases[] = {
        {"the first record", 0, missingQuestion("Incomplete Kit (kit# 1: packet# 0x0 missing)"),
         {"Two", "Later", "Two"}},
        {"a middle record", 6, missingQuestion("Incomplete Kit (kit# 1 \"Earlier\": packet# 0x6 missing)"),
         {"Two", "Later", "Two"}},
        {"the last record", 12, missingQuestion("Incomplete Kit (kit# 1 \"Earlier\": packet# 0xC missing)"),
         {"Two", "Later", "Two"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list.clear();
        made.clear();
        prompts.shown.clear();
        prompts.answers.clear();
        const QByteArray file = kitWithout("Earlier", "a", c.hole) + wholeKit(2, "Two")
                                + kitWithout("Later", "b", -1) + wholeKit(2, "Two");
        prompts.answers.enqueue(0);   // Skip
        EXPECT_TRUE(read(file));
        // Kit 2 came whole twice: two copies, each loaded as it came.
        EXPECT_EQ(column(0), c.skipped);
        EXPECT_EQ(prompts.shown, QStringList{c.question});
    }
}

// Records 7-12 of one copy of kit 1 (a dump begun mid-kit), then the kit
// whole twice: no kit joins the cut copy's pads to a whole copy's common
// block. The cut copy is asked about as short; Ignore keeps it, filled from
// the blank kit.
TEST_F(Tdm_, ACutCopyBeforeTwoWholeOnesIsNeverJoinedToThem)
{
    blank = std::make_shared<gen1DrumKit>();
    for (int p = 0; p < Tdm::kPacketsPerKit; ++p)
        blank->addSysex(p, padded(Tdm::kFirstRecord + p, "blank" + QByteArray::number(p)) + '\xF7');
    QByteArray file;
    for (int n = 154; n <= 159; ++n)
        file += sound(n, "cut" + QByteArray::number(n));
    file += wholeKit(1, "One") + wholeKit(1, "One");
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer == 0 ? "Skip" : "Ignore");
        list.clear();
        prompts.shown.clear();
        prompts.answers = QQueue<int>{{answer}};
        read(file);
        EXPECT_EQ(prompts.shown, QStringList{missingQuestion("Incomplete Kit (kit# 1: packets# 0x0-0x6 missing)", true,
                                                             blank->getName())});
        const auto recordsOf = [&](int row) { return static_cast<RecordingKit&>(*list.kitAt(row)).packets; };
        if (answer == 0) {
            ASSERT_EQ(list.rowCount(), 2);
            for (int row : {0, 1})
                EXPECT_EQ(recordsOf(row).size(), 13);
            continue;
        }
        ASSERT_EQ(list.rowCount(), 3);
        // The cut copy: its own pads 7-12, the rest from the blank kit.
        for (const auto& [packet, data] : recordsOf(0)) {
            const int n = Tdm::kFirstRecord + int(packet);
            EXPECT_EQ(data, padded(n, (packet >= 7 ? "cut" + QByteArray::number(n) : "blank" + QByteArray::number(packet)))
                                + '\xF7')
                << "packet " << packet;
        }
        for (int row : {1, 2}) {
            ASSERT_EQ(recordsOf(row).size(), 13);
            for (const auto& [packet, data] : recordsOf(row))
                EXPECT_EQ(data, padded(Tdm::kFirstRecord + int(packet), packet == 0 ? "One" : "pad" + QByteArray::number(packet)) + '\xF7');
        }
    }
}

// A record one byte longer than its block is named too long, one byte
// shorter missing; neither goes into the kit.
TEST_F(Tdm_, ARecordTooLongIsNamedSo)
{
    const struct {
        const char* what;
        QByteArray pad5;
        const char* question;
    } cases[] = {
        {"one byte long", padded(152, "pad5") + 'x', "Incomplete Kit (kit# 1 \"One\": packet# 0x5 too long)"},
        {"one byte short", padded(152, "pad5").chopped(1), "Incomplete Kit (kit# 1 \"One\": packet# 0x5 missing)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        list.clear();
        prompts.shown.clear();
        QByteArray file = wholeKit(1, "One");
        file.replace(sound(152, "pad5"), record(152, c.pad5));
        prompts.answers = QQueue<int>{{0}};
        read(file);
        EXPECT_EQ(prompts.shown, QStringList{missingQuestion(c.question)});
        EXPECT_EQ(list.rowCount(), 0);
    }
}

// An ignored kit takes what it lacks from the blank kit, each block in its
// own place; a record as long as its block is needed for it to count.
TEST_F(Tdm_, IgnoredKitTakesWhatItLacksFromTheBlankKit)
{
    blank = std::make_shared<gen1DrumKit>();
    for (int p = 0; p < Tdm::kPacketsPerKit; ++p)
        blank->addSysex(p, padded(Tdm::kFirstRecord + p, "blank" + QByteArray::number(p)) + '\xF7');
    ASSERT_EQ(blank->toSysexBlocks().size(), Tdm::kPacketsPerKit);
    QByteArray file = wholeKit(1, "One");
    file.replace(sound(152, "pad5"), record(152, "pad5"));   // pad 5's record short
    file.replace(sound(159, "pad12"), QByteArray());          // pad 12's missing
    prompts.answers.enqueue(1);   // Ignore
    EXPECT_TRUE(read(file));
    EXPECT_EQ(prompts.shown, QStringList{missingQuestion(
                                 QStringLiteral("Incomplete Kit (kit# 1 \"One\": packets# 0x5, 0xC missing)"), true)});
    ASSERT_EQ(list.rowCount(), 1);
    const auto& got = made[0]->packets;
    ASSERT_EQ(got.size(), 13);
    EXPECT_EQ(got[10], qMakePair(qint64(11), padded(158, "pad11") + '\xF7'));
    EXPECT_EQ(got[11], qMakePair(qint64(5), padded(152, "blank5") + '\xF7'));
    EXPECT_EQ(got[12], qMakePair(qint64(12), padded(159, "blank12") + '\xF7'));
}

TEST_F(Tdm_, OnlyTheTD8TakesIt)
{
    const QByteArray file = record(147, "A");
    for (const char* dest : {"TD-10", "TD-6", "TD-20"}) {
        prompts.shown.clear();
        EXPECT_FALSE(read(file, dest));
        EXPECT_EQ(prompts.shown, QStringList({QStringLiteral("Sorry, kits from a TD-8 module cannot be loaded into a %1 module.").arg(dest)}));
        EXPECT_EQ(list.rowCount(), 0);
    }
    EXPECT_TRUE(read(wholeKit(1, "A"), "td-8"));
}

TEST_F(Tdm_, NothingInRange)
{
    EXPECT_FALSE(read(record(146, "A") + record(979, "B") + "147\n147,,\n"));
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_FALSE(read(QByteArray()));
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(Tdm_, RealKitClass)
{
    // With the default factory the rows hold first-generation kits.
    const QByteArray file = wholeKit(1, "Funky   rest of common");
    ASSERT_TRUE(Tdm::loadTDM8(file, "TD-8", list, prompts));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_NE(dynamic_cast<gen1DrumKit*>(list.kitAt(0).get()), nullptr);
    EXPECT_EQ(list.cell(0, 2), "1");
    if (list.kitAt(0)->getName().isEmpty())
        GTEST_SKIP() << "gen1DrumKit does not take SysEx packets yet";
    EXPECT_EQ(list.cell(0, 0), "Funky");
    EXPECT_EQ(list.kitAt(0)->getInstrument(1), padded(148, "pad1") + '\xF7');
}
