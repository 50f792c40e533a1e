/*
 * Drives a td3DrumKit from the outside: SysEx parts go in through addSysex, setters change fields,
 * and toSysex, toBinary and toSysexExtra give the bytes that are compared. Part 0 carries the kit
 * number, the common block and the pads, and part 1 carries the name. Expected records are cut out
 * of one generated message by position, so each test states the byte layout it relies on. The
 * instrument table lives in state shared through drumUtilities, which the fixture resets after
 * each test.
 */
#include "kits/drumUtilities.h"
#include "kits/td3DrumKit.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const char F7 = '\xF7';

// 66 data bytes of a kit message, each distinct so a wrong offset shows;
// all below 80h as SysEx data must be.
QByteArray kitMessage()
{
    // Byte n, counted from 1, holds the value n, so a record starting with 0Bh was cut at byte 11.
    // The last byte is 42h, well short of the F7 end marker.
    QByteArray d;
    for (int i = 0; i < td3DrumKit::kitMessageLength; ++i)
        d.append(static_cast<char>(i + 1));
    return d;
}

// Part 0 arrives as kit number, data bytes, F7. The number only selects the kit's name; it is not
// kept in the common block and toSysex does not return it.
std::shared_ptr<td3DrumKit> loadedKit(quint8 kitNumber = 5)
{
    auto kit = std::make_shared<td3DrumKit>();
    kit->addSysex(0, QByteArray(1, static_cast<char>(kitNumber)) + kitMessage() + F7);
    return kit;
}

// Data bytes `from`..`to` (1-based, inclusive) of the kit message.
QByteArray data(int from, int to) { return kitMessage().mid(from - 1, to - from + 1); }

// Rim half of a pad without a rim: the message has no bytes for it, but the record is still eight
// long.
QByteArray zeros4() { return QByteArray(4, '\0'); }

class Td3Kit : public ::testing::Test {
protected:
    void TearDown() override { drumUtilities::resetState(); }
};

} // namespace

TEST_F(Td3Kit, KitMessageFillsCommonAndPadsAndRendersBackUnchanged)
{
    auto kit = loadedKit(5);
    // The stored name is padded to 16 characters, here 6 + 10, while getName drops the trailing
    // blanks.
    EXPECT_EQ(kit->name, QStringLiteral("Ballad") + QString(10, ' '));
    EXPECT_EQ(kit->getName(), "Ballad");
    EXPECT_EQ(kit->getCommon(), data(1, 10));

    // After the 10 common bytes come nine head halves of 4 bytes (11-46), then rim halves for pads
    // 2, 3, 7, 8 and 9 alone (47-66). The head of pad p starts at 11 + 4 * (p - 1), so pad 7
    // starts at 35.
    const struct {
        int pad;
        QByteArray record;
    } pads[] = {
        {1, data(11, 14) + zeros4()},   {2, data(15, 18) + data(47, 50)},
        {3, data(19, 22) + data(51, 54)}, {4, data(23, 26) + zeros4()},
        {5, data(27, 30) + zeros4()},   {6, data(31, 34) + zeros4()},
        {7, data(35, 38) + data(55, 58)}, {8, data(39, 42) + data(59, 62)},
        {9, data(43, 46) + data(63, 66)},
    };
    for (const auto& p : pads)
        EXPECT_EQ(kit->getInstrument(p.pad), p.record) << "pad " << p.pad;

    // The zero fill of pads without a rim must not be written out, or the message would grow past
    // 66 bytes.
    EXPECT_EQ(kit->toSysex(), kitMessage() + F7);
    EXPECT_EQ(kit->toBinary(), kitMessage());
}

TEST_F(Td3Kit, KitMessageReaderStopsAtTheF7)
{
    auto kit = std::make_shared<td3DrumKit>();
    // The 55h bytes would pass as data, but they lie behind the end marker and must not reach any
    // record.
    kit->addSysex(0, QByteArray(1, 1) + kitMessage() + F7 + QByteArray(8, 0x55));
    EXPECT_EQ(kit->toBinary(), kitMessage());
}

