// Every count the program writes, in a box, a caption, a label or a line on
// stderr, reads the same way: its digits grouped in threes, and the noun in
// the singular for one. A table over the places that write counts, each at
// 0, 1, 2, 1,000 and 1,001.

#include "ShellFixture.h"

#include "formats/DumpWarnings.h"
#include "formats/KitPackets.h"
#include "formats/KitQuestion.h"
#include "formats/LibraryWriter.h"
#include "kits/KitText.h"
#include "library/KitListOps.h"
#include "library/KitRows.h"
#include "midi/ReceiveDialog.h"
#include "midi/SendEnding.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Paired by index with Place::expected, so a count added here needs a string in every row of the
// table and a larger array there. 0 and 2 take the plural, 1 the singular; 1,000 is the first
// count that needs a separator, and 1,001 shows that a last digit of 1 doesn't bring the singular
// back.
constexpr int kCounts[] = {0, 1, 2, 1000, 1001};

// A list of `n` kit rows.
void fillKits(KitRowModel& rows, int n)
{
    // The table calls this on one shared model for count after count. Without the clear the kits
    // would add up: after 0 and 1, the call for 2 would leave 3 rows.
    rows.clear();
    for (int k = 0; k < n; ++k)
        KitRows::appendKitRow(rows, drumUtilities::newDrumKit(QStringLiteral("TD-12")), qint64(k + 1));
}

// The text of the question a deletion of every kit of `rows` asks.
QString deleteAllQuestion(const KitRowModel& rows)
{
    // New for each call, so that the first text in `shown` belongs to this question and not to an
    // earlier count.
    ScriptedPrompts prompts;
    QList<int> kitRows;
    for (int r = 0; r < rows.rowCount(); ++r)
        kitRows << r;
    // The result is dropped, since only the recorded wording matters here.
    KitListOps::confirmDelete(prompts, rows, false, kitRows, false);
    // value(0) gives an empty string when nothing was asked, which is what the table expects for 0
    // kits; an index operator would be out of range there.
    return prompts.shown.value(0);
}

// What the Send dialog names as its source when `n` kits of the source list
// are sent: every kit (`all`), or all of them selected.
QString sendLabel(Shell& s, int n, bool all)
{
    // The shell is shared by both Send rows and all their counts, so kits of the call before have
    // to go first.
    s.w.OldKitList->rows().clear();
    for (int k = 0; k < n; ++k)
        TestWindow::addKitRow(s.w.OldKitList, QStringLiteral("K"));
    // Done for `all` as well, so the flag alone makes the difference between "2 Selected Kits" and
    // "All 2 Kits".
    s.w.OldKitList->rows().selectAll();
    // This has to record a send even for 0 kits, because takeLast() below may not be called on an
    // empty list.
    s.w.sendMIDI(s.w.OldKitList, all);
    // The count, before the list it is of.
    const QString name = s.dialogs.sends.takeLast().name;
    const QString list = QStringLiteral(" of the Source Library");
    // EXPECT and not ASSERT, which can't be used in a function that returns a value.
    EXPECT_TRUE(name.endsWith(list)) << qPrintable(name);
    // "All 2 Kits of the Source Library" becomes "All 2 Kits".
    return name.chopped(list.size());
}

// The first line of a text.
QString firstLine(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0); }

struct Place {
    const char* name;
    // Called once per count, in the order of kCounts, so it must not let one call's state leak
    // into the next.
    std::function<QString(int n)> text;
    // A string left out at the end would be null and compare equal to an empty text, so a missing
    // entry doesn't show up as such.
    const char* expected[5];   // for each of kCounts
};

} // namespace

