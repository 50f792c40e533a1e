// Opening library files through the main window: the choice of reader by
// name and content, the messages and captions, and the real readers filling
// the source list (a conversion included).

#include "ReadingFixture.h"

#include "backup/BackupLayouts.h"
#include "backup/Resources.h"
#include "formats/BulkDumpReader.h"
#include "kits/gen1DrumKit.h"
#include "kits/gen2DrumKit.h"
#include "support/BackupBuilders.h"
#include "support/SysexBuilder.h"
#include "support/TextDumpBuilder.h"

#include <QGroupBox>
#include <QTimer>
#include <gtest/gtest.h>

using namespace SysexBuilder;

namespace {

const QByteArray kTD20 = bytes({0x00, 0x7A});
const QByteArray kTD12 = bytes({0x00, 0x00, 0x09});

// Records which reader each file went to and what it was handed; the
// backup readers add one kit row and name the backup "Stage".
class RoadWindow : public Window1 {
public:
    using Window1::Window1;
    QStringList roads;
    QByteArray handed;

    bool loadSysex(const QByteArray& d) override { return took("sysex", d); }
    QString loadTD0(const QByteArray& d) override { return took("td0", d) ? QStringLiteral("Stage") : QString(); }
    QString loadTD9(const QByteArray& d) override { return took("td9", d) ? QStringLiteral("Nine") : QString(); }
    bool loadTDM8(const QByteArray& d) override { return took("tdm", d); }

private:
    bool took(const char* road, const QByteArray& d)
    {
        roads << QLatin1String(road);
        handed = d;
        CellTag tag;
        tag.kit = drumUtilities::newDrumKit(QStringLiteral("TD-20"));
        const int r = OldKitList->rows().addRow({QStringLiteral("K"), QString(), QStringLiteral("1")}, true);
        OldKitList->rows().setCellTag(r, 0, tag);
        return true;
    }
};

QByteArray filled(int size, std::initializer_list<int> head)
{
    QByteArray b(size, '\x11');
    int i = 0;
    for (int v : head)
        b[i++] = static_cast<char>(v);
    return b;
}

} // namespace

TEST(OpeningFiles, ReaderChosenByNameThenContent)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* road;      // empty: no reader
        const char* message;   // empty: none
        const char* caption;
    };
    const QByteArray dump = filled(20, {0xF0, 0x41, 0x10});
    // The text fields of a TD-20 and a TD-9 backup's header (name and
    // version), before bytes that are no text.
    const QByteArray td20Header = "Stage Set   1.00";
    const QByteArray td9Header = "TD-9 V1.00  Nine    ";
    const Case cases[] = {
        {"kits.SYX", dump, "sysex", "", "1 Kit: kits.SYX"},
        {"kits.Td1", dump, "sysex", "", "1 Kit: kits.Td1"},
        {"KIT-001.TD0", td20Header + filled(40, {}), "td0", "", "1 Kit: KIT-001.TD0 (Stage)"},
        {"set.Td9", td9Header + filled(40, {}), "td9", "", "1 Kit: set.Td9 (Nine)"},
        {"dump.TDM", QByteArray("147,00,x\n"), "tdm", "", "1 Kit: dump.TDM"},
        // Names of no library kind: the content decides.
        {"song.mid", dump, "sysex", "", "1 Kit: song.mid"},
        {"dump.bak", td20Header + filled(288772 - 16, {}), "td0", "", "1 Kit: dump.bak (Stage)"},
        {"other.bak", filled(288772, {0xF0, 0x42}), "", "Sorry, other.bak is not a recognized file type",
         "Source Library"},
        {"short.bak", filled(288771, {0x00}), "", "Sorry, short.bak is not a recognized file type",
         "Source Library"},
        {"a.b", filled(1, {0xF0}), "", "Sorry, a.b is not a recognized file type", "Source Library"},
        {"empty.txt", QByteArray(), "", "Sorry, empty.txt is not a recognized file type", "Source Library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadingShell<RoadWindow> s(QStringLiteral("TD-20"));
        // Something already in the source list goes before any reader runs.
        {
            const int r = s.w.OldKitList->rows().addRow({QStringLiteral("Old"), QString(), QStringLiteral("9")}, true);
            CellTag tag;
            tag.kit = drumUtilities::newDrumKit(QStringLiteral("TD-20"));
            s.w.OldKitList->rows().setCellTag(r, 0, tag);
        }
        const QString path = s.write(QLatin1String(c.name), c.bytes);
        s.w.loadFile(path);

        EXPECT_EQ(s.w.roads.join(QLatin1Char(',')), QLatin1String(c.road));
        if (*c.road) {
            EXPECT_EQ(s.w.handed, c.bytes);   // the whole file, from its first byte
        }
        EXPECT_EQ(s.prompts.shown.join(QLatin1Char('|')), QLatin1String(c.message));
        EXPECT_EQ(s.w.OldLib->title(), QLatin1String(c.caption));
        // A file refused before any reader runs leaves the list as it was.
        EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 1);
        EXPECT_EQ(s.w.OldKitList->rows().cell(0, 0), QLatin1String(*c.road ? "K" : "Old"));
        EXPECT_EQ(s.w.workDirectory, s.files.path());
    }
}

