// The Split Bulk Dump window: the state it opens in, Split filling the part
// rows, the part files it writes byte for byte, how each way of closing ends,
// and that nothing re-enters while a scan lets the event loop run.

#include "dialogs/SplitBulkDump.h"
#include "kits/FileBounds.h"
#include "support/ScriptedPrompts.h"
#include "support/SysexBuilder.h"
#include "support/TextDumpBuilder.h"
#include "widgets/ReadStopPanel.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <functional>

using namespace SysexBuilder;

namespace {

const QByteArray kTD20 = bytes({0x00, 0x7A});

// The parts of a TD-20 dump holding all five kinds, and the dump itself with
// the parts interleaved and a message of no part.
struct FiveKinds {
    QByteArray setup = message(kTD20, 0x70, 0, 0, bytes({0x01, 0x02, 0x03}));
    QByteArray trig = message(kTD20, 0x71, 0, 0, bytes({0x04})) + message(kTD20, 0x71, 1, 0, bytes({0x05}));
    QByteArray kit1 = gen2Kit(kTD20, 0, gen2Image("Rock", 2188));
    QByteArray kit2 = gen2Kit(kTD20, 1, gen2Image("Jazz", 2188));
    QByteArray perc = message(kTD20, 0x73, 0, 0, bytes({0x06, 0x07}));
    QByteArray pattInfo = message(kTD20, 0x74, 0, 0, bytes({0x08}));
    QByteArray pattData = message(kTD20, 0x75, 0, 0, QByteArray(40, '\x09'));
    QByteArray other = message(kTD20, 0x7F, 0, 0, bytes({0x0A}));

    QByteArray dump() const { return setup + kit1 + trig + other + kit2 + pattInfo + pattData + perc; }
    QByteArray kits() const { return kit1 + kit2; }
    QByteArray patterns() const { return pattInfo + pattData; }
};

// Prompts that can act while a message box is up (during a scan).
class ActingPrompts : public ScriptedPrompts {
public:
    std::function<void()> onMessage;
    void showMessage(const QString& text) override
    {
        ScriptedPrompts::showMessage(text);
        if (onMessage)
            onMessage();
    }
};

class SplitBulkDumpWindow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ActingPrompts prompts;
    SplitBulkDump window{prompts};

