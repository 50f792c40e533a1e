// The question about a kit number whose copies the bytes cannot tell apart
// says what its answers load, and the answers load just that: for each shape
// of copies of kit 1 (beside a whole kit 2), the question's words, the kits
// Skip loads and the kits Ignore loads, each kit by the copies' packets it
// holds.

#include "formats/BulkDumpReader.h"
#include "formats/KitQuestion.h"
#include "formats/ModuleSettings.h"
#include "kits/drumUtilities.h"
#include "library/KitRowModel.h"
#include "support/ScriptedPrompts.h"
#include "support/SysexBuilder.h"
#include "RecordingKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QByteArray kTD20 = SysexBuilder::bytes({0x00, 0x7A});

// A copy's packets as they came: its letter, then each packet number.
struct Sent {
    char copy;
    QList<int> packets;
};

QList<int> ascending(int first, int last)
{
    QList<int> p;
    for (int i = first; i <= last; ++i)
        p << i;
    return p;
}

QList<int> descending(int first, int last)
{
    QList<int> p = ascending(last, first);
    std::reverse(p.begin(), p.end());
    return p;
}

// The packets of kit number 1 in the order given, then kit 2 whole (copy W).
// Each copy's packet 0 names it "Copy X"; its other packets start with X.
QByteArray dumpOf(const QList<Sent>& sent)
{
    QByteArray dump;
    const auto add = [&](int number, char copy, int packet) {
        const QByteArray content
            = packet == 0 ? QByteArray("Copy ") + copy : QByteArray(1, copy) + QByteArray::number(packet);
        dump += SysexBuilder::message(kTD20, 0x72, number, packet, SysexBuilder::kitPacketData(kTD20, packet, content));
    };
    for (const Sent& s : sent) {
        for (int p : s.packets)
            add(0, s.copy, p);
    }
    for (int p = 0; p < 20; ++p)
        add(1, 'W', p);
    return dump;
}

// A loaded kit by the copies' packets it holds, in packet order: "C 0-4",
// or "C 0-3, A 4" for a kit holding packets of two copies.
QString packetsOf(const RecordingKit& kit)
{
    QStringList runs;
    char copy = 0;
    int first = -1, last = -2;
    const auto close = [&] {
        if (first >= 0)
            runs << QStringLiteral("%1 %2").arg(QChar(copy)).arg(first == last ? QString::number(first)
                                                                             : QStringLiteral("%1-%2").arg(first).arg(last));
    };
    for (const auto& [part, data] : kit.packets) {
        const char c = part == 0 ? data.at(5) : data.at(0);
        if (c != copy || part != last + 1) {
            close();
            copy = c;
            first = int(part);
        }
        last = int(part);
    }
    close();
    return runs.join(QStringLiteral(", "));
}

// Each packet as a kit of its own.
QStringList singles(char copy, const QList<int>& packets)
{
    QStringList kits;
    for (int p : packets)
        kits << QStringLiteral("%1 %2").arg(QChar(copy)).arg(p);
    return kits;
}

// The question's explanation where Ignore loads `kits` kits and no blank kit
// ships.
QString explanation(qsizetype kits)
{
    return QStringLiteral("The data hold more than one copy of this kit, and the bytes cannot tell which copy some of "
                          "its packets belong to. Do you wish to Skip every copy of this kit, or Ignore the error and "
                          "load every packet of it that came whole, as %1 kits? Packets go into one kit only where "
                          "their order shows they are of one copy, so one copy may load as several kits, each without "
                          "what it lacks.")
        .arg(kits);
}

struct Shape {
    const char* what;
    QList<Sent> sent;
    QString question;       // the question's first paragraph; empty: none is asked
    QStringList onIgnore;   // kit 1's kits after Ignore, in list order (Skip loads none of them)
};

class MixedKitQuestion : public ::testing::Test {
protected:
    void SetUp() override { drumUtilities::resetState(); }
    void TearDown() override { drumUtilities::resetState(); }

    // Reads `bytes` with the questions answered `answers` in turn (the last
    // for every question after): what was shown, and each kit loaded as its
    // number and packets ("1: C 0-4").
    QStringList read(const QByteArray& bytes, QList<int> answers, QStringList& shown)
    {
        KitRowModel list;
        ScriptedPrompts prompts;
        while (answers.size() < 8)
            answers << answers.last();
        for (int a : answers)
            prompts.answers << a;
        BulkDump::Hooks hooks;
        hooks.makeKit = [](const QString& m) { return std::make_shared<RecordingKit>(m); };
        hooks.makeBlankKit = [](const QString&) { return DrumKitPtr(); };
        const auto settings
            = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel("TD-20"), "TD-20", "TD-20");
        BulkDump::loadSysex(bytes, settings, list, prompts, hooks);
        shown = prompts.shown;
        QStringList kits;
        for (int r = 0; r < list.rowCount(); ++r) {
            const auto* kit = dynamic_cast<const RecordingKit*>(list.kitAt(r).get());
            kits << list.cell(r, 2) + QStringLiteral(": ") + (kit ? packetsOf(*kit) : QStringLiteral("?"));
        }
        return kits;
    }
};

