// Module selection: every entry of the module pop-up gives its settings; a
// change of model empties the lists and sets the change-only settings, a
// re-selection only reloads; a failed read keeps the old model.

#include "ShellFixture.h"

#include "kits/TD17DrumKit.h"
#include "kits/TD30DrumKit.h"
#include "kits/TD50DrumKit.h"
#include "kits/gen1DrumKit.h"
#include "kits/gen2DrumKit.h"
#include "kits/td15DrumKit.h"
#include "kits/td3DrumKit.h"
#include "kits/td9DrumKit.h"

#include <QAction>
#include <QTest>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Drives the test window through changes of drum module and checks what it holds afterwards: the
// settings, the files asked for, both kit lists, the clipboard and the library caption. Each test
// works on a fresh Shell, which records the file names asked for and the prompts shown, and
// answers prompts from a queue. Answers have to be queued and file sources replaced before a
// module is selected, because the selection itself reads and asks. kModules holds the expected
// settings of each entry, and isClass checks the blank kit against the class named there.
enum class Kit { None, TD50, TD17, TD30, Gen2, TD15, Gen1, TD9, TD3 };

// Asks by dynamic_cast, so a kit of a class derived from the expected one matches too. A null
// pointer casts to null, which makes a missing kit fail for each value but None.
bool isClass(const DrumKitPtr& k, Kit c)
{
    switch (c) {
    case Kit::None: return k == nullptr;
    case Kit::TD50: return dynamic_cast<TD50DrumKit*>(k.get()) != nullptr;
    case Kit::TD17: return dynamic_cast<TD17DrumKit*>(k.get()) != nullptr;
    case Kit::TD30: return dynamic_cast<TD30DrumKit*>(k.get()) != nullptr;
    case Kit::Gen2: return dynamic_cast<gen2DrumKit*>(k.get()) != nullptr;
    case Kit::TD15: return dynamic_cast<td15DrumKit*>(k.get()) != nullptr;
    case Kit::Gen1: return dynamic_cast<gen1DrumKit*>(k.get()) != nullptr;
    case Kit::TD9: return dynamic_cast<td9DrumKit*>(k.get()) != nullptr;
    case Kit::TD3: return dynamic_cast<td3DrumKit*>(k.get()) != nullptr;
    }
    // Reached only by a value outside the enum, as each enumerator returns above. Leaving out a
    // default lets the compiler warn when a new enumerator has no case.
    return false;
}

// One row of expectations, compared field by field after the entry of the same index has been
// selected.
struct ModuleCase {
    const char* model;
    // The two addresses differ only in the rows with base 0x41, whose alternate is 0x01; elsewhere
    // alt repeats base.
    qint64 kits, base, alt, nameLen;
    // Compared with QByteArray::toHex, which writes lower-case digits without separators, so 007a
    // must not be written 007A. The length varies from one byte to four.
    const char* id;          // hex bytes
    const char* xml;         // instrument-list file read
    // None expects a null blankKit. That is not the same as reading no file: the TD-10 row names a
    // blank-kit file and still expects no kit.
    Kit kit;
    const char* blank;       // blank-kit file read ("" none)
    bool edit;
    // Size of padNames, which counts placeholder names too: the TD-6 row has 12 although its
    // second name is "dummy".
    int pads;
    bool midi;               // Send Via MIDI enabled, Open with its menu
    // True for modules whose menu items speak of Main and Sub instead of Head and Rim.
    bool mainSub;
};