// A file is read for what its bytes are: a dump as a dump, a backup as a
// backup, whatever the name or its letter case. A file named for a kind its
// bytes are not is refused with a message that names it and says what it
// is not, and the kits already in the source list stay.
TEST(OpeningFiles, FileReadForWhatItsBytesAre)
{
    QByteArray dump;
    for (int k = 0; k < 3; ++k)
        dump += gen2Kit(kTD20, k, gen2Image("Dump " + QByteArray::number(k + 1), 2188));
    const QByteArray backup = BackupBuilders::td20();
    const QByteArray noise = BackupBuilders::pattern(7, 300000);
    QByteArray text;
    for (int p = 0; p < 13; ++p)
        text += TextDumpBuilder::line(1, p, TextDumpBuilder::block(p, p == 0 ? "Texty" : ""));
    struct Case {
        const char* model;
        const char* name;
        QByteArray bytes;
        int rows;              // source rows after the read; -1: the earlier ones stay
        const char* caption;
        const char* message;
    };
    const Case cases[] = {
        {"TD-20", "x.td0", dump, 3, "3 Kits: x.td0", ""},
        {"TD-20", "X.TD0", dump, 3, "3 Kits: X.TD0", ""},
        {"TD-20", "x.td9", dump, 3, "3 Kits: x.td9", ""},
        {"TD-20", "x.tdm", dump, 3, "3 Kits: x.tdm", ""},
        {"TD-20", "x.syx", backup, 51, "50 Kits: x.syx (Stage Set)", ""},
        {"TD-20", "x.td9", backup, 51, "50 Kits: x.td9 (Stage Set)", ""},
        {"TD-9", "x.td0", BackupBuilders::td9(), 51, "50 Kits: x.td0 (Stage Se)", ""},
        {"TD-8", "x.td0", text, 1, "1 Kit: x.td0", ""},
        {"TD-20", "x.td0", noise, -1, "", "Sorry, x.td0 is not a module backup"},
        {"TD-20", "x.TD0", noise, -1, "", "Sorry, x.TD0 is not a module backup"},
        {"TD-20", "x.td0", text, 0, "Source Library",
         "Sorry, kits from a TD-8 module cannot be loaded into a TD-20 module."},
        {"TD-9", "x.td9", noise, -1, "", "Sorry, x.td9 is not a TD-9 backup"},
        {"TD-8", "x.tdm", noise, -1, "", "Sorry, x.tdm is not a TD-8 text dump"},
        {"TD-20", "x.syx", noise, 0, "Source Library", "Sorry, No kits found in x.syx"},
        {"TD-20", "x.bin", noise, -1, "", "Sorry, x.bin is not a recognized file type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " " + c.name + " " + c.message);
        ReadingShell<> s(QLatin1String(c.model));
        // Kits of an earlier read.
        const QByteArray earlier = c.model == QLatin1String("TD-20") ? dump.left(dump.size() / 3) : text;
        const QString first = c.model == QLatin1String("TD-9")   ? QStringLiteral("first.td9")
                              : c.model == QLatin1String("TD-8") ? QStringLiteral("first.tdm")
                                                                 : QStringLiteral("first.syx");
        s.w.loadFile(s.write(first, c.model == QLatin1String("TD-9") ? BackupBuilders::td9() : earlier));
        const int earlierRows = s.w.OldKitList->rows().rowCount();
        const QString earlierCaption = s.w.OldLib->title();
        ASSERT_GT(earlierRows, 0);
        s.prompts.shown.clear();

        s.w.loadFile(s.write(QLatin1String(c.name), c.bytes));
        EXPECT_EQ(s.prompts.shown.join(QLatin1Char('|')), QLatin1String(c.message));
        EXPECT_EQ(s.w.OldKitList->rows().rowCount(), c.rows < 0 ? earlierRows : c.rows);
        EXPECT_EQ(s.w.OldLib->title(), c.rows < 0 ? earlierCaption : QLatin1String(c.caption));
    }
}

TEST(OpeningFiles, NothingChosenOrFileThatCannotBeOpened)
{
    ReadingShell<RoadWindow> s(QStringLiteral("TD-20"));
    s.w.loadFile(s.write(QStringLiteral("first.syx"), filled(10, {0xF0, 0x41})));
    ASSERT_EQ(s.w.OldKitList->rows().rowCount(), 1);
    const QString before = s.w.OldLib->title();

    // A cancelled Open dialog: nothing changes, not even the folder.
    s.w.workDirectory = QStringLiteral("/elsewhere");
    s.prompts.openAnswers.enqueue(QString());
    s.w.OpenFromFile();
    EXPECT_EQ(s.w.workDirectory, QStringLiteral("/elsewhere"));
    EXPECT_EQ(s.w.roads.size(), 1);

    // A file that cannot be opened: the message, the folder remembered, the
    // source list and its caption as they were.
    QDir(s.files.path()).mkdir(QStringLiteral("sub"));
    const QString missing = QDir(s.files.path()).filePath(QStringLiteral("sub/gone.syx"));
    s.w.loadFile(missing);
    EXPECT_EQ(s.prompts.shown, QStringList({QStringLiteral("Cannot Open File: gone.syx")}));
    EXPECT_EQ(s.w.workDirectory, QDir(s.files.path()).filePath(QStringLiteral("sub")));
    EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 1);
    EXPECT_EQ(s.w.OldLib->title(), before);
}

