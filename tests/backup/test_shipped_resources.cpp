// Every shipped resource loads: the instrument lists parse into the table the
// kits name their instruments from, the blank kits have their models' exact
// layouts, and every instrument a blank kit holds has a name in the lists it
// is shown with. The files are read from the built Resources folder; the
// instrument IDs are found at the records' documented offsets.

#include "kits/drumUtilities.h"
#include "kits/td3DrumKit.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

namespace {

QString resourcePath(const QString& name)
{
    return QStringLiteral(PELORIAN_RESOURCES_DIR) + QLatin1Char('/') + name;
}

QByteArray resource(const QString& name)
{
    QFile f(resourcePath(name));
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    return f.readAll();
}

bool loadList(const QString& file)
{
    const QByteArray xml = resource(file);
    drumUtilities::resetState();
    drumUtilities::initInstruments(QString::fromLatin1(xml));
    return !xml.isEmpty() && drumUtilities::state().instruments.has_value();
}

// The length-byte layout: records of one length byte and that many bytes.
// Returns false when a length byte promises more than remains.
bool splitRecords(const QByteArray& bytes, QVector<QByteArray>& out)
{
    out.clear();
    qsizetype at = 0;
    while (at < bytes.size()) {
        const int len = quint8(bytes[at]);
        if (at + 1 + len > bytes.size())
            return false;
        out.append(bytes.mid(at + 1, len));
        at += 1 + len;
    }
    return true;
}

int u8(const QByteArray& b, int pos1) { return quint8(b[pos1 - 1]); }
qint64 be16(const QByteArray& b, int pos1) { return u8(b, pos1) * 256 + u8(b, pos1 + 1); }
qint64 le16(const QByteArray& b, int pos1) { return u8(b, pos1) + 256 * u8(b, pos1 + 1); }
qint64 nibbles(const QByteArray& b, int pos1)
{
    return (u8(b, pos1 + 3) & 15) + 16 * (u8(b, pos1 + 2) & 15) + 256 * (u8(b, pos1 + 1) & 15);
}

const char* const kLists[] = {
    "XML_TD3.txt",  "XML_TD6.txt",  "XML_TD8.txt",     "XML_TD9.txt",  "XML_TD9v2.txt",
    "XML_TD10.txt", "XML_TD10EXP.txt", "XML_TD11.txt", "XML_TD12.txt", "XML_TD15.txt",
    "XML_TD17.txt", "XML_TD20EXP.txt", "XML_TD30.txt", "XML_TD50.txt",
};

} // namespace

// --- instrument lists ------------------------------------------------------------

TEST(ShippedInstrumentLists, EveryListParsesIntoCategoriesOfInstruments)
{
    for (const char* file : kLists) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(loadList(QLatin1String(file))) << "missing or unreadable";
        const auto& table = *drumUtilities::state().instruments;
        EXPECT_GE(table.size(), QLatin1String(file) == QLatin1String("XML_TD3.txt") ? 128 : 256);
        // Every instrument shows the module's number, one above its ID.
        for (auto it = table.begin(); it != table.end(); ++it)
            ASSERT_EQ(it.value().number, it.key() + 1) << "ID " << it.key();

        // The chooser: categories without a tag, holding the instruments.
        const auto popup = drumUtilities::instrumentPopup();
        ASSERT_TRUE(popup.has_value());
        ASSERT_FALSE(popup->children.isEmpty());
        qsizetype chooserEntries = 0;
        for (const auto& category : popup->children) {
            EXPECT_FALSE(category.tag.has_value()) << qPrintable(category.caption);
            EXPECT_FALSE(category.caption.isEmpty());
            ASSERT_FALSE(category.children.isEmpty()) << qPrintable(category.caption);
            for (const auto& item : category.children) {
                ASSERT_TRUE(item.tag.has_value()) << qPrintable(item.caption);
                const qint64 id = item.tag->toLongLong();
                EXPECT_EQ(item.caption, QString::number(id + 1) + QLatin1Char(' ') + drumUtilities::getInstrName(id));
                ++chooserEntries;
            }
        }
        EXPECT_EQ(chooserEntries, table.size()) << "every instrument can be chosen once";
    }
}

