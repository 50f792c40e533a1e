// The base class: record store bounds, moves, blank-kit framing, Paste
// Special through layer codes, stream loading and the base clone.

#include "kits/drumUtilities.h"
#include "kits/gen1DrumKit.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// A minimal kit class: records with head/rim halves; pad 2 has no rim.
class RecordingKit : public drumKit {
public:
    explicit RecordingKit(qint64 count = 4) { sizeInstruments(count); }
    DrumKitPtr emptyKit() const override { return std::make_shared<RecordingKit>(instrumentCount()); }
    void setCommon(const QByteArray& data) override { kitCommon = data; name = QString::fromLatin1(data.left(4)); }
    bool hasRim(qint64 n) override { return n != 2; }
    void pasteInstrument(qint64 pad, const QByteArray& record, qint64 mode) override
    {
        pastes.append({pad, mode, record});
        QByteArray r = getInstrument(pad);
        const qsizetype h = r.size() / 2;
        if (mode == 1)
            r.replace(0, h, record.left(record.size() / 2));
        else if (mode == 2)
            r.replace(h, r.size() - h, record.mid(record.size() / 2));
        setInstrument(pad, r);
    }
    struct Paste { qint64 pad; qint64 mode; QByteArray record; };
    QList<Paste> pastes;
};

QByteArray rec(const char* s) { return QByteArray(s); }

} // namespace

TEST(DrumKitRecords, BoundsAnswerNeutrally)
{
    RecordingKit kit(12);
    kit.setInstrument(12, "last");
    EXPECT_EQ(kit.instrumentCount(), 12);
    EXPECT_EQ(kit.getInstrument(12), rec("last"));
    for (qint64 n : {qint64(13), qint64(0), qint64(-1), qint64(1) << 40})
        EXPECT_TRUE(kit.getInstrument(n).isEmpty()) << n;
    const auto before = kit.kitInstrument;
    for (qint64 n : {qint64(13), qint64(0), qint64(-5)})
        kit.setInstrument(n, "x");
    EXPECT_EQ(kit.kitInstrument, before);
    // The base answers true for any number, also past the count.
    drumKit& base = kit;
    EXPECT_TRUE(base.drumKit::hasRim(99));
}

TEST(DrumKitRecords, MoveInstrumentTable)
{
    struct Case { qint64 from, to; const char* expect; };
    const Case cases[] = {
        {0, 2, "BCAD"}, {2, 0, "CABD"}, {1, 1, "ABCD"}, {3, 0, "DABC"}, {0, 3, "BCDA"},
        // Outside the records: nothing moves.
        {-1, 2, "ABCD"}, {0, 4, "ABCD"}, {4, 0, "ABCD"}, {2, -3, "ABCD"},
    };
    for (const Case& c : cases) {
        RecordingKit kit(4);
        for (int i = 0; i < 4; ++i)
            kit.setInstrument(i + 1, QByteArray(1, char('A' + i)));
        kit.moveInstrument(c.from, c.to);
        QByteArray got;
        for (int i = 1; i <= 4; ++i)
            got += kit.getInstrument(i);
        EXPECT_EQ(got, QByteArray(c.expect)) << c.from << "->" << c.to;
    }
}

TEST(DrumKitRecords, NameAndCommentLoseTrailingBlanksOnly)
{
    RecordingKit kit;
    kit.name = "  Rock  \t";
    kit.changeComment("note  ");
    EXPECT_EQ(kit.getName(), "  Rock");
    EXPECT_EQ(kit.comment, "note  ");
    EXPECT_EQ(kit.getComment(), "note");
    kit.name.clear();
    EXPECT_EQ(kit.getName(), "");
}

