/*
 * Checks how TD0SetupInfo turns its pattern item into SysEx bodies and back. Encoding takes up to
 * seven item bytes at a time, gathers their top bits in a header byte and writes their low seven
 * bits after it; up to sixteen such groups form a body, closed by F7. One part name selects the
 * first 12400 bytes and another the rest. Decoding appends to the item, so the parts have to be
 * fed back in that order.
 */
#include "backup/TD0SetupInfo.h"
#include "support/BackupBuilders.h"
#include "support/SysexBuilder.h"

#include <gtest/gtest.h>

namespace {

using SysexBuilder::bytes;

// A record whose fourth item is the pattern item.
TD0SetupInfo withPattern(const QByteArray& pattern, const QString& fourthName = QStringLiteral("Patt"))
{
    // Items are numbered from 1 in the order they are added, so the three fillers put the item
    // under test at number 4.
    TD0SetupInfo s;
    s.addItem(QStringLiteral("Info"), "I", QString());
    s.addItem(QStringLiteral("Trig"), "T", QString());
    s.addItem(QStringLiteral("Perc"), "P", QString());
    s.addItem(fourthName, pattern, QString());
    return s;
}


// Cuts a result at each F7 and drops the terminators. Packed bytes stay below 80h, so an F7 can
// only be the end of a body; bytes left after the last F7 fail the check at the end.
QList<QByteArray> bodies(const QByteArray& sysex)
{
    QList<QByteArray> out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < sysex.size(); ++i) {
        // Where char is signed, F7h reads as -9 and would never equal 0xF7 without the cast.
        if (quint8(sysex[i]) == 0xF7) {
            out.append(sysex.mid(start, i - start));
            start = i + 1;
        }
    }
    EXPECT_EQ(start, sysex.size()) << "the result ends in F7";
    return out;
}

} // namespace