TEST(OpeningFiles, OpenDialogOffersTheModelsFileType)
{
    struct Case { const char* model; const char* label; };
    const Case cases[] = {
        {"TD-12", "TD-20 Files"}, {"TD-25", "TD0 Backup File"}, {"TD-10EXP", "TD-10 Files"},
        {"TD-8", "TD-8 Files"},   {"TD-9v2", "TD-9 Backup"},     {"TD-3", "Sysex File"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        ReadingShell<RoadWindow> s(QLatin1String(c.model));
        s.w.OpenFromFile();
        ASSERT_EQ(s.prompts.filtersOffered.size(), 1);
        EXPECT_TRUE(s.prompts.filtersOffered[0].startsWith(QLatin1String(c.label) + QLatin1String(" (")))
            << s.prompts.filtersOffered[0].toStdString();
        EXPECT_FALSE(s.prompts.filtersOffered[0].contains(QLatin1String(";;")));
    }
}

TEST(OpeningFiles, TD20DumpLoadsItsKits)
{
    ReadingShell<> s(QStringLiteral("TD-20"));
    QByteArray dump = message(kTD20, 0x00, 0, 0, "setup");
    const char* names[] = {"Studio", "Arena", "Brushes"};
    for (int k = 0; k < 3; ++k)
        dump += gen2Kit(kTD20, k + 4, gen2Image(names[k], 2188));
    s.w.loadFile(s.write(QStringLiteral("kits.syx"), dump));

    const KitRowModel& rows = s.w.OldKitList->rows();
    EXPECT_EQ(s.column(rows, 0), QStringList({"Studio", "Arena", "Brushes"}));
    EXPECT_EQ(s.column(rows, 2), QStringList({"5", "6", "7"}));
    EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("3 Kits: kits.syx"));
    EXPECT_EQ(s.w.sourceType, QStringLiteral("TD-20"));
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
    EXPECT_EQ(rows.kitAt(1)->toBinary(), gen2Image("Arena", 2188));
}