TEST(DrumKitBlank, LengthPrefixedFraming)
{
    struct Case {
        const char* what;
        QByteArray resource;
        QByteArray common;
        QList<QByteArray> records; // records 1..4 afterwards
    };
    const QByteArray pre = "old";
    const Case cases[] = {
        {"common and two records", QByteArray("\x02" "CC" "\x01" "a" "\x03" "bbb", 9), "CC", {"a", "bbb", pre, pre}},
        {"first length 0 gives an empty common block", QByteArray("\x00\x01" "a", 3), "", {"a", pre, pre, pre}},
        {"more records than pads are dropped", QByteArray("\x01" "C\x01" "1\x01" "2\x01" "3\x01" "4\x01" "5\x01" "6", 14), "C", {"1", "2", "3", "4"}},
        {"a truncated last record takes what remains", QByteArray("\x01" "C\x05" "ab", 5), "C", {"ab", pre, pre, pre}},
        {"empty resource changes nothing", QByteArray(), "keep", {pre, pre, pre, pre}},
    };
    for (const Case& c : cases) {
        RecordingKit kit(4);
        kit.setCommon("keep");
        for (int i = 1; i <= 4; ++i)
            kit.setInstrument(i, pre);
        kit.initBlankKit(c.resource);
        EXPECT_EQ(kit.getCommon(), c.common) << c.what;
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(kit.getInstrument(i), c.records[i - 1]) << c.what << " record " << i;
    }
}

TEST(DrumKitPasteSpecial, CodesPickSourceHalves)
{
    auto source = std::make_shared<RecordingKit>(3);
    source->setInstrument(1, "h1r1");
    source->setInstrument(2, "H2R2");
    source->setInstrument(3, "abcde"); // odd length: head 2 bytes, rim 3 bytes

    struct Case {
        QVector<qint64> codes;
        QList<QByteArray> expect; // destination records 1..2
        int pastes;
    };
    const Case cases[] = {
        // Pad 1 takes source pad 2's head and rim; pad 2 untouched (0, -1).
        {{3, 4, 0, -1}, {"H2R2", "....", }, 2},
        // Crossed: head from a rim, rim from a head.
        {{2, 1, 0, 0}, {"r1h1", "....", }, 2},
        // Odd-length source record: head h bytes, rim the last h+1 bytes.
        {{5, 0, 0, 6}, {"ab..", "..cde"}, 2},
        // Codes naming a missing source pad paste nothing.
        {{9, 10, 0, 0}, {"....", "...."}, 0},
    };
    for (const Case& c : cases) {
        RecordingKit dest(2);
        dest.setInstrument(1, "....");
        dest.setInstrument(2, "....");
        dest.pasteSpecial(source, c.codes);
        EXPECT_EQ(dest.pastes.size(), c.pastes);
        EXPECT_EQ(dest.getInstrument(1), c.expect[0]);
        EXPECT_EQ(dest.getInstrument(2), c.expect[1]);
        for (const auto& p : dest.pastes) {
            // The half is doubled so it stands in both positions.
            const qsizetype h = p.record.size() / 2;
            EXPECT_EQ(p.record.left(h), p.record.mid(h));
        }
    }
}

TEST(DrumKitPasteSpecial, ModesFollowTheEntryIndex)
{
    auto source = std::make_shared<RecordingKit>(2);
    source->setInstrument(1, "AAaa");
    RecordingKit dest(2);
    dest.setInstrument(1, "....");
    dest.setInstrument(2, "....");
    dest.pasteSpecial(source, {0, 0, 1, 2});
    ASSERT_EQ(dest.pastes.size(), 2);
    EXPECT_EQ(dest.pastes[0].pad, 2);
    EXPECT_EQ(dest.pastes[0].mode, 1);
    EXPECT_EQ(dest.pastes[0].record, QByteArray("AAAA"));
    EXPECT_EQ(dest.pastes[1].mode, 2);
    EXPECT_EQ(dest.pastes[1].record, QByteArray("aaaa"));
}

// Pad 2 has no rim: it takes h bytes once and stores them twice.
TEST(DrumKitStream, LoadInstrumentsAdvancesByRimLayout)
{
    QByteArray image(100, 'x');
    for (int i = 0; i < image.size(); ++i)
        image[i] = char(i);
    QBuffer buffer(&image);
    buffer.open(QIODevice::ReadOnly);
    RecordingKit kit(3);
    kit.loadInstruments(buffer, 5, 3);
    EXPECT_EQ(buffer.pos(), 10 + 5 + 10);
    EXPECT_EQ(kit.getInstrument(2), image.mid(10, 5) + image.mid(10, 5));
    EXPECT_EQ(kit.getInstrument(3), image.mid(15, 10));
}