// Bit n of the header, from bit 0, is the top bit of the group's byte n: 80 01 FF sets bits 0 and
// 2, giving 05, followed by 00 01 7F. A short group is not padded, and an empty item gives no
// bytes at all, not even an F7.
TEST(PatternSysex, PackingVectors)
{
    const struct {
        const char* label;
        QByteArray pattern;
        QByteArray expected;
    } cases[] = {
        {"top bits go to the header", bytes({0x80, 0x01, 0xFF}), bytes({0x05, 0x00, 0x01, 0x7F, 0xF7})},
        {"one full group", bytes({1, 2, 3, 4, 5, 6, 0x87}), bytes({0x40, 1, 2, 3, 4, 5, 6, 7, 0xF7})},
        {"empty item", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(withPattern(c.pattern).toSysexString(QStringLiteral("patternInfo")), c.expected);
    }
}

// Sixteen groups of 7 bytes make 16 * 8 = 128 packed bytes. With 113 bytes the last one starts a
// second body and needs its own header, hence 2. Part names are matched without regard to case.
TEST(PatternSysex, BodiesOfSixteenGroups)
{
    const struct {
        qint64 length;
        QList<qint64> bodyLengths;
    } cases[] = {
        {112, {128}},           // exactly one body: a single F7
        {119, {128, 8}},
        {113, {128, 2}},
        {7, {8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        const QByteArray out = withPattern(BackupBuilders::pattern(1, c.length)).toSysexString(QStringLiteral("patterninfo"));
        QList<qint64> lengths;
        for (const QByteArray& b : bodies(out)) {
            lengths.append(b.size());
            for (char ch : b)
                EXPECT_LT(quint8(ch), 0x80) << "no byte of a body reaches 80h";
        }
        EXPECT_EQ(lengths, c.bodyLengths);
    }
}

// 12400 bytes are 110 full bodies of 112 plus 80 bytes; those 80 are 11 groups and 3 bytes, so 11
// * 8 + 4 = 92. With 111 terminators the total is 110 * 128 + 92 + 111 = 14283.
TEST(PatternSysex, InfoIsTheFirst12400BytesAndDataTheRest)
{
    const QByteArray pattern = BackupBuilders::pattern(2, 12400);
    TD0SetupInfo s = withPattern(pattern);
    const QByteArray info = s.toSysexString(QStringLiteral("patternInfo"));
    EXPECT_EQ(info.size(), 14283);
    const QList<QByteArray> b = bodies(info);
    ASSERT_EQ(b.size(), 111);
    EXPECT_EQ(b.first().size(), 128);
    EXPECT_EQ(b[109].size(), 128);
    EXPECT_EQ(b.last().size(), 92);
    EXPECT_TRUE(s.toSysexString(QStringLiteral("patternData")).isEmpty());
    EXPECT_TRUE(s.toSysexString(QStringLiteral("pattern")).isEmpty());

    // Two bytes beyond the limit leave the first part as it was and start a fresh group in the
    // second: AA gives header 01 and 2A, 55 passes unchanged.
    TD0SetupInfo longer = withPattern(pattern + bytes({0xAA, 0x55}));
    EXPECT_EQ(longer.toSysexString(QStringLiteral("patternInfo")), info);
    EXPECT_EQ(longer.toSysexString(QStringLiteral("PATTERNDATA")), bytes({0x01, 0x2A, 0x55, 0xF7}));
}

// addSysex keeps what the item already holds, here 10h, and a lone F7 adds nothing.
TEST(PatternSysex, DecodingRebuildsThePatternItem)
{
    TD0SetupInfo one = withPattern(bytes({0x10}));
    one.addSysex(bytes({0x05, 0x00, 0x01, 0x7F, 0xF7}));
    EXPECT_EQ(one.getItem(4), bytes({0x10, 0x80, 0x01, 0xFF}));
    one.addSysex(bytes({0xF7}));
    EXPECT_EQ(one.getItem(4), bytes({0x10, 0x80, 0x01, 0xFF}));

    // Every body of both parts, fed one by one, or the whole result at once.
    const QByteArray pattern = BackupBuilders::pattern(3, 12400 + 1000);
    // The first part ends in a group of only 3 bytes, so the decoder has to start a new group
    // after each F7 instead of counting on through the terminator.
    const TD0SetupInfo source = withPattern(pattern);
    const QByteArray info = source.toSysexString(QStringLiteral("patternInfo"));
    const QByteArray data = source.toSysexString(QStringLiteral("patternData"));

    TD0SetupInfo bodyByBody = withPattern(QByteArray());
    for (const QByteArray& body : bodies(info) + bodies(data))
        bodyByBody.addSysex(body + char(0xF7));
    EXPECT_EQ(bodyByBody.getItem(4), pattern);

    TD0SetupInfo whole = withPattern(QByteArray());
    whole.addSysex(info);
    whole.addSysex(data);
    EXPECT_EQ(whole.getItem(4), pattern);
}

// Position and name both have to match. Otherwise encoding gives nothing, and decoding neither
// changes the fourth item nor creates one.
TEST(PatternSysex, OnlyAFourthItemNamedPattCounts)
{
    const QByteArray smpl = BackupBuilders::pattern(4, 50);
    TD0SetupInfo notPatt = withPattern(smpl, QStringLiteral("Smpl"));
    EXPECT_TRUE(notPatt.toSysexString(QStringLiteral("patternInfo")).isEmpty());
    notPatt.addSysex(bytes({0x05, 0x00, 0x01, 0x7F, 0xF7}));
    EXPECT_EQ(notPatt.getItem(4), smpl);

    TD0SetupInfo twoItems;   // a TD-15 or TD-17 record has no pattern item
    twoItems.writeTD15(BackupBuilders::td15());
    EXPECT_TRUE(twoItems.toSysexString(QStringLiteral("patternInfo")).isEmpty());
    twoItems.addSysex(bytes({0x05, 0x00, 0x01, 0x7F, 0xF7}));
    EXPECT_EQ(twoItems.itemCount(), 2);

    TD0SetupInfo fromTD20;   // the TD-20 reader's "Patt" is the fourth item
    fromTD20.writeTD20(BackupBuilders::td20());
    EXPECT_FALSE(fromTD20.toSysexString(QStringLiteral("patternInfo")).isEmpty());
}