    QString path(const QString& name) const { return dir.filePath(name); }
    QString write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path(name);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    void open(const QString& file)
    {
        ASSERT_TRUE(window.openOn(file));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void click(QPushButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    QList<QLabel*> fileNameLabels() const
    {
        return {window.stxSetupInfoFileName, window.stxTrigBanksFileName, window.stxKitsFileName,
                window.stxPercFileName, window.stxPatternsFileName};
    }
    QList<QLabel*> captions() const
    {
        return {window.stxSetupInfo, window.stxTrigBanks, window.stxKits, window.stxPerc, window.stxPatterns};
    }
    QList<QWidget*> wheels() const
    {
        return {window.pwSetupInfo, window.pwTrigBanks, window.pwKits, window.pwPerc, window.pwPatterns};
    }
};

TEST_F(SplitBulkDumpWindow, NoFileOrAMissingOneShowsNothing)
{
    for (const QString& file : {QString(), path("gone.syx")}) {
        ScriptedPrompts silent;
        SplitBulkDump::run(file, silent, nullptr);   // returns at once: no modal loop
        EXPECT_TRUE(silent.shown.isEmpty());
        EXPECT_FALSE(window.openOn(file));
    }
}

TEST_F(SplitBulkDumpWindow, OpensOnTheFileWithThePartRowsHidden)
{
    open(write("Dump.SYX", FiveKinds().dump()));
    EXPECT_EQ(window.windowTitle(), "Split Bulk Dump File");
    EXPECT_EQ(window.StaticText1->text(), "Original File:");
    EXPECT_EQ(window.stxFileName->text(), "Dump.SYX");
    EXPECT_TRUE(window.pbtnSplit->isEnabled());
    EXPECT_FALSE(window.pbtnSave->isEnabled());
    EXPECT_TRUE(window.pbtnCancel->isEnabled());
    for (QLabel* l : captions() + fileNameLabels())
        EXPECT_FALSE(l->isVisible()) << l->objectName().toStdString();
    for (QWidget* w : wheels())
        EXPECT_FALSE(w->isVisible());
}

TEST_F(SplitBulkDumpWindow, SplitAndSaveWritesEachPartByteForByte)
{
    const FiveKinds dump;
    open(write("Dump.SYX", dump.dump()));
    click(window.pbtnSplit);

    const QStringList names{"Dump_Setup.syx", "Dump_Trig.syx", "Dump_Kits.syx", "Dump_Perc.syx", "Dump_Patt.syx"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(fileNameLabels()[i]->text(), names[i]);
        EXPECT_TRUE(fileNameLabels()[i]->isVisible());
        EXPECT_TRUE(captions()[i]->isVisible());
        EXPECT_FALSE(wheels()[i]->isVisible());
    }
    EXPECT_EQ(captions()[3]->text(), "Percussion Groups:");
    EXPECT_TRUE(window.pbtnSave->isEnabled());
    EXPECT_TRUE(prompts.shown.isEmpty());

    // Written under other names, to show the dialogs' answers are used.
    for (int i = 0; i < 5; ++i)
        prompts.saveAnswers << path(QStringLiteral("out%1.syx").arg(i));
    click(window.pbtnSave);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(prompts.startFolders, QStringList(5, QDir(dir.path()).absolutePath()));
    EXPECT_EQ(prompts.suggestedNames, names);
    EXPECT_EQ(prompts.filtersOffered.size(), 5);
    EXPECT_TRUE(prompts.shown.isEmpty());
    const QByteArray expected[] = {dump.setup, dump.trig, dump.kits(), dump.perc, dump.patterns()};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(read(QStringLiteral("out%1.syx").arg(i)), expected[i]) << i;
}

TEST_F(SplitBulkDumpWindow, OnlyNonEmptyPartsAreOfferedAndACancelledDialogSkipsOne)
{
    const FiveKinds dump;
    // Kits, percussion and patterns; the percussion dialog is cancelled.
    open(write("kits.syx", dump.kit1 + dump.perc + dump.pattData));
    click(window.pbtnSplit);
    EXPECT_FALSE(window.stxSetupInfo->isVisible());
    EXPECT_FALSE(window.stxPatterns->isVisible());   // the second pattern byte names nothing
    prompts.saveAnswers << path("k.syx") << QString() << path("p.syx");
    write("k.syx", QByteArray(5000, 'x'));   // replaced as a whole
    click(window.pbtnSave);
    EXPECT_EQ(prompts.suggestedNames, QStringList({"kits_Kits.syx", "kits_Perc.syx", "kits_Patt.syx"}));
    EXPECT_EQ(read("k.syx"), dump.kit1);
    EXPECT_EQ(read("p.syx"), dump.pattData);
    EXPECT_TRUE(prompts.shown.isEmpty());
}

TEST_F(SplitBulkDumpWindow, APartThatCannotBeWrittenIsReportedAndTheRestStillOffered)
{
    const FiveKinds dump;
    open(write("Dump.syx", dump.setup + dump.kit1));
    click(window.pbtnSplit);
    prompts.saveAnswers << path("no/such/folder/s.syx") << path("k.syx");
    click(window.pbtnSave);
    EXPECT_EQ(prompts.shown, QStringList{"Cannot Save File: s.syx"});
    EXPECT_EQ(read("k.syx"), dump.kit1);
}

TEST_F(SplitBulkDumpWindow, ScanProblemsAndRefusedModules)
{
    struct Case {
        const char* name;
        QString file;
        QStringList shown;
        bool saveEnabled;
        bool filesAvailable;
    };
    // A first packet of its whole length (128 bytes), its checksum broken.
    const QByteArray bad
        = message(kTD20, 0x72, 0, 0, kitPacketData(kTD20, 0, bytes({0x05, 0x7E}))).replace(12, 1, QByteArray(1, '\0'));
    const QString kSplits = QStringLiteral("Split Bulk Dump splits the Sysex bulk dumps of the TD-20EXP, TD-20, TD-12, "
                                           "TD-10EXP, TD-10, TD-8 and TD-6. Nothing was split.");
    const Case cases[] = {
        // Whatever gives nothing to split says why.
        {"TD-3 dump", write("td3.syx", message(bytes({0x00, 0x76}), 0x72, 0, 0, bytes({1}))),
         {"The file is a TD-3 dump, which holds nothing but kits. " + kSplits}, false, false},
        {"a module the splitter does not know", write("td9.syx", message(bytes({0x00, 0x00, 0x0F}), 0x72, 0, 0, bytes({1}))),
         {"The file is a Sysex dump of a module Split Bulk Dump does not know. " + kSplits}, false, false},
        {"no Roland message", write("text.syx", "not a dump"),
         {"The file holds no Roland Sysex message: it is no Sysex bulk dump. " + kSplits}, false, false},
        // A text dump is a bulk dump too, written as text.
        {"a TD-8 text dump", write("td8.tdm", TextDumpBuilder::kits(2, "Kit")),
         {"The file is a TD-8 text dump, which Split Bulk Dump does not take. " + kSplits}, false, false},
        {"a TD-8 text dump with carriage returns, its kits after other records",
         write("td8.syx", "1,0102,setup\r\n" + TextDumpBuilder::kits(1, "Kit").replace("\n", "\r\n")),
         {"The file is a TD-8 text dump, which Split Bulk Dump does not take. " + kSplits}, false, false},
        {"numbered lines with no kit record", write("list.syx", "1,0102,x\n146,0102,y\n979,0102,z\n"),
         {"The file holds no Roland Sysex message: it is no Sysex bulk dump. " + kSplits}, false, false},
        {"nothing of any part", write("other.syx", message(kTD20, 0x01, 0, 0, bytes({1}))),
         {"The dump holds no message of its setup, trigger banks, kits, percussion groups or patterns: there is "
          "nothing to save."},
         false, false},
        // A dump is known by its bytes, whatever its name.
        {"named .td1", write("dump.td1", FiveKinds().dump()), {}, true, true},
        {"named without an extension", write("dump", FiveKinds().dump()), {}, true, true},
        {"bad checksum only", write("bad.syx", bad),
         {"Warning: 1 kit left out:\nkit# 1: Checksum Error at file location= 0x8A (packet# 0x0); "
          "packets# 0x1-0x13 missing"},
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActingPrompts p;
        SplitBulkDump w(p);
        ASSERT_TRUE(w.openOn(c.file));
        w.parseSysexFile();
        EXPECT_EQ(p.shown, c.shown);
        EXPECT_EQ(w.pbtnSave->isEnabled(), c.saveEnabled);
        EXPECT_EQ(w.filesAvailable, c.filesAvailable);
    }

    // A file that went away after the window opened.
    ActingPrompts p;
    SplitBulkDump w(p);
    ASSERT_TRUE(w.openOn(write("Gone.syx", FiveKinds().dump())));
    QFile::remove(path("Gone.syx"));
    w.parseSysexFile();
    EXPECT_EQ(p.shown, QStringList{"Cannot Open File: Gone.syx"});
}

TEST_F(SplitBulkDumpWindow, ADamagedDumpKeepsItsWholeKitsAndNamesTheOthers)
{
    for (const DamagedDump& d : damagedDumps()) {
        SCOPED_TRACE(d.what);
        ActingPrompts p;
        SplitBulkDump w(p);
        ASSERT_TRUE(w.openOn(write("Damaged.syx", d.bytes)));
        w.parseSysexFile();
        if (!d.splits) {
            EXPECT_TRUE(w.kitsSyx.isEmpty());
            continue;
        }
        EXPECT_EQ(w.setupSyx.toHex(' '), d.setup.toHex(' '));
        EXPECT_EQ(w.trigSyx.toHex(' '), d.trig.toHex(' '));
        // Each kit a read loads unasked, whole and in packet order, and
        // nothing else.
        qsizetype size = 0;
        for (const LoadedKit& k : d.onSkip) {
            const QByteArray kit = gen2Kit(kTD20, k.number - 1, k.image);
            EXPECT_TRUE(w.kitsSyx.contains(kit)) << k.number;
            size += kit.size();
        }
        EXPECT_EQ(w.kitsSyx.size(), size);
        EXPECT_EQ(p.shown, d.splitWarning.isEmpty() ? QStringList() : QStringList{d.splitWarning});
    }
}

TEST_F(SplitBulkDumpWindow, ADamagedDumpShowsOneBox)
{
    // 2,000 kits with a bad checksum and a packet broken off each, then a
    // good kit. The bad ones take kit numbers 2 to 128, again and again,
    // each time a copy of its own: every copy counts as a kit left out.
    QByteArray dump;
    for (int k = 0; k < 2000; ++k) {
        Dt1 bad;
        bad.a2 = 1 + k % 127;
        bad.data = kitPacketData(kTD20, 0, "K" + QByteArray::number(k));
        bad.checksumDelta = 1;
        dump += bad.build();
        bad.a3 = 1;
        dump += bad.build().left(12);
    }
    const FiveKinds good;
    open(write("Damaged.syx", dump + good.kit1));
    click(window.pbtnSplit);
    ASSERT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(prompts.shown[0].startsWith("Warning: 2,000 kits left out: The first 20:\n"
                                            "kit# 2: Checksum Error at file location= 0x"))
        << prompts.shown[0].toStdString();
    EXPECT_EQ(window.kitsSyx, good.kit1);
}

TEST_F(SplitBulkDumpWindow, ADumpOfOnlyPartsOfKitsOffersNoFileToSave)
{
    // 2,000 TD-20 kits of one packet each (the name packet): every kit is
    // left out, so Save, which would close the window having written
    // nothing, stays off. A part of another kind after them is offered.
    QByteArray parts;
    for (int k = 0; k < 2000; ++k) {
        Dt1 one;
        one.a2 = k % 128;
        one.data = kitPacketData(kTD20, 0, "K" + QByteArray::number(k));
        parts += one.build();
    }
    const FiveKinds good;
    const struct {
        const char* what;
        QByteArray bytes;
        bool saveOffered;
    } cases[] = {{"parts only", parts, false}, {"parts, then a percussion part", parts + good.perc, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ActingPrompts p;
        SplitBulkDump w(p);
        ASSERT_TRUE(w.openOn(write("Parts.syx", c.bytes)));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.pbtnSplit, Qt::LeftButton);
        ASSERT_EQ(p.shown.size(), 1);
        EXPECT_TRUE(p.shown[0].startsWith("Warning: 2,000 kits left out")) << p.shown[0].toStdString();
        EXPECT_EQ(w.pbtnSave->isEnabled(), c.saveOffered);
        EXPECT_TRUE(w.kitsSyx.isEmpty());
        EXPECT_EQ(w.percSyx, c.saveOffered ? good.perc : QByteArray());
    }
}

TEST_F(SplitBulkDumpWindow, FileLargerThanTheBoundIsRefusedUnread)
{
    ActingPrompts p;
    SplitBulkDump w(p);
    ASSERT_TRUE(w.openOn(write("Huge.syx", FiveKinds().dump() + QByteArray(FileBounds::kMaxFileBytes, '\0'))));
    w.parseSysexFile();
    // It ends as every other refusal to split does.
    EXPECT_EQ(p.shown, QStringList{"Sorry, Huge.syx is larger than 16 MB, more than any library file holds. Nothing "
                                   "was split."});
    EXPECT_FALSE(w.pbtnSave->isEnabled());
    EXPECT_FALSE(w.filesAvailable);
}

TEST_F(SplitBulkDumpWindow, CloseOutcomes)
{
    enum How { SaveButton, CancelButton, CloseBox };
    struct Case {
        const char* name;
        How how;
        bool split;        // a scan kept messages
        int answer;        // to the question; -2: no question expected
        bool staysOpen;
        bool written;
    };
    const Case cases[] = {
        {"Save, files", SaveButton, true, -2, false, true},
        {"Cancel, no files", CancelButton, false, -2, false, false},
        {"close box, no files", CloseBox, false, -2, false, false},
        {"Cancel, Yes", CancelButton, true, 0, false, true},
        {"close box, Yes", CloseBox, true, 0, false, true},
        {"Cancel, No", CancelButton, true, 1, false, false},
        {"close box, No", CloseBox, true, 1, false, false},
        {"Cancel, Cancel", CancelButton, true, 2, true, false},
        {"close box, Cancel", CloseBox, true, 2, true, false},
        {"close box, dismissed", CloseBox, true, -1, true, false},
    };
    const QByteArray kit = FiveKinds().kit1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActingPrompts p;
        SplitBulkDump w(p);
        ASSERT_TRUE(w.openOn(write("Dump.syx", kit)));
        w.show();
        if (c.split)
            QTest::mouseClick(w.pbtnSplit, Qt::LeftButton);
        QFile::remove(path("out.syx"));
        p.saveAnswers << path("out.syx");
        if (c.answer != -2)
            p.answers << c.answer;
        switch (c.how) {
        case SaveButton: QTest::mouseClick(w.pbtnSave, Qt::LeftButton); break;
        case CancelButton: QTest::mouseClick(w.pbtnCancel, Qt::LeftButton); break;
        case CloseBox: w.close(); break;
        }
        EXPECT_EQ(p.shown, c.answer == -2 ? QStringList() : QStringList{"Save split files before quitting?"});
        if (c.answer != -2) {
            EXPECT_EQ(p.askedButtons, (QList<QStringList>{{"Yes", "No", "Cancel"}}));
            EXPECT_EQ(p.looks, (QList<PromptLook>{{QStringLiteral("Save Changes?"), PromptIcon::Caution}}));
        }
        EXPECT_EQ(w.isVisible(), c.staysOpen);
        EXPECT_EQ(QFile::exists(path("out.syx")), c.written);
        if (c.staysOpen) {
            // Kept as it was: a later Save still saves the parts.
            EXPECT_TRUE(w.modalDialogCanceled);
            EXPECT_EQ(w.kitsSyx, kit);
            QTest::mouseClick(w.pbtnSave, Qt::LeftButton);
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(read("out.syx"), kit);
        }
    }
}

TEST_F(SplitBulkDumpWindow, NothingReentersWhileAScanRuns)
{
    // Two bad messages: their warning comes up once, before the scan lets go
    // of the window; from inside it the user tries every way out and Split
    // again.
    // A first packet of its whole length (128 bytes), its checksum broken,
    // of another kit number than the whole kit's.
    const QByteArray bad
        = message(kTD20, 0x72, 1, 0, kitPacketData(kTD20, 0, bytes({0x05, 0x7E}))).replace(12, 1, QByteArray(1, '\0'));
    open(write("Dump.syx", FiveKinds().kit1 + bad + bad));
    QStringList seen;
    prompts.onMessage = [&] {
        seen << QStringLiteral("%1%2%3").arg(window.pbtnSplit->isEnabled()).arg(window.pbtnCancel->isEnabled())
                    .arg(window.pbtnSave->isEnabled());
        window.close();
        window.reject();
        window.parseSysexFile();
        QTest::keyClick(&window, Qt::Key_Escape);
        seen << (window.isVisible() ? "open" : "closed");
    };
    prompts.answers << 0;   // should a question come, it would close
    click(window.pbtnSplit);
    EXPECT_EQ(seen, QStringList({"000", "open"}));
    EXPECT_EQ(prompts.shown.size(), 1);
    EXPECT_TRUE(window.pbtnSplit->isEnabled());
    EXPECT_TRUE(window.pbtnSave->isEnabled());
    EXPECT_EQ(window.kitsSyx, FiveKinds().kit1);

    // Escape does not close the window afterwards either.
    prompts.onMessage = nullptr;
    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_TRUE(window.isVisible());
}

TEST_F(SplitBulkDumpWindow, SplitTwiceKeepsOnlyTheLastScan)
{
    const FiveKinds dump;
    const QString file = write("Dump.syx", dump.setup + dump.kit1);
    open(file);
    click(window.pbtnSplit);
    write("Dump.syx", dump.perc);
    click(window.pbtnSplit);
    EXPECT_TRUE(window.setupSyx.isEmpty());
    EXPECT_TRUE(window.kitsSyx.isEmpty());
    EXPECT_EQ(window.percSyx, dump.perc);
    EXPECT_TRUE(window.stxSetupInfo->isVisible());   // labels shown stay shown
    prompts.saveAnswers << path("perc.syx");
    click(window.pbtnSave);
    EXPECT_EQ(prompts.startFolders.size(), 1);
    EXPECT_EQ(read("perc.syx"), dump.perc);
}

TEST_F(SplitBulkDumpWindow, ResizingKeepsTheButtonsAtTheirCorners)
{
    open(write("Dump.syx", QByteArray()));
    window.resize(600, 300);
    EXPECT_EQ(window.pbtnSplit->geometry(), QRect(500, 14, 80, 20));
    EXPECT_EQ(window.pbtnCancel->geometry(), QRect(408, 260, 80, 20));
    EXPECT_EQ(window.pbtnSave->geometry(), QRect(500, 260, 80, 20));
    EXPECT_EQ(window.stxKitsFileName->geometry(), QRect(159, 95, 209, 20));
}

} // namespace

namespace {

// Prompts under which the user goes on clicking: the close question and the
// save dialogs let the event loop run, and the main window's boxes do not
// block the splitter.
class ClickingPrompts : public ScriptedPrompts {
public:
    std::function<void()> whileUp;
    int saveDialogs = 0;
    int askWithLook(const QString& text, const QStringList& buttons, const PromptLook& look) override
    {
        act();
        return ScriptedPrompts::askWithLook(text, buttons, look);
    }
    QString saveFileName(const QString& caption, const QString& start, const QString& suggestedName,
                         const QString& filter, QString* selectedFilter) override
    {
        ++saveDialogs;
        act();
        return ScriptedPrompts::saveFileName(caption, start, suggestedName, filter, selectedFilter);
    }

private:
    void act()
    {
        if (auto f = std::exchange(whileUp, nullptr))
            f();
    }
};

} // namespace

// While the close question or a part's save dialog is up, Split, Save,
// Cancel, the close box and Escape do nothing: one question, one save dialog
// per part, the parts of the scan the user closed on.
TEST_F(SplitBulkDumpWindow, NothingStartsUnderTheCloseQuestionOrASaveDialog)
{
    const QList<std::pair<const char*, std::function<void(SplitBulkDump&)>>> strays = {
        {"Split", [](SplitBulkDump& w) { QTest::mouseClick(w.pbtnSplit, Qt::LeftButton); }},
        {"Save", [](SplitBulkDump& w) { QTest::mouseClick(w.pbtnSave, Qt::LeftButton); }},
        {"Cancel", [](SplitBulkDump& w) { QTest::mouseClick(w.pbtnCancel, Qt::LeftButton); }},
        {"close box", [](SplitBulkDump& w) { w.close(); }},
        {"Escape", [](SplitBulkDump& w) { QTest::keyClick(&w, Qt::Key_Escape); }},
    };
    const FiveKinds dump;
    for (const bool underQuestion : {true, false}) {
        for (const auto& [what, stray] : strays) {
            SCOPED_TRACE(std::string(what) + (underQuestion ? " under the question" : " under a save dialog"));
            const QString file = write("Dump.syx", dump.setup);
            ClickingPrompts p;
            SplitBulkDump w(p);
            ASSERT_TRUE(w.openOn(file));
            w.show();
            QTest::mouseClick(w.pbtnSplit, Qt::LeftButton);
            // Had a scan started under them, it would find this instead.
            write("Dump.syx", dump.perc);
            QFile::remove(path("out.syx"));
            QFile::remove(path("second.syx"));
            p.whileUp = [&, stray = stray] {
                p.answers << 0;
                p.saveAnswers << path("second.syx");
                stray(w);
            };
            p.answers << 0;   // Yes
            p.saveAnswers << path("out.syx");
            if (underQuestion)
                w.close();
            else
                QTest::mouseClick(w.pbtnSave, Qt::LeftButton);
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(p.shown.size(), underQuestion ? 1 : 0);
            EXPECT_EQ(p.saveDialogs, 1);
            EXPECT_EQ(read("out.syx"), dump.setup);
            EXPECT_FALSE(QFile::exists(path("second.syx")));
        }
    }
}

// Under the box that refuses the file (gone, too large), Split, Cancel and
// the close box start nothing and close nothing.
TEST_F(SplitBulkDumpWindow, NothingStartsUnderTheRefusalOfTheFile)
{
    open(write("Gone.syx", FiveKinds().dump()));
    QFile::remove(path("Gone.syx"));
    bool acted = false;
    prompts.onMessage = [&] {
        if (std::exchange(acted, true))
            return;
        click(window.pbtnSplit);
        click(window.pbtnCancel);
        window.close();
    };
    click(window.pbtnSplit);
    EXPECT_EQ(prompts.shown, QStringList{"Cannot Open File: Gone.syx"});
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.pbtnSplit->isEnabled());
    EXPECT_TRUE(window.pbtnCancel->isEnabled());
}

