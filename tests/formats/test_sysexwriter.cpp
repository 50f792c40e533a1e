// Kit lists as SysEx bulk dumps: kit messages, extension packets, pattern
// messages of a lone setup row.

#include "formats/SysexWriter.h"

#include "backup/Resources.h"
#include "sysex/SysexCodec.h"
#include "kits/td3DrumKit.h"
#include "support/BackupBuilders.h"
#include "test_writer_kits.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

using namespace LibraryWriter;
using namespace WriterTest;

namespace {

using SysexBuilder::bytes;


// Splits a dump into its messages (each F0/F4 ... F7).
QList<QByteArray> messagesOf(const QByteArray& dump)
{
    QList<QByteArray> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < dump.size(); ++i) {
        if (quint8(dump[i]) == 0xF7) {
            out << dump.mid(start, i + 1 - start);
            start = i + 1;
        }
    }
    EXPECT_EQ(start, dump.size()) << "bytes after the last message";
    return out;
}

// The checksum worked out by hand: address and data bytes sum with it to a
// multiple of 128.
bool checksumHolds(const QByteArray& message, qsizetype headerLength)
{
    int sum = 0;
    for (qsizetype i = headerLength; i < message.size() - 1; ++i)
        sum += quint8(message[i]);
    return sum % 128 == 0;
}

WriterContext td20Context()
{
    WriterContext c = context(QStringLiteral("TD-20EXP"));
    c.moduleID = bytes({0x00, 0x00, 0x35});
    c.kitBaseAddress = 0x72;
    c.sysexTransfer = true;
    return c;
}

std::shared_ptr<StandInKit> sysexKit(const QByteArray& sysex, const QByteArray& extra = QByteArray())
{
    auto k = kit(QStringLiteral("K"));
    k->sysex = sysex;
    k->extra = extra;
    return k;
}

} // namespace

TEST(SysexWriter, TD3KitGivesAKitMessageAndANamePacket)
{
    const DrumKitPtr kitPtr = Resources::newBlankKit(QStringLiteral("TD-3"));
    ASSERT_TRUE(kitPtr);
    kitPtr->changeName(QStringLiteral("Jazz"));
    KitRowModel list;
    addKitRow(list, kitPtr, 9);
    WriterContext c = context(QStringLiteral("TD-3"), 32);
    c.moduleID = bytes({0x00, 0x76});
    c.kitBaseAddress = 0x01;
    c.sysexTransfer = true;

    const QList<QByteArray> messages = messagesOf(renderSysex(list, true, c));
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].startsWith(bytes({0xF0, 0x41, 0x10, 0x00, 0x76, 0x12, 0x01, 0x08, 0x00, 0x00})));
    EXPECT_EQ(messages[0].size(), 10 + td3DrumKit::kitMessageLength + 2);
    EXPECT_TRUE(checksumHolds(messages[0], 6));
    // The extension packet as a whole: 28 bytes, checksum 57h.
    QByteArray expected = bytes({0xF4, 0x41, 0x10, 0x00, 0x76, 0x12, 0x01, 0x08, 0x01, 0x00});
    expected += "Jazz" + QByteArray(12, ' ');
    expected += bytes({0x57, 0xF7});
    EXPECT_EQ(messages[1], expected);
}

TEST(SysexWriter, KitMessagesTakeTheSelectedModelsHeaderAndTheRowsNumber)
{
    KitRowModel list;
    // Two kit messages and one extension packet; numbers not in list order.
    addKitRow(list, sysexKit(bytes({0x01, 0x02, 0xF7, 0x7F, 0xF7}), bytes({0x05, 0xF7})), 7);
    addKitRow(list, sysexKit(bytes({0x03, 0xF7})), 2);

    const QList<QByteArray> m = messagesOf(renderSysex(list, true, td20Context()));
    ASSERT_EQ(m.size(), 4);
    const QByteArray head = bytes({0xF0, 0x41, 0x10, 0x00, 0x00, 0x35, 0x12});
    const QByteArray f4head = bytes({0xF4, 0x41, 0x10, 0x00, 0x00, 0x35, 0x12});
    // Kit 7: packets 0 and 1, then its extension packet 2 under F4.
    EXPECT_EQ(m[0], head + bytes({0x72, 0x06, 0x00, 0x00, 0x01, 0x02, 0x05, 0xF7}));
    EXPECT_EQ(m[1], head + bytes({0x72, 0x06, 0x01, 0x00, 0x7F, 0x08, 0xF7}));
    EXPECT_EQ(m[2], f4head + bytes({0x72, 0x06, 0x02, 0x00, 0x05, 0x01, 0xF7}));
    // Kit 2 follows in list order; numbering starts again at packet 0.
    EXPECT_EQ(m[3], head + bytes({0x72, 0x01, 0x00, 0x00, 0x03, 0x0A, 0xF7}));
}

