/*
 * Builds backup and single-kit files in memory, loads them through BackupReader::loadTD0 and
 * checks the rows, the result fields and the prompts that come out. The builders at the top stamp
 * a readable name into each kit image and renew the digest, so a row can be traced back to the
 * slot it was read from. Fixture supplies an empty list and scripted prompts for a load, while
 * files built by fileOf are cached and shared between tests. The conversion tests also depend on
 * the global drumUtilities state, which they reset before they use it.
 */
#include "support/BackupBuilders.h"
#include "support/ScriptedPrompts.h"
#include "backup/BackupLayouts.h"
#include "backup/TD0SetupInfo.h"
#include "formats/BackupReader.h"
#include "kits/drumUtilities.h"
#include "kits/gen2DrumKit.h"
#include "library/KitRowModel.h"

#include <QCryptographicHash>
#include <functional>
#include <gtest/gtest.h>

using namespace BackupBuilders;
using BackupLayouts::Layout;

namespace {

// The name every fixture kit carries: "Kit <n>" in a 12-byte field at the
// start of its common block.
QByteArray kitName(qint64 n)
{
    // The number is padded with blanks to exactly 12 bytes: "Kit 100" has 7 characters and gets 5
    // blanks. Callers overwrite 12 bytes in place, so any other length would shift everything
    // behind the name.
    QByteArray name = "Kit " + QByteArray::number(n);
    return name + QByteArray(12 - name.size(), ' ');
}

// Gives the image that namedBackup puts in slot n, so tests can compare a loaded kit with it
// without cutting the slot out of the file.
QByteArray namedImage(const Layout& layout, qint64 n)
{
    QByteArray image = kitImage(layout, n);
    image.replace(0, 12, kitName(n));
    return image;
}

// A backup whose kit images carry their names; the digest is renewed.
QByteArray namedBackup(const Layout& layout, const Options& options = Options())
{
    // The file is built complete first and the names are written over it afterwards, which leaves
    // the digest from build() out of date until it is renewed below.
    QByteArray file = build(layout, options);
    // Slots count from 1. The offset comes from commonOffset() and not from n times the kit
    // length, because a split layout keeps all common blocks together ahead of the remaining kit
    // data.
    const qint64 start = layout.kitStart();
    for (qint64 n = 1; n <= layout.kitCount; ++n)
        file.replace(start + layout.commonOffset(n), 12, kitName(n));
    // Layouts that need no hash are finished here; for the others the digest's position has to be
    // worked out from everything that precedes it.
    if (layout.hashNeeded) {
        const qint64 digestAt = start + layout.slotsLength() + layout.extraAfterSlots
            + [&] {
                  // Adds up the sections between the kit slots and the digest. A negative length
                  // marks a section without a fixed size, for which the length given in the
                  // options counts, so the same options must be used here as in build().
                  qint64 sum = 0;
                  for (const auto& c : layout.afterKits)
                      sum += c.length >= 0 ? c.length : options.toEndLength;
                  return sum;
              }();
        // An MD5 digest is 16 bytes, so this replaces the old one without changing the file's
        // length. It covers every byte before itself, which is why the names must already be in
        // place.
        file.replace(digestAt, 16, QCryptographicHash::hash(file.left(digestAt), QCryptographicHash::Md5));
    }
    return file;
}

// A single-kit file: the tag, the image's first 12 bytes, 28 bytes of the
// backup header, the image and its digest.
QByteArray singleKit(const QByteArray& tag, const Layout& layout)
{
    // The kit image begins at byte 48: 8 bytes of tag, 12 of name and 28 of header. The cases for
    // shortened files further down count on that 48. The digest covers all that comes before it
    // and is appended last.
    const QByteArray image = namedImage(layout, 1);
    QByteArray file = tag + image.left(12) + pattern(42, 28) + image;
    return file + QCryptographicHash::hash(file, QCryptographicHash::Md5);
}

// The length is given because several tags hold a NUL, as in "TD-11\0BK", and a plain C-string
// conversion would stop after "TD-11". The literal passed in must therefore have at least 8 bytes.
QByteArray tagged(const char* text) { return QByteArray(text, 8); }

// One load's surroundings: a list that starts empty and prompts that record what was shown and
// answer from a queue. Tests make a new one for each case so that rows and messages cannot carry
// over.
struct Fixture {
    KitRowModel list;
    ScriptedPrompts prompts;