// The rows must stand in the order of the pop-up, because the index of a row is also the index of
// the entry it describes.
const ModuleCase kModules[] = {
    {"TD-50", 100, 4, 4, 12, "00000024", "XML_TD50.txt", Kit::TD50, "UserKit_TD50.bin", false, 14, false, true},
    {"TD-30", 100, 0x72, 0x72, 12, "000061", "XML_TD30.txt", Kit::TD30, "UserKit_TD30.bin", false, 15, false, false},
    {"TD-25", 50, 0x72, 0x72, 12, "000009", "XML_TD12.txt", Kit::None, "", false, 12, true, false},
    {"TD-20EXP", 100, 0x72, 0x72, 12, "000035", "XML_TD20EXP.txt", Kit::Gen2, "UserKit_TD20.bin", true, 15, true, false},
    {"TD-20", 50, 0x72, 0x72, 12, "007a", "XML_TD12.txt", Kit::Gen2, "UserKit_TD20.bin", true, 15, true, false},
    {"TD-17", 100, 4, 4, 12, "00000024", "XML_TD17.txt", Kit::TD17, "UserKit_TD17.bin", false, 10, false, true},
    {"TD-12", 50, 0x72, 0x72, 12, "000009", "XML_TD12.txt", Kit::Gen2, "UserKit_TD12.bin", true, 12, true, false},
    {"TD-15", 100, 0x72, 0x72, 12, "00", "XML_TD15.txt", Kit::TD15, "UserKit_TD15.bin", false, 11, false, false},
    {"TD-11", 50, 0x72, 0x72, 12, "00", "XML_TD11.txt", Kit::TD15, "UserKit_TD11.bin", false, 11, false, false},
    {"TD-10EXP", 50, 0x41, 0x01, 8, "002d", "XML_TD10EXP.txt", Kit::None, "UserKit_TD10exp.bin", false, 12, true, false},
    {"TD-10", 50, 0x41, 0x01, 8, "000a", "XML_TD10.txt", Kit::None, "UserKit_TD10.bin", false, 12, true, false},
    {"TD-9", 50, 0x41, 0x01, 8, "008f", "XML_TD9.txt", Kit::TD9, "UserKit_TD9.bin", true, 11, false, false},
    {"TD-9v2", 99, 0x41, 0x01, 8, "008f", "XML_TD9v2.txt", Kit::TD9, "UserKit_TD9.bin", true, 11, false, false},
    {"TD-8", 64, 0x41, 0x01, 8, "0020", "XML_TD8.txt", Kit::Gen1, "UserKit_TD8.bin", true, 12, true, false},
    {"TD-6", 99, 0x41, 0x01, 8, "003f", "XML_TD6.txt", Kit::Gen1, "UserKit_TD6.bin", true, 12, true, false},
    {"TD-3", 32, 0x01, 0x01, 16, "0076", "XML_TD3.txt", Kit::TD3, "UserKit_TD3.bin", true, 9, true, false},
};

} // namespace

TEST(ModuleSelection, EveryEntryGivesItsSettings)
{
    // One Shell serves all 16 selections, so a setting that an entry fails to set shows up as the
    // value left by the entry before it.
    Shell s;
    // Stops the test on a different count, before the loop uses fixed indexes into both the pop-up
    // and the table.
    ASSERT_EQ(s.w.ModuleSelection->count(), 16);
    for (int i = 0; i < 16; ++i) {
        const ModuleCase& c = kModules[i];
        SCOPED_TRACE(c.model);
        EXPECT_EQ(s.w.ModuleSelection->itemText(i), QLatin1String(c.model));
        // Both records grow with each read. Emptied here, they hold just the reads of this entry,
        // and the list comparisons below also prove that no file was read twice.
        s.xmlModels.clear();
        s.blankModels.clear();
        s.w.selectModuleEntry(i);
        EXPECT_EQ(s.w.maxKitCount, c.kits);
        EXPECT_EQ(s.w.kitBaseAddress, c.base);
        EXPECT_EQ(s.w.kitAlternateBaseAddress, c.alt);
        EXPECT_EQ(s.w.kitNameLen, c.nameLen);
        EXPECT_EQ(s.w.moduleID.toHex(), QByteArray(c.id));
        EXPECT_EQ(s.xmlModels, QStringList{QLatin1String(c.xml)});
        EXPECT_EQ(s.blankModels, *c.blank ? QStringList{QLatin1String(c.blank)} : QStringList());
        EXPECT_TRUE(isClass(s.w.blankKit, c.kit));
        EXPECT_EQ(s.w.bvlEditCosm->isEnabled(), c.edit);
        EXPECT_EQ(s.w.padNames.size(), c.pads);
        EXPECT_EQ(s.w.bvlSendMidi->isEnabled(), c.midi);
        // The Open button has its menu exactly where Send Via MIDI is enabled, but the button
        // itself stays enabled for each module.
        EXPECT_EQ(s.w.bvlOpenFileHasMenu(), c.midi);
        EXPECT_TRUE(s.w.bvlOpenFile->isEnabled());
        EXPECT_EQ(s.w.menu->item(QStringLiteral("EditPasteHead"))->text(),
                  c.mainSub ? QStringLiteral("Paste Main Only") : QStringLiteral("Paste Head Only"));
        // The two blanks after "Sub" are part of the expected text, which is compared exactly.
        EXPECT_EQ(s.w.menu->item(QStringLiteral("EditPasteRim"))->text(),
                  c.mainSub ? QStringLiteral("Paste Sub  Only") : QStringLiteral("Paste Rim Only"));
        EXPECT_EQ(s.w.menu->item(QStringLiteral("editswapheadandrim"))->text(),
                  c.mainSub ? QStringLiteral("Swap Main/Sub") : QStringLiteral("Swap Head/Rim"));
        EXPECT_EQ(s.w.destType, QLatin1String(c.model));
        EXPECT_EQ(s.w.sourceType, QLatin1String(c.model));
        EXPECT_EQ(drumUtilities::selectedModel(), QLatin1String(c.model));
        EXPECT_EQ(s.w.previousModuleSelection, i);
        // With no kits and a first kit number of 1 the free slots equal the module's maximum, for
        // example 100 - 1 + 1 - 0 = 100 for the TD-50.
        EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (0 kits, %1 slots remaining)").arg(c.kits));
    }
}