// A scan stopped by its Cancel, by Escape or by a close request: the window
// shows what it showed before Split, its Save as it was; a close asked for
// during the scan comes once it has stopped.
TEST_F(SplitBulkDumpWindow, AScanStoppedLeavesTheWindowAsItWas)
{
    struct Way {
        const char* name;
        std::function<void(SplitBulkDump&)> stop;
        bool closes;
    };
    const Way ways[] = {
        {"its Cancel clicked",
         [](SplitBulkDump& w) { QTest::mouseClick(w.scanPanel()->cancelButton(), Qt::LeftButton); }, false},
        // Sent, not posted, while the scan lets events run: a posted key
        // waits for the scan's next stop, which a quick scan on a busy
        // machine may not make before it ends.
        {"Escape",
         [](SplitBulkDump& w) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QCoreApplication::sendEvent(&w, &escape);
         },
         false},
        {"the close box", [](SplitBulkDump& w) { w.close(); }, true},
    };
    const FiveKinds first;
    QByteArray many;
    for (int k = 0; k < 2000; ++k)
        many += gen2Kit(kTD20, k % 128, gen2Image("Many", 2188));
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        SplitBulkDump split(prompts);
        prompts.shown.clear();
        const QString file = write("Dump.syx", first.setup + first.kit1);
        ASSERT_TRUE(split.openOn(file));
        split.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&split));
        click(split.pbtnSplit);
        ASSERT_TRUE(split.pbtnSave->isEnabled());
        const QStringList namesBefore = {split.stxSetupInfoFileName->text(), split.stxKitsFileName->text()};

        write("Dump.syx", first.perc + many);
        bool acted = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (acted || !split.scanPanel()->running())
                return;
            acted = true;
            way.stop(split);
        });
        watch.start(0);
        click(split.pbtnSplit);
        ASSERT_TRUE(acted);
        EXPECT_FALSE(split.scanning());
        EXPECT_EQ(split.setupSyx, first.setup);
        EXPECT_EQ(split.kitsSyx, first.kit1);
        EXPECT_TRUE(split.percSyx.isEmpty());
        EXPECT_FALSE(split.stxPerc->isVisible());
        EXPECT_EQ(QStringList({split.stxSetupInfoFileName->text(), split.stxKitsFileName->text()}), namesBefore);
        EXPECT_TRUE(split.filesAvailable);
        EXPECT_FALSE(split.scanPanel()->isVisible());
        if (way.closes) {
            // The close's own question: the parts split before are not saved yet.
            prompts.answers << 1;   // No
            EXPECT_TRUE(QTest::qWaitFor([&] { return !split.isVisible(); }, 1000));
            EXPECT_EQ(prompts.shown, QStringList({"Save split files before quitting?"}));
        } else {
            EXPECT_TRUE(split.isVisible());
            EXPECT_TRUE(split.pbtnSave->isEnabled());
            EXPECT_TRUE(split.pbtnSplit->isEnabled());
            EXPECT_EQ(prompts.shown,
                      QStringList({"Splitting Dump.syx was cancelled: the window shows what it showed before."}));
        }
    }
}