TEST_F(Td3Kit, ShortKitMessageRoundTripsWithoutInventingBytes)
{
    // 30 data bytes: common block and the heads of pads 1-5 only.
    auto kit = std::make_shared<td3DrumKit>();
    // 10 common bytes plus 5 heads of 4 make 30. Pad 6 stays empty instead of being zero-filled,
    // which is why the output has the input's length.
    kit->addSysex(0, QByteArray(1, 1) + data(1, 30) + F7);
    EXPECT_TRUE(kit->getInstrument(6).isEmpty());
    EXPECT_EQ(kit->toBinary(), data(1, 30));
}

TEST_F(Td3Kit, KitNumberNamesTheKit)
{
    // Numbers 1 to 32 are sampled at both ends for preset names and 101 is the user kit. The
    // others show their last two digits: 102 gives #02 and 255 gives #55.
    const struct {
        int number;
        const char* name;
    } cases[] = {
        {0, "Untitled #00"},   {1, "Acoustic"},      {7, "Techno House"}, {25, "R&B"},
        {32, "Percussion Set 2"}, {33, "Untitled #33"}, {100, "Untitled #00"},
        {101, "User Kit"},     {102, "Untitled #02"}, {255, "Untitled #55"},
    };
    for (const auto& c : cases) {
        auto kit = std::make_shared<td3DrumKit>();
        // setCommon expects the kit number in front of the ten common bytes, and getCommon returns
        // only those ten.
        kit->setCommon(QByteArray(1, static_cast<char>(c.number)) + data(1, 10));
        EXPECT_EQ(kit->getName(), c.name) << "kit number " << c.number;
        EXPECT_EQ(kit->name.size(), qMax<qsizetype>(16, qstrlen(c.name)));
        EXPECT_EQ(kit->getCommon(), data(1, 10));
    }
}

TEST_F(Td3Kit, NameMessageKeepsOnlyTheBytesBeforeF7)
{
    // The 16-byte minimum counts the F7: 15 characters plus F7 are accepted and padded, whereas 15
    // bytes in total are ignored. Cutting at the F7 comes before padding, so the marker cannot end
    // up as a sixteenth character.
    const struct {
        QByteArray message;
        QString expected; // the name as stored
    } cases[] = {
        {"Sixteen chars ok" + QByteArray(1, F7), "Sixteen chars ok"},
        // A 15-byte name: the F7 must not become part of it.
        {"Fifteen chars x" + QByteArray(1, F7), "Fifteen chars x "},
        // Under 16 bytes with the F7: not a name message, the name stays.
        {"Short" + QByteArray(1, F7), "Ballad          "},
        {"Fifteen byte" + QByteArray(3, ' '), "Ballad          "},
        // 16 bytes without an F7: all 16 are the name.
        {"No end byte here", "No end byte here"},
        // More than 16 before the F7: the first 16 are the name.
        {"Twenty characters!!" + QByteArray(1, F7), "Twenty character"},
    };
    for (const auto& c : cases) {
        auto kit = loadedKit(5);
        kit->addSysex(1, c.message);
        EXPECT_EQ(kit->name, c.expected) << c.message.constData();
        // An F7 taken over as Latin-1 text would show up as this character.
        EXPECT_FALSE(kit->name.contains(QChar(0xF7)));
    }
}

TEST_F(Td3Kit, EmptyNameMessageAndOtherPartsChangeNothing)
{
    auto kit = loadedKit(5);
    kit->addSysex(1, QByteArray(1, F7));
    // Sixteen characters and an F7 would be a complete name message, so the part number 2 alone
    // makes the kit ignore it.
    kit->addSysex(2, "Other part name!" + QByteArray(1, F7));
    EXPECT_EQ(kit->getName(), "Ballad");
    EXPECT_EQ(kit->toBinary(), kitMessage());
}

TEST_F(Td3Kit, ChangeNameKeepsLeadingBlanksAndWritesSixteenDataBytes)
{
    auto kit = loadedKit(5);
    // Only trailing blanks are dropped before padding; the two leading ones belong to the name.
    kit->changeName("  Rock  ");
    EXPECT_EQ(kit->name, "  Rock          ");
    EXPECT_EQ(kit->getName(), "  Rock");

    kit->changeName("A name of twenty chr");
    EXPECT_EQ(kit->toSysexExtra(), QByteArray("A name of twenty") + F7);

    // Latin-1 letters above 7Fh would break the name message.
    kit->changeName(QString::fromLatin1("Caf\xE9"));
    // The test fixes the length and the 7-bit limit, not which character replaces the accented
    // letter.
    const QByteArray extra = kit->toSysexExtra();
    ASSERT_EQ(extra.size(), 17);
    for (int i = 0; i < 16; ++i)
        EXPECT_LT(static_cast<quint8>(extra[i]), 0x80) << "byte " << i;
    EXPECT_EQ(kit->getCommon(), data(1, 10));
}