// Names the kit models and the module documentation rely on, and names whose
// characters need escaping in XML.
TEST(ShippedInstrumentLists, NameTheInstrumentsKitsRefer)
{
    struct Case {
        const char* file;
        qint64 id;
        const char* name;   // nullptr: any name will do
    };
    const Case cases[] = {
        {"XML_TD50.txt", 0, "Jarrah Ply K"},
        {"XML_TD50.txt", 2, "Birch 18\" K"},
        {"XML_TD50.txt", 421, "Brush Tom 14\""},
        {"XML_TD17.txt", 0, "Maple K"},
        {"XML_TD17.txt", 307, "Reverse&Phase"},
        {"XML_TD17.txt", 309, "Sin 440Hz"},
        {"XML_TD6.txt", 0, "Double Head"},
        {"XML_TD6.txt", 1023, "Off"},
        // The TD-3 stores a 7-bit data byte; the first-generation modules
        // count rides up to 676; the TD-9, TD-11/15 and TD-30 edits name IDs
        // 291 and 300; the second generation sorts instruments up to number 832.
        {"XML_TD3.txt", 127, nullptr},
        {"XML_TD8.txt", 699, nullptr},
        {"XML_TD10.txt", 1023, nullptr},
        {"XML_TD10EXP.txt", 1023, nullptr},
        {"XML_TD9.txt", 300, nullptr},
        {"XML_TD9v2.txt", 353, nullptr},
        {"XML_TD11.txt", 291, nullptr},
        {"XML_TD15.txt", 291, nullptr},
        {"XML_TD30.txt", 291, nullptr},
        {"XML_TD12.txt", 831, nullptr},
        {"XML_TD20EXP.txt", 831, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " ID " + std::to_string(c.id));
        ASSERT_TRUE(loadList(QLatin1String(c.file)));
        const QString name = drumUtilities::getInstrName(c.id);
        EXPECT_NE(name, QStringLiteral("Invalid"));
        if (c.name) {
            EXPECT_EQ(name, QLatin1String(c.name));
        }
        EXPECT_EQ(drumUtilities::getInstrNumber(c.id), c.id + 1);
    }
    // A list ends where the module's instruments end.
    ASSERT_TRUE(loadList(QStringLiteral("XML_TD50.txt")));
    EXPECT_EQ(drumUtilities::getInstrName(422), QStringLiteral("Invalid"));
    ASSERT_TRUE(loadList(QStringLiteral("XML_TD3.txt")));
    EXPECT_EQ(drumUtilities::getInstrName(128), QStringLiteral("Invalid"));
}

// The TD-3 list, its chooser and its kit agree: every instrument offered is
// one a kit stores (and sends), on the head and on the rim.
TEST(ShippedInstrumentLists, TD3KitsHoldEveryInstrumentTheChooserOffers)
{
    ASSERT_TRUE(loadList(QStringLiteral("XML_TD3.txt")));
    const auto popup = drumUtilities::instrumentPopup();
    ASSERT_TRUE(popup.has_value());
    td3DrumKit kit;
    kit.setCommon(QByteArray(1 + td3DrumKit::commonLength, '\0'));
    kit.setInstrument(2, QByteArray(2 * td3DrumKit::halfLength, '\0'));
    qint64 offered = 0;
    for (const auto& category : popup->children) {
        for (const auto& item : category.children) {
            const qint64 id = item.tag->toLongLong();
            for (const bool head : {true, false}) {
                kit.changeInstrument(2, head, id);
                ASSERT_EQ(kit.getInstrIndex(2, head), id) << qPrintable(item.caption);
            }
            ++offered;
        }
    }
    EXPECT_EQ(offered, 128);
}

