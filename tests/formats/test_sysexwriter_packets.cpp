// A first-generation kit with an empty pad record: the pads after it keep
// their own packet numbers, so the module files them under the right pad.

#include "formats/LibraryWriter.h"
#include "formats/SysexWriter.h"
#include "library/KitRows.h"
#include "sysex/SysexCodec.h"
#include "kits/drumUtilities.h"
#include "kits/gen1DrumKit.h"
#include "library/KitRowModel.h"

#include <gtest/gtest.h>

TEST(SysexWriterPackets, EmptyPadRecordDoesNotShiftLaterPads)
{
    drumUtilities::resetState();
    drumUtilities::setSelectedModel("TD-8");
    auto kit = std::make_shared<gen1DrumKit>();
    const QByteArray f7(1, char(0xF7));
    kit->setCommon(QByteArray("Kit Name") + QByteArray(17, '\x01') + f7);
    for (int pad = 1; pad <= 12; ++pad)
        kit->setInstrument(pad, pad == 3 ? QByteArray() : QByteArray(43, char(pad)) + f7);

    KitRowModel list;
    KitRows::appendKitRow(list, kit, qint64(5));
    LibraryWriter::WriterContext context;
    context.model = "TD-8";
    context.moduleID = QByteArray("\x00\x20", 2);
    context.kitBaseAddress = 0x41;
    context.maxKitCount = 64;
    context.sysexTransfer = true;
    const QByteArray bytes = LibraryWriter::renderSysex(list, true, context);

    QList<int> packets;
    QList<int> firstDataBytes;
    qsizetype pos = 0;
    while (auto m = Sysex::nextMessage(bytes, pos)) {
        EXPECT_EQ(m->address[0], 0x41);
        EXPECT_EQ(m->address[1], 4) << "kit number 5";
        EXPECT_TRUE(m->checksumValid());
        packets << m->address[2];
        firstDataBytes << quint8(m->data.at(0));
    }
    // Common block, pads 1-2, then pads 4-12 at their own numbers.
    EXPECT_EQ(packets, QList<int>({0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(firstDataBytes.mid(3), QList<int>({4, 5, 6, 7, 8, 9, 10, 11, 12}));
    drumUtilities::resetState();
}