TEST(SysexWriter, OnlyKitRowsThatAreSelectedThemselvesCountWhenNotAll)
{
    KitRowModel list;
    const int first = addKitRow(list, sysexKit(bytes({0x11, 0xF7})), 1);
    addChildRows(list, first, 2);
    addKitRow(list, sysexKit(bytes({0x22, 0xF7})), 2);
    const int third = addKitRow(list, sysexKit(bytes({0x33, 0xF7})), 3);

    // A selected pad row does not make its kit count.
    list.setSelected(first + 1, true);
    EXPECT_TRUE(renderSysex(list, false, td20Context()).isEmpty());

    list.setSelected(third, true);
    const QList<QByteArray> m = messagesOf(renderSysex(list, false, td20Context()));
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(quint8(m[0][11]), 0x33);
    // `all` ignores the selection.
    EXPECT_EQ(messagesOf(renderSysex(list, true, td20Context())).size(), 3);
}

TEST(SysexWriter, KitsWithoutSysexFormOrAddressGiveNothing)
{
    KitRowModel list;
    // No kit messages: not even its extension packet is written.
    addKitRow(list, sysexKit(QByteArray(), bytes({0x05, 0xF7})), 1);
    // No number an address can carry.
    addKitRow(list, sysexKit(bytes({0x01, 0xF7})), QString());
    addKitRow(list, sysexKit(bytes({0x01, 0xF7})), 129);
    EXPECT_TRUE(renderSysex(list, true, td20Context()).isEmpty());

    const WriteResult saved = saveSysex(list, td20Context());
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(saved.refusal, QStringLiteral("There is nothing to save as SysEx: TD-20EXP kits have no SysEx form."));
}

// Where each kit lies in the dump: the kits sent, in order, each span
// holding exactly the messages that kit gives alone, back to back; kits that
// give nothing have none.
TEST(SysexWriter, TellsWhereEachKitLiesInTheDump)
{
    KitRowModel list;
    auto rock = sysexKit(bytes({0x01, 0x02, 0xF7, 0x7F, 0xF7}), bytes({0x05, 0xF7}));
    rock->name = QStringLiteral("Rock  ");
    addKitRow(list, rock, 7);
    addKitRow(list, sysexKit(QByteArray()), 3);
    auto jazzKit = sysexKit(bytes({0x03, 0xF7}));
    jazzKit->name = QStringLiteral("Jazz");
    const int jazz = addKitRow(list, jazzKit, 2);

    StreamKits kits;
    const QByteArray all = renderSysex(list, true, td20Context(), &kits);
    ASSERT_EQ(kits.size(), 2);
    EXPECT_EQ(kits[0].number, 7);
    EXPECT_EQ(kits[0].name, QStringLiteral("Rock"));
    EXPECT_EQ(kits[1].number, 2);
    EXPECT_EQ(kits[1].name, QStringLiteral("Jazz"));
    EXPECT_EQ(kits[0].begin, 0);
    EXPECT_EQ(kits[0].end, kits[1].begin);
    EXPECT_EQ(kits[1].end, all.size());
    for (int r : {0, jazz}) {
        list.setSelected(r, true);
        const QByteArray alone = renderSysex(list, false, td20Context());
        list.setSelected(r, false);
        const StreamKit& k = kits[r == 0 ? 0 : 1];
        EXPECT_EQ(all.mid(k.begin, k.end - k.begin), alone) << "row " << r;
    }

    // A new rendering starts a new list.
    renderSysex(list, false, td20Context(), &kits);
    EXPECT_TRUE(kits.isEmpty());
}