TEST(ModuleSelection, NoBlankKitWithoutItsBytes)
{
    // The TD-10 and TD-10EXP ship no blank kit, and an empty file is no blank
    // kit either: "Blank Kit" and "Add >>" say so and add nothing.
    struct Case { const char* model; bool emptyFile; };
    for (const Case& c : {Case{"TD-10", false}, Case{"TD-10EXP", false}, Case{"TD-20", true}, Case{"TD-6", true}}) {
        SCOPED_TRACE(c.model);
        Shell s;
        if (c.emptyFile)
            s.w.blankKitSource = [](const QString&) { return QByteArray(); };
        // The replaced source has to be in place by now, since the blank kit is read during the
        // selection and not when Copy is clicked.
        s.select(QLatin1String(c.model));
        EXPECT_EQ(s.w.blankKit, nullptr);
        s.prompts.shown.clear();
        s.w.whatToCopy->setCurrentIndex(2);   // "Blank Kit"
        s.w.CopyButton->click();
        EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 0);
        // Comparing the whole list also shows that a single message came up.
        EXPECT_EQ(s.prompts.shown, QStringList{QStringLiteral("There is no blank kit for the ") + c.model
                                               + QStringLiteral(" module.  No kits were copied.")});
    }
}

TEST(ModuleSelection, PadNamesKeepTheirBlanks)
{
    Shell s;
    s.select(QStringLiteral("TD-50"));
    // Index 6 is the seventh pad. The trailing blank belongs to the name, so trimming the names
    // while loading them would fail here.
    EXPECT_EQ(s.w.padNames.at(6), QStringLiteral("7-Hi-Hat "));
    s.select(QStringLiteral("TD-6"));
    EXPECT_EQ(s.w.padNames.at(1), QStringLiteral("dummy"));
}

