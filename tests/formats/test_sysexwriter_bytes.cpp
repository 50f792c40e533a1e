// The exact bytes of a SysEx dump of every model the writer writes. The
// module loads exactly these bytes, so a change in how the writer builds its
// messages (its buffers, its order of work) must not move a single one: each
// case pins the MD5 of what the writer gave for a fixed library, taken from
// the writer as it stood before it wrote each message straight into the
// dump, and a dump of whole kits read and written again gives back its own
// bytes.

#include "formats/SysexWriter.h"

#include "backup/Resources.h"
#include "backup/TD0SetupInfo.h"
#include "formats/BulkDumpReader.h"
#include "formats/ModuleSettings.h"
#include "kits/drumUtilities.h"
#include "kits/gen1DrumKit.h"
#include "kits/gen2DrumKit.h"
#include "sysex/SysexCodec.h"
#include "library/KitRowModel.h"
#include "support/BackupBuilders.h"
#include "support/ScriptedPrompts.h"
#include "support/SysexBuilder.h"
#include "test_writer_kits.h"

#include <QCryptographicHash>

#include <random>

#include <gtest/gtest.h>

using namespace LibraryWriter;
using namespace WriterTest;
using SysexBuilder::bytes;

namespace {

std::string md5(const QByteArray& b)
{
    return QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex().toStdString();
}

WriterContext contextFor(const QString& model)
{
    const ModuleSettings& m = ModuleSettingsTable::forModel(model);
    WriterContext c;
    c.model = model;
    c.moduleID = m.moduleID;
    c.kitBaseAddress = m.kitBaseAddress;
    c.maxKitCount = m.maxKitCount;
    c.sysexTransfer = m.hasMidiTransfer;
    return c;
}

// Reads `dump` of `model` into `list` as File > Open does.
void read(const QString& model, const QByteArray& dump, KitRowModel& list)
{
    drumUtilities::setSelectedModel(model);
    ScriptedPrompts prompts;
    const auto settings = BulkDump::ReadSettings::forModule(ModuleSettingsTable::forModel(model), model, model);
    BulkDump::loadSysex(dump, settings, list, prompts);
}

class SysexWriterBytes : public ::testing::Test {
protected:
    void SetUp() override { drumUtilities::resetState(); }
    void TearDown() override { drumUtilities::resetState(); }
};

} // namespace

// Every model's whole kit count, read from a dump and written back: the
// same bytes come out, and they are the bytes pinned here.
TEST_F(SysexWriterBytes, EveryModelsFullDumpIsWrittenByteForByteAsItCame)
{
    const std::map<QString, std::string> pinned{
        {"TD-20", "dc60afcea65e6688ee097af8cf27cd13"},    {"TD-20EXP", "d10bb8da9ecdecb7cabd8865fd93d343"},
        {"TD-12", "145e1e83982175a9bd38c0e4da8b1e55"},    {"TD-8", "e6895816c0689d9081fa61636f1ccc7a"},
        {"TD-6", "1d9fbf4673f52f9ed621e2ff403c5c78"},     {"TD-10", "b3bc103e06234590a54d14772342a522"},
        {"TD-10EXP", "93cf86b04ee13dac4bf5f1c9b2c844d5"}, {"TD-3", "dc5e9c6d48aa9dcaf85a598b9bf56732"},
    };
    int seen = 0;
    for (const SysexBuilder::SoundShape& shape : SysexBuilder::soundShapes()) {
        if (!shape.what.endsWith(QLatin1String("the full kit count")))
            continue;
        ++seen;
        KitRowModel list;
        read(shape.module, shape.bytes, list);
        ASSERT_EQ(list.rowCount(), shape.kits) << shape.what.toStdString();
        const QByteArray written = renderSysex(list, true, contextFor(shape.module));
        EXPECT_EQ(md5(written), pinned.at(shape.module)) << shape.what.toStdString();
        EXPECT_TRUE(written == shape.bytes) << shape.what.toStdString();
    }
    EXPECT_EQ(seen, int(pinned.size()));
}