namespace {

// A device over bytes in memory that is not a QBuffer: the records come
// through ordinary reads.
class PlainDevice : public QIODevice {
public:
    explicit PlainDevice(const QByteArray& bytes) : bytes(bytes) { open(QIODevice::ReadOnly); }
    qint64 size() const override { return bytes.size(); }

protected:
    qint64 readData(char* data, qint64 max) override
    {
        const qint64 n = qBound<qint64>(0, bytes.size() - pos(), max);
        std::copy_n(bytes.constData() + pos(), n, data);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray bytes;
};

} // namespace

// Records are taken from the stream's position on, in the rim layout, and a
// stream that ends early gives short records and no more: the same from a
// buffer in memory (taken in place) as from any other device.
TEST(DrumKitStream, LoadInstrumentsFromStreamsThatEndEarly)
{
    QByteArray all(40, '\0');
    for (int i = 0; i < all.size(); ++i)
        all[i] = char('a' + i % 26);
    constexpr qint64 start = 3;
    struct Case {
        qint64 available;   // bytes after `start`
        QByteArray pad1, pad2, pad3;
    };
    const QByteArray a = all.mid(start);
    const Case cases[] = {
        {0, {}, {}, {}},
        {7, a.left(7), {}, {}},
        {10, a.left(10), {}, {}},
        {12, a.left(10), a.mid(10, 2) + a.mid(10, 2), {}},
        {15, a.left(10), a.mid(10, 5) + a.mid(10, 5), {}},
        {18, a.left(10), a.mid(10, 5) + a.mid(10, 5), a.mid(15, 3)},
        {25, a.left(10), a.mid(10, 5) + a.mid(10, 5), a.mid(15, 10)},
        {37, a.left(10), a.mid(10, 5) + a.mid(10, 5), a.mid(15, 10)},
    };
    for (const Case& c : cases) {
        const QByteArray bytes = all.left(start + c.available);
        const qint64 end = start + qMin<qint64>(c.available, 25);
        QByteArray held = bytes;
        QBuffer buffer(&held);
        buffer.open(QIODevice::ReadOnly);
        PlainDevice plain(bytes);
        for (QIODevice* stream : {static_cast<QIODevice*>(&buffer), static_cast<QIODevice*>(&plain)}) {
            const bool inMemory = stream == &buffer;
            ASSERT_TRUE(stream->seek(start));
            RecordingKit kit(3);
            kit.setInstrument(3, "was here");
            kit.loadInstruments(*stream, 5, 3);
            EXPECT_EQ(kit.getInstrument(1), c.pad1) << c.available << " " << inMemory;
            EXPECT_EQ(kit.getInstrument(2), c.pad2) << c.available << " " << inMemory;
            EXPECT_EQ(kit.getInstrument(3), c.pad3) << c.available << " " << inMemory;
            EXPECT_EQ(stream->pos(), end) << c.available << " " << inMemory;
            // What follows the records is read on from there.
            EXPECT_EQ(stream->readAll(), bytes.mid(end)) << c.available << " " << inMemory;
        }
    }
    // A negative half length or no records read nothing.
    QByteArray held = all;
    QBuffer buffer(&held);
    buffer.open(QIODevice::ReadOnly);
    RecordingKit kit(3);
    kit.setInstrument(1, "kept");
    kit.loadInstruments(buffer, -1, 3);
    kit.loadInstruments(buffer, 5, 0);
    EXPECT_EQ(buffer.pos(), 0);
    EXPECT_EQ(kit.getInstrument(1), rec("kept"));
}

TEST(DrumKitClone, BaseCloneCopiesBytesAndTrimmedComment)
{
    drumUtilities::resetState();
    drumUtilities::setSelectedModel("TD-8");
    gen1DrumKit kit;
    const QByteArray common = QByteArray("Funk Kit") + QByteArray(17, '\x05') + QByteArray(1, char(0xF7));
    kit.setCommon(common);
    for (int i = 1; i <= 12; ++i)
        kit.setInstrument(i, QByteArray(44, char(i)));
    kit.changeComment("hello  ");
    DrumKitPtr copy = kit.clone();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy.get(), &kit);
    EXPECT_EQ(copy->getCommon(), common);
    EXPECT_EQ(copy->getName(), "Funk Kit");
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(copy->getInstrument(i), kit.getInstrument(i));
    EXPECT_EQ(copy->comment, "hello");
    // Independent: changing the copy leaves the source alone.
    copy->setInstrument(1, "x");
    EXPECT_EQ(kit.getInstrument(1), QByteArray(44, char(1)));
}