TEST(ModuleSelection, ChangeEmptiesListsButReselectOnlyReloads)
{
    Shell s;
    s.select(QStringLiteral("TD-12"));
    // From here on each value is set to something a reset would change, such as kit number 10
    // instead of 1 and td0Clip 0 instead of -1. Otherwise keeping and resetting would look alike.
    TestWindow::addKitRow(s.w.OldKitList, QStringLiteral("Old"));
    TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("New"));
    s.w.kitNumber->setText(QStringLiteral("10"));
    s.w.kitClip = s.w.OldKitList->rows().kitAt(0);
    s.w.instrClip = "rec";
    s.w.td0Clip = 0;
    s.w.OldLib->setTitle(QStringLiteral("1 Kits: File"));
    s.w.pasteMap[0] = 5;   // a user arrangement
    // Kept for comparison: a different pointer after the re-selection shows that the blank kit was
    // built again.
    const DrumKitPtr oldBlank = s.w.blankKit;
    s.xmlModels.clear();

    // The same entry again: reloads the list, pad names and blank kit only.
    s.select(QStringLiteral("TD-12"));
    EXPECT_EQ(s.xmlModels.size(), 1);
    EXPECT_NE(s.w.blankKit, oldBlank);
    EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 1);
    EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 1);
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("10"));
    EXPECT_TRUE(s.w.kitClip);
    EXPECT_EQ(s.w.td0Clip, 0);
    EXPECT_EQ(s.w.pasteMap[0], 5);
    EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("1 Kits: File"));
    // The kit number counts as the first slot used: 50 - 10 + 1 = 41 slots from there on, less the
    // one kit, leaves 40.
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (1 kit, 40 slots remaining)"));

    // Another model with the same pad count: lists and clipboard emptied,
    // the fitting paste map kept (the new library not to be saved).
    s.prompts.answers.enqueue(1);
    s.select(QStringLiteral("TD-10"));
    EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 0);
    EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 0);
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("1"));
    EXPECT_FALSE(s.w.kitClip);
    EXPECT_TRUE(s.w.instrClip.isEmpty());
    EXPECT_EQ(s.w.td0Clip, -1);
    EXPECT_EQ(s.w.OldLib->title(), QStringLiteral("Source Library"));
    // Two entries for each of the 12 pads. The size alone does not show that the map was kept, as
    // the TD-10's own default is an empty map; the 5 in the first entry does.
    EXPECT_EQ(s.w.pasteMap.size(), 24);
    EXPECT_EQ(s.w.pasteMap[0], 5);
    EXPECT_EQ(s.w.sourceType, QStringLiteral("TD-10"));
}

TEST(ModuleSelection, PasteMapDefaultsAndFit)
{
    Shell s;
    s.select(QStringLiteral("TD-17"));
    // Positive entries are positions counted from 1, so index 10 holds 11. The map has two entries
    // per pad, 20 for the 10 pads of this module.
    const QVector<qint64> td17 = {0, -1, 0, 0, 0, 0, 0, 0, 0, 0, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0};
    EXPECT_EQ(s.w.pasteMap, td17);
    s.select(QStringLiteral("TD-50"));
    // 14 pads need 28 entries, so the 20 of the TD-17 do not fit and the default of the TD-50
    // replaces them. The next models are chosen so that the size changes each time as well.
    ASSERT_EQ(s.w.pasteMap.size(), 28);
    EXPECT_EQ(s.w.pasteMap[1], -1);
    EXPECT_EQ(s.w.pasteMap[12], 13);
    EXPECT_EQ(s.w.pasteMap[19], 20);
    EXPECT_EQ(s.w.pasteMap[20], 0);
    s.select(QStringLiteral("TD-9v2"));
    ASSERT_EQ(s.w.pasteMap.size(), 22);
    EXPECT_EQ(s.w.pasteMap[1], -1);
    EXPECT_EQ(s.w.pasteMap[19], -1);
    EXPECT_EQ(s.w.pasteMap[10], 11);
    s.select(QStringLiteral("TD-20"));
    EXPECT_EQ(s.w.pasteMap.size(), 30);
    s.select(QStringLiteral("TD-6"));
    // Twelve pads would need 24 entries, so the 30 left by the TD-20 are dropped, and the default
    // of this model is an empty map.
    EXPECT_TRUE(s.w.pasteMap.isEmpty());
    // A map of the right size with a code naming no pad of the model is replaced.
    s.select(QStringLiteral("TD-12"));
    // The highest position in a map for 12 pads is 24, so 25 is one too many. The 5 in the test
    // above lies in range and survives the same change to the TD-10.
    s.w.pasteMap[3] = 25;
    s.select(QStringLiteral("TD-10"));
    EXPECT_EQ(s.w.pasteMap.size(), 0);
}