// The benchmark's dump: 100 TD-20EXP kits, each image its own.
TEST_F(SysexWriterBytes, AHundredKitTD20EXPDumpComesBackWhole)
{
    QByteArray dump;
    for (int k = 0; k < 100; ++k)
        dump += SysexBuilder::gen2Kit(bytes({0x00, 0x00, 0x35}), k,
                                      SysexBuilder::gen2Image("Kit " + QByteArray::number(k), 2188));
    KitRowModel list;
    read(QStringLiteral("TD-20EXP"), dump, list);
    ASSERT_EQ(list.rowCount(), 100);
    const QByteArray written = renderSysex(list, true, contextFor(QStringLiteral("TD-20EXP")));
    EXPECT_EQ(md5(written), std::string("8b53d041b2352108d62b57409c530ea0"));
    EXPECT_TRUE(written == dump);
}

// Kits whose renderings take every shape a block can have: blocks cut by
// F7h, a last block without one, a lone F7h, F7h twice in a row, an empty
// rendering, extension packets after kit messages; a first-generation kit
// that lacks a pad; a TD-3 kit and its name packet; a kit row not selected.
TEST_F(SysexWriterBytes, OddRenderingsKeepTheirBytes)
{
    KitRowModel list;
    const auto standIn = [&](const QByteArray& sysex, const QByteArray& extra, qint64 number) {
        auto k = kit(QStringLiteral("K"));
        k->sysex = sysex;
        k->extra = extra;
        return addKitRow(list, k, number);
    };
    standIn(bytes({0x01, 0x02, 0xF7, 0x7F, 0xF7}), bytes({0x05, 0xF7}), 7);
    standIn(bytes({0x03, 0x04, 0x05}), QByteArray(), 1);
    standIn(bytes({0xF7}), bytes({0x10, 0xF7, 0x11}), 2);
    standIn(bytes({0x20, 0xF7, 0xF7, 0x21, 0xF7}), bytes({0xF7, 0xF7}), 128);
    standIn(QByteArray(), bytes({0x05, 0xF7}), 3);
    standIn(bytes({0x30, 0xF7}), QByteArray(), 129);
    const int unselected = standIn(bytes({0x40, 0xF7}), QByteArray(), 4);

    auto gen1 = std::make_shared<gen1DrumKit>();
    const QByteArray f7(1, char(0xF7));
    gen1->setCommon(QByteArray("Kit Name") + QByteArray(17, '\x01') + f7);
    for (int pad = 1; pad <= 12; ++pad)
        gen1->setInstrument(pad, pad == 3 ? QByteArray() : QByteArray(43, char(pad)) + f7);
    addKitRow(list, gen1, 5);

    const DrumKitPtr td3 = Resources::newBlankKit(QStringLiteral("TD-3"));
    ASSERT_TRUE(td3);
    td3->changeName(QStringLiteral("Jazz"));
    addKitRow(list, td3, 9);

    WriterContext c = contextFor(QStringLiteral("TD-20EXP"));
    StreamKits kits;
    const QByteArray all = renderSysex(list, true, c, &kits);
    EXPECT_EQ(md5(all), std::string("74251dd719958dd915780104656298b1"));
    QList<qint64> spans;
    for (const StreamKit& k : kits)
        spans << k.number << k.begin << k.end;
    // Kit number, begin and end of each kit that gives messages.
    EXPECT_EQ(spans, QList<qint64>({7, 0, 43, 1, 43, 59, 2, 59, 101, 128, 101, 157, 4, 157, 171, 5, 171, 825, 9,
                                    825, 933}));

    for (int r = 0; r < list.rowCount(); ++r)
        list.setSelected(r, r != unselected);
    EXPECT_EQ(md5(renderSysex(list, false, c)), std::string("71ccc08796ab52add09b3a38a2c54ca8"));
}