class PatternMessages : public ::testing::Test {
protected:
    // A TD-20 backup whose pattern item holds the full pattern information
    // and 129 messages' worth of pattern data (the last one short).
    static std::shared_ptr<TD0SetupInfo> td20Setup(qint64 patternLength)
    {
        BackupBuilders::Options o;
        o.toEndLength = patternLength;
        auto setup = std::make_shared<TD0SetupInfo>();
        setup->writeTD20(BackupBuilders::td20(o));
        return setup;
    }
};

TEST_F(PatternMessages, ALoneSetupRowGivesPatternInformationThenPatternData)
{
    const qint64 dataLength = 128 * 112 + 5;
    auto setup = td20Setup(TD0SetupInfo::patternInfoLength + dataLength);
    KitRowModel list;
    addSetupRow(list, setup);

    const QList<QByteArray> m = messagesOf(renderSysex(list, false, td20Context()));
    ASSERT_EQ(m.size(), 111 + 129);
    const QByteArray head = bytes({0xF0, 0x41, 0x10, 0x00, 0x00, 0x35, 0x12});
    for (int n = 0; n < 111; ++n) {
        ASSERT_TRUE(m[n].startsWith(head + bytes({0x74, 0x00, n, 0x00}))) << n;
        EXPECT_TRUE(checksumHolds(m[n], head.size())) << n;
    }
    EXPECT_EQ(m[110].size(), head.size() + 4 + 92 + 2);
    EXPECT_TRUE(m[111].startsWith(head + bytes({0x75, 0x00, 0x00, 0x00})));
    EXPECT_TRUE(m[111 + 127].startsWith(head + bytes({0x75, 0x00, 0x7F, 0x00})));
    EXPECT_TRUE(m[111 + 128].startsWith(head + bytes({0x75, 0x01, 0x00, 0x00})));

    // The data carried are the pattern item's bytes, in 7-bit groups.
    QByteArray infoPacked, dataPacked;
    for (int i = 0; i < m.size(); ++i)
        (i < 111 ? infoPacked : dataPacked) += m[i].mid(head.size() + 4, m[i].size() - head.size() - 6);
    EXPECT_EQ(Sysex::unpackGroups(infoPacked) + Sysex::unpackGroups(dataPacked), setup->getItem(4));
}

TEST_F(PatternMessages, ExpandingTheSetupRowChangesNothingButAnotherRowStopsThem)
{
    auto setup = td20Setup(TD0SetupInfo::patternInfoLength);
    KitRowModel list;
    addSetupRow(list, setup);
    const QByteArray alone = renderSysex(list, true, td20Context());
    EXPECT_EQ(messagesOf(alone).size(), 111);   // no pattern data messages

    addChildRows(list, 0, int(setup->itemCount()));
    EXPECT_EQ(renderSysex(list, true, td20Context()), alone);

    addKitRow(list, sysexKit(QByteArray()), 1);
    EXPECT_TRUE(renderSysex(list, true, td20Context()).isEmpty());
}

TEST_F(PatternMessages, NeedAPatternItemAndAModelWithSysexTransfer)
{
    // A TD-50 setup: its fourth item is no pattern item.
    auto td50 = std::make_shared<TD0SetupInfo>();
    td50->writeTD50(BackupBuilders::td50());
    // A TD-20 setup, with a model that has no SysEx transfer selected.
    auto td20 = td20Setup(500);
    WriterContext noTransfer = td20Context();
    noTransfer.sysexTransfer = false;
    noTransfer.model = QStringLiteral("TD-30");

    const struct {
        std::shared_ptr<TD0SetupInfo> setup;
        WriterContext context;
    } cases[] = {{td50, td20Context()}, {td20, noTransfer}};
    for (const auto& c : cases) {
        KitRowModel list;
        addSetupRow(list, c.setup);
        EXPECT_TRUE(renderSysex(list, true, c.context).isEmpty());
        const WriteResult saved = saveSysex(list, c.context);
        EXPECT_EQ(saved.refusal, nothingToSaveAsSysex(c.context.model, false));
        EXPECT_TRUE(saved.refusal.startsWith(QStringLiteral("There is nothing to save as SysEx")));
    }
}