TEST(OpeningFiles, TD12DumpConvertedForTD20)
{
    QByteArray dump;
    dump += gen2Kit(kTD12, 0, gen2Image("Twelve A", 1780));
    dump += gen2Kit(kTD12, 1, gen2Image("Twelve B", 1780));
    dump += message(kTD12, 0x74, 0, 0, "pattern");

    {
        ReadingShell<> s(QStringLiteral("TD-20"));
        s.prompts.answers.enqueue(0);   // Convert
        s.w.loadFile(s.write(QStringLiteral("twelve.syx"), dump));

        ASSERT_EQ(s.prompts.shown.size(), 1);
        EXPECT_TRUE(s.prompts.shown[0].startsWith(BulkDump::conversionMessage("TD-12", "TD-20")));
        ASSERT_EQ(s.chooser.requests.size(), 1);
        EXPECT_EQ(s.chooser.requests[0].fromModule, QStringLiteral("TD-12"));
        EXPECT_EQ(s.chooser.requests[0].toModule, QStringLiteral("TD-20"));

        const KitRowModel& rows = s.w.OldKitList->rows();
        EXPECT_EQ(s.column(rows, 0), QStringList({"Twelve A", "Twelve B"}));
        EXPECT_EQ(s.column(rows, 2), QStringList({"1", "2"}));
        for (int r = 0; r < rows.rowCount(); ++r) {
            auto* kit = dynamic_cast<gen2DrumKit*>(rows.kitAt(r).get());
            ASSERT_NE(kit, nullptr);
            EXPECT_EQ(kit->modType, QStringLiteral("TD-20"));
            EXPECT_EQ(kit->instrumentCount(), 15);
            EXPECT_EQ(kit->toBinary().size(), 2188);
        }
        EXPECT_EQ(s.w.sourceType, QStringLiteral("TD-12"));
        EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("2 Kits: twelve.syx"));
    }
    {
        // Convert, then Cancel in the pad-map dialog: nothing, and no
        // further message.
        ReadingShell<> s(QStringLiteral("TD-20"));
        s.prompts.answers.enqueue(0);
        s.chooser.answer = false;
        s.w.loadFile(s.write(QStringLiteral("twelve.syx"), dump));
        EXPECT_EQ(s.prompts.shown.size(), 1);
        EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 0);
        EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("Source Library"));
        EXPECT_EQ(s.w.sourceType, QStringLiteral("TD-12"));
    }
}

TEST(OpeningFiles, DumpMessagesAndRefusals)
{
    struct Case {
        const char* model;
        QByteArray dump;
        const char* message;
    };
    const Case cases[] = {
        // Accepted module, no kit in it.
        {"TD-20", message(kTD20, 0x00, 0, 0, "setup"), "Sorry, No kits found in setup.syx"},
        // Refused module: the reader's message only.
        {"TD-10", message(kTD20, 0x72, 0, 0, "kit"), "Sorry, kits from a TD-20 module cannot be loaded into a TD-10 module."},
        // Nothing that reaches the model check: no kits either.
        {"TD-20", bytes({0xF0, 0x42, 0x10, 0xF7}), "Sorry, No kits found in setup.syx"},
        {"TD-20", QByteArray(), "Sorry, No kits found in setup.syx"},
        {"TD-3", QByteArray("no SysEx here"), "Sorry, No kits found in setup.syx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ReadingShell<> s(QLatin1String(c.model));
        s.w.loadFile(s.write(QStringLiteral("setup.syx"), c.dump));
        EXPECT_EQ(s.prompts.shown.join(QLatin1Char('|')), QLatin1String(c.message));
        EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 0);
        EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("Source Library"));
    }
}