TEST(CountedWords, EveryCountIsGroupedAndItsNounAgrees)
{
    // The shell and `rows` are declared before the table because its lambdas hold them by
    // reference and run later, in the loop at the end.
    Shell s;
    s.select(QStringLiteral("TD-20"));
    KitRowModel rows;
    const Place places[] = {
        {"a counted noun", [](int n) { return KitText::counted(n, QStringLiteral("kit")); },
         {"0 kits", "1 kit", "2 kits", "1,000 kits", "1,001 kits"}},
        {"the Send dialog, selected kits", [&](int n) { return sendLabel(s, n, false); },
         {"0 Selected Kits", "1 Selected Kit", "2 Selected Kits", "1,000 Selected Kits", "1,001 Selected Kits"}},
        {"the Send dialog, every kit", [&](int n) { return sendLabel(s, n, true); },
         {"All 0 Kits", "1 Kit", "All 2 Kits", "All 1,000 Kits", "All 1,001 Kits"}},
        {"the source library's caption",
         [&](int n) {
             // With no kit the caption drops both count and file name, hence the plain "Source
             // Library" for 0.
             fillKits(rows, n);
             return KitRows::sourceCaption(rows, QStringLiteral("td20.syx"));
         },
         {"Source Library", "1 Kit: td20.syx", "2 Kits: td20.syx", "1,000 Kits: td20.syx",
          "1,001 Kits: td20.syx"}},
        {"the question before Delete All",
         [&](int n) {
             // For 1 the question says "the kit" with no digit; "all" and the number start at 2.
             fillKits(rows, n);
             return deleteAllQuestion(rows);
         },
         {"", "Delete the kit of the New Library?  Edit > Undo takes it back.",
          "Delete all 2 kits of the New Library?  Edit > Undo takes it back.",
          "Delete all 1,000 kits of the New Library?  Edit > Undo takes it back.",
          "Delete all 1,001 kits of the New Library?  Edit > Undo takes it back."}},
        {"kits left out of a read",
         [](int n) {
             // Warnings pile up in the object, so each count starts with its own.
             DumpWarnings w;
             for (int k = 0; k < n; ++k)
                 w.kitLeftOut(QStringLiteral("kit"));
             // The count stands in the first line. With no warning the text is empty, and so is
             // its first line.
             return firstLine(w.text());
         },
         {"", "Warning: 1 kit left out:", "Warning: 2 kits left out:", "Warning: 1,000 kits left out: The first 20:",
          "Warning: 1,001 kits left out: The first 20:"}},
        {"errors in the data",
         [](int n) {
             DumpWarnings w;
             // `k` is passed as the file location, which is why the single error of count 1 reads
             // "0x0". One error is given by itself, and the counted heading starts at 2.
             for (int k = 0; k < n; ++k)
                 w.checksumError(k);
             return firstLine(w.text());
         },
         {"", "Warning: Checksum Error at file location= 0x0", "Warning: 2 errors in the data:",
          "Warning: 1,000 errors in the data. The first 5:", "Warning: 1,001 errors in the data. The first 5:"}},
        {"messages of a send that ended early",
         [](int n) { return SendEnding::failureText(QStringLiteral("Stopped."), n, n).section('\n', 2, 2); },
         {"0 of 0 messages were sent.", "1 of 1 message was sent.", "2 of 2 messages were sent.",
          "1,000 of 1,000 messages were sent.", "1,001 of 1,001 messages were sent."}},
        {"messages on their way",
         [](int n) { return SendEnding::onTheWayText(n, QStringLiteral("reached the module")).section(' ', 0, 0); },
         {"0", "1", "2", "1,000", "1,001"}},
        {"xruns of a send", [](int n) { return SendEnding::xrunsText(n).section(' ', 4, 5); },
         {"0 xruns", "1 xrun", "2 xruns", "1,000 xruns", "1,001 xruns"}},
        {"bytes received", [](int n) { return ReceiveDialog::doneText(n); },
         {"Done!  0 bytes received.", "Done!  1 byte received.", "Done!  2 bytes received.",
          "Done!  1,000 bytes received.", "Done!  1,001 bytes received."}},
        {"copies of a mixed kit whose names did not come",
         [](int n) { return KitPackets::kitText(5, {QStringLiteral("Rock")}, n); },
         {"kit# 5 \"Rock\"", "kit# 5 \"Rock\" and a copy whose name did not come",
          "kit# 5 \"Rock\" and 2 copies whose names did not come",
          "kit# 5 \"Rock\" and 1,000 copies whose names did not come",
          "kit# 5 \"Rock\" and 1,001 copies whose names did not come"}},
        {"kits a mixed kit's Ignore loads",
         [](int n) { return BulkDump::kitMixedExplanation(true, n).section(QStringLiteral(" as "), 1, 1).section('?', 0, 0); },
         {"0 kits", "1 kit", "2 kits", "1,000 kits", "1,001 kits"}},
        {"a kit image that does not fit",
         [](int n) { return LibraryWriter::kitImageDoesNotFit(1, QStringLiteral("A"), n, 2188); },
         {"Kit 1 (A) cannot be saved in this file: its data are 0 bytes long instead of 2,188. Nothing was saved.",
          "Kit 1 (A) cannot be saved in this file: its data are 1 byte long instead of 2,188. Nothing was saved.",
          "Kit 1 (A) cannot be saved in this file: its data are 2 bytes long instead of 2,188. Nothing was saved.",
          "Kit 1 (A) cannot be saved in this file: its data are 1,000 bytes long instead of 2,188. Nothing was "
          "saved.",
          "Kit 1 (A) cannot be saved in this file: its data are 1,001 bytes long instead of 2,188. Nothing was "
          "saved."}},
    };
    for (const Place& p : places) {
        // EXPECT lets the loop go on after a mismatch, so one run reports each wrong place and
        // count.
        for (size_t i = 0; i < std::size(kCounts); ++i)
            EXPECT_EQ(p.text(kCounts[i]), QString::fromUtf8(p.expected[i])) << p.name << " at " << kCounts[i];
    }
}