TEST_F(Td3Kit, SysexRoundTripThroughBothMessages)
{
    auto kit = loadedKit(12);
    kit->changeName("My Kit");
    kit->setMidiNote(3, false, 46);
    kit->setKitAmbience(9);

    auto back = std::make_shared<td3DrumKit>();
    // toSysex leaves out the kit number, so it is put in front again. Part 0 names the kit after
    // that number, hence the name message is added second to replace it.
    back->addSysex(0, QByteArray(1, 12) + kit->toSysex());
    back->addSysex(1, kit->toSysexExtra());
    EXPECT_EQ(back->toSysex(), kit->toSysex());
    EXPECT_EQ(back->getName(), "My Kit");
    EXPECT_EQ(back->getMidiNote(3, false), 46);
    EXPECT_EQ(back->getKitAmbience(), 9);
}

TEST_F(Td3Kit, MidiNotesAreStoredAsNibbles)
{
    // Note 38 is 26h and is stored as 02h, 06h. The head's pair sits at record bytes 3-4 and the
    // rim's at 7-8. Notes out of range are limited, not refused: 200 becomes 127 and -5 becomes 0.
    const struct {
        int pad;
        bool head;
        qint64 note;
        int byte; // 1-based record byte of the high nibble
        quint8 high, low;
        qint64 readBack;
    } cases[] = {
        {2, true, 38, 3, 0x02, 0x06, 38},  {9, false, 127, 7, 0x07, 0x0F, 127},
        {1, true, 0, 3, 0x00, 0x00, 0},    {5, true, 16, 3, 0x01, 0x00, 16},
        // Limited to what a data byte can carry.
        {3, true, 200, 3, 0x07, 0x0F, 127}, {3, false, -5, 7, 0x00, 0x00, 0},
    };
    for (const auto& c : cases) {
        auto kit = loadedKit();
        const QByteArray before = kit->getInstrument(c.pad);
        kit->setMidiNote(c.pad, c.head, c.note);
        const QByteArray after = kit->getInstrument(c.pad);
        // Comparing the whole record also proves that the other six bytes stay as they were.
        QByteArray expected = before;
        expected[c.byte - 1] = static_cast<char>(c.high);
        expected[c.byte] = static_cast<char>(c.low);
        EXPECT_EQ(after, expected) << "note " << c.note;
        EXPECT_EQ(kit->getMidiNote(c.pad, c.head), c.readBack);
    }
}

TEST_F(Td3Kit, SettersKeepEveryDataByteBelow80h)
{
    using Setter = std::function<void(td3DrumKit&)>;
    // Volume, pan, instrument and ambience setters refuse a value out of range and leave the kit
    // alone. setMidiNote limits it instead, so note 1000 still counts as a change.
    const struct {
        const char* what;
        Setter set;
        bool changes;
    } cases[] = {
        {"volume 127", [](td3DrumKit& k) { k.setInstrVolume(2, true, 127); }, true},
        {"volume 128", [](td3DrumKit& k) { k.setInstrVolume(2, true, 128); }, false},
        {"volume 300", [](td3DrumKit& k) { k.setInstrVolume(2, false, 300); }, false},
        {"volume -1", [](td3DrumKit& k) { k.setInstrVolume(2, true, -1); }, false},
        {"pan 30", [](td3DrumKit& k) { k.setInstrPanning(4, 30); }, true},
        {"pan 200", [](td3DrumKit& k) { k.setInstrPanning(4, 200); }, false},
        {"pan -1", [](td3DrumKit& k) { k.setInstrPanning(4, -1); }, false},
        {"instrument 100", [](td3DrumKit& k) { k.changeInstrument(1, true, 100); }, true},
        {"instrument 300", [](td3DrumKit& k) { k.changeInstrument(1, true, 300); }, false},
        {"instrument 128", [](td3DrumKit& k) { k.changeInstrument(7, false, 128); }, false},
        {"ambience 14", [](td3DrumKit& k) { k.setKitAmbience(14); }, true},
        {"ambience 15", [](td3DrumKit& k) { k.setKitAmbience(15); }, false},
        {"ambience -1", [](td3DrumKit& k) { k.setKitAmbience(-1); }, false},
        {"note 1000", [](td3DrumKit& k) { k.setMidiNote(8, true, 1000); }, true},
    };
    for (const auto& c : cases) {
        auto kit = loadedKit();
        const QByteArray before = kit->toSysex();
        c.set(*kit);
        const QByteArray after = kit->toSysex();
        EXPECT_EQ(after != before, c.changes) << c.what;
        // The loop ends one byte early because the closing F7 is itself above 7Fh.
        for (qsizetype i = 0; i + 1 < after.size(); ++i)
            EXPECT_LT(static_cast<quint8>(after[i]), 0x80) << c.what << " byte " << i;
    }
}