    BackupReader::Result load(const QByteArray& file, const QString& dest,
                              const BackupReader::Hooks& hooks = {}, const DrumKitPtr& blank = nullptr)
    {
        // The name given here is the one expected in the "Cannot Open File" message. With no hook
        // passed, a question about conversion goes to the scripted prompts instead.
        return BackupReader::loadTD0(file, {dest, blank, QStringLiteral("Shown.td0")}, list, prompts, hooks);
    }
};

// Row 0 before a read, to show that a refused read leaves what is there.
void addSentinel(KitRowModel& list)
{
    // The row is recognisable by its first cell, which tests check along with the row count, so a
    // list that was cleared and refilled with one row would not pass.
    list.addRow({QStringLiteral("already here"), QStringLiteral("x"), QStringLiteral("7")});
}

// --- backups loaded into their own module --------------------------------------------------

struct BackupCase {
    // Serves both as the selected module and as the source type the reader must report.
    const char* model;
    // A function and not the bytes themselves, so each large file is built only when its case
    // runs.
    std::function<QByteArray()> file;
    const Layout& (*layout)();
    // Kit rows expected, which can be fewer than the slots in the layout: a TD-11 file uses the
    // 100-slot TD-15 layout but gives 50 rows.
    qint64 kits;
    qint64 commonLength;
    QString internalName;     // the name field as the layout cuts it
    const char* folderName;
};

// Puts one model's tag on another model's layout. The tag is passed on as a pointer so that a NUL
// inside it survives until tagged() copies its 8 bytes.
QByteArray withTag(const Layout& layout, const char* tag)
{
    Options o;
    o.tag = tagged(tag);
    return namedBackup(layout, o);
}

// The TD-11 case expects the folder name "TD-15 Setup Info" and the TD-20EXP case "TD-20 Setup
// Info", so this text cannot be derived from the model. The TD-15 layout also gives the backup
// name as "Stage Se", one character shorter than the others.
std::vector<BackupCase> backupCases()
{
    return {
        {"TD-50", [] { return namedBackup(BackupLayouts::td50()); }, BackupLayouts::td50, 100, 472,
         "Stage Set", "TD-50 Setup Info"},
        {"TD-17", [] { return namedBackup(BackupLayouts::td17()); }, BackupLayouts::td17, 100, 176,
         "Stage Set", "TD-17 Setup Info"},
        {"TD-30", [] { return namedBackup(BackupLayouts::td30()); }, BackupLayouts::td30, 100, 228,
         "Stage Set", "TD-30 Setup Info"},
        {"TD-15", [] { return namedBackup(BackupLayouts::td15()); }, BackupLayouts::td15, 100, 128,
         "Stage Se", "TD-15 Setup Info"},
        {"TD-11", [] { return withTag(BackupLayouts::td15(), "TD-11\0BK"); }, BackupLayouts::td15, 50, 128,
         "Stage Se", "TD-15 Setup Info"},
        {"TD-20", [] { return namedBackup(BackupLayouts::td20()); }, BackupLayouts::td20, 50, 148,
         "Stage Set", "TD-20 Setup Info"},
        {"TD-20EXP", [] { return namedBackup(BackupLayouts::td20exp()); }, BackupLayouts::td20exp, 100, 148,
         "Stage Set", "TD-20 Setup Info"},
    };
}

TEST(BackupReader, BackupOfEachModelGivesSetupRowAndKitRowsInSlotOrder)
{
    for (const BackupCase& c : backupCases()) {
        SCOPED_TRACE(c.model);
        Fixture f;
        const QByteArray file = c.file();
        const Layout& layout = c.layout();
        const auto result = f.load(file, QString::fromLatin1(c.model));

        EXPECT_TRUE(f.prompts.shown.isEmpty());
        EXPECT_EQ(result.sourceType, c.model);
        EXPECT_EQ(result.backupName, c.internalName);
        // The setup row takes row 0, so the kit from slot n stands in row n. The loop over kit
        // rows below relies on this.
        ASSERT_EQ(f.list.rowCount(), 1 + c.kits);

        // The setup row.
        const auto setup = f.list.cellTag(0, 1).setup;
        ASSERT_TRUE(setup);
        EXPECT_FALSE(f.list.cellTag(0, 0).isSet());
        EXPECT_TRUE(f.list.isFolder(0));
        EXPECT_EQ(f.list.cell(0, 0), c.folderName);
        EXPECT_EQ(f.list.cell(0, 1), c.internalName);
        EXPECT_EQ(f.list.cell(0, 2), "TD0");
        // The setup keeps the layout's full slot count, which for a TD-11 file is 100 although
        // only 50 kit rows are made.
        EXPECT_EQ(setup->kitCount, layout.kitCount);
        // Without a blank kit the setup holds the kit area as it stands in the file. In the split
        // TD-15 layout these first 528 bytes are four common blocks of 128 bytes and 16 bytes of
        // the fifth, not one whole kit.
        EXPECT_EQ(setup->drumKits.left(layout.kitLength), file.mid(layout.kitStart(), layout.kitLength));

        // Kit rows: slot order, numbered by slot, each read from its own slot.
        for (qint64 n : {qint64(1), qint64(2), c.kits}) {
            SCOPED_TRACE(n);
            const int row = int(n);
            const DrumKitPtr kit = f.list.kitAt(row);
            ASSERT_TRUE(kit);
            EXPECT_TRUE(f.list.isFolder(row));
            EXPECT_FALSE(f.list.isExpanded(row));
            EXPECT_EQ(f.list.cell(row, 0), QStringLiteral("Kit %1").arg(n));
            EXPECT_EQ(f.list.cell(row, 0), kit->getName());
            EXPECT_EQ(f.list.cell(row, 1), kit->getComment());
            EXPECT_EQ(f.list.cell(row, 2), QString::number(n));
            const QByteArray image = namedImage(layout, n);
            // Only the common block is compared here; the instrument records have a test of their
            // own below.
            EXPECT_EQ(kit->getCommon(), image.left(c.commonLength));
        }
        EXPECT_EQ(result.kitsAdded, c.kits);
        EXPECT_TRUE(result.setupRowAdded);
    }
}

// Where the instrument records come from, at the offsets a module writes them.
TEST(BackupReader, InstrumentRecordsAreReadFromTheirSlot)
{
    // The offsets are written out as numbers rather than taken from Layout, so a wrong layout
    // table cannot agree with itself.
    struct Case {
        const char* model;
        QByteArray file;
        qint64 slot;
        qint64 recordsAt;   // file offset of the slot's first instrument record
        // Number of leading bytes compared. For the TD-20 it is 68, half of a 136-byte record.
        qint64 half;
    };
    // In the split TD-15 layout 100 common blocks of 128 bytes (12800) come first, then 400 bytes
    // per slot, so slot 2 starts its records at 4560 + 12800 + 400 = 17760. A TD-11 file has the
    // same 12800 bytes in front, even though it loads 50 kits. In the other layouts the records
    // follow the slot's own common block: TD-30 slot 3 gives 6212 + 7896 + 228 = 14336.
    const std::vector<Case> cases = {
        {"TD-11", withTag(BackupLayouts::td15(), "TD-11\0BK"), 50, 4560 + 12800 + 400 * 49, 20},
        {"TD-15", namedBackup(BackupLayouts::td15()), 100, 4560 + 12800 + 400 * 99, 20},
        {"TD-15", namedBackup(BackupLayouts::td15()), 2, 4560 + 12800 + 400, 20},
        {"TD-30", namedBackup(BackupLayouts::td30()), 3, 6212 + 3948 * 2 + 228, 124},
        {"TD-20", namedBackup(BackupLayouts::td20()), 50, 7540 + 2188 * 49 + 148, 68},
        {"TD-20EXP", namedBackup(BackupLayouts::td20exp()), 100, 7700 + 2188 * 99 + 148, 68},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + " slot " + std::to_string(c.slot));
        Fixture f;
        f.load(c.file, QString::fromLatin1(c.model));
        const DrumKitPtr kit = f.list.kitAt(int(c.slot));
        ASSERT_TRUE(kit);
        EXPECT_TRUE(kit->getInstrument(1).startsWith(c.file.mid(c.recordsAt, c.half)));
    }
}