// --- blank kits -----------------------------------------------------------------------

TEST(ShippedBlankKits, HaveTheirModelsLayouts)
{
    struct Case {
        const char* file;
        int size;
        QVector<int> recordLengths;   // empty: a raw kit image
    };
    auto lengths = [](int common, int record, int count) {
        QVector<int> v{common};
        for (int i = 0; i < count; ++i)
            v.append(record);
        return v;
    };
    const Case cases[] = {
        {"UserKit_TD3.bin", 93, lengths(11, 8, 9)},
        {"UserKit_TD6.bin", 567, lengths(26, 44, 12)},
        {"UserKit_TD8.bin", 567, lengths(26, 44, 12)},
        {"UserKit_TD9.bin", 1144, lengths(76, 96, 11)},
        {"UserKit_TD11.bin", 580, lengths(128, 40, 11)},
        {"UserKit_TD15.bin", 580, lengths(128, 40, 11)},
        {"UserKit_TD12.bin", 1793, lengths(148, 136, 12)},
        {"UserKit_TD20.bin", 2204, lengths(148, 136, 15)},
        {"UserKit_TD30.bin", 3964, lengths(228, 248, 15)},
        {"UserKit_TD50.bin", 4504, {}},
        {"UserKit_TD17.bin", 2616, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray kit = resource(QLatin1String(c.file));
        ASSERT_EQ(kit.size(), c.size);
        if (c.recordLengths.isEmpty())
            continue;
        QVector<QByteArray> records;
        ASSERT_TRUE(splitRecords(kit, records));
        QVector<int> got;
        for (const auto& r : records)
            got.append(int(r.size()));
        EXPECT_EQ(got, c.recordLengths);
    }
}

TEST(ShippedBlankKits, AreNamedNewKit)
{
    struct Case {
        const char* file;
        int width;   // name at bytes 1..width of the common block
    };
    const Case cases[] = {
        {"UserKit_TD6.bin", 8},   {"UserKit_TD8.bin", 8},   {"UserKit_TD9.bin", 8},
        {"UserKit_TD11.bin", 12}, {"UserKit_TD15.bin", 12}, {"UserKit_TD12.bin", 12},
        {"UserKit_TD20.bin", 12}, {"UserKit_TD30.bin", 12}, {"UserKit_TD50.bin", 12},
        {"UserKit_TD17.bin", 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray kit = resource(QLatin1String(c.file));
        const bool image = QByteArray(c.file).contains("TD50") || QByteArray(c.file).contains("TD17");
        const QByteArray common = image ? kit : kit.mid(1, kit.isEmpty() ? 0 : quint8(kit[0]));
        ASSERT_GE(common.size(), c.width);
        EXPECT_EQ(common.left(c.width), QByteArray("New Kit").leftJustified(c.width, ' '));
    }
    // The TD-3 kit carries no name: its kit-number byte 101 names it "User Kit".
    EXPECT_EQ(u8(resource(QStringLiteral("UserKit_TD3.bin")), 2), 101);
}

// The kits that travel as SysEx blocks (TD-3, TD-6, TD-8): every data byte is
// below 80h, and each first-generation block ends in its single F7.
TEST(ShippedBlankKits, SysexBlocksHoldSevenBitData)
{
    for (const char* file : {"UserKit_TD6.bin", "UserKit_TD8.bin", "UserKit_TD3.bin"}) {
        SCOPED_TRACE(file);
        QVector<QByteArray> records;
        ASSERT_TRUE(splitRecords(resource(QLatin1String(file)), records));
        ASSERT_FALSE(records.isEmpty());
        const bool gen1 = QByteArray(file) != "UserKit_TD3.bin";
        for (int r = 0; r < records.size(); ++r) {
            QByteArray data = records[r];
            if (gen1) {
                ASSERT_TRUE(data.endsWith('\xF7')) << "record " << r;
                data.chop(1);
            }
            for (int i = 0; i < data.size(); ++i)
                EXPECT_LT(quint8(data[i]), 0x80) << "record " << r << " byte " << i + 1;
        }
    }
}

// Every instrument ID a blank kit stores has a name in each list the kit is
// shown with (the TD-20 kit serves the TD-20 with the TD-12 list and the
// TD-20EXP; the TD-9 kit the TD-9 and TD-9v2).
TEST(ShippedBlankKits, EveryStoredInstrumentHasAName)
{
    using Ids = QVector<qint64>;
    // IDs by layout, at the documented offsets (1-based within each record).
    auto fromRecords = [](const QByteArray& kit, const std::function<void(int, const QByteArray&, Ids&)>& take) {
        QVector<QByteArray> records;
        Ids ids;
        if (!splitRecords(kit, records))
            return ids;
        for (int pad = 1; pad < records.size(); ++pad)
            take(pad, records[pad], ids);
        return ids;
    };
    auto gen1 = [&](const QByteArray& kit) {
        return fromRecords(kit, [](int, const QByteArray& r, Ids& ids) {
            ids << nibbles(r, 1) << nibbles(r, 20);
        });
    };
    auto td3 = [&](const QByteArray& kit) {
        return fromRecords(kit, [](int pad, const QByteArray& r, Ids& ids) {
            ids << u8(r, 1);
            if (pad != 1 && pad != 4 && pad != 5 && pad != 6)
                ids << u8(r, 5);
        });
    };
    auto td9 = [&](const QByteArray& kit) {
        return fromRecords(kit, [](int, const QByteArray& r, Ids& ids) { ids << be16(r, 3) << be16(r, 51); });
    };
    auto td15 = [&](const QByteArray& kit) {
        return fromRecords(kit, [](int, const QByteArray& r, Ids& ids) { ids << be16(r, 3) << be16(r, 23); });
    };
    auto td30 = [&](const QByteArray& kit) {
        return fromRecords(kit, [](int, const QByteArray& r, Ids& ids) {
            // Both copies of each ID, the one the kit reads and the one it writes.
            ids << be16(r, 17) << be16(r, 141) << be16(r, 13) << be16(r, 137);
        });
    };
    auto gen2 = [&](const QByteArray& kit) {
        return fromRecords(kit, [](int, const QByteArray& r, Ids& ids) { ids << le16(r, 13) << le16(r, 81); });
    };
    // Zone-layer images: field 2 (main) and field 3 (sub) of every zone, each
    // starting with the index, low byte first; the sample flag (fifth byte)
    // must be clear for the index to be an instrument ID. A sub layer counts
    // only when the zone's sub-layer switch (in field 1) is on.
    auto zones = [](const QByteArray& kit, int zoneCount, int field1At, int field1Len, int switchByte,
                    int mainAt, int mainLen, int subAt, int subLen) {
        Ids ids;
        for (int z = 0; z < zoneCount; ++z) {
            const int main = mainAt + z * mainLen;
            const int sub = subAt + z * subLen;
            ids << (u8(kit, main + 4) ? -1 : le16(kit, main));
            if (u8(kit, field1At + z * field1Len + switchByte - 1))
                ids << (u8(kit, sub + 4) ? -1 : le16(kit, sub));
        }
        return ids;
    };
    auto td50 = [&](const QByteArray& kit) { return zones(kit, 28, 473, 32, 6, 1369, 28, 2153, 28); };
    auto td17 = [&](const QByteArray& kit) { return zones(kit, 20, 177, 20, 2, 577, 8, 737, 8); };

    struct Case {
        const char* kit;
        const char* list;
        std::function<Ids(const QByteArray&)> ids;
        int expectedCount;
    };
    const Case cases[] = {
        {"UserKit_TD3.bin", "XML_TD3.txt", td3, 9 + 5},
        {"UserKit_TD6.bin", "XML_TD6.txt", gen1, 24},
        {"UserKit_TD8.bin", "XML_TD8.txt", gen1, 24},
        {"UserKit_TD9.bin", "XML_TD9.txt", td9, 22},
        {"UserKit_TD9.bin", "XML_TD9v2.txt", td9, 22},
        {"UserKit_TD11.bin", "XML_TD11.txt", td15, 22},
        {"UserKit_TD15.bin", "XML_TD15.txt", td15, 22},
        {"UserKit_TD30.bin", "XML_TD30.txt", td30, 60},
        {"UserKit_TD12.bin", "XML_TD12.txt", gen2, 24},
        {"UserKit_TD20.bin", "XML_TD12.txt", gen2, 30},
        {"UserKit_TD20.bin", "XML_TD20EXP.txt", gen2, 30},
        {"UserKit_TD50.bin", "XML_TD50.txt", td50, 28},
        {"UserKit_TD17.bin", "XML_TD17.txt", td17, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.kit) + " with " + c.list);
        const QByteArray kit = resource(QLatin1String(c.kit));
        ASSERT_FALSE(kit.isEmpty());
        ASSERT_TRUE(loadList(QLatin1String(c.list)));
        const Ids ids = c.ids(kit);
        ASSERT_EQ(ids.size(), c.expectedCount);
        for (qint64 id : ids) {
            ASSERT_GE(id, 0) << "a layer plays a user sample";
            EXPECT_NE(drumUtilities::getInstrName(id), QStringLiteral("Invalid")) << "ID " << id;
        }
    }
}

// Instruments whose records carry the instrument's name next to its ID carry
// the list's name, cut or padded to 12 bytes, as a change of instrument writes it.
TEST(ShippedBlankKits, StoredInstrumentNamesMatchTheList)
{
    struct Case {
        const char* kit;
        const char* list;
        int recordLength;
        int idOffset2;    // offset of the ID in the second half
        bool bigEndian;
    };
    const Case cases[] = {
        {"UserKit_TD30.bin", "XML_TD30.txt", 248, 124, true},
        {"UserKit_TD12.bin", "XML_TD12.txt", 136, 68, false},
        {"UserKit_TD20.bin", "XML_TD12.txt", 136, 68, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kit);
        QVector<QByteArray> records;
        ASSERT_TRUE(splitRecords(resource(QLatin1String(c.kit)), records));
        ASSERT_TRUE(loadList(QLatin1String(c.list)));
        for (int pad = 1; pad < records.size(); ++pad) {
            const QByteArray& r = records[pad];
            ASSERT_EQ(r.size(), c.recordLength);
            for (int half : {0, c.idOffset2}) {
                const qint64 id = c.bigEndian ? be16(r, half + 13) : le16(r, half + 13);
                const QByteArray expected =
                    drumUtilities::getInstrName(id).toLatin1().left(12).leftJustified(12, ' ');
                EXPECT_EQ(r.mid(half, 12), expected) << "pad " << pad;
            }
        }
    }
}

// --- what is not shipped ----------------------------------------------------------------

TEST(ShippedResources, NoBackupTemplateAndNoGuessedBlankKit)
{
    const QDir dir(QStringLiteral(PELORIAN_RESOURCES_DIR));
    ASSERT_TRUE(dir.exists());
    EXPECT_TRUE(dir.entryList({QStringLiteral("SetupInfo_*")}, QDir::Files).isEmpty());
    EXPECT_FALSE(QFile::exists(resourcePath(QStringLiteral("UserKit_TD10.bin"))));
    EXPECT_FALSE(QFile::exists(resourcePath(QStringLiteral("UserKit_TD10exp.bin"))));
}

TEST(ShippedResources, HelpPageIsThere)
{
    const QByteArray page = resource(QStringLiteral("help/help.html"));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.contains("<html"));
    EXPECT_TRUE(page.contains("</html>"));
}