TEST_F(Td3Kit, AcceptedValuesLandAtTheirBytes)
{
    auto kit = loadedKit();
    kit->setInstrVolume(2, false, 12);
    kit->changeInstrument(9, true, 77);
    kit->setInstrPanning(4, 3);
    kit->setKitAmbience(0);
    // The rim half starts at record byte 5 with the instrument, followed by the volume at byte 6,
    // index 5.
    EXPECT_EQ(static_cast<quint8>(kit->getInstrument(2)[5]), 12);
    EXPECT_EQ(kit->getInstrVolume(2, false), 12);
    EXPECT_EQ(static_cast<quint8>(kit->getInstrument(9)[0]), 77);
    EXPECT_EQ(kit->getInstrIndex(9, true), 77);
    // Common byte 1 is the ambience, so the pan of pad p is at byte p + 1.
    EXPECT_EQ(static_cast<quint8>(kit->getCommon()[4]), 3); // pad 4 at byte 5
    EXPECT_EQ(static_cast<quint8>(kit->getCommon()[0]), 0);
}

TEST_F(Td3Kit, PanCodesReadAsText)
{
    // Code 15 is the centre; lower codes read as L(15 - code), higher ones as R(code - 15). Code
    // 40 shows that the text is not capped at R15.
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "L15"}, {14, "L1"}, {15, "Center"}, {16, "R1"}, {30, "R15"}, {40, "R25"}};
    for (const auto& c : cases) {
        auto kit = loadedKit();
        kit->setInstrPanning(9, c.code);
        EXPECT_EQ(kit->getInstrPanning(9), c.text) << c.code;
    }
}

TEST_F(Td3Kit, StoredAmbienceAbove14ReadsAs14)
{
    auto kit = std::make_shared<td3DrumKit>();
    // Kit number 1, ambience 20, then nine pads panned to the centre.
    kit->setCommon(QByteArray(1, 1) + QByteArray(1, 20) + QByteArray(9, 15));
    EXPECT_EQ(kit->getKitAmbience(), 14);
    EXPECT_EQ(kit->getCommon()[0], 20); // read only, not rewritten
}

TEST_F(Td3Kit, PadsOutsideTheKitReadNeutralAndWriteNothing)
{
    // The table is keyed by the instrument's data byte. Pad 2's head holds 15 and finds "Snare 1";
    // a pad outside the kit falls back to entry 0.
    drumUtilities::state().instruments =
        drumUtilities::InstrumentTable{{0, {"Kick 1", 1}}, {15, {"Snare 1", 16}}};
    auto kit = loadedKit();
    const QByteArray before = kit->toSysex();
    EXPECT_EQ(kit->getInstrVolume(10, true), 0);
    EXPECT_EQ(kit->getMidiNote(10, false), 0);
    EXPECT_EQ(kit->getInstrPanning(10), "");
    EXPECT_EQ(kit->getInstrName(10, true), "Kick 1");
    EXPECT_EQ(kit->getInstrName(2, true), "Snare 1"); // data byte 15
    kit->setInstrVolume(10, true, 5);
    kit->setMidiNote(10, true, 40);
    kit->setInstrPanning(10, 3);
    kit->changeInstrument(10, false, 3);
    kit->swapHeadAndRim(10);
    // The pasted record is a complete one from pad 2, so the pad number is the only reason to
    // refuse it.
    kit->pasteInstrument(10, kit->getInstrument(2), 0);
    EXPECT_EQ(kit->toSysex(), before);
}