// Looks at slot 6 from both sides: the setup must hold the blank kit at kitLength * 5, while row 6
// must still hold the kit read from the file.
TEST(BackupReader, BlankKitFillsTheSetupRowsSlotsButNotTheKitRows)
{
    const Layout& layout = BackupLayouts::td30();
    const DrumKitPtr blank = fittingBlankKit(layout);
    Fixture f;
    f.load(namedBackup(layout), QStringLiteral("TD-30"), {}, blank);
    const auto setup = f.list.cellTag(0, 1).setup;
    ASSERT_TRUE(setup);
    EXPECT_EQ(setup->drumKits.mid(layout.kitLength * 5, layout.kitLength), blank->toBinary());
    EXPECT_EQ(f.list.kitAt(6)->getCommon(), namedImage(layout, 6).left(228));
}

// --- single-kit files ------------------------------------------------------------------------

TEST(BackupReader, SingleKitFileGivesOneKitRowAndNoSetupRow)
{
    struct Case {
        const char* model;
        QByteArray tag;
        const Layout& (*layout)();
        qint64 commonLength;
    };
    const std::vector<Case> cases = {
        {"TD-11", tagged("TD-11\0KT"), BackupLayouts::td15, 128},
        {"TD-15", tagged("TD-15\0KT"), BackupLayouts::td15, 128},
        {"TD-17", tagged("TD-17\0KT"), BackupLayouts::td17, 176},
        {"TD-30", tagged("TD-30 KT"), BackupLayouts::td30, 228},
        {"TD-50", tagged("TD-50\0KT"), BackupLayouts::td50, 472},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        Fixture f;
        const Layout& layout = c.layout();
        // The file's module and the selected one agree in each case, so neither a refusal nor a
        // conversion gets in the way.
        const auto result = f.load(singleKit(c.tag, layout), QString::fromLatin1(c.model));
        EXPECT_TRUE(f.prompts.shown.isEmpty());
        EXPECT_EQ(result.sourceType, c.model);
        // The tag and the first four bytes of the kit image ("Kit "), trimmed.
        EXPECT_EQ(result.backupName, QString::fromLatin1(c.tag + "Kit"));
        ASSERT_EQ(f.list.rowCount(), 1);
        // With no setup row the kit itself is in row 0, unlike in a backup, where it would be in
        // row 1.
        EXPECT_FALSE(f.list.cellTag(0, 1).isSet());
        const DrumKitPtr kit = f.list.kitAt(0);
        ASSERT_TRUE(kit);
        EXPECT_EQ(f.list.cell(0, 0), "Kit 1");
        EXPECT_EQ(f.list.cell(0, 2), "1");
        EXPECT_EQ(kit->getCommon(), namedImage(layout, 1).left(c.commonLength));
        if (layout.split()) { // the rest follows the common block directly here
            EXPECT_TRUE(kit->getInstrument(1).startsWith(namedImage(layout, 1).mid(128, 20)));
        }
        EXPECT_FALSE(result.setupRowAdded);
        EXPECT_EQ(result.kitsAdded, 1);
    }
}