TEST(ModuleSelection, FailedReadKeepsTheOldModel)
{
    Shell s;
    s.select(QStringLiteral("TD-12"));
    TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("Keep"));
    // Compared by pointer below: after a failure the window must still hold the very same kit, not
    // one built again.
    const DrumKitPtr blank = s.w.blankKit;
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        if (which == 0)
            s.w.instrumentListSource = [](const QString&) -> QString { throw std::runtime_error("disk"); };
        else
            s.w.blankKitSource = [](const QString&) -> QByteArray { throw std::runtime_error("disk"); };
        s.prompts.shown.clear();
        // Needed in each pass, because the kit kept in the new library brings up the save question
        // again.
        s.prompts.answers.enqueue(1);   // the new library need not be saved
        s.select(QStringLiteral("TD-3"));
        EXPECT_EQ(s.w.ModuleSelection->currentText(), QStringLiteral("TD-12"));
        EXPECT_EQ(s.w.destType, QStringLiteral("TD-12"));
        EXPECT_EQ(s.w.maxKitCount, 50);
        EXPECT_EQ(s.w.padNames.size(), 12);
        EXPECT_EQ(s.w.blankKit, blank);
        EXPECT_EQ(drumUtilities::selectedModel(), QStringLiteral("TD-12"));
        // The user has agreed to lose the library, yet it survives, so the lists may be emptied
        // only after the files have been read.
        EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 1);
        // The save question comes first and the failure message second. The assertion also guards
        // the index used on the next line.
        ASSERT_EQ(s.prompts.shown.size(), 2);
        EXPECT_TRUE(s.prompts.shown[1].contains(QStringLiteral("TD-3")));
    }
    // Once the files can be read again the same choice goes through.
    s.w.instrumentListSource = [](const QString&) { return QString(); };
    // An empty file is not a failed read: the module changes although there is no blank kit.
    s.w.blankKitSource = [](const QString&) { return QByteArray(); };
    s.prompts.answers.enqueue(1);
    s.select(QStringLiteral("TD-3"));
    EXPECT_EQ(s.w.destType, QStringLiteral("TD-3"));
    EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 0);
}

TEST(ModuleSelection, InstrumentListPastABoundKeepsTheOldModel)
{
    Shell s;
    s.select(QStringLiteral("TD-12"));
    // The instrument names are held by drumUtilities and not by the window, so they are noted here
    // to show that a refused list leaves them alone too.
    const QString kick = drumUtilities::getInstrName(0);
    const auto xml = drumUtilities::state().instrXML;
    // The first text opens 200,001 elements in 600,003 characters and is refused for its depth.
    // The second is flat, but its tags put it 7 characters over the length bound.
    const struct {
        QString xml;
        const char* why;
    } cases[] = {
        {QStringLiteral("<L>") + QStringLiteral("<a>").repeated(200000), "the instrument list nests deeper than 64 levels"},
        {QStringLiteral("<L>") + QString(drumUtilities::kMaxInstrumentListChars, QLatin1Char(' ')) + QStringLiteral("</L>"),
         "the instrument list is larger than 2 MB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Capturing by reference is enough, as the selection calls the source within this same
        // pass of the loop.
        s.w.instrumentListSource = [&c](const QString&) { return c.xml; };
        s.prompts.shown.clear();
        s.select(QStringLiteral("TD-3"));
        EXPECT_EQ(s.w.destType, QStringLiteral("TD-12"));
        EXPECT_EQ(drumUtilities::getInstrName(0), kick);
        EXPECT_EQ(drumUtilities::state().instrXML, xml);
        // The new library is empty, so no save question precedes the message and it stands alone
        // in the list.
        EXPECT_EQ(s.prompts.shown,
                  QStringList{QStringLiteral("The files of the TD-3 module could not be read: ") + QLatin1String(c.why)});
    }
}

// Free slots are the maximum minus the first kit number plus 1 minus the kits: 50 - 10 + 1 - 3 =
// 38. The result is not cut off at zero, so 32 - 99 + 1 - 0 gives -66. A count of one takes the
// singular, for kits and slots alike.
TEST(NewLibraryCaption, CountsKitsAndFreeSlots)
{
    struct Case { int kits; const char* first; qint64 max; const char* caption; };
    const Case cases[] = {
        {0, "1", 50, "New Library (0 kits, 50 slots remaining)"},
        {3, "10", 50, "New Library (3 kits, 38 slots remaining)"},
        {1, "1", 50, "New Library (1 kit, 49 slots remaining)"},
        {2, "48", 50, "New Library (2 kits, 1 slot remaining)"},
        {0, "", 50, "New Library (0 kits, 51 slots remaining)"},
        {0, "99", 32, "New Library (0 kits, -66 slots remaining)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        Shell s;
        // Set directly, without selecting a module, so that the caption can be tried with any
        // maximum.
        s.w.maxKitCount = c.max;
        for (int k = 0; k < c.kits; ++k)
            TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("K"));
        {
            // The caption of any field text, without the field's own correction.
            const QSignalBlocker block(s.w.kitNumber);
            s.w.kitNumber->setText(QLatin1String(c.first));
        }
        // Called by hand, since the blocked field has not announced its new text.
        s.w.UpdateNewGroup();
        EXPECT_EQ(s.w.NewLib->title(), QLatin1String(c.caption));
    }
}

TEST(NewLibraryCaption, PadRowsAreNotKits)
{
    Shell s;
    s.w.maxKitCount = 50;
    TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("A"));
    TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("B"));
    // Put between the two kits, this makes three rows. Counting rows instead of kits would leave
    // 47 slots and not 48.
    s.w.NewKitList->rows().insertRow(1, {QStringLiteral("1-Kick")}, false, 1);
    s.w.UpdateNewGroup();
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("New Library (2 kits, 48 slots remaining)"));
}

