// One table of damaged TD-20 dumps (SysexBuilder::damagedDumps) through every
// road by which a dump reaches the source list: File > Open, a reception from
// the module saved into the source list, and File > Split Bulk Dump with its
// kits part opened again. Every kit that loads equals its original byte for
// byte, or the user was asked about it by number: skipped, it stays out;
// ignored, what it lacks comes from the blank kit, never from another kit.

#include "ReadingFixture.h"

#include "app/WindowMidiHost.h"
#include "backup/Resources.h"
#include "dialogs/SplitBulkDump.h"
#include "formats/BulkDumpReader.h"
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

constexpr int kSkip = 0;
constexpr int kIgnore = 1;
constexpr qsizetype kPartBytes = 112;   // image bytes a TD-20 packet carries

// The texts a read of the row's bytes as a file shows, in order: the
// questions asked as packets come, the gathered warnings, then the questions
// about kits short of packets.
QStringList shownByAFileRead(const DamagedDump& d, bool received = false)
{
    QStringList shown;
    for (const QString& q : d.questions) {
        if (!q.startsWith(QLatin1String("Incomplete Kit")))
            shown << q + QStringLiteral("\n\n") + BulkDump::kitChecksumExplanation();
    }
    const QString& warning = received ? d.receivedWarning : d.warning;
    if (!warning.isEmpty())
        shown << warning;
    for (const QString& q : d.questions) {
        if (q.startsWith(QLatin1String("Incomplete Kit")))
            shown << q + QStringLiteral("\n\n") + BulkDump::kitMissingExplanation(true);
    }
    return shown;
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

// The image of each kit in the source list, by its kit number.
QMap<int, QByteArray> kitsByNumber(const KitRowModel& rows)
{
    QMap<int, QByteArray> kits;
    for (int r = 0; r < rows.rowCount(); ++r) {
        const DrumKitPtr kit = rows.kitAt(r);
        if (kit)
            kits.insert(rows.cell(r, 2).toInt(), kit->toBinary());
    }
    return kits;
}

// Every kit of the row as the answer leaves it: whole, or asked about and
// then left out (Skip) or loaded with what it lacks from the blank kit.
void expectKits(const DamagedDump& d, const QMap<int, QByteArray>& got, int answer)
{
    const QByteArray blank = Resources::newBlankKit(QStringLiteral("TD-20"))->toBinary();
    const QList<int> asked = kitsAskedAbout(d.questions);
    // A packet of no kit's layout begins no kit.
    for (const int k : got.keys())
        EXPECT_TRUE(k >= 1 && k <= 5) << "kit# " << k;
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(QStringLiteral("kit %1").arg(k).toStdString());
        if (asked.contains(k) && answer == kSkip) {
            EXPECT_FALSE(got.contains(k));
            continue;
        }
        QByteArray image = damagedDumpKitImage(k);
        for (int p : d.lacking.value(k))
            image.replace(p * kPartBytes, qMin(kPartBytes, image.size() - p * kPartBytes), blank.mid(p * kPartBytes, kPartBytes));
        ASSERT_TRUE(got.contains(k));
        EXPECT_EQ(got[k], image);
    }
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
    for (const int answer : {kSkip, kIgnore}) {
        SCOPED_TRACE(answer == kSkip ? "Skip" : "Ignore");
        ReadingShell<> s(QStringLiteral("TD-20"));
        for (const DamagedDump& d : damagedDumps()) {
            SCOPED_TRACE(d.what);
            answerAll(s.prompts, answer);
            s.w.loadFile(s.write(QStringLiteral("damaged.syx"), d.bytes));
            EXPECT_EQ(s.prompts.shown, shownByAFileRead(d));
            expectKits(d, kitsByNumber(s.w.OldKitList->rows()), answer);
        }
    }
}

// The module's dump arrives in packets of 100 bytes and the user presses
// Stop, then Save into the source list: the same questions as the file, a
// message the end of the reception cut off among them.
TEST(DamagedDumps, ReceptionIntoTheSourceList)
{
    for (const int answer : {kSkip, kIgnore}) {
        SCOPED_TRACE(answer == kSkip ? "Skip" : "Ignore");
        ReadingShell<> s(QStringLiteral("TD-20"));
        LoopbackMidi midi;
        midi.sourceNames = {QStringLiteral("TD-20 Out")};
        WindowMidiHost host{s.app, s.w};
        MidiDialogs dialogs{midi, s.prompts, host};
        s.w.setDialogs(&dialogs);
        for (const DamagedDump& d : damagedDumps()) {
            SCOPED_TRACE(d.what);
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
            EXPECT_EQ(withoutLocations(s.prompts.shown), withoutLocations(shownByAFileRead(d, true)));
            expectKits(d, kitsByNumber(s.w.OldKitList->rows()), answer);
            // A message the end cut off counts as damaged on the status line.
            if (!d.bytes.endsWith('\xF7')) {
                EXPECT_TRUE(status.endsWith(QLatin1String("(1 damaged message)"))) << status.toStdString();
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
        EXPECT_EQ(splitPrompts.shown, d.splitWarning.isEmpty() ? QStringList() : QStringList{d.splitWarning});
        EXPECT_EQ(split.setupSyx, d.setup);
        EXPECT_EQ(split.trigSyx, d.trig);

        answerAll(s.prompts, kIgnore);
        s.w.loadFile(s.write(QStringLiteral("damaged_Kits.syx"), split.kitsSyx));
        EXPECT_TRUE(s.prompts.shown.isEmpty()) << s.prompts.shown.join('|').toStdString();
        // The kits it leaves out are those a read asks about; Skip leaves
        // the same ones out.
        expectKits(d, kitsByNumber(s.w.OldKitList->rows()), kSkip);
    }
}

} // namespace