// --- which file goes into which module ------------------------------------------------------

const QByteArray& fileOf(const std::string& which)
{
    // Each file is built on first request and kept for the whole run, since several tests ask for
    // the same ones. Returning a reference is fine because std::map does not move its entries when
    // others are added.
    static std::map<std::string, QByteArray> cache;
    auto it = cache.find(which);
    if (it != cache.end())
        return it->second;
    // A key that matches no branch leaves the file empty, so a new key needs its own branch. The
    // TD-25 files borrow the TD-30 layout and differ only in their tag, which is enough for the
    // refusal being tested.
    QByteArray file;
    if (which == "TD-50 BK") file = namedBackup(BackupLayouts::td50());
    else if (which == "TD-50 KT") file = singleKit(tagged("TD-50\0KT"), BackupLayouts::td50());
    else if (which == "TD-17 BK") file = namedBackup(BackupLayouts::td17());
    else if (which == "TD-30 BK") file = namedBackup(BackupLayouts::td30());
    else if (which == "td-30 bk") file = withTag(BackupLayouts::td30(), "td-30 bk");
    else if (which == "TD-30 KT") file = singleKit(tagged("TD-30 KT"), BackupLayouts::td30());
    else if (which == "TD-15 BK") file = namedBackup(BackupLayouts::td15());
    else if (which == "TD-15 KT") file = singleKit(tagged("TD-15\0KT"), BackupLayouts::td15());
    else if (which == "TD-11 BK") file = withTag(BackupLayouts::td15(), "TD-11\0BK");
    else if (which == "TD-11 KT") file = singleKit(tagged("TD-11\0KT"), BackupLayouts::td15());
    else if (which == "TD-20 1.") file = namedBackup(BackupLayouts::td20());
    else if (which == "TD-20 2.") file = namedBackup(BackupLayouts::td20exp());
    else if (which == "TD-25 BK") file = withTag(BackupLayouts::td30(), "TD-25 BK");
    else if (which == "TD-25 KT") file = singleKit(tagged("TD-25 KT"), BackupLayouts::td30());
    return cache[which] = file;
}