TEST(OpeningFiles, TD20BlankKitIsTheSameKitByEveryRoadIntoTD20EXP)
{
    // The TD-20EXP's blank kit is made from the TD-20's. The TD-20 blank kit
    // in a backup slot and in a dump, read into a TD-20EXP library, comes out
    // as the TD-20EXP's own blank kit.
    ReadingShell<> s(QStringLiteral("TD-20EXP"));
    // A list that names the blank kit's instruments otherwise than the list
    // it was made with, so that the expanded layout shows.
    s.w.instrumentListSource = [](const QString&) {
        QString xml = QStringLiteral("<L>");
        for (int id : {0, 70, 150, 292, 310})
            xml += QStringLiteral("<InstrumentName ID=\"%1\">Listed %1</InstrumentName>").arg(id);
        return xml + QStringLiteral("</L>");
    };
    s.select(QStringLiteral("TD-20EXP"));
    ASSERT_TRUE(s.w.blankKit);
    EXPECT_EQ(s.w.blankKit->getInstrument(1).left(12), QByteArray("Listed 0    "));
    const DrumKitPtr td20Blank = Resources::newBlankKit(QStringLiteral("TD-20"));
    ASSERT_TRUE(td20Blank);
    const QByteArray image = td20Blank->toBinary();
    const BackupLayouts::Layout& layout = *BackupLayouts::forModel("TD-20", QByteArray(12, ' ') + "1.00");
    ASSERT_FALSE(layout.split());
    QByteArray backup = BackupBuilders::td20();
    backup.replace(layout.kitStart() + layout.commonOffset(1), image.size(), image);
    const QByteArray dump = gen2Kit(kTD20, 0, image);

    for (const auto& [name, file] : {std::pair{"blank.td0", backup}, std::pair{"blank.syx", dump}}) {
        SCOPED_TRACE(name);
        s.prompts.answers.enqueue(0);   // Convert
        s.w.loadFile(s.write(QLatin1String(name), file));
        ASSERT_GE(s.w.OldKitList->rows().rowCount(), 1);
        const DrumKitPtr kit = s.w.OldKitList->rows().kitAt(0);
        ASSERT_TRUE(kit);
        EXPECT_EQ(kit->toBinary(), s.w.blankKit->toBinary());
    }
}

TEST(OpeningFiles, BackupsOfEachKind)
{
    BackupBuilders::Options named;
    named.internalName = "Rock Night";
    struct Case {
        const char* model;
        const char* name;
        QByteArray file;
        int rows;
        const char* caption;
        const char* message;
    };
    const Case cases[] = {
        {"TD-20", "set.td0", BackupBuilders::td20(named), 51, "50 Kits: set.td0 (Rock Night)", ""},
        {"TD-9", "nine.TD9", BackupBuilders::td9(named), 51, "50 Kits: nine.TD9 (Rock Nig)", ""},
        {"TD-50", "set.td0", BackupBuilders::td30(named), 0, "Source Library",
         "Sorry, kits from a TD-30 module cannot be loaded into a TD-50 module."},
        {"TD-20", "nine.td9", BackupBuilders::td9(named), 0, "Source Library",
         "Sorry, kits from a TD-9 module cannot be loaded into a TD-20 module."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        ReadingShell<> s(QLatin1String(c.model));
        s.w.loadFile(s.write(QLatin1String(c.name), c.file));
        EXPECT_EQ(s.prompts.shown.join(QLatin1Char('|')), QLatin1String(c.message));
        EXPECT_EQ(s.w.OldKitList->rows().rowCount(), c.rows);
        EXPECT_EQ(s.w.OldLib->title(), QLatin1String(c.caption));
    }
}

TEST(OpeningFiles, BareBackupOfTheBackupLength)
{
    // A whole TD-20EXP backup (its pattern chunk runs to the end) is exactly
    // the length that marks a backup without its extension.
    BackupBuilders::Options whole;
    whole.toEndLength = 45536;
    const QByteArray file = BackupBuilders::td20exp(whole);
    ASSERT_EQ(file.size(), 288772);
    ReadingShell<> s(QStringLiteral("TD-20EXP"));
    s.w.loadFile(s.write(QStringLiteral("backup.bak"), file));
    EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
    EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 101);
    EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("100 Kits: backup.bak (Stage Set)"));
    EXPECT_EQ(s.w.sourceType, QStringLiteral("TD-20EXP"));
}

