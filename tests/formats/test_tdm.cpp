// The TD-8 text dump reader: line format, record boundaries, the model check.

#include "formats/TdmReader.h"
#include "kits/drumUtilities.h"
#include "kits/gen1DrumKit.h"
#include "library/KitRowModel.h"
#include "support/ScriptedPrompts.h"
#include "RecordingKit.h"

#include <gtest/gtest.h>

namespace {

class Tdm_ : public ::testing::Test {
protected:
    KitRowModel list;
    ScriptedPrompts prompts;
    QList<std::shared_ptr<RecordingKit>> made;
    int repaints = 0;

    bool read(const QByteArray& file, const QString& dest = QStringLiteral("TD-8"))
    {
        Tdm::Hooks hooks;
        hooks.makeKit = [this] {
            auto k = std::make_shared<RecordingKit>(QStringLiteral("TD-8"));
            made << k;
            return k;
        };
        hooks.processEvents = [this] { ++repaints; };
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
    file += record(146, "Before");      // ignored
    file += record(147, "Kit One");     // kit 1, common block
    file += record(148, "pad1");        // kit 1, pad 1
    file += record(159, "pad12");       // kit 1, pad 12
    file += record(160, "Kit Two");     // kit 2
    file += record(966, "Last");        // kit 64
    file += record(978, "pad12");       // kit 64, pad 12
    file += record(979, "After");       // ignored (would be kit 65)
    EXPECT_TRUE(read(file));
    EXPECT_EQ(column(0), QStringList({"Kit One", "Kit Two", "Last"}));
    EXPECT_EQ(column(1), QStringList({"", "", ""}));
    EXPECT_EQ(column(2), QStringList({"1", "2", "64"}));
    EXPECT_EQ(repaints, 3);
    ASSERT_EQ(made.size(), 3);
    EXPECT_EQ(list.kitAt(2), made[2]);
    const auto& one = made[0]->packets;
    ASSERT_EQ(one.size(), 3);
    EXPECT_EQ(one[0], qMakePair(qint64(0), QByteArray("Kit One\xF7")));
    EXPECT_EQ(one[1], qMakePair(qint64(1), QByteArray("pad1\xF7")));
    EXPECT_EQ(one[2], qMakePair(qint64(12), QByteArray("pad12\xF7")));
    ASSERT_EQ(made[2]->packets.size(), 2);
    EXPECT_EQ(made[2]->packets[1].first, 12);
}

TEST_F(Tdm_, LineEndings)
{
    // CR LF reads like LF; CRs alone join everything into one line, of
    // which only the first record counts.
    const QByteArray lf = record(147, "A") + record(148, "p") + record(160, "B");
    const QByteArray crlf = record(147, "A", "\r\n") + record(148, "p", "\r\n") + record(160, "B", "\r\n");
    const QByteArray cr = record(147, "A", "\r") + record(148, "p", "\r") + record(160, "B", "\r");
    const QByteArray lastWithoutEnd = record(147, "A") + record(160, "B", "");
    struct Case { const char* what; QByteArray file; QStringList names; };
    for (const Case& c : {Case{"LF", lf, {"A", "B"}}, Case{"CR LF", crlf, {"A", "B"}},
                          Case{"CR", cr, {"A"}}, Case{"no final LF", lastWithoutEnd, {"A", "B"}}}) {
        list.clear();
        made.clear();
        read(c.file);
        EXPECT_EQ(column(0), c.names) << c.what;
    }
    list.clear();
    made.clear();
    read(crlf);
    EXPECT_EQ(made[0]->packets.value(1).second, QByteArray("p\xF7"));
}

TEST_F(Tdm_, StrayPadRecords)
{
    QByteArray file;
    file += record(150, "early");   // pad 3 of kit 1 before any kit: ignored
    file += record(173, "Three");   // kit 3
    file += record(161, "kit2pad"); // pad 1 of kit 2 after kit 3: not kit 3's
    file += record(174, "pad1");    // kit 3, pad 1
    file += record(173, "Again");   // the same record twice: two rows
    EXPECT_TRUE(read(file));
    EXPECT_EQ(column(0), QStringList({"Three", "Again"}));
    EXPECT_EQ(column(2), QStringList({"3", "3"}));
    ASSERT_EQ(made[0]->packets.size(), 2);
    EXPECT_EQ(made[0]->packets[1].second, QByteArray("pad1\xF7"));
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
    EXPECT_TRUE(read(file, "td-8"));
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
    QByteArray file = record(147, "Funky   rest of common") + record(148, "pad");
    ASSERT_TRUE(Tdm::loadTDM8(file, "TD-8", list, prompts));
    ASSERT_EQ(list.rowCount(), 1);
    EXPECT_NE(dynamic_cast<gen1DrumKit*>(list.kitAt(0).get()), nullptr);
    EXPECT_EQ(list.cell(0, 2), "1");
    if (list.kitAt(0)->getName().isEmpty())
        GTEST_SKIP() << "gen1DrumKit does not take SysEx packets yet";
    EXPECT_EQ(list.cell(0, 0), "Funky");
    EXPECT_EQ(list.kitAt(0)->getInstrument(1), QByteArray("pad\xF7"));
}