TEST(BackupReader, FileModelAgainstSelectedModule)
{
    // The source type is expected even when the file is refused, because it is known from the file
    // before the modules are compared.
    struct Case {
        const char* file;
        const char* selected;
        const char* sourceType;
        QString message;   // empty: loaded without a word
    };
    using BackupReader::refusalMessage;
    const QString td25 = BackupReader::td25Message();
    // TD-11 and TD-15 share a layout yet refuse each other's files in both directions. TD-25 files
    // are refused even with TD-25 selected, and "td-30" against "TD-30" must match whichever side
    // is in lower case. TD-20 into TD-20EXP or TD-12 is absent because it leads to a question,
    // covered by the conversion tests.
    const std::vector<Case> cases = {
        {"TD-15 BK", "TD-11", "TD-15", refusalMessage("TD-15", "TD-11")},
        {"TD-11 BK", "TD-15", "TD-11", refusalMessage("TD-11", "TD-15")},
        {"TD-15 KT", "TD-11", "TD-15", refusalMessage("TD-15", "TD-11")},
        {"TD-50 BK", "TD-17", "TD-50", refusalMessage("TD-50", "TD-17")},
        {"TD-50 KT", "TD-30", "TD-50", refusalMessage("TD-50", "TD-30")},
        {"TD-30 BK", "TD-20", "TD-30", refusalMessage("TD-30", "TD-20")},
        {"TD-17 BK", "TD-50", "TD-17", refusalMessage("TD-17", "TD-50")},
        {"TD-20 2.", "TD-20", "TD-20EXP", refusalMessage("TD-20EXP", "TD-20")},
        {"TD-20 2.", "TD-12", "TD-20EXP", refusalMessage("TD-20EXP", "TD-12")},
        {"TD-20 1.", "TD-30", "TD-20", refusalMessage("TD-20", "TD-30")},
        {"TD-20 1.", "TD-10", "TD-20", refusalMessage("TD-20", "TD-10")},
        {"TD-25 BK", "TD-25", "TD-25", td25},
        {"TD-25 KT", "TD-25", "TD-25", td25},
        {"TD-25 BK", "TD-30", "TD-25", td25},
        {"TD-30 BK", "td-30", "TD-30", {}},
        {"td-30 bk", "TD-30", "TD-30", {}},
        {"TD-20 1.", "TD-20", "TD-20", {}},
        {"TD-20 2.", "TD-20EXP", "TD-20EXP", {}},
        {"TD-11 KT", "TD-11", "TD-11", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " into " + c.selected);
        Fixture f;
        addSentinel(f.list);
        const auto result = f.load(fileOf(c.file), QString::fromLatin1(c.selected));
        EXPECT_EQ(result.sourceType, c.sourceType);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(f.prompts.shown.isEmpty());
            EXPECT_GT(result.kitsAdded, 0);
            EXPECT_FALSE(result.backupName.isEmpty());
        } else {
            // Comparing the whole list also proves that exactly one message was shown.
            EXPECT_EQ(f.prompts.shown, QStringList{c.message});
            EXPECT_EQ(f.list.rowCount(), 1);
            EXPECT_EQ(f.list.cell(0, 0), "already here");
            EXPECT_TRUE(result.backupName.isEmpty());
            EXPECT_FALSE(result.loaded());
        }
    }
}