TEST_F(MixedKitQuestion, SaysWhatSkipAndIgnoreLoad)
{
    const QString cannotTell = QStringLiteral(": the bytes cannot tell its copies apart)");
    const Shape shapes[] = {
        {"two dumps joined: no question", {{'C', ascending(0, 19)}, {'D', ascending(0, 19)}}, {},
         {"C 0-19", "D 0-19"}},
        {"C 19-0, A 0-19: each packet a kit of its own",
         {{'C', descending(19, 0)}, {'A', ascending(0, 19)}},
         "Mixed Kit (kit# 1 \"Copy C\", \"Copy A\"" + cannotTell,
         singles('C', descending(19, 0)) + singles('A', ascending(0, 19))},
        {"C 0-4, A 1, C 5-19: A's name never came",
         {{'C', ascending(0, 4)}, {'A', {1}}, {'C', ascending(5, 19)}},
         "Mixed Kit (kit# 1 \"Copy C\" and a copy whose name did not come" + cannotTell,
         {"C 0", "C 1-4", "A 1", "C 5", "C 6-19"}},
        {"C 0-19, A 18-19: a reception begun at packet 18",
         {{'C', ascending(0, 19)}, {'A', {18, 19}}},
         "Mixed Kit (kit# 1 \"Copy C\" and a copy whose name did not come" + cannotTell,
         {"C 0-17", "C 18-19", "A 18-19"}},
        {"C 0-9, A 10-12, C 10-19",
         {{'C', ascending(0, 9)}, {'A', {10, 11, 12}}, {'C', ascending(10, 19)}},
         "Mixed Kit (kit# 1 \"Copy C\" and a copy whose name did not come" + cannotTell,
         {"C 0-9", "A 10-12", "C 10-12", "C 13-19"}},
        {"C 13-15, A 15-16, B 15, C 16-18: no name came",
         {{'C', {13, 14, 15}}, {'A', {15, 16}}, {'B', {15}}, {'C', {16, 17, 18}}},
         "Mixed Kit (kit# 1, 3 copies whose names did not come" + cannotTell,
         {"C 13", "C 14", "C 15", "A 15", "A 16", "B 15", "C 16", "C 17-18"}},
        {"S 0-1, T 0-19: two receptions",
         {{'S', {0, 1}}, {'T', ascending(0, 19)}},
         "Mixed Kit (kit# 1 \"Copy S\", \"Copy T\"" + cannotTell,
         {"S 0-1", "T 0-1", "T 2-19"}},
        // Four copies in a module's order, no packet more than three times:
        // at least three copies, two of them named.
        {"C 0-9, A 3, C 10-19, D 0-9, B 5, D 10-19: the copies cannot be counted",
         {{'C', ascending(0, 9)}, {'A', {3}}, {'C', ascending(10, 19)}, {'D', ascending(0, 9)}, {'B', {5}},
          {'D', ascending(10, 19)}},
         "Mixed Kit (kit# 1 \"Copy C\", \"Copy D\" and at least 1 copy whose name did not come" + cannotTell,
         singles('C', ascending(0, 9)) + singles('A', {3}) + singles('C', ascending(10, 19))
             + singles('D', ascending(0, 9)) + singles('B', {5}) + singles('D', ascending(10, 19))},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.what);
        const QByteArray bytes = dumpOf(s.sent);
        const QStringList asked
            = s.question.isEmpty() ? QStringList() : QStringList{s.question + "\n\n" + explanation(s.onIgnore.size())};
        QStringList ignored;
        for (const QString& kit : s.onIgnore)
            ignored << "1: " + kit;
        const QString kit2 = QStringLiteral("2: W 0-19");

        QStringList shown;
        EXPECT_EQ(read(bytes, {BulkDump::Ignore}, shown), ignored + QStringList{kit2});
        EXPECT_EQ(shown, asked);
        EXPECT_EQ(read(bytes, {BulkDump::Skip}, shown), s.question.isEmpty() ? ignored + QStringList{kit2}
                                                                           : QStringList{kit2});
        EXPECT_EQ(shown, asked);
    }
}

// A kit of the number skipped already for a bad checksum is not among the
// kits the question says Ignore loads.
TEST_F(MixedKitQuestion, CountsNoKitSkippedBefore)
{
    QByteArray bytes = dumpOf({{'C', ascending(0, 4)}, {'A', {1}}, {'C', ascending(5, 19)}});
    // A's packet 1 is the sixth message: its checksum broken.
    qsizetype at = 0;
    for (int m = 0; m < 6; ++m)
        at = bytes.indexOf('\xF7', at) + 1;
    bytes[at - 2] = char((bytes[at - 2] + 1) & 0x7F);
    QStringList shown;
    EXPECT_EQ(read(bytes, {BulkDump::Skip, BulkDump::Ignore}, shown),
              QStringList({"1: C 0", "1: C 1-4", "1: C 5", "1: C 6-19", "2: W 0-19"}));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[0].startsWith("Checksum Error")) << shown[0].toStdString();
    EXPECT_EQ(shown[1], "Mixed Kit (kit# 1 \"Copy C\" and a copy whose name did not come: the bytes cannot tell its "
                        "copies apart)\n\n"
                            + explanation(4));
}

} // namespace
