// One table of damaged TD-20 dumps (SysexBuilder::damagedDumps) through every
// road by which a dump reaches the source list: File > Open, a reception from
// the module saved into the source list, and File > Split Bulk Dump with its
// kits part opened again. Every kit that loads equals its original byte for
// byte, or the user was asked about its number: skipped, it stays out;
// ignored, what it lacks comes from the blank kit, never from another kit.

#include "ReadingFixture.h"

#include "app/WindowMidiHost.h"
#include "backup/Resources.h"
#include "dialogs/SplitBulkDump.h"
#include "formats/BulkDumpReader.h"
#include "formats/KitQuestion.h"
#include "midi/LoopbackMidi.h"
#include "midi/MidiDialogs.h"
#include "midi/ReceiveDialog.h"
#include "support/SysexBuilder.h"

#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace SysexBuilder;

namespace {

constexpr int kSkip = BulkDump::Skip;
constexpr int kIgnore = BulkDump::Ignore;
constexpr int kIgnoreAll = BulkDump::IgnoreAll;

const char* answerName(int answer)
{
    return answer == kSkip ? "Skip" : answer == kIgnore ? "Ignore" : "Ignore All";
}

// A reception holds only the SysEx bytes of what arrived: its locations
// differ from a file's.
QStringList withoutLocations(QStringList texts)
{
    static const QRegularExpression location(QStringLiteral("location= 0x[0-9A-F]+"));
    for (QString& t : texts)
        t.replace(location, QStringLiteral("location= ?"));
    return texts;
}

void answerAll(ScriptedPrompts& prompts, int answer)
{
    prompts.shown.clear();
    prompts.answers.clear();
    for (int i = 0; i < 5; ++i)
        prompts.answers.enqueue(answer);
}

TEST(DamagedDumps, FileOpen)
{
    for (const int answer : {kSkip, kIgnore, kIgnoreAll}) {
        SCOPED_TRACE(answerName(answer));
        ReadingShell<> s(QStringLiteral("TD-20"));
        for (const DamagedDump& d : damagedDumps()) {
            SCOPED_TRACE(d.what);
            s.select(d.module);
            answerAll(s.prompts, answer);
            s.w.loadFile(s.write(QStringLiteral("damaged.syx"), d.bytes));
            EXPECT_EQ(s.prompts.shown, shownByARead(d, false, answer == kIgnoreAll, answer == kSkip));
            EXPECT_EQ(loadedKits(s.w.OldKitList->rows(), d.module), d.loaded(answer));
        }
    }
}

// The module's dump arrives in packets of 100 bytes and the user presses
// Stop, then Save into the source list: the same questions as the file, a
// message the end of the reception cut off among them.
TEST(DamagedDumps, ReceptionIntoTheSourceList)
{
    for (const int answer : {kSkip, kIgnore, kIgnoreAll}) {
        SCOPED_TRACE(answerName(answer));
        ReadingShell<> s(QStringLiteral("TD-20"));
        LoopbackMidi midi;
        midi.sourceNames = {QStringLiteral("TD-20 Out")};
        WindowMidiHost host{s.app, s.w};
        MidiDialogs dialogs{midi, s.prompts, host};
        s.w.setDialogs(&dialogs);
        for (const DamagedDump& d : damagedDumps()) {
            SCOPED_TRACE(d.what);
            // The last dump's kits, received and in no file, are let go
            // here: a change of module and the next Save would ask first.
            s.w.clearOldKits();
            s.select(d.module);
            answerAll(s.prompts, answer);
            QString status;
            bool closed = false;
            dialogs.runModal = [&](QDialog& dlg) {
                auto& r = static_cast<ReceiveDialog&>(dlg);
                r.StartButton->click();
                for (qsizetype i = 0; i < d.bytes.size(); i += 100)
                    midi.inject(d.bytes.mid(i, 100));
                r.StopButton->click();
                status = r.MidiReceiveLogLabel->text();
                r.SaveButton->click();
                closed = r.hasClosed();
            };
            s.w.bvlOpenFile_Action(1);
            EXPECT_TRUE(closed);
            EXPECT_EQ(withoutLocations(s.prompts.shown),
                      withoutLocations(shownByARead(d, true, answer == kIgnoreAll, answer == kSkip)));
            EXPECT_EQ(loadedKits(s.w.OldKitList->rows(), d.module), d.loaded(answer, true));
            // A message the end cut off counts as damaged on the status line.
            if (!d.bytes.endsWith('\xF7')) {
                EXPECT_TRUE(status.endsWith(QLatin1String("(1 damaged message)."))) << status.toStdString();
            }
        }
    }
}

// The split names every kit it leaves out, and its kits part, opened again,
// loads every kit it holds as it was, without a question.
TEST(DamagedDumps, SplitThenTheKitsPartOpened)
{
    ReadingShell<> s(QStringLiteral("TD-20"));
    for (const DamagedDump& d : damagedDumps()) {
        SCOPED_TRACE(d.what);
        ScriptedPrompts splitPrompts;
        SplitBulkDump split(splitPrompts);
        ASSERT_TRUE(split.openOn(s.write(QStringLiteral("damaged.syx"), d.bytes)));
        split.parseSysexFile();
        if (!d.splits) {
            // The splitter refuses the model's dumps: no kits part to open.
            EXPECT_TRUE(split.kitsSyx.isEmpty());
            continue;
        }
        EXPECT_EQ(splitPrompts.shown, d.splitWarning.isEmpty() ? QStringList() : QStringList{d.splitWarning});
        EXPECT_EQ(split.setupSyx, d.setup);
        EXPECT_EQ(split.trigSyx, d.trig);

        answerAll(s.prompts, kIgnore);
        s.w.loadFile(s.write(QStringLiteral("damaged_Kits.syx"), split.kitsSyx));
        EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
        // The kits it keeps are those a read loads unasked; Skip leaves
        // the others out.
        EXPECT_EQ(loadedKits(s.w.OldKitList->rows(), d.module), d.onSkip);
    }
}

// The packets a question says Ignore takes from the blank kit: those a
// damaged packet's explanation names ("... load it with packet# 0x5 taken
// from a blank kit?"), and every packet a short kit's question names
// ("Incomplete Kit (kit# 3 \"Funk\": packet# 0x5 damaged; packets#
// 0x12-0x13 missing)"); none for a bad checksum, whose data load as read.
QList<int> packetsFromTheBlankKit(const QString& shown)
{
    static const QRegularExpression list(QStringLiteral("packets?# (0x[0-9A-F]+(?:-0x[0-9A-F]+)?(?:, 0x[0-9A-F]+(?:-0x[0-9A-F]+)?)*)"));
    static const QRegularExpression damaged(QStringLiteral("with (packets?# [^?]*) taken from a blank kit\\?$"));
    QString named;
    if (shown.startsWith(QLatin1String("Incomplete Kit (")))
        named = shown.section(QLatin1Char('\n'), 0, 0);
    else if (const auto m = damaged.match(shown); m.hasMatch())
        named = m.captured(1);
    QList<int> packets;
    for (auto it = list.globalMatch(named); it.hasNext();) {
        for (const QString& run : it.next().captured(1).split(QStringLiteral(", "))) {
            const QStringList ends = run.split(QLatin1Char('-'));
            for (int p = ends.first().toInt(nullptr, 16); p <= ends.last().toInt(nullptr, 16); ++p)
                packets << p;
        }
    }
    return packets;
}

// Every question about a kit says what Ignore loads: answered Ignore, each
// kit loads as it came with exactly the packets its questions named taken
// from the blank kit, byte for byte; a damaged, a too short and a too long
// packet's among them.
TEST(DamagedDumps, EveryQuestionSaysWhatIgnoreLoads)
{
    ReadingShell<> s(QStringLiteral("TD-20"));
    const QByteArray blank = Resources::newBlankKit(QStringLiteral("TD-20"))->toBinary();
    static const QRegularExpression kitNumber(QStringLiteral("kit# (\\d+)"));
    int asked = 0;
    for (const DamagedDump& d : damagedDumps()) {
        if (d.module != QLatin1String("TD-20"))
            continue;
        SCOPED_TRACE(d.what);
        answerAll(s.prompts, kIgnore);
        s.w.loadFile(s.write(QStringLiteral("damaged.syx"), d.bytes));
        QMap<int, QList<int>> fromBlank;
        bool mixed = false;
        for (const QString& text : s.prompts.shown) {
            mixed = mixed || text.startsWith(QLatin1String("Mixed Kit"));
            if (const auto m = kitNumber.match(text); m.hasMatch() && !text.startsWith(QLatin1String("Warning")))
                fromBlank[m.captured(1).toInt()] += packetsFromTheBlankKit(text);
        }
        if (mixed)
            continue;
        const QList<LoadedKit> loaded = loadedKits(s.w.OldKitList->rows(), d.module);
        for (const LoadedKit& k : loaded) {
            // A kit number that came once, with the data of the dump's first copy.
            if (std::count_if(loaded.begin(), loaded.end(), [&](const LoadedKit& o) { return o.number == k.number; }) > 1)
                continue;
            SCOPED_TRACE(k.number);
            asked += fromBlank.contains(k.number) ? 1 : 0;
            EXPECT_EQ(k.image, withPackets(damagedDumpKitImage(k.number), fromBlank.value(k.number), blank));
        }
    }
    EXPECT_GT(asked, 10);
}

// A read that found kits and left out every one by the user's answers says
// so; one that found none says that.
TEST(DamagedDumps, AReadWhoseEveryKitWasLeftOutSaysSo)
{
    const QByteArray td20 = bytes({0x00, 0x7A});
    const QList<QByteArray> blocks = packBlocks(damagedDumpKitImage(1));
    QByteArray short19;
    for (int p = 0; p < 19; ++p)
        short19 += message(td20, 0x72, 0, p, blocks[p]);
    const struct {
        const char* what;
        QByteArray bytes;
        QStringList shown;
    } cases[] = {
        {"every kit skipped", short19,
         {"Incomplete Kit (kit# 1 \"Rock\": packet# 0x13 missing)\n\n" + BulkDump::kitMissingExplanation(true),
          "Every kit in dump.syx was left out."}},
        {"no kit in the data", message(td20, 0x70, 0, 0, "setup data"), {"Sorry, No kits found in dump.syx"}},
    };
    ReadingShell<> s(QStringLiteral("TD-20"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        answerAll(s.prompts, kSkip);
        s.w.loadFile(s.write(QStringLiteral("dump.syx"), c.bytes));
        EXPECT_EQ(s.prompts.shown, c.shown);
        EXPECT_EQ(s.w.OldKitList->rows().rowCount(), 0);
    }
}

} // namespace