TEST_F(Td3Kit, SwapExchangesTheInstrumentsOfPadsWithRim)
{
    auto kit = loadedKit();
    const QByteArray two = kit->getInstrument(2);
    kit->swapHeadAndRim(2);
    QByteArray expected = two;
    // Only the instrument bytes trade places; volumes and notes stay with their half.
    std::swap(expected[0], expected[4]);
    EXPECT_EQ(kit->getInstrument(2), expected);

    const QByteArray four = kit->getInstrument(4);
    kit->swapHeadAndRim(4);
    EXPECT_EQ(kit->getInstrument(4), four);
}

TEST_F(Td3Kit, PasteTakesInstrumentAndVolumeAndKeepsNotes)
{
    const QByteArray source("\x11\x12\x13\x14\x15\x16\x17\x18", 8);
    // Mode 0 pastes both halves, 1 the head, 2 the rim, and any transfer is left out for 3. Each
    // half takes instrument and volume, 2 bytes; the note nibbles behind them remain the
    // destination's.
    const struct {
        int mode;
        bool head, rim;
    } cases[] = {{0, true, true}, {1, true, false}, {2, false, true}, {3, false, false}};
    for (const auto& c : cases) {
        auto kit = loadedKit();
        const QByteArray dest = kit->getInstrument(3);
        kit->pasteInstrument(3, source, c.mode);
        QByteArray expected = dest;
        if (c.head)
            expected.replace(0, 2, source.mid(0, 2));
        if (c.rim)
            expected.replace(4, 2, source.mid(4, 2));
        EXPECT_EQ(kit->getInstrument(3), expected) << "mode " << c.mode;
    }
}

TEST_F(Td3Kit, CloneIsAnIndependentCopy)
{
    auto kit = loadedKit(8);
    // The name is not part of toSysex, so a clone rebuilt from that message alone would lose it.
    kit->name = "Stored Name     ";
    kit->changeComment("note  ");
    DrumKitPtr copy = kit->clone();
    auto* td3 = dynamic_cast<td3DrumKit*>(copy.get());
    ASSERT_NE(td3, nullptr);
    EXPECT_EQ(td3->name, kit->name);
    EXPECT_EQ(td3->comment, "note");
    EXPECT_EQ(td3->toSysex(), kit->toSysex());

    td3->setInstrVolume(2, true, 1);
    td3->setKitAmbience(2);
    EXPECT_EQ(kit->toSysex(), kitMessage() + F7);
}

TEST_F(Td3Kit, EmptyPadRecordIsLeftOutOfTheMessage)
{
    auto kit = loadedKit();
    kit->setInstrument(4, QByteArray());
    // The head of pad 4, bytes 23-26, disappears and the later bytes close up, leaving 62.
    EXPECT_EQ(kit->toBinary(), data(1, 22) + data(27, 66));
}

TEST_F(Td3Kit, PadsWithAndWithoutRim)
{
    auto kit = std::make_shared<td3DrumKit>();
    for (int pad = 1; pad <= 9; ++pad) {
        const bool rim = !(pad == 1 || pad == 4 || pad == 5 || pad == 6);
        EXPECT_EQ(kit->hasRim(pad), rim) << pad;
        EXPECT_FALSE(kit->isChangeableRide(pad));
    }
    EXPECT_FALSE(kit->supportsPasteSpecial());
    EXPECT_EQ(kit->instrumentCount(), 9);
}

TEST_F(Td3Kit, BlankKitResourceFillsTheKit)
{
    QByteArray resource;
    // Each block of the resource is preceded by its length: 11 for kit number plus common bytes,
    // then 8 for each pad record.
    resource.append(char(11)).append(char(101)).append(data(1, 10));
    for (int pad = 1; pad <= 9; ++pad)
        resource.append(char(8)).append(QByteArray(8, static_cast<char>(pad)));
    auto kit = std::make_shared<td3DrumKit>();
    kit->initBlankKit(resource);
    EXPECT_EQ(kit->getName(), "User Kit");
    EXPECT_EQ(kit->getCommon(), data(1, 10));
    EXPECT_EQ(kit->getInstrument(9), QByteArray(8, 9));
    // Pads without a rim write only 4 of their 8 bytes: 10 + 9 * 4 + 5 * 4 = 66.
    EXPECT_EQ(kit->toBinary().size(), 66);
}