// The table above takes its expected text from these same functions and would follow any change in
// them, so the wording itself is pinned here.
TEST(BackupReader, RefusalMessagesWordForWord)
{
    EXPECT_EQ(BackupReader::refusalMessage("TD-15", "TD-11"),
              "Sorry, kits from a TD-15 module cannot be loaded into a TD-11 module.");
    EXPECT_EQ(BackupReader::td25Message(),
              "Sorry, TD-25 not supported, yet.  I am currently in the process of adding it, so "
              "please check back later for an update that supports TD-25.");
}

// --- TD-20 backups converted for a TD-20EXP or TD-12 ------------------------------------------

struct AcceptingChooser : drumUtilities::PadMapChooser {
    // Accepts without touching the map or the flag, so the map it is offered stays as it was.
    bool choosePadMap(const drumUtilities::PadMapRequest&, QVector<qint64>&, bool&) override { return true; }
};

TEST(BackupReader, TD20BackupConvertedAfterTheUserAgrees)
{
    for (const char* dest : {"TD-20EXP", "TD-12"}) {
        SCOPED_TRACE(dest);
        // The chooser and the instrument map live in global state, so leftovers from another test
        // or from the previous destination must go first.
        drumUtilities::resetState();
        Fixture f;
        QStringList asked;
        BackupReader::Hooks hooks;
        AcceptingChooser chooser;
        // The state keeps the address of a local object, so the chooser has to live until the load
        // is over.
        drumUtilities::state().padMapChooser = &chooser;
        // Stands in for the question to the user. It records the pair it was asked about and, by
        // calling getMap, fills the instrument map; a map with more than one entry counts as
        // agreement. Returning false would load nothing.
        hooks.offerConversion = [&](const QString& s, const QString& d) {
            asked << s + ">" + d;
            drumUtilities::getMap(s, d);   // the pair's default map, confirmed
            return drumUtilities::state().instrMap.size() > 1;
        };
        Options o;
        o.internalName = "Old Show  ";
        const auto result = f.load(namedBackup(BackupLayouts::td20(), o), QString::fromLatin1(dest), hooks);

        EXPECT_EQ(asked, QStringList{QStringLiteral("TD-20>") + dest});
        EXPECT_TRUE(f.prompts.shown.isEmpty());
        EXPECT_EQ(result.sourceType, "TD-20");
        // No setup row; the name is the file's first 12 bytes, trimmed.
        EXPECT_EQ(result.backupName, "Old Show");
        EXPECT_FALSE(result.setupRowAdded);
        // All 50 slots become rows and no setup row precedes them, so row 0 is slot 1 and row 49
        // is slot 50.
        ASSERT_EQ(f.list.rowCount(), 50);
        for (int row : {0, 49}) {
            ASSERT_TRUE(f.list.kitAt(row));
            EXPECT_TRUE(std::dynamic_pointer_cast<gen2DrumKit>(f.list.kitAt(row)));
            EXPECT_EQ(f.list.cell(row, 2), QString::number(row + 1));
            EXPECT_EQ(f.list.cell(row, 0), QStringLiteral("Kit %1").arg(row + 1));
        }
        if (QLatin1String(dest) == QLatin1String("TD-20EXP")) {
            // The identity map copies the records; the expansion then writes
            // the instrument names into them.
            const QByteArray raw = namedBackup(BackupLayouts::td20(), o).mid(7540 + 148, 136);
            // The first record of slot 1 lies at 7540 + 148 = 7688 in the file. The converted
            // record must keep its 136 bytes but differ in content, which shows that the expansion
            // ran after the copy.
            const QByteArray record = f.list.kitAt(0)->getInstrument(1);
            EXPECT_EQ(record.size(), raw.size());
            EXPECT_NE(record, raw);
        } else {
            EXPECT_EQ(f.list.kitAt(0)->instrumentCount(), 12);
        }
        // Done before the chooser goes out of scope at the end of this round.
        drumUtilities::resetState();
    }
}

