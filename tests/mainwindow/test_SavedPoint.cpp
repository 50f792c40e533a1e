// The saved state is a point in the Undo history: after Save the New Library
// counts as unchanged, a step away from it makes it changed, and Undo or
// Redo back to it makes it unchanged again. The close question and the
// window's title follow it.

#include "UndoFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <gtest/gtest.h>

using namespace undotest;

namespace {

// The title as the window shows it: "[*]" is a star while the library
// differs from what was saved, and nothing otherwise.
QString shownTitle(const Window1& w)
{
    QString t = w.windowTitle();
    return t.replace(QStringLiteral("[*]"), w.isWindowModified() ? QStringLiteral("*") : QString());
}

// Whether closing now would ask to save the New Library (the question is
// answered Cancel, so nothing closes).
bool closeAsks(UndoWindow& s)
{
    const qsizetype asked = s.prompts.shown.size();
    const bool goesOn = s.w.askToSaveNewLibrary(QStringLiteral("closing"));
    EXPECT_EQ(goesOn, s.prompts.shown.size() == asked);
    return s.prompts.shown.size() > asked;
}

QString saveTo(UndoWindow& s, const QString& name)
{
    const QString path = QDir(s.files.path()).filePath(name);
    s.prompts.saveAnswers.enqueue(path);
    EXPECT_TRUE(s.w.SaveToFile());
    return path;
}

} // namespace

TEST(SavedPoint, TheCloseQuestionAndTheTitleFollowTheSavedPoint)
{
    UndoWindow s;
    EXPECT_TRUE(closeAsks(s)) << "five kits added, never saved";
    EXPECT_EQ(shownTitle(s.w), QStringLiteral("Pelorian*"));
    const QString file = saveTo(s, QStringLiteral("Set.syx"));
    EXPECT_FALSE(closeAsks(s));
    EXPECT_EQ(shownTitle(s.w), QStringLiteral("Pelorian - Set.syx"));
    const QByteArray saved = picture(s.w).newBytes;

    const auto swapNewPad = [&] {
        s.pickPad(s.fresh(), 0, 2);
        s.run(s.w.NewKitList, "EditSwapHeadandRim");
    };
    const auto swapSourcePad = [&] {
        s.pickPad(s.source(), 1, 3);
        s.run(s.w.OldKitList, "EditSwapHeadandRim");
    };
    const auto undo = [&] { ASSERT_TRUE(s.w.undoStep()); };
    const auto redo = [&] { ASSERT_TRUE(s.w.redoStep()); };
    struct Move {
        const char* what;
        std::function<void()> run;
        bool changed;
    };
    const Move moves[] = {
        {"a swap in the New Library", swapNewPad, true},
        {"its undo, back to the saved point", undo, false},
        {"undo of the Add before the save", undo, true},
        {"redo of the Add, back to the saved point", redo, false},
        {"redo of the swap", redo, true},
        {"undo of the swap", undo, false},
        {"a swap in the source list only", swapSourcePad, false},
        {"its undo", undo, false},
        {"its redo", redo, false},
        {"undo of the source swap", undo, false},
        {"undo of the Add", undo, true},
        {"another command where the redo steps stood", [&] {
             s.w.whatToCopy->setCurrentIndex(2);
             s.w.CopyButton->click();
         }, true},
        {"its undo: the saved point went with the steps it replaced", undo, true},
    };
    for (const Move& m : moves) {
        SCOPED_TRACE(m.what);
        m.run();
        EXPECT_EQ(s.w.isWindowModified(), m.changed);
        EXPECT_EQ(shownTitle(s.w), m.changed ? QStringLiteral("Pelorian - Set.syx*")
                                             : QStringLiteral("Pelorian - Set.syx"));
        if (s.fresh().rowCount() > 0) {
            EXPECT_EQ(closeAsks(s), m.changed);
        }
        if (!m.changed) {
            EXPECT_EQ(picture(s.w).newBytes, saved);
        }
    }

    // Saved again, under another name: unchanged, and the title names it.
    s.w.chooseMenuItem(QStringLiteral("EditRedo"));
    saveTo(s, QStringLiteral("Other.syx"));
    EXPECT_FALSE(closeAsks(s));
    EXPECT_EQ(shownTitle(s.w), QStringLiteral("Pelorian - Other.syx"));
    EXPECT_TRUE(QFileInfo::exists(file));

    // Another model: an empty library that nothing was saved to.
    s.select(QStringLiteral("TD-12"));
    EXPECT_EQ(shownTitle(s.w), QStringLiteral("Pelorian"));
}

// The window closes without a word when the library is at its saved point,
// and asks when it is not.
TEST(SavedPoint, ClosingTheWindow)
{
    UndoWindow s;
    saveTo(s, QStringLiteral("Set.syx"));
    s.pickPad(s.fresh(), 2, 1);
    s.run(s.w.NewKitList, "EditSwapHeadandRim");
    const qsizetype asked = s.prompts.shown.size();
    EXPECT_FALSE(s.w.close());   // asked, answered Cancel
    EXPECT_EQ(s.prompts.shown.size(), asked + 1);
    EXPECT_TRUE(s.prompts.shown.last().startsWith(QStringLiteral("The New Library list contains 5 kits.")));
    EXPECT_TRUE(s.w.isVisible());
    s.w.undoStep();
    EXPECT_TRUE(s.w.close());
    EXPECT_EQ(s.prompts.shown.size(), asked + 1);
}

// The history keeps its last steps; a saved point that falls off its start
// is out of reach, and the library stays changed however far Undo goes.
TEST(SavedPoint, OldestStepsGoAndTheSavedPointWithThem)
{
    UndoWindow s;
    saveTo(s, QStringLiteral("Set.syx"));
    s.pickPad(s.fresh(), 0, 1);
    for (int i = 0; i < UndoHistory::kStepLimit + 5; ++i)
        s.run(s.w.NewKitList, "EditSwapHeadandRim");
    EXPECT_EQ(s.w.history().stepCount(), UndoHistory::kStepLimit);
    int undone = 0;
    while (s.w.undoStep())
        ++undone;
    EXPECT_EQ(undone, UndoHistory::kStepLimit);
    // Swapped 5 times from the saved bytes: a swap away from them, and no
    // step leads back.
    EXPECT_TRUE(s.w.newLibraryChanged());
    EXPECT_TRUE(closeAsks(s));
}

// Rows put into the New Library outside any command (as a reader would)
// count as a change: the library is in no file.
TEST(SavedPoint, RowsPutInOutsideAnyStepCountAsChanged)
{
    UndoWindow s;
    saveTo(s, QStringLiteral("Set.syx"));
    KitListOps::appendKitRow(s.fresh(), s.source().kitAt(0)->clone(), QStringLiteral("6"));
    EXPECT_TRUE(s.w.newLibraryChanged());
    EXPECT_TRUE(closeAsks(s));
}