TEST(OpeningFiles, TD8TextDump)
{
    // Kits 1 and 2, every record of each, the lines ended either way.
    QByteArray text;
    for (const QByteArray& name : {QByteArray("Funky"), QByteArray("Jazzy")}) {
        const int kit = name == "Funky" ? 1 : 2;
        for (int p = 0; p < 13; ++p)
            text += TextDumpBuilder::line(kit, p, TextDumpBuilder::block(p, p == 0 ? name : "\x01\x02"),
                                          p % 2 ? "\r\n" : "\n");
    }
    {
        ReadingShell<> s(QStringLiteral("TD-8"));
        s.w.loadFile(s.write(QStringLiteral("set.tdm"), text));
        const KitRowModel& rows = s.w.OldKitList->rows();
        EXPECT_EQ(s.column(rows, 0), QStringList({"Funky", "Jazzy"}));
        EXPECT_EQ(s.column(rows, 2), QStringList({"1", "2"}));
        EXPECT_NE(dynamic_cast<gen1DrumKit*>(rows.kitAt(0).get()), nullptr);
        EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("2 Kits: set.tdm"));
        EXPECT_TRUE(s.prompts.shown.isEmpty());
    }
    {
        ReadingShell<> s(QStringLiteral("TD-10"));
        s.w.loadFile(s.write(QStringLiteral("set.tdm"), text));
        EXPECT_EQ(s.prompts.shown,
                  QStringList({"Sorry, kits from a TD-8 module cannot be loaded into a TD-10 module."}));
        EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("Source Library"));
    }
}

TEST(OpeningFiles, NothingStartsWhileAReadLetsTheWindowRepaint)
{
    ReadingShell<> s(QStringLiteral("TD-20"));
    s.w.show();
    s.select(QStringLiteral("TD-20"));
    QByteArray dump;
    for (int k = 0; k < 3; ++k)
        dump += gen2Kit(kTD20, k, gen2Image("Kit", 2188));
    const QString first = s.write(QStringLiteral("first.syx"), dump);
    const QString second = s.write(QStringLiteral("second.syx"), gen2Kit(kTD20, 9, gen2Image("Other", 2188)));

    // Runs from inside the read, when the reader lets the event loop run
    // after its first kit: every way in is refused.
    bool ran = false;
    bool busy = false;
    QTimer::singleShot(0, &s.w, [&] {
        ran = true;
        busy = s.w.isBusy();
        s.w.loadFile(second);
        s.w.OpenFromFile();
        s.w.whatToCopy->setCurrentIndex(2);
        s.w.CopyButton_Action();
        s.w.ModuleSelection->setCurrentIndex(s.w.ModuleSelection->findText(QStringLiteral("TD-12")));
        s.w.ModuleSelection_Change();
        s.w.close();
    });
    s.w.loadFile(first);

    EXPECT_TRUE(ran);
    EXPECT_TRUE(busy);
    EXPECT_FALSE(s.w.isBusy());
    EXPECT_EQ(s.column(s.w.OldKitList->rows(), 2), QStringList({"1", "2", "3"}));
    EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("3 Kits: first.syx"));
    EXPECT_TRUE(s.prompts.filtersOffered.isEmpty());
    EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 0);
    EXPECT_EQ(s.w.destType, QStringLiteral("TD-20"));
    EXPECT_EQ(s.w.ModuleSelection->currentText(), QStringLiteral("TD-20"));
    EXPECT_TRUE(s.w.isVisible());

    // Once the read is over the same ways in work again.
    s.w.CopyButton_Action();
    EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 1);
}