// Declining is silent: no message appears and the existing row stays. The source type is still
// reported, as with a refused module, but the backup name stays empty.
TEST(BackupReader, DeclinedConversionLoadsNothing)
{
    Fixture f;
    addSentinel(f.list);
    BackupReader::Hooks hooks;
    hooks.offerConversion = [](const QString&, const QString&) { return false; };
    const auto result = f.load(fileOf("TD-20 1."), QStringLiteral("TD-12"), hooks);
    EXPECT_TRUE(f.prompts.shown.isEmpty());
    EXPECT_EQ(f.list.rowCount(), 1);
    EXPECT_TRUE(result.backupName.isEmpty());
    EXPECT_EQ(result.sourceType, "TD-20");
}

// Without a hook of its own the reader asks itself, with the program's wording.
TEST(BackupReader, ConversionQuestionWithoutHook)
{
    drumUtilities::resetState();
    Fixture f;
    // Answers are button positions, so with the buttons "Convert" and "Cancel" 1 cancels and 0
    // converts.
    f.prompts.answers.enqueue(1);   // Cancel
    const auto result = f.load(fileOf("TD-20 1."), QStringLiteral("TD-20EXP"));
    // Stops the test if nothing was asked, since the checks below index into the lists of messages
    // and buttons.
    ASSERT_EQ(f.prompts.shown.size(), 1);
    EXPECT_EQ(f.prompts.shown[0],
              "This file contains kits for a TD-20 module.  Pelorian can convert them to TD-20EXP "
              "format.  Converted kits will sound very similar, but they may not sound identical due "
              "to differences in the modules.\n\nDo you wish to convert the TD-20 kits to TD-20EXP format?");
    EXPECT_EQ(f.prompts.askedButtons[0], (QStringList{"Convert", "Cancel"}));
    EXPECT_EQ(f.list.rowCount(), 0);
    EXPECT_TRUE(result.backupName.isEmpty());

    // "Convert", but the pad-map dialog is cancelled (no chooser confirms).
    Fixture g;
    // Agreeing to convert is not enough on its own: the pad map must be confirmed as well, and
    // here no chooser has been set since the reset.
    g.prompts.answers.enqueue(0);
    g.load(fileOf("TD-20 1."), QStringLiteral("TD-20EXP"));
    EXPECT_EQ(g.list.rowCount(), 0);
}

// --- short and damaged files ------------------------------------------------------------------