TEST(ClearingLists, LastSelectedListAndClipboard)
{
    Shell s;
    TestWindow::addKitRow(s.w.NewKitList, QStringLiteral("N"));
    // The clipboard kit comes from the new library, yet emptying the source list below drops it
    // all the same.
    s.w.kitClip = s.w.NewKitList->rows().kitAt(0);
    s.w.td0Clip = 3;
    s.w.lastSelectedList = s.w.NewKitList;
    s.w.NewLib->setTitle(QStringLiteral("caption"));
    s.w.clearOldKits();
    // The remembered list is forgotten only when it is the one being emptied; here it is the other
    // list.
    EXPECT_EQ(s.w.lastSelectedList, s.w.NewKitList);
    EXPECT_FALSE(s.w.kitClip);
    EXPECT_EQ(s.w.td0Clip, -1);
    s.w.lastSelectedList = s.w.OldKitList;
    s.w.clearOldKits();
    EXPECT_EQ(s.w.lastSelectedList, nullptr);
    // Emptying the new library keeps the clipboard and the caption.
    s.w.kitClip = drumUtilities::newDrumKit(QStringLiteral("TD-12"));
    s.w.lastSelectedList = s.w.NewKitList;
    s.w.clearNewKits();
    EXPECT_EQ(s.w.NewKitList->rows().rowCount(), 0);
    EXPECT_EQ(s.w.kitNumber->text(), QStringLiteral("1"));
    EXPECT_EQ(s.w.lastSelectedList, nullptr);
    EXPECT_TRUE(s.w.kitClip);
    // clearNewKits leaves the old caption standing here, so code that needs a current one has to
    // call UpdateNewGroup afterwards.
    EXPECT_EQ(s.w.NewLib->title(), QStringLiteral("caption"));
}

TEST(ModuleSelection, UserChoiceRunsTheSelectionOnce)
{
    Shell s;
    s.w.show();
    s.select(QStringLiteral("TD-12"));
    // Showing the window and choosing the TD-12 have both read files already; those reads must not
    // count below.
    s.xmlModels.clear();
    // Goes through the pop-up as a user would, instead of calling the selection directly, so a
    // handler connected twice would show as a second read.
    pickFromPopup(s.w.ModuleSelection, s.w.ModuleSelection->findText(QStringLiteral("TD-15")));
    EXPECT_EQ(s.w.destType, QStringLiteral("TD-15"));
    EXPECT_EQ(s.xmlModels, QStringList{QStringLiteral("XML_TD15.txt")});
    // Choosing the entry shown reloads its files.
    emit s.w.ModuleSelection->activated(s.w.ModuleSelection->currentIndex());
    // QComboBox emits activated even when the index stays the same, while currentIndexChanged
    // would stay silent. The second read therefore depends on the window listening to activated.
    EXPECT_EQ(s.xmlModels.size(), 2);
}