// A lone TD-20 setup row: its pattern information and pattern data.
TEST_F(SysexWriterBytes, PatternMessagesKeepTheirBytes)
{
    BackupBuilders::Options o;
    o.toEndLength = TD0SetupInfo::patternInfoLength + 128 * 112 + 5;
    auto setup = std::make_shared<TD0SetupInfo>();
    setup->writeTD20(BackupBuilders::td20(o));
    KitRowModel list;
    addSetupRow(list, setup);
    EXPECT_EQ(md5(renderSysex(list, true, contextFor(QStringLiteral("TD-20")))),
              std::string("ce36591fd0f2699e02abcad2cf408844"));
}

// Over generated libraries: the dump written in place is, kit by kit, the
// messages the codec builds from each kit's blocks one at a time (a
// second-generation kit's from its packed rendering), whatever the lengths
// (images ending mid-part and mid-group, blocks with F7h anywhere, empty
// records, extension packets) and whichever rows are selected. The sizes
// the writer measures first must be those it then writes.
TEST_F(SysexWriterBytes, GeneratedLibrariesAreTheirKitsMessages)
{
    std::mt19937 gen(4);
    const auto randomBytes = [&](qsizetype n, int f7Percent) {
        QByteArray b(n, Qt::Uninitialized);
        for (char& c : b)
            c = int(gen() % 100) < f7Percent ? char(0xF7) : char(gen() % 256);
        return b;
    };
    const WriterContext c = contextFor(QStringLiteral("TD-20EXP"));
    const quint8 base = static_cast<quint8>(c.kitBaseAddress & 0x7F);
    const auto messagesOf = [&](const DrumKitPtr& k, qint64 number) {
        QByteArray out;
        const auto append = [&](const QByteArray& rendering, qint64 packet, quint8 status) {
            for (const QByteArray& m : Sysex::kitMessages(c.moduleID, base, number, rendering, packet, status))
                out += m;
        };
        qint64 next = 0;
        if (auto g2 = std::dynamic_pointer_cast<gen2DrumKit>(k)) {
            append(g2->toSysex(), 0, Sysex::kStatus);
            next = gen2DrumKit::sysexPartCount(g2->toBinary().size());
        } else {
            for (const SysexBlock& b : k->toSysexBlocks()) {
                append(b.data, b.part, Sysex::kStatus);
                next = std::max(next, b.part + 1);
            }
        }
        append(k->toSysexExtra(), next, Sysex::kExtensionStatus);
        return out;
    };
    for (int round = 0; round < 60; ++round) {
        KitRowModel list;
        struct Row {
            int row;
            DrumKitPtr kit;
            qint64 number;
        };
        QList<Row> rows;
        const int count = 1 + int(gen() % 6);
        for (int i = 0; i < count; ++i) {
            DrumKitPtr k;
            switch (gen() % 3) {
            case 0: {
                auto g2 = std::make_shared<gen2DrumKit>(QStringLiteral("TD-20"));
                g2->setCommon(randomBytes(1 + gen() % 400, 0));
                k = g2;
                break;
            }
            case 1: {
                auto g1 = std::make_shared<gen1DrumKit>();
                g1->setCommon(randomBytes(gen() % 40, 3));
                for (int pad = 1; pad <= 12; ++pad)
                    g1->setInstrument(pad, gen() % 4 ? randomBytes(gen() % 50, 3) : QByteArray());
                k = g1;
                break;
            }
            default: {
                auto s = kit(QStringLiteral("K"));
                s->sysex = randomBytes(gen() % 120, int(gen() % 30));
                s->extra = gen() % 2 ? randomBytes(gen() % 30, 10) : QByteArray();
                k = s;
            }
            }
            const qint64 number = 1 + qint64(gen() % 128);
            rows.append({addKitRow(list, k, number), k, number});
        }
        for (const bool all : {true, false}) {
            QByteArray expected;
            for (const Row& r : rows) {
                list.setSelected(r.row, r.row % 2 == 0);
                if (all || r.row % 2 == 0)
                    expected += messagesOf(r.kit, r.number);
            }
            const QByteArray written = renderSysex(list, all, c);
            ASSERT_EQ(written.toHex(' '), expected.toHex(' ')) << "round " << round << (all ? " all" : " selected");
        }
    }
}