TEST(BackupReader, FileEndingBeforeItsLastKitIsRefusedAndNothingLoaded)
{
    struct Case {
        const char* file;
        const char* selected;
        qint64 kitAreaEnd;   // bytes a file of its kind needs
    };
    // Start of the kit area plus kit length times slots, or 48 plus one kit for a single-kit file.
    // A TD-11 backup needs all 100 slots, 4560 + 52800 = 57360 bytes, although its 50 kits end
    // earlier, at 4560 + 12800 + 400 * 50 = 37360.
    const std::vector<Case> cases = {
        {"TD-50 BK", "TD-50", 13752 + 4504 * 100},
        {"TD-17 BK", "TD-17", 336 + 2616 * 100},
        {"TD-30 BK", "TD-30", 6212 + 3948 * 100},
        {"TD-15 BK", "TD-15", 4560 + 528 * 100},
        {"TD-11 BK", "TD-11", 4560 + 528 * 100},
        {"TD-20 1.", "TD-20", 7540 + 2188 * 50},
        {"TD-20 2.", "TD-20EXP", 7700 + 2188 * 100},
        {"TD-50 KT", "TD-50", 48 + 4504},
        {"TD-30 KT", "TD-30", 48 + 3948},
        {"TD-15 KT", "TD-15", 48 + 528},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QByteArray& whole = fileOf(c.file);
        // One byte short, half the length, and the bare 8-byte tag, which names a model but has no
        // kit data behind it.
        for (qint64 length : {c.kitAreaEnd - 1, c.kitAreaEnd / 2, qint64(8)}) {
            SCOPED_TRACE(length);
            Fixture f;
            addSentinel(f.list);
            const auto result = f.load(whole.left(length), QString::fromLatin1(c.selected));
            EXPECT_EQ(f.prompts.shown, QStringList{"Cannot Open File: Shown.td0"});
            EXPECT_EQ(f.list.rowCount(), 1);
            EXPECT_EQ(f.list.cell(0, 0), "already here");
            EXPECT_TRUE(result.backupName.isEmpty());
            // Differs from a refusal by module, where the source type is filled in: a file that is
            // too short reports nothing about itself.
            EXPECT_TRUE(result.sourceType.isEmpty());
        }
        // Exactly the kit area is enough to read every kit.
        Fixture f;
        // Cutting here drops whatever follows the kits, including the digest where there is one,
        // so loading must not depend on those bytes.
        const auto result = f.load(whole.left(c.kitAreaEnd), QString::fromLatin1(c.selected));
        EXPECT_TRUE(f.prompts.shown.isEmpty());
        EXPECT_GT(result.kitsAdded, 0);
    }
}

TEST(BackupReader, EmptyOrTinyFileIsRefused)
{
    // Covers no bytes at all, a tag cut off after 5 bytes, and 12 bytes that begin with no known
    // tag. All end in the same message as a shortened backup.
    for (const QByteArray& file : {QByteArray(), QByteArray("TD-50"), QByteArray(12, 'x')}) {
        Fixture f;
        const auto result = f.load(file, QStringLiteral("TD-20"));
        EXPECT_EQ(f.prompts.shown, QStringList{"Cannot Open File: Shown.td0"});
        EXPECT_EQ(f.list.rowCount(), 0);
        EXPECT_FALSE(result.loaded());
    }
}

// A setup row goes to row 0 even when kit rows already stand in the list.
TEST(BackupReader, SetupRowGoesToRowZero)
{
    Fixture f;
    addSentinel(f.list);
    f.load(fileOf("TD-11 BK"), QStringLiteral("TD-11"));
    // One setup row, the row that was there and 50 kits. The setup row is inserted at the top,
    // pushing the old row to 1, while the kits are added after it, so slot 1 lands in row 2.
    ASSERT_EQ(f.list.rowCount(), 52);
    EXPECT_TRUE(f.list.cellTag(0, 1).setup);
    EXPECT_EQ(f.list.cell(1, 0), "already here");
    EXPECT_EQ(f.list.cell(2, 2), "1");
}

} // namespace
